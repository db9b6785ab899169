#pragma once
// Starting the separate SPC program from the login form. Its path is a setting: key "SpcProgram" of
// section "Login" in SPCIni.Ini, by default "ZEPSPC.exe" in the program folder. The program is
// started detached with no arguments, never through a shell, so the path names only what to run.

#include <QString>

namespace SpcProgram {

// The path in force: the setting when present and not empty, else <gAppPath>/ZEPSPC.exe.
QString SpcProgramPath();
// Starts the SPC program; false when it could not be started.
bool StartSpcProgram(const QString &program);
// The login form's SPC button after gUserType has become "SPC": starts the program and, when that
// fails, shows "Open file error!".
void OpenSpcProgram();

} // namespace SpcProgram
