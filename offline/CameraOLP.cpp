/*
 * Composes camera pictures from stored board tiles. Trigger and Snap both lead to
 * GrabVirtualPicture, which selects the current side, works out which tiles the field at the
 * card's position touches, builds a mosaic of them and copies the field out of it. The tile
 * geometry and the loaded flag must be set before a grab can deliver a picture. Tile rows count
 * upwards from the bottom of the board while picture rows count downwards, which is why the
 * vertical offsets are taken from the lower edge. The picture size and the open and ready flags
 * are atomics shared by all instances.
 */
#include "offline/CameraOLP.h"

#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/CreateSLT.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "offline/OfflineSide.h"
#include "platform/dataset/FilterExpression.h"
#include "vision/BitmapPrimitives.h"
#include "vision/PictureCodecs.h"

#include <QLoggingCategory>

#include <atomic>
#include <cmath>
#include <exception>
#include <vector>

Q_LOGGING_CATEGORY(lcOfflineCamera, "aoi.offline.camera")

namespace {

// Camera state shared by every instance.
std::atomic<int> gPictureWidth{1392};
std::atomic<int> gPictureHeight{1040};
std::atomic<bool> gOpen{false};
std::atomic<bool> gFrameReady{false};
std::atomic<const Bitmap24 *> gLastTarget{nullptr};

const cv::Scalar kWhite(255, 255, 255);
const cv::Scalar kBlack(0, 0, 0);

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

void Fill(Bitmap24 &picture, const cv::Scalar &colour)
{
    if (!picture.IsEmpty())
        picture.View().setTo(colour);
}

Bitmap24 Filled(int width, int height, const cv::Scalar &colour)
{
    Bitmap24 picture(width, height);
    Fill(picture, colour);
    return picture;
}

} // namespace

bool GetTileImage(const TdsODFJtImage &tiles, Bitmap24 &picture)
{
    // Without a current row the caller's picture stays as it was; a blob that fails to decode
    // empties it.
    if (!tiles.HasRecords())
        return false;
    const QByteArray jpeg = tiles.GetFieldValue(QStringLiteral("Img")).toByteArray();
    Bitmap24 decoded;
    if (jpeg.size() > 10 && DecodeJpeg(jpeg, decoded) && !decoded.IsEmpty()) {
        picture = std::move(decoded);
        return true;
    }
    picture = Bitmap24();
    return false;
}

tCameraOLP::tCameraOLP()
{
    // These values are shared, so constructing another camera resets the picture size and the
    // flags for existing ones too.
    gPictureWidth = 1392;
    gPictureHeight = 1040;
    gOpen = false;
    gFrameReady = false;
    gLastTarget = nullptr;
    m_header.CreateTable();
    m_tiles.CreateTable();
}

tCameraOLP::~tCameraOLP() = default;

int tCameraOLP::PictureWidth()
{
    return gPictureWidth.load();
}

int tCameraOLP::PictureHeight()
{
    return gPictureHeight.load();
}

int tCameraOLP::FirstTileIndex(int edge, int step)
{
    // With a step of 100, an edge at 250 gives 2, one at -30 gives -1 and one at -100 gives -2.
    return edge >= 0 ? edge / step : -((-edge) / step) - 1;
}

bool tCameraOLP::Open(bool)
{
    gOpen = true;
    gFrameReady = false;
    gLastTarget = nullptr;
    return true;
}

bool tCameraOLP::IsOpen()
{
    return gOpen.load();
}

void tCameraOLP::Close()
{
    gFrameReady = false;
}

bool tCameraOLP::Trigger(int, Bitmap24 &bitmap)
{
    if (!m_dataLoaded)
        return false;
    bitmap.SetSize(PictureWidth(), PictureHeight());
    gLastTarget = &bitmap;
    // Cleared before composing and set again after success, so a thread polling FrameReady does
    // not take the old state for this picture. The work is synchronous: the picture is complete
    // when Trigger returns true.
    gFrameReady = false;
    if (!GrabVirtualPicture(bitmap))
        return false;
    gFrameReady = true;
    return true;
}

bool tCameraOLP::FrameReady()
{
    return gFrameReady.load();
}

bool tCameraOLP::Snap(Bitmap24 &bitmap, uint32_t, int)
{
    // The shared ready flag is left alone, and the timeout and the number of tries have no
    // influence.
    return m_dataLoaded && GrabVirtualPicture(bitmap);
}

QString tCameraOLP::GetName()
{
    return QString::fromLatin1(gOpen.load() ? kVirtualCameraName : kNoCameraName);
}

void tCameraOLP::SetStrobeCallbacks(StrobeCallback beforeSnap, StrobeCallback afterSnap)
{
    m_beforeSnap = std::move(beforeSnap);
    m_afterSnap = std::move(afterSnap);
}

void tCameraOLP::SetTileGeometry(int tileWidth, int tileHeight, int lastColumn, int lastRow, int videoWidth,
                                 int videoHeight)
{
    const std::lock_guard<std::mutex> lock(m_grabLock);
    m_tileWidth = tileWidth;
    m_tileHeight = tileHeight;
    m_lastColumn = lastColumn;
    m_lastRow = lastRow;
    m_stepWidth = tileWidth;
    m_stepHeight = tileHeight;
    m_margin = kStitchMargin;
    gPictureWidth = videoWidth;
    gPictureHeight = videoHeight;
    // Forgetting the side makes the next SelectSide size the mosaic again from the new tile and
    // picture sizes.
    m_side.clear();
}

void tCameraOLP::SetTileGeometry(int stepWidth, int stepHeight, int margin)
{
    // The side is kept here, because the mosaic size set by SelectSide does not depend on these
    // steps or the margin.
    const std::lock_guard<std::mutex> lock(m_grabLock);
    m_stepWidth = stepWidth;
    m_stepHeight = stepHeight;
    m_margin = margin;
}

void tCameraOLP::SetDataLoaded(bool loaded)
{
    const std::lock_guard<std::mutex> lock(m_grabLock);
    m_dataLoaded = loaded;
    // New data may hold a side of the same name; without this, SelectSide would return early and
    // keep the old board size and filter.
    m_side.clear();
}

bool tCameraOLP::GrabVirtualPicture(Bitmap24 &target)
{
    // Held for the whole grab, because the mosaic, the tile buffer and the current row of the tile
    // table are working state of one grab at a time.
    const std::lock_guard<std::mutex> lock(m_grabLock);
    if (!gProgramOpen.load() || !m_dataLoaded)
        return true;
    try {
        // The exception ends in the handlers below, so missing preconditions are logged and give
        // false like any other failure.
        if (m_tileWidth < 1 || m_tileHeight < 1 || !gMotion)
            throw std::runtime_error("no tile grid or no motion card");
        SelectSide();
        m_output = Filled(PictureWidth(), PictureHeight(), kBlack);
        Fill(m_mosaic, m_mosaicWhite ? kWhite : kBlack);
        double x = 0, y = 0;
        gMotion->GetXY(0, x, y);
        const double ppm = gPixelsPerMm.load();
        // The field centre is kept between 0 and half a picture beyond the far board edge,
        // measured in pixels from the card's origin.
        int px = std::max(0, Round(x * ppm));
        int py = std::max(0, Round(y * ppm));
        const int hw = Round(gCameraWidth.load() / 2.0);
        const int hh = Round(gCameraHeight.load() / 2.0);
        px = std::min(px, hw + m_boardWidth);
        py = std::min(py, hh + m_boardHeight);
        const int left = px - hw, bottom = py - hh;
        // For a camera width of 1392, a centre at 1000 and tiles 500 wide, the field runs from 304
        // to 1696 and touches columns 0 to 3.
        const int firstColumn = FirstTileIndex(left, m_tileWidth),
                  firstRow = FirstTileIndex(bottom, m_tileHeight);
        const int lastColumn = (px + hw) / m_tileWidth, lastRow = (py + hh) / m_tileHeight;
        const int expand = gExpandPixel.load();
        if (expand > 0)
            StitchTilesWithOverlap(firstColumn, firstRow, lastColumn, lastRow, m_mosaic);
        else
            AssembleTiles(firstColumn, firstRow, lastColumn, lastRow);
        // The mosaic is shifted so that the field's lower left corner meets that of the output.
        // With bottom 120, first row 0, an output 1040 high and a mosaic 1600 high, its top goes
        // to 1040 + 120 - 1600 = -440, which leaves the lowest 120 rows outside.
        CopyPicture24(m_mosaic, m_output, m_tileWidth * firstColumn - left - expand,
                      m_output.Height() + (bottom - m_tileHeight * firstRow) - m_mosaic.Height());
        // The caller's picture is replaced once composing has succeeded; a failure before this
        // point does not put a half-built field into it.
        target = m_output;
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcOfflineCamera) << "the field picture could not be composed:" << e.what();
    } catch (...) {
        qCWarning(lcOfflineCamera) << "the field picture could not be composed";
    }
    return false;
}

void tCameraOLP::SelectSide()
{
    OfflineSide side;
    if (!CurrentOfflineSide(side))
        throw std::runtime_error("no current side");
    // While the side name stays the same, the board size, mosaic size and filter are reused, so a
    // changed resolution alone does not update them.
    if (side.name == m_side && !m_side.isEmpty())
        return;
    const double ppm = gPixelsPerMm.load();
    m_boardWidth = Round(side.widthMm * ppm);
    m_boardHeight = Round(side.heightMm * ppm);
    // A field that is not aligned to the grid touches one tile more than its size needs. A 1392 x
    // 1040 picture on 500 x 400 tiles needs 3 in both directions, so n is 4 and the mosaic 2000 x
    // 1600 before the overlap is added.
    const int n = std::max(static_cast<int>(std::ceil(double(PictureHeight()) / m_tileHeight)),
                           static_cast<int>(std::ceil(double(PictureWidth()) / m_tileWidth))) +
                  1;
    const int expand = gExpandPixel.load();
    m_mosaic = Filled(m_tileWidth * n + expand, m_tileHeight * n + expand, m_mosaicWhite ? kWhite : kBlack);
    m_side = side.name;
    m_tiles.SetFilter(QStringLiteral("SideName=") + FilterLiteral(side.name));
}

bool tCameraOLP::LoadTile(const QString &side, int column, int row, Bitmap24 &picture)
{
    // The buffer is reused between tiles; without the fill, a tile missing from the table would
    // show the one loaded before it.
    Fill(picture, kWhite);
    // Locate sets the current row, which GetTileImage then reads.
    if (!m_tiles.Locate(QStringLiteral("SideName;XCount;YCount"), QVariantList{side, column, row}))
        return false;
    return GetTileImage(m_tiles, picture);
}

void tCameraOLP::AssembleTiles(int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    try {
        for (int c = firstColumn; c <= lastColumn; ++c)
            for (int r = firstRow; r <= lastRow; ++r) {
                LoadTile(m_side, c, r, m_tile);
                // The first row lies at the bottom: in a mosaic 1600 high with tiles 400 high it
                // starts at y = 1200 and the next row at 800.
                CopyPicture24(m_tile, m_mosaic, (c - firstColumn) * m_tileWidth,
                              m_mosaic.Height() - (r - firstRow + 1) * m_tileHeight);
            }
    } catch (const std::exception &e) {
        // The error stops here, so the grab goes on with the tiles laid so far.
        qCWarning(lcOfflineCamera) << "laying the tiles stopped:" << e.what();
    }
}

void tCameraOLP::CropStrip(const Bitmap24 &source, int width, int height, Bitmap24 &destination, int x0,
                           int y0, int marginX, int marginY)
{
    const int w = width + 2 * marginX, h = height + 2 * marginY;
    // A rectangle that does not fit leaves the destination as it was. Callers pass a new, empty
    // picture, which MatchOverlap then answers with kNoMatch.
    if (source.IsEmpty() || w < 1 || h < 1 || x0 < 0 || y0 < 0 || x0 + w > source.Width() ||
        y0 + h > source.Height())
        return;
    // A region of a cv::Mat shares the pixels of its source; the clone gives the strip its own.
    destination = Bitmap24(source.View()(cv::Rect(x0, y0, w, h)).clone());
}

void tCameraOLP::MatchOverlap(const Bitmap24 &templ, const Bitmap24 &area, int &x, int &y, double &score)
{
    x = y = kNoMatch;
    score = kNoMatch;
    if (templ.IsEmpty() || area.IsEmpty())
        return;
    const int tw = templ.Width(), th = templ.Height();
    // A template larger than the area gives no placement to try, and the outputs stay at kNoMatch.
    for (int e = 0; e <= area.Height() - th; ++e) {
        const int top = area.Height() - e - th;
        for (int f = 0; f <= area.Width() - tw; ++f) {
            int64_t sum = 0;
            for (int j = 0; j < th; ++j) {
                const uint8_t *t = templ.Row(j);
                const uint8_t *a = area.Pixel(f, top + j);
                for (int i = 0; i < tw; ++i) {
                    const int db = t[3 * i] - a[3 * i], dg = t[3 * i + 1] - a[3 * i + 1];
                    sum += db * db + dg * dg;
                }
            }
            // Rounding makes near-equal placements tie: sums of 100 and 105 both score 10, and the
            // one tried first stays.
            const double placement = std::nearbyint(std::sqrt(double(sum)));
            if (placement < score) {
                score = placement;
                x = f;
                y = top;
            }
        }
    }
}

namespace {

// One tile of the stitching grid: its picture, whether it exists, its place in the mosaic and the
// strips its neighbours are matched with.
struct Cell
{
    Bitmap24 picture;
    bool missing = true;
    int x = 0;
    int y = 0;
    // Both strips are cut from this cell's own edges: the left one is searched for in the left
    // neighbour, the bottom one in the top of the cell below.
    Bitmap24 leftStrip;
    Bitmap24 bottomStrip;
};

// Marks an x that could not be found from the cell below, until the left neighbour supplies it.
constexpr int kUnplaced = 999;

} // namespace

void tCameraOLP::StitchTilesWithOverlap(int firstColumn, int firstRow, int lastColumn, int lastRow,
                                        Bitmap24 &mosaic)
{
    // The strips, search bands and cell pictures are sized by the margin the tiles carry. The
    // placement rules hold only for that margin: with the stitch margin 15 on tiles of another
    // margin each row lands (margin difference) pixels off and the true overlap of neighbours lies
    // outside the band searched, which shows as seams drawn twice.
    const int expand = gExpandPixel.load();
    const int m = expand > 0 ? expand : m_margin;
    const int rows = lastRow - firstRow + 1, columns = lastColumn - firstColumn + 1;
    if (rows < 1 || columns < 1)
        return;
    std::vector<std::vector<Cell>> grid(static_cast<size_t>(rows),
                                        std::vector<Cell>(static_cast<size_t>(columns)));
    const auto at = [&grid](int i, int j) -> Cell & {
        return grid[static_cast<size_t>(i)][static_cast<size_t>(j)];
    };
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            Cell &cell = at(i, j);
            // A cell outside the grid or without a table row keeps this white picture and is laid
            // like any other, at full size with its margins.
            cell.picture = Filled(m_tileWidth + 2 * m, m_tileHeight + 2 * m, kWhite);
            const int column = firstColumn + j, row = firstRow + i;
            const bool inGrid = column >= 0 && column <= m_lastColumn && row >= 0 && row <= m_lastRow;
            cell.missing = !inGrid || !LoadTile(m_side, column, row, cell.picture);
            if (cell.missing || (i == 0 && j == 0))
                continue;
            const int w = cell.picture.Width(), h = cell.picture.Height();
            // The strip is 10 rows shorter than the picture and starts at row 4, which leaves 11
            // vertical placements in the neighbour. A match at 4 means no vertical offset, hence
            // the later subtraction of 4; the bottom strip has the same play sideways.
            if (j > 0)
                CropStrip(cell.picture, m, h - 10, cell.leftStrip, 0, 4, 0, 0);
            if (i > 0)
                CropStrip(cell.picture, w - 10, m, cell.bottomStrip, 4, h - m - 1, 0, 0);
        }
    // The lower left cell is the anchor from which matched positions are carried on. Rows are
    // placed from the bottom up, so with three rows and a step of 400 the anchor has y = 800.
    at(0, 0).x = 0;
    at(0, 0).y = (rows - 1) * m_stepHeight;
    double score = 0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            Cell &cell = at(i, j);
            const int defaultY = (rows - 1 - i) * m_stepHeight;
            if (i > 0) {
                Cell &below = at(i - 1, j);
                if (below.missing || cell.missing) {
                    if (j == 0) {
                        cell.x = 0;
                        cell.y = defaultY;
                    } else {
                        cell.x = kUnplaced;
                    }
                } else {
                    Bitmap24 area;
                    CropStrip(below.picture, cell.picture.Width(), std::min(m + 20, below.picture.Height()), area,
                              0, 0, 0, 0);
                    int mx = 0, my = 0;
                    MatchOverlap(cell.bottomStrip, area, mx, my, score);
                    if (j == 0) {
                        cell.x = mx - 4;
                        // The strip begins m + 1 rows above the cell's lower edge, and the formula
                        // traces that back to the cell's top. With a step of 400, a margin of 15
                        // and the lower cell at 800, a match at 14 gives 800 + 14 - 400 - 15 + 1 =
                        // 400.
                        cell.y = below.y + my - m_stepHeight - m + 1;
                    } else {
                        // Beyond the first column the cell below supplies x alone; y comes from
                        // the left neighbour further down.
                        cell.x = mx - 4 + below.x;
                    }
                }
            }
            if (j == 0)
                continue;
            Cell &left = at(i, j - 1);
            if (left.missing || cell.missing) {
                // Without a pair to match, the cell falls back to its nominal grid place, which
                // also replaces any x found from below.
                cell.x = j * m_stepWidth;
                cell.y = defaultY;
                continue;
            }
            // The band starts 11 pixels before the nominal start of the next tile. For a picture
            // 530 wide with margin 15 that is 489, and a band 35 wide lets the 15-pixel strip
            // begin anywhere from 489 to 509, around the nominal 500.
            const int g = left.picture.Width() - 2 * m - 11;
            Bitmap24 area;
            // The band ends at the left picture's edge: with a margin below 9 pixels the full
            // m + 20 would reach past it and nothing would be searched.
            CropStrip(left.picture, std::min(m + 20, left.picture.Width() - g), left.picture.Height(), area, g,
                      0, 0, 0);
            int lx = 0, ly = 0;
            MatchOverlap(cell.leftStrip, area, lx, ly, score);
            if (i == 0)
                cell.x = left.x + g + lx - 1;
            // A cell already matched with the one below keeps that x.
            if (cell.x == kUnplaced)
                cell.x = left.x + g + lx;
            cell.y = ly - 4 + left.y;
        }
    }
    // From now on the mosaic is also cleared to white before each grab, so gaps match the white of
    // missing tiles.
    m_mosaicWhite = true;
    // The new mosaic may differ in size from the one SelectSide made, so the caller has to read
    // the height after stitching.
    mosaic = Filled(columns * m_stepWidth + m, rows * m_stepHeight + m, kWhite);
    // Cells are laid from the bottom row up and from left to right, so in an overlap the later one
    // covers the earlier.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            CopyPicture24(at(i, j).picture, mosaic, at(i, j).x, at(i, j).y);
}
