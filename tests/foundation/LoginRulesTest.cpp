// Login, password change and the user tables behind them.
#include "foundation/LoginRules.h"
#include "foundation/OperatorList.h"
#include "foundation/PasswordStore.h"
#include "foundation/store/DM.h"
#include "foundation/store/dsUserInfo.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
using namespace LoginRules;

// A UserInfo table with the three types and an operator table with the groups 0, 1, 2 and 5.
struct Tables
{
    TdsUserInfo users;
    TdsOperator operators;

    explicit Tables(const QString &stored)
    {
        users.CreateTable();
        for (const QString &type : {kOperator, kProgrammer, kAdministrator}) {
            users.Append();
            users.SetUser(type, stored);
            users.Post();
        }
        operators.CreateTable();
        for (int group : {0, 1, 2, 5}) {
            operators.Append();
            operators.SetFieldValue(QStringLiteral("OperID"), QStringLiteral("Op%1").arg(group));
            operators.SetFieldValue(QStringLiteral("GroupID"), group);
            operators.SetFieldValue(QStringLiteral("Psw"), stored);
            operators.Post();
        }
    }
};

QString StoredOf(TdsUserInfo &users, const QString &type)
{
    users.Locate(QStringLiteral("UserName"), type);
    return users.GetFieldValue(QStringLiteral("Password")).toString();
}

// Every entry (user type or named operator of each group) with its password empty or set, typed
// exactly, with surrounding blanks, wrong or as the master password in other letters, with a
// master password set or not.
TEST(Login, RulesTable)
{
    const struct
    {
        int index;
        const char *text;
        const char *type;
    } entries[] = {
        {0, "Operator", "Operator"}, {1, "Programmer", "Programmer"}, {2, "Administrator", "Administrator"},
        {3, "Op0", "Operator"},      {4, "Op1", "Programmer"},        {5, "Op2", "Administrator"},
        {6, "Op5", "Operator"},
    };
    enum Typed { Exact, Padded, Wrong, MasterOtherCase };
    const QString master = QStringLiteral("Master-Key");
    const QString storedHash = PasswordStore::ScramblePassword(QStringLiteral("pw"));

    for (const bool passwordSet : {false, true}) {
        Tables tables(passwordSet ? storedHash : QString());
        const QString plain = passwordSet ? QStringLiteral("pw") : QString();
        for (const bool masterSet : {false, true}) {
            for (const auto &e : entries) {
                for (const Typed typed : {Exact, Padded, Wrong, MasterOtherCase}) {
                    SCOPED_TRACE(testing::Message() << e.text << " set=" << passwordSet
                                                    << " master=" << masterSet << " typed=" << typed);
                    LoginRequest request;
                    request.index = e.index;
                    request.text = QString::fromLatin1(e.text);
                    request.typedPassword = typed == Exact ? plain
                                            : typed == Padded
                                                ? QStringLiteral("  ") + plain + QStringLiteral(" ")
                                            : typed == Wrong ? QStringLiteral("nope")
                                                             : master.toLower();
                    const bool byMaster = masterSet && typed == MasterOtherCase;
                    const bool accepted = byMaster || typed == Exact || typed == Padded;

                    const LoginOutcome outcome =
                        CheckLogin(request, tables.users, tables.operators, masterSet ? master : QString());
                    EXPECT_EQ(outcome.accepted, accepted);
                    if (!accepted)
                        continue;
                    EXPECT_EQ(outcome.byMasterPassword, byMaster);
                    EXPECT_EQ(outcome.userType, QString::fromLatin1(e.type));
                    EXPECT_EQ(outcome.isAdministrator, outcome.userType == kAdministrator);

                    gLoginName = QStringLiteral("before");
                    gUserType = kOperator;
                    ApplyLogin(outcome);
                    EXPECT_EQ(gUserType, QString::fromLatin1(e.type));
                    EXPECT_EQ(gIsAdministrator, outcome.userType == kAdministrator);
                    EXPECT_EQ(gLoginName, byMaster ? QStringLiteral("before") : QString::fromLatin1(e.text));
                }
            }
        }
    }
}

// A rejected login changes none of the results; a named operator without a row is an Operator
// without password; a type without its UserInfo row cannot log in.
TEST(Login, RejectionsAndMissingRows)
{
    Tables tables(PasswordStore::ScramblePassword(QStringLiteral("pw")));
    gUserType = kOperator;
    gLoginName = QStringLiteral("kept");
    gIsAdministrator = false;
    ApplyLogin(CheckLogin({2, QStringLiteral("Administrator"), QStringLiteral("PW")}, tables.users,
                          tables.operators, QString()));
    EXPECT_EQ(gUserType, kOperator);
    EXPECT_EQ(gLoginName, QStringLiteral("kept"));
    EXPECT_FALSE(gIsAdministrator);

    const LoginOutcome ghost =
        CheckLogin({7, QStringLiteral("Ghost"), QString()}, tables.users, tables.operators, QString());
    EXPECT_TRUE(ghost.accepted);
    EXPECT_EQ(ghost.userType, kOperator);

    tables.users.Locate(QStringLiteral("UserName"), kProgrammer);
    tables.users.Delete();
    EXPECT_FALSE(CheckLogin({1, kProgrammer, QStringLiteral("pw")}, tables.users, tables.operators, QString())
                     .accepted);
    // The master password still admits the type.
    EXPECT_TRUE(
        CheckLogin({1, kProgrammer, QStringLiteral("m")}, tables.users, tables.operators, QStringLiteral("M"))
            .accepted);
}

// First start: the three type rows appear with empty passwords, once; each logs in with an empty box.
TEST(Login, FirstStartAddsTheTypeRows)
{
    TdsUserInfo users;
    users.CreateTable();
    users.Append();
    users.SetUser(kProgrammer, PasswordStore::ScramblePassword(QStringLiteral("p")));
    users.Post();
    EXPECT_TRUE(EnsureUserTypeRows(users));
    EXPECT_EQ(users.RecordCount(), 3);
    EXPECT_FALSE(EnsureUserTypeRows(users));
    EXPECT_EQ(users.RecordCount(), 3);
    TdsOperator none;
    none.CreateTable();
    EXPECT_TRUE(CheckLogin({0, kOperator, QString()}, users, none, QString()).accepted);
    EXPECT_TRUE(CheckLogin({2, kAdministrator, QStringLiteral("  ")}, users, none, QString()).accepted);
    EXPECT_FALSE(CheckLogin({1, kProgrammer, QString()}, users, none, QString()).accepted);
}

// A UserInfo stored with the old 20-character password field is widened so a stored form survives
// a save and a load whole; the data module's layout has the room as well.
TEST(Login, PasswordFieldIsWideEnoughForTheStoredForm)
{
    const TFieldDefs &layout = TheDM().CDSUserInfo.FieldDefs();
    ASSERT_GE(layout.IndexOf(QStringLiteral("Password")), 0);
    EXPECT_GE(layout[layout.IndexOf(QStringLiteral("Password"))].Size, PasswordStore::kStoredPasswordSize);
    TempFolder dir;
    TdsUserInfo old;
    old.DataSet().FieldDefs().Add(QStringLiteral("UserName"), ftString, 20);
    old.DataSet().FieldDefs().Add(QStringLiteral("Password"), ftString, 20);
    ASSERT_TRUE(old.DataSet().CreateDataSet());
    old.Append();
    old.SetUser(kOperator, QString());
    old.Post();

    EXPECT_TRUE(EnsureUserTypeRows(old));
    const QString stored = PasswordStore::ScramblePassword(QStringLiteral("long enough"));
    old.Locate(QStringLiteral("UserName"), kOperator);
    old.Edit();
    old.SetUser(kOperator, stored);
    old.Post();
    ASSERT_TRUE(old.SaveToFile(dir.file(QStringLiteral("u.cds"))));
    TdsUserInfo back;
    ASSERT_TRUE(back.LoadFromFile(dir.file(QStringLiteral("u.cds"))));
    EXPECT_EQ(StoredOf(back, kOperator), stored);
    EXPECT_EQ(back.RecordCount(), 3);
}

TEST(Login, EnterKey)
{
    const struct
    {
        LoginControl control;
        bool passwordVisible;
        EnterAction action;
    } cases[] = {
        {LoginControl::UserList, true, EnterAction::FocusPassword},
        {LoginControl::UserList, false, EnterAction::Confirm},
        {LoginControl::PasswordBox, true, EnterAction::Confirm},
        {LoginControl::Other, true, EnterAction::FocusNext},
        {LoginControl::Other, false, EnterAction::FocusNext},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LoginEnterAction(c.control, c.passwordVisible), c.action);
}

class PasswordChange : public ::testing::Test
{
protected:
    PasswordChange() : tables(PasswordStore::ScramblePassword(QStringLiteral("old")))
    {
        operatorFile = dir.file(QStringLiteral("Operator.cds"));
    }
    TempFolder dir;
    Tables tables;
    QString operatorFile;
};

// Each rule of the password form with its message and the box that gets the focus.
TEST_F(PasswordChange, RulesTable)
{
    const QString master = QStringLiteral("Master");
    const QString twenty(20, QLatin1Char('n'));
    const QString twentyOne(21, QLatin1Char('n'));
    const struct
    {
        const char *name;
        QString userType, entry, oldPassword, newPassword, confirmation, master;
        QString message;
        PasswordFocus focus;
    } cases[] = {
        {"unknown entry", kAdministrator, "Nobody", "", "a", "a", "", "S1551", PasswordFocus::OldBox},
        {"wrong old", kProgrammer, kProgrammer, "bad", "a", "a", "", "S1551", PasswordFocus::OldBox},
        {"old trimmed", kProgrammer, kProgrammer, " old ", "a", "a", "", "", PasswordFocus::None},
        {"entry trimmed", kProgrammer, " Programmer ", "old", "a", "a", "", "", PasswordFocus::None},
        {"administrator needs no old", kAdministrator, kOperator, "", "a", "a", "", "", PasswordFocus::None},
        {"master as old", kOperator, kOperator, "Master", "a", "a", master, "", PasswordFocus::None},
        {"master is exact here", kOperator, kOperator, "master", "a", "a", master, "S1551",
         PasswordFocus::OldBox},
        {"no master set", kOperator, kOperator, "", "a", "a", "", "S1551", PasswordFocus::OldBox},
        {"21 characters", kProgrammer, kProgrammer, "old", twentyOne, twentyOne, "", "S1552",
         PasswordFocus::NewBox},
        {"20 characters", kProgrammer, kProgrammer, "old", twenty, twenty, "", "", PasswordFocus::None},
        {"21 with blanks trimmed to 20", kProgrammer, kProgrammer, "old", twenty + " ", twenty, "", "",
         PasswordFocus::None},
        {"confirmation differs", kProgrammer, kProgrammer, "old", "abc", "abd", "", "S1553",
         PasswordFocus::NewBox},
        {"named operator", kOperator, "Op1", "old", "x", "x", "", "", PasswordFocus::None},
        {"named operator wrong old", kOperator, "Op1", "bad", "x", "x", "", "S1551", PasswordFocus::OldBox},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PasswordChangeRequest request{c.entry, c.oldPassword, c.newPassword, c.confirmation};
        const PasswordChangeCheck check =
            CheckPasswordChange(request, tables.users, tables.operators, c.userType, c.master);
        EXPECT_EQ(check.messageId, c.message);
        EXPECT_EQ(check.focus, c.focus);
    }
}

// An accepted change stores the new password: for a type in UserInfo with the configuration saved,
// for a named operator in Operator.cds. The old password no longer works; a refused one stores nothing.
TEST_F(PasswordChange, StoresTheNewPassword)
{
    int saves = 0;
    const auto save = [&saves] {
        ++saves;
        return true;
    };
    PasswordChangeRequest request{kProgrammer, QStringLiteral("old"), QStringLiteral(" new "),
                                  QStringLiteral("new")};
    PasswordChangeCheck check =
        CheckPasswordChange(request, tables.users, tables.operators, kProgrammer, QString());
    ASSERT_TRUE(check.messageId.isEmpty());
    EXPECT_TRUE(check.isUserType);
    EXPECT_EQ(StorePasswordChange(request, check, tables.users, tables.operators, save, operatorFile),
              QStringLiteral("Ok!"));
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(PasswordStore::PasswordMatches(QStringLiteral("new"), StoredOf(tables.users, kProgrammer)));
    EXPECT_FALSE(PasswordStore::PasswordMatches(QStringLiteral("old"), StoredOf(tables.users, kProgrammer)));

    // A password long enough that a salt or hash never holds it by chance.
    request = {QStringLiteral("Op2"), QStringLiteral("old"), QStringLiteral("opsecret4711"),
               QStringLiteral("opsecret4711")};
    check = CheckPasswordChange(request, tables.users, tables.operators, kOperator, QString());
    ASSERT_TRUE(check.messageId.isEmpty());
    EXPECT_FALSE(check.isUserType);
    EXPECT_EQ(StorePasswordChange(request, check, tables.users, tables.operators, save, operatorFile),
              QStringLiteral("Ok!"));
    EXPECT_EQ(saves, 1);
    TdsOperator back;
    ASSERT_TRUE(back.LoadOperators(operatorFile));
    EXPECT_TRUE(
        CheckLogin({5, QStringLiteral("Op2"), QStringLiteral("opsecret4711")}, tables.users, back, QString())
            .accepted);
    EXPECT_FALSE(ReadAll(operatorFile).contains("opsecret4711"));
    EXPECT_FALSE(ReadAll(operatorFile).contains(QStringLiteral("opsecret4711").toUtf8().toBase64()));

    // An empty new password removes the password.
    request = {kOperator, QStringLiteral("old"), QString(), QString()};
    check = CheckPasswordChange(request, tables.users, tables.operators, kOperator, QString());
    EXPECT_EQ(StorePasswordChange(request, check, tables.users, tables.operators, save, operatorFile),
              QStringLiteral("Ok!"));
    EXPECT_TRUE(StoredOf(tables.users, kOperator).isEmpty());
}

// When the file cannot be written the change is reported as "NG!" and the old password stays.
TEST_F(PasswordChange, FailedSaveKeepsTheOldPassword)
{
    const PasswordChangeRequest request{kProgrammer, QStringLiteral("old"), QStringLiteral("new"),
                                        QStringLiteral("new")};
    const PasswordChangeCheck check =
        CheckPasswordChange(request, tables.users, tables.operators, kProgrammer, QString());
    EXPECT_EQ(StorePasswordChange(
                  request, check, tables.users, tables.operators, [] { return false; }, operatorFile),
              QStringLiteral("NG!"));
    EXPECT_TRUE(PasswordStore::PasswordMatches(QStringLiteral("old"), StoredOf(tables.users, kProgrammer)));

    const PasswordChangeRequest op{QStringLiteral("Op0"), QStringLiteral("old"), QStringLiteral("n"),
                                   QStringLiteral("n")};
    const PasswordChangeCheck opCheck =
        CheckPasswordChange(op, tables.users, tables.operators, kOperator, QString());
    EXPECT_EQ(StorePasswordChange(op, opCheck, tables.users, tables.operators, {},
                                  dir.file(QStringLiteral("missing/folder/Operator.cds"))),
              QStringLiteral("NG!"));
    EXPECT_TRUE(CheckLogin({3, QStringLiteral("Op0"), QStringLiteral("old")}, tables.users, tables.operators,
                           QString())
                    .accepted);
}

// Two users with the same password have different stored forms, neither of which holds the password.
TEST_F(PasswordChange, SamePasswordDiffersBetweenUsers)
{
    for (const QString &type : {kOperator, kProgrammer}) {
        const PasswordChangeRequest request{type, QStringLiteral("old"), QStringLiteral("shared"),
                                            QStringLiteral("shared")};
        const auto check = CheckPasswordChange(request, tables.users, tables.operators, kOperator, QString());
        ASSERT_EQ(StorePasswordChange(
                      request, check, tables.users, tables.operators, [] { return true; }, operatorFile),
                  QStringLiteral("Ok!"));
    }
    const QString a = StoredOf(tables.users, kOperator);
    const QString b = StoredOf(tables.users, kProgrammer);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains(QStringLiteral("shared")));
    EXPECT_TRUE(PasswordStore::PasswordMatches(QStringLiteral("shared"), a));
    EXPECT_TRUE(PasswordStore::PasswordMatches(QStringLiteral("shared"), b));
    TempFolder dir2;
    ASSERT_TRUE(tables.users.SaveToFile(dir2.file(QStringLiteral("u.cds"))));
    const QByteArray bytes = ReadAll(dir2.file(QStringLiteral("u.cds")));
    EXPECT_FALSE(bytes.contains("shared"));
    EXPECT_FALSE(bytes.contains(QByteArray::fromRawData(reinterpret_cast<const char *>(u"shared"), 12)));
}

TEST(Login, EntryLists)
{
    Tables tables{QString()};
    EXPECT_EQ(LoginFormEntries(tables.operators),
              QStringList({kOperator, kProgrammer, kAdministrator, "Op0", "Op1", "Op2", "Op5"}));
    EXPECT_EQ(PasswordFormEntries(tables.operators),
              QStringList({kAdministrator, kProgrammer, kOperator, "Op0", "Op1", "Op2", "Op5"}));
    const struct
    {
        int group;
        const char *type;
    } groups[] = {
        {0, "Operator"}, {1, "Programmer"}, {2, "Administrator"}, {5, "Operator"}, {-1, "Operator"}};
    for (const auto &g : groups)
        EXPECT_EQ(UserTypeOfGroup(g.group), QString::fromLatin1(g.type)) << g.group;
}

} // namespace
