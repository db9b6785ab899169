/*
 * Writes a board's results in two forms: a container file that holds several result tables, and a
 * CSV with one line per window. ReadBoardFileSettings fills the global settings that the folder
 * functions consult at each call, so it has to run before them. WriteNgFile builds its file under
 * a temporary name and commits it at the end; RemoveInterruptedSaves clears what broken saves left
 * in the output folders. WriteBoardCsv moves the current rows of the tables it reads and does not
 * restore them.
 */
#include "machine/BoardFiles.h"

#include "foundation/Conversions.h"
#include "foundation/NetHelpers.h"
#include "foundation/RunMode.h"
#include "foundation/core/Paths.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsJtImg.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/dsYJNG.h"
#include "machine/DoVision.h"
#include "machine/WaitingBoards.h"
#include "platform/ini/IniFile.h"
#include "platform/storage/SafeFileReplace.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

// The switches are atomic, but the two paths are plain strings and must not be read by another
// thread while the settings are being loaded.
std::atomic<bool> gSaveCsv{false};
std::atomic<int> gCsvFormat{0};
QString gCsvPath;
std::atomic<bool> gNgSaveProgNameDir{false};
QString gNgFolderPath;

namespace {

// These 19 columns must stay in step with WriteBoardCsv: 6 come from the board and component part
// of a line, 13 from its window part.
const QString kCsvHeader = QStringLiteral(
    "Product name,PCB ID,Date,Time,Part number,Location,Dot Location,Tolerance,Real Difference,"
    "Angle Difference,NG,X,Y,Dx,Dy,Angle,Angle Tolerance,Test NG,Offset Proportion");

QString WithSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// An empty table or an unknown field gives an invalid value, which the helpers below turn into an
// empty text or 0. A CSV line therefore keeps its number of columns.
QVariant Value(const TDataSetRW &table, const QString &field)
{
    if (!table.HasRecords())
        return {};
    const TField *f = table.DataSet().FindField(field);
    return f ? f->Value() : QVariant();
}

QString Text(const TDataSetRW &table, const char *field)
{
    return Value(table, QString::fromLatin1(field)).toString();
}

QString Number(const TDataSetRW &table, const char *field)
{
    return CsvNumber(Value(table, QString::fromLatin1(field)).toDouble());
}

QString Integer(const TDataSetRW &table, const char *field)
{
    return QString::number(Value(table, QString::fromLatin1(field)).toInt());
}

} // namespace

void ReadBoardFileSettings(const QString &iniFile)
{
    // Everything is reset first, so a missing file leaves the defaults and not the values of an
    // earlier load.
    gSaveCsv = false;
    gSavePass = false;
    gCsvFormat = 0;
    gCsvPath.clear();
    gNgSaveProgNameDir = false;
    gNgFolderPath.clear();
    if (!QFileInfo(iniFile).isFile())
        return;
    const TIniFile ini(iniFile);
    const QString set = QStringLiteral("Set");
    gSaveCsv = ini.ReadBool(set, QStringLiteral("SaveCsv"), false);
    gSavePass = ini.ReadBool(set, QStringLiteral("SavePass"), false);
    gCsvFormat = ini.ReadInteger(set, QStringLiteral("CsvFormat"), 0);
    gCsvPath = ini.ReadString(set, QStringLiteral("Csvpath"), QString());
    gNgSaveProgNameDir = ini.ReadBool(set, QStringLiteral("NgSaveProgNameDir"), false);
    gNgFolderPath = ini.ReadString(QStringLiteral("SPCNGFilePath"), QStringLiteral("Path"), QString());
}

QString NgFolderRootOf(const QString &path)
{
    // Brought to one spelling before the comparison: "D:\SpcErrorData\" becomes "D:/SpcErrorData",
    // matches regardless of case, and is replaced by the folder beside the program. The size check
    // keeps a lone "/" from being emptied.
    QString folder = path.trimmed();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (folder.isEmpty() || folder.compare(QLatin1String("d:/SpcErrorData"), Qt::CaseInsensitive) == 0)
        folder = QDir(gAppPath).filePath(QStringLiteral("SpcErrorData"));
    return WithSlash(folder);
}

QString NgFolderRoot()
{
    return NgFolderRootOf(gNgFolderPath);
}

// In review mode 1 all boards share one folder and both arguments are ignored. Otherwise the path
// is root/computer/name, with the program name before the last part if that switch is on. The
// folder is created on the way.
QString GetNgImageFolder(const QString &name, const QString &progName)
{
    QString folder;
    if (gNgReviewMode.load() == 1) {
        folder = WithSlash(QDir(gAppPath).filePath(QStringLiteral("ErrorData")));
    } else {
        folder = NgFolderRoot() + WithSlash(gComputerName);
        if (gNgSaveProgNameDir.load())
            folder += WithSlash(progName);
        folder += WithSlash(name);
    }
    QDir().mkpath(folder);
    return folder;
}

QString NgFileName(const QString &progName, TDateTime boardTime)
{
    return Conversions::MakeStampName(progName, boardTime) + QStringLiteral(".NG");
}

bool WriteNgFile(const QString &fileName, const BoardTables &tables, QString *error,
                 const std::function<void(TMulFile &)> &more)
{
    SafeFileReplace save(fileName);
    if (!save.Begin(error))
        return false;
    // The order here is the order in which the tables are written. Null tables are skipped, and so
    // is an empty jtng, while the other tables are saved even without records.
    TDataSetRW *streams[] = {tables.mqng, tables.jtng, tables.yjng, tables.frameNg};
    try {
        // Declared inside the try block so that the container is destroyed, and lets go of the
        // temporary file, before Commit is called.
        TMulFile container(save.TempFileName(), true);
        for (TDataSetRW *table : streams) {
            if (!table || (table == tables.jtng && table->RecordCount() == 0))
                continue;
            table->SetContainer(&container);
            table->SaveToContainer();
            // The container is a local object and the tables outlive it, so each table is detached
            // right after its save.
            table->SetContainer(nullptr);
        }
        if (more)
            more(container);
    } catch (const std::exception &e) {
        // The exception may have come between attaching and detaching, and the container is
        // already gone here. Detaching every table keeps them from holding a dangling pointer.
        for (TDataSetRW *table : streams)
            if (table)
                table->SetContainer(nullptr);
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return save.Commit(error);
}

// The code serves as file name if it is not blank and holds no bad or control characters and no
// ".."; "AB..1", for example, gives the board time instead.
QString BoardCsvName(const QString &code, TDateTime boardTime)
{
    bool usable = !code.trimmed().isEmpty() && !Conversions::HasBadFileChars(code) &&
                  !code.contains(QLatin1String("..")) && code.trimmed() != QLatin1String(".");
    for (const QChar c : code)
        if (c.unicode() < 0x20 || c == QChar(0x7f))
            usable = false;
    return (usable ? code : BoardTimeCode(boardTime)) + QStringLiteral(".CSV");
}

// Compares in upper case, since Windows file systems treat such names as equal: with "A.CSV" used,
// "a.CSV" becomes "a_2.CSV". The set is what is checked, not the disk, so one set must serve all
// names of a batch.
QString DistinctCsvName(const QString &name, QSet<QString> &used)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    QString candidate = name;
    for (int n = 2; used.contains(candidate.toUpper()); ++n)
        candidate = base + QLatin1Char('_') + QString::number(n) + extension;
    used.insert(candidate.toUpper());
    return candidate;
}

// Quotes a text that would otherwise break the line into wrong columns: 5" pad,A is written as
// "5"" pad,A".
QString CsvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvNumber(double value)
{
    // QString::number uses a point whatever the system locale, so no decimal comma can split a
    // column. 1.50 becomes 1.5 and 2.00 becomes 2.
    QString text = QString::number(value, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // Small negative values round to "-0.00", which the trimming above leaves as "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

// Both yjng and frameNg must be given, as they are dereferenced at once. dateTimeText goes in
// unquoted and has to supply the Date and Time columns itself, with the comma between them.
bool WriteBoardCsv(const QString &fileName, const QString &progName, const QString &code,
                   const QString &dateTimeText, const BoardTables &tables, int mqjd, QString *error)
{
    TdsYJNG &yjng = *tables.yjng;
    TdsFrameNG &frameNg = *tables.frameNg;
    const QString lineEnd = QStringLiteral("\r\n");
    QString text = kCsvHeader + lineEnd;
    const QString lead =
        CsvField(progName) + QLatin1Char(',') + CsvField(code) + QLatin1Char(',') + dateTimeText;

    // The window columns of every component, in the order of the window table.
    QHash<int, QStringList> windows;
    frameNg.First();
    while (!frameNg.Eof()) {
        const QStringList fields = {CsvField(Text(frameNg, "LOC")),
                                    Number(frameNg, "Wcfw"),
                                    Number(frameNg, "Cy"),
                                    Number(frameNg, "DAngle0"),
                                    CsvField(Text(frameNg, "NGResult")),
                                    Number(frameNg, "Xmm"),
                                    Number(frameNg, "Ymm"),
                                    Number(frameNg, "Dx0"),
                                    Number(frameNg, "Dy0"),
                                    Integer(frameNg, "Angle"),
                                    Number(frameNg, "DAngle"),
                                    CsvField(Text(frameNg, "NgType")),
                                    Integer(frameNg, "OffsetPercent")};
        // Grouped by component in a single pass, so the component loop below need not search the
        // window table again. Windows are not filtered by board here; that happens through the
        // component's MQJD.
        windows[Value(frameNg, QStringLiteral("YJID")).toInt()].append(fields.join(QLatin1Char(',')));
        frameNg.Next();
    }

    yjng.First();
    while (!yjng.Eof()) {
        const int yjid = Value(yjng, QStringLiteral("YJID")).toInt();
        if (yjid >= -1 && Value(yjng, QStringLiteral("MQJD")).toInt() == mqjd) {
            const QString component = lead + QLatin1Char(',') + QString::number(yjid) + QLatin1Char(',') +
                                      CsvField(Text(yjng, "LOC"));
            // A component without windows adds no line, so a board without any gives a file with
            // just the header.
            for (const QString &window : windows.value(yjid))
                text += component + QLatin1Char(',') + window + lineEnd;
        }
        yjng.Next();
    }
    return ReplaceFileContents(fileName, text.toUtf8(), error);
}

int RemoveInterruptedSaves(const QDateTime &startTime)
{
    // An empty path would make QDir stand for the working directory, and the clean-up would then
    // run there.
    if (gAppPath.isEmpty())
        return 0;
    const QDir app(gAppPath);
    // The two NG trees are searched with their subfolders because GetNgImageFolder nests folders
    // below the root; the other places are searched flat.
    const struct
    {
        QString folder;
        bool subfolders;
    } folders[] = {
        {gAppPath, false},      {app.filePath(QStringLiteral("Data")), false},
        {NgFolderRoot(), true}, {app.filePath(QStringLiteral("ErrorData")), true},
        {gCsvPath, false},      {app.filePath(QLatin1String(kWaitingBoardsFolder)), false},
    };
    int removed = 0;
    QSet<QString> done;
    for (const auto &f : folders) {
        const QString path = QFileInfo(f.folder).absoluteFilePath();
        // An unset CSV path is skipped, and a folder named twice is searched once, for instance
        // when the CSV path is the Data folder. The first entry then decides about subfolders.
        if (f.folder.isEmpty() || done.contains(path))
            continue;
        done.insert(path);
        removed += RemoveStaleSaveTemps(path, startTime, f.subfolders);
    }
    if (removed > 0)
        qInfo("Removed %d temporary files of interrupted saves", removed);
    return removed;
}
