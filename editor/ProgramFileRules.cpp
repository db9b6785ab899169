/*
 * Backs the program file windows with the decisions and file work behind them, leaving widgets and
 * message display to the callers. Refusals come back as message ids, with an empty string meaning
 * that nothing was refused, while file jobs return the names or paths that failed. Program names
 * turn into paths by plain concatenation, so the functions that touch program files test the name
 * before they use the path. Table scans share one row visitor that restores the cursor, and new
 * rows are appended only after the lookup scope before them has closed.
 */
#include "editor/ProgramFileRules.h"

#include "foundation/ProgramOpen.h"
#include "foundation/core/Paths.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgList.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgType.h"
#include "foundation/store/DSFileLoad.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FilterExpression.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ProgramFileRules {

namespace {

const QString kProgName = QStringLiteral("ProgName");

// Joins the name into the path unchecked, so callers run HasBadNameChars first; a separator in the
// name would otherwise lead to another folder.
QString DataFile(const QString &name)
{
    return AppFile(QStringLiteral("data/") + name + QStringLiteral(".dat"));
}

// Every row of a dataset from the first to the last, the cursor put back afterwards.
template <typename Visit>
void EachRow(TDataSetRW &table, Visit visit)
{
    // A closed table is skipped silently, so callers such as MarkedPrograms then return an empty
    // result. The visitor stops the walk by returning false. The filter is not touched here, so a
    // filtered table shows only its filtered rows.
    if (!table.Active())
        return;
    TBookmark mark = table.GetBookmark();
    for (table.First(); !table.Eof(); table.Next())
        if (!visit())
            break;
    table.GotoBookmark(mark, true);
}

CustomerChooser &Chooser()
{
    // A function-local static is built on first use, so a chooser can be set during start-up
    // whatever the initialisation order of other globals.
    static CustomerChooser chooser;
    return chooser;
}

} // namespace

// An empty name gives false, which is why ExportPrograms and DeleteProgramFiles test for emptiness
// themselves.
bool HasBadNameChars(const QString &name)
{
    static const QString bad = QStringLiteral("\\/:*?\"<>|'");
    return std::any_of(name.begin(), name.end(), [](QChar c) { return bad.contains(c); });
}

QString CheckNewProgram(const QString &name, const QString &customer, const QString &memo,
                        TdsProgList *list)
{
    if (name.isEmpty())
        return QStringLiteral("S1474");
    // Counts UTF-16 units: 98 still passes, 99 is refused.
    if (name.size() > kMaxProgNameLength)
        return QStringLiteral("S2258");
    if (HasBadNameChars(name))
        return QStringLiteral("S2361");
    // Blanks alone count as no customer. The name gets no such trimming here, so the caller has to
    // pass it trimmed.
    if (customer.trimmed().isEmpty())
        return QStringLiteral("S1475");
    if (memo.size() > 200)
        return QStringLiteral("S3350");
    if (list && list->Active()) {
        AllRows all(*list);
        if (list->Locate(kProgName, name, loCaseInsensitive))
            return QStringLiteral("S1476");
    }
    return {};
}

QString IdentificationCode(const QString &code, int begin, int length)
{
    // Positions count from 1 while mid counts from 0. "ABCDEF" with begin 2 and length 3 gives
    // "BCD"; begin 5 and length 10 gives "EF", because mid stops at the end of the text. A begin
    // past the end gives an empty code.
    if (begin < 1 || length <= 0)
        return {};
    return code.mid(begin - 1, length);
}

int LengthAfterEnter(const QString &code, int begin, int length)
{
    // Fills in a length only while both boxes hold their starting values, so a typed length
    // survives. A 12-character code gives 12, a 75-character one is capped at 60 to stay inside
    // the spin range.
    if (!code.isEmpty() && begin == 1 && length == 0)
        return std::min(static_cast<int>(code.size()), kCodeLengthMax);
    return length;
}

QString ListFilter(const QDate &from, const QDate &to, const QString &customer, const QString &namePart)
{
    // The upper bound carries the last second of the day; a bare date would cut off programs
    // opened later on that day.
    QString filter = QStringLiteral("LastOpenDate>='%1' and  LastOpenDate<='%2 23:59:59'")
                         .arg(from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd")));
    if (!customer.trimmed().isEmpty())
        filter += QStringLiteral(" and ProgTypeID=") + FilterLiteral(customer);
    // The percent signs are joined on before FilterLiteral so that they end up inside the literal:
    // a typed "ab" searches for %ab%.
    if (!namePart.trimmed().isEmpty())
        filter += QStringLiteral(" and ProgName like ") + FilterLiteral(QLatin1Char('%') + namePart.trimmed() + QLatin1Char('%'));
    return filter;
}

QString BarcodeFilter(const QString &code)
{
    // The comparison runs backwards: the scanned code is the text and the column supplies the
    // pattern, so a stored 123 matches a scan of X1234. Empty columns are excluded first because
    // their pattern, two percent signs, would match every scan.
    return QStringLiteral(" AppFilePath<>'' and ") + FilterLiteral(code) +
           QStringLiteral(" like '%'+AppFilePath+'%'");
}

int NextProgTypeId(TdsProgType &types, const QString &name)
{
    // Starting at 1 means that the first customer of an empty table gets id 2 and sort 2.
    int highestId = 1;
    int highestSort = 1;
    {
        // The grids showing the table stay still while it is scanned, and follow again on every way out.
        struct ControlsOff
        {
            TDataSetRW &table;
            explicit ControlsOff(TDataSetRW &t) : table(t) { table.EnableControls(false); }
            ~ControlsOff() { table.EnableControls(true); }
        } controlsOff(types);
        // Declared after controlsOff and therefore destroyed before it, so the grids follow again
        // only once this scope object has finished.
        AllRows all(types);
        EachRow(types, [&] {
            QString id;
            int sort = 0;
            types.GetIdSort(id, sort);
            bool ok = false;
            const int value = id.trimmed().toInt(&ok);
            // An id that is not a number is passed over, but its sort still counts: ids 3, 7 and X
            // lead to 8.
            if (ok)
                highestId = std::max(highestId, value);
            highestSort = std::max(highestSort, sort);
            return true;
        });
    }
    // Appending waits until the scan block has closed; the cursor restored by the scan would
    // otherwise move off the new row, which callers expect to be current.
    const int id = highestId + 1;
    types.Append();
    types.SetIdSort(QString::number(id), highestSort + 1);
    types.SetNameParent(name, QStringLiteral("0"));
    types.Post();
    return id;
}

bool CustomerHasPrograms(TdsProgList &list, const QString &customer)
{
    // A closed list also answers false, so false proves that a customer is unused only while the
    // list is open.
    if (!list.Active())
        return false;
    AllRows all(list);
    return list.Locate(QStringLiteral("ProgTypeID"), customer);
}

int AddMissingCustomers(TdsProgType &types, TClientDataSet &rows)
{
    if (!rows.Active() || !rows.FindField(QStringLiteral("CustomerNo")))
        return 0;
    int added = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const QString number = rows.FieldByName(QStringLiteral("CustomerNo"))->AsString();
        if (number.isEmpty())
            continue;
        bool known = false;
        {
            // The lookup is repeated for each row, so a number that occurs twice in rows is added
            // once: the second pass finds the customer appended by the first.
            AllRows all(types);
            known = types.Locate(QStringLiteral("ProgTypeName"), number, loCaseInsensitive);
        }
        if (known)
            continue;
        NextProgTypeId(types, number);
        ++added;
    }
    return added;
}

// The values are positional, in the field order of CustomerCommands, so reordering that struct
// changes which buttons light up. Browsing always offers add, but edit and remove only when there
// is a row to act on.
CustomerCommands CustomerWindowMode(bool editing, bool hasRows)
{
    if (editing)
        return {true, true, false, false, false, true, true};
    return {false, false, true, hasRows, hasRows, false, false};
}

void SetCustomerChooser(CustomerChooser chooser)
{
    Chooser() = std::move(chooser);
}

QString ChooseCustomer()
{
    // The first call fetches the stored function, the second runs it. Calling an empty
    // std::function would throw, hence the test.
    return Chooser() ? Chooser()() : QString();
}

QStringList ExportPrograms(const QStringList &names, const QString &folder)
{
    QStringList failed;
    const QString target = QDir(folder).absolutePath() + QLatin1Char('/');
    for (const QString &name : names) {
        // A listed name that could lead out of the data folder is not followed.
        if (name.isEmpty() || HasBadNameChars(name)) {
            failed << name;
            continue;
        }
        const QString source = DataFile(name);
        const QString copy = target + name + QStringLiteral(".dat");
        // Without this test the remove below would delete the program itself before it could be
        // copied.
        if (QFileInfo(source).absoluteFilePath() == QFileInfo(copy).absoluteFilePath())
            continue; // exporting into the program folder itself: the file is already there
        // QFile::copy does not overwrite, so an existing target has to go first.
        if (QFileInfo::exists(copy))
            QFile::remove(copy);
        if (!QFile::copy(source, copy))
            failed << name;
    }
    return failed;
}

QStringList MarkedPrograms(TdsProgList &list)
{
    QStringList names;
    EachRow(list, [&] {
        if (list.GetFieldValue(QStringLiteral("CreatedBy")).toString() == QLatin1String("Y"))
            names << list.GetFieldValue(kProgName).toString();
        return true;
    });
    return names;
}

// Posts each row but does not save the list to its file.
void MarkAll(TdsProgList &list, const QString &mark)
{
    EachRow(list, [&] {
        list.Edit();
        list.SetFieldValue(QStringLiteral("CreatedBy"), mark);
        list.Post();
        return true;
    });
}

QStringList DeleteProgramFiles(const QString &name, bool offlineStation)
{
    QStringList failed;
    // A refused name is itself returned as the failure, and no file is touched.
    if (name.isEmpty() || HasBadNameChars(name))
        return {name};
    auto remove = [&failed](const QString &file) {
        if (QFileInfo::exists(file) && !QFile::remove(file))
            failed << file;
    };
    remove(DataFile(name));
    if (offlineStation)
        remove(AppFile(QStringLiteral("OlpData/") + name + QStringLiteral(".ODF")));
    if (gProgramOpen.load() && gProgName == name) {
        ProgramOpen::CloseProgram();
        remove(AppFile(QStringLiteral("LocalDB.Dat")));
    }
    return failed;
}

// Updates the list file first, then either the open program in memory or the closed program's
// file. A failed list update does not stop the second step; it is carried in ok and makes the
// final result false.
bool WriteRemark(const QString &name, const QString &memo)
{
    bool ok = true;
    const QString listFile = AppFile(QStringLiteral("MyProgList.cds"));
    if (QFileInfo::exists(listFile)) {
        TdsProgList list;
        if (list.LoadFromFile(listFile) && list.Locate(kProgName, name)) {
            list.Edit();
            list.SetMemo(memo);
            list.Post();
            ok = list.SaveToFile(listFile) && ok;
        } else {
            ok = false;
        }
    }
    const bool open = gProgramOpen.load() && gProgName == name && gdsProgMain;
    // For the open program only its ProgM row is posted; the program file is not written here.
    if (open) {
        gdsProgMain->Edit();
        gdsProgMain->SetMemo(memo);
        return gdsProgMain->Post() && ok;
    }
    if (HasBadNameChars(name))
        return false;
    const QString file = DataFile(name);
    // A missing program file is no failure, so the result is that of the list update alone.
    if (!QFileInfo::exists(file))
        return ok;
    try {
        TMulFile container(file, false);
        TdsProgMain progM;
        if (!container.LoadDataSet(QStringLiteral("ProgM"), progM.DataSet()) || !progM.HasRecords())
            return false;
        progM.First();
        progM.Edit();
        progM.SetMemo(memo);
        progM.Post();
        return container.SaveDataSet(QStringLiteral("ProgM"), progM.DataSet()) && ok;
    } catch (const StorageError &) {
        return false;
    }
}

// False covers a closed list, an empty name, a duplicate and a failed post alike, so it does not
// by itself mean an error.
bool AddToQuickList(tDSFileLoad &quickList, const QString &name)
{
    if (!quickList.Active() || name.isEmpty())
        return false;
    {
        AllRows all(quickList);
        if (quickList.Locate(kProgName, name, loCaseInsensitive))
            return false;
    }
    quickList.Append();
    quickList.SetRow(name, QString());
    return quickList.Post();
}

bool IsPickablePath(const QString &path)
{
    // Qt counts //host/share as absolute, so network paths in that form need their own test, as do
    // URL-like texts.
    return !path.isEmpty() && QDir::isAbsolutePath(path) && !path.startsWith(QLatin1String("//")) &&
           !path.contains(QLatin1String("://"));
}

QString FolderResult(const QString &path)
{
    // Converting first lets the ending test recognise a typed forward slash on Windows, so
    // C:/data/ does not gain a second separator.
    QString result = QDir::toNativeSeparators(path);
    if (!result.endsWith(QDir::separator()))
        result += QDir::separator();
    return result;
}

QString CreateUpperFolder(const QString &parent, const QString &name, QString &created)
{
    // Cleared before any test, so a caller finds a path here only after a folder was really made.
    created.clear();
    const QString upper = name.trimmed().toUpper();
    if (upper.isEmpty())
        return {};
    // One folder below the parent: a typed separator or dot name must not lead elsewhere.
    if (upper.contains(QLatin1Char('/')) || upper.contains(QLatin1Char('\\')) || upper == QLatin1String(".") ||
        upper == QLatin1String(".."))
        return QStringLiteral("S2365");
    const QString path = QDir(parent).filePath(upper);
    // A plain file with this name blocks the folder too.
    if (QFileInfo::exists(path))
        return QStringLiteral("S1477");
    if (!QDir().mkpath(path))
        return QStringLiteral("S2365");
    created = path;
    return {};
}

} // namespace ProgramFileRules
