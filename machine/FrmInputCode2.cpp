/*
 * Collects one code per board in a two-column grid of edits. The constructor creates all edits
 * once; LayOut then shows, enables and colours them for the current number of boards and fits the
 * form's height. InputBoardCodesWithForm sets the number before exec, since showEvent lays the
 * form out from it. The codes are taken as typed, without a check.
 */
#include "machine/FrmInputCode2.h"

#include "foundation/BaseForm.h"
#include "foundation/core/MessageTable.h"
#include "machine/CodeEntry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kFormWidth = 470;
constexpr int kRowHeight = 31;
constexpr int kTop = 12;
constexpr int kColumnWidth = 225;

bool IsEnterKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TFrmInputCode2::TFrmInputCode2(QWidget *parent) : QDialog(parent)
{
    setObjectName("FrmInputCode2");
    setWindowTitle(QString::fromUtf8("输入条码"));
    // Fills the grid row by row: i = 5 lies in row 2, column 1, so its edit stands at x = 48 + 225
    // = 273 and y = 12 + 2 * 31 = 74. The loop indexes arrays of 20, so kMaxCodeEdits must not
    // exceed that.
    for (int i = 0; i < kMaxCodeEdits; ++i) {
        const int row = i / 2, column = i % 2;
        Labels[i] = new QLabel(QString::number(i + 1), this);
        Labels[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        Labels[i]->setGeometry(12 + column * kColumnWidth, kTop + row * kRowHeight + 3, 30, 21);
        Labels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Edits[i] = new QLineEdit(this);
        Edits[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        Edits[i]->setGeometry(48 + column * kColumnWidth, kTop + row * kRowHeight, 170, 25);
        Edits[i]->installEventFilter(this);
    }
    BOK = new QPushButton(QString::fromUtf8("确定"), this);
    BOK->setObjectName("BOK");
    BOK->setAutoDefault(false);
    BOK->installEventFilter(this);
    connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
    LayOut();
}

// The list keeps the board order, and an edit left blank gives an empty string, so later codes
// don't move up. No boards give an empty list.
QStringList TFrmInputCode2::Codes() const
{
    QStringList codes;
    for (int i = 0; i < std::min(m_boards, kMaxCodeEdits); ++i)
        codes << Edits[i]->text();
    return codes;
}

void TFrmInputCode2::LayOut()
{
    const int visible = VisibleCodeEdits(m_boards);
    for (int i = 0; i < kMaxCodeEdits; ++i) {
        const int number = i + 1;
        const bool shown = number <= visible;
        const bool enabled = CodeEditEnabled(number, m_boards);
        Labels[i]->setVisible(shown);
        Edits[i]->setVisible(shown);
        Edits[i]->setEnabled(enabled);
        QPalette palette = Edits[i]->palette();
        // The colour comes from a fresh default palette, not from the edit's own, which an earlier
        // layout may have changed.
        const QColor colour =
            enabled ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::ToolTipBase);
        // Qt paints a disabled edit from the Disabled group, so all three groups need the colour.
        palette.setColor(QPalette::Disabled, QPalette::Base, colour);
        palette.setColor(QPalette::Active, QPalette::Base, colour);
        palette.setColor(QPalette::Inactive, QPalette::Base, colour);
        Edits[i]->setPalette(palette);
    }
    const int height = CodeEntryFormHeight(m_boards);
    BOK->setGeometry((kFormWidth - 90) / 2, height - 45, 90, 28);
    setFixedSize(kFormWidth, height);
}

void TFrmInputCode2::showEvent(QShowEvent *event)
{
    ApplyLanguageFont(this, gLanguage.load());
    LayOut();
    QDialog::showEvent(event);
    // Without boards no edit is there to take the focus, so it goes to OK.
    if (m_boards > 0)
        Edits[0]->setFocus();
    else
        BOK->setFocus();
}

// The filter is installed on the edits and OK alone, so any other watched object is an edit.
// focusNextChild passes over disabled edits: with 3 boards, Enter in the third goes to OK.
bool TFrmInputCode2::eventFilter(QObject *watched, QEvent *event)
{
    if (IsEnterKey(event)) {
        if (watched == BOK)
            accept();
        else
            focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// On any end other than OK, codes is left untouched.
bool InputBoardCodesWithForm(int boards, QStringList &codes)
{
    TFrmInputCode2 form;
    form.SetBoards(boards);
    if (form.exec() != QDialog::Accepted)
        return false;
    codes = form.Codes();
    return true;
}
