#pragma once
// The pad size window "设置焊盘大小": the pad length and width (mm) while the user sizes the pad frame
// in the field view. OK adds 1 to the opener's counter and closes; every close adds 1 more and frees
// the window, so the counter is 1 after Cancel or closing and 2 after OK. Non-modal, on top.

#include "foundation/BaseForm.h"

class QLineEdit;
class QPushButton;

class TFrmSetPad : public TBaseForm
{
    Q_OBJECT
public:
    // counter is the opener's dialog counter; it must outlive the window.
    explicit TFrmSetPad(int &counter, QWidget *parent = nullptr);

    QLineEdit *Edt_Width, *Edt_Height;
    QPushButton *BtnOK, *BtnCancel;

    void BtnOKClick();
    // Escape and Cancel close the window as its close box does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    int &m_counter;
    bool m_closed = false;
};
