// The login, password, operator and rights forms driven on the offscreen platform.
#include "foundation/FrmLogin.h"
#include "foundation/FrmManaRight.h"
#include "foundation/FrmOperator.h"
#include "foundation/FrmPassword.h"
#include "foundation/OperatorList.h"
#include "foundation/PasswordStore.h"
#include "foundation/RightsTree.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/dsActionInfo.h"
#include "foundation/store/dsMachine.h"
#include "foundation/store/dsUserInfo.h"
#include "platform/protect/DataProtection.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {
using namespace LoginRules;

class UserFormsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_appPath = gAppPath;
        gAppPath = dir.path();
        DataProtection::SetKeyFile(dir.file(QStringLiteral("keys/machine.key")));
        PasswordStore::SetMasterPasswordFile(dir.file(QStringLiteral("keys/master.ini")));
        gLanguage.store(2);
        TheMessageTable().SetActiveLanguage(2);
        gUserType = kOperator;
        gLoginName.clear();
        gIsAdministrator = false;
        machine.CreateTable();
        machine.Append();
        machine.SetLanguage(2);
        machine.Post();
        users.CreateTable();
        actions.CreateTable();
        tables.userInfo = &users;
        tables.machine = &machine;
        tables.actionInfo = &actions;
        tables.saveConfiguration = [this] {
            ++saves;
            return true;
        };
        tables.operatorFile = dir.file(QStringLiteral("Operator.cds"));
    }
    void TearDown() override
    {
        PasswordStore::SetMasterPasswordFile(QString());
        DataProtection::SetKeyFile(QString());
        gAppPath = m_appPath;
        gLanguage.store(0);
        TheMessageTable().SetActiveLanguage(1);
        gUserType = kOperator;
    }
    void SetPassword(const QString &type, const QString &plain)
    {
        users.Locate(QStringLiteral("UserName"), type);
        users.Edit();
        users.SetUser(type, PasswordStore::ScramblePassword(plain));
        users.Post();
    }
    void WriteOperator(const QString &id, int group, const QString &plain)
    {
        TdsOperator operators;
        operators.LoadOperators(tables.operatorFile);
        operators.Append();
        operators.SetFieldValue(QStringLiteral("OperID"), id);
        operators.SetFieldValue(QStringLiteral("GroupID"), group);
        operators.SetFieldValue(QStringLiteral("Psw"), PasswordStore::ScramblePassword(plain));
        ASSERT_TRUE(operators.SaveOperators(tables.operatorFile));
    }

    TempFolder dir;
    TdsMachine machine;
    TdsUserInfo users;
    TdsActionInfo actions;
    LoginTables tables;
    int saves = 0;

private:
    QString m_appPath;
};

// First start: the form adds the three type rows and saves; Programmer is preselected; Enter in the
// list moves to the password box and Enter there logs in.
TEST_F(UserFormsTest, LoginWithEnterKeys)
{
    WriteOperator(QStringLiteral("Chief"), 2, QStringLiteral("boss"));
    TFrmLogin form(tables);
    EXPECT_EQ(users.RecordCount(), 3);
    EXPECT_EQ(saves, 1);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.CbUser->currentText(), kProgrammer);
    EXPECT_EQ(form.CbUser->count(), 4);
    EXPECT_EQ(form.CbUser->itemText(3), QStringLiteral("Chief"));
    EXPECT_TRUE(form.BtnSpc->isVisible());

    ScriptedDialogs dialogs;
    form.CbUser->setCurrentIndex(3);
    form.CbUser->setFocus();
    QTest::keyClick(form.CbUser, Qt::Key_Return);
    EXPECT_TRUE(form.EdPassword->hasFocus());
    EXPECT_TRUE(form.isVisible());
    QTest::keyClicks(form.EdPassword, QStringLiteral("wrong"));
    QTest::keyClick(form.EdPassword, Qt::Key_Return);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, QStringLiteral("Wrong Password"));
    EXPECT_TRUE(form.isVisible());

    form.EdPassword->setText(QStringLiteral(" boss "));
    QTest::keyClick(form.EdPassword, Qt::Key_Enter);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(gUserType, kAdministrator);
    EXPECT_EQ(gLoginName, QStringLiteral("Chief"));
    EXPECT_TRUE(gIsAdministrator);
}

// Cancel and the close button give "Cancel"; re-login mode hides the SPC button and skips the
// start-up checks; a machine table without a row gets one in language 1.
TEST_F(UserFormsTest, CancelReLoginAndFirstMachineRow)
{
    {
        TFrmLogin form(tables);
        form.show();
        QTest::mouseClick(form.BtnCancel, Qt::LeftButton);
        EXPECT_EQ(gUserType, kCancel);
    }
    {
        gUserType = kProgrammer;
        TFrmLogin form(tables);
        form.show();
        form.close();
        EXPECT_EQ(gUserType, kCancel);
    }
    machine.EmptyTable();
    saves = 0;
    {
        TFrmLogin form(tables);
        form.ReLoginMode = true;
        form.show();
        EXPECT_FALSE(form.BtnSpc->isVisible());
        EXPECT_EQ(machine.RecordCount(), 0);
    }
    {
        TFrmLogin form(tables);
        form.show();
        EXPECT_EQ(machine.RecordCount(), 1);
        int language = 0;
        EXPECT_TRUE(machine.GetLanguage(language));
        EXPECT_EQ(language, 1);
        EXPECT_EQ(gLanguage.load(), 1);
        EXPECT_EQ(saves, 1);
    }
}

// In every language the login buttons are as wide as their texts, in a row inside the form, and
// the labels and buttons speak that language.
TEST_F(UserFormsTest, LoginButtonsFitTheirTexts)
{
    for (int language = 1; language <= 4; ++language) {
        SCOPED_TRACE(language);
        machine.EmptyTable();
        machine.Append();
        machine.SetLanguage(language);
        machine.Post();
        TFrmLogin form(tables);
        form.show();
        ASSERT_EQ(gLanguage.load(), language);
        int right = 0;
        for (QPushButton *button : {form.BtnOk, form.BtnCancel, form.BtnSpc, form.BtnChangePassword}) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << qPrintable(button->text());
            EXPECT_GE(button->x(), right) << qPrintable(button->text());
            right = button->geometry().right() + 1;
        }
        EXPECT_LE(right, form.width());
        const MessageTable &texts = TheMessageTable();
        EXPECT_EQ(form.BtnOk->text(), texts.Text(QStringLiteral("S4003"), language));
        EXPECT_EQ(form.BtnCancel->text(), texts.Text(QStringLiteral("S4004"), language));
        EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("LbUser"))->text(),
                  texts.Text(QStringLiteral("S1524"), language));
    }
}

// The SPC button ends the login with "SPC" and reports a program that cannot be started.
TEST_F(UserFormsTest, SpcButton)
{
    ScriptedDialogs dialogs;
    TFrmLogin form(tables);
    form.show();
    QTest::mouseClick(form.BtnSpc, Qt::LeftButton);
    EXPECT_EQ(gUserType, kSpc);
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, QStringLiteral("Open file error!"));
}

// Opened by a Programmer the user list is locked to the entry; by the Administrator the old box is
// off and any entry can be set. The messages appear and the form stays until a change is stored.
TEST_F(UserFormsTest, PasswordForm)
{
    EnsureUserTypeRows(users);
    SetPassword(kProgrammer, QStringLiteral("old"));
    ScriptedDialogs dialogs;
    {
        gUserType = kProgrammer;
        TFrmPassword form(tables, kProgrammer);
        form.show();
        EXPECT_FALSE(form.CbUser->isEnabled());
        EXPECT_TRUE(form.EdOld->isEnabled());
        EXPECT_EQ(form.CbUser->currentText(), kProgrammer);
        form.EdOld->setText(QStringLiteral("bad"));
        QTest::mouseClick(form.BtnOk, Qt::LeftButton);
        form.EdOld->setText(QStringLiteral("old"));
        form.EdNew->setText(QString(21, QLatin1Char('x')));
        form.EdConfirm->setText(QString(21, QLatin1Char('x')));
        QTest::mouseClick(form.BtnOk, Qt::LeftButton);
        form.EdNew->setText(QStringLiteral("new"));
        QTest::mouseClick(form.BtnOk, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        form.EdConfirm->setText(QStringLiteral("new"));
        QTest::mouseClick(form.BtnOk, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
    }
    QStringList texts;
    for (const auto &call : dialogs.Calls())
        texts << call.text;
    EXPECT_EQ(texts, QStringList({"Password is not agreed with origine", "New password is wrong",
                                  "Password Disagree", "Ok!"}));
    users.Locate(QStringLiteral("UserName"), kProgrammer);
    EXPECT_TRUE(PasswordStore::PasswordMatches(QStringLiteral("new"),
                                               users.GetFieldValue(QStringLiteral("Password")).toString()));

    WriteOperator(QStringLiteral("Wang"), 0, QStringLiteral("w"));
    gUserType = kAdministrator;
    TFrmPassword form(tables, QStringLiteral("Wang"));
    form.show();
    EXPECT_TRUE(form.CbUser->isEnabled());
    EXPECT_FALSE(form.EdOld->isEnabled());
    EXPECT_EQ(form.CbUser->currentText(), QStringLiteral("Wang"));
    form.EdNew->setText(QStringLiteral("w2"));
    form.EdConfirm->setText(QStringLiteral("w2"));
    QTest::mouseClick(form.BtnOk, Qt::LeftButton);
    TdsOperator back;
    back.LoadOperators(tables.operatorFile);
    EXPECT_TRUE(
        CheckLogin({3, QStringLiteral("Wang"), QStringLiteral("w2")}, users, back, QString()).accepted);
}

// Add, Save, Delete with the question and the grid that shows groups by name and no passwords.
TEST_F(UserFormsTest, OperatorForm)
{
    WriteOperator(QStringLiteral("Zhao"), 1, QStringLiteral("z"));
    ScriptedDialogs dialogs;
    TFrmOperator form(tables.operatorFile);
    form.show();
    const QAbstractItemModel *grid = form.DBGrid1->model();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->index(0, 1).data().toString(), QStringLiteral("Programmer"));
    EXPECT_TRUE(form.DBGrid1->isColumnHidden(2));
    EXPECT_FALSE(form.BtnCancel->isEnabled());

    QTest::mouseClick(form.BtnAdd, Qt::LeftButton);
    EXPECT_TRUE(form.BtnCancel->isEnabled());
    EXPECT_FALSE(form.BtnAdd->isEnabled());
    form.Operators().SetFieldValue(QStringLiteral("OperID"), QStringLiteral("Qian"));
    form.Operators().SetFieldValue(QStringLiteral("GroupID"), 0);
    QTest::mouseClick(form.BtnSave, Qt::LeftButton);
    TdsOperator back;
    back.LoadOperators(tables.operatorFile);
    EXPECT_EQ(back.RecordCount(), 2);

    dialogs.Answer(false).Answer(true);
    form.Operators().Locate(QStringLiteral("OperID"), QStringLiteral("Zhao"));
    QTest::mouseClick(form.BtnDelete, Qt::LeftButton);
    EXPECT_EQ(form.Operators().RecordCount(), 2);
    QTest::mouseClick(form.BtnDelete, Qt::LeftButton);
    EXPECT_EQ(form.Operators().RecordCount(), 1);
    ASSERT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(dialogs.Calls()[0].text, QStringLiteral("Delete,Are you sure?"));
    back.LoadOperators(tables.operatorFile);
    EXPECT_EQ(back.RecordCount(), 2);
    QTest::mouseClick(form.BtnSave, Qt::LeftButton);
    back.LoadOperators(tables.operatorFile);
    EXPECT_EQ(back.RecordCount(), 1);
}

// The operator editor refuses a row without a name and a GroupID that is no group, through the grid
// and through Save, with its reason; nothing of it reaches the file, and a correct row then does.
TEST_F(UserFormsTest, OperatorFormRefusesIncompleteRows)
{
    WriteOperator(QStringLiteral("Zhao"), 1, QStringLiteral("z"));
    const QByteArray before = ReadAll(tables.operatorFile);
    ScriptedDialogs dialogs;
    TFrmOperator form(tables.operatorFile);
    form.show();
    QAbstractItemModel *grid = form.DBGrid1->model();
    const int nameColumn = form.Operators().DataSet().FindField(QStringLiteral("OperID"))->Index();
    const int groupColumn = form.Operators().DataSet().FindField(QStringLiteral("GroupID"))->Index();
    const QString noName = TheMessageTable().Text(QStringLiteral("S4010"));
    const QString noGroup = TheMessageTable().Text(QStringLiteral("S4011"));

    // In the grid: the stored values stay.
    const struct
    {
        int column;
        QVariant value;
        const QString &message;
    } entries[] = {{nameColumn, QStringLiteral("   "), noName},
                   {groupColumn, QStringLiteral("abc"), noGroup},
                   {groupColumn, QStringLiteral("7"), noGroup},
                   {groupColumn, QStringLiteral("1x"), noGroup}};
    for (const auto &e : entries) {
        SCOPED_TRACE(e.value.toString().toStdString());
        const size_t asked = dialogs.Calls().size();
        EXPECT_FALSE(grid->setData(grid->index(0, e.column), e.value, Qt::EditRole));
        ASSERT_EQ(dialogs.Calls().size(), asked + 1);
        EXPECT_EQ(dialogs.Calls().back().text, e.message);
    }
    EXPECT_EQ(grid->index(0, nameColumn).data(Qt::EditRole).toString(), QStringLiteral("Zhao"));
    EXPECT_EQ(grid->index(0, groupColumn).data(Qt::EditRole).toInt(), 1);
    EXPECT_TRUE(grid->setData(grid->index(0, groupColumn), QStringLiteral("2"), Qt::EditRole));

    // Through Save: a new row without a name is not written.
    QTest::mouseClick(form.BtnAdd, Qt::LeftButton);
    const size_t asked = dialogs.Calls().size();
    QTest::mouseClick(form.BtnSave, Qt::LeftButton);
    ASSERT_EQ(dialogs.Calls().size(), asked + 1);
    EXPECT_EQ(dialogs.Calls().back().text, noName);
    EXPECT_EQ(ReadAll(tables.operatorFile), before);
    EXPECT_TRUE(form.Operators().IsEditing());

    form.Operators().SetFieldValue(QStringLiteral("OperID"), QStringLiteral("Qian"));
    QTest::mouseClick(form.BtnSave, Qt::LeftButton);
    EXPECT_EQ(dialogs.Calls().size(), asked + 1);
    TdsOperator back;
    back.LoadOperators(tables.operatorFile);
    EXPECT_EQ(back.RecordCount(), 2);
    ASSERT_TRUE(back.Locate(QStringLiteral("OperID"), QStringLiteral("Zhao")));
    EXPECT_EQ(back.GetFieldValue(QStringLiteral("GroupID")).toInt(), 2);
}

// The rights form: Edit makes the grid writable, Cancel puts the rows back and nothing is saved at
// close; after Save the configuration is saved when the form closes.
TEST_F(UserFormsTest, RightsForm)
{
    const auto addRow = [this](const char *id, const char *parent, const char *english) {
        actions.Append();
        actions.SetAction(QString::fromLatin1(id), QString::fromLatin1(parent), QStringLiteral("Act"),
                          QStringLiteral("中"), QString::fromLatin1(english));
        actions.SetRights(QStringLiteral("Y"), QStringLiteral("N"));
        actions.Post();
    };
    addRow("1000", "0000", "File");
    addRow("1001", "1000", "Open");
    const QByteArray before = actions.DataSet().SaveToBytes();
    const int operatorColumn = actions.DataSet().FindField(QStringLiteral("Operator"))->Index();
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save);
        saves = 0;
        {
            TFrmManaRight form(tables);
            form.show();
            EXPECT_EQ(form.TreeModel()->item(0)->text(), QStringLiteral("Priority"));
            EXPECT_TRUE(form.DBGrid1->isColumnHidden(actions.DataSet().FindField("ActionCaption")->Index()));
            EXPECT_FALSE(
                form.DBGrid1->isColumnHidden(actions.DataSet().FindField("ActionCaptionEng")->Index()));
            QAbstractItemModel *grid = form.DBGrid1->model();
            EXPECT_FALSE(grid->flags(grid->index(1, operatorColumn)) & Qt::ItemIsUserCheckable);
            QTest::mouseClick(form.BtnEdit, Qt::LeftButton);
            EXPECT_FALSE(form.BtnRefresh->isEnabled());
            EXPECT_TRUE(grid->flags(grid->index(1, operatorColumn)) & Qt::ItemIsUserCheckable);
            EXPECT_TRUE(grid->setData(grid->index(1, operatorColumn), Qt::Checked, Qt::CheckStateRole));
            EXPECT_EQ(grid->index(1, operatorColumn).data(Qt::CheckStateRole).toInt(), Qt::Checked);
            QTest::mouseClick(save ? form.BtnSave : form.BtnCancel, Qt::LeftButton);
            EXPECT_TRUE(form.BtnRefresh->isEnabled());
            EXPECT_EQ(grid->index(1, operatorColumn).data(Qt::CheckStateRole).toInt(),
                      save ? Qt::Checked : Qt::Unchecked);
        }
        EXPECT_EQ(saves, save ? 1 : 0);
        EXPECT_EQ(actions.DataSet().SaveToBytes() == before, !save);
    }
}

} // namespace
