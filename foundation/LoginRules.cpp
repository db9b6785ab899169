/*
 * Holds the rules for logging in and changing passwords, apart from any window. CheckLogin only
 * works out an outcome, and ApplyLogin then copies an accepted one into the globals; in the same
 * way CheckPasswordChange judges a request and StorePasswordChange writes it. The three user types
 * have their passwords in the user table, named operators theirs in the operator table, where the
 * group decides the type. The lookups move the current record of the tables passed in, and the
 * field reads that follow depend on that position.
 */
#include "foundation/LoginRules.h"

#include "foundation/OperatorList.h"
#include "foundation/PasswordStore.h"
#include "foundation/store/DM.h"
#include "foundation/store/dsUserInfo.h"
#include "platform/dataset/DataSetTypes.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLogin)

QString gUserType = QStringLiteral("Operator");
// Keeps its earlier value after a login by master password, which brings no name of its own.
QString gLoginName;
bool gIsAdministrator = false;

namespace LoginRules {

const QString kOperator = QStringLiteral("Operator");
const QString kProgrammer = QStringLiteral("Programmer");
const QString kAdministrator = QStringLiteral("Administrator");
const QString kCancel = QStringLiteral("Cancel");
const QString kSpc = QStringLiteral("SPC");

namespace {
const QString kUserName = QStringLiteral("UserName");
const QString kPassword = QStringLiteral("Password");
const QString kOperId = QStringLiteral("OperID");
const QString kGroupId = QStringLiteral("GroupID");
const QString kPsw = QStringLiteral("Psw");

QString Text(const TDataSetRW &table, const QString &field)
{
    return table.GetFieldValue(field).toString();
}

// A loaded UserInfo keeps the field sizes of the file it came from; the stored form needs more room
// than the old scrambled text had.
void WidenPasswordField(TdsUserInfo &userInfo)
{
    if (!userInfo.Active())
        return;
    const TField *password = userInfo.DataSet().FindField(kPassword);
    // A field that is missing, not a string or too short sends the table through the layout
    // conversion; one that is large enough is left alone.
    if (password && password->DataType() == ftString &&
        password->Size() >= PasswordStore::kStoredPasswordSize)
        return;
    userInfo.ConvertLayout(TheDM().CDSUserInfo);
}

bool LocateOperator(TDataSetRW &operators, const QString &id)
{
    // Success leaves the table on the row found, and callers read or edit that current record
    // straight away. Nothing else may move the table in between.
    return operators.Active() && operators.HasRecords() && operators.Locate(kOperId, id);
}

bool LocateUser(TDataSetRW &userInfo, const QString &name)
{
    return userInfo.Active() && userInfo.HasRecords() && userInfo.Locate(kUserName, name);
}

// Type and stored password of a named operator; Operator and no password without a row.
void OperatorOf(TDataSetRW &operators, const QString &id, QString &type, QString &stored)
{
    type = kOperator;
    stored.clear();
    if (!LocateOperator(operators, id))
        return;
    bool ok = false;
    // A group that is empty or not a number counts as 0 and so ends as Operator, the type with the
    // fewest rights.
    const int group = operators.GetFieldValue(kGroupId).toInt(&ok);
    type = UserTypeOfGroup(ok ? group : 0);
    stored = Text(operators, kPsw);
}

QStringList Entries(TDataSetRW &operators, const QStringList &types)
{
    QStringList entries = types;
    if (!operators.Active())
        return entries;
    // The loop below runs to the end of the table, so the caller's position is remembered here and
    // restored afterwards.
    const TBookmark mark = operators.GetBookmark();
    for (operators.First(); !operators.Eof(); operators.Next())
        entries << Text(operators, kOperId);
    TBookmark back = mark;
    // When the remembered row cannot be found again, the table goes to its first row and does not
    // stay at the end.
    if (!operators.GotoBookmark(back, false))
        operators.First();
    return entries;
}
} // namespace

// Groups other than 1 and 2, negative ones included, fall back to Operator.
QString UserTypeOfGroup(int groupId)
{
    switch (groupId) {
    case 2:
        return kAdministrator;
    case 1:
        return kProgrammer;
    default:
        return kOperator;
    }
}

// The index follows the order of LoginFormEntries. PasswordFormEntries lists the types the other
// way round, so its positions must not be passed here. Index -1 (typed text) and 3 or more (listed
// operators) take the text itself.
QString LoginEntry(int index, const QString &text)
{
    switch (index) {
    case 0:
        return kOperator;
    case 1:
        return kProgrammer;
    case 2:
        return kAdministrator;
    default:
        return text;
    }
}

// True tells the caller that the table differs from what was loaded. False means either that
// nothing had to change or that the table could not be created.
bool EnsureUserTypeRows(TdsUserInfo &userInfo)
{
    bool changed = false;
    if (!userInfo.Active()) {
        if (!userInfo.CreateTable())
            return false;
        changed = true;
    }
    const TClientDataSet &data = userInfo.DataSet();
    const TField *password = data.FindField(kPassword);
    if (!password || password->Size() < PasswordStore::kStoredPasswordSize) {
        WidenPasswordField(userInfo);
        changed = true;
    }
    if (userInfo.RecordCount() >= 3)
        return changed;
    // Existing rows keep their passwords: a table holding only Programmer gains Operator and then
    // Administrator.
    for (const QString &type : {kOperator, kProgrammer, kAdministrator}) {
        if (LocateUser(userInfo, type))
            continue;
        userInfo.Append();
        userInfo.SetUser(type, QString());
        userInfo.Post();
        changed = true;
    }
    return changed;
}

LoginOutcome CheckLogin(const LoginRequest &request, TDataSetRW &userInfo, TDataSetRW &operators,
                        const QString &masterPassword)
{
    LoginOutcome outcome;
    const QString entry = LoginEntry(request.index, request.text);
    // Matches the default case of LoginEntry: indexes 0 to 2 are user types, anything else is an
    // operator id to look up.
    const bool namedOperator = request.index < 0 || request.index > 2;

    QString type = entry;
    QString stored;
    if (namedOperator)
        OperatorOf(operators, entry, type, stored);

    // Without the test for empty, a program with no master password would let an empty typed one
    // match. The type was settled above, so this login gets the rights of the chosen entry and no
    // more.
    if (!masterPassword.isEmpty() &&
        request.typedPassword.compare(masterPassword, Qt::CaseInsensitive) == 0) {
        outcome.accepted = true;
        outcome.byMasterPassword = true;
        outcome.userType = type;
        outcome.isAdministrator = type == kAdministrator;
        return outcome;
    }

    const QString typed = PasswordStore::TrimSpaces(request.typedPassword);
    bool accepted = false;
    if (namedOperator) {
        accepted = PasswordStore::PasswordMatches(typed, stored);
    } else if (LocateUser(userInfo, type)) {
        // A user type without a row in the table stays refused.
        accepted = PasswordStore::PasswordMatches(typed, Text(userInfo, kPassword));
    }
    if (!accepted)
        return outcome;
    outcome.accepted = true;
    outcome.userType = type;
    outcome.loginName = entry;
    outcome.isAdministrator = type == kAdministrator;
    return outcome;
}

// A refused outcome leaves all three globals alone, so whoever was logged in before stays so.
void ApplyLogin(const LoginOutcome &outcome)
{
    if (!outcome.accepted)
        return;
    gIsAdministrator = outcome.isAdministrator;
    gUserType = outcome.userType;
    if (!outcome.byMasterPassword)
        gLoginName = outcome.loginName;
}

EnterAction LoginEnterAction(LoginControl control, bool passwordBoxVisible)
{
    switch (control) {
    case LoginControl::UserList:
        // With the password box hidden there is nothing left to fill in, so Enter on the list
        // confirms at once.
        return passwordBoxVisible ? EnterAction::FocusPassword : EnterAction::Confirm;
    case LoginControl::PasswordBox:
        return EnterAction::Confirm;
    default:
        return EnterAction::FocusNext;
    }
}

PasswordChangeCheck CheckPasswordChange(const PasswordChangeRequest &request, TDataSetRW &userInfo,
                                        TDataSetRW &operators, const QString &userType,
                                        const QString &masterPassword)
{
    PasswordChangeCheck check;
    const QString entry = PasswordStore::TrimSpaces(request.entry);
    QString stored;
    // User types are searched first, so an operator whose id equals a type name resolves to the
    // type's row. isUserType carries that choice on to StorePasswordChange.
    if (LocateUser(userInfo, entry)) {
        check.isUserType = true;
        stored = Text(userInfo, kPassword);
    } else if (LocateOperator(operators, entry)) {
        stored = Text(operators, kPsw);
    } else {
        check.messageId = QStringLiteral("S1551");
        check.focus = PasswordFocus::OldBox;
        return check;
    }

    const QString oldPassword = PasswordStore::TrimSpaces(request.oldPassword);
    // An Administrator is not asked for the old password. For others the request fails only when
    // neither the stored password nor a master password that is set matches.
    if (userType != kAdministrator &&
        !PasswordStore::PasswordMatches(oldPassword, PasswordStore::TrimSpaces(stored)) &&
        !(!masterPassword.isEmpty() && oldPassword == masterPassword)) {
        check.messageId = QStringLiteral("S1551");
        check.focus = PasswordFocus::OldBox;
        return check;
    }
    const QString newPassword = PasswordStore::TrimSpaces(request.newPassword);
    // Length comes before the confirmation, so a new password that is both too long and confirmed
    // wrongly reports S1552.
    if (newPassword.size() > kMaxPasswordLength) {
        check.messageId = QStringLiteral("S1552");
        check.focus = PasswordFocus::NewBox;
        return check;
    }
    if (PasswordStore::TrimSpaces(request.confirmation) != newPassword) {
        check.messageId = QStringLiteral("S1553");
        check.focus = PasswordFocus::NewBox;
        return check;
    }
    return check;
}

// The check must come from CheckPasswordChange for this same request, since its isUserType selects
// the table, the field and the way of saving.
QString StorePasswordChange(const PasswordChangeRequest &request, const PasswordChangeCheck &check,
                            TdsUserInfo &userInfo, TdsOperator &operators,
                            const std::function<bool()> &saveConfiguration, const QString &operatorFile)
{
    const QString ok = QStringLiteral("Ok!");
    const QString ng = QStringLiteral("NG!");
    if (!check.messageId.isEmpty())
        return ng;
    const QString entry = PasswordStore::TrimSpaces(request.entry);
    const QString plain = PasswordStore::TrimSpaces(request.confirmation);
    const QString stored = PasswordStore::ScramblePassword(plain);
    // An empty stored form for a password that is not empty means the conversion failed; writing
    // it would wipe the password. An empty password may pass.
    if (!plain.isEmpty() && stored.isEmpty())
        return ng;

    TDataSetRW &table = check.isUserType ? static_cast<TDataSetRW &>(userInfo) : operators;
    const QString field = check.isUserType ? kPassword : kPsw;
    try {
        // Done before the row is edited, so that the field has room for the stored form.
        if (check.isUserType)
            WidenPasswordField(userInfo);
        const bool found = check.isUserType ? LocateUser(userInfo, entry) : LocateOperator(operators, entry);
        if (!found || !table.Edit())
            return ng;
        // Kept so that the old value can be put back if saving to file fails after the post.
        const QString previous = Text(table, field);
        // The name is written back as the row spells it, not as the request typed it.
        const bool set = check.isUserType ? userInfo.SetUser(Text(userInfo, kUserName), stored)
                                          : operators.SetFieldValue(field, stored);
        if (!set || !table.Post()) {
            // Leaves edit mode, so the unposted value is dropped and not posted by a later move.
            table.DataSet().Cancel();
            return ng;
        }
        QString error;
        // Without a saveConfiguration function a user type's change counts as saved and lives in
        // memory only. error is filled only on the operator path.
        const bool saved = check.isUserType ? (!saveConfiguration || saveConfiguration())
                                            : operators.SaveOperators(operatorFile, &error);
        if (saved)
            return ok;
        qCWarning(lcLogin) << "New password not saved" << error;
        // Keep memory and file in step: the old password stays in force.
        if (table.Edit()) {
            table.SetFieldValue(field, previous);
            table.Post();
        }
        return ng;
    } catch (const EDatabaseError &error) {
        qCWarning(lcLogin) << "New password not stored:" << error.what();
        // The exception can arrive with the row still being edited.
        if (table.IsEditing())
            table.DataSet().Cancel();
        return ng;
    }
}

QStringList PasswordFormEntries(TDataSetRW &operators)
{
    return Entries(operators, {kAdministrator, kProgrammer, kOperator});
}

// LoginEntry relies on this order for indexes 0 to 2; change both together.
QStringList LoginFormEntries(TDataSetRW &operators)
{
    return Entries(operators, {kOperator, kProgrammer, kAdministrator});
}

} // namespace LoginRules
