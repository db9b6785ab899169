#pragma once
// What the program file windows decide and do, apart from their widgets: the checks of a new
// program name, the identification code, the program-list filters, the customer rows, the export
// copy, the delete of a program, the remark written back, the quick-load list and the folder
// picker's new folder. The windows (FrmFileNew, FrmFileLoad, FrmFileDel, FrmProgType, FrmGetDir)
// call these and show the messages they name.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class TClientDataSet;
class TdsProgList;
class TdsProgType;
class tDSFileLoad;

namespace ProgramFileRules {

// The longest program name accepted.
inline constexpr int kMaxProgNameLength = 98;
// Spin ranges of the identification-code boxes.
inline constexpr int kCodeBeginMin = 1;
inline constexpr int kCodeBeginMax = 60;
inline constexpr int kCodeLengthMin = 0;
inline constexpr int kCodeLengthMax = 60;

// The first failing check of a new program as a message id, empty when all pass: empty name
// (S1474), 99 characters or more (S2258), a character no program name may hold (S2361), no
// customer (S1475), a remark over 200 characters (S3350), a name the list already has in any
// letter case (S1476). name is the trimmed text; list may be null (no duplicate then).
QString CheckNewProgram(const QString &name, const QString &customer, const QString &memo,
                        TdsProgList *list);
// True when the name holds one of \ / : * ? " < > | '.
bool HasBadNameChars(const QString &name);

// The identification code: length characters of code from the 1-based position begin.
QString IdentificationCode(const QString &code, int begin, int length);
// The length after Enter in the code box: the whole code when it is not empty, begin is 1 and
// length 0; otherwise length as it is.
int LengthAfterEnter(const QString &code, int begin, int length);

// The program-list filter of a date range (whole days), an optional customer short name and an
// optional part of the program name.
QString ListFilter(const QDate &from, const QDate &to, const QString &customer,
                   const QString &namePart = QString());
// The filter of a scanned code: every program whose non-empty identification code occurs in it.
QString BarcodeFilter(const QString &code);

// Customers. Appends a customer row with the next id and sort (the largest ProgTypeId read as a
// number and the largest SortId, both taken as 1 when there are no rows, plus one), ParentTypeId
// "0" and the name; the row is posted and current. Returns the new id.
int NextProgTypeId(TdsProgType &types, const QString &name);
// True when some program of the list is filed under the customer short name.
bool CustomerHasPrograms(TdsProgList &list, const QString &customer);
// Appends a customer for each CustomerNo of rows that is not yet a ProgTypeName (any letter case).
// Returns how many were added.
int AddMissingCustomers(TdsProgType &types, TClientDataSet &rows);
// What the customer window enables in browse mode (editing false) and edit mode.
struct CustomerCommands
{
    bool gridEditable, input, add, edit, remove, save, cancel;
};
CustomerCommands CustomerWindowMode(bool editing, bool hasRows);

// The customer chooser of the central library: the chosen customer number, empty when cancelled.
// Without a chooser set there is none (empty).
using CustomerChooser = std::function<QString()>;
void SetCustomerChooser(CustomerChooser chooser);
QString ChooseCustomer();

// Export: copies <app>/data/<name>.dat of each name to <folder>/<name>.dat, overwriting, and
// returns the names whose copy failed (a missing or unreadable source, an unwritable target).
QStringList ExportPrograms(const QStringList &names, const QString &folder);
// The program names of the list rows marked "Y" in CreatedBy, in list order (filter kept).
QStringList MarkedPrograms(TdsProgList &list);
// Sets CreatedBy of every row of the list (as filtered) to mark.
void MarkAll(TdsProgList &list, const QString &mark);

// Delete: removes <app>/data/<name>.dat, on the offline station <app>/OlpData/<name>.ODF, and when
// the program is the open one closes it and removes <app>/LocalDB.Dat. Returns the files that
// could not be removed (missing ones count as removed).
QStringList DeleteProgramFiles(const QString &name, bool offlineStation);

// The remark of a program written back: into the row of <app>/MyProgList.cds (when the file
// exists), and into the ProgM stream of <app>/data/<name>.dat only (a closed program) or into the
// open program's ProgM. False when a file could not be written.
bool WriteRemark(const QString &name, const QString &memo);

// Appends the program to the quick-load list with an empty key unless it is there in any case;
// true when added.
bool AddToQuickList(tDSFileLoad &quickList, const QString &name);

// Folder picker. True for a local absolute path (the drive-path test of the picker).
bool IsPickablePath(const QString &path);
// The chosen folder with the native separator at its end.
QString FolderResult(const QString &path);
// Creates <parent>/<NAME> (trimmed, upper-cased) with missing parents. Returns S1477 when it
// exists, S2365 when it could not be made, empty on success (and the path in created); an empty
// name does nothing (empty, created empty).
QString CreateUpperFolder(const QString &parent, const QString &name, QString &created);

} // namespace ProgramFileRules
