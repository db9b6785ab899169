/*
 * Collects all sides of a program in two in-memory tables, then writes them out in one go.
 * ExportOfflineData asks for the file and creates the scanner and tables, ScanSides fills them
 * side by side, and WriteOdfFile runs only after every side succeeded. The document's current side
 * fields carry the geometry from ReadSide to the scanner and to WriteOdfHeader, so ReadSide has to
 * come first for each side. The bindings must be set before an export starts, since it reads them
 * as it goes.
 */
#include "foundation/OfflineExport.h"

#include "foundation/AoiSys.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsODF.h"
#include "foundation/store/dsODFJtImage.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "machine/devices/Camera.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "platform/storage/SafeFileReplace.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcOfflineExport, "aoi.foundation")

namespace {

// Built on first use, so bindings may be registered from any start-up code regardless of the order
// in which static objects are initialised.
OfflineExportBindings &Bindings()
{
    static OfflineExportBindings bindings;
    return bindings;
}

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

void ShowError(const char *id)
{
    gPublicFunc.ShowDialog(Msg(id), kDialogError);
}

// Calling an empty std::function throws std::bad_function_call, so an unset binding is tested
// first and counts as 0.
int BoundValue(const std::function<int()> &value)
{
    return value ? value() : 0;
}

// Run kind 0 and the wait window hidden however the export ends.
class ExportScope
{
public:
    ExportScope() { SetRunKind(OfflineExport::kOfflineDataRunKind); }
    // Runs on each way out of the export, early returns and exceptions included. It also takes
    // down the wait window that WriteOdfFile opens and leaves open.
    ~ExportScope()
    {
        SetRunKind(0);
        gPublicFunc.ShowWaitWindow(QString(), false);
    }
    ExportScope(const ExportScope &) = delete;
    ExportScope &operator=(const ExportScope &) = delete;

private:
    static void SetRunKind(int kind)
    {
        if (const auto &set = TheOfflineExportBindings().SetRunKind)
            set(kind);
    }
};

// The side geometry and name of the current ProgSide row become the document's current side; the
// motion card's board offset moves to the side's origin.
void ReadSide(TSideDataManage &doc)
{
    TdsProgSide &sides = *doc.ProgSide;
    sides.GetSideName(doc.SideName);
    sides.GetBoardRect(doc.zbx0, doc.zby0, doc.PcbWidthMm, doc.PcbHeightMm, doc.JTInnerFlag);
    // The scan area is given relative to this offset, so it has to be set before SetScanArea is
    // called for the side.
    if (gMotion)
        gMotion->SetBoardOffset(doc.zbx0, doc.zby0);
}

// Scans every side into the two tables; false (its message shown) at the first side that fails or
// when the operator cancels.
bool ScanSides(TSideDataManage &doc, IOfflineScanner *scanner, TdsODF &header, TdsODFJtImage &tiles)
{
    TdsProgSide &sides = *doc.ProgSide;
    const int count = sides.RecordCount();
    for (int done = 0; done < count; ++done) {
        ReadSide(doc);
        // With the board offset at the side's origin the board starts at (0, 0) of coordinate mode 2.
        if (!scanner || !scanner->SetScanArea(0, 0, doc.PcbWidthMm, doc.PcbHeightMm))
            return false;
        if (doc.PcbWidthMm < 1 || doc.PcbHeightMm < 1) {
            ShowError("S2385");
            return false;
        }
        int columns = 0, rows = 0, tileWidth = 0, tileHeight = 0;
        if (!scanner->ScanOfflineTiles(doc.SideName, tiles, columns, rows, tileWidth, tileHeight)) {
            ShowError("S2387");
            return false;
        }
        // The header row follows the scan because the tile grid and tile size are known only then.
        if (!OfflineExport::WriteOdfHeader(doc, header, columns, rows, tileWidth, tileHeight)) {
            ShowError("S2388");
            return false;
        }
        // Leaves before moving on, so the operator is not asked to load a board after the last
        // side.
        if (done + 1 == count)
            break;
        // The scan starts at whichever row is current and wraps once. With three rows and row 2
        // current, the order is 2, 3, 1: Next after row 3 reaches the end and First goes back to
        // row 1. The row count, not the end of the table, stops the loop.
        sides.Next();
        if (sides.Eof())
            sides.First();
        QString next;
        sides.GetSideName(next);
        // The machine goes to its load position before the question appears, so the operator can
        // change the board while the dialog is open.
        if (gMotion)
            gMotion->GotoLoadPosition(true);
        if (!gPublicFunc.ShowDialog(FormatMessage(Msg("S2419"), {next}), kDialogOkCancel)) {
            gPublicFunc.ShowDialog(FormatMessage(Msg("S2420"), {next}), kDialogError);
            return false;
        }
    }
    return true;
}

} // namespace

void SetOfflineExportBindings(OfflineExportBindings bindings)
{
    Bindings() = std::move(bindings);
}

const OfflineExportBindings &TheOfflineExportBindings()
{
    return Bindings();
}

namespace OfflineExport {

bool WriteOdfFile(const QString &fileName, TdsODF &header, TdsODFJtImage &tiles, bool keepTables)
{
    SafeFileReplace save(fileName);
    QString error;
    if (!save.Begin(&error)) {
        qCWarning(lcOfflineExport) << "Offline data file" << fileName << "cannot be started:" << error;
        return false;
    }
    try {
        // The container lives only inside the try block. Its destructor therefore runs before
        // Commit renames the temporary file, and nothing of this function still holds that file
        // open at that point.
        TMulFile container(save.TempFileName(), true);
        header.SetContainer(&container);
        tiles.SetContainer(&container);
        header.SaveToContainer();
        if (!keepTables) {
            // The header rows are already in the container, so the table can be closed before the
            // longer work of saving the tiles.
            header.Close();
            gPublicFunc.ShowWaitWindow(Msg("S2516"), true);
        }
        tiles.SavePaged(gCamera ? gCamera->GetName() : QString());
        if (!keepTables) {
            tiles.EmptyTable();
            tiles.Close();
        }
        // Both tables outlive the container, so they must let go of it before the block ends and
        // destroys it.
        header.SetContainer(nullptr);
        tiles.SetContainer(nullptr);
    } catch (const std::exception &e) {
        // Unwinding has already destroyed the container here; without this the caller's tables
        // would keep pointers to a dead object.
        header.SetContainer(nullptr);
        tiles.SetContainer(nullptr);
        qCWarning(lcOfflineExport) << "Offline data file" << fileName << "not written:" << e.what();
        return false;
    }
    if (!save.Commit(&error)) {
        qCWarning(lcOfflineExport) << "Offline data file" << fileName << "not put in place:" << error;
        return false;
    }
    return true;
}

void ExportOfflineData(TSideDataManage &doc)
{
    QString fileName;
    // The chooser takes the filter as "caption (pattern)"; the extension is added without its dot.
    const QString filter = Msg("S2389") + QStringLiteral(" (*.ODF)");
    // Asked before anything else, so a cancelled file dialog leaves the run kind, the machine and
    // the tables untouched.
    if (!gPublicFunc.AskSaveFileName(QStringLiteral("ODF"), filter, fileName))
        return;
    if (!doc.ProgSide)
        return;
    const OfflineExportBindings &b = TheOfflineExportBindings();
    std::unique_ptr<IOfflineScanner> scanner = b.CreateScanner ? b.CreateScanner() : nullptr;
    if (!scanner)
        qCWarning(lcOfflineExport) << "No board scanner: the offline data export stops at the first side";
    // From here on each return resets the run kind. The scope is declared after the scanner and so
    // ends before the scanner is destroyed.
    ExportScope scope;
    TdsODF header;
    header.SetTableName(QString::fromLatin1(kHeaderTableName));
    header.CreateTable();
    TdsODFJtImage tiles;
    tiles.SetTableName(QString::fromLatin1(kTileTableName));
    tiles.CreateTable();
    bool scanned = false;
    try {
        scanned = ScanSides(doc, scanner.get(), header, tiles);
    } catch (const std::exception &e) {
        qCWarning(lcOfflineExport) << "Offline data scan stopped:" << e.what();
        // The target file has not been touched yet, since WriteOdfFile starts only after a
        // complete scan.
        ShowError("S2387");
        return;
    }
    // A false from ScanSides needs no further message here; only a failed write is reported.
    if (scanned && !WriteOdfFile(fileName, header, tiles))
        ShowError("S2388");
}

bool WriteOdfHeader(TSideDataManage &doc, TdsODF &header, int columns, int rows, int tileWidth,
                    int tileHeight)
{
    if (!gdsProgMain || !gdsProgMain->HasRecords() || !doc.ProgSide)
        return false;
    double trackWidthMm = 0;
    QString progTypeId, progName;
    gdsProgMain->GetTrackWidthMm(trackWidthMm);
    gdsProgMain->GetTypeAndName(progTypeId, progName);
    TdsProgSide &side = *doc.ProgSide;
    Bitmap24 picture;
    QByteArray jpeg;
    // The picture is fetched only to prove that it has a size; what goes into the header is the
    // JPEG data read beside it.
    side.GetSlt(picture);
    if (picture.Width() == 0 || picture.Height() == 0 || !side.GetSltJpeg(jpeg)) {
        ShowError("S2386");
        return false;
    }
    int appliModelId = 0;
    try {
        side.GetAppliModelID(appliModelId);
    } catch (const std::exception &) {
        appliModelId = 0; // a side row of an older file without the board kind
    }
    const OfflineExportBindings &b = TheOfflineExportBindings();
    // Every check that can refuse the side comes before this line, so a refused side leaves no
    // half-filled row in the header table.
    header.Append();
    header.SetModes(BoundValue(b.MachineModel), appliModelId, gAoiSys.ResolvingPower);
    header.SetVideoViewSize(gCameraWidth, gCameraHeight, columns, rows, tileWidth, tileHeight);
    header.SetProgSideInfo(progTypeId, progName, doc.SideName, trackWidthMm, doc.zbx0, doc.zby0,
                           doc.PcbWidthMm, doc.PcbHeightMm);
    header.SetSlt(jpeg);
    header.SetExpandPixel(BoundValue(b.ExpandPixel));
    return header.Post();
}

} // namespace OfflineExport
