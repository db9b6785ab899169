#include "foundation/ProgramFiles.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ProgramFiles {

bool ForceFolder(const QString &path)
{
    const QString native = QDir::fromNativeSeparators(path);
    if (!native.isEmpty() && (QFileInfo(native).isDir() || QDir().mkpath(native)))
        return true;
    const MessageTable &texts = TheMessageTable();
    TheDialogs().ShowDialog(texts.Text(QStringLiteral("S2365")) + path + texts.Text(QStringLiteral("S2366")),
                            kDialogError, true);
    return false;
}

void ClearReadOnly(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() || info.isWritable())
        return;
    QFile::setPermissions(fileName,
                          QFile::permissions(fileName) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

void ClearStudyData()
{
    DeleteFolderFiles(AppFile(QStringLiteral("StudyData")));
}

void DeleteFolderFiles(const QString &folder)
{
    QString path = QDir::fromNativeSeparators(folder);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    const QDir dir(path);
    if (!dir.exists())
        return;
    // Plain files only: folders and symbolic links (whatever they point at) stay.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !entry.isFile())
            continue;
        ClearReadOnly(entry.absoluteFilePath());
        QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace ProgramFiles
