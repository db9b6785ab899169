// Stored form of passwords and the master password.
#include "foundation/PasswordStore.h"
#include "platform/protect/DataProtection.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sodium.h>

namespace {

class PasswordStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DataProtection::SetKeyFile(dir.file(QStringLiteral("keys/machine.key")));
        PasswordStore::SetMasterPasswordFile(dir.file(QStringLiteral("secret/master.ini")));
    }
    void TearDown() override
    {
        PasswordStore::SetMasterPasswordFile(QString());
        DataProtection::SetKeyFile(QString());
    }
    TempFolder dir;
};

// The stored form does not contain the password and is new each time, yet verifies.
TEST_F(PasswordStoreTest, StoredFormIsSaltedAndNotReversible)
{
    const struct
    {
        const char *password;
    } cases[] = {{"secret"}, {"Xq"}, {"twenty-characters-xx"}, {"密码123"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.password);
        const QString plain = QString::fromUtf8(c.password);
        const QString first = PasswordStore::ScramblePassword(plain);
        const QString second = PasswordStore::ScramblePassword(plain);
        ASSERT_FALSE(first.isEmpty());
        EXPECT_NE(first, second);
        // A short text can turn up in the salt by chance; longer ones never do.
        if (plain.size() >= 6)
            EXPECT_FALSE(first.contains(plain));
        EXPECT_LE(first.size(), PasswordStore::kStoredPasswordSize);
        EXPECT_TRUE(PasswordStore::PasswordMatches(plain, first));
        EXPECT_TRUE(PasswordStore::PasswordMatches(plain, second));
        EXPECT_FALSE(PasswordStore::PasswordMatches(plain + QLatin1Char('x'), first));
        EXPECT_FALSE(PasswordStore::PasswordMatches(plain.toUpper() + QLatin1Char('!'), first));
    }
}

// An empty password means "no password": it is stored empty and only an empty text matches it.
TEST_F(PasswordStoreTest, EmptyMeansNoPassword)
{
    EXPECT_TRUE(PasswordStore::ScramblePassword(QString()).isEmpty());
    EXPECT_TRUE(PasswordStore::PasswordMatches(QString(), QString()));
    EXPECT_FALSE(PasswordStore::PasswordMatches(QStringLiteral("x"), QString()));
    EXPECT_FALSE(
        PasswordStore::PasswordMatches(QString(), PasswordStore::ScramblePassword(QStringLiteral("x"))));
}

// Stored texts that are not hashes of this program (an old scrambled text, damage) match nothing.
TEST_F(PasswordStoreTest, ForeignStoredTextsMatchNothing)
{
    const QString valid = PasswordStore::ScramblePassword(QStringLiteral("pw"));
    const QString cases[] = {
        QStringLiteral("pw"),           QStringLiteral("_k^v"),
        valid.left(valid.size() - 3),   valid + QStringLiteral("AAAA"),
        QString(200, QLatin1Char('$')), valid.left(10) + QChar(0) + valid.mid(11),
    };
    for (const QString &stored : cases) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_FALSE(PasswordStore::PasswordMatches(QStringLiteral("pw"), stored));
    }
}

// A hash with other costs than the program's own is refused without being computed, so a file
// cannot make a login use unbounded memory or time.
TEST_F(PasswordStoreTest, OtherCostsAreRefused)
{
    ASSERT_GE(sodium_init(), 0);
    char other[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str(other, "pw", 2, crypto_pwhash_OPSLIMIT_INTERACTIVE + 1,
                                crypto_pwhash_MEMLIMIT_INTERACTIVE),
              0);
    EXPECT_EQ(crypto_pwhash_str_verify(other, "pw", 2), 0);
    EXPECT_FALSE(PasswordStore::PasswordMatches(QStringLiteral("pw"), QString::fromLatin1(other)));
    QString huge = PasswordStore::ScramblePassword(QStringLiteral("pw"));
    huge.replace(QRegularExpression(QStringLiteral("m=\\d+")), QStringLiteral("m=4000000000"));
    EXPECT_FALSE(PasswordStore::PasswordMatches(QStringLiteral("pw"), huge));
}

TEST_F(PasswordStoreTest, TrimDropsBlanksAndControlCharacters)
{
    const struct
    {
        const char *in, *out;
    } cases[] = {{"  pw  ", "pw"}, {"\tpw\r\n", "pw"}, {"p w", "p w"}, {"   ", ""}, {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(PasswordStore::TrimSpaces(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// Without a file there is no master password; a written one reads back, is kept protected in a
// file only its owner can read, and cannot be read with another computer's key.
TEST_F(PasswordStoreTest, MasterPasswordIsAProtectedOwnerOnlySetting)
{
    EXPECT_TRUE(PasswordStore::ReadMasterPassword().isEmpty());
    ASSERT_TRUE(PasswordStore::WriteMasterPassword(QStringLiteral("Open-Sesame")));
    EXPECT_EQ(PasswordStore::ReadMasterPassword(), QStringLiteral("Open-Sesame"));

    const QString file = PasswordStore::MasterPasswordFile();
    EXPECT_FALSE(ReadAll(file).contains("Open-Sesame"));
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                               QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    DataProtection::SetKeyFile(dir.file(QStringLiteral("other/machine.key")));
    EXPECT_TRUE(PasswordStore::ReadMasterPassword().isEmpty());
    DataProtection::SetKeyFile(dir.file(QStringLiteral("keys/machine.key")));

    ASSERT_TRUE(PasswordStore::WriteMasterPassword(QString()));
    EXPECT_TRUE(PasswordStore::ReadMasterPassword().isEmpty());
}

// The default place is next to the protection key, outside the program folder.
TEST_F(PasswordStoreTest, DefaultMasterFileLiesBesideTheKey)
{
    PasswordStore::SetMasterPasswordFile(QString());
    EXPECT_EQ(QFileInfo(PasswordStore::MasterPasswordFile()).absolutePath(),
              QFileInfo(dir.file(QStringLiteral("keys/machine.key"))).absolutePath());
}

} // namespace
