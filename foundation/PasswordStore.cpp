#include "foundation/PasswordStore.h"

#include "platform/ini/IniFile.h"
#include "platform/protect/DataProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <sodium.h>
#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcLogin, "aoi.login")

namespace PasswordStore {
namespace {
const QString kSection = QStringLiteral("Login");
const QString kKey = QStringLiteral("MasterPassword");
QMutex gMutex;
QString gMasterFile;

static_assert(crypto_pwhash_STRBYTES <= kStoredPasswordSize);

bool SodiumReady()
{
    return sodium_init() >= 0;
}
} // namespace

QString TrimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString ScramblePassword(const QString &text)
{
    if (text.isEmpty())
        return QString();
    if (!SodiumReady())
        return QString();
    const QByteArray bytes = text.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        qCWarning(lcLogin) << "Password hashing failed";
        return QString();
    }
    return QString::fromLatin1(out);
}

bool PasswordMatches(const QString &typed, const QString &stored)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    if (typed.isEmpty() || !SodiumReady())
        return false;
    const QByteArray hash = stored.toLatin1();
    // The verifier reads a terminated string of at most crypto_pwhash_STRBYTES bytes.
    if (hash.size() >= crypto_pwhash_STRBYTES || hash.contains('\0'))
        return false;
    // Only the costs this program writes are verified: the costs come from the stored text, so a
    // crafted file could otherwise ask for gigabytes of memory or minutes of work.
    if (crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                       crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return false;
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

QString MasterPasswordFile()
{
    {
        QMutexLocker lock(&gMutex);
        if (!gMasterFile.isEmpty())
            return gMasterFile;
    }
    return QFileInfo(DataProtection::KeyFile()).absolutePath() + QStringLiteral("/master.ini");
}

void SetMasterPasswordFile(const QString &fileName)
{
    QMutexLocker lock(&gMutex);
    gMasterFile = fileName;
}

QString ReadMasterPassword()
{
    const QString fileName = MasterPasswordFile();
    if (!QFileInfo::exists(fileName))
        return QString();
    const QString stored = TIniFile(fileName).ReadString(kSection, kKey, QString());
    QString plain;
    if (!DataProtection::Unprotect(stored, plain)) {
        qCWarning(lcLogin) << "The master password cannot be read on this computer";
        return QString();
    }
    return plain;
}

bool WriteMasterPassword(const QString &password)
{
    const QString fileName = MasterPasswordFile();
    bool ok = true;
    const QString stored = DataProtection::Protect(password, &ok);
    if (!ok)
        return false;
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    if (!QFileInfo::exists(fileName)) {
        QFile create(fileName);
        if (!create.open(QIODevice::WriteOnly))
            return false;
        create.close();
    }
    ::chmod(QFile::encodeName(fileName).constData(), S_IRUSR | S_IWUSR);
    TIniFile ini(fileName);
    const bool written = password.isEmpty()
                             ? ini.DeleteKey(kSection, kKey) || !ini.ValueExists(kSection, kKey)
                             : ini.WriteString(kSection, kKey, stored);
    // The settings file is replaced through a rename; keep the new file owner-only as well.
    ::chmod(QFile::encodeName(fileName).constData(), S_IRUSR | S_IWUSR);
    return written;
}

} // namespace PasswordStore
