#pragma once
// The program folder and file names inside it. Names spelled by the system ("SPCIni.Ini",
// "Data\P1.Dat") are found whatever their case on disk; a file that does not exist yet gets the
// system's own spelling. Windows separators in a relative name are taken as folder separators.

#include <QString>

// The program folder without a trailing separator; set once at start-up (tests set their own).
extern QString gAppPath;

// Resolves a relative name such as "Data/P1.Dat" or "data\\p1.dat" under folder, one component at a
// time, case-insensitively. Components that do not exist keep the given spelling.
QString ResolveCaseInsensitive(const QString &folder, const QString &relativeName);
// ResolveCaseInsensitive(gAppPath, relativeName).
QString AppFile(const QString &relativeName);
// The folder of the running executable, without a trailing separator.
QString ExecutableFolder();
