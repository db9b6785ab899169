/*
 * Writes a reviewed board to its destinations: database rows, defect pictures, export and .link
 * files, and the rewritten .NG file. SaveBoardResult drives it: for each block it gathers the row
 * into a Block, walks the defects, stores and exports them and updates the block's row; after the
 * blocks come the link file, the program change, the .NG file and the repeat count. The helpers
 * read the current rows of the shared tables, so cursor positions and filters are part of their
 * input.
 */
#include "results/BoardSave.h"

#include "foundation/Conversions.h"
#include "foundation/ProgramFiles.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Paths.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsJtImg.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/dsYJNG.h"
#include "platform/storage/SafeFileReplace.h"
#include "results/ExportFiles.h"
#include "results/NgReview.h"
#include "vision/PictureCodecs.h"
#include "vision/WindowCutting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cmath>
#include <set>
#include <vector>

Q_LOGGING_CATEGORY(lcSave, "aoi.review.save")

namespace {

const QString kDbFail = QStringLiteral("save to db fail!");
const QString kFileFail = QStringLiteral("Save File fail!");
constexpr double kCropMarginMm = 0.4;

int Rounded(double value)
{
    // nearbyint follows the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<int>(std::nearbyint(value));
}

QString Stamp(const char *pattern, TDateTime value)
{
    return FormatDateTime(QString::fromLatin1(pattern), value);
}

QByteArray ReadWhole(const QString &fileName, bool *ok)
{
    QFile file(fileName);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

// Copies source over target through a temporary file, so target is never half written.
bool CopyOver(const QString &source, const QString &target)
{
    bool ok = false;
    const QByteArray bytes = ReadWhole(source, &ok);
    QString why;
    if (ok && ReplaceFileContents(target, bytes, &why))
        return true;
    qCWarning(lcSave) << "copy failed:" << source << "->" << target << why;
    return false;
}

void AddField(TClientDataSet &data, const char *name, TFieldType type, int size = 0)
{
    data.FieldDefs().Add(QString::fromLatin1(name), type, size);
}

} // namespace

// Turns a barcode into a file name stem. A code that IsSafeNgLevel refuses is replaced by the
// board's time stamp down to the second, so unsuitable text read from a board does not reach the
// path.
QString SafeCodeStem(const QString &code, TDateTime pcbId)
{
    return IsSafeNgLevel(code) ? code : Stamp("yyyymmddhhnnss", pcbId);
}

// Gives the folder of a machine's share, or an empty text when the name cannot serve as a folder
// level. The name is upper-cased for the lookup, so the keys of ShareMap must be upper case to
// match. Unmapped machines use a folder of their own name under Share in gAppPath.
QString MachineShareFolder(const ReviewSettings &settings, const QString &machine)
{
    if (!IsSafeNgLevel(machine))
        return QString();
    const QString mapped = settings.ShareMap.value(machine.toUpper());
    if (!mapped.isEmpty())
        return SettingsFolder(mapped);
    return QDir(gAppPath).filePath(QStringLiteral("Share/") + machine) + QLatin1Char('/');
}

// One block as read from its MQNG row.
struct BoardResultSave::Block
{
    TDateTime pcbId = 0;
    QString pcbIdText, side, barcode, barcodeUsed;
    int lineId = 0;
    // Read from the block's row: keeps the block out of the database and also out of the export
    // buffers.
    bool notSaveToDb = false;
    int machineId = 0;
    QString machine, pcName, productLine;
    QString progType, progName;
    int compQty = 0, frameQty = 0, ngCompQty = 0;
    QString bigPcbCode, relateCode;
    int relateCodeType = 0;
    double testTime = 0;
    // What the block's save writes.
    std::vector<SpcComponentRow> components;
    SpcBoardRow board;

    bool ToDatabase(const ReviewSettings &settings) const { return settings.SaveToDB && !notSaveToDb; }
};

BoardResultSave::BoardResultSave(const ReviewSettings &settings, ReviewBoardTables tables,
                                 std::shared_ptr<ISpcSql> sql)
    : m_settings(settings), m_tables(tables), m_store(sql ? SpcStore(std::move(sql)) : SpcStore())
{
    CreateExportBuffers();
    CreateWarningTables();
}

// Drops and rebuilds the two export tables, CdsSaveM for the board and CdsSaveD for its
// components. SaveBoardResult calls it again between blocks, which is why the tables are closed
// and their field lists cleared first.
void BoardResultSave::CreateExportBuffers()
{
    for (TClientDataSet *data : {&CdsSaveM, &CdsSaveD}) {
        data->Close();
        data->FieldDefs().Clear();
    }
    AddField(CdsSaveM, "PCBID", ftString, 30);
    AddField(CdsSaveM, "ProgName", ftWideString, 100);
    AddField(CdsSaveM, "PcbSide", ftWideString, 10);
    AddField(CdsSaveM, "PcbResult", ftString, 10);
    AddField(CdsSaveM, "MachineID", ftString, 30);
    AddField(CdsSaveM, "PcbBarcode", ftWideString, 100);
    AddField(CdsSaveM, "Ngsum", ftInteger);
    AddField(CdsSaveM, "WpNgsum", ftInteger);
    AddField(CdsSaveM, "OkNgSum", ftInteger);
    AddField(CdsSaveM, "UserID", ftWideString, 50);
    AddField(CdsSaveM, "ClassID", ftWideString, 50);
    AddField(CdsSaveM, "LineID", ftWideString, 50);
    AddField(CdsSaveM, "CompQty", ftInteger);
    AddField(CdsSaveM, "FrameQty", ftInteger);
    AddField(CdsSaveM, "MarkQuoteLineID", ftInteger);
    AddField(CdsSaveM, "RepairFlag", ftBoolean);
    AddField(CdsSaveM, "WorkingPaper", ftWideString, 100);
    AddField(CdsSaveM, "BigPCBCode", ftWideString, 100);
    AddField(CdsSaveM, "RelateCode", ftWideString, 100);
    AddField(CdsSaveM, "RelateCodeType", ftInteger);
    AddField(CdsSaveD, "PCBID", ftString, 30);
    AddField(CdsSaveD, "YJID", ftInteger);
    AddField(CdsSaveD, "Loc", ftWideString, 20);
    AddField(CdsSaveD, "Angle", ftInteger);
    AddField(CdsSaveD, "xmm", ftBCD);
    AddField(CdsSaveD, "ymm", ftBCD);
    AddField(CdsSaveD, "NGname", ftWideString, 30);
    AddField(CdsSaveD, "BZname", ftWideString, 20);
    AddField(CdsSaveD, "Item", ftWideString, 50);
    AddField(CdsSaveD, "CompName", ftWideString, 30);
    CdsSaveM.CreateDataSet();
    CdsSaveD.CreateDataSet();
    // The column titles of the export files.
    const char *const mLabels[] = {"PCB编号", "产品名称",    "面",         "测试结果",   "机器编号",
                                   "条码",    "PCB Ng 总数", "误判Ng数量", "确认NG数量", "操作员",
                                   "班次",    "线别",        "元件数量",   "检测点数",   "子板编号",
                                   "维修",    "工单",        "大板条码",   "关联条码",   "关联条码类型"};
    const char *const dLabels[] = {"PCB编号", "元件编号", "元件位置", "角度", "X坐标",
                                   "Y坐标",   "NG名称",   "标准名称", "料号", "元件名称"};
    // Labels go to fields by position, so a field added above needs its label at the same place in
    // the array; with fewer labels than fields the loop would read past the array's end.
    for (int i = 0; i < CdsSaveM.FieldCount(); ++i)
        CdsSaveM.Fields(i)->SetDisplayLabel(QString::fromUtf8(mLabels[i]));
    for (int i = 0; i < CdsSaveD.FieldCount(); ++i)
        CdsSaveD.Fields(i)->SetDisplayLabel(QString::fromUtf8(dLabels[i]));
}

// CdsWarningD logs defects, one row per SID and YJID. CdsWarningTotal is recomputed from it, and
// CdsWarningDisp takes the rows above a limit. Flag 1 marks a row counting all occurrences in
// TotalQty, Flag 2 a run over consecutive SIDs in SeriallyQty, bounded by FirstSID and LastSID.
void BoardResultSave::CreateWarningTables()
{
    AddField(CdsWarningD, "SID", ftInteger);
    AddField(CdsWarningD, "YJID", ftInteger);
    AddField(CdsWarningD, "LOC", ftWideString, 20);
    AddField(CdsWarningD, "NGResult", ftWideString, 30);
    AddField(CdsWarningD, "Barcode", ftWideString, 100);
    AddField(CdsWarningD, "TestTime", ftDateTime);
    CdsWarningD.CreateDataSet();
    for (TClientDataSet *data : {&CdsWarningTotal, &CdsWarningDisp}) {
        AddField(*data, "YJID", ftInteger);
        AddField(*data, "Loc", ftWideString, 20);
        AddField(*data, "TotalQty", ftInteger);
        AddField(*data, "SeriallyQty", ftInteger);
        AddField(*data, "LastSID", ftInteger);
        AddField(*data, "TestTime", ftDateTime);
        AddField(*data, "FirstSID", ftInteger);
        AddField(*data, "Flag", ftInteger);
        data->CreateDataSet();
    }
}

// SaveBoardResult clears m_dbMessageShown at its start, so a save with several failing blocks
// shows the message once.
void BoardResultSave::ShowDbFailure()
{
    if (m_dbMessageShown)
        return;
    m_dbMessageShown = true;
    TheDialogs().ShowTimedMessage(kDbFail);
}

// Replaces the block's rows in the database: old rows of the same board id and machine go first,
// then the components and the board row are inserted. With deleteOnly nothing is inserted. A block
// not meant for the database counts as stored, so it does not make the save fail.
bool BoardResultSave::StoreBlockRows(const Block &block, bool deleteOnly)
{
    if (!block.ToDatabase(m_settings))
        return true;
    const bool stored = m_store.inTransaction([&] {
        if (!m_store.deleteBoard(block.pcbIdText, QString::number(block.machineId)))
            return false;
        if (deleteOnly)
            return true;
        for (const SpcComponentRow &row : block.components)
            if (!m_store.insertComponent(row))
                return false;
        return m_store.insertBoard(block.board);
    });
    if (!stored) {
        qCWarning(lcSave).noquote() << "block" << block.lineId << "of" << block.pcbIdText
                                    << "not stored:" << m_store.LastError();
        ShowDbFailure();
    }
    return stored;
}

// Cuts the current yjng component out of a field picture with the margin on both sides: width 100
// at mmvsp1 20 gives 100 + 2 * 0.4 * 20 = 116. The result is empty for an empty field, an mmvsp1
// that is not positive, or a size that rounds below 1.
Bitmap24 BoardResultSave::CropComponentImage(const Bitmap24 &field, int width, int height) const
{
    const TdsYJNG &yjng = *m_tables.yjng;
    double mmvsp1 = 0, mmvsp4x = 0, mmvsp4y = 0, jtPx = 0, jtPy = 0, dctJd = 0;
    yjng.GetMmvsp1(mmvsp1);
    yjng.GetMmvsp4(mmvsp4x, mmvsp4y);
    yjng.GetJtPxPyDctJd(jtPx, jtPy, dctJd);
    Bitmap24 cut;
    if (field.Width() <= 0 || mmvsp1 <= 0)
        return cut;
    const int w = Rounded(width + 2 * kCropMarginMm * mmvsp1);
    const int h = Rounded(height + 2 * kCropMarginMm * mmvsp1);
    if (w < 1 || h < 1)
        return cut;
    CutRotatedWindow(field, cut, w, jtPx, jtPy, dctJd, mmvsp4x / mmvsp1, mmvsp4y / mmvsp1, h);
    return cut;
}

// Stores the picture of the current yjng component, cut from its field picture in jtng when
// JtImgFromNgTable is set and jtng has rows, otherwise taken from the JPEG in yjng. work and
// workField belong to the caller and carry the last field from one component to the next, so
// neighbours on one field load it once.
bool BoardResultSave::SaveNgPicture(const Block &block, int yjid, Bitmap24 &work, int &workField)
{
    TdsYJNG &yjng = *m_tables.yjng;
    TdsJtImg &jtng = *m_tables.jtng;
    QByteArray jpeg;
    if (m_settings.JtImgFromNgTable && jtng.RecordCount() > 0) {
        int jt = -1;
        yjng.GetJt(jt);
        if (workField != jt) {
            // The field is noted and work emptied before the lookup, so a missing field leaves no
            // older picture behind and is not searched again for the next component on it.
            workField = jt;
            work = Bitmap24();
            if (jtng.Locate(QStringLiteral("JtID"), jt))
                jtng.GetJtImg(work);
        }
        if (work.Width() <= 0)
            return false;
        int width = 0, height = 0;
        double mmvsp1 = 0, reference = 0;
        yjng.GetSize(width, height);
        yjng.GetMmvsp1(mmvsp1);
        m_tables.mqng->GetMmvsp1(reference);
        if (mmvsp1 > 0 && mmvsp1 < reference) {
            width = Rounded(width * reference / mmvsp1);
            height = Rounded(height * reference / mmvsp1);
        }
        const Bitmap24 cut = CropComponentImage(work, width, height);
        if (cut.Width() <= 0)
            return false;
        jpeg = EncodeJpeg(cut, 100);
    } else if (!yjng.GetBaseImgJpeg(jpeg)) {
        return false;
    }
    if (jpeg.isEmpty())
        return false;
    const QString name =
        Stamp("yyyymmdd-hhnnsszzz", block.pcbId) + QString::number(yjid) + QStringLiteral(".jpg");
    const QString folder = m_settings.NgImgPath + Stamp("yyyymmdd", block.pcbId) + QLatin1Char('/');
    if (!ProgramFiles::ForceFolder(folder) || !ReplaceFileContents(folder + name, jpeg)) {
        qCWarning(lcSave) << "NG picture not saved:" << folder + name;
        return false;
    }
    if (m_settings.SavePubNg && !m_settings.PubNgPath.isEmpty() && QFileInfo(m_settings.PubNgPath).isDir()) {
        // The machine name becomes a folder level, so it is checked first; skipping still returns
        // true because the local picture is already stored.
        if (!IsSafeNgLevel(block.pcName)) {
            qCWarning(lcSave) << "shared NG picture skipped: machine name" << block.pcName;
            return true;
        }
        const QString shared = m_settings.PubNgPath + QStringLiteral("SpcImg/") +
                               Stamp("yyyymm", block.pcbId) + QLatin1Char('/') + block.pcName +
                               QLatin1Char('/');
        if (!QDir().mkpath(shared) || !ReplaceFileContents(shared + name, jpeg))
            qCWarning(lcSave) << "shared NG picture not saved:" << shared + name;
    }
    return true;
}

// Packs settings, buffers, tables and operator inputs for ExportWriters. An exception is logged
// and becomes false, and SaveBoardResult carries on with the block either way.
bool BoardResultSave::DispatchExport(const Block &block, const QString &folder)
{
    ExportSources sources;
    sources.settings = &m_settings;
    sources.saveM = &CdsSaveM;
    sources.saveD = &CdsSaveD;
    sources.mqng = m_tables.mqng;
    sources.reviewList = m_tables.reviewList;
    sources.yjng = m_tables.yjng;
    sources.falseCallName = Inputs.FalseCallName;
    sources.operatorName = Inputs.OperatorName;
    sources.ngNames = &Inputs.NgNames;
    sources.language = Inputs.Language;
    sources.boardPictureRatio = Inputs.BoardPictureRatio;
    sources.now = Inputs.Now;
    ExportBlock exported;
    exported.pcbId = block.pcbId;
    exported.side = block.side;
    exported.pcName = block.pcName;
    exported.progName = block.progName;
    exported.barcodeUsed = block.barcodeUsed;
    exported.bigPcbCodeRead = block.bigPcbCode;
    try {
        return ExportWriters(sources, exported).Write(m_settings.CsvFormat, folder);
    } catch (const std::exception &e) {
        qCWarning(lcSave) << "export file not written:" << e.what();
        return false;
    }
}

// Lists the barcode of each block, with the first one as top panel id and file name stem. It moves
// the mqng cursor through the whole table, so it must run after the block loop.
bool BoardResultSave::WriteLinkFile(const QString &folder, TDateTime pcbId)
{
    TdsMarkQuoteNG &mqng = *m_tables.mqng;
    QStringList lines;
    QString first;
    mqng.First();
    for (; !mqng.Eof(); mqng.Next()) {
        TDateTime id = 0;
        QString side, barcode;
        int lineId = 0;
        mqng.GetBoard(id, side, barcode, lineId);
        if (lines.isEmpty()) {
            first = barcode;
            lines << QStringLiteral("[Linkage]") << QStringLiteral("Panel ID Top =") + barcode
                  << QStringLiteral("Panel ID Bot =");
        }
        lines << QStringLiteral("Block ID ") + QString::number(lineId + 1000).right(3) + QLatin1Char('=') +
                     barcode;
    }
    // Brings the cursor back from the end to a row, since RewriteNgFile reads board, program and
    // machine from the current one.
    mqng.Last();
    const QString fileName = folder + SafeCodeStem(first, pcbId) + QStringLiteral(".link");
    QString why;
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (ReplaceFileContents(fileName, EncodeExportText(text, m_settings.ExportEncoding), &why))
        return true;
    qCWarning(lcSave) << ".link file not written:" << fileName << why;
    return false;
}

// Writes the .NG file and then copies it out. The path comes from the current mqng row: one
// relative name serves under the NG folder, the machine's share and the public folder. A refused
// name or a failed write returns false; a failed copy does not.
bool BoardResultSave::RewriteNgFile(const QString &ngFolder, bool copyToShare)
{
    TdsMarkQuoteNG &mqng = *m_tables.mqng;
    TDateTime pcbId = 0;
    QString side, barcode, progType, progName, pcName, line;
    int lineId = 0, machineId = 0;
    mqng.GetBoard(pcbId, side, barcode, lineId);
    mqng.GetProgram(progType, progName);
    mqng.GetMachine(machineId, pcName, line);
    const QString relative = NgRelativeName(progName, pcbId, m_settings.NgSaveProgNameDir);
    if (relative.isEmpty()) {
        qCWarning(lcSave) << ".NG file refused: program name" << progName;
        TheDialogs().ShowTimedMessage(kFileFail);
        return false;
    }
    const QString root = ngFolder.endsWith(QLatin1Char('/')) ? ngFolder : ngFolder + QLatin1Char('/');
    const QString fileName = root + relative + QStringLiteral(".NG");
    QString why;
    if (!WriteReviewedNgFile(fileName, *m_tables.mqng, *m_tables.yjng, *m_tables.frameNg, &why)) {
        qCWarning(lcSave) << ".NG file not written:" << fileName << why;
        TheDialogs().ShowTimedMessage(kFileFail);
        return false;
    }
    if (copyToShare) {
        const QString share = MachineShareFolder(m_settings, pcName);
        // The share copy only replaces a file already there; a board the share does not hold is
        // not added.
        if (share.isEmpty())
            qCWarning(lcSave) << "share copy skipped: machine name" << pcName;
        else if (QFileInfo(share + relative + QStringLiteral(".NG")).isFile())
            CopyOver(fileName, share + relative + QStringLiteral(".NG"));
    }
    CopyNgFileToPub(m_settings, pcName, relative, fileName);
    return true;
}

// Builds the file under a temporary name: the folder is made, the old content copied, the three
// tables saved into it, and Commit puts the result in place. Each step runs only while written
// holds, and a failure ends in Discard. error is set on failure only and may be null.
bool WriteReviewedNgFile(const QString &fileName, TdsMarkQuoteNG &mqng, TdsYJNG &yjng, TdsFrameNG &frameNg,
                         QString *error)
{
    // The new file starts as a copy of the old one, so its other streams (the field pictures) stay.
    QString why;
    bool written = QDir().mkpath(QFileInfo(fileName).absolutePath());
    SafeFileReplace save(fileName);
    written = written && save.Begin(&why);
    const bool existed = QFileInfo(fileName).isFile();
    if (written && existed) {
        bool read = false;
        const QByteArray old = ReadWhole(fileName, &read);
        QFile temp(save.TempFileName());
        // A short write counts as failure, otherwise a truncated copy would go on to replace the
        // full file.
        written = read && temp.open(QIODevice::WriteOnly) && temp.write(old) == old.size();
        temp.close();
        if (!written)
            why = QStringLiteral("the old file could not be copied");
    }
    if (written) {
        TDataSetRW *tables[] = {&mqng, &yjng, &frameNg};
        try {
            // The first-time case is passed as !existed, so an old file's copy is opened and not
            // started afresh. The container lives in this inner scope and is therefore destroyed
            // before Commit runs.
            TMulFile container(save.TempFileName(), !existed);
            for (TDataSetRW *table : tables) {
                table->SetContainer(&container);
                table->SaveToContainer();
                // The container is local, so a table must not keep pointing to it.
                table->SetContainer(nullptr);
            }
        } catch (const std::exception &e) {
            // The exception may have left a table attached to the container, which is gone by now,
            // so all three are detached.
            for (TDataSetRW *table : tables)
                table->SetContainer(nullptr);
            why = QString::fromUtf8(e.what());
            written = false;
        }
    }
    written = written && save.Commit(&why);
    if (!written) {
        save.Discard();
        if (error)
            *error = why;
    }
    return written;
}

// Copies the .NG file below the public folder, keeping its relative path. The machine's folder
// there must already exist, otherwise nothing is copied; only the levels below it are created.
// Nothing is returned, and a failed copy is just logged.
void CopyNgFileToPub(const ReviewSettings &settings, const QString &machine, const QString &relative,
                     const QString &fileName)
{
    if (!settings.SavePubNg || settings.PubNgPath.isEmpty())
        return;
    if (!IsSafeNgLevel(machine)) {
        qCWarning(lcSave) << "shared .NG copy skipped: machine name" << machine;
        return;
    }
    if (!QFileInfo(settings.PubNgPath + machine).isDir())
        return;
    const QString target = settings.PubNgPath + machine + QLatin1Char('/') + relative + QStringLiteral(".NG");
    if (QDir().mkpath(QFileInfo(target).absolutePath()))
        CopyOver(fileName, target);
}

// Starts a run for the current CdsWarningD row: a Flag 2 row of length 1 whose first and last SID
// are that row's. CountRepeatDefects calls it when no run can be extended.
void BoardResultSave::UpdateRepeatDefectCounts()
{
    CdsWarningTotal.Append();
    CdsWarningTotal.FieldByName(QStringLiteral("YJID"))
        ->Assign(*CdsWarningD.FieldByName(QStringLiteral("YJID")));
    CdsWarningTotal.FieldByName(QStringLiteral("Loc"))
        ->Assign(*CdsWarningD.FieldByName(QStringLiteral("LOC")));
    CdsWarningTotal.FieldByName(QStringLiteral("SeriallyQty"))->SetAsInteger(1);
    const int sid = CdsWarningD.FieldByName(QStringLiteral("SID"))->AsInteger();
    CdsWarningTotal.FieldByName(QStringLiteral("FirstSID"))->SetAsInteger(sid);
    CdsWarningTotal.FieldByName(QStringLiteral("LastSID"))->SetAsInteger(sid);
    CdsWarningTotal.FieldByName(QStringLiteral("TestTime"))
        ->Assign(*CdsWarningD.FieldByName(QStringLiteral("TestTime")));
    CdsWarningTotal.FieldByName(QStringLiteral("Flag"))->SetAsInteger(2);
    CdsWarningTotal.Post();
}

// Recounts the logged defects and sets Alarm when a count passes its limit. The totals are emptied
// and rebuilt from CdsWarningD, and rows over a limit are then carried to CdsWarningDisp, whose
// older rows stay. LocWarning decides whether defects are grouped by location or by YJID.
void BoardResultSave::CountRepeatDefects(int sid)
{
    const QString key = m_settings.LocWarning ? QStringLiteral("Loc") : QStringLiteral("YJID");
    const QString keyD = m_settings.LocWarning ? QStringLiteral("LOC") : QStringLiteral("YJID");
    CdsWarningTotal.EmptyDataSet();
    // Runs are found by comparing each SID with the end of an earlier run, so the rows must come
    // in SID order.
    CdsWarningD.SetIndexFieldNames(QStringLiteral("SID"));
    const auto field = [](TClientDataSet &data, const char *name) {
        return data.FieldByName(QString::fromLatin1(name));
    };
    for (CdsWarningD.First(); !CdsWarningD.Eof(); CdsWarningD.Next()) {
        const QVariant value = CdsWarningD.FieldByName(keyD)->Value();
        const int rowSid = field(CdsWarningD, "SID")->AsInteger();
        if (CdsWarningTotal.Locate(key + QStringLiteral(";Flag"), QVariantList{value, 1})) {
            CdsWarningTotal.Edit();
            const int total = field(CdsWarningTotal, "TotalQty")->AsInteger() + 1;
            field(CdsWarningTotal, "TotalQty")->SetAsInteger(total);
            CdsWarningTotal.Post();
            // The limit itself is still allowed: with 3, the fourth occurrence raises the alarm.
            // Only rows of the board being saved can raise it, so older excesses do not alarm
            // again.
            if (rowSid == sid && total > m_settings.SingleAllOverTheMark)
                Alarm = true;
        } else {
            CdsWarningTotal.Append();
            field(CdsWarningTotal, "YJID")->Assign(*field(CdsWarningD, "YJID"));
            field(CdsWarningTotal, "Loc")->Assign(*field(CdsWarningD, "LOC"));
            field(CdsWarningTotal, "TotalQty")->SetAsInteger(1);
            field(CdsWarningTotal, "TestTime")->Assign(*field(CdsWarningD, "TestTime"));
            field(CdsWarningTotal, "Flag")->SetAsInteger(1);
            CdsWarningTotal.Post();
        }
        // A run goes on when it ended on the SID before or on this same SID. SIDs 5, 6 and 8 give
        // a run from 5 to 6 of length 2 and a new one from 8. When grouping by location, two
        // components at one location on one board both add to the run, so the length counts rows,
        // not boards.
        const QString runKey = key + QStringLiteral(";Flag;LastSID");
        if (CdsWarningTotal.Locate(runKey, QVariantList{value, 2, rowSid - 1}) ||
            CdsWarningTotal.Locate(runKey, QVariantList{value, 2, rowSid})) {
            CdsWarningTotal.Edit();
            const int run = field(CdsWarningTotal, "SeriallyQty")->AsInteger() + 1;
            field(CdsWarningTotal, "SeriallyQty")->SetAsInteger(run);
            field(CdsWarningTotal, "LastSID")->SetAsInteger(rowSid);
            CdsWarningTotal.Post();
            if (rowSid == sid && run > m_settings.SingleOverTheMark)
                Alarm = true;
        } else {
            UpdateRepeatDefectCounts();
        }
    }
    for (CdsWarningTotal.First(); !CdsWarningTotal.Eof(); CdsWarningTotal.Next()) {
        const QVariant value = CdsWarningTotal.FieldByName(key)->Value();
        const int flag = field(CdsWarningTotal, "Flag")->AsInteger();
        const char *count = flag == 1 ? "TotalQty" : "SeriallyQty";
        const int limit = flag == 1 ? m_settings.SingleAllOverTheMark : m_settings.SingleOverTheMark;
        if ((flag != 1 && flag != 2) || field(CdsWarningTotal, count)->AsInteger() <= limit)
            continue;
        // A total has one display row per key, a run one per key and FirstSID, so a later run of
        // the same defect gets a row of its own while a growing run updates its row.
        const bool found = flag == 1
                               ? CdsWarningDisp.Locate(key + QStringLiteral(";Flag"), QVariantList{value, 1})
                               : CdsWarningDisp.Locate(
                                     key + QStringLiteral(";Flag;FirstSID"),
                                     QVariantList{value, 2, field(CdsWarningTotal, "FirstSID")->AsInteger()});
        if (found) {
            CdsWarningDisp.Edit();
        } else {
            CdsWarningDisp.Append();
            field(CdsWarningDisp, "YJID")->Assign(*field(CdsWarningTotal, "YJID"));
            field(CdsWarningDisp, "Loc")->Assign(*field(CdsWarningTotal, "Loc"));
            field(CdsWarningDisp, "Flag")->SetAsInteger(flag);
            if (flag == 2)
                field(CdsWarningDisp, "FirstSID")->Assign(*field(CdsWarningTotal, "FirstSID"));
        }
        field(CdsWarningDisp, count)->Assign(*field(CdsWarningTotal, count));
        // This is the time of the first defect in the total or run, because counting further ones
        // does not change it.
        field(CdsWarningDisp, "TestTime")->Assign(*field(CdsWarningTotal, "TestTime"));
        CdsWarningDisp.Post();
    }
}

// Saves one block (singleBlock with blockId), all blocks one by one, or with MultiBlockSaveOne the
// panel as a whole. The order matters: the mqng rows are updated and the filter of yjng restored
// before the .NG file is written from those tables. The result is false when a block's rows or the
// .NG file could not be stored; pictures, exports and the program change do not affect it.
bool BoardResultSave::SaveBoardResult(int sid, const QString &ngFolder, const QString &barcode,
                                      bool forceNgFile, bool singleBlock, int blockId, int &ngCount,
                                      int &repairedCount, bool copyToShare)
{
    TdsMarkQuoteNG &mqng = *m_tables.mqng;
    TdsYJNG &yjng = *m_tables.yjng;
    TdsFrameNG &frameNg = *m_tables.frameNg;
    const ReviewSettings &s = m_settings;
    // Start
    ngCount = 0;
    repairedCount = 0;
    Alarm = false;
    m_dbMessageShown = false;
    bool newWarning = false, dbStored = true;
    const QString keptFilter = yjng.GetFilter();
    bool onBlock =
        singleBlock ? mqng.Locate(QStringLiteral("LineId"), blockId) : (mqng.First(), mqng.HasRecords());
    if (!onBlock)
        qCWarning(lcSave) << "no block to save:" << (singleBlock ? blockId : 0);
    const int blockRows = mqng.RecordCount();
    const bool panelAsOne = s.MultiBlockSaveOne && !singleBlock;
    bool barcodeChanged = false, previousNotSaved = false;
    Block block;
    QString exportFolder;
    Bitmap24 work;
    int workField = -1;
    while (onBlock && !mqng.Eof()) {
        // 1
        int confirmed = 0, repaired = 0;
        // Empties the buffers so that each export holds one block. A block with notSaveToDb added
        // nothing to them, so after it they are still empty and rebuilding is skipped.
        if (s.SaveCsv && !previousNotSaved)
            CreateExportBuffers();
        // 2 to 4
        block = Block();
        mqng.GetBoard(block.pcbId, block.side, block.barcode, block.lineId);
        mqng.GetNotSaveToDB(block.notSaveToDb);
        previousNotSaved = block.notSaveToDb;
        block.pcbIdText = PcbIdText(block.pcbId);
        mqng.GetMachine(block.machineId, block.pcName, block.productLine);
        mqng.GetProgram(block.progType, block.progName);
        mqng.GetQuantities(block.compQty, block.frameQty, block.ngCompQty);
        mqng.GetRelateCode(block.bigPcbCode, block.relateCode, block.relateCodeType);
        if (!mqng.GetTestTime(block.testTime))
            block.testTime = 0;
        // 5: a bad block saved on its own keeps no rows.
        if (singleBlock && block.frameQty > 0) {
            // A frameQty above 0 marks the bad block here. Rows from an earlier save are deleted,
            // nothing is inserted, and leaving the loop skips the pictures, the export and the
            // update of the mqng row.
            if (!StoreBlockRows(block, true))
                dbStored = false;
            mqng.Next();
            break;
        }
        // 6
        block.barcodeUsed = block.barcode;
        // The barcode handed in can replace the stored one only when a single block is concerned;
        // with several blocks each keeps its own.
        if ((singleBlock || blockRows == 1) && barcode != block.barcode) {
            block.barcodeUsed = barcode;
            barcodeChanged = true;
        }
        // 7
        if (panelAsOne) {
            // The panel as a whole: the filter leaves out the block number, and the quantities
            // come from Inputs and the filtered row count, because the mqng row describes a single
            // block.
            yjng.SetFilter(QStringLiteral("FirstNGName<>'OK' and YJID>=-1"));
            block.compQty = Inputs.BoardCompQty;
            block.frameQty = Inputs.BoardFrameQty;
            block.ngCompQty = yjng.RecordCount();
        } else {
            yjng.SetFilter(
                QStringLiteral("FirstNGName<>'OK' and (YJID>=-1) and (MQJD=%1)").arg(block.lineId));
        }
        std::set<int> ngBlocks;
        // 8
        for (yjng.First(); !yjng.Eof(); yjng.Next()) {
            int yjid = 0, standardId = 0, txJd = 0, mqjd = 0;
            QString loc, compName, item, ngResult, firstNgName;
            bool isRepaired = false;
            double xmm = 0, ymm = 0;
            yjng.GetComponent(yjid, standardId, txJd, loc, compName, item);
            yjng.GetNGResult(ngResult);
            yjng.GetFirstNGName(firstNgName);
            yjng.GetRepaired(isRepaired);
            yjng.GetMQJD(mqjd);
            yjng.GetPosition(xmm, ymm);
            // 8.1
            const bool defect = !ngResult.isEmpty() && ngResult != Inputs.FalseCallName && yjid > 0;
            QString location;
            // A defect is a component whose reviewed result is neither empty nor the false-call
            // name. confirmed and repaired start anew for each block, while ngCount and
            // repairedCount run over the whole save.
            if (defect) {
                ++confirmed;
                ++ngCount;
                if (isRepaired) {
                    location = QStringLiteral("Y");
                    ++repaired;
                    ++repairedCount;
                }
            }
            // 8.2
            if (s.OpenWarning && yjid > 0 && sid > 0 && (s.TestNGWarning || defect)) {
                // SID and YJID identify the entry, so saving a board again updates its result
                // instead of counting the defect twice. Only a new entry sets newWarning and with
                // it the recount at the end. With TestNGWarning, false calls are logged as well.
                if (CdsWarningD.Locate(QStringLiteral("SID;YJID"), QVariantList{sid, yjid})) {
                    CdsWarningD.Edit();
                } else {
                    CdsWarningD.Append();
                    CdsWarningD.FieldByName(QStringLiteral("SID"))->SetAsInteger(sid);
                    CdsWarningD.FieldByName(QStringLiteral("YJID"))->SetAsInteger(yjid);
                    CdsWarningD.FieldByName(QStringLiteral("LOC"))->SetAsString(loc);
                    CdsWarningD.FieldByName(QStringLiteral("Barcode"))->SetAsString(block.barcodeUsed);
                    CdsWarningD.FieldByName(QStringLiteral("TestTime"))->SetAsDateTime(block.pcbId);
                    newWarning = true;
                }
                CdsWarningD.FieldByName(QStringLiteral("NGResult"))->SetAsString(ngResult);
                CdsWarningD.Post();
            }
            // 8.3
            if (yjid <= 0 || !(s.NotSaveFalseNg || defect))
                continue;
            // Only rows to be stored get this far: components with a positive id that are defects,
            // or also false calls when NotSaveFalseNg is off.
            if (panelAsOne && blockRows > 1)
                ngBlocks.insert(mqjd);
            double dx = 0, dy = 0;
            {
                AllRows all(frameNg);
                double dAngle = 0, cy = 0;
                QString ngType;
                // The deviation comes from the component's Item0Body frame. A missing frame, a
                // failed read or a value that is not finite gives 0 for both, so no NaN reaches
                // the database.
                if (frameNg.Locate(QStringLiteral("YJID;LOC"),
                                   QVariantList{yjid, QStringLiteral("Item0Body")}) &&
                    !frameNg.GetDeviation0(dx, dy, dAngle, cy, ngType)) {
                    dx = 0;
                    dy = 0;
                }
                if (!std::isfinite(dx) || !std::isfinite(dy))
                    dx = dy = 0;
            }
            SpcComponentRow row;
            row.pcbId = block.pcbIdText;
            row.machineId = QString::number(block.machineId);
            row.yjid = yjid;
            row.yjidd = mqjd;
            row.ngName = ngResult;
            row.xmm = xmm;
            row.ymm = ymm;
            row.angle = txJd;
            row.loc = loc;
            row.item = item;
            row.compName = compName;
            row.pcbBarcode = block.barcodeUsed;
            row.dx = dx;
            row.dy = dy;
            row.rtName = firstNgName;
            row.location = location;
            block.components.push_back(row);
            // The result is not used: a missing picture does not keep the row from being stored.
            SaveNgPicture(block, yjid, work, workField);
            if (s.SaveCsv && !block.notSaveToDb) {
                CdsSaveD.Append();
                CdsSaveD.FieldByName(QStringLiteral("PCBID"))->SetAsString(block.pcbIdText);
                CdsSaveD.FieldByName(QStringLiteral("Loc"))->SetAsString(loc);
                CdsSaveD.FieldByName(QStringLiteral("Item"))->SetAsString(item);
                CdsSaveD.FieldByName(QStringLiteral("CompName"))->SetAsString(compName);
                CdsSaveD.FieldByName(QStringLiteral("YJID"))->SetAsInteger(yjid);
                CdsSaveD.FieldByName(QStringLiteral("NGname"))->SetAsString(ngResult);
                CdsSaveD.FieldByName(QStringLiteral("xmm"))->SetAsFloat(SpcCoordinate(xmm));
                CdsSaveD.FieldByName(QStringLiteral("ymm"))->SetAsFloat(SpcCoordinate(ymm));
                CdsSaveD.FieldByName(QStringLiteral("Angle"))->SetAsInteger(txJd);
                CdsSaveD.Post();
            }
        }
        // 9
        int smallQty = 1, smallNgQty = confirmed > 0 ? 1 : 0;
        if (panelAsOne && blockRows > 1) {
            smallQty = blockRows;
            smallNgQty = static_cast<int>(ngBlocks.size());
        }
        // 10
        SpcBoardRow &row = block.board;
        row.pcbId = block.pcbIdText;
        row.progName = block.progName;
        row.machineId = QString::number(block.machineId);
        row.pcbBarcode = block.barcodeUsed;
        row.ngSum = block.ngCompQty;
        // What the review did not confirm: 7 found and 2 confirmed leave 5.
        row.wpNgSum = block.ngCompQty - confirmed;
        row.okNgSum = confirmed;
        row.userId = Inputs.OperatorName;
        row.classId = Inputs.ShiftName;
        row.lineId = block.productLine;
        row.compQty = block.compQty;
        row.frameQty = block.frameQty;
        row.spcName = Inputs.ComputerName;
        row.pcbSide = block.side;
        row.markQuoteLineId = block.lineId;
        row.aoiName = block.pcName;
        row.workingPaper = Inputs.WorkOrder;
        row.aoiTestTime = block.testTime;
        row.inter = repaired;
        row.repairFlag = Inputs.RepairChecked;
        row.imgPath = block.bigPcbCode;
        row.smallPcbQty = smallQty;
        row.smallPcbNgQty = smallNgQty;
        // Runs after the defect loop because the board row needs its counts. A failure is
        // remembered, and the export and the remaining blocks still go ahead.
        if (!StoreBlockRows(block, false))
            dbStored = false;
        // 11
        if (s.SaveCsv && !block.notSaveToDb) {
            const QString bigCode =
                block.bigPcbCode.isEmpty() ? Stamp("yyyymmddhhnnss", block.pcbId) : block.bigPcbCode;
            CdsSaveM.Append();
            const auto set = [this](const char *name, const QVariant &value) {
                CdsSaveM.FieldByName(QString::fromLatin1(name))->SetValue(value);
            };
            set("PCBID", block.pcbIdText);
            set("ProgName", block.progName);
            set("PcbResult", confirmed == 0 ? QStringLiteral("Pass") : QStringLiteral("NG"));
            set("PcbSide", block.side);
            set("MachineID", QString::number(block.machineId));
            set("PcbBarcode", block.barcodeUsed);
            set("Ngsum", row.ngSum);
            set("WpNgsum", row.wpNgSum);
            set("OkNgSum", row.okNgSum);
            set("UserID", row.userId);
            set("ClassID", row.classId);
            set("LineID", block.productLine);
            set("CompQty", row.compQty);
            set("FrameQty", row.frameQty);
            set("MarkQuoteLineID", block.lineId);
            set("RepairFlag", row.repairFlag);
            set("WorkingPaper", row.workingPaper);
            set("BigPCBCode", bigCode);
            set("RelateCode", block.relateCode);
            set("RelateCodeType", block.relateCodeType);
            CdsSaveM.Post();
            // Without Csvpath the exports go to a day folder below the NG folder. exportFolder
            // outlives the loop because WriteLinkFile writes to the same place.
            exportFolder = s.Csvpath.isEmpty()
                               ? SettingsFolder(ngFolder) + Stamp("yyyymmdd", block.pcbId) + QLatin1Char('/')
                               : SettingsFolder(s.Csvpath);
            if (ProgramFiles::ForceFolder(exportFolder))
                DispatchExport(block, exportFolder);
        }
        // 12
        if (mqng.Edit()) {
            mqng.SetOkNgFrameQty(confirmed);
            mqng.SetRepairQty(repaired);
            if (barcodeChanged) {
                TDateTime id = 0;
                QString side, code;
                int lineId = 0;
                // SetBoard writes all four values, so the other three are read back first and stay
                // as they are.
                mqng.GetBoard(id, side, code, lineId);
                mqng.SetBoard(id, side, block.barcodeUsed, lineId);
            }
            mqng.SetFlag(true);
            mqng.Post();
        }
        // 13
        if (singleBlock || panelAsOne)
            break;
        mqng.Next();
    }
    // After the blocks: 1
    yjng.SetFilter(keptFilter);
    // 2
    const QString boardTime = Stamp("yyyy-mm-dd hh:nn:ss", block.pcbId);
    // From here on block is the last one handled. The link file belongs to formats 0 and 6 and to
    // panels with several blocks, and LastLinkTime keeps a board saved twice in a row from getting
    // it again.
    if (onBlock && s.SaveCsv && !block.notSaveToDb && (s.CsvFormat == 0 || s.CsvFormat == 6) &&
        blockRows > 1 && boardTime != LastLinkTime) {
        LastLinkTime = boardTime;
        WriteLinkFile(exportFolder, block.pcbId);
    }
    // 3
    if (onBlock && block.progName != LastProgSent) {
        // Remembering the name means that further boards of the same program send nothing.
        LastProgSent = block.progName;
        if (block.ToDatabase(s) &&
            !m_store.programChanged(block.progName, QString::number(block.machineId), block.productLine)) {
            qCWarning(lcSave).noquote() << "program change not stored:" << m_store.LastError();
            ShowDbFailure();
        }
    }
    // 4
    bool savedBefore = false;
    m_tables.reviewList->GetFlag(savedBefore);
    bool fileStored = true;
    // A board not saved before gets its .NG file in any case. After that it is rewritten only when
    // NotAutoSaveNg is off and either the barcode changed or the caller forces it.
    if (onBlock && (!savedBefore || (!s.NotAutoSaveNg && (barcodeChanged || forceNgFile))))
        fileStored = RewriteNgFile(ngFolder, copyToShare);
    // 5
    if (newWarning)
        CountRepeatDefects(sid);
    return dbStored && fileStored;
}
