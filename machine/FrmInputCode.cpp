/*
 * Lets the operator type one code while seeing its picture and the previous code, and keeps the
 * dialog open until the length is accepted. AskCodeWithForm fills the form, runs it modally and
 * reads the result back. Enter and the OK button both lead to TryAccept, the one place that
 * accepts the dialog; Cancel rejects it without a check.
 */
#include "machine/FrmInputCode.h"

#include "foundation/BaseForm.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "machine/CodeEntry.h"
#include "vision/PictureCodecs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {

bool IsEnterKey(const QEvent *event)
{
    // The type has to be tested before the cast, as the event filter passes in events of every
    // kind.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QLabel *Caption(const char *text, int x, int y, QWidget *parent)
{
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(x, y, 80, 23);
    return label;
}

} // namespace

TFrmInputCode::TFrmInputCode(QWidget *parent) : QDialog(parent)
{
    setObjectName("FrmInputCode");
    setWindowTitle(QString::fromUtf8("输入条码"));
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(10, 10, 380, 160);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setScaledContents(false);
    Caption("原条码", 10, 182, this);
    Edt_OldCode = new QLineEdit(this);
    Edt_OldCode->setObjectName("Edt_OldCode");
    Edt_OldCode->setGeometry(95, 180, 295, 25);
    Edt_OldCode->setReadOnly(true);
    Caption("条码", 10, 214, this);
    Edt_Code = new QLineEdit(this);
    Edt_Code->setObjectName("Edt_Code");
    Edt_Code->setGeometry(95, 212, 295, 25);
    Edt_Code->installEventFilter(this);
    Caption("条码长度", 10, 246, this);
    Edt_CodeLength = new QLineEdit(this);
    Edt_CodeLength->setObjectName("Edt_CodeLength");
    Edt_CodeLength->setGeometry(95, 244, 80, 25);
    Edt_CodeLength->setReadOnly(true);
    BitBtn1 = new QPushButton(QString::fromUtf8("确定"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(200, 282, 90, 28);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of them in addition to the event filter's own handling.
    BitBtn1->setAutoDefault(false);
    BitBtn1->installEventFilter(this);
    BitBtn2 = new QPushButton(QString::fromUtf8("取消"), this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setGeometry(300, 282, 90, 28);
    BitBtn2->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmInputCode::TryAccept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(400, 322);
}

void TFrmInputCode::SetPicture(const Bitmap24 &picture)
{
    if (picture.IsEmpty()) {
        Image1->clear();
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(ToQImage(picture));
    // Fits the picture into 380 x 160 without distortion: one of 800 x 400 is scaled by 0.4 to 320
    // x 160, as the height is the tighter limit.
    Image1->setPixmap(pixmap.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFrmInputCode::SetOldCode(const QString &code)
{
    Edt_OldCode->setText(code);
}

QString TFrmInputCode::Code() const
{
    return Edt_Code->text().trimmed();
}

void TFrmInputCode::showEvent(QShowEvent *event)
{
    ApplyLanguageFont(this, gLanguage.load());
    // The length is read when the form is shown, so SetCodeLength has to be called before exec for
    // the edit to show it.
    Edt_CodeLength->setText(QString::number(m_length));
    QDialog::showEvent(event);
    Edt_Code->setFocus();
}

bool TFrmInputCode::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Edt_Code || watched == BitBtn1) && IsEnterKey(event)) {
        TryAccept();
        // Returning true consumes the key; otherwise the edit or button and then the dialog would
        // handle the same Enter again.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmInputCode::TryAccept()
{
    if (CodeLengthAccepted(Edt_Code->text(), m_length)) {
        accept();
        return;
    }
    TheDialogs().ShowTimedMessage(FormatMessage(TheMessageTable().Text(QStringLiteral("S3061")), {m_length}));
    // A refused code stays in the edit, so the operator can correct it instead of typing it anew.
    Edt_Code->setFocus();
}

// The incoming code is offered for editing, so OK without typing returns it trimmed, provided its
// length is accepted. On cancel the function returns false and code keeps its old value.
bool AskCodeWithForm(const Bitmap24 &picture, int length, const QString &oldCode, QString &code)
{
    TFrmInputCode form;
    form.SetPicture(picture);
    form.SetOldCode(oldCode);
    form.SetCodeLength(length);
    form.Edt_Code->setText(code);
    if (form.exec() != QDialog::Accepted)
        return false;
    code = form.Code();
    return true;
}
