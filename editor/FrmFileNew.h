#pragma once
// The new-program window "新建程序": name, customer, remark and the identification-code rule of a
// new program. Confirm checks the input, creates the empty program file, lists it, opens it,
// writes its ProgM row and saves it; a failed check shows its message and keeps the window open.

#include "foundation/BaseForm.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// The identification-code boxes: the code, its begin and length, and the part they cut out.
// The new-program window and the name window share their rules.
struct CodeBoxes
{
    QLineEdit *code;
    QSpinBox *begin;
    QSpinBox *length;
    QLineEdit *shown;
};
// Shows the part of the code the begin and length cut out.
void ShowCodeBoxes(const CodeBoxes &boxes);
// Enter in the code box with begin 1 and length 0 takes the whole code.
void CodeBoxesEnter(const CodeBoxes &boxes);

class TFrmFileNew : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmFileNew(QWidget *parent = nullptr);

    QLineEdit *EdProgName;
    QComboBox *DBLCType;
    QPlainTextEdit *Memo1;
    QLineEdit *Edt_Code;
    QSpinBox *SeBegin;
    QSpinBox *SeLength;
    QLineEdit *Edt;
    QPushButton *BtnConfirm;
    QPushButton *BtnCancel;
    TsiLang *siLang1;

    void BtnConfirmClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void ShowCode();
};
