#pragma once
// The offline data export: every side of the open program scanned into camera tiles and written,
// with one header row per side, as an offline data file (.ODF) for the offline station. The header
// rows go to the stream "DSODF.CDS", the tiles to "DSODFJtImage.CDS" and its numbered pages.
// The whole file is built under a temporary name in the target's folder and renamed over the chosen
// file only when complete: a new scan with fewer pages never leaves pages of an older file behind,
// and an export that stops leaves the chosen file exactly as it was (or absent when it was new).
//
// The board scanner, the run kind, the machine model and the tile margin belong to the run engine
// above this layer; they are given through SetOfflineExportBindings at start-up. Whatever is not
// given is left out: without a scanner every side stops at its scan area, without a model or
// margin 0 is written. User-interface thread only.

#include <QString>

#include <functional>
#include <memory>

class TSideDataManage;
class TdsODF;
class TdsODFJtImage;

// The board scanner of the run engine, one object per export, drawing into the field view.
class IOfflineScanner
{
public:
    virtual ~IOfflineScanner() = default;
    // The scan rectangle in mm of coordinate mode 2 (lower-left corner, width, height). False after
    // a soft-limit or calibration problem, which the scanner has shown itself.
    virtual bool SetScanArea(double x0, double y0, double width, double height) = 0;
    // Scans the side into tile rows of the table and gives the tile grid and the tile size in
    // pixels. False when the scan was stopped or failed.
    virtual bool ScanOfflineTiles(const QString &sideName, TdsODFJtImage &tiles, int &columns, int &rows,
                                  int &tileWidth, int &tileHeight) = 0;
};

struct OfflineExportBindings
{
    // Makes the scanner on the field view's main picture.
    std::function<std::unique_ptr<IOfflineScanner>()> CreateScanner;
    // The run kind of the run-state record (3 while exporting, 0 afterwards).
    std::function<void(int runKind)> SetRunKind;
    // The machine model code of this program.
    std::function<int()> MachineModel;
    // The margin in pixels the scanner adds around every tile.
    std::function<int()> ExpandPixel;
};
void SetOfflineExportBindings(OfflineExportBindings bindings);
const OfflineExportBindings &TheOfflineExportBindings();

namespace OfflineExport {

// Run kind of an offline data scan.
inline constexpr int kOfflineDataRunKind = 3;
inline const char *const kHeaderTableName = "DSODF.CDS";
inline const char *const kTileTableName = "DSODFJtImage.CDS";

// Asks for the target file, then scans the sides from the current ProgSide row on (after the last
// row back to the first), asking the operator to load each next side, and writes the file. Every
// failure shows its message and ends the export; the run kind is 0 and the wait window hidden
// afterwards in every case.
void ExportOfflineData(TSideDataManage &doc);

// Appends and posts the header row of the document's current side with the tile grid and size of
// its scan. False without a message when the program header has no row; false with S2386 when the
// side has no side picture.
bool WriteOdfHeader(TSideDataManage &doc, TdsODF &header, int columns, int rows, int tileWidth,
                    int tileHeight);

// Writes the header and tile tables into a new container under a temporary name and renames it
// over fileName when complete. False (the file as it was, the reason in the log) when any step fails.
// The export closes both tables and shows its saving text; keepTables leaves both tables open and
// the wait window as it is (the offline data reader adopting a file under its default name).
bool WriteOdfFile(const QString &fileName, TdsODF &header, TdsODFJtImage &tiles, bool keepTables = false);

} // namespace OfflineExport
