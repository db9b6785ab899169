#include "foundation/store/dsODF.h"
#include "foundation/store/DM.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/dsODFJtImage.h"
#include "tests/support/TempFolder.h"
#include "vision/PictureCodecs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
const QString kTiles = QStringLiteral("DSODFJtImage.CDS");

Bitmap24 Tile(int seed)
{
    Bitmap24 picture(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.Pixel(x, y)[0] = uint8_t(seed * 7 + x + y);
    return picture;
}

// Writes an offline file holding `count` tiles numbered 0..count-1 across.
void WriteTiles(const QString &file, int count, const QString &camera)
{
    TMulFile container(file, true);
    TdsODFJtImage tiles;
    tiles.SetTableName(kTiles);
    tiles.SetContainer(&container);
    ASSERT_TRUE(tiles.CreateTable());
    for (int i = 0; i < count; ++i) {
        tiles.Append();
        ASSERT_TRUE(tiles.SetTile(QStringLiteral("A"), i, i / 20, Tile(i % 5)));
        ASSERT_TRUE(tiles.Post());
    }
    tiles.SavePaged(camera);
}

// Rows of each stream the file holds under the tile table's name, in page order.
std::vector<int> PageSizes(const QString &file)
{
    std::vector<int> sizes;
    TMulFile container(file, false);
    for (int n = 0; n <= 101; ++n) {
        const QString name = n == 0 ? kTiles : kTiles + QString::number(n);
        if (!container.StreamExists(name))
            break;
        TClientDataSet page;
        EXPECT_TRUE(container.LoadDataSet(name, page));
        sizes.push_back(page.RecordCount());
    }
    return sizes;
}

std::vector<int> LoadedColumns(TdsODFJtImage &tiles)
{
    std::vector<int> columns;
    for (tiles.First(); !tiles.Eof(); tiles.Next())
        columns.push_back(tiles.GetFieldValue(QStringLiteral("XCount")).toInt());
    return columns;
}
} // namespace

// A tile table larger than a page is stored as pages of PageRows rows (the table's name, then the
// name followed by 1, 2, ...); a table that fits one page is one stream under the table's name.
TEST(ODFJtImage, SavePagedSplitsIntoStreams)
{
    const struct
    {
        int tiles;
        const char *camera;
        int pageRows;
        std::vector<int> pages;
    } cases[] = {
        {401, "", 200, {200, 200, 1}},
        {200, "", 200, {200}},
        {201, "", 200, {200, 1}},
        {401, "JAI5000GE", 150, {150, 150, 101}},
        {0, "", 200, {0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tiles);
        SCOPED_TRACE(c.camera);
        TempFolder dir;
        const QString file = dir.file(QStringLiteral("Board.ODF"));
        {
            TMulFile container(file, true);
            TdsODFJtImage tiles;
            tiles.SetTableName(kTiles);
            tiles.SetContainer(&container);
            ASSERT_TRUE(tiles.CreateTable());
            for (int i = 0; i < c.tiles; ++i) {
                tiles.Append();
                ASSERT_TRUE(tiles.SetTile(QStringLiteral("A"), i, 0, Tile(i % 3)));
                ASSERT_TRUE(tiles.Post());
            }
            tiles.SavePaged(QString::fromLatin1(c.camera));
            EXPECT_EQ(tiles.PageRows(), c.pageRows);
            EXPECT_EQ(tiles.RecordCount(), c.tiles);
        }
        EXPECT_EQ(PageSizes(file), c.pages);
    }
}

// Tiles written as pages come back as one table in the order they were written, pictures intact;
// the reader's spelling of the stream name finds the same streams.
TEST(ODFJtImage, LoadPagedReadsEveryPage)
{
    const struct
    {
        int tiles;
        const char *tableName;
    } cases[] = {{401, "DSODFJtImage.CDS"}, {401, "DsODFJtImage.CDS"}, {150, "DsODFJtImage.CDS"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tiles);
        SCOPED_TRACE(c.tableName);
        TempFolder dir;
        const QString file = dir.file(QStringLiteral("Board.ODF"));
        WriteTiles(file, c.tiles, QString());
        TMulFile container(file, false);
        TdsODFJtImage tiles;
        tiles.SetTableName(QString::fromLatin1(c.tableName));
        tiles.SetContainer(&container);
        EXPECT_TRUE(tiles.LoadPaged());
        ASSERT_EQ(tiles.RecordCount(), c.tiles);
        std::vector<int> expected(c.tiles);
        for (int i = 0; i < c.tiles; ++i)
            expected[i] = i;
        EXPECT_EQ(LoadedColumns(tiles), expected);

        tiles.Last();
        Bitmap24 picture;
        ASSERT_TRUE(DecodeJpeg(tiles.GetFieldValue(QStringLiteral("Img")).toByteArray(), picture));
        EXPECT_EQ(picture.Width(), 8);
        EXPECT_EQ(tiles.GetFieldValue(QStringLiteral("YCount")).toInt(), (c.tiles - 1) / 20);
        EXPECT_EQ(tiles.GetFieldValue(QStringLiteral("Img")).toByteArray(),
                  EncodeJpeg(Tile((c.tiles - 1) % 5), 90));
    }
}

// A page that lacks a tile field stops the load with false; the rows read before it stay.
TEST(ODFJtImage, LoadPagedStopsAtForeignPage)
{
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("Board.ODF"));
    WriteTiles(file, 201, QString());
    {
        TMulFile container(file, false);
        TClientDataSet foreign;
        foreign.FieldDefs().Add(QStringLiteral("SideName"), ftString, 20);
        foreign.FieldDefs().Add(QStringLiteral("XCount"), ftInteger);
        ASSERT_TRUE(foreign.CreateDataSet());
        foreign.Append();
        foreign.Post();
        ASSERT_TRUE(container.SaveDataSet(kTiles + QStringLiteral("1"), foreign));
    }
    TMulFile container(file, false);
    TdsODFJtImage tiles;
    tiles.SetTableName(kTiles);
    tiles.SetContainer(&container);
    EXPECT_FALSE(tiles.LoadPaged());
    EXPECT_EQ(tiles.RecordCount(), 200);
}

// A page whose column holds values of another kind stops the load with false, no half row added.
TEST(ODFJtImage, LoadPagedStopsAtWrongKindOfValue)
{
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("Board.ODF"));
    WriteTiles(file, 201, QString());
    {
        TMulFile container(file, false);
        TClientDataSet odd;
        odd.FieldDefs().Add(QStringLiteral("SideName"), ftString, 20);
        odd.FieldDefs().Add(QStringLiteral("XCount"), ftString, 10);
        odd.FieldDefs().Add(QStringLiteral("YCount"), ftInteger);
        odd.FieldDefs().Add(QStringLiteral("Img"), ftBlob);
        ASSERT_TRUE(odd.CreateDataSet());
        odd.Append();
        odd.FieldByName(QStringLiteral("XCount"))->SetAsString(QStringLiteral("many"));
        odd.Post();
        ASSERT_TRUE(container.SaveDataSet(kTiles + QStringLiteral("1"), odd));
    }
    TMulFile container(file, false);
    TdsODFJtImage tiles;
    tiles.SetTableName(kTiles);
    tiles.SetContainer(&container);
    EXPECT_FALSE(tiles.LoadPaged());
    EXPECT_EQ(tiles.RecordCount(), 200);
    EXPECT_EQ(tiles.DataSet().State(), dsBrowse);
}

// Nothing is written for a table that is not active.
TEST(ODFJtImage, InactiveTableWritesNothing)
{
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("Board.ODF"));
    TMulFile container(file, true);
    TdsODFJtImage tiles;
    tiles.SetTableName(kTiles);
    tiles.SetContainer(&container);
    tiles.SavePaged(QStringLiteral("JAI5000GE"));
    EXPECT_EQ(tiles.PageRows(), 200);
    EXPECT_FALSE(container.StreamExists(kTiles));
}

// A header written before ExpandPixel existed reads 0 for it; the thumbnail getter keeps the
// caller's picture when none is stored and still reports true.
TEST(ODF, OlderHeaderAndThumbnail)
{
    TClientDataSet old;
    for (const TFieldDef &def : TheDM().CDSOFFLineData.FieldDefs().Items())
        if (def.Name != QLatin1String("ExpandPixel"))
            old.FieldDefs().Add(def.Name, def.DataType, def.Size);
    ASSERT_TRUE(old.CreateDataSet());
    old.Append();
    old.FieldByName(QStringLiteral("slt"))->SetAsBytes(QByteArray(10, 'j'));
    old.Post();
    TdsODF header;
    ASSERT_TRUE(header.LoadFromClientDataSet(old));
    int expand = 17;
    EXPECT_TRUE(header.GetExpandPixel(expand));
    EXPECT_EQ(expand, 0);
    Bitmap24 picture(3, 2);
    EXPECT_TRUE(header.GetSlt(picture));
    EXPECT_EQ(picture.Width(), 3);

    TdsODF empty;
    ASSERT_TRUE(empty.CreateTable());
    expand = 17;
    EXPECT_FALSE(empty.GetExpandPixel(expand));
    EXPECT_EQ(expand, 17);
}

// The header's groups come back as written; the thumbnail is stored as the JPEG bytes given.
TEST(ODF, FieldsRoundTrip)
{
    TdsODF header;
    ASSERT_TRUE(header.CreateTable());
    header.Append();
    const QByteArray jpeg = EncodeJpeg(Tile(2), 80);
    ASSERT_TRUE(header.SetModes(970, 3, 1));
    ASSERT_TRUE(header.SetVideoViewSize(1600, 1200, 5, 4, 1500, 1100));
    ASSERT_TRUE(header.SetProgSideInfo(QStringLiteral("CUST"), QStringLiteral("Board"), QStringLiteral("A"),
                                       150.5, 1, 2, 200, 100));
    ASSERT_TRUE(header.SetSlt(jpeg));
    ASSERT_TRUE(header.SetExpandPixel(12));
    ASSERT_TRUE(header.Post());
    int vw = 0, vh = 0, tw = 0, th = 0, nx = 0, ny = 0, expand = 0;
    QString type, name, side;
    double track = 0, x0 = 0, y0 = 0, w = 0, h = 0;
    Bitmap24 picture;
    ASSERT_TRUE(header.GetVideoViewSize(vw, vh, tw, th));
    ASSERT_TRUE(header.GetViewNxNy(nx, ny));
    ASSERT_TRUE(header.GetProgSideInfo(type, name, side, track, x0, y0, w, h));
    ASSERT_TRUE(header.GetSlt(picture));
    ASSERT_TRUE(header.GetExpandPixel(expand));
    EXPECT_EQ(header.GetFieldValue(QStringLiteral("AoiModeId")).toInt(), 970);
    EXPECT_EQ(header.GetFieldValue(QStringLiteral("ApplicationMode")).toInt(), 3);
    EXPECT_EQ(header.GetFieldValue(QStringLiteral("ResolvingPower")).toInt(), 1);
    EXPECT_EQ(vw, 1600);
    EXPECT_EQ(vh, 1200);
    EXPECT_EQ(tw, 1500);
    EXPECT_EQ(th, 1100);
    EXPECT_EQ(nx, 5);
    EXPECT_EQ(ny, 4);
    EXPECT_EQ(type + name + side, QStringLiteral("CUSTBoardA"));
    EXPECT_DOUBLE_EQ(track, 150.5);
    EXPECT_DOUBLE_EQ(x0, 1);
    EXPECT_DOUBLE_EQ(h, 100);
    EXPECT_EQ(header.GetFieldValue(QStringLiteral("slt")).toByteArray(), jpeg);
    EXPECT_EQ(picture.Width(), 8);
    EXPECT_EQ(expand, 12);
}

// Saving into a container that holds the pages of an earlier, larger tile table removes the pages
// the new table does not use, so the file holds exactly the new table's streams.
TEST(ODFJtImage, SavePagedRemovesStalePages)
{
    const struct
    {
        int before;
        int after;
        std::vector<int> pages;
    } cases[] = {{401, 150, {150}}, {401, 201, {200, 1}}, {201, 401, {200, 200, 1}}, {601, 0, {0}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        SCOPED_TRACE(c.after);
        TempFolder dir;
        const QString file = dir.file(QStringLiteral("Board.ODF"));
        WriteTiles(file, c.before, QString());
        {
            TMulFile container(file, false);
            TdsODFJtImage tiles;
            tiles.SetTableName(kTiles);
            tiles.SetContainer(&container);
            ASSERT_TRUE(tiles.CreateTable());
            for (int i = 0; i < c.after; ++i) {
                tiles.Append();
                ASSERT_TRUE(tiles.SetTile(QStringLiteral("B"), i, 0, Tile(i % 3)));
                ASSERT_TRUE(tiles.Post());
            }
            tiles.SavePaged(QString());
        }
        EXPECT_EQ(PageSizes(file), c.pages);
        TMulFile container(file, false);
        EXPECT_FALSE(container.StreamExists(kTiles + QString::number(c.pages.size())));
    }
}

namespace {
struct TileRow
{
    const char *side;
    int x;
    int y;
    int seed;
};

void PutPage(TMulFile &container, const QString &name, const std::vector<TileRow> &rows)
{
    TdsODFJtImage page;
    ASSERT_TRUE(page.CreateTable());
    for (const TileRow &r : rows) {
        page.Append();
        ASSERT_TRUE(page.SetTile(QString::fromLatin1(r.side), r.x, r.y, Tile(r.seed)));
        ASSERT_TRUE(page.Post());
    }
    ASSERT_TRUE(container.SaveDataSet(name, page.DataSet()));
}

void AddHeaderSide(TdsODF &header, const char *side, int nx, int ny)
{
    header.Append();
    ASSERT_TRUE(header.SetVideoViewSize(1600, 1200, nx, ny, 700, 500));
    ASSERT_TRUE(header.SetProgSideInfo(QStringLiteral("T"), QStringLiteral("Board"),
                                       QString::fromLatin1(side), 100, 0, 0, 50, 40));
    ASSERT_TRUE(header.Post());
}
} // namespace

// The reader of an offline data file takes only the tiles its header lists: each listed tile once
// (the first one met), no side the header lacks, no column or row outside the side's grid, and no
// page after the one that completes the grid, whatever an earlier export left there.
TEST(ODFJtImage, ReaderTakesOnlyListedTiles)
{
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("Board.ODF"));
    {
        TMulFile container(file, true);
        std::vector<TileRow> first;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                first.push_back({"A", x, y, 1});
        first.push_back({"C", 0, 0, 9}); // a side the header does not list
        first.push_back({"A", 7, 0, 9}); // outside side A's grid
        PutPage(container, kTiles, first);
        PutPage(container, kTiles + QStringLiteral("1"),
                {{"B", 0, 0, 2}, {"B", 1, 0, 2}, {"A", 0, 0, 9}, {"B", 0, 1, 2}, {"B", 1, 1, 2}});
        // Left by an earlier export of a larger board.
        PutPage(container, kTiles + QStringLiteral("2"), {{"A", 0, 0, 9}, {"A", 1, 0, 9}, {"B", 5, 5, 9}});
    }
    TdsODF header;
    ASSERT_TRUE(header.CreateTable());
    AddHeaderSide(header, "A", 4, 3);
    AddHeaderSide(header, "B", 2, 2);

    TMulFile container(file, false);
    TdsODFJtImage tiles;
    tiles.SetTableName(QStringLiteral("DsODFJtImage.CDS"));
    tiles.SetContainer(&container);
    EXPECT_TRUE(tiles.LoadPaged(header));
    ASSERT_EQ(tiles.RecordCount(), 16);
    for (tiles.First(); !tiles.Eof(); tiles.Next()) {
        const QString side = tiles.GetFieldValue(QStringLiteral("SideName")).toString();
        SCOPED_TRACE(side.toStdString());
        EXPECT_TRUE(side == QLatin1String("A") || side == QLatin1String("B"));
        EXPECT_EQ(tiles.GetFieldValue(QStringLiteral("Img")).toByteArray(),
                  EncodeJpeg(Tile(side == QLatin1String("A") ? 1 : 2), 90));
    }

    // Without the header every row of every page comes in, stale ones included.
    TdsODFJtImage everything;
    everything.SetTableName(kTiles);
    everything.SetContainer(&container);
    EXPECT_TRUE(everything.LoadPaged());
    EXPECT_EQ(everything.RecordCount(), 22);

    // A header that lists no tile takes none.
    TdsODF none;
    ASSERT_TRUE(none.CreateTable());
    EXPECT_TRUE(tiles.LoadPaged(none));
    EXPECT_EQ(tiles.RecordCount(), 0);
}
