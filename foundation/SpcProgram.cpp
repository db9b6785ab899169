/*
 * Finds the SPC program's path, from a setting or a default in the application folder, starts it
 * as an independent process and tells the user when that fails.
 */
#include "foundation/SpcProgram.h"

#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Paths.h"
#include "platform/ini/IniFile.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

Q_DECLARE_LOGGING_CATEGORY(lcLogin)

namespace SpcProgram {

QString SpcProgramPath()
{
    const QString iniName = AppFile(QStringLiteral("SPCIni.Ini"));
    if (QFileInfo::exists(iniName)) {
        const QString path =
            TIniFile(iniName).ReadString(QStringLiteral("Login"), QStringLiteral("SpcProgram"), QString());
        if (!path.isEmpty())
            return path;
    }
    return AppFile(QStringLiteral("ZEPSPC.exe"));
}

bool StartSpcProgram(const QString &program)
{
    if (program.isEmpty())
        return false;
    const QFileInfo info(program);
    // A folder or a missing file ends here, before any process is tried.
    if (!info.isFile())
        return false;
    // The last argument makes the program's own folder its working directory, so relative file
    // names it opens resolve there.
    const bool started = QProcess::startDetached(info.absoluteFilePath(), QStringList(), info.absolutePath());
    if (!started)
        qCWarning(lcLogin) << "SPC program not started:" << program;
    return started;
}

void OpenSpcProgram()
{
    if (!StartSpcProgram(SpcProgramPath()))
        gPublicFunc.ShowDialog(QStringLiteral("Open file error!"), kDialogHint);
}

} // namespace SpcProgram
