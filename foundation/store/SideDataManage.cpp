/*
 * Loads a program from its compound file into global and member tables, links them as master and
 * detail, and keeps the state of the current side. Opening creates, attaches, loads, converts if
 * old, then links; the file is closed right after, and the tables stay in memory until SaveToFile
 * writes them to a temporary file that takes over the name. The side operations filter these
 * shared tables by SideName, search the side flag and the marks, and add components. Marks is
 * indexed by mark number, and cursors, filters and detail links are shared by the methods.
 */
#include "foundation/store/SideDataManage.h"

#include "foundation/core/DateTime.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Geometry.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsMarkData.h"
#include "foundation/store/dsNameMaxID.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsNgYJ.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsShield.h"
#include "foundation/store/dsSnPara.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "foundation/store/dsStdBitmap.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/storage/SafeFileReplace.h"
#include "vision/WindowCutting.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <QDateTime>

#include <cmath>
#include <exception>
#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcTables)

TSideDataManage *gSideDataManage = nullptr;
std::atomic<bool> gProgramOpen{false};
QString gProgName;
// Set only while a program is being loaded or saved, and null in between, so the file is not held
// open while the program is worked on.
TMulFile *gProgFile = nullptr;

TdsProgMain *gdsProgMain = nullptr;
TdsStandardM *gdsStandardM = nullptr;
TdsStandardD *gdsStandardD = nullptr;
TdsStandardImg *gdsStandardImg = nullptr;
TdsShield *gdsShield = nullptr;
TdsBlock *gdsBlock = nullptr;
TdsSnPara *gdsSnPara = nullptr;
TdsNameMaxID *gdsNameMaxID = nullptr;

namespace {
// A function-local static is built at its first use, so bindings can be set or read whatever the
// order in which other globals are initialised.
SideDataBindings &Bindings()
{
    static SideDataBindings bindings;
    return bindings;
}

const QString kBackupName = QStringLiteral("ProgBak.tmp");

QString Text(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

// Clearing the pointer matters because other methods test these globals for null before they use a
// table.
template <typename T> void FreeGlobal(T *&table)
{
    delete table;
    table = nullptr;
}

// Appends one row to target with every field of source's current row that target also has.
// Layouts of older files may carry fields the current one dropped; those are left behind.
void AppendRowByName(const TDataSetRW &source, TDataSetRW &target)
{
    // The new row is left unposted: the caller still sets side name or mark number where needed
    // and then posts it.
    target.Append();
    const TClientDataSet &from = source.DataSet();
    for (int i = 0; i < from.FieldCount(); ++i) {
        const TField *field = from.Fields(i);
        const QString &name = field->FieldName();
        if (target.DataSet().FindField(name))
            target.SetFieldValue(name, field->Value());
    }
}

// Loads one per-mark table of an older file; a missing stream leaves it empty.
void LoadTemporary(TDataSetRW &table, const QString &streamName)
{
    // One table object serves all marks in turn; closing it first drops the rows of the mark
    // before.
    table.Close();
    table.SetTableName(streamName);
    table.LoadFromContainer();
}
} // namespace

void SetSideDataBindings(SideDataBindings bindings)
{
    Bindings() = std::move(bindings);
}

const SideDataBindings &TheSideDataBindings()
{
    return Bindings();
}

// WriteTables calls this before the picture tables, so a save that had to shrink its pages does
// not make the next one start small.
void StartPageLimits()
{
    gStdPageRows = 200;
    gImgPageMB = 50;
}

// Lowers the limit for picture pages too, so once the StandardM pages have failed the StandardImg
// table starts at 30 MB instead of 50.
void LowerStdPageLimits()
{
    gStdPageRows = 100;
    gImgPageMB = 30;
}

// Steps down from wherever the limit stands: 50 becomes 30, and 30 becomes 20. The second case
// arises when LowerStdPageLimits has already run in the same save.
void LowerImgPageLimit()
{
    gImgPageMB = gImgPageMB <= 30 ? 20 : 30;
}

// Makes two attempts at most. A failure of the first is only logged; a failure of the second
// passes to the caller, which for WriteTables means that the whole save fails.
void WriteWithRetry(const std::function<void()> &write, const std::function<void()> &lower)
{
    try {
        write();
        return;
    } catch (const std::exception &e) {
        qCWarning(lcTables) << "Writing picture pages failed, retrying with smaller pages:" << e.what();
    }
    lower();
    write();
}

// Compares the last 11 characters without regard to case, the length of LOCALDB.DAT, so a full
// path such as D:/data/LocalDb.dat matches.
bool IsLocalSaveName(const QString &fileName)
{
    return fileName.right(11).toUpper() == QLatin1String("LOCALDB.DAT");
}

// Never throws for a program that cannot be loaded: the message is kept in m_loadError and
// gProgramOpen is set to false. The tables made so far remain until the destructor frees them.
// When the file is missing, it returns before any table is made, so all table pointers keep their
// earlier value.
TSideDataManage::TSideDataManage(const QString &fileName)
{
    SideName.clear();
    SidePicture = Bitmap24();
    if (!QFileInfo(fileName).isFile()) {
        // The answer of this Yes/No dialog is not used.
        TheDialogs().ShowDialog(Text("S2367"), kDialogYesNo, true);
        return;
    }
    gProgFile = new TMulFile(fileName, false);
    try {
        CreateTables();
        // Has to follow CreateTables, which makes the tables, and precede LoadTables, which reads
        // each of them from its container.
        SetContainers(gProgFile);
        LoadTables();
        LinkTables();
        gProgramOpen = true;
    } catch (const std::exception &e) {
        qCWarning(lcTables) << "Cannot open program" << fileName << ":" << e.what();
        m_loadError = QString::fromUtf8(e.what());
        gProgramOpen = false;
    }
    // Runs after success and failure alike. The tables must drop their pointer before the
    // container is deleted, and deleting it releases the lock on the file so that a later save can
    // replace it.
    SetContainers(nullptr);
    delete gProgFile;
    gProgFile = nullptr;
    // Whatever the loading changed (an older file converted, pictures moved into pages) is not an
    // edit of the user's.
    gProgramModified = false;
    gLocalSaveModified = false;
    WorkMark.Img = Bitmap24();
    WorkMark.WorkImg = Bitmap24();
    if (!gProgramOpen)
        return;

    NotifyDataChanged();
    try {
        // An empty table takes the place of the component types when none are bound, since Build
        // takes a reference.
        TDataSetRW noCompTypes;
        gdsNameMaxID->Build(*gdsStandardM, Bindings().CompTypes ? *Bindings().CompTypes : noCompTypes,
                            *NcCompM);
    } catch (const std::exception &e) {
        // A failure here is only logged: the program stays open, because the counters serve the
        // naming of new components and not the data itself.
        qCWarning(lcTables) << "Cannot build the name counters of" << fileName << ":" << e.what();
    }
    // The scroll handler is attached last, so the cursor moves made while loading and linking do
    // not load a side view each time.
    ProgSide->SetAfterScroll(Bindings().LoadSideView);
    ProgSide->BindDataSource(Source(Bindings().ProgSide, m_ownProgSide));
    ProgSide->EnableAfterScroll(true);
    gStandardsModified = true;
}

// The table names set here are the stream names in the file, so changing one makes existing
// programs lose that table. gdsNameMaxID gets no name and no container: it is built from the other
// tables after loading and is not saved.
void TSideDataManage::CreateTables()
{
    gdsProgMain = new TdsProgMain(true);
    ProgSide = std::make_unique<TdsProgSide>(true);
    MarkData = std::make_unique<TdsMarkData>(true);
    gdsStandardM = new TdsStandardM(true);
    gdsStandardD = new TdsStandardD(true);
    gdsStandardImg = new TdsStandardImg(true);
    gdsShield = new TdsShield(true);
    NcCompM = std::make_unique<TdsNcCompM>(true);
    NcCompD = std::make_unique<TdsNcCompD>(true);
    MarkJT0 = std::make_unique<TdsJtData>(true);
    gdsBlock = new TdsBlock(true);
    gdsSnPara = new TdsSnPara(true);
    gdsNameMaxID = new TdsNameMaxID(false);

    gdsProgMain->SetTableName(QStringLiteral("ProgM"));
    ProgSide->SetTableName(QStringLiteral("ProgSide"));
    MarkData->SetTableName(QStringLiteral("MarkData"));
    gdsStandardM->SetTableName(QStringLiteral("StandardM"));
    gdsStandardD->SetTableName(QStringLiteral("StandardD"));
    gdsStandardImg->SetTableName(QStringLiteral("StandardImg"));
    gdsShield->SetTableName(QStringLiteral("Shield"));
    NcCompM->SetTableName(QStringLiteral("NcCompM"));
    NcCompD->SetTableName(QStringLiteral("NcCompD"));
    MarkJT0->SetTableName(QStringLiteral("MarkJT0"));
    gdsBlock->SetTableName(QStringLiteral("Block"));
    gdsSnPara->SetTableName(QStringLiteral("SnPara"));
}

// Skips tables that do not exist, which is needed when CreateTables stopped with an exception
// halfway. A table added to the class must be added to this list too, or it has no file to load
// from or save to.
void TSideDataManage::SetContainers(TMulFile *container)
{
    for (TDataSetRW *table : std::initializer_list<TDataSetRW *>{
             gdsProgMain, ProgSide.get(), MarkData.get(), gdsStandardM, gdsStandardD, gdsStandardImg,
             gdsShield, NcCompM.get(), NcCompD.get(), MarkJT0.get(), gdsBlock, gdsSnPara})
        if (table)
            table->SetContainer(container);
}

// The header is read first because its version decides how the rest is loaded. Version 9 and later
// have all streams; 7 and 8 lack only SnPara, which is created empty; 6 and below are converted.
// ProgSide and MarkData must be loaded before that conversion, which reads both.
void TSideDataManage::LoadTables()
{
    gdsProgMain->LoadFromContainer();
    int dbVer = 0;
    if (!gdsProgMain->GetDBver(dbVer))
        throw StorageError(QStringLiteral("The program header has no row."));
    gProgDBver = dbVer;
    ProgSide->LoadFromContainer();
    QString badSide;
    if (!ProgSide->SltblsAllowed(badSide))
        throw StorageError(QStringLiteral("Side %1 has a side-picture scale outside %2 to %3.")
                               .arg(badSide)
                               .arg(TdsProgSide::kMinSltbl)
                               .arg(TdsProgSide::kMaxSltbl));
    MarkData->LoadAndFindMaxId();
    const int maxMarkId = MarkData->MaxMarkID();
    // Marks gets one entry for each number up to the highest, so this limit also bounds the memory
    // a damaged mark number could claim.
    if (maxMarkId > kMaxMarkID)
        throw StorageError(QStringLiteral("Mark number %1 is out of range.").arg(maxMarkId));
    gdsStandardM->LoadWithImages();
    gdsStandardD->LoadFromContainer();
    gdsStandardImg->LoadWithImages();
    gdsShield->LoadFromContainer();
    if (gProgDBver > 8)
        gdsSnPara->LoadFromContainer();
    else
        gdsSnPara->CreateTable();
    if (gProgDBver > 6) {
        NcCompM->LoadFromContainer();
        NcCompD->LoadFromContainer();
        MarkJT0->LoadFromContainer();
        gdsBlock->LoadFromContainer();
    } else {
        ConvertOldProgram();
    }
    // Kept for LinkTables, which builds the Marks array from it once all tables are loaded.
    m_pendingMaxMarkId = maxMarkId;
}

// Gathers the separate component, window and position tables of each mark into the common tables.
// It reads further streams from gProgFile, so it can run only while the constructor has the file
// open.
void TSideDataManage::ConvertOldProgram()
{
    gdsBlock->CreateTable();
    MarkJT0->CreateTable();
    NcCompM->CreateTable();
    NcCompD->CreateTable();

    TdsNcCompM components(false);
    TdsNcCompD windows(false);
    TdsJtData positions(false);
    for (TDataSetRW *table : std::initializer_list<TDataSetRW *>{&components, &windows, &positions})
        table->SetContainer(gProgFile);

    // Without marks there are no per-mark streams to read; the four tables created above stay
    // empty but usable.
    if (!MarkData->HasRecords())
        return;
    for (MarkData->First(); !MarkData->Eof(); MarkData->Next()) {
        int markId = -1;
        QString sideName;
        MarkData->GetMarkID(markId);
        MarkData->GetSideName(sideName);
        double originX = 0, originY = 0, width = 0, height = 0;
        bool inner = false;
        // When the side is missing or has no board rectangle, the mark keeps the area it was
        // stored with, and its components are still taken over.
        if (ProgSide->HasRecords() && ProgSide->Locate(QStringLiteral("SideName"), sideName) &&
            ProgSide->GetBoardRect(originX, originY, width, height, inner)) {
            // Older programs had one mark block per board: the whole board of its side.
            MarkData->Edit();
            MarkData->SetRect(0, 0, width, height);
            MarkData->SetMask(false);
            MarkData->Post();
        }
        // Mark 3 reads its tables from the streams Mark3NcCompM, Mark3NcCompD and Mark3JT0.
        const QString prefix = QStringLiteral("Mark%1").arg(markId);
        LoadTemporary(components, prefix + QStringLiteral("NcCompM"));
        LoadTemporary(windows, prefix + QStringLiteral("NcCompD"));
        LoadTemporary(positions, prefix + QStringLiteral("JT0"));
        if (components.HasRecords())
            for (components.First(); !components.Eof(); components.Next()) {
                AppendRowByName(components, *NcCompM);
                // Side and mark number are written into the row because, in the common table, the
                // stream name no longer tells them.
                NcCompM->SetSideName(sideName);
                NcCompM->SetMarkID(markId);
                NcCompM->Post();
            }
        if (windows.HasRecords())
            for (windows.First(); !windows.Eof(); windows.Next()) {
                AppendRowByName(windows, *NcCompD);
                // Window rows get no side or mark: they are tied to their component by YJID alone.
                NcCompD->Post();
            }
        if (positions.HasRecords())
            for (positions.First(); !positions.Eof(); positions.Next()) {
                AppendRowByName(positions, *MarkJT0);
                MarkJT0->SetSideName(sideName);
                MarkJT0->Post();
            }
    }
}

// Gives the bound data source, or else one owned by this object and made on first need, so the
// detail links work even when no window has supplied its sources.
TDataSource *TSideDataManage::Source(TDataSource *bound, std::unique_ptr<TDataSource> &own)
{
    if (bound)
        return bound;
    if (!own)
        own = std::make_unique<TDataSource>();
    return own.get();
}

// Sets index fields and detail links, and each step relies on the one before: the highest numbers
// are read while NcCompD is still free of its master, then the links are made, and the Marks array
// is filled last.
void TSideDataManage::LinkTables()
{
    const SideDataBindings &bindings = Bindings();
    gdsBlock->SetIndexFieldNames(QStringLiteral("BlockID"));
    ProgSide->SetIndexFieldNames(QStringLiteral("SideName"));
    MarkJT0->BindDataSource(Source(bindings.JtData, m_ownJtData));
    TDataSource *standardM = Source(bindings.StandardM, m_ownStandardM);
    TDataSource *standardD = Source(bindings.StandardD, m_ownStandardD);
    gdsStandardM->BindDataSource(standardM);
    gdsStandardM->SetIndexFieldNames(QStringLiteral("StandardID"));
    gdsStandardD->BindDataSource(standardD);
    gdsStandardD->SetIndexFieldNames(QStringLiteral("StandardID;StandardIDD"));
    // The standards form a chain: moving in StandardM narrows StandardD to that StandardID, and
    // moving in StandardD narrows StandardImg to that ImgID.
    gdsStandardD->SetMaster(standardM, QStringLiteral("StandardID"));
    gdsStandardImg->SetIndexFieldNames(QStringLiteral("ImgID"));
    gdsStandardImg->SetMaster(standardD, QStringLiteral("ImgID"));
    if (bindings.StandardsBound)
        bindings.StandardsBound();

    // Must come before the master link of NcCompD. Once linked, the table shows only the windows
    // of one component, and the last row would give that component's highest number instead of the
    // table's.
    FindHighestNumbers();

    NcCompM->First();
    TDataSource *ncCompM = Source(bindings.NcCompM, m_ownNcCompM);
    NcCompM->BindDataSource(ncCompM);
    NcCompM->SetIndexFieldNames(QStringLiteral("YJID"));
    NcCompD->BindDataSource(Source(bindings.NcCompD, m_ownNcCompD));
    NcCompD->SetIndexFieldNames(QStringLiteral("YJID;YJIDD"));
    NcCompD->SetMaster(ncCompM, QStringLiteral("YJID"));
    MarkData->SetIndexFieldNames(QStringLiteral("MarkID"));
    if (bindings.NgYJ)
        bindings.NgYJ->EmptyTable();

    BuildMarkArray(m_pendingMaxMarkId);
}

// Sorts by the number and takes the last row; an empty table gives 0. The indexes it sets are
// temporary, as LinkTables sets the lasting ones straight after.
void TSideDataManage::FindHighestNumbers()
{
    int maxYjid = 0;
    if (NcCompM->HasRecords()) {
        NcCompM->SetIndexFieldNames(QStringLiteral("YJID"));
        NcCompM->Last();
        NcCompM->GetYJID(maxYjid);
    }
    gdsProgMain->SetYJID(maxYjid);

    m_maxYJIDD = 0;
    if (NcCompD->HasRecords()) {
        NcCompD->SetIndexFieldNames(QStringLiteral("YJIDD"));
        NcCompD->Last();
        // A Null number reads as 0.
        m_maxYJIDD = NcCompD->GetFieldValue(QStringLiteral("YJIDD")).toInt();
    }
}

// The array position is the mark number, so a highest number of 4 gives five entries, and numbers
// with no row stay cleared and unused. A negative highest number leaves the array empty.
void TSideDataManage::BuildMarkArray(int maxMarkId)
{
    Marks.clear();
    if (maxMarkId < 0)
        return;
    Marks.resize(static_cast<size_t>(maxMarkId) + 1);
    for (TMarkData &entry : Marks)
        entry.Clear();
    if (!MarkData->HasRecords())
        return;
    for (MarkData->First(); !MarkData->Eof(); MarkData->Next())
        LoadMarkFromTable();
}

// A row whose number cannot be read or lies outside the array is skipped, so one bad row does not
// keep the program from opening.
void TSideDataManage::LoadMarkFromTable()
{
    int markId = -1;
    try {
        MarkData->GetMarkID(markId);
    } catch (const std::exception &) {
        return;
    }
    if (markId < 0 || markId >= static_cast<int>(Marks.size()))
        return;
    TMarkData &entry = Marks[static_cast<size_t>(markId)];
    if (!LoadMarkEntry(*MarkData, entry))
        qCWarning(lcTables) << "Mark" << markId << "lacks fields of its row; left unused";
}

// Takes apart in the reverse sense of LinkTables: first whatever uses the tables, then the detail
// links, then the tables. It also runs after a failed or skipped load, hence the null checks.
TSideDataManage::~TSideDataManage()
{
    const SideDataBindings &bindings = Bindings();
    if (bindings.FreeShieldFrames)
        bindings.FreeShieldFrames();
    // The details are released first because their masters are deleted below; a detail still
    // linked would follow a data source whose table is gone.
    if (gdsStandardImg)
        gdsStandardImg->SetMaster(nullptr, QString());
    if (gdsStandardD)
        gdsStandardD->SetMaster(nullptr, QString());
    if (NcCompD)
        NcCompD->SetMaster(nullptr, QString());

    SidePicture = Bitmap24();
    FreeGlobal(gdsProgMain);
    ProgSide.reset();
    FreeGlobal(gdsStandardM);
    FreeGlobal(gdsStandardD);
    FreeGlobal(gdsStandardImg);
    FreeGlobal(gdsShield);
    NcCompM.reset();
    NcCompD.reset();
    MarkJT0.reset();
    FreeGlobal(gdsBlock);
    FreeGlobal(gdsSnPara);
    FreeGlobal(gdsNameMaxID);

    if (MarkData)
        MarkData->SetFilter(QString());
    Marks.clear();
    MarkData.reset();
    gProgramOpen = false;
    gProgName.clear();
    WorkMark = TMarkPoint{};
    if (bindings.CloseOfflineTables)
        bindings.CloseOfflineTables();
}

// Any exception leaves the container half written, which does no harm because SaveToFile passes a
// temporary file. The tables need a container set by SetContainers beforehand.
void TSideDataManage::WriteTables()
{
    gdsProgMain->SaveToContainer();
    ProgSide->SaveToContainer();
    MarkData->SaveToContainer();
    StartPageLimits();
    // With failures in both picture tables the limits go 50, 30, 20 MB: the first retry sets 30
    // for both, and the image retry then lowers it to 20.
    WriteWithRetry([] { gdsStandardM->SaveWithImages(); }, LowerStdPageLimits);
    gdsStandardD->SaveToContainer();
    WriteWithRetry([] { gdsStandardImg->SaveWithImages(); }, LowerImgPageLimit);
    gdsShield->SaveToContainer();
    NcCompM->SaveToContainer();
    NcCompD->SaveToContainer();
    MarkJT0->SaveToContainer();
    gdsBlock->SaveToContainer();
    gdsSnPara->SaveToContainer();
}

// On false the modified flags stay set, so the program still counts as unsaved. The tables in
// memory are the source and remain in use afterwards whatever the outcome.
bool TSideDataManage::SaveToFile(const QString &fileName)
{
    const QFileInfo target(fileName);
    const QString folder = target.absolutePath();
    const SideDataBindings &bindings = Bindings();
    const bool folderReady = bindings.ForceFolder ? bindings.ForceFolder(folder) : QDir().mkpath(folder);
    if (!folderReady)
        return false;
    const QString backup = QDir(folder).filePath(kBackupName);

    // The new program is written beside the old one and takes its name only once it is complete
    // and on disk; until then the file keeps the previous program whole.
    SafeFileReplace replace(fileName);
    replace.SetBackupName(backup);
    QString error;
    bool ok = replace.Begin(&error);
    if (ok) {
        m_saving = true;
        gProgFile = new TMulFile(replace.TempFileName(), true);
        SetContainers(gProgFile);
        try {
            WriteTables();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
            ok = false;
        }
        // Done on failure as well. The file has to be closed before Commit can give it its final
        // name, and no table may keep a pointer to the deleted container.
        SetContainers(nullptr);
        delete gProgFile;
        gProgFile = nullptr;
        if (ok) {
            ClearReadOnlyAttr(fileName);
            ClearReadOnlyAttr(backup);
            // The backup is replaced by the previous file only now that the new one is complete.
            const bool hadFile = QFileInfo::exists(fileName);
            // Whether a previous file existed has to be read before this call, since afterwards
            // the target exists in either case.
            ok = replace.Commit(&error);
            // The backup is always that of this save: an older one goes when there was no
            // previous file to keep, once the new file has its name.
            if (ok && !hadFile)
                QFile::remove(backup);
        }
        m_saving = false;
    }
    if (!ok) {
        replace.Discard();
        if (QFileInfo::exists(backup)) {
            ClearReadOnlyAttr(backup);
            QFile::remove(backup);
        }
        qCWarning(lcTables) << "Saving program" << fileName << "failed:" << error;
        TheDialogs().ShowTimedMessage(
            FormatMessage(Text("S2475"), {QStringLiteral("'(") + fileName + QStringLiteral(")'")}));
        return false;
    }
    ShowResultText(QString(), Qt::black);
    // A local save clears only its own flag; the user's program file has not been written, so
    // gProgramModified must stay as it is.
    if (IsLocalSaveName(fileName))
        gLocalSaveModified = false;
    else
        gProgramModified = false;
    NotifyDataChanged();
    return true;
}

namespace {
const SideDataBindings &DocBindings()
{
    return Bindings();
}

// Calls a binding only when it was set, so an unbound window or engine link is simply skipped.
template <typename Fn, typename... Args> void Notify(const Fn &fn, Args &&...args)
{
    if (fn)
        fn(std::forward<Args>(args)...);
}

// Reads one side setting; false ends the reading (the row lacks it: an older file).
template <typename Fn> bool ReadStep(Fn &&read)
{
    // An exception and a plain false count the same, so callers can chain steps with && and stop
    // at the first field the row lacks.
    try {
        return read();
    } catch (const std::exception &) {
        return false;
    }
}

// One block of a side held in memory while AssignBlocks walks the components. Corners is filled
// only for a rotated block, and CompQty counts the components found inside.
struct TBlock
{
    double ZbX0 = 0, ZbY0 = 0, ZbX1 = 0, ZbY1 = 0;
    int Angle = 0;
    double Width1 = 0, Height1 = 0;
    int BlockID = 0;
    int CompQty = 0;
    std::vector<QPoint> Corners; // 1/50 mm, closed
};

// Turns millimetres into the whole units of 1/50 mm that the integer polygon test needs: 10.5 mm
// gives 525.
int Fiftieths(double mm)
{
    return RoundHalfEven(mm * 50);
}

// Attaches the NC data window's links again when it goes, also on errors.
class NcDataLinksDetached
{
public:
    NcDataLinksDetached() { Notify(TheMarkSearchBindings().SetNcDataLinks, false); }
    ~NcDataLinksDetached() { Notify(TheMarkSearchBindings().SetNcDataLinks, true); }
    NcDataLinksDetached(const NcDataLinksDetached &) = delete;
    NcDataLinksDetached &operator=(const NcDataLinksDetached &) = delete;
};
} // namespace

QString TSideDataManage::SideFilter(const QString &sideName) const
{
    return QStringLiteral("SideName = ") + FilterLiteral(sideName);
}

// Numbers outside 0 to kMaxMarkID are ignored. With three entries and number 5 the array grows to
// six, and 3 and 4 are default entries. An entry already in use is overwritten, and the mark is
// assigned to the current side.
void TSideDataManage::AddMark(int markId)
{
    if (markId < 0 || markId > kMaxMarkID)
        return;
    if (markId >= static_cast<int>(Marks.size()))
        Marks.resize(static_cast<size_t>(markId) + 1);
    // The reference is taken after the resize, which may move the whole array.
    TMarkData &entry = Marks[static_cast<size_t>(markId)];
    entry = TMarkData{};
    entry.MarkID = markId;
    entry.SideName = SideName;
}

// Entries cannot be erased from the middle, because the position is the mark number. Of marks 0 to
// 4, deleting 2 only clears it, while deleting 4 also shortens the array by one.
void TSideDataManage::DeleteMark(int markId)
{
    if (markId < 0 || markId >= static_cast<int>(Marks.size()))
        return;
    Marks[static_cast<size_t>(markId)].Clear();
    if (markId == static_cast<int>(Marks.size()) - 1)
        Marks.pop_back();
}

bool TSideDataManage::IsMarkValid(int markId) const
{
    return markId >= 0 && markId < static_cast<int>(Marks.size()) &&
           Marks[static_cast<size_t>(markId)].Used();
}

int TSideDataManage::FirstMarkOfSide() const
{
    for (size_t i = 0; i < Marks.size(); ++i)
        if (Marks[i].Used() && Marks[i].SideName == SideName)
            return static_cast<int>(i);
    return -1;
}

// zbx1 and zby1 are a width and a height, not a corner: zbx0 = 10 and zbx1 = 30 give x2 = 40. For
// a found mark the two opposite corners are given in machine coordinates, otherwise in board
// coordinates.
bool TSideDataManage::GetMarkArea(int markId, double &x1, double &y1, double &x2, double &y2) const
{
    if (!IsMarkValid(markId))
        return false;
    const TMarkData &mark = Marks[static_cast<size_t>(markId)];
    x1 = mark.zbx0;
    y1 = mark.zby0;
    x2 = mark.zbx0 + mark.zbx1;
    y2 = mark.zby0 + mark.zby1;
    if (mark.Found) {
        mark.Transform.BoardToMachine(x1, y1, x1, y1);
        mark.Transform.BoardToMachine(x2, y2, x2, y2);
    }
    return true;
}

// The whole rectangle must lie inside the area of a mark of the current side. The hinted mark is
// tried first, so it wins where areas overlap; otherwise the lowest number that fits is taken, or
// -1.
int TSideDataManage::FindMarkContaining(int hintMarkId, double x, double y, double width, double height) const
{
    const auto holds = [&](int markId) {
        if (!IsMarkValid(markId) || Marks[static_cast<size_t>(markId)].SideName != SideName)
            return false;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        GetMarkArea(markId, x1, y1, x2, y2);
        return RectInsideRect(x1, y1, x2, y2, x, y, x + width, y + height);
    };
    if (holds(hintMarkId))
        return hintMarkId;
    for (size_t i = 0; i < Marks.size(); ++i)
        if (holds(static_cast<int>(i)))
            return static_cast<int>(i);
    return -1;
}

void TSideDataManage::FindMark(int markId)
{
    if (!IsMarkValid(markId) || Marks[static_cast<size_t>(markId)].SideName != SideName)
        return;
    MarkShowFlags show;
    show.onSuccess = true;
    show.onFailure = true;
    LocateMark(show, Marks[static_cast<size_t>(markId)]);
}

// Works from the last mark of the side to the first and stops at the first one not found, leaving
// the rest untried. Without reset, marks already found are not searched again. A side without
// marks gives true. The filter and the index stay set on MarkData.
bool TSideDataManage::FindSideMarks(bool reset, const MarkShowFlags &show)
{
    if (!MarkData || !MarkData->Active())
        return false;
    MarkData->SetIndexFieldNames(QStringLiteral("MarkID"));
    MarkData->SetFilter(SideFilter(SideName));
    const int rows = MarkData->RecordCount();
    MarkData->Last();
    for (int i = 0; i < rows; ++i, MarkData->Prior()) {
        int markId = -1;
        if (!MarkData->GetMarkID(markId) || !IsMarkValid(markId))
            continue;
        TMarkData &mark = Marks[static_cast<size_t>(markId)];
        if (reset)
            mark.Found = false;
        // Any failure ends the search, so true means that each valid mark of the side is located.
        if (!LocateMark(show, mark))
            return false;
    }
    return true;
}

// The steps are chained, so the first one missing in an older file ends the reading, and the
// members behind it keep their present values. The order is therefore part of the behaviour.
void TSideDataManage::ReadSideSettings()
{
    TdsProgSide &side = *ProgSide;
    ReadStep([&] { return side.GetRedParams(RedFz, RedMaxYz, RedArea); }) &&
        ReadStep([&] { return side.GetAppliModelID(AppliModelID); }) && ReadStep([&] {
            return side.GetCopperParams(CopperRef.CuR, CopperRef.CuG, CopperRef.CuB, CopperRef.CuFZ,
                                        CopperRef.CuArea);
        }) &&
        ReadStep([&] {
            BackColorValues colors{};
            if (!side.GetBackColors(colors))
                return false;
            BackColors = BackgroundColors{colors[0], colors[1], colors[2], colors[3], colors[4],
                                          colors[5], colors[6], colors[7], colors[8], colors[9]};
            return true;
        }) &&
        ReadStep([&] { return side.GetWhitePara(WhitePara); }) &&
        ReadStep([&] { return side.GetInputRelateCode(InputRelateCode); }) &&
        ReadStep([&] { return side.GetCodeLength(CodeLength); }) && ReadStep([&] {
            int percent = 0;
            if (!side.GetYJOfsetPercent(percent))
                return false;
            // Translates the stored choice: 1, 2 and 3 mean 25, 50 and 75 percent, and any other
            // value gives 0.
            OffsetPercent = percent == 1 ? 25 : percent == 2 ? 50 : percent == 3 ? 75 : 0;
            return true;
        });
}

void TSideDataManage::ApplyCurrentSide()
{
    if (!ProgSide || !ProgSide->HasRecords())
        return;
    // Reset beforehand because it is the last setting read: if ReadSideSettings stops early, the
    // percentage of the side before would otherwise remain.
    OffsetPercent = 0;
    ReadStep([&] { return ProgSide->GetSideName(SideName); });
    ReadStep([&] { return ProgSide->GetBoardRect(zbx0, zby0, PcbWidthMm, PcbHeightMm, JTInnerFlag); });
    ReadSideSettings();
    if (gMotion)
        gMotion->SetBoardOffset(zbx0, zby0);
    const MarkSearchBindings &b = TheMarkSearchBindings();
    Notify(b.ShowSideInfo);
    Notify(b.SetBoardMoved);
    // The mark selected before may belong to another side, so none is current after a change.
    CurrentMark = -1;
}

// Starts from an empty record, so when the parameters cannot be read the picture stays empty,
// which CheckSideFlag takes as no flag taught. A missing mmvsp1 alone does not count as a failure.
bool TSideDataManage::LoadWorkMark()
{
    WorkMark = TMarkPoint{};
    return ReadStep([&] {
        TMarkPoint &w = WorkMark;
        if (!ProgSide->GetMarkParams(w.mx, w.my, w.MarkSSFWmm, w.Dmp, w.MxaNew, w.MxbNew, w.MnaNew, w.MnbNew,
                                     w.Mask))
            return false;
        ProgSide->GetImg(w.Img);
        ReadStep([&] { return ProgSide->GetMmvsp1(w.mmvsp1); });
        return true;
    });
}

// Searches the taught flag of the current ProgSide row. With no picture taught, the answer depends
// on showMessage: true shows an error and gives false, while false lets the side pass.
bool TSideDataManage::CheckSideFlag(bool showMessage, bool showFailure)
{
    if (!ProgSide || !ProgSide->HasRecords())
        return false;
    // Read into a local variable, because RecognizeSide tries several sides and the member
    // settings must stay those of the current one.
    int appliModelId = 0;
    ReadStep([&] { return ProgSide->GetAppliModelID(appliModelId); });
    SetCameraLightMode(appliModelId, false);
    LoadWorkMark();
    if (!WorkMark.Img.IsEmpty()) {
        MarkShowFlags show;
        show.onSuccess = true;
        show.onFailure = showFailure;
        // Set after LoadWorkMark, which replaces the whole record.
        WorkMark.PictureSlot = 0;
        const bool found = SearchMarkPoint(show, WorkMark, true);
        Notify(TheMarkSearchBindings().HideMarkBox);
        return found;
    }
    if (showMessage) {
        TheDialogs().ShowDialog(Text("S2374"), kDialogError, true);
        return false;
    }
    return true;
}

// Mode 1 tries the sides until a flag matches, mode 2 steps to the next side, and any other mode
// stays on the current one. Only mode 1 always searches; in the others the flag is searched only
// with check set, and without it the result is true.
bool TSideDataManage::RecognizeSide(bool check)
{
    if (!ProgSide || !ProgSide->HasRecords())
        return false;
    const int sides = ProgSide->RecordCount();
    if (sides == 1 && !check)
        return true;
    const MarkSearchBindings &b = TheMarkSearchBindings();
    const int mode = b.SideChangeMode ? b.SideChangeMode() : 0;
    bool result = true;
    if (mode == 1) {
        QString before;
        ProgSide->GetSideName(before);
        const bool scrollHandler = ProgSide->AfterScrollEnabled();
        // The loop below moves through the sides, and with the handler on each step would load
        // that side's view.
        ProgSide->EnableAfterScroll(false);
        ProgSide->EnableControls(false);
        // Sorted by time of use and walked from the end, so the side recognised last is tried
        // first.
        ProgSide->SetIndexFieldNames(QStringLiteral("UseDateTime"));
        QString passed;
        ProgSide->Last();
        for (int i = 0; i < sides; ++i, ProgSide->Prior()) {
            double x0 = 0, y0 = 0, w = 0, h = 0;
            bool inner = false;
            ReadStep([&] { return ProgSide->GetBoardRect(x0, y0, w, h, inner); });
            // The offset has to be that of the side being tried, because its flag is searched in
            // relation to its own board origin.
            if (gMotion)
                gMotion->SetBoardOffset(x0, y0);
            if (CheckSideFlag(true, false)) {
                // The name is taken before the edit and the loop left right after it: the new time
                // changes the sort key and so moves the row within the index.
                ProgSide->GetSideName(passed);
                ProgSide->Edit();
                ProgSide->SetUseDateTime(DateTimeFromQt(QDateTime::currentDateTime()));
                ProgSide->Post();
                break;
            }
        }
        result = !passed.isEmpty();
        ProgSide->SetIndexFieldNames(QStringLiteral("SideName"));
        // Back in name order the cursor is placed explicitly: on the side that passed, or on the
        // one that was current before.
        ProgSide->Locate(QStringLiteral("SideName"), result ? passed : before);
        if (result) {
            // The scroll handler is still off here, so the view of the recognised side has to be
            // loaded by a direct call.
            if (DocBindings().LoadSideView)
                DocBindings().LoadSideView(ProgSide->DataSet());
        } else if (gMotion) {
            // The tried sides moved the board offset; the current side keeps its own.
            gMotion->SetBoardOffset(zbx0, zby0);
        }
        ProgSide->EnableControls(true);
        ProgSide->EnableAfterScroll(scrollHandler);
    } else if (mode == 2) {
        ProgSide->Next();
        // Stepping past the last side wraps round: with three sides the third is followed by the
        // first.
        if (ProgSide->Eof())
            ProgSide->First();
        if (check)
            result = CheckSideFlag(true, false);
    } else if (check) {
        result = CheckSideFlag(true, false);
    }
    if (!result)
        ShowResultText(Text("S2504"), Qt::red);
    return result;
}

// Returns counts for the current side; a table that is not active counts 0. Two components with 3
// and 4 windows give components = 2 and windows = 7. The side filter stays on MarkJT0, whereas
// NcCompM and NcCompD end without a filter.
void TSideDataManage::CountSideItems(int &positions, int &components, int &windows)
{
    positions = components = windows = 0;
    const QString filter = SideFilter(SideName);
    if (MarkJT0 && MarkJT0->Active()) {
        MarkJT0->SetFilter(filter);
        positions = MarkJT0->RecordCount();
    }
    if (!NcCompM || !NcCompM->Active())
        return;
    NcDataLinksDetached detached;
    NcCompM->SetFilter(filter);
    components = NcCompM->RecordCount();
    if (NcCompD && NcCompD->Active()) {
        // The windows are counted by number, apart from the component the detail link follows.
        TDataSource *master = nullptr;
        QString masterFields;
        // Saved so that the detail link can be put back as it was after the count.
        NcCompD->GetMaster(master, masterFields);
        NcCompD->SetMaster(nullptr, QString());
        for (NcCompM->First(); !NcCompM->Eof(); NcCompM->Next()) {
            int yjid = 0;
            if (!NcCompM->GetYJID(yjid))
                continue;
            NcCompD->SetFilter(QStringLiteral("YJID = %1").arg(yjid));
            windows += NcCompD->RecordCount();
        }
        NcCompD->SetFilter(QString());
        NcCompD->SetMaster(master, masterFields);
    }
    NcCompM->SetFilter(QString());
}

// Blocks take precedence: a side with 6 blocks and 2 marks needs 6 codes. With the relate-code
// setting on, or with no blocks, the marks are counted, giving 2.
int TSideDataManage::GetCodeCount()
{
    bool relateCode = false;
    if (ProgSide && ProgSide->HasRecords())
        ReadStep([&] { return ProgSide->GetInputRelateCode(relateCode); });
    const QString filter = SideFilter(SideName);
    if (!relateCode && gdsBlock && gdsBlock->Active()) {
        gdsBlock->SetFilter(filter);
        const int blocks = gdsBlock->RecordCount();
        gdsBlock->SetFilter(QString());
        if (blocks > 0)
            return blocks;
    }
    if (!MarkData || !MarkData->Active())
        return 0;
    MarkData->SetFilter(filter);
    return MarkData->RecordCount();
}

// Builds the name from the type's prefix and a running number per prefix. An unknown type gives an
// empty prefix, and without the counter table the number is 1.
QString TSideDataManage::NewCompName(const QString &compTypeId)
{
    QString prefix;
    if (TDataSetRW *types = DocBindings().CompTypes; types && types->HasRecords()) {
        // The component types are a bound table shared with others, so its cursor is put back
        // after the lookup.
        const TBookmark mark = types->GetBookmark();
        if (types->Locate(QStringLiteral("CompTypeId"), compTypeId))
            prefix = types->GetFieldValue(QStringLiteral("PreChar")).toString();
        TBookmark back = mark;
        types->GotoBookmark(back, true);
    }
    int number = 0;
    if (gdsNameMaxID) {
        gdsNameMaxID->GetMaxID(QStringLiteral("COMP"), prefix, number);
        ++number;
        // Stored at once, so the next call with the same prefix gets the next number even if this
        // name is not used.
        gdsNameMaxID->RaiseMaxID(QStringLiteral("COMP"), prefix, number);
    } else {
        number = 1;
    }
    // Adding 100000 supplies the leading zeros: number 7 becomes 100007, and its last four digits
    // are 0007.
    return prefix + QString::number(number + 100000).right(4);
}

// Returns the mark number, not the component's, or -1 when nothing was added. The position is
// stored in board coordinates: a located mark converts it from machine coordinates, otherwise it
// is taken as given.
int TSideDataManage::AddComponent(const QString &compTypeId, int width, int height, int angle, int jt90,
                                  const QString &name, const QString &cadBzName, int markId, double x,
                                  double y)
{
    if (!IsMarkValid(markId) || !NcCompM || !NcCompM->Active() || !gdsProgMain)
        return -1;
    const TMarkData &mark = Marks[static_cast<size_t>(markId)];
    double bx = x, by = y;
    if (mark.Found)
        mark.Transform.MachineToBoard(x, y, bx, by);
    // The same point is passed as both corners, so this tests a single position and not the
    // component's full size.
    if (!RectInsideRect(mark.zbx0, mark.zby0, mark.zbx0 + mark.zbx1, mark.zby0 + mark.zby1, bx, by, bx, by)) {
        TheDialogs().ShowTimedMessage(Text("S2372"));
        return -1;
    }
    // A name is drawn only after the position check, so a refused component uses up no number.
    const QString compName = name.isEmpty() ? NewCompName(compTypeId) : name;
    NcCompM->Append();
    NcCompM->SetMarkID(markId);
    NcCompM->SetSideName(SideName);
    NcCompM->SetYJID(gdsProgMain->YJID());
    NcCompM->SetCompTypeID(compTypeId);
    NcCompM->SetStandardID(0);
    NcCompM->SetSizeAngleName(width, height, angle, compName, compName);
    NcCompM->SetXmmYmm(bx, by);
    NcCompM->SetJt0(0);
    NcCompM->SetJt90(jt90);
    const QString no = QStringLiteral("N");
    NcCompM->SetStudyPauseMask(no, no, no);
    NcCompM->SetCADBzName(cadBzName);
    NcCompM->SetMmvsp1(gPixelsPerMm);
    NcCompM->SetCodeType(0);
    NcCompM->Post();
    return markId;
}

// Adds a window to the component whose number gdsProgMain holds at this moment. Both numbers are
// used as they stand and are not advanced here, so they must be set before the call. The position
// is converted only for a valid, located mark.
void TSideDataManage::AddComponentWindow(int markId, int width, int height, int angle, int imgId,
                                         bool polarity, const QString &inspectKind, bool needInspect,
                                         bool isBody, const QString &loc, const QString &hint, double x,
                                         double y)
{
    if (markId < 0 || !NcCompD || !NcCompD->Active() || !gdsProgMain)
        return;
    double bx = x, by = y;
    if (IsMarkValid(markId) && Marks[static_cast<size_t>(markId)].Found)
        Marks[static_cast<size_t>(markId)].Transform.MachineToBoard(x, y, bx, by);
    const auto yesNo = [](bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); };
    NcCompD->Append();
    NcCompD->SetXmmYmm(bx, by);
    NcCompD->SetSizeAngle(width, height, angle);
    NcCompD->SetWindowInfo(yesNo(polarity), inspectKind, yesNo(needInspect), yesNo(isBody), loc, imgId);
    NcCompD->SetYjidYjidd(gdsProgMain->YJID(), m_maxYJIDD);
    NcCompD->SetHint(hint);
    NcCompD->Post();
}

// Gives each component of the side the number of the block it lies in and stores the count in each
// block. The blocks are read into memory first; if that fails, no component is changed. A side
// without blocks is left as it is.
void TSideDataManage::AssignBlocks(const QString &sideName)
{
    if (!gdsBlock || !gdsBlock->Active() || !NcCompM || !NcCompM->Active())
        return;
    const QString filter = SideFilter(sideName);
    gdsBlock->SetFilter(filter);
    if (!gdsBlock->HasRecords()) {
        gdsBlock->SetFilter(QString());
        return;
    }
    std::vector<TBlock> blocks;
    try {
        for (gdsBlock->First(); !gdsBlock->Eof(); gdsBlock->Next()) {
            TBlock block;
            // The argument order is both X values and then both Y values, unlike the order of the
            // fields in TBlock.
            gdsBlock->GetRectAngle(block.ZbX0, block.ZbX1, block.ZbY0, block.ZbY1, block.Angle);
            gdsBlock->GetBlockID(block.BlockID);
            if (block.Angle > 0) {
                gdsBlock->GetWidth1Height1(block.Width1, block.Height1);
                // The corners follow from the bounding box and the block's own height. For 30
                // degrees, Height1 10, and a box from 0,0 to 22.32,18.66 mm, hc is 8.66 and hs is
                // 5. The corners are then 0,8.66; 17.32,18.66; 22.32,10; and 5,0 mm, with the
                // first repeated to close the outline.
                const double theta = block.Angle * M_PI / 180.0;
                const double hc = block.Height1 * std::cos(theta);
                const double hs = block.Height1 * std::sin(theta);
                block.Corners = {{Fiftieths(block.ZbX0), Fiftieths(block.ZbY0 + hc)},
                                 {Fiftieths(block.ZbX1 - hs), Fiftieths(block.ZbY1)},
                                 {Fiftieths(block.ZbX1), Fiftieths(block.ZbY1 - hc)},
                                 {Fiftieths(block.ZbX0 + hs), Fiftieths(block.ZbY0)},
                                 {Fiftieths(block.ZbX0), Fiftieths(block.ZbY0 + hc)}};
            }
            blocks.push_back(std::move(block));
        }
    } catch (const std::exception &e) {
        qCWarning(lcTables) << "Cannot read the blocks of side" << sideName << ":" << e.what();
        gdsBlock->SetFilter(QString());
        return;
    }

    NcDataLinksDetached detached;
    try {
        NcCompM->SetFilter(filter);
        for (NcCompM->First(); !NcCompM->Eof(); NcCompM->Next()) {
            double x = 0, y = 0;
            NcCompM->GetXmmYmm(x, y);
            // Stays -1 for a component outside all blocks, which also overwrites a number from an
            // earlier assignment.
            int blockId = -1;
            for (TBlock &block : blocks) {
                // For an unrotated block the borders do not count as inside: a component exactly
                // on an edge is not assigned to it.
                const bool inside =
                    block.Angle > 0 ? PointInPolygon(QPoint(Fiftieths(x), Fiftieths(y)), block.Corners)
                                    : (block.ZbX0 < x && x < block.ZbX1 && block.ZbY0 < y && y < block.ZbY1);
                if (inside) {
                    blockId = block.BlockID;
                    ++block.CompQty;
                    // The first block in table order wins, so a component in an overlap is counted
                    // once.
                    break;
                }
            }
            NcCompM->Edit();
            NcCompM->SetBlockID(blockId);
            NcCompM->Post();
        }
        for (const TBlock &block : blocks) {
            if (!gdsBlock->Locate(QStringLiteral("BlockID"), block.BlockID))
                continue;
            int ngRate = 0, compQty = 0;
            // Rate and count are written by one call, so the rate is read first and passed back
            // unchanged.
            gdsBlock->GetNgRateCompQty(ngRate, compQty);
            gdsBlock->Edit();
            gdsBlock->SetNgRateCompQty(ngRate, block.CompQty);
            gdsBlock->Post();
        }
    } catch (const std::exception &e) {
        qCWarning(lcTables) << "Assigning the blocks of side" << sideName << "failed:" << e.what();
    }
    NcCompM->SetFilter(QString());
    gdsBlock->SetFilter(QString());
}

// The new picture goes into a local bitmap and replaces the stored one only when the scan
// succeeded. On failure SidePicture is read back from the row, and scale and table keep their
// values.
bool TSideDataManage::CreateMiniature(double scale)
{
    if (!ProgSide || !ProgSide->HasRecords())
        return false;
    const MarkSearchBindings &b = TheMarkSearchBindings();
    Notify(b.SetRunKind, 2);
    ReadStep([&] { return ProgSide->GetBoardRect(zbx0, zby0, PcbWidthMm, PcbHeightMm, JTInnerFlag); });
    if (gMotion)
        gMotion->SetBoardOffset(zbx0, zby0);
    Bitmap24 picture;
    const bool made =
        b.ScanSide && b.ScanSide(zbx0, zby0, PcbWidthMm, PcbHeightMm, scale, picture) && !picture.IsEmpty();
    if (!made) {
        ProgSide->GetSlt(SidePicture);
        // The run kind set to 2 above has to return to 0 on both ways out, here and after success.
        Notify(b.SetRunKind, 0);
        return false;
    }
    MiniatureScale = scale;
    SidePicture = picture;
    ProgSide->Edit();
    ProgSide->SetSlt(picture);
    ProgSide->SetSltbl(scale);
    ProgSide->Post();
    Notify(b.ShowMiniature, SidePicture, scale);
    Notify(b.SetRunKind, 0);
    return true;
}

// Moves to the position, grabs a field and cuts a square of the given size round the field's
// centre: a field 640 pixels wide is cut round column 320. The lens angle is passed negated to
// cancel the camera's rotation. When the grab fails, the target is left untouched.
bool TSideDataManage::GrabWindowAt(Bitmap24 &target, int size, double margin, double x, double y)
{
    double fieldX = 0, fieldY = 0;
    if (!GrabFieldAt(x, y, fieldX, fieldY))
        return false;
    const Bitmap24 &grab = GrabBitmap();
    double ppmX = 0, ppmY = 0, lensAngle = 0;
    CalibratedResolution(ppmX, ppmY, lensAngle);
    CutComponentWindowSmoothed(grab, target, 0, -lensAngle, size, size, grab.Width() / 2.0,
                               grab.Height() / 2.0, margin, margin, gPixelsPerMm, ppmX, ppmY, 0);
    return true;
}
