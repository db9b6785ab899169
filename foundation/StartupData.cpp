/*
 * Loads the machine's configuration at start-up into global table objects, writes it back, and
 * creates default configuration and empty program files. LoadStartupData drives the rest: it
 * creates SysConfigure.dat if absent, reads it into a local ConfigTables and hands the tables to
 * the gds pointers only after a complete read. Loads and saves attach the tables to a TMulFile
 * through ContainerScope. New files are built under a temporary name and then committed, and each
 * complete save through WriteSysConfigure also refreshes the backup that RestoreBackup falls back
 * on. FreeTableObjects must come last, because the other functions work on the same global
 * pointers.
 */
#include "foundation/StartupData.h"

#include "foundation/NetHelpers.h"
#include "foundation/ProgramList.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Clock.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/DM.h"
#include "foundation/store/DSFileLoad.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/dsActionInfo.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsJt.h"
#include "foundation/store/dsLearn.h"
#include "foundation/store/dsMachine.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsNgYJ.h"
#include "foundation/store/dsProgList.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsProgType.h"
#include "foundation/store/dsSysConfigure.h"
#include "foundation/store/dsUserInfo.h"
#include "machine/devices/MachineState.h"
#include "platform/dataset/DataSource.h"
#include "platform/ini/IniFile.h"
#include "platform/storage/SafeFileReplace.h"
#include "vision/Bitmap24.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <array>
#include <memory>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcStartup, "aoi.foundation")

TdsMachine *gdsMachine = nullptr;
// The gds table pointers own their objects. LoadStartupData deletes and replaces them and
// FreeTableObjects deletes and clears them, so a pointer copied from here dangles after either
// call.
TdsCompType *gdsCompType = nullptr;
TdsSysConfigure *gdsSysConfigure = nullptr;
TdsProgType *gdsProgType = nullptr;
TdsActionInfo *gdsActionInfo = nullptr;
TdsUserInfo *gdsUserInfo = nullptr;
TdsProgList *gdsProgList = nullptr;
tDSFileLoad *gdsFileLoad = nullptr;
TdsNcCompM *gdsNcCompM = nullptr;
TdsNcCompD *gdsNcCompD = nullptr;
TdsJt *gdsJt = nullptr;
TdsLearn *gdsLearn = nullptr;
TdsNgYJ *gdsNgYJ = nullptr;
// Not owned: points to the local TMulFile of a running load or save while its ContainerScope
// lives, and is null otherwise.
TMulFile *gSysConfigureFile = nullptr;

// Created by LoadStartupData itself before the configuration is read; the other eight sources come
// from CreateDataSources once the tables are loaded.
TDataSource *gDsrcProgSide = nullptr;
TDataSource *gDsrcStandardM = nullptr;
TDataSource *gDsrcStandardD = nullptr;
TDataSource *gDsrcNcCompM = nullptr;
TDataSource *gDsrcNcCompD = nullptr;
TDataSource *gDsrcJtData = nullptr;
TDataSource *gDsrcWorkNcCompM = nullptr;
TDataSource *gDsrcYJNG = nullptr;
TDataSource *gDsrcFrameNG = nullptr;

// The values from here to gBarCodeImgHeight are the same ones ReadSetSwitches sets when there is
// no settings file, so code that runs before it sees the switches off.
std::atomic<bool> gJtImgFromNgTable{false};
std::atomic<bool> gErrInputCode{false};
QString gDebugProgSavePath;
std::atomic<bool> gPubSaveStudyData{false};
std::atomic<int> gRegMMvspIndex{0};
std::atomic<bool> gRightInto{false};
std::atomic<bool> gAutoOutputSignals{false};
std::atomic<bool> gDebugNotSaveToDB{false};
std::atomic<bool> gNewLight{false};
std::atomic<bool> gNewBoardEntry{false};
std::atomic<bool> gBodyDefaultInspect{false};
std::atomic<bool> gShortNeedStudy{false};
std::atomic<bool> gAutoLoadProg{false};
std::atomic<bool> gOpenCameraScanCode{false};
std::atomic<bool> gAutoLoadCodeAsProg{false};
std::atomic<bool> gZImmovable{false};
std::atomic<int> gBarCodeImgHeight{0};

namespace {

const QString kSysConfigureFile = QStringLiteral("SysConfigure.dat");
const QString kBackupFile = QStringLiteral("ConfigureBak.tmp");
const QString kProgListFile = QStringLiteral("MyProgList.cds");
const QString kLegacyProgListFile = QStringLiteral("lProgList.cds");
const QString kFileLoadFile = QStringLiteral("FileLoad.cds");
const QString kSetIniFile = QStringLiteral("Spcini.Ini");
const QString kLanguageIniFile = QStringLiteral("SPCIni.ini");
const QString kDataFolder = QStringLiteral("Data");

constexpr int kLoadTries = 3;
// The wait follows every failed try, the last one too, so three failures take at least 3 x 500 =
// 1500 ms before the error is shown.
constexpr int kRetryWaitMs = 500;
// Written to the DBver field of the single ProgM row that CreateProgramFile puts into a new
// program file.
constexpr int kNewProgramDBver = 29;

// Windows colour values: red in the low byte, then green, then blue.
constexpr int WindowsColor(int red, int green, int blue)
{
    // Each part must lie in 0 to 255, as nothing is masked and a larger value would spill into the
    // next colour. Example: (255, 0, 255) gives 255 + 0 + 255 x 65536 = 16711935.
    return red | (green << 8) | (blue << 16);
}
// The Windows system colour "highlight" (a system-colour index, not a red-green-blue value).
constexpr int kSystemHighlightColor = static_cast<int>(0x8000000Du);

// The six configuration tables of one load, save or default file, in stream order.
struct ConfigTables
{
    std::unique_ptr<TdsMachine> machine = std::make_unique<TdsMachine>();
    std::unique_ptr<TdsCompType> compType = std::make_unique<TdsCompType>();
    std::unique_ptr<TdsSysConfigure> sysConfigure = std::make_unique<TdsSysConfigure>();
    std::unique_ptr<TdsProgType> progType = std::make_unique<TdsProgType>();
    std::unique_ptr<TdsActionInfo> actionInfo = std::make_unique<TdsActionInfo>();
    std::unique_ptr<TdsUserInfo> userInfo = std::make_unique<TdsUserInfo>();

    ConfigTables()
    {
        machine->SetTableName(QStringLiteral("Machine"));
        compType->SetTableName(QStringLiteral("CompType"));
        sysConfigure->SetTableName(QStringLiteral("SysConfigure"));
        progType->SetTableName(QStringLiteral("ProgType"));
        actionInfo->SetTableName(QStringLiteral("ActionInfo"));
        userInfo->SetTableName(QStringLiteral("UserInfo"));
    }
    // The pointers are borrowed. They end with this object or when it is assigned anew, and they
    // are null once StoreConfigTables has released the tables.
    std::array<TDataSetRW *, 6> InOrder() const
    {
        return {machine.get(),  compType.get(),   sysConfigure.get(),
                progType.get(), actionInfo.get(), userInfo.get()};
    }
    // A stream the file lacks leaves its table closed; it starts empty in its layout instead.
    void OpenMissing()
    {
        if (!machine->Active())
            machine->CreateTable();
        if (!compType->Active())
            compType->CreateTable();
        if (!sysConfigure->Active())
            sysConfigure->CreateTable();
        if (!progType->Active())
            progType->CreateTable();
        if (!actionInfo->Active())
            actionInfo->CreateTable();
        if (!userInfo->Active())
            userInfo->CreateTable();
    }
};

// Uses the same order as ConfigTables::InOrder, so a file saved from the running program has its
// tables in the same order as a default one. Entries are null until LoadStartupData has succeeded
// once; WriteConfigurationFile rejects them.
std::array<TDataSetRW *, 6> GlobalConfigTables()
{
    return {gdsMachine, gdsCompType, gdsSysConfigure, gdsProgType, gdsActionInfo, gdsUserInfo};
}

// Gives the tables a container for one load or save and takes it back again on every way out.
class ContainerScope
{
public:
    // The file must outlive the scope, so declare it first: locals are destroyed in reverse order
    // and the tables are then detached before the file closes. Scopes must not be nested, because
    // the inner one clears gSysConfigureFile for the outer one as well.
    ContainerScope(TMulFile &file, const std::array<TDataSetRW *, 6> &tables) : m_tables(tables)
    {
        gSysConfigureFile = &file;
        for (TDataSetRW *table : m_tables)
            if (table)
                table->SetContainer(&file);
    }
    ~ContainerScope()
    {
        for (TDataSetRW *table : m_tables)
            if (table)
                table->SetContainer(nullptr);
        gSysConfigureFile = nullptr;
    }
    // A copy would detach the tables and clear gSysConfigureFile when it ends, while the first
    // scope is still in use.
    ContainerScope(const ContainerScope &) = delete;
    ContainerScope &operator=(const ContainerScope &) = delete;

private:
    std::array<TDataSetRW *, 6> m_tables;
};

QString ErrorText(const std::exception &e)
{
    return QString::fromStdString(e.what());
}

// A table read from a file that lacks fields of its layout is brought to that layout (rows kept, the
// missing fields empty), so that the accessors of the run find every field they name.
void BringToLayout(TDataSetRW &table, TClientDataSet &layout)
{
    // A table that is closed or already has the layout is left alone, so the conversion costs
    // nothing on a normal start.
    if (table.Active() && !FieldLayoutMatches(table.DataSet(), layout)) {
        qCWarning(lcStartup) << "Bringing table" << table.TableName() << "to the current layout";
        table.ConvertLayout(layout);
    }
}

// Writes the six tables as a new SysConfigure.dat: built under a temporary name, renamed over the
// old file only when every table is in it. The old file is untouched on failure.
bool WriteConfigurationFile(const std::array<TDataSetRW *, 6> &tables, QString *error)
{
    SafeFileReplace save(AppFile(kSysConfigureFile));
    if (!save.Begin(error))
        return false;
    // The file object lives inside the try block so that it is closed before Commit puts the
    // temporary file in place. An exception leaves by the return without Commit, and
    // SysConfigure.dat keeps its contents.
    try {
        TMulFile file(save.TempFileName(), true);
        ContainerScope scope(file, tables);
        for (TDataSetRW *table : tables) {
            // A table that is not open would be missing from the file.
            if (!table || !table->Active())
                throw StorageError(
                    QStringLiteral("Table %1 is not open").arg(table ? table->TableName() : QString()));
            table->SaveToContainer();
        }
    } catch (const std::exception &e) {
        *error = ErrorText(e);
        return false;
    }
    return save.Commit(error);
}

// One try at reading SysConfigure.dat into new table objects.
bool TryLoadConfiguration(ConfigTables &tables, QString *error)
{
    const QString fileName = AppFile(kSysConfigureFile);
    // Opening a missing file would create an empty one.
    if (!QFileInfo(fileName).isFile()) {
        *error = QStringLiteral("%1 does not exist").arg(fileName);
        return false;
    }
    try {
        TMulFile file(fileName, false);
        ContainerScope scope(file, tables.InOrder());
        for (TDataSetRW *table : tables.InOrder())
            table->LoadFromContainer();
    } catch (const std::exception &e) {
        *error = ErrorText(e);
        return false;
    } catch (...) {
        *error = QStringLiteral("unknown error");
        return false;
    }
    // Runs after the file and its scope have ended, so tables created here are plain empty ones
    // without a container. The layout checks below then have an open table to compare.
    tables.OpenMissing();
    TDM &dm = TheDM();
    BringToLayout(*tables.machine, dm.CDSMachine);
    BringToLayout(*tables.compType, dm.CDSCompType);
    BringToLayout(*tables.progType, dm.CDSProgType);
    BringToLayout(*tables.actionInfo, dm.CDSActionInfo);
    BringToLayout(*tables.userInfo, dm.CDSUserInfo);
    return true;
}

// Keeps an unreadable SysConfigure.dat under a second name that says so, with the time, while the
// file itself stays in place; false when no second name could be made.
bool KeepUnreadableAside(const QString &fileName)
{
    // With no file there is nothing to lose, so the caller may go on.
    if (!QFileInfo::exists(fileName))
        return true;
    const QString stamp = FormatDateTime(QStringLiteral("yyyymmdd-hhnnss"), QDateTime::currentDateTime());
    const QString base = fileName + QStringLiteral(".unreadable-") + stamp;
    QString aside = base;
    // Two failures within the same second would get the same time stamp; the second then ends in
    // "-2", the third in "-3", so that no kept file is overwritten.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    // A hard link gives the same data a second name without copying, and that name survives when
    // the first is removed or renamed over. Where the file system refuses the link, a real copy is
    // made.
    if (::link(QFile::encodeName(fileName).constData(), QFile::encodeName(aside).constData()) != 0 &&
        !QFile::copy(fileName, aside)) {
        qCWarning(lcStartup) << "Cannot keep the unreadable" << fileName << "aside";
        return false;
    }
    qCWarning(lcStartup) << "The unreadable" << fileName << "was kept as" << aside;
    return true;
}

// The backup takes the place of an unreadable SysConfigure.dat in one rename, so there is never a
// moment without that file (a start then would write defaults and later overwrite the backup).
void RestoreBackup()
{
    const QString target = AppFile(kSysConfigureFile);
    const QString backup = AppFile(kBackupFile);
    if (!QFileInfo::exists(backup)) {
        // Nothing to restore: the unreadable file goes, as before, and is kept under its second name.
        if (KeepUnreadableAside(target))
            QFile::remove(target);
        return;
    }
    // If the unreadable file could not be kept under a second name it stays where it is, since the
    // rename below would destroy its last copy.
    if (!KeepUnreadableAside(target))
        return;
    ClearReadOnlyAttr(backup);
    ClearReadOnlyAttr(target);
    if (::rename(QFile::encodeName(backup).constData(), QFile::encodeName(target).constData()) != 0)
        qCWarning(lcStartup) << "Cannot restore" << backup;
}

// The older list in the current layout, its small pictures moved to the thumbnail field. The old
// file goes only once the new one is saved.
void ConvertLegacyProgramList(const QString &legacyFile, const QString &listFile)
{
    if (!gdsProgList->LoadFromFile(legacyFile)) {
        qCWarning(lcStartup) << "Cannot read the older program list" << legacyFile;
        return;
    }
    // Must come before the loop: SetSlt needs the thumbnail field, which the current layout
    // provides.
    gdsProgList->ConvertLayout(TheDM().CDSProgList);
    try {
        Bitmap24 picture;
        for (gdsProgList->First(); !gdsProgList->Eof(); gdsProgList->Next()) {
            // Starts each row with an empty picture so that a row without one cannot take over the
            // picture of the row before.
            picture = Bitmap24();
            gdsProgList->GetMiniSlt(picture);
            gdsProgList->Edit();
            gdsProgList->SetMiniSlt(Bitmap24());
            gdsProgList->SetSlt(picture);
            gdsProgList->Post();
        }
    } catch (const std::exception &e) {
        qCWarning(lcStartup) << "Cannot convert the older program list" << legacyFile << ":" << e.what();
        // Some rows may be converted and others not, and one may still be in edit; starting again
        // with an empty table drops that mixed state.
        gdsProgList->CreateTable();
        return;
    }
    if (!gdsProgList->SaveToFile(listFile)) {
        qCWarning(lcStartup) << "Cannot save the converted program list" << listFile;
        return;
    }
    QFile::remove(legacyFile);
}

void CreateDataSources()
{
    // The list holds the addresses of the global pointers, so each is replaced in place. Deleting
    // first lets LoadStartupData run again without leaking the earlier sources.
    for (TDataSource **source : {&gDsrcStandardM, &gDsrcStandardD, &gDsrcNcCompM, &gDsrcNcCompD, &gDsrcJtData,
                                 &gDsrcWorkNcCompM, &gDsrcYJNG, &gDsrcFrameNG}) {
        delete *source;
        *source = new TDataSource();
    }
}

// Moves ownership from the local set to the globals; the set is empty afterwards. The old tables
// go first, so pointers taken from an earlier load are invalid from here on.
void StoreConfigTables(ConfigTables &tables)
{
    delete gdsMachine;
    delete gdsCompType;
    delete gdsSysConfigure;
    delete gdsProgType;
    delete gdsActionInfo;
    delete gdsUserInfo;
    gdsMachine = tables.machine.release();
    gdsCompType = tables.compType.release();
    gdsSysConfigure = tables.sysConfigure.release();
    gdsProgType = tables.progType.release();
    gdsActionInfo = tables.actionInfo.release();
    gdsUserInfo = tables.userInfo.release();
}

// ProgM and ProgSide of one program file: its name, customer type, memo and scaled side picture.
// Raises when the file cannot be read; false when it holds no program name.
bool ReadProgramSummary(const QString &fileName, TdsProgMain &progM, TdsProgSide &progSide,
                        QString &progTypeId, QString &progName, QString &memo, Bitmap24 &picture)
{
    TMulFile file(fileName, false);
    progM.Close();
    progSide.Close();
    progM.SetContainer(&file);
    progSide.SetContainer(&file);
    // Detaches the tables when the function ends, also by an exception. Being declared after the
    // file, it is destroyed before it, so the caller's tables keep no pointer to a closed file.
    struct Detach
    {
        TdsProgMain &m;
        TdsProgSide &s;
        ~Detach()
        {
            m.SetContainer(nullptr);
            s.SetContainer(nullptr);
        }
    } detach{progM, progSide};
    progM.LoadFromContainer();
    progM.GetTypeAndName(progTypeId, progName);
    progM.GetMemo(memo);
    progSide.LoadFromContainer();
    double scale = 0;
    double pixelsPerMm = 0;
    // The summary shows the picture of the first side row; further sides are not looked at.
    progSide.First();
    progSide.GetScaledSlt(scale, picture, pixelsPerMm);
    return !progName.isEmpty();
}

} // namespace

// Gives 2 when the settings file or its key is absent or the number lies outside 1 to
// kLanguageCount; a LanguageID of 0, for instance, gives 2. Used for messages before the
// configuration is read and as the language of a default configuration.
int SettingsFileLanguage()
{
    const QString languageIni = AppFile(kLanguageIniFile);
    if (!QFileInfo(languageIni).isFile())
        return 2;
    const int language =
        TIniFile(languageIni).ReadInteger(QStringLiteral("Language"), QStringLiteral("LanguageID"), 2);
    return language >= 1 && language <= MessageTable::kLanguageCount ? language : 2;
}

// False means that SysConfigure.dat could not be read in three tries. The configuration tables are
// then those from before the call, while the program list and gDsrcProgSide are already new;
// RestoreBackup has run, so a later call may succeed. It may be called repeatedly, as each object
// is deleted before it is replaced.
bool LoadStartupData()
{
    // Until the machine's own language is read, the messages of the load speak the language of the
    // settings file, the one a new configuration file gets.
    const int startLanguage = SettingsFileLanguage();
    gLanguage.store(startLanguage);
    TheMessageTable().SetActiveLanguage(startLanguage);

    // Must happen before the tries below, which treat an absent file as a failure. If writing the
    // defaults fails, that is only logged here and the tries then report it.
    if (!QFileInfo(AppFile(kSysConfigureFile)).isFile()) {
        gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(QStringLiteral("S1586")), kDialogError);
        CreateDefaultSysConfigure();
    }

    delete gdsProgList;
    gdsProgList = new TdsProgList();
    const QString listFile = AppFile(kProgListFile);
    const QString legacyFile = AppFile(kLegacyProgListFile);
    // An existing new list wins over the older one, so the conversion cannot overwrite entries
    // made since. After a successful conversion the new file exists and is read back just below.
    if (QFileInfo::exists(legacyFile) && !QFileInfo::exists(listFile))
        ConvertLegacyProgramList(legacyFile, listFile);
    if (QFileInfo::exists(listFile) && !gdsProgList->LoadFromFile(listFile)) {
        // An unreadable list is left on disk; the program starts with an empty one.
        qCWarning(lcStartup) << "Cannot read the program list" << listFile;
        gdsProgList->CreateTable();
    }
    BringToLayout(*gdsProgList, TheDM().CDSProgList);

    delete gDsrcProgSide;
    gDsrcProgSide = new TDataSource();

    ConfigTables tables;
    bool loaded = false;
    for (int attempt = 1; attempt <= kLoadTries && !loaded; ++attempt) {
        // Each try starts with fresh objects, since a failed read can leave some of the tables
        // open with rows in them.
        tables = ConfigTables();
        QString error;
        loaded = TryLoadConfiguration(tables, &error);
        if (!loaded) {
            qCWarning(lcStartup) << "Reading" << kSysConfigureFile << "failed, try" << attempt << ":"
                                 << error;
            tables = ConfigTables();
            TheClock().SleepMs(kRetryWaitMs);
            // Keeps the user interface responding between the tries.
            UiPump::ProcessPendingMessages();
        }
    }
    if (!loaded) {
        gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(QStringLiteral("S2477")), kDialogError);
        RestoreBackup();
        return false;
    }
    // From here on the globals hold the new configuration; until this point a failure left them
    // untouched.
    StoreConfigTables(tables);

    // The empty list is saved first because RebuildProgramList returns before its own save when
    // there is no Data folder.
    if (!QFileInfo::exists(AppFile(kProgListFile))) {
        gdsProgList->CreateTable();
        gdsProgList->SaveToFile(AppFile(kProgListFile));
        RebuildProgramList();
    }

    delete gdsNcCompM;
    delete gdsNcCompD;
    delete gdsFileLoad;
    delete gdsJt;
    delete gdsLearn;
    delete gdsNgYJ;
    // These two tables are only constructed here, not opened, unlike gdsJt, gdsLearn and gdsNgYJ,
    // which get an empty table at once.
    gdsNcCompM = new TdsNcCompM();
    gdsNcCompD = new TdsNcCompD();
    gdsFileLoad = new tDSFileLoad();
    gdsJt = new TdsJt();
    gdsJt->CreateTable();
    gdsLearn = new TdsLearn();
    gdsLearn->CreateTable();
    gdsNgYJ = new TdsNgYJ();
    gdsNgYJ->CreateTable();
    gdsNgYJ->SetIndexFieldNames(QStringLiteral("YJID"));
    CreateDataSources();

    // The name comes first because both the address lookup and SCHost use it.
    gComputerName = NetHelpers::GetComputerName();
    gBroadcastAddress = NetHelpers::GetHostAddress(gComputerName, false);
    TheDM().SCHost = gComputerName;

    int language = 0;
    try {
        // A configuration without a machine row gets one with language 1 and is saved at once, so
        // that First and GetLanguage below find a row and the next start does too.
        if (gdsMachine->RecordCount() == 0) {
            gdsMachine->Append();
            gdsMachine->SetLanguage(1);
            gdsMachine->Post();
            SaveSysConfigure();
        }
        gdsMachine->First();
        gdsMachine->GetLanguage(language);
    } catch (const std::exception &e) {
        // A Language value that is no number: the interface starts in the first language.
        qCWarning(lcStartup) << "Cannot read the language of the machine:" << e.what();
        // Drops a row left in edit or insert by the failed step, so the table is usable again.
        gdsMachine->DataSet().Cancel();
        language = 0;
    }
    // The machine's own language now replaces the one from the settings file that served the
    // messages so far.
    gLanguage.store(language);
    TheMessageTable().SetActiveLanguage(language);

    const QString fileLoadFile = AppFile(kFileLoadFile);
    // An unreadable file counts like an absent one: the table starts empty, and start-up goes on.
    if (!QFileInfo::exists(fileLoadFile) || !gdsFileLoad->LoadFromFile(fileLoadFile))
        gdsFileLoad->CreateTable();
    BringToLayout(*gdsFileLoad, TheDM().CDSFileLoad);

    ReadSetSwitches(AppFile(kSetIniFile));
    return true;
}

// Sets every switch on both paths, so a second call leaves no value from the first. A new switch
// has to be added to both; otherwise it would keep its old value when the settings file is gone.
void ReadSetSwitches(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile()) {
        gJtImgFromNgTable = false;
        gErrInputCode = false;
        gDebugProgSavePath.clear();
        gPubSaveStudyData = false;
        gRegMMvspIndex = 0;
        gRightInto = false;
        gAutoOutputSignals = false;
        gDebugNotSaveToDB = false;
        gNewLight = false;
        gSerialLight = false;
        gNewBoardEntry = false;
        gBodyDefaultInspect = false;
        gShortNeedStudy = false;
        gAutoLoadProg = false;
        gOpenCameraScanCode = false;
        gAutoLoadCodeAsProg = false;
        gZImmovable = false;
        gBarCodeImgHeight = 0;
        return;
    }
    const TIniFile ini(fileName);
    const QString set = QStringLiteral("Set");
    // A key that is absent reads as false, so a settings file need only name the switches that are
    // on.
    const auto flag = [&](const char *key) { return ini.ReadBool(set, QString::fromLatin1(key), false); };
    gJtImgFromNgTable = flag("JtImgFromNgTable");
    gErrInputCode = flag("ErrInputCode");
    gDebugProgSavePath = ini.ReadString(set, QStringLiteral("DebugProgSavePath"), QString());
    gPubSaveStudyData = flag("PubSaveStudyData");
    gRegMMvspIndex = ini.ReadInteger(set, QStringLiteral("RegMMvspIndex"), 0);
    gRightInto = flag("RightInto");
    // The key in the file is AutoOutputInfo, unlike the name of the variable.
    gAutoOutputSignals = flag("AutoOutputInfo");
    gDebugNotSaveToDB = flag("DebugNotSaveToDB");
    gNewLight = flag("NewLight");
    gSerialLight = gNewLight.load(); // the motion card switches the lights through the serial controller
    // The machine settings window writes the board-entry switch as "NewVesk"; files of older
    // versions have only "NewBoardEntry".
    gNewBoardEntry = ini.ValueExists(set, QStringLiteral("NewVesk")) ? flag("NewVesk") : flag("NewBoardEntry");
    gBodyDefaultInspect = flag("BodyDefaultInspect");
    gShortNeedStudy = flag("ShortNeedStudy");
    gAutoLoadProg = flag("AutoLoadProg");
    gOpenCameraScanCode = flag("OpenCameraScanCode");
    gAutoLoadCodeAsProg = flag("AutoLoadCodeAsProg");
    gZImmovable = flag("ZImmovable");
    // 960 applies when the settings file exists but lacks this key; with no settings file at all
    // the branch above sets 0.
    gBarCodeImgHeight = ini.ReadInteger(set, QStringLiteral("BarCodeImgHeight"), 960);
}

// For callers with a user in front of the screen: a failure shows a timed message, while the cause
// goes to the log through WriteSysConfigure.
void SaveSysConfigure()
{
    QString error;
    if (!WriteSysConfigure(&error))
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QStringLiteral("S3012")));
}

// True means SysConfigure.dat itself was written; a backup that could not be refreshed is only
// logged. The error pointer must not be null, because it is written and read on failure.
bool WriteSysConfigure(QString *error)
{
    if (!WriteConfigurationFile(GlobalConfigTables(), error)) {
        qCWarning(lcStartup) << "Cannot save" << kSysConfigureFile << ":" << *error;
        return false;
    }
    // The backup always equals the last file written completely.
    QFile saved(AppFile(kSysConfigureFile));
    const QString backup = AppFile(kBackupFile);
    ClearReadOnlyAttr(backup);
    QString backupError;
    if (!saved.open(QIODevice::ReadOnly) || !ReplaceFileContents(backup, saved.readAll(), &backupError))
        qCWarning(lcStartup) << "Cannot refresh" << backup << ":" << backupError;
    return true;
}

// Works on its own set of tables and leaves the globals alone; LoadStartupData reads the result
// back like any other file. It calls WriteConfigurationFile directly, so an existing backup is not
// replaced by defaults.
void CreateDefaultSysConfigure()
{
    const int language = SettingsFileLanguage();

    ConfigTables tables;
    // All six tables are still closed here, so this creates every one of them. Program types,
    // actions and users get no rows below.
    tables.OpenMissing();

    TdsSysConfigure &sys = *tables.sysConfigure;
    sys.Append();
    sys.SetResolutionAndLights(0, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0});
    sys.SetColors(WindowsColor(71, 211, 204), WindowsColor(255, 0, 255), WindowsColor(0, 0, 128),
                  WindowsColor(0, 255, 0), kSystemHighlightColor, WindowsColor(0, 128, 0),
                  WindowsColor(255, 0, 0));
    sys.SetBatchColor(WindowsColor(192, 192, 192));
    sys.SetSoftOrigin(-28.0, -460.0);
    sys.Post();

    tables.compType->EnsureDefaults();

    TdsMachine &machine = *tables.machine;
    machine.Append();
    machine.SetLanguage(language);
    machine.SetMotionParams(60, 400, 20, 0.050, 0.010);
    machine.SetMotionLimits(-9999, 9999, -9999, 9999);
    machine.SetMachineInfo(1, QString(), QStringLiteral("N"), 30.0, 0.0);
    // Picture X = 50 x machine X, picture Y = -50 x machine Y until the camera is calibrated.
    const CoordCoefficients zero{};
    CoordCoefficients m2px{};
    CoordCoefficients m2py{};
    m2px[3] = 50.0;
    m2py[4] = -50.0;
    machine.SetCoordCoefficients(zero, zero, m2px, m2py);
    machine.SetMmvsp1(EncodeDate(2000, 1, 1));
    machine.SetMmvsp2(EncodeDate(2000, 1, 1));
    machine.Post();

    QString error;
    if (!WriteConfigurationFile(tables.InOrder(), &error))
        qCWarning(lcStartup) << "Cannot create" << kSysConfigureFile << ":" << error;
}

// Adds the programs found in the Data folder to the list without clearing it first. Without that
// folder or without a list object it does nothing, not even save.
void RebuildProgramList()
{
    const QString dataFolder = AppFile(kDataFolder);
    if (!QFileInfo(dataFolder).isDir() || !gdsProgList)
        return;
    if (!gdsProgList->Active())
        gdsProgList->CreateTable();

    // One pair of tables serves all files; ReadProgramSummary closes and reloads it for each.
    TdsProgMain progM;
    progM.SetTableName(QStringLiteral("ProgM"));
    TdsProgSide progSide;
    progSide.SetTableName(QStringLiteral("ProgSide"));
    Bitmap24 picture;

    // Name filters ignore letter case unless told otherwise, so "p1.dat" is found too.
    const QFileInfoList files =
        QDir(dataFolder).entryInfoList({QStringLiteral("*.Dat")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &info : files) {
        const QString fileName = info.filePath();
        QString progTypeId, progName, memo;
        // Cleared for each file so that a program without a picture does not get the one of the
        // file before.
        picture = Bitmap24();
        // A file that cannot be read or has no program name is logged and passed over, so one bad
        // file does not stop the rest from being listed.
        try {
            if (!ReadProgramSummary(fileName, progM, progSide, progTypeId, progName, memo, picture)) {
                qCInfo(lcStartup) << "Skipping program file without a name" << fileName;
                continue;
            }
        } catch (const std::exception &e) {
            qCInfo(lcStartup) << "Skipping unreadable program file" << fileName << ":" << e.what();
            continue;
        } catch (...) {
            qCInfo(lcStartup) << "Skipping unreadable program file" << fileName;
            continue;
        }
        ProgramList::AddProgramToList(progName, fileName, progTypeId, memo);
        // AddProgramToList takes no picture, so the row is looked up again by name, ignoring
        // letter case, and gets its thumbnail here.
        if (gdsProgList->Locate(QStringLiteral("ProgName"), progName, loCaseInsensitive)) {
            gdsProgList->Edit();
            gdsProgList->SetSlt(picture);
            gdsProgList->Post();
        }
    }
    gdsProgList->SaveToFile(AppFile(kProgListFile));
}

// Writes twelve streams, each with the field layout of its TDM data set. On failure it returns
// false before the new file is committed under fileName; the cause is in the log.
bool CreateProgramFile(const QString &fileName)
{
    struct Stream
    {
        const char *name;
        // A pointer to member: it names which data set of TDM gives the layout, so the static
        // table below can be built without a TDM object.
        TClientDataSet TDM::*layout;
    };
    static const Stream kStreams[] = {
        {"ProgM", &TDM::CDSProgM},
        {"ProgSide", &TDM::CDSProgSide},
        {"MarkData", &TDM::CDSMarkData},
        {"Shield", &TDM::CDSShield},
        {"StandardM", &TDM::CDSStandardM},
        {"StandardD", &TDM::CDSStandardD},
        {"StandardImg", &TDM::CDSStandardImg},
        {"NcCompM", &TDM::CDSNCCompM},
        {"NcCompD", &TDM::CDSNCCompD},
        {"MarkJT0", &TDM::CDSJTData},
        {"Block", &TDM::CdsBlock},
        {"SnPara", &TDM::CDSSnPara},
    };

    QString error;
    SafeFileReplace save(fileName);
    if (!save.Begin(&error)) {
        qCWarning(lcStartup) << "Cannot create the program file" << fileName << ":" << error;
        return false;
    }
    try {
        TMulFile file(save.TempFileName(), true);
        TDM &dm = TheDM();
        for (const Stream &stream : kStreams) {
            TClientDataSet &data = dm.*stream.layout;
            // The data sets are shared members of TDM, so each is closed again after its stream,
            // also when an exception leaves the loop.
            struct CloseAfter
            {
                TClientDataSet &d;
                ~CloseAfter() { d.Close(); }
            } closeAfter{data};
            // The shared data set may still be open from other use; closing it first makes
            // CreateDataSet start from the bare layout.
            data.Close();
            QString layoutError;
            if (!data.CreateDataSet(&layoutError))
                throw StorageError(
                    QStringLiteral("Layout of %1: %2").arg(QLatin1String(stream.name), layoutError));
            // ProgM alone gets a row, which carries the version number; the other streams are
            // written with their fields and no rows.
            if (qstrcmp(stream.name, "ProgM") == 0) {
                data.Append();
                data.FieldByName(QStringLiteral("DBver"))->SetAsInteger(kNewProgramDBver);
                data.Post();
            }
            if (!file.SaveDataSet(QLatin1String(stream.name), data))
                throw StorageError(QStringLiteral("Cannot write stream %1").arg(QLatin1String(stream.name)));
        }
    } catch (const std::exception &e) {
        qCWarning(lcStartup) << "Cannot create the program file" << fileName << ":" << e.what();
        return false;
    }
    // Stands outside the try block so that the TMulFile is already closed when the temporary file
    // takes its final name.
    if (!save.Commit(&error)) {
        qCWarning(lcStartup) << "Cannot create the program file" << fileName << ":" << error;
        return false;
    }
    return true;
}

// Every pointer is set to null after its delete, so a second call does no harm and LoadStartupData
// can build everything anew.
void FreeTableObjects()
{
    // Details before their masters, tables before the data sources they may be bound to.
    delete gdsNcCompD;
    gdsNcCompD = nullptr;
    delete gdsNcCompM;
    gdsNcCompM = nullptr;
    delete gdsLearn;
    gdsLearn = nullptr;
    delete gdsNgYJ;
    gdsNgYJ = nullptr;
    delete gdsJt;
    gdsJt = nullptr;
    delete gdsFileLoad;
    gdsFileLoad = nullptr;
    delete gdsProgList;
    gdsProgList = nullptr;
    delete gdsUserInfo;
    gdsUserInfo = nullptr;
    delete gdsActionInfo;
    gdsActionInfo = nullptr;
    delete gdsProgType;
    gdsProgType = nullptr;
    delete gdsSysConfigure;
    gdsSysConfigure = nullptr;
    delete gdsCompType;
    gdsCompType = nullptr;
    delete gdsMachine;
    gdsMachine = nullptr;
    for (TDataSource **source : {&gDsrcProgSide, &gDsrcStandardM, &gDsrcStandardD, &gDsrcNcCompM,
                                 &gDsrcNcCompD, &gDsrcJtData, &gDsrcWorkNcCompM, &gDsrcYJNG, &gDsrcFrameNG}) {
        delete *source;
        *source = nullptr;
    }
}

// The three table pointers are borrowed from the globals and are null before a successful load.
// Get a new set after each LoadStartupData and drop it before FreeTableObjects.
LoginTables MachineLoginTables()
{
    LoginTables tables;
    tables.userInfo = gdsUserInfo;
    tables.machine = gdsMachine;
    tables.actionInfo = gdsActionInfo;
    // Captures nothing: it saves whatever the global tables hold at the moment of the call.
    tables.saveConfiguration = [] {
        SaveSysConfigure();
        return true;
    };
    tables.operatorFile = AppFile(QStringLiteral("Operator.cds"));
    return tables;
}
