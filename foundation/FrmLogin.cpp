/*
 * Turns a selected user and a typed password into the global login state. The constructor makes
 * the controls and the three fixed user rows; FormShow settles the interface language, writes the
 * texts, sizes the button row and adds the named operators. Confirm passes the selection and the
 * password to LoginRules::CheckLogin and closes only on an accepted outcome, while reject and
 * BtnSpcClick leave their own marker in gUserType. The table pointers in m_tables come from the
 * caller and must stay valid as long as the form uses them.
 */
#include "foundation/FrmLogin.h"

#include <algorithm>

#include "foundation/FrmPassword.h"
#include "foundation/OperatorList.h"
#include "foundation/PasswordStore.h"
#include "foundation/PublicFunc.h"
#include "foundation/SpcProgram.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsMachine.h"
#include "foundation/store/dsUserInfo.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmLogin::TFrmLogin(const LoginTables &tables, QWidget *parent)
    : TBaseForm(parent), m_tables(tables), m_operators(std::make_unique<TdsOperator>())
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    siLang1 = new TsiLang(this);
    siLang1->setObjectName(QStringLiteral("siLang1"));

    ImgTop = new QLabel(this);
    ImgTop->setObjectName(QStringLiteral("ImgTop"));
    ImgTop->setGeometry(0, 0, 360, 60);
    ImgTop->setText(QStringLiteral("COrvane AOI"));
    ImgTop->setAlignment(Qt::AlignCenter);
    PanMain = new QWidget(this);
    PanMain->setObjectName(QStringLiteral("PanMain"));
    PanMain->setGeometry(0, 60, 360, 130);

    auto *userLabel = new QLabel(QStringLiteral("User"), PanMain);
    userLabel->setObjectName(QStringLiteral("LbUser"));
    userLabel->setGeometry(16, 12, 90, 22);
    CbUser = new QComboBox(PanMain);
    CbUser->setObjectName(QStringLiteral("CbUser"));
    CbUser->setGeometry(110, 12, 230, 24);
    auto *passwordLabel = new QLabel(PanMain);
    passwordLabel->setObjectName(QStringLiteral("LbPassword"));
    passwordLabel->setGeometry(16, 46, 90, 22);
    EdPassword = new QLineEdit(PanMain);
    EdPassword->setObjectName(QStringLiteral("EdPassword"));
    EdPassword->setEchoMode(QLineEdit::Password);
    EdPassword->setGeometry(110, 46, 230, 24);

    BtnOk = new QPushButton(QStringLiteral("OK"), PanMain);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(16, 88, 74, 28);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), PanMain);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(98, 88, 74, 28);
    BtnSpc = new QPushButton(QStringLiteral("SPC"), PanMain);
    BtnSpc->setObjectName(QStringLiteral("BtnSpc"));
    BtnSpc->setGeometry(180, 88, 74, 28);
    BtnChangePassword = new QPushButton(PanMain);
    BtnChangePassword->setObjectName(QStringLiteral("BtnChangePassword"));
    BtnChangePassword->setGeometry(262, 88, 82, 28);
    for (QPushButton *button : {BtnOk, BtnCancel, BtnSpc, BtnChangePassword})
        button->setAutoDefault(false);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmLogin::Confirm);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmLogin::reject);
    connect(BtnSpc, &QPushButton::clicked, this, &TFrmLogin::BtnSpcClick);
    connect(BtnChangePassword, &QPushButton::clicked, this, &TFrmLogin::BtnChangePasswordClick);

    // EnsureUserTypeRows runs whenever there is a user table, because it stands before the
    // callback test; the save follows only when it returns true.
    if (m_tables.userInfo && LoginRules::EnsureUserTypeRows(*m_tables.userInfo) && m_tables.saveConfiguration)
        m_tables.saveConfiguration();
    // These rows keep indexes 0 to 2; FormShow relies on that when it removes what follows them.
    CbUser->addItems({LoginRules::kOperator, LoginRules::kProgrammer, LoginRules::kAdministrator});
    CbUser->setCurrentIndex(1);
    setFixedWidth(360);
}

// The buttons in a row at least as wide as their texts in the active language; the form grows
// when the row does not fit.
void TFrmLogin::LayOutButtons()
{
    int x = 16;
    for (QPushButton *button : {BtnOk, BtnCancel, BtnSpc, BtnChangePassword}) {
        // isVisibleTo tells whether the button would show along with the form, so the row is right
        // even if the form is not on screen yet.
        if (!button->isVisibleTo(this))
            continue;
        const int width = std::max(74, button->sizeHint().width());
        button->setGeometry(x, 88, width, 28);
        x += width + 8;
    }
    // Four buttons of 74 end with x = 16 + 4 * 82 = 344, which keeps the width of 360; if the last
    // needs 120, x is 390 and the form becomes 398 wide.
    const int formWidth = std::max(360, x + 8);
    setFixedWidth(formWidth);
    ImgTop->setGeometry(0, 0, formWidth, 60);
    PanMain->setGeometry(0, 60, formWidth, 130);
}

// Defined here, where TdsOperator is a complete type, because unique_ptr needs that to delete it.
TFrmLogin::~TFrmLogin()
{
    m_operators->Close();
}

void TFrmLogin::FormShow()
{
    // In re-login mode gLanguage keeps its running value. Otherwise the machine record sets it, if
    // GetLanguage succeeds, and an empty table first gets one record with language 1.
    if (!ReLoginMode && m_tables.machine) {
        TdsMachine &machine = *m_tables.machine;
        if (!machine.HasRecords()) {
            if (!machine.Active())
                machine.CreateTable();
            machine.Append();
            machine.SetLanguage(1);
            machine.Post();
            if (m_tables.saveConfiguration)
                m_tables.saveConfiguration();
        }
        int language = 1;
        if (machine.GetLanguage(language))
            gLanguage.store(language);
    }
    setFixedHeight(ImgTop->height() + PanMain->height());
    const int language = gLanguage.load();
    // Valid languages run from 1 to LanguageCount(); 0 or a number past the end becomes 1 before
    // the message table and the texts below use it.
    if (language <= 0 || language > siLang1->LanguageCount())
        gLanguage.store(1);
    TBaseForm::FormShow();
    TheMessageTable().SetActiveLanguage(gLanguage.load());
    findChild<QLabel *>(QStringLiteral("LbPassword"))
        ->setText(gPublicFunc.GetMsgText(QStringLiteral("S1525")));
    BtnChangePassword->setText(gPublicFunc.GetMsgText(QStringLiteral("S1526")));
    // The whole form speaks the interface language, its labels and buttons alike.
    findChild<QLabel *>(QStringLiteral("LbUser"))->setText(gPublicFunc.GetMsgText(QStringLiteral("S1524")));
    BtnOk->setText(gPublicFunc.GetMsgText(QStringLiteral("S4003")));
    BtnCancel->setText(gPublicFunc.GetMsgText(QStringLiteral("S4004")));
    // Set before LayOutButtons, which leaves no gap for a hidden button.
    BtnSpc->setVisible(!ReLoginMode);
    LayOutButtons();

    const QString operatorFile = m_tables.operatorFile.isEmpty() ? OperatorFileName() : m_tables.operatorFile;
    m_operators->LoadOperators(operatorFile);
    // The selection is kept by position across the rebuild: position 5 in a list that now has 4
    // entries falls back to 1.
    const int chosen = CbUser->currentIndex();
    while (CbUser->count() > 3)
        CbUser->removeItem(CbUser->count() - 1);
    const QStringList entries = LoginRules::LoginFormEntries(*m_operators);
    for (int i = 3; i < entries.size(); ++i)
        CbUser->addItem(entries.at(i));
    CbUser->setCurrentIndex(chosen >= 0 && chosen < CbUser->count() ? chosen : 1);
}

void TFrmLogin::Confirm()
{
    // Cleared before the check, so a refused attempt cannot keep the administrator flag of an
    // earlier login.
    gIsAdministrator = false;
    if (!m_tables.userInfo)
        return;
    LoginRules::LoginRequest request;
    request.index = CbUser->currentIndex();
    request.text = CbUser->currentText();
    request.typedPassword = EdPassword->text();
    const LoginRules::LoginOutcome outcome = LoginRules::CheckLogin(request, *m_tables.userInfo, *m_operators,
                                                                    PasswordStore::ReadMasterPassword());
    if (!outcome.accepted) {
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QStringLiteral("S1479")));
        return;
    }
    LoginRules::ApplyLogin(outcome);
    accept();
}

void TFrmLogin::reject()
{
    gUserType = LoginRules::kCancel;
    TBaseForm::reject();
}

void TFrmLogin::BtnSpcClick()
{
    gUserType = LoginRules::kSpc;
    SpcProgram::OpenSpcProgram();
    // The base version is called directly, since the form's own reject would overwrite kSpc with
    // kCancel.
    TBaseForm::reject();
}

void TFrmLogin::BtnChangePasswordClick()
{
    // The password form gets the same tables and the entry selected at this moment; exec() holds
    // this handler until that form closes.
    TFrmPassword form(m_tables, LoginRules::LoginEntry(CbUser->currentIndex(), CbUser->currentText()), this);
    form.exec();
}

bool TFrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == CbUser || watched == EdPassword)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const auto control = watched == CbUser ? LoginRules::LoginControl::UserList
                                                   : LoginRules::LoginControl::PasswordBox;
            switch (LoginRules::LoginEnterAction(control, EdPassword->isVisible())) {
            case LoginRules::EnterAction::FocusPassword:
                EdPassword->setFocus();
                break;
            case LoginRules::EnterAction::Confirm:
                Confirm();
                break;
            case LoginRules::EnterAction::FocusNext:
                focusNextChild();
                break;
            }
            // Enter is swallowed after its action, so neither the control nor the dialog handles
            // it a second time.
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}
