#pragma once
// The manual entry of one board code of a required length: the code picture, the previous code, the
// new code and the required length. OK (Enter in the code or on OK, or a click on it) closes only
// when the trimmed code has the required length, or when no length is required; otherwise S3061
// is shown for a moment and the code edit gets the focus back.

#include "vision/Bitmap24.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmInputCode : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmInputCode(QWidget *parent = nullptr);

    void SetPicture(const Bitmap24 &picture);
    void SetOldCode(const QString &code);
    // The required length; 0 or less: any.
    void SetCodeLength(int length) { m_length = length; }
    int CodeLength() const { return m_length; }
    // The typed code, trimmed.
    QString Code() const;

    QLabel *Image1;
    QLineEdit *Edt_OldCode;
    QLineEdit *Edt_Code;
    QLineEdit *Edt_CodeLength;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TryAccept();
    int m_length = 0;
};

// Shows the form modally; on OK code is the typed code.
bool AskCodeWithForm(const Bitmap24 &picture, int length, const QString &oldCode, QString &code);
