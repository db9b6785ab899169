/*
 * Lays out a label, an edit box and two buttons at fixed positions and wires them straight to
 * QDialog's accept and reject, so the dialog result alone tells OK from Cancel.
 */
#include "foundation/FrmInput.h"

#include "foundation/core/MessageTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmInput *gFrmInput = nullptr;

TFrmInput::TFrmInput(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmInput"));
    setWindowTitle(QStringLiteral("Input"));
    setModal(true);
    siLang1 = new TsiLang(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 10, 296, 18);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(12, 32, 296, 24);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(72, 68, 80, 28);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(168, 68, 80, 28);
    // With auto-default on, Return in Edit1 would also click a default button through QDialog, on
    // top of the returnPressed connection below.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit1, &QLineEdit::returnPressed, this, &QDialog::accept);
    setFixedSize(320, 108);
}
