#include "foundation/core/MessageTable.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/dsStandardM.h"
#include "foundation/store/dsStdBitmap.h"
#include "tests/support/TempFolder.h"
#include "vision/PictureCodecs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {
// A picture that differs from standard to standard.
Bitmap24 Picture(int seed, int width = 8, int height = 6)
{
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = picture.Pixel(x, y);
            p[0] = static_cast<uint8_t>(seed * 7 + x * 20);
            p[1] = static_cast<uint8_t>(seed * 13 + y * 30);
            p[2] = static_cast<uint8_t>(seed * 29);
        }
    return picture;
}

// Records the progress texts of the page savers.
class ProgressLog
{
public:
    ProgressLog()
    {
        SetResultTextHook([this](const QString &text, const QColor &colour) {
            texts.push_back(text);
            allBlack = allBlack && colour == QColor(Qt::black);
        });
    }
    ~ProgressLog() { SetResultTextHook({}); }
    std::vector<QString> texts;
    bool allBlack = true;
};

QString Saving(const char *percent)
{
    return TheMessageTable().Text(QStringLiteral("S1609")) + QString::fromLatin1(percent);
}

// An empty StandardM stream in the file, loaded with the cache on.
void OpenEmpty(TdsStandardM &table, TMulFile &file, const QString &name = QStringLiteral("StandardM"))
{
    table.SetTableName(name);
    table.SetContainer(&file);
    ASSERT_TRUE(table.CreateTable());
    table.SaveToContainer();
    table.LoadWithImages();
    ASSERT_TRUE(table.ImagesCached());
}

// Appends standards 1..count with their pictures, as the registration does.
void AddStandards(TdsStandardM &table, int count)
{
    for (int i = 0; i < count; ++i) {
        ++table.MaxStandardID;
        table.AppendRow();
        ASSERT_TRUE(table.SetStandardID(table.MaxStandardID));
        ASSERT_TRUE(table.SetImage(Picture(table.MaxStandardID)));
        ASSERT_TRUE(table.Post());
    }
}

int PageRows(TMulFile &file, const QString &name)
{
    TdsStdBitmap page;
    page.SetTableName(name);
    page.SetContainer(&file);
    page.LoadFromContainer();
    return page.RecordCount();
}

std::vector<int> Pages(TMulFile &file)
{
    std::vector<int> rows;
    for (int n = 1; file.StreamExists(QStringLiteral("BZImgM%1").arg(n)); ++n)
        rows.push_back(PageRows(file, QStringLiteral("BZImgM%1").arg(n)));
    return rows;
}
} // namespace

// Pictures are paged by the rows-per-page count (never below 50), with one progress text per page
// written: 33 / (full pages + 1) per full page, then "33%" for a last partial page.
TEST(StandardMPages, PagingAndProgressTexts)
{
    const struct
    {
        int standards;
        int pageRows;
        std::vector<int> pages;
        std::vector<const char *> progress;
        int pageRowsAfter;
    } cases[] = {
        {450, 200, {200, 200, 50}, {"11%", "22%", "33%"}, 200},
        {400, 200, {200, 200}, {"11%", "22%"}, 200},
        {120, 30, {50, 50, 20}, {"11%", "22%", "33%"}, 50},
        {30, 100, {30}, {"33%"}, 100},
        {0, 200, {}, {}, 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.standards);
        TempFolder dir;
        {
            TMulFile file(dir.file("P.Dat"), true);
            TdsStandardM table;
            OpenEmpty(table, file);
            AddStandards(table, c.standards);
            gStdPageRows = c.pageRows;
            ProgressLog log;
            table.SaveWithImages();
            EXPECT_EQ(Pages(file), c.pages);
            std::vector<QString> expected;
            for (const char *p : c.progress)
                expected.push_back(Saving(p));
            EXPECT_EQ(log.texts, expected);
            EXPECT_TRUE(log.allBlack);
            EXPECT_EQ(gStdPageRows, c.pageRowsAfter);
        }
        // Every picture comes back, the stored JPEG data byte for byte.
        TMulFile file(dir.file("P.Dat"), false);
        TdsStandardM again;
        again.SetTableName(QStringLiteral("StandardM"));
        again.SetContainer(&file);
        again.LoadWithImages();
        EXPECT_EQ(again.MaxStandardID, c.standards);
        for (int id = 1; id <= c.standards; ++id) {
            Bitmap24 picture;
            ASSERT_TRUE(again.GetCachedImageById(id, picture)) << id;
            Bitmap24 expected;
            ASSERT_TRUE(DecodeJpeg(EncodeJpeg(Picture(id), 50), expected));
            EXPECT_EQ(picture, expected) << id;
        }
    }
    gStdPageRows = 200;
}

// A page written by the document's retry (fewer rows per page) reads back the same pictures, and
// the stored JPEG data is never encoded again.
TEST(StandardMPages, SavingKeepsJpegDataUnchanged)
{
    TempFolder dir;
    QByteArray stored;
    {
        TMulFile file(dir.file("P.Dat"), true);
        TdsStandardM table;
        OpenEmpty(table, file);
        AddStandards(table, 3);
        table.First();
        ASSERT_TRUE(table.GetImageJpeg(stored));
        gStdPageRows = 100;
        table.SaveWithImages();
    }
    TMulFile file(dir.file("P.Dat"), false);
    TdsStandardM again;
    again.SetTableName(QStringLiteral("StandardM"));
    again.SetContainer(&file);
    again.LoadWithImages();
    again.First();
    QByteArray reloaded;
    ASSERT_TRUE(again.GetImageJpeg(reloaded));
    EXPECT_EQ(reloaded, stored);
    gStdPageRows = 200;
}

// Files without picture pages: each row's picture moves into the cache and its Img is cleared;
// the next save writes pages. The program's table keeps bitmap streams, the public one JPEG.
TEST(StandardMLoad, OlderFileMovesPicturesIntoTheCache)
{
    const struct
    {
        const char *table;
        bool jpegBlobs;
    } cases[] = {{"StandardM", false}, {"PubLicStandardM", true}, {"StandardM", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        TempFolder dir;
        TMulFile file(dir.file("P.Dat"), true);
        {
            TdsStandardM old;
            old.SetTableName(QString::fromLatin1(c.table));
            old.SetContainer(&file);
            ASSERT_TRUE(old.CreateTable());
            for (int id = 1; id <= 3; ++id) {
                old.Append();
                old.SetStandardID(id);
                old.SetFieldValue(QStringLiteral("Img"),
                                  c.jpegBlobs ? EncodeJpeg(Picture(id), 100) : EncodeBmp(Picture(id)));
                old.Post();
            }
            old.SaveToContainer();
        }
        TdsStandardM table;
        table.SetTableName(QString::fromLatin1(c.table));
        table.SetContainer(&file);
        table.LoadWithImages();
        EXPECT_EQ(table.MaxStandardID, 3);
        EXPECT_EQ(table.RecNo(), 1);
        for (table.First(); !table.Eof(); table.Next())
            EXPECT_LE(table.GetFieldValue(QStringLiteral("Img")).toByteArray().size(), 10);
        for (int id = 1; id <= 3; ++id) {
            Bitmap24 picture;
            ASSERT_TRUE(table.GetCachedImageById(id, picture));
            ASSERT_EQ(picture.Width(), 8);
            ASSERT_EQ(picture.Height(), 6);
            const cv::Mat diff = cv::abs(picture.View() - Picture(id).View());
            double largest = 0;
            cv::minMaxLoc(diff.reshape(1), nullptr, &largest);
            EXPECT_LE(largest, 40) << id; // JPEG of quality 100 from the old picture
        }
        table.SaveWithImages();
        EXPECT_TRUE(file.StreamExists(QStringLiteral("BZImgM1")));
    }
}

// Getters of the picture cache and of the Img field.
TEST(StandardMImages, GettersAndSetters)
{
    TempFolder dir;
    TMulFile file(dir.file("P.Dat"), true);
    TdsStandardM table;
    OpenEmpty(table, file);
    AddStandards(table, 2);

    Bitmap24 picture = Picture(1);
    EXPECT_FALSE(table.GetCachedImageById(3, picture));
    EXPECT_TRUE(picture.IsEmpty());
    picture = Picture(1);
    EXPECT_FALSE(table.GetCachedImageById(0, picture));
    EXPECT_TRUE(picture.IsEmpty());

    // A row whose number is 0 has no picture.
    table.Append();
    table.SetStandardID(0);
    table.Post();
    QByteArray jpeg("untouched");
    EXPECT_FALSE(table.GetImageJpeg(jpeg));
    EXPECT_EQ(jpeg, QByteArray("untouched"));
    picture = Picture(1);
    EXPECT_FALSE(table.GetImage(picture));
    EXPECT_TRUE(picture.IsEmpty());

    // An empty picture empties the slot; setters need edit state.
    table.First();
    EXPECT_FALSE(table.SetImage(Bitmap24()));
    ASSERT_TRUE(table.Edit());
    EXPECT_TRUE(table.SetImage(Bitmap24()));
    table.Post();
    EXPECT_FALSE(table.GetImage(picture));
    EXPECT_FALSE(table.GetCachedImageById(1, picture));

    // SetImageJpeg keeps the data as given; empty data leaves the cached picture alone.
    const QByteArray given = EncodeJpeg(Picture(9), 80);
    ASSERT_TRUE(table.Edit());
    EXPECT_TRUE(table.SetImageJpeg(given));
    EXPECT_TRUE(table.SetImageJpeg(QByteArray()));
    table.Post();
    ASSERT_TRUE(table.GetImageJpeg(jpeg));
    EXPECT_EQ(jpeg, given);
    ASSERT_TRUE(table.GetImage(picture));
    EXPECT_EQ(picture.Width(), 8);

    // AppendRow grows the cache to the raised counter.
    table.MaxStandardID = 10;
    table.AppendRow();
    table.SetStandardID(10);
    table.Post();
    EXPECT_EQ(static_cast<int>(table.ImageCache().size()), 11);
}

// With the cache off, pictures are read from and written to the Img field as JPEG.
TEST(StandardMImages, CacheOffUsesTheImgField)
{
    TdsStandardM table;
    table.SetTableName(QStringLiteral("StandardM"));
    ASSERT_TRUE(table.CreateTable());
    table.Append();
    table.SetStandardID(1);
    ASSERT_TRUE(table.SetImage(Picture(4)));
    table.Post();
    EXPECT_FALSE(table.ImagesCached());
    EXPECT_GT(table.GetFieldValue(QStringLiteral("Img")).toByteArray().size(), 10);
    Bitmap24 picture;
    ASSERT_TRUE(table.GetImage(picture));
    EXPECT_EQ(picture.Width(), 8);
    // Ten bytes are no picture.
    table.Edit();
    table.SetFieldValue(QStringLiteral("Img"), QByteArray(10, 'x'));
    table.Post();
    EXPECT_FALSE(table.GetImage(picture));
    EXPECT_TRUE(picture.IsEmpty());
    QByteArray jpeg;
    EXPECT_FALSE(table.GetImageJpeg(jpeg));
}

// A page row naming a standard outside the table is skipped; the others load.
TEST(StandardMLoad, PageRowOutsideTheTableIsSkipped)
{
    TempFolder dir;
    TMulFile file(dir.file("P.Dat"), true);
    {
        TdsStandardM table;
        OpenEmpty(table, file);
        AddStandards(table, 2);
        table.SaveWithImages();
        TdsStdBitmap page;
        page.SetTableName(QStringLiteral("BZImgM2"));
        page.SetContainer(&file);
        page.CreateTable();
        for (int id : {999, -4}) {
            page.Append();
            page.SetImgJpeg(id, EncodeJpeg(Picture(id), 50));
            page.Post();
        }
        page.SaveToContainer();
    }
    TdsStandardM table;
    table.SetTableName(QStringLiteral("StandardM"));
    table.SetContainer(&file);
    table.LoadWithImages();
    Bitmap24 picture;
    EXPECT_TRUE(table.GetCachedImageById(1, picture));
    EXPECT_TRUE(table.GetCachedImageById(2, picture));
    EXPECT_EQ(static_cast<int>(table.ImageCache().size()), 3);
}

// A damaged standard number is refused with a clear error instead of sizing a huge cache.
TEST(StandardMLoad, DamagedNumberIsRefused)
{
    TempFolder dir;
    TMulFile file(dir.file("P.Dat"), true);
    {
        TdsStandardM old;
        old.SetTableName(QStringLiteral("StandardM"));
        old.SetContainer(&file);
        old.CreateTable();
        old.Append();
        old.SetStandardID(2000000000);
        old.Post();
        old.SaveToContainer();
    }
    TdsStandardM table;
    table.SetTableName(QStringLiteral("StandardM"));
    table.SetContainer(&file);
    EXPECT_THROW(table.LoadWithImages(), StorageError);
}

// Vision threads read cached pictures at once while nothing writes the cache.
TEST(StandardMImages, CachedPicturesReadFromFourThreads)
{
    TempFolder dir;
    TMulFile file(dir.file("P.Dat"), true);
    TdsStandardM table;
    OpenEmpty(table, file);
    AddStandards(table, 40);
    std::vector<Bitmap24> expected(41);
    for (int id = 1; id <= 40; ++id)
        ASSERT_TRUE(table.GetCachedImageById(id, expected[id]));

    std::atomic<int> mismatches{0};
    std::atomic<int> reads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round)
                for (int id = 0; id <= 41; ++id) {
                    Bitmap24 picture;
                    const bool found = table.GetCachedImageById((id + t * 11) % 42, picture);
                    const int which = (id + t * 11) % 42;
                    const bool should = which >= 1 && which <= 40;
                    if (found != should || (should && picture != expected[which]))
                        ++mismatches;
                    ++reads;
                }
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(reads.load(), 4 * 200 * 42);
}
