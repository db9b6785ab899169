#pragma once
// Who may use the machine program: the three user types, the named operators of Operator.cds,
// the login check of the login form, the password change of the password form and the Enter key
// of the login form. Plain functions on the tables they are given, so they run without a window.
// User-interface thread only.

#include <QString>
#include <QStringList>
#include <functional>

class TDataSetRW;
class TdsActionInfo;
class TdsMachine;
class TdsOperator;
class TdsUserInfo;

// Login results, process-wide: the user type ("Operator", "Programmer", "Administrator", or
// "Cancel" / "SPC" when the login form ends without a login), the entry chosen in the user list
// (a type or a named operator's id) and whether the type is "Administrator".
extern QString gUserType;
extern QString gLoginName;
extern bool gIsAdministrator;

// The tables and files the user forms work on; the start-up gives the program's global tables, tests
// their own. saveConfiguration writes the configuration file and tells whether it could.
struct LoginTables
{
    TdsUserInfo *userInfo = nullptr;
    TdsMachine *machine = nullptr;
    TdsActionInfo *actionInfo = nullptr;
    std::function<bool()> saveConfiguration;
    QString operatorFile; // Operator.cds
};

namespace LoginRules {

extern const QString kOperator;
extern const QString kProgrammer;
extern const QString kAdministrator;
extern const QString kCancel;
extern const QString kSpc;

// The user type of a named operator's group: 2 Administrator, 1 Programmer, anything else Operator.
QString UserTypeOfGroup(int groupId);
// The entry of the login list: the types for positions 0 to 2, else the list's text.
QString LoginEntry(int index, const QString &text);

// Appends each missing type row ("Operator", "Programmer", "Administrator") with an empty password
// and brings the Password field to the width of the stored form. True when the table changed and
// the configuration file has to be saved.
bool EnsureUserTypeRows(TdsUserInfo &userInfo);

struct LoginRequest
{
    int index = 1;         // position in the user list
    QString text;          // the list's text at that position
    QString typedPassword; // the password box as typed
};
struct LoginOutcome
{
    bool accepted = false;
    bool byMasterPassword = false; // accepted by the master password: the login name stays as it was
    QString userType;
    QString loginName;
    bool isAdministrator = false;
};
// The login check. The master password (when set) is compared with the box as typed, without
// regard to case; otherwise the box with its blanks trimmed is verified against the stored form of
// the type (UserInfo) or of the named operator (Operator.cds).
LoginOutcome CheckLogin(const LoginRequest &request, TDataSetRW &userInfo, TDataSetRW &operators,
                        const QString &masterPassword);
// Puts an accepted outcome into gUserType, gIsAdministrator and (not for the master password)
// gLoginName. A rejected outcome changes nothing.
void ApplyLogin(const LoginOutcome &outcome);

// What Enter does in the login form.
enum class EnterAction { FocusPassword, Confirm, FocusNext };
enum class LoginControl { UserList, PasswordBox, Other };
EnterAction LoginEnterAction(LoginControl control, bool passwordBoxVisible);

// The password form.
enum class PasswordFocus { None, OldBox, NewBox };
struct PasswordChangeRequest
{
    QString entry; // the selected user type or operator id
    QString oldPassword, newPassword, confirmation;
};
struct PasswordChangeCheck
{
    QString messageId; // empty: the change may be stored
    PasswordFocus focus = PasswordFocus::None;
    bool isUserType = false; // the entry is a UserInfo row, else a named operator
};
// Checks a change for the logged-in user type: S1551 for an unknown entry or a wrong old password
// (the Administrator needs none, the master password stands for any), S1552 for a new password over
// 20 characters, S1553 when the confirmation differs.
PasswordChangeCheck CheckPasswordChange(const PasswordChangeRequest &request, TDataSetRW &userInfo,
                                        TDataSetRW &operators, const QString &userType,
                                        const QString &masterPassword);
constexpr int kMaxPasswordLength = 20;

// Stores the stored form of the trimmed confirmation into the checked row and saves its file:
// the configuration file through saveConfiguration for a type, the operator file for a named
// operator. The message to show: "Ok!", or "NG!" when anything failed (the row is then left as it
// was in memory).
QString StorePasswordChange(const PasswordChangeRequest &request, const PasswordChangeCheck &check,
                            TdsUserInfo &userInfo, TdsOperator &operators,
                            const std::function<bool()> &saveConfiguration, const QString &operatorFile);

// The entries of the password form: the three types in its order, then the named operators.
QStringList PasswordFormEntries(TDataSetRW &operators);
// The entries of the login form: the three types in its order, then the named operators.
QStringList LoginFormEntries(TDataSetRW &operators);

} // namespace LoginRules
