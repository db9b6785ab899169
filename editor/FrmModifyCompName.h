#pragma once
// The name window "修改元件名称": a new name for a component or a program, optionally with its
// customer and identification code, and a second page that serves the program import as a customer
// chooser with a progress bar. Confirm on the first page refuses a blank name (nothing happens) and a
// name with a character program names may not hold (S2361), else closes with OK; the opener reads
// the trimmed new name and the boxes. Freed by its opener.

#include "foundation/BaseForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QWidget;

class TFrmModifyCompName : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmModifyCompName(QWidget *parent = nullptr);

    QStackedWidget *Pages;
    QWidget *TsName, *TsImport;
    QLineEdit *EdOldName, *EdNewName;
    QLabel *LblType;
    QComboBox *DBLCType;
    QWidget *PCode;
    QLineEdit *Edt_Code;
    QSpinBox *SeBegin, *SeLength;
    QLineEdit *Edt;
    QPushButton *BtnConfirm, *BtnCancel;
    QComboBox *DBLookupComboboxEh1;
    QPushButton *BitBtn1;
    QProgressBar *ProgressBar1;

    // Set by the opener before showing: the customer box shown, the second page instead of the first.
    bool ShowCustomer = false;
    void ShowImportPage(bool on);
    // 1 once the second page was confirmed.
    int Confirmed() const { return m_confirmed; }
    // The trimmed new name.
    QString NewName() const;
    // The ProgTypeID of the chosen customer of the first (or second) page's box; empty for none.
    QString CustomerId() const;
    QString ImportCustomerId() const;

    void BtnConfirmClick();
    void BitBtn1Click();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void ShowCode();
    int m_confirmed = 0;
};
