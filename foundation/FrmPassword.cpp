#include "foundation/FrmPassword.h"

#include "foundation/OperatorList.h"
#include "foundation/PasswordStore.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsUserInfo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmPassword::TFrmPassword(const LoginTables &tables, const QString &entry, QWidget *parent)
    : TBaseForm(parent), m_tables(tables), m_entry(entry), m_operators(std::make_unique<TdsOperator>())
{
    setObjectName(QStringLiteral("FrmPassword"));
    setWindowTitle(gPublicFunc.GetMsgText(QStringLiteral("S1526")));
    siLang1 = new TsiLang(this);
    siLang1->setObjectName(QStringLiteral("siLang1"));

    const char *const captions[] = {"User", "Old", "New", "Confirm"};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(QString::fromLatin1(captions[i]), this);
        label->setGeometry(16, 14 + 34 * i, 90, 22);
    }
    CbUser = new QComboBox(this);
    CbUser->setObjectName(QStringLiteral("CbUser"));
    CbUser->setGeometry(110, 14, 200, 24);
    EdOld = new QLineEdit(this);
    EdOld->setObjectName(QStringLiteral("EdOld"));
    EdOld->setGeometry(110, 48, 200, 24);
    EdNew = new QLineEdit(this);
    EdNew->setObjectName(QStringLiteral("EdNew"));
    EdNew->setGeometry(110, 82, 200, 24);
    EdConfirm = new QLineEdit(this);
    EdConfirm->setObjectName(QStringLiteral("EdConfirm"));
    EdConfirm->setGeometry(110, 116, 200, 24);
    for (QLineEdit *box : {EdOld, EdNew, EdConfirm})
        box->setEchoMode(QLineEdit::Password);
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(110, 156, 90, 28);
    BtnExit = new QPushButton(QStringLiteral("Exit"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnExit->setGeometry(220, 156, 90, 28);
    BtnOk->setAutoDefault(false);
    BtnExit->setAutoDefault(false);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmPassword::BtnOkClick);
    connect(BtnExit, &QPushButton::clicked, this, &TFrmPassword::reject);
    setFixedSize(330, 200);

    const bool administrator = gUserType == LoginRules::kAdministrator;
    CbUser->setEnabled(administrator);
    EdOld->setEnabled(!administrator);
}

TFrmPassword::~TFrmPassword()
{
    m_operators->Close();
}

void TFrmPassword::FormShow()
{
    TBaseForm::FormShow();
    m_operators->LoadOperators(m_tables.operatorFile.isEmpty() ? OperatorFileName() : m_tables.operatorFile);
    CbUser->clear();
    CbUser->addItems(LoginRules::PasswordFormEntries(*m_operators));
    CbUser->setCurrentIndex(std::max(0, CbUser->findText(m_entry, Qt::MatchExactly)));
}

void TFrmPassword::BtnOkClick()
{
    if (!m_tables.userInfo)
        return;
    LoginRules::PasswordChangeRequest request;
    request.entry = CbUser->currentText();
    request.oldPassword = EdOld->text();
    request.newPassword = EdNew->text();
    request.confirmation = EdConfirm->text();
    const LoginRules::PasswordChangeCheck check = LoginRules::CheckPasswordChange(
        request, *m_tables.userInfo, *m_operators, gUserType, PasswordStore::ReadMasterPassword());
    if (!check.messageId.isEmpty()) {
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(check.messageId));
        (check.focus == LoginRules::PasswordFocus::OldBox ? EdOld : EdNew)->setFocus();
        return;
    }
    const QString operatorFile = m_tables.operatorFile.isEmpty() ? OperatorFileName() : m_tables.operatorFile;
    gPublicFunc.ShowTimedMessage(LoginRules::StorePasswordChange(
        request, check, *m_tables.userInfo, *m_operators, m_tables.saveConfiguration, operatorFile));
    accept();
}
