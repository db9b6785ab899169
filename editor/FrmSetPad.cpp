/*
 * Builds a modeless, topmost window with two read-only edits and reports its end through a counter
 * held by reference. OK, Cancel, Escape and the close box all end in closeEvent, which adds one;
 * OK adds one beforehand, so the opener can tell the outcomes apart by the total.
 */
#include "editor/FrmSetPad.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TFrmSetPad::TFrmSetPad(int &counter, QWidget *parent) : TBaseForm(parent), m_counter(counter)
{
    setObjectName(QStringLiteral("FrmSetPad"));
    setWindowTitle(QStringLiteral("设置焊盘大小"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    Edt_Width = new QLineEdit(this);
    Edt_Width->setObjectName(QStringLiteral("Edt_Width"));
    Edt_Height = new QLineEdit(this);
    Edt_Height->setObjectName(QStringLiteral("Edt_Height"));
    Edt_Width->setReadOnly(true);
    Edt_Height->setReadOnly(true);
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnOK->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("长(mm)"), Edt_Width);
    form->addRow(QStringLiteral("宽(mm)"), Edt_Height);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    form->addRow(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmSetPad::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmSetPad::close);
}

void TFrmSetPad::BtnOKClick()
{
    ++m_counter;
    close();
}

// Escape reaches a dialog as reject; passing it on to close() sends it through closeEvent, where
// it is counted.
void TFrmSetPad::reject()
{
    close();
}

void TFrmSetPad::closeEvent(QCloseEvent *event)
{
    // Counts the first close event only. From 0, Cancel gives 1 and OK gives 1 and then 2; a
    // repeated event leaves the total as it is.
    if (!m_closed) {
        m_closed = true;
        ++m_counter;
    }
    // Closed for good: the dialog's own close handling would reject (and so close) once more.
    event->accept();
}
