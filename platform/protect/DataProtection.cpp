/*
 * Turns short texts into encrypted, printable values and back, using one key file shared by both
 * directions. Protect and Unprotect fetch the key through ReadOrCreateKey, which asks KeyFile for
 * the path, and wipe their copy of it after use. The marker at the front of a value decides
 * whether Unprotect decrypts it or hands it through. gMutex guards only the path override, not the
 * key file itself.
 */
#include "platform/protect/DataProtection.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <sodium.h>
#include <sys/stat.h>

namespace DataProtection {
namespace {
const QString kMarker = QStringLiteral("ENC1:");
QMutex gMutex;
QString gKeyFile;

bool ReadOrCreateKey(QByteArray &key)
{
    // KeyFile locks gMutex, which is not recursive, so this must not be called with that mutex
    // held.
    const QString fileName = KeyFile();
    QFile in(fileName);
    if (in.open(QIODevice::ReadOnly)) {
        key = in.readAll();
        // A key file of the wrong length is reported as a failure and left as it is, because a new
        // key could not open values made with the old one.
        return key.size() == crypto_secretbox_KEYBYTES;
    }
    if (QFileInfo::exists(fileName))
        return false;   // present but unreadable: never replace another key
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    key.resize(crypto_secretbox_KEYBYTES);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
    // QSaveFile puts the file in place only at commit, so a failed write leaves no partial key
    // behind.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (out.write(key) != key.size() || !out.commit())
        return false;
    ::chmod(QFile::encodeName(fileName).constData(), S_IRUSR | S_IWUSR);
    return true;
}
} // namespace

QString KeyFile()
{
    // A path from SetKeyFile comes before the environment variable; setting an empty path brings
    // the variable and the default back into force.
    QMutexLocker lock(&gMutex);
    if (!gKeyFile.isEmpty())
        return gKeyFile;
    const QByteArray env = qgetenv("AOI_PROTECT_KEY");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir::homePath() + QStringLiteral("/.local/share/COrvane/machine.key");
}

void SetKeyFile(const QString &fileName)
{
    QMutexLocker lock(&gMutex);
    gKeyFile = fileName;
}

bool IsProtected(const QString &stored)
{
    return stored.startsWith(kMarker);
}

QString Protect(const QString &plain, bool *ok)
{
    if (ok)
        *ok = true;
    if (plain.isEmpty())
        return QString();
    QByteArray key;
    // sodium_init has to run first, since making a key draws on libsodium's random source. It
    // returns 1 when already initialised, so only a negative result is an error.
    if (sodium_init() < 0 || !ReadOrCreateKey(key)) {
        if (ok)
            *ok = false;
        return QString();
    }
    const QByteArray message = plain.toUtf8();
    // Layout: 24 bytes of nonce, 16 of authentication tag, then the cipher text, as long as the
    // message. "abc" gives 43 bytes, which become 60 base64 characters after the marker.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()), message.size(), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), key.size());
    return kMarker + QString::fromLatin1(box.toBase64());
}

bool Unprotect(const QString &stored, QString &plain)
{
    if (!IsProtected(stored)) {
        plain = stored;
        return true;
    }
    // Cleared before the first failure exit, so failures leave it empty. As stored is decoded
    // afterwards, the two arguments must not be the same string.
    plain.clear();
    const QByteArray box = QByteArray::fromBase64(stored.mid(kMarker.size()).toLatin1());
    // Keeps the size subtractions below from wrapping: 40 bytes is the least a box can have and
    // stands for an empty message.
    if (box.size() < static_cast<int>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return false;
    QByteArray key;
    if (sodium_init() < 0 || !ReadOrCreateKey(key))
        return false;
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const int cipherSize = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray message(cipherSize - crypto_secretbox_MACBYTES, '\0');
    const bool opened =
        crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, cipherSize, nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData())) == 0;
    sodium_memzero(key.data(), key.size());
    if (!opened)
        return false;
    plain = QString::fromUtf8(message);
    sodium_memzero(message.data(), message.size());
    return true;
}

} // namespace DataProtection
