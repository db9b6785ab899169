#include "platform/storage/SafeFileReplace.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
void SetError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool SyncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
} // namespace

QString UniqueTempName(const QString &fileName)
{
    const QFileInfo target(fileName);
    const QDir folder(target.absolutePath());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            folder.filePath(QStringLiteral("%1.%2.tmp")
                                .arg(target.fileName())
                                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const int fd =
            ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST)
            break;
    }
    return QString();
}

bool IsSaveTempName(const QString &name)
{
    // "<name>.<eight hex digits>.tmp"
    static const QRegularExpression pattern(QStringLiteral("^.+\\.[0-9a-f]{8}\\.tmp$"));
    return pattern.match(name).hasMatch();
}

SafeFileReplace::SafeFileReplace(const QString &targetFile) : m_targetFile(targetFile)
{
}

SafeFileReplace::~SafeFileReplace()
{
    Discard();
}

bool SafeFileReplace::Begin(QString *error)
{
    Discard();
    const QFileInfo target(m_targetFile);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        SetError(error, QStringLiteral("Cannot save %1: the folder does not exist.").arg(m_targetFile));
        return false;
    }
    m_tempFile = UniqueTempName(m_targetFile);
    if (!m_tempFile.isEmpty())
        return true;
    SetError(
        error,
        QStringLiteral("Cannot create a temporary file next to %1: %2").arg(m_targetFile, SystemError()));
    return false;
}

bool SafeFileReplace::Commit(QString *error)
{
    if (m_tempFile.isEmpty()) {
        SetError(error, QStringLiteral("Cannot save %1: nothing was written.").arg(m_targetFile));
        return false;
    }
    if (!SyncPath(m_tempFile, O_RDONLY)) {
        SetError(error, QStringLiteral("Cannot save %1: %2").arg(m_targetFile, SystemError()));
        Discard();
        return false;
    }
    const QByteArray target = QFile::encodeName(m_targetFile);
    if (!m_backupFile.isEmpty() && QFileInfo::exists(m_targetFile) && !KeepBackup(error)) {
        Discard();
        return false;
    }
    if (::rename(QFile::encodeName(m_tempFile).constData(), target.constData()) != 0) {
        SetError(error, QStringLiteral("Cannot save %1: %2").arg(m_targetFile, SystemError()));
        Discard();
        return false;
    }
    m_tempFile.clear();
    // The rename itself is durable only once the folder is flushed.
    SyncPath(QFileInfo(m_targetFile).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

bool SafeFileReplace::KeepBackup(QString *error)
{
    // A second name for the old file, made beside the backup and renamed over it: the target name
    // is never without a complete file, and the backup name never without the older backup.
    const QString link = UniqueTempName(m_backupFile);
    if (link.isEmpty()) {
        SetError(error, QStringLiteral("Cannot keep the backup %1: %2").arg(m_backupFile, SystemError()));
        return false;
    }
    const QByteArray linkName = QFile::encodeName(link);
    // The name was reserved as an empty file; the link (or, where links are refused, a copy) takes it.
    ::unlink(linkName.constData());
    const bool linked = ::link(QFile::encodeName(m_targetFile).constData(), linkName.constData()) == 0 ||
                        QFile::copy(m_targetFile, link);
    if (!linked || ::rename(linkName.constData(), QFile::encodeName(m_backupFile).constData()) != 0) {
        SetError(error, QStringLiteral("Cannot keep the backup %1: %2").arg(m_backupFile, SystemError()));
        QFile::remove(link);
        return false;
    }
    return true;
}

void SafeFileReplace::Discard()
{
    if (!m_tempFile.isEmpty())
        QFile::remove(m_tempFile);
    m_tempFile.clear();
}

bool ReplaceFileContents(const QString &fileName, const QByteArray &bytes, QString *error)
{
    SafeFileReplace save(fileName);
    if (!save.Begin(error))
        return false;
    QFile out(save.TempFileName());
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
        SetError(error, QStringLiteral("Cannot write %1: %2").arg(fileName, out.errorString()));
        return false;
    }
    out.close();
    return save.Commit(error);
}

int RemoveStaleSaveTemps(const QString &folder, const QDateTime &olderThan, bool subfolders)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    int removed = 0;
    QDirIterator it(folder, {QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    subfolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (!IsSaveTempName(file.fileName()) || file.isSymLink())
            continue;
        // A save that is running now writes a file newer than the given time.
        if (file.lastModified() >= olderThan)
            continue;
        if (QFile::remove(file.filePath()))
            ++removed;
    }
    return removed;
}
