#include "platform/protect/DataProtection.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
struct ProtectFixture : ::testing::Test
{
    TempFolder dir;
    void SetUp() override { DataProtection::SetKeyFile(dir.file(QStringLiteral("keys/machine.key"))); }
    void TearDown() override { DataProtection::SetKeyFile(QString()); }
};
} // namespace

// A protected password reads back, never holds the clear text, and differs each time it is stored.
TEST_F(ProtectFixture, RoundTrip)
{
    const QString secrets[] = {QStringLiteral("sa;pwd}x"), QStringLiteral("密码"), QStringLiteral(" ")};
    for (const QString &secret : secrets) {
        bool ok = false;
        const QString stored = DataProtection::Protect(secret, &ok);
        ASSERT_TRUE(ok);
        EXPECT_TRUE(DataProtection::IsProtected(stored));
        EXPECT_FALSE(stored.contains(secret.trimmed().isEmpty() ? QStringLiteral("\x01") : secret));
        EXPECT_NE(stored, DataProtection::Protect(secret));
        QString plain;
        ASSERT_TRUE(DataProtection::Unprotect(stored, plain));
        EXPECT_EQ(plain, secret);
    }
    EXPECT_EQ(DataProtection::Protect(QString()), QString());
}

// The key file is made on first use and only its owner can read or write it.
TEST_F(ProtectFixture, KeyFileOwnerOnly)
{
    DataProtection::Protect(QStringLiteral("x"));
    const QFileInfo info(DataProtection::KeyFile());
    ASSERT_TRUE(info.exists());
    EXPECT_EQ(info.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
}

// A value written by an older version is plain text; a damaged or foreign one opens to nothing.
TEST_F(ProtectFixture, PlainAndDamagedValues)
{
    QString plain;
    EXPECT_TRUE(DataProtection::Unprotect(QStringLiteral("oldpass"), plain));
    EXPECT_EQ(plain, QStringLiteral("oldpass"));
    QString stored = DataProtection::Protect(QStringLiteral("secret"));
    // A character in the middle of the cipher text (the last ones may only hold padding bits).
    const int middle = 5 + (stored.size() - 5) / 2;
    stored[middle] = stored[middle] == QLatin1Char('A') ? QLatin1Char('z') : QLatin1Char('A');
    EXPECT_FALSE(DataProtection::Unprotect(stored, plain));
    EXPECT_TRUE(plain.isEmpty());
    EXPECT_FALSE(DataProtection::Unprotect(QStringLiteral("ENC1:abc"), plain));
    const QString good = DataProtection::Protect(QStringLiteral("secret"));
    DataProtection::SetKeyFile(dir.file(QStringLiteral("other.key")));
    EXPECT_FALSE(DataProtection::Unprotect(good, plain));
}
