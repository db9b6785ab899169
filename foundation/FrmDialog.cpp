/*
 * Builds one reusable message window whose look is chosen anew for each message. Prepare has to
 * run before the window is shown, because FormShow measures the text that Prepare put in the label
 * and gives the focus to the button it picked. While the window is open, a button click or Enter
 * ends in OkBtnClick or CancelBtnClick, which store m_result and close it; the caller then reads
 * Result(). Message wording comes from the shared table in the language that siLang1 has active.
 */
#include "foundation/FrmDialog.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TFrmDialog *gFrmDialog = nullptr;

namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonPanelWidth = 161;
constexpr int kButtonPanelHeight = 41;
constexpr int kMinTextAreaHeight = 64;

} // namespace

TFrmDialog::TFrmDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmDialog"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);
    siLang1 = new TsiLang(this, MessageTable::kLanguageCount, &TheMessageTable());

    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    // The position in this array is the number that setup.icon selects in Prepare, so reordering
    // it changes the icon of a message kind.
    const QStyle::StandardPixmap icons[4] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxWarning,
                                             QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
    // All four lie at the same spot and start hidden; Prepare shows at most one.
    for (int i = 0; i < 4; ++i) {
        Img[i] = new QLabel(Panel);
        Img[i]->setObjectName(QStringLiteral("Img%1").arg(i));
        Img[i]->setPixmap(style()->standardIcon(icons[i]).pixmap(32, 32));
        Img[i]->setGeometry(14, 16, 32, 32);
        Img[i]->hide();
    }

    HintInfoLb = new QLabel(this);
    HintInfoLb->setObjectName(QStringLiteral("HintInfoLb"));
    HintInfoLb->setTextFormat(Qt::PlainText);
    HintInfoLb->setWordWrap(false);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->resize(kButtonPanelWidth, kButtonPanelHeight);
    OkBtn = new QPushButton(QStringLiteral("Ok"), Panel3);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), Panel3);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    OkBtn->setGeometry(0, 8, kButtonWidth, kButtonHeight);
    // Right-aligned in the panel: 161 - 75 puts Cancel at x = 86, 11 pixels after OK ends.
    CancelBtn->setGeometry(kButtonPanelWidth - kButtonWidth, 8, kButtonWidth, kButtonHeight);
    // Without auto-default no button takes Enter by itself through QDialog, which leaves the key
    // to FormKeyDown.
    OkBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    connect(OkBtn, &QPushButton::clicked, this, &TFrmDialog::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TFrmDialog::CancelBtnClick);
    ApplyLanguage();
}

QString TFrmDialog::GetMsgText(const QString &id) const
{
    return TheMessageTable().Text(id, siLang1->ActiveLanguage());
}

void TFrmDialog::Prepare(const QString &text, int kind, bool okDefault)
{
    // The captions below speak the interface language of this moment, as the message does.
    ApplyLanguage();
    const DialogSetup setup = SetupOfDialog(kind, okDefault, siLang1->ActiveLanguage());
    OkBtn->setText(setup.okCaption);
    CancelBtn->setText(setup.cancelCaption);
    CancelBtn->setVisible(setup.cancelVisible);
    OkBtn->move(setup.okLeft, OkBtn->y());
    setWindowTitle(GetMsgText(setup.captionId));
    // An icon number outside 0 to 3 hides all four.
    for (int i = 0; i < 4; ++i)
        Img[i]->setVisible(i == setup.icon);
    m_focusTarget = setup.focusOnOk ? OkBtn : CancelBtn;
    m_focusTarget->setFocus(Qt::OtherFocusReason);
    HintInfoLb->setText(text);
}

void TFrmDialog::FormShow()
{
    TBaseForm::FormShow();
    // Cleared at each showing, so a close that goes through neither button reads as 0 and not as
    // the answer to the message before.
    m_result = 0;
    // One line of text, never wrapped: a text wider than the screen makes a wider window.
    const QFontMetrics metrics(HintInfoLb->font());
    const QRect textRect =
        metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, HintInfoLb->text());
    const int windowWidth = DialogWidth(textRect.width());
    // Text 16 pixels high keeps the minimum of 64 and sits at y = 24; text 60 high gives 84 and y
    // = 12.
    const int textAreaHeight = std::max(kMinTextAreaHeight, textRect.height() + 24);
    Panel->setGeometry(0, 0, kDialogIconPanelWidth, textAreaHeight);
    HintInfoLb->setGeometry(kDialogIconPanelWidth, (textAreaHeight - textRect.height()) / 2,
                            textRect.width() + 4, textRect.height());
    Panel3->move(CentredLeft(windowWidth, Panel3->width()), textAreaHeight);
    setFixedSize(windowWidth, textAreaHeight + Panel3->height());
    CentreOnScreen();
    if (m_focusTarget)
        m_focusTarget->setFocus(Qt::OtherFocusReason);
}

bool TFrmDialog::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // A message box answers on Enter: the button with the focus, which is the default one until
    // the user moves the focus; Enter never just walks to the other button.
    QPushButton *button = qobject_cast<QPushButton *>(m_focusTarget);
    if (CancelBtn->isVisible() && CancelBtn->hasFocus())
        button = CancelBtn;
    else if (OkBtn->hasFocus() || !button)
        button = OkBtn;
    button->click();
    return true;
}

void TFrmDialog::OkBtnClick()
{
    // Stored before accept(), so the answer is in place when the modal call returns.
    m_result = 1;
    accept();
}

void TFrmDialog::CancelBtnClick()
{
    m_result = 0;
    reject();
}
