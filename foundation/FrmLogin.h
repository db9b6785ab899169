#pragma once
// The login form: the user list (the three user types, then the named operators of Operator.cds)
// and the password box. Its result is in gUserType, gLoginName and gIsAdministrator: a user type
// after a login, "Cancel" when closed without one, "SPC" after the SPC button (the SPC program is
// then started and the machine program ends). In re-login mode the SPC button is hidden and the
// start-up checks of showing are skipped.

#include "foundation/BaseForm.h"
#include "foundation/LoginRules.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TdsOperator;

class TFrmLogin : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmLogin(const LoginTables &tables, QWidget *parent = nullptr);
    ~TFrmLogin() override;

    bool ReLoginMode = false;

    QLabel *ImgTop;
    QWidget *PanMain;
    QComboBox *CbUser;
    QLineEdit *EdPassword;
    QPushButton *BtnOk;
    QPushButton *BtnCancel;
    QPushButton *BtnSpc;
    QPushButton *BtnChangePassword;
    TsiLang *siLang1;

    // The OK button: logs in and closes, or shows S1479 and stays open.
    void Confirm();
    void reject() override;

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BtnSpcClick();
    void BtnChangePasswordClick();
    void LayOutButtons();

    LoginTables m_tables;
    std::unique_ptr<TdsOperator> m_operators;
};
