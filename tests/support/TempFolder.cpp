/*
 * Small file helpers on a QTemporaryDir, whose destructor removes the folder.
 */
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempFolder::TempFolder() = default;

QString TempFolder::file(const QString &relativeName) const
{
    return m_dir.filePath(relativeName);
}

QString TempFolder::write(const QString &relativeName, const QByteArray &bytes) const
{
    const QString full = file(relativeName);
    // QFile creates no folders, so the parents of a nested name are made first.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile out(full);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
    return full;
}

// Gives empty bytes for an unreadable file as well as for an empty one.
QByteArray ReadAll(const QString &fileName)
{
    QFile in(fileName);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}
