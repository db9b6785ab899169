// The whole-file saves of the machine program, one at a time, for the killed-save test: the test
// stops this process at some moment of a save and then asks it what the file holds.
//
//     whole_save_child save <case> <program folder> <version>   writes the case's file with version
//     whole_save_child check <case> <program folder>            prints "<target version> <backup version>"
//     whole_save_child start <program folder>                   what a start does with left-over saves
//
// A version that cannot be read is printed as "unreadable", a missing backup as "missing".
#include "foundation/OfflineExport.h"
#include "foundation/StartupData.h"
#include "foundation/core/Paths.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsJtImg.h"
#include "foundation/store/dsMachine.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsODF.h"
#include "foundation/store/dsODFJtImage.h"
#include "foundation/store/dsProgList.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsYJNG.h"
#include "machine/BoardFiles.h"
#include "machine/ScannerSettings.h"
#include "machine/WaitingBoards.h"
#include "platform/ini/IniFile.h"
#include "vision/Bitmap24.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <opencv2/core.hpp>

namespace {

// Pairs a save function, which puts a version text into one field of a large file, with a reader
// that opens that file anew and returns the text only if the bulk of the content is there as well.
// The command line picks the pair by name from the table in Cases(), and gAppPath must be set
// before a pair is used because the target paths are built through AppFile. Savers and readers
// share the count constants, so a file written with other counts reads as unreadable. The program
// case also works through global tables, which are valid only while its document is open.
constexpr int kFieldPictures = 12;
constexpr int kListRows = 4000;
constexpr int kComponents = 3000;
// Keys Key0 to Key19999, written once when the settings file is first made and counted again at
// each check.
constexpr int kPaddingKeys = 20000;

QString Unreadable()
{
    return QStringLiteral("unreadable");
}

// Random pixels hardly compress, which keeps the saved files large. The seed does not steer the
// random generator: it only becomes the first channel of the top left pixel, so pictures 0 to 11
// carry the values 0 to 11 there.
Bitmap24 NoisyPicture(int width, int height, int seed)
{
    cv::Mat mat(height, width, CV_8UC3);
    cv::randu(mat, cv::Scalar::all(0), cv::Scalar::all(255));
    mat.at<cv::Vec3b>(0, 0) = cv::Vec3b(uchar(seed), 0, 0);
    return Bitmap24(mat);
}

// --- SysConfigure.dat with ConfigureBak.tmp

bool SaveConfiguration(const QString &version)
{
    // The default is made only when there is no file yet, so a later save starts from the
    // configuration already on disk.
    if (!QFileInfo::exists(AppFile(QStringLiteral("SysConfigure.dat"))))
        CreateDefaultSysConfigure();
    if (!LoadStartupData())
        return false;
    gdsMachine->First();
    gdsMachine->Edit();
    gdsMachine->SetFieldValue(QStringLiteral("MachineNo"), version);
    gdsMachine->Post();
    SaveSysConfigure();
    FreeTableObjects();
    return true;
}

// Reads through a table object of its own, not through gdsMachine. It serves the target and the
// backup alike, and tests for absence first so that a file that is not there is told apart from a
// damaged one.
QString ConfigurationVersion(const QString &file)
{
    if (!QFileInfo::exists(file))
        return QStringLiteral("missing");
    try {
        TMulFile container(file, false);
        TdsMachine machine;
        machine.SetTableName(QStringLiteral("Machine"));
        machine.SetContainer(&container);
        machine.LoadFromContainer();
        // A readable Machine table does not prove a whole file, so the other five streams must be
        // present too. Only their presence is tested; their rows are not loaded.
        for (const char *stream : {"CompType", "SysConfigure", "ProgType", "ActionInfo", "UserInfo"})
            if (!container.StreamExists(QString::fromLatin1(stream)))
                return Unreadable();
        machine.First();
        return machine.GetFieldValue(QStringLiteral("MachineNo")).toString();
    } catch (const std::exception &) {
        // An exception from a damaged container becomes an ordinary answer, so the check still
        // prints its line.
        return Unreadable();
    }
}

// --- a board's .NG file

QString NgTarget()
{
    // The folder date and the time in the name are fixed text, not taken from the clock, because a
    // later process must find the same file.
    return AppFile(QStringLiteral("SpcErrorData/AOI/20260101/5_Board_01 120000000.NG"));
}

bool SaveNgFile(const QString &version)
{
    BoardTableSet board;
    board.CreateTables();
    // These must be references: the rows have to land in the tables of the board, which
    // board.Tables() hands to the writer below.
    TdsMarkQuoteNG &mqng = board.mqng;
    TdsJtImg &jtng = board.jtng;
    mqng.Append();
    mqng.SetProgram(QStringLiteral("T1"), version);
    mqng.Post();
    for (int i = 0; i < kFieldPictures; ++i) {
        jtng.Append();
        jtng.SetJtID(i + 1);
        jtng.SetPosition(i, i);
        jtng.SetJtImg(NoisyPicture(640, 480, i));
        jtng.Post();
    }
    QDir().mkpath(QFileInfo(NgTarget()).absolutePath());
    QString error;
    return WriteNgFile(NgTarget(), board.Tables(), &error);
}

QString NgVersion(const QString &file)
{
    try {
        TMulFile container(file, false);
        TdsMarkQuoteNG mqng;
        TdsJtImg jtng;
        mqng.SetTableName(QStringLiteral("MQNG"));
        jtng.SetTableName(QStringLiteral("JtNG"));
        mqng.SetContainer(&container);
        jtng.SetContainer(&container);
        mqng.LoadFromContainer();
        jtng.LoadFromContainer();
        // The saver adds no rows to YJNG and FrameNG, so their presence is all that can be asked;
        // the picture table must hold its 12 rows.
        if (!container.StreamExists(QStringLiteral("YJNG")) ||
            !container.StreamExists(QStringLiteral("FrameNG")) || jtng.RecordCount() != kFieldPictures)
            return Unreadable();
        mqng.First();
        QString type, program;
        mqng.GetProgram(type, program);
        return program;
    } catch (const std::exception &) {
        return Unreadable();
    }
}

// --- an offline data file

QString OdfTarget()
{
    return AppFile(QStringLiteral("Data/Board.ODF"));
}

bool SaveOdfFile(const QString &version)
{
    TdsODF header;
    header.SetTableName(QString::fromLatin1(OfflineExport::kHeaderTableName));
    header.CreateTable();
    header.Append();
    header.SetProgSideInfo(QStringLiteral("T1"), version, QStringLiteral("A"), 100, 0, 0, 100, 80);
    header.Post();
    TdsODFJtImage tiles;
    tiles.SetTableName(QString::fromLatin1(OfflineExport::kTileTableName));
    tiles.CreateTable();
    for (int i = 0; i < kFieldPictures; ++i) {
        tiles.Append();
        // The tiles fill a grid of 4 columns and 3 rows: tile 6 goes to column 2, row 1.
        tiles.SetTile(QStringLiteral("A"), i % 4, i / 4, NoisyPicture(640, 480, i));
        tiles.Post();
    }
    QDir().mkpath(QFileInfo(OdfTarget()).absolutePath());
    return OfflineExport::WriteOdfFile(OdfTarget(), header, tiles);
}

QString OdfVersion(const QString &file)
{
    try {
        TMulFile container(file, false);
        TdsODF header;
        header.SetTableName(QString::fromLatin1(OfflineExport::kHeaderTableName));
        header.SetContainer(&container);
        header.LoadFromContainer();
        TdsODFJtImage tiles;
        tiles.SetTableName(QString::fromLatin1(OfflineExport::kTileTableName));
        tiles.SetContainer(&container);
        // The count is asked only after the paged load succeeded; fewer or more than 12 tiles make
        // the whole file unreadable, even with a good header.
        if (!tiles.LoadPaged() || tiles.RecordCount() != kFieldPictures)
            return Unreadable();
        header.First();
        return header.GetFieldValue(QStringLiteral("ProgName")).toString();
    } catch (const std::exception &) {
        return Unreadable();
    }
}

// --- MyProgList.cds

QString ListTarget()
{
    return AppFile(QStringLiteral("MyProgList.cds"));
}

bool SaveProgramList(const QString &version)
{
    TdsProgList list;
    list.CreateTable();
    for (int i = 0; i < kListRows; ++i) {
        list.Append();
        // Row 0 carries the version as its program name and the others are Program1 to
        // Program3999, so ListVersion has to look at the first row.
        list.SetProgram(i == 0 ? version : QStringLiteral("Program%1").arg(i), QStringLiteral("T1"),
                        QStringLiteral("Programmer"), 46000, 46000);
        list.Post();
    }
    return list.SaveToFile(ListTarget());
}

QString ListVersion(const QString &file)
{
    TdsProgList list;
    if (!list.LoadFromFile(file) || list.RecordCount() != kListRows)
        return Unreadable();
    list.First();
    return list.GetFieldValue(QStringLiteral("ProgName")).toString();
}

// --- a program file with ProgBak.tmp

QString ProgramTarget()
{
    return AppFile(QStringLiteral("Data/Board.Dat"));
}

bool SaveProgram(const QString &version)
{
    const QString file = ProgramTarget();
    // Taken before CreateProgramFile runs, since afterwards the file exists and the components
    // below would never be added.
    const bool fresh = !QFileInfo::exists(file);
    if (fresh) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!CreateProgramFile(file))
            return false;
    }
    // Whether the open worked is told by gProgramOpen, so it is tested before the document is
    // used.
    auto doc = std::make_unique<TSideDataManage>(file);
    if (!gProgramOpen)
        return false;
    gSideDataManage = doc.get();
    // Components go in only once. Adding them at a second save would give 6000 records, and
    // ProgramVersion accepts exactly 3000.
    if (fresh) {
        for (int i = 1; i <= kComponents; ++i) {
            doc->NcCompM->Append();
            doc->NcCompM->SetYJID(i);
            doc->NcCompM->SetSizeAngleName(20, 10, 0, QStringLiteral("R%1").arg(i), QStringLiteral("R"));
            doc->NcCompM->SetItem(QString(50, QLatin1Char('p')));
            doc->NcCompM->Post();
        }
    }
    gdsProgMain->Edit();
    gdsProgMain->SetMemo(version);
    gdsProgMain->Post();
    const bool saved = doc->SaveToFile(file);
    // The global pointer does not own the document, so it is cleared before the document is
    // destroyed and never points at freed memory.
    gSideDataManage = nullptr;
    doc.reset();
    return saved;
}

QString ProgramVersion(const QString &file)
{
    if (!QFileInfo::exists(file))
        return QStringLiteral("missing");
    auto doc = std::make_unique<TSideDataManage>(file);
    // The order matters: the open flag and the table pointer are tested before the record count is
    // read through that pointer.
    if (!gProgramOpen || !doc->NcCompM || doc->NcCompM->RecordCount() != kComponents)
        return Unreadable();
    QString memo;
    gdsProgMain->GetMemo(memo);
    return memo;
}

// --- a settings window's save of several keys of SPCIni.Ini

QString IniTarget()
{
    return AppFile(QStringLiteral("SPCIni.Ini"));
}

bool SaveSettings(const QString &version)
{
    if (!QFileInfo::exists(IniTarget())) {
        // Other sections of the file, so that a save takes a while.
        TIniFile ini(IniTarget());
        ini.BeginBatch();
        for (int i = 0; i < kPaddingKeys; ++i)
            ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("Key%1").arg(i), i);
        if (!ini.EndBatch())
            return false;
    }
    ScannerFormValues values;
    // One version goes into three keys, so that a file holding keys of two different saves can be
    // recognised. The port is read back as deviceName.
    values.port = version;
    values.openStr = version;
    values.closeStr = version;
    // The flag is set for a version ending in 2 and clear for others; SettingsVersion does not
    // compare it.
    values.needAgainOpen = version.endsWith(QLatin1Char('2'));
    return SaveScannerFormValues(IniTarget(), values);
}

QString SettingsVersion(const QString &file)
{
    const TIniFile ini(file);
    // The section of other keys must have survived the save complete, or the scanner values are
    // not looked at.
    if (ini.ReadSection(QStringLiteral("Other")).size() != kPaddingKeys)
        return Unreadable();
    const ScannerSettings s = ReadScannerSettings(file);
    // All keys of one save, or none of them: never a mix.
    if (s.deviceName != s.openStr || s.openStr != s.closeStr)
        return QStringLiteral("mixed");
    return s.deviceName;
}

struct Case
{
    const char *name;
    std::function<bool(const QString &)> save;
    std::function<QString()> target;
    // Called with the target's path and, where a backup name is given, with the backup's path too.
    std::function<QString(const QString &)> version;
    QString backup; // file name in the target's folder; empty: the case keeps none
};

// The names are the words the command line accepts. The two cases with a backup name are those
// whose readers can answer "missing".
std::vector<Case> Cases()
{
    return {
        {"SysConfigure", SaveConfiguration, [] { return AppFile(QStringLiteral("SysConfigure.dat")); },
         ConfigurationVersion, QStringLiteral("ConfigureBak.tmp")},
        {"NG", SaveNgFile, NgTarget, NgVersion, QString()},
        {"ODF", SaveOdfFile, OdfTarget, OdfVersion, QString()},
        {"ProgList", SaveProgramList, ListTarget, ListVersion, QString()},
        {"Program", SaveProgram, ProgramTarget, ProgramVersion, QStringLiteral("ProgBak.tmp")},
        {"Settings", SaveSettings, IniTarget, SettingsVersion, QString()},
    };
}

} // namespace

// Returns 0 when the mode was carried out, 1 when a save reported failure and 2 for a wrong
// command line. A check returns 0 even for an unreadable file, so the caller must read the printed
// text.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Handled before the count test below, because this mode has only three arguments and its
    // folder stands at index 2 instead of 3.
    if (args.size() == 3 && args[1] == QLatin1String("start")) {
        gAppPath = args[2];
        RemoveInterruptedSaves(QDateTime::currentDateTime());
        return 0;
    }
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: whole_save_child save|check <case> <program folder> [<version>]\n");
        return 2;
    }
    gAppPath = args[3];
    for (const Case &c : Cases()) {
        if (args[2] != QLatin1String(c.name))
            continue;
        // A save without a version has four arguments, matches neither mode and ends at the
        // message after the loop with 2.
        if (args[1] == QLatin1String("save") && args.size() == 5)
            return c.save(args[4]) ? 0 : 1;
        if (args[1] == QLatin1String("check")) {
            const QString target = c.target();
            // A case that keeps no backup prints "none", which differs from "missing", a backup
            // that was expected but is not there.
            const QString backup = c.backup.isEmpty()
                                       ? QStringLiteral("none")
                                       : c.version(QDir(QFileInfo(target).absolutePath()).filePath(c.backup));
            const QString text = c.version(target) + QLatin1Char(' ') + backup + QLatin1Char('\n');
            std::fputs(text.toUtf8().constData(), stdout);
            return 0;
        }
    }
    std::fprintf(stderr, "unknown case or mode\n");
    return 2;
}
