#pragma once
// What the File menu of the main window does with program files, apart from its windows: the
// header of a program file read and written without opening the program, the program list upkeep
// of a save, save as, import, rename and merge, and the NC text of a side. The main window opens
// the forms and calls these; every name that becomes a file name passes the new-program checks.

#include "vision/Bitmap24.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace ProgramFileActions {

// The ProgM row of a program file and the first side's thumbnail.
struct ProgramHeader
{
    QString progName;
    QString progTypeId;
    QString memo;
    QString codeStr;
    int codeBegin = 1;
    int codeLength = 0;
    Bitmap24 thumbnail;
    // Copy(codeStr, codeBegin, codeLength).
    QString IdentificationCode() const;
};

// Reads the header of fileName. A missing file shows "file not Exist " (timed) and reads nothing;
// a file whose container or ProgM cannot be read gives false. The memo, the code rule and the
// thumbnail are read when present.
bool ReadProgramHeader(const QString &fileName, ProgramHeader &header);
// Rewrites only the ProgM stream of an existing fileName: type and name, and the code rule when
// codeStr is not empty. False for a missing or unreadable file.
bool WriteProgramHeader(const QString &fileName, const QString &progName, int codeLength, int codeBegin,
                        const QString &codeStr, const QString &progTypeId);

// <app>/data/<name>.dat.
QString ProgramFile(const QString &name);
// The message id of the first new-program check a name for a program file fails (S1474 empty,
// S2258 too long, S2361 a forbidden character or "." / ".."), empty when it may be a file name.
QString CheckFileName(const QString &name);
// True when the program list has the name (any letter case).
bool IsListed(const QString &name);
// Adds the program to the list (AddProgramToList) and stores in its row the thumbnail (MiniSlt
// cleared) and the identification code; posts, does not save the list.
void ListProgram(const QString &name, const QString &memo, const QString &progTypeId, const Bitmap24 &thumbnail,
                 const QString &code);
// Writes <app>/MyProgList.cds.
bool SaveProgramList();

// Save, last step: a saved file whose program the list lacks is added with its header's memo,
// customer, thumbnail and identification code, and the list saved. True when it was added.
bool ListSavedProgram(const QString &savedFile);

// Save as: writes the open program to <app>/data/<newName>.dat under the new name and customer,
// keeps the open program's own name and customer, and lists the new program. Returns the message
// id of a refusal (a bad name, S1476 for a listed one), "-" when the save failed (the document has
// shown why), empty on success.
QString SaveProgramAs(const QString &newName, const QString &progTypeId);

// Import of program files. chooseName is asked for a new name and customer of a file whose name is
// listed already or cannot be a file name (it gets the proposed name and the customer chosen so
// far); false skips the file. progress(i, n, name) is told of each file before it is taken.
struct ImportResult
{
    QStringList imported; // the names under which files were taken
    QStringList failed;   // the files that could not be read or copied
};
using ImportNameQuery = std::function<bool(QString &name, QString &progTypeId)>;
using ImportProgress = std::function<void(int index, int count, const QString &name)>;
ImportResult ImportPrograms(const QStringList &files, const QString &progTypeId, const ImportNameQuery &chooseName,
                            const ImportProgress &progress = {});

// Rename of the open program to newName with the customer and code rule. Refusals as message ids
// (a bad name, S1476 for another listed program or an existing target file, S4081 when the file
// could not be renamed or its header written); "-" when the list has no row for the open program (nothing done,
// nothing to show); empty on success. The file is renamed before the list or the program change,
// so a failure leaves both as they were.
QString RenameProgram(const QString &newName, const QString &progTypeId, const QString &codeStr, int codeBegin,
                      int codeLength);

// Merge: the refusal of a new name as a message id (empty when it may be used).
QString CheckMergeName(const QString &newName);
// Merges <app>/data/<other>.dat into the open program under newName, lists it with the current
// side's thumbnail and saves the list. A listed newName is covered only on Yes to S2513. False when
// the merge did not happen.
bool MergeUnderName(const QString &other, const QString &newName);

// NC export: the chosen name with ".txt" appended (always).
QString NcExportFileName(const QString &chosen);
// A number as "#####0.##".
QString NcNumber(double value);
// The NC lines of a side of the open program, TAB-separated: location, X, Y, angle of the body
// window, standard name and item (the component's CAD standard name for both without a standard).
// Components without a body window are left out.
QStringList NcLines(const QString &sideName);
// Writes the lines of the side into fileName; false when it could not be written.
bool WriteNcFile(const QString &fileName, const QString &sideName);

} // namespace ProgramFileActions
