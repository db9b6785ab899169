#pragma once
// The password form: the user list ("Administrator", "Programmer", "Operator", then the named
// operators) and the boxes for the old, the new and the confirmed password. Only the Administrator
// may choose the entry and needs no old password; everyone else changes the entry the caller
// passed.

#include "foundation/BaseForm.h"
#include "foundation/LoginRules.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class TdsOperator;

class TFrmPassword : public TBaseForm
{
    Q_OBJECT
public:
    TFrmPassword(const LoginTables &tables, const QString &entry, QWidget *parent = nullptr);
    ~TFrmPassword() override;

    QComboBox *CbUser;
    QLineEdit *EdOld;
    QLineEdit *EdNew;
    QLineEdit *EdConfirm;
    QPushButton *BtnOk;
    QPushButton *BtnExit;
    TsiLang *siLang1;

    // The OK button: stores the new password and closes, or shows why not and stays open.
    void BtnOkClick();

protected:
    void FormShow() override;

private:
    LoginTables m_tables;
    QString m_entry;
    std::unique_ptr<TdsOperator> m_operators;
};
