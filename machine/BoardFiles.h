#pragma once
// The files of one inspected board: the .NG result file (the four result tables as streams of a
// compound file, written whole under a temporary name and renamed), its folder, and the per-board
// CSV file of a board record's windows. User-interface thread only.

#include "foundation/core/DateTime.h"
#include "machine/BoardRecords.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>

class TMulFile;

// Review settings of SPCIni.Ini that the board's files follow: [Set] "SaveCsv", "CsvFormat",
// "Csvpath", "NgSaveProgNameDir" and the root of the .NG files, [SPCNGFilePath] "Path" (empty:
// the folder "SpcErrorData" of the program folder).
extern std::atomic<bool> gSaveCsv;
extern std::atomic<int> gCsvFormat;
extern QString gCsvPath;
extern std::atomic<bool> gNgSaveProgNameDir;
extern QString gNgFolderPath;
// Reads the settings above and gSavePass; a missing file gives their defaults (off, 0, empty).
void ReadBoardFileSettings(const QString &iniFile);

// The root of the .NG files for a [SPCNGFilePath] Path value, ending in "/": an empty value, or the
// Windows folder "d:\SpcErrorData" of older installations, gives the folder SpcErrorData of the
// program folder; another value is taken with Windows separators made "/".
QString NgFolderRootOf(const QString &path);
// NgFolderRootOf(gNgFolderPath).
QString NgFolderRoot();
// The folder of a board's .NG file for name (the board date "yyyymmdd"), ending in "/": with
// review over the network "<program folder>/ErrorData/", otherwise the NG folder, the computer
// name, with gNgSaveProgNameDir the program name, then name. Created when missing; whether that
// worked shows in the folder's existence.
QString GetNgImageFolder(const QString &name, const QString &progName);
// "<length>_<program>_<dd hhnnsszzz>.NG".
QString NgFileName(const QString &progName, TDateTime boardTime);

// Writes MQNG, JtNG (only when it has rows), YJNG and FrameNG, in this order, into a new file
// built under a temporary name and renamed over fileName when complete. False with the reason;
// an older file of that name is then left as it was.
// more, when given, writes further streams into the same file before it takes its name.
bool WriteNgFile(const QString &fileName, const BoardTables &tables, QString *error,
                 const std::function<void(TMulFile &)> &more = {});

// The CSV file name of a board code: the code followed by ".CSV", or the board time
// ("yyyymmdd hhnnss") when the code is empty or could leave the folder or name another file.
QString BoardCsvName(const QString &code, TDateTime boardTime);
// name, or when it is among used (compared without letter case) the name with "_2", "_3", ...
// before its extension; the name returned is added to used.
QString DistinctCsvName(const QString &name, QSet<QString> &used);
// A CSV field: quoted (quotes doubled) when it holds a comma, a quote or a line break.
QString CsvField(const QString &text);
// A number as "#####0.##".
QString CsvNumber(double value);
// Writes the CSV file of the component records of YJNG with YJID >= -1 and this MQJD: the header,
// then one line per window record of each (whatever its result). Replaces an older file.
bool WriteBoardCsv(const QString &fileName, const QString &progName, const QString &code,
                   const QString &dateTimeText, const BoardTables &tables, int mqjd, QString *error);

// Removes the temporary files that interrupted whole-file saves of this program left behind, when
// they were last written before startTime: in the program folder, its Data folder, the folders of
// the result files (.NG files with their subfolders, ErrorData, the CSV folder) and the folder of
// the boards waiting to be saved. No other file is touched. Returns how many went.
int RemoveInterruptedSaves(const QDateTime &startTime);
