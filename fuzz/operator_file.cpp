// The operator file as read from disk, then the login and password-change checks on what it gave.
#include "PacketRepair.h"
#include "foundation/LoginRules.h"
#include "foundation/OperatorList.h"
#include "foundation/store/dsUserInfo.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {
// Each entry is tried with an empty password, and the change check also gets an empty old password
// with "a" given twice as the new one.
void Check(const QByteArray &bytes)
{
    // One directory serves every run; Truncate below replaces the previous input's file.
    static QTemporaryDir dir;
    const QString fileName = dir.path() + QStringLiteral("/Operator.cds");
    {
        // The inner scope closes the file, so the bytes are flushed before LoadOperators opens it
        // by name.
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(bytes);
    }
    TdsOperator operators;
    operators.LoadOperators(fileName);
    TdsUserInfo users;
    LoginRules::EnsureUserTypeRows(users);
    const QStringList entries = LoginRules::LoginFormEntries(operators);
    // Starts at the fourth entry and stops before index 8: ten entries check 3 to 7, three or
    // fewer check none.
    for (int i = 3; i < entries.size() && i < 8; ++i) {
        LoginRules::CheckLogin({i, entries.at(i), QString()}, users, operators, QString());
        LoginRules::CheckPasswordChange({entries.at(i), QString(), QStringLiteral("a"), QStringLiteral("a")},
                                        users, operators, LoginRules::kOperator, QString());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CheckAsIsAndRepaired(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)), Check);
    return 0;
}
