/*
 * Builds paths below a folder from relative names, fitting each component to the spelling found on
 * disk. An exact match is tried first, and the folder is listed only when that fails. AppFile
 * depends on gAppPath having been set before.
 */
#include "foundation/core/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString gAppPath;

QString ResolveCaseInsensitive(const QString &folder, const QString &relativeName)
{
    QString normal = relativeName;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = normal.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = folder;
    while (current.size() > 1 && current.endsWith(QLatin1Char('/')))
        current.chop(1);
    // Once one component is not found, nothing below it can exist, so the rest is appended as
    // given without listing folders.
    bool existing = true;
    for (const QString &part : parts) {
        QString chosen = part;
        if (existing) {
            const QDir dir(current);
            if (!QFileInfo::exists(dir.filePath(part))) {
                const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                          QDir::NoDotAndDotDot);
                bool found = false;
                for (const QString &entry : entries) {
                    if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                        // If several entries differ only in case, the first one listed is taken.
                        chosen = entry;
                        found = true;
                        break;
                    }
                }
                existing = found;
            }
        }
        // An empty folder keeps the result relative instead of starting it at the root.
        current = current.isEmpty() ? chosen : current + QLatin1Char('/') + chosen;
    }
    return current;
}

QString AppFile(const QString &relativeName)
{
    return ResolveCaseInsensitive(gAppPath, relativeName);
}

QString ExecutableFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}
