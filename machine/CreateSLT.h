#pragma once
// Scanning a rectangle of the board with the camera, tile by tile on a grid, and assembling the tiles:
// mode 2 the side into one scaled picture for the board overview, mode 3 the side into the tile
// table of an offline data file, mode 4 a code window into one picture at 40 px/mm. One object per
// scan: create it on its view, set the area, set the run kind (gActivity: the pause dialog's text),
// run one scan, free it. Each tile is placed while the stage travels to the next one. A stop
// request asks the pause dialog: Cancel ends the scan with false, Continue takes the tile again.
// User-interface thread only; the waits process window messages themselves.
//
// Positions in mm of coordinate mode 2 (y upward); pictures have y downward, row 0 of the grid at
// the bottom.

#include "foundation/OfflineExport.h"
#include "vision/Bitmap24.h"

#include <QString>

#include <atomic>
#include <cstdint>

class TdsODFJtImage;

// Margin in pixels that the offline tiles carry around their grid cell: the offline data reader sets
// it from the last offline data file loaded; 0 otherwise.
extern std::atomic<int> gExpandPixel;

// What a scan shows while it runs. Pictures are passed for the call only.
class IScanView
{
public:
    virtual ~IScanView() = default;
    // Each grabbed camera picture (the target image).
    virtual void ShowGrab(const Bitmap24 &picture) = 0;
    // Mode 2: the overview picture's scroll position, the overview picture at its display size, and
    // the lens frame (in overview pixels, relative to the visible part).
    virtual void ScrollPosition(int &x, int &y) = 0;
    virtual void ShowOverview(const Bitmap24 &picture) = 0;
    virtual void ShowLensFrame(int x, int y, int width, int height) = 0;
};

class TCreateSLT
{
public:
    // view may be null: the scan then shows nothing.
    explicit TCreateSLT(IScanView *view);

    // Checks the area against the soft limits (S2009 with the first offending edge) and the
    // calibration (S2425); true when it is stored and the work picture sized to the camera.
    bool SetScanArea(double x0, double y0, double width, double height);
    // Mode 2: the side into picture, scaled by MiniatureScale; the overview is shown at displayScale.
    // The card's position-changed callback (the overview's field outline) is off meanwhile.
    bool ScanMiniature(Bitmap24 &picture, double displayScale);
    // Mode 3: the side into tile rows of tiles; gives the grid and the tile size in camera pixels.
    bool ScanOfflineTiles(const QString &sideName, TdsODFJtImage &tiles, int &columns, int &rows,
                          int &tileWidth, int &tileHeight);
    // Mode 4: the area into picture at 40 px/mm; pixelsPerMmX/Y cut the tiles from the grabs.
    bool ScanCodeWindow(Bitmap24 &picture, double pixelsPerMmX, double pixelsPerMmY);

    // Grid of the last scan set up (tests and callers that report it).
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    double StepX() const { return m_stepX; }
    double StepY() const { return m_stepY; }
    int TileWidth() const { return m_tileWidth; }
    int TileHeight() const { return m_tileHeight; }
    double ScanScale() const { return m_scale; }

private:
    struct Tile
    {
        int row = 0, column = 0;
        bool shifted = false;
        int shiftX = 0, shiftY = 0;
        double targetX = 0, targetY = 0;
        double actualX = 0, actualY = 0;
    };

    void SetGrid(double stepX, double stepY);
    bool ScanTiles();
    // Where tile i goes: its grid cell, clamped at the area's far edge when the target lies beyond
    // the axis limit.
    Tile TileAt(int i) const;
    void ApproachInX(double x, double y, int sleepMs);
    // Waits until neither axis moves; polls the machine inputs meanwhile.
    void WaitAxesStopped();
    bool WaitFrame(int timeoutMs, int pollMs);
    void WaitFrameAndShow();
    void PlaceTile(const Tile &tile);
    void PasteTile(const Tile &tile);

    IScanView *m_view;
    uint8_t m_mode = 0;
    double m_x0 = 0, m_y0 = 0, m_width = 0, m_height = 0;
    double m_pixelsPerMmX = 0, m_pixelsPerMmY = 0;
    double m_displayScale = 1;
    Bitmap24 *m_picture = nullptr;
    Bitmap24 m_overview;
    QString m_sideName;
    TdsODFJtImage *m_tiles = nullptr;
    double m_scale = 1;
    int m_tileWidth = 0, m_tileHeight = 0;
    double m_stepX = 0, m_stepY = 0;
    int m_columns = 0, m_rows = 0;
    Bitmap24 m_tile;
};

// Scale of a side's miniature: with W, H the side in nominal pixels, 0.4 when both are 0, else
// min(W, H, 2500) / max(W, H).
double MiniatureScale(double width, double height);

// The offline scanner of the export on a board scan object.
class OfflineScanner : public IOfflineScanner
{
public:
    explicit OfflineScanner(IScanView *view) : m_scan(view) {}
    bool SetScanArea(double x0, double y0, double width, double height) override;
    bool ScanOfflineTiles(const QString &sideName, TdsODFJtImage &tiles, int &columns, int &rows,
                          int &tileWidth, int &tileHeight) override;

private:
    TCreateSLT m_scan;
};

// The side picture of the program document: the side scanned in mode 2.
bool ScanSideMiniature(IScanView *view, double x0, double y0, double width, double height, Bitmap24 &picture,
                       double displayScale);
