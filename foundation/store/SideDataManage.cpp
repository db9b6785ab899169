#include "foundation/store/SideDataManage.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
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
#include "platform/dataset/DataSource.h"
#include "platform/storage/SafeFileReplace.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcTables)

TSideDataManage *gSideDataManage = nullptr;
std::atomic<bool> gProgramOpen{false};
QString gProgName;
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

template <typename T> void FreeGlobal(T *&table)
{
    delete table;
    table = nullptr;
}

// Appends one row to target with every field of source's current row that target also has.
// Layouts of older files may carry fields the current one dropped; those are left behind.
void AppendRowByName(const TDataSetRW &source, TDataSetRW &target)
{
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

void StartPageLimits()
{
    gStdPageRows = 200;
    gImgPageMB = 50;
}

void LowerStdPageLimits()
{
    gStdPageRows = 100;
    gImgPageMB = 30;
}

void LowerImgPageLimit()
{
    gImgPageMB = gImgPageMB <= 30 ? 20 : 30;
}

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

bool IsLocalSaveName(const QString &fileName)
{
    return fileName.right(11).toUpper() == QLatin1String("LOCALDB.DAT");
}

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
        SetContainers(gProgFile);
        LoadTables();
        LinkTables();
        gProgramOpen = true;
    } catch (const std::exception &e) {
        qCWarning(lcTables) << "Cannot open program" << fileName << ":" << e.what();
        gProgramOpen = false;
    }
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
        TDataSetRW noCompTypes;
        gdsNameMaxID->Build(*gdsStandardM, Bindings().CompTypes ? *Bindings().CompTypes : noCompTypes,
                            *NcCompM);
    } catch (const std::exception &e) {
        qCWarning(lcTables) << "Cannot build the name counters of" << fileName << ":" << e.what();
    }
    ProgSide->SetAfterScroll(Bindings().LoadSideView);
    ProgSide->BindDataSource(Source(Bindings().ProgSide, m_ownProgSide));
    ProgSide->EnableAfterScroll(true);
    gStandardsModified = true;
}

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

void TSideDataManage::SetContainers(TMulFile *container)
{
    for (TDataSetRW *table : std::initializer_list<TDataSetRW *>{
             gdsProgMain, ProgSide.get(), MarkData.get(), gdsStandardM, gdsStandardD, gdsStandardImg,
             gdsShield, NcCompM.get(), NcCompD.get(), MarkJT0.get(), gdsBlock, gdsSnPara})
        if (table)
            table->SetContainer(container);
}

void TSideDataManage::LoadTables()
{
    gdsProgMain->LoadFromContainer();
    int dbVer = 0;
    if (!gdsProgMain->GetDBver(dbVer))
        throw StorageError(QStringLiteral("The program header has no row."));
    gProgDBver = dbVer;
    ProgSide->LoadFromContainer();
    MarkData->LoadAndFindMaxId();
    const int maxMarkId = MarkData->MaxMarkID();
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
    m_pendingMaxMarkId = maxMarkId;
}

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

    if (!MarkData->HasRecords())
        return;
    for (MarkData->First(); !MarkData->Eof(); MarkData->Next()) {
        int markId = -1;
        QString sideName;
        MarkData->GetMarkID(markId);
        MarkData->GetSideName(sideName);
        double originX = 0, originY = 0, width = 0, height = 0;
        bool inner = false;
        if (ProgSide->HasRecords() && ProgSide->Locate(QStringLiteral("SideName"), sideName) &&
            ProgSide->GetBoardRect(originX, originY, width, height, inner)) {
            // Older programs had one mark block per board: the whole board of its side.
            MarkData->Edit();
            MarkData->SetRect(0, 0, width, height);
            MarkData->SetMask(false);
            MarkData->Post();
        }
        const QString prefix = QStringLiteral("Mark%1").arg(markId);
        LoadTemporary(components, prefix + QStringLiteral("NcCompM"));
        LoadTemporary(windows, prefix + QStringLiteral("NcCompD"));
        LoadTemporary(positions, prefix + QStringLiteral("JT0"));
        if (components.HasRecords())
            for (components.First(); !components.Eof(); components.Next()) {
                AppendRowByName(components, *NcCompM);
                NcCompM->SetSideName(sideName);
                NcCompM->SetMarkID(markId);
                NcCompM->Post();
            }
        if (windows.HasRecords())
            for (windows.First(); !windows.Eof(); windows.Next()) {
                AppendRowByName(windows, *NcCompD);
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

TDataSource *TSideDataManage::Source(TDataSource *bound, std::unique_ptr<TDataSource> &own)
{
    if (bound)
        return bound;
    if (!own)
        own = std::make_unique<TDataSource>();
    return own.get();
}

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
    gdsStandardD->SetMaster(standardM, QStringLiteral("StandardID"));
    gdsStandardImg->SetIndexFieldNames(QStringLiteral("ImgID"));
    gdsStandardImg->SetMaster(standardD, QStringLiteral("ImgID"));
    if (bindings.StandardsBound)
        bindings.StandardsBound();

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

TSideDataManage::~TSideDataManage()
{
    const SideDataBindings &bindings = Bindings();
    if (bindings.FreeShieldFrames)
        bindings.FreeShieldFrames();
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

void TSideDataManage::WriteTables()
{
    gdsProgMain->SaveToContainer();
    ProgSide->SaveToContainer();
    MarkData->SaveToContainer();
    StartPageLimits();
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
        SetContainers(nullptr);
        delete gProgFile;
        gProgFile = nullptr;
        if (ok) {
            ClearReadOnlyAttr(fileName);
            // The backup is always that of this save: an older one goes even when there is no
            // previous file to keep.
            if (QFileInfo::exists(backup) && !QFile::remove(backup)) {
                ClearReadOnlyAttr(backup);
                QFile::remove(backup);
            }
            ok = replace.Commit(&error);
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
    if (IsLocalSaveName(fileName))
        gLocalSaveModified = false;
    else
        gProgramModified = false;
    NotifyDataChanged();
    return true;
}
