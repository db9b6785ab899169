// The demonstration offline data: what the generator writes is what is committed, one header row
// for side A with the program's rectangle and the camera's size, and tiles that are the board
// picture at the camera's resolution cut from the board's lower-left corner.
#include "tools/demo_generator/DemoProgram.h"

#include "foundation/OfflineExport.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/dsODF.h"
#include "foundation/store/dsODFJtImage.h"
#include "tests/support/TempFolder.h"
#include "vision/PictureCodecs.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Adjacent string literals are joined at compile time, so AOI_SOURCE_DIR has to be defined as a
// quoted string by the build.
const QString kCommittedOfflineData = QStringLiteral(AOI_SOURCE_DIR "/data/demo/Demo.ODF");

// The two tables of one offline data file, kept together because the tiles are loaded with the
// help of the header.
struct OfflineData
{
    TdsODF header;
    TdsODFJtImage tiles;
};

// Loads both tables from one container file. The header goes first because LoadPaged takes it as
// its argument. A failed ASSERT leaves only this function, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop the test as well.
void Read(const QString &fileName, OfflineData &data)
{
    TMulFile file(fileName, false);
    data.header.SetTableName(QString::fromLatin1(OfflineExport::kHeaderTableName));
    data.tiles.SetTableName(QString::fromLatin1(OfflineExport::kTileTableName));
    data.header.SetContainer(&file);
    data.tiles.SetContainer(&file);
    data.header.LoadFromContainer();
    ASSERT_TRUE(data.tiles.LoadPaged(data.header));
    // The container is a local object that ends with this function while the tables live on in the
    // caller, so they must not keep pointing at it.
    data.header.SetContainer(nullptr);
    data.tiles.SetContainer(nullptr);
}

} // namespace

TEST(DemoOfflineData, CommittedFileIsWhatTheGeneratorWrites)
{
    ASSERT_TRUE(QFileInfo(kCommittedOfflineData).isFile()) << "run the target demo_data";
    const DemoSetup setup = DefaultDemoSetup();
    TempFolder dir;
    QString error;
    // The fresh file goes to a temporary folder, which leaves the committed one untouched for the
    // comparison.
    const QString fresh = dir.file(QStringLiteral("Demo.ODF"));
    ASSERT_TRUE(WriteDemoOfflineData(setup, fresh, error)) << error.toStdString();
    OfflineData committed, regenerated;
    ASSERT_NO_FATAL_FAILURE(Read(kCommittedOfflineData, committed));
    ASSERT_NO_FATAL_FAILURE(Read(fresh, regenerated));

    ASSERT_EQ(committed.header.RecordCount(), 1);
    QString type, name, side;
    double track = 0, x0 = 0, y0 = 0, width = 0, height = 0;
    committed.header.GetProgSideInfo(type, name, side, track, x0, y0, width, height);
    EXPECT_EQ(name, QString::fromLatin1(kDemoProgramName));
    EXPECT_EQ(side, QString::fromLatin1(kDemoSideName));
    EXPECT_DOUBLE_EQ(x0, setup.boardOffsetX);
    EXPECT_DOUBLE_EQ(y0, setup.boardOffsetY);
    EXPECT_DOUBLE_EQ(width, setup.board.widthMm);
    EXPECT_DOUBLE_EQ(height, setup.board.heightMm);
    // expand starts at -1 so that the 0 expected below can't come from a variable that was never
    // set.
    int videoW = 0, videoH = 0, tileW = 0, tileH = 0, nx = 0, ny = 0, expand = -1;
    committed.header.GetVideoViewSize(videoW, videoH, tileW, tileH);
    committed.header.GetViewNxNy(nx, ny);
    committed.header.GetExpandPixel(expand);
    EXPECT_EQ(videoW, setup.optics.width);
    EXPECT_EQ(videoH, setup.optics.height);
    EXPECT_EQ(tileW, kDemoTileWidth);
    EXPECT_EQ(tileH, kDemoTileHeight);
    EXPECT_EQ(expand, 0);
    const double ppm = setup.optics.pixelsPerMm;
    // Integer division rounded up, so a partly filled last tile counts too: 1000 pixels in tiles
    // of 300 give (1000 + 299) / 300 = 4, where plain division would give 3.
    EXPECT_EQ(nx, (RoundHalfEven(setup.board.widthMm * ppm) + tileW - 1) / tileW);
    EXPECT_EQ(ny, (RoundHalfEven(setup.board.heightMm * ppm) + tileH - 1) / tileH);
    EXPECT_EQ(committed.tiles.RecordCount(), nx * ny);
    EXPECT_EQ(regenerated.tiles.RecordCount(), nx * ny);

    // Tile (0, 0) is the board's lower-left corner as the camera sees it; the committed and the
    // fresh tiles are the same picture.
    const BoardPicture board = setup.board.Render(ppm);
    double left = 0, bottom = 0;
    board.BoardToPixel(0, 0, left, bottom);
    // Picture rows run downwards, so the lowest tile starts one tile height above the board's
    // bottom edge. The 0.5 is added before rounding: with left -0.5, bottom 99.5 and a tile height
    // of 40, the corner is x 0 and y 100 - 40 = 60, covering rows 60 to 99.
    const cv::Rect corner(RoundHalfEven(left + 0.5), RoundHalfEven(bottom + 0.5) - tileH, tileW, tileH);
    for (OfflineData *data : {&committed, &regenerated}) {
        ASSERT_TRUE(data->tiles.Locate(QStringLiteral("SideName;XCount;YCount"), QVariantList{side, 0, 0}));
        Bitmap24 tile;
        ASSERT_TRUE(DecodeJpeg(data->tiles.GetFieldValue(QStringLiteral("Img")).toByteArray(), tile));
        // The sizes are asserted, not just expected, because absdiff throws on pictures of
        // different sizes.
        ASSERT_EQ(tile.Width(), tileW);
        ASSERT_EQ(tile.Height(), tileH);
        cv::Mat diff;
        cv::absdiff(tile.View(), board.image(corner), diff);
        const cv::Scalar mean = cv::mean(diff);
        // JPEG is lossy, so the pictures are compared by mean difference over the three channels,
        // not byte by byte: channel means of 2, 3 and 2.5 average 2.5 and pass.
        EXPECT_LT((mean[0] + mean[1] + mean[2]) / 3, 3.0);
    }
}

// With a margin every tile carries the board picture around its core, the core where the tile
// without a margin has it; the header names the margin. The committed stitched file is what the
// generator writes.
TEST(DemoOfflineData, TilesWithMarginCarryTheirNeighbours)
{
    const DemoSetup setup = DefaultDemoSetup();
    TempFolder dir;
    QString error;
    const QString fileName = dir.file(QStringLiteral("DemoMargin8.ODF"));
    ASSERT_TRUE(WriteDemoOfflineData(setup, fileName, error, kDemoStitchedMargin)) << error.toStdString();
    // A negative margin has to be refused.
    EXPECT_FALSE(WriteDemoOfflineData(setup, dir.file(QStringLiteral("Bad.ODF")), error, -1));
    OfflineData data, committed;
    ASSERT_NO_FATAL_FAILURE(Read(fileName, data));
    int expand = -1, nx = 0, ny = 0;
    data.header.GetExpandPixel(expand);
    data.header.GetViewNxNy(nx, ny);
    EXPECT_EQ(expand, kDemoStitchedMargin);
    // Tile (1, 1) is looked up below, so the grid needs at least two columns and two rows.
    ASSERT_GT(nx, 1);
    ASSERT_GT(ny, 1);
    const QString committedFile = QStringLiteral(AOI_SOURCE_DIR "/data/demo/") +
                                  QString::fromLatin1(kDemoStitchedOfflineDataFile);
    ASSERT_TRUE(QFileInfo(committedFile).isFile()) << "run the target demo_data";
    ASSERT_NO_FATAL_FAILURE(Read(committedFile, committed));
    // Only the tile counts are compared here; the loop below holds both files against the same
    // rendered board.
    EXPECT_EQ(committed.tiles.RecordCount(), data.tiles.RecordCount());

    const double ppm = setup.optics.pixelsPerMm;
    const BoardPicture board = setup.board.Render(ppm);
    double left = 0, bottom = 0;
    board.BoardToPixel(0, 0, left, bottom);
    const int x0 = RoundHalfEven(left + 0.5), y0 = RoundHalfEven(bottom + 0.5);
    const int m = kDemoStitchedMargin;
    const cv::Rect inside(0, 0, board.image.cols, board.image.rows);
    // An inner tile (its margin all on the board picture) and the corner tile (margin partly white).
    for (OfflineData *file : {&data, &committed})
        for (const auto &[c, r] : {std::pair{1, 1}, std::pair{0, 0}}) {
            // Names the column and row in a failure message, since the same checks run for several
            // tiles.
            SCOPED_TRACE(testing::Message() << c << "," << r);
            ASSERT_TRUE(file->tiles.Locate(QStringLiteral("SideName;XCount;YCount"),
                                           QVariantList{QString::fromLatin1(kDemoSideName), c, r}));
            Bitmap24 tile;
            ASSERT_TRUE(DecodeJpeg(file->tiles.GetFieldValue(QStringLiteral("Img")).toByteArray(), tile));
            ASSERT_EQ(tile.Width(), kDemoTileWidth + 2 * m);
            ASSERT_EQ(tile.Height(), kDemoTileHeight + 2 * m);
            // Columns count from the left and rows from the bottom, and the margin widens the tile
            // on all four sides. With x0 0, y0 100, tiles of 40 x 30 and a margin of 8, tile (1,
            // 1) starts at x 40 - 8 = 32 and y 100 - 60 - 8 = 32 and measures 56 x 46.
            const cv::Rect wanted(x0 + c * kDemoTileWidth - m, y0 - (r + 1) * kDemoTileHeight - m,
                                  kDemoTileWidth + 2 * m, kDemoTileHeight + 2 * m);
            // Starts all white, which is what remains wherever the tile reaches beyond the board
            // picture.
            cv::Mat expected(wanted.size(), CV_8UC3, cv::Scalar(255, 255, 255));
            // Clipped to the picture, because OpenCV throws on a region that reaches outside the
            // image.
            const cv::Rect part = wanted & inside;
            // Subtracting the tile's corner turns picture coordinates into tile coordinates. In
            // the same example on a 200 x 100 picture, tile (0, 0) starts at (-8, 62); the part
            // from (0, 62), 48 x 38 in size, lands at (8, 0), and the left 8 columns and bottom 8
            // rows stay white.
            board.image(part).copyTo(expected(part - wanted.tl()));
            cv::Mat diff;
            cv::absdiff(tile.View(), expected, diff);
            const cv::Scalar mean = cv::mean(diff);
            EXPECT_LT((mean[0] + mean[1] + mean[2]) / 3, 3.0);
            // The margin band alone (a tile shifted by the margin would fail here).
            cv::Mat band;
            // The top margin rows are measured apart because the whole tile dilutes them: a
            // difference of 12 in 8 of 46 rows adds only about 2.1 to the tile's mean, below its
            // limit of 3, but exceeds the band's limit of 6.
            cv::absdiff(tile.View()(cv::Rect(0, 0, tile.Width(), m)), expected(cv::Rect(0, 0, tile.Width(), m)),
                        band);
            const cv::Scalar bandMean = cv::mean(band);
            EXPECT_LT((bandMean[0] + bandMean[1] + bandMean[2]) / 3, 6.0);
        }
}
