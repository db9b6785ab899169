/*
 * Checks how TdsStandardImg keeps pictures in a cache indexed by image id, beside its rows, and
 * how they travel to and from a TMulFile. SaveWithImages spreads the cached pictures over streams
 * named BZImg1, BZImg2 and so on, and LoadWithImages fills the cache from those pages or from the
 * rows of an older file. Other tests cover the matching models built from the pictures, recorded
 * by FakeMatchModels, and the rules of the field accessors. Tests that change the globals
 * gImgPageMB and gProgDBver set them back to 50 and 29, since all tests of the process share them.
 */
#include "foundation/core/MessageTable.h"
#include "foundation/store/MatchModels.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStdBitmap.h"
#include "platform/dataset/DataSource.h"
#include "tests/support/TempFolder.h"
#include "vision/LearnedImage.h"
#include "vision/PictureCodecs.h"
#include "vision/TemplateSearch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {
// The picture depends on the arguments alone, so a test can build it again as the expected value
// instead of keeping a copy. The casts wrap at 256. With seed 2, pixel (3, 4) gets 14 + 33 = 47,
// 26 + 76 = 102 and 58 + 12 = 70.
Bitmap24 Picture(int seed, int width = 12, int height = 9)
{
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = picture.Pixel(x, y);
            p[0] = static_cast<uint8_t>(seed * 7 + x * 11);
            p[1] = static_cast<uint8_t>(seed * 13 + y * 19);
            p[2] = static_cast<uint8_t>(seed * 29 + x * y);
        }
    return picture;
}

// A learned picture of several samples, so every byte of its cells matters.
Bitmap24 Learned(int seed)
{
    Bitmap24 packed;
    ExpandBitmap4x(Picture(seed), packed);
    // count starts at 1 because the expanded picture is already the first sample. The same
    // variables go into all four calls, which feed in the pictures of the next four seeds:
    // Learned(3) uses seeds 3 to 7.
    int count = 1;
    double x = 1, y = 0, score = 0;
    for (int i = 1; i <= 4; ++i)
        AddLearnSample(packed, Picture(seed + i), count, x, y, score);
    return packed;
}

// The hook keeps a pointer to this object, so the log must stay where it was built, and the
// destructor has to remove the hook before texts goes away.
class ProgressLog
{
public:
    ProgressLog()
    {
        SetResultTextHook([this](const QString &text, const QColor &) { texts.push_back(text); });
    }
    ~ProgressLog() { SetResultTextHook({}); }
    std::vector<QString> texts;
};

// Takes the wording from the message table, so the expected text follows it; 55 gives the S1609
// text and then "55%".
QString Saving(int percent)
{
    return TheMessageTable().Text(QStringLiteral("S1609")) + QString::number(percent) + QStringLiteral("%");
}

// The empty table is saved before LoadWithImages so that there is a stream to read. A failed
// ASSERT leaves only this helper, not the test that called it.
void OpenEmpty(TdsStandardImg &table, TMulFile &file, const QString &name = QStringLiteral("StandardImg"))
{
    table.SetTableName(name);
    table.SetContainer(&file);
    ASSERT_TRUE(table.CreateTable());
    table.SaveToContainer();
    table.LoadWithImages();
}

// Appends a new image of the kind with its picture, as the registration does.
int AddImage(TdsStandardImg &table, const QString &kind, const Bitmap24 &picture, int standardId = 1)
{
    table.AppendNewImage();
    // EXPECT is used rather than ASSERT because ASSERT can only return from a void function, and
    // this one returns the id.
    EXPECT_TRUE(table.SetImgInfo(QStringLiteral("W"), QStringLiteral("N"), kind, QStringLiteral("N"),
                                 QStringLiteral("Y")));
    int id = 0, dummy = 0;
    table.GetImgIdStandardId(id, dummy);
    // The id comes from MaxImgID, which AppendNewImage has just raised; a test can therefore
    // choose the next id by setting MaxImgID beforehand.
    id = table.MaxImgID;
    EXPECT_TRUE(table.SetImgIdStandardId(id, standardId));
    // The picture goes in while the row is still being inserted, so this has to stay before Post.
    // The kind is passed along because it decides which pictures are derived.
    EXPECT_TRUE(table.SetCachedImage(picture, kind));
    EXPECT_TRUE(table.Post());
    return id;
}

// Returns the number of pictures on each page, so {150, 150, 100} means three pages. Counting
// stops at the first missing stream, and a gap in the numbers would hide the pages after it.
std::vector<int> Pages(TMulFile &file)
{
    std::vector<int> rows;
    for (int n = 1; file.StreamExists(QStringLiteral("BZImg%1").arg(n)); ++n) {
        TdsStdBitmap page;
        page.SetTableName(QStringLiteral("BZImg%1").arg(n));
        page.SetContainer(&file);
        page.LoadFromContainer();
        rows.push_back(page.RecordCount());
    }
    return rows;
}

// Callers pass a table object that has held nothing yet, so whatever they find afterwards was read
// from the file.
void Reload(TdsStandardImg &table, TMulFile &file)
{
    table.SetTableName(QStringLiteral("StandardImg"));
    table.SetContainer(&file);
    table.LoadWithImages();
}
} // namespace

// Ids 1, 2 and 7 give caches of length 8; the ids between have no pictures.
TEST(StandardImgCache, GapsBetweenIds)
{
    TempFolder dir;
    TMulFile file(dir.file("P.Dat"), true);
    {
        TdsStandardImg table;
        OpenEmpty(table, file);
        for (int id : {1, 2, 7}) {
            // AppendNewImage hands out MaxImgID + 1, so setting 6 here makes the third image
            // number 7 and leaves 3 to 6 without rows.
            table.MaxImgID = id - 1;
            AddImage(table, QStringLiteral("SILK"), Picture(id));
        }
        table.SaveWithImages();
    }
    TdsStandardImg table;
    Reload(table, file);
    EXPECT_EQ(table.MaxImgID, 7);
    // The cache is indexed by id itself, so the highest id 7 needs slots 0 to 7.
    EXPECT_EQ(table.CacheLength(), 8);
    // Runs past both ends: 0 has a slot but is no valid id, while 8 and 9 lie behind the last
    // slot.
    for (int id = 0; id <= 9; ++id) {
        SCOPED_TRACE(id);
        // Both pictures start out non-empty, so finding them empty proves that the call cleared
        // them, even where it returns false.
        Bitmap24 picture(2, 2), extra(2, 2);
        const bool inside = id >= 1 && id <= 7;
        // The result tells whether the id lies in the range, not whether it has a picture: 3 to 6
        // return true with empty pictures.
        EXPECT_EQ(table.GetCachedImagesById(id, picture, extra), inside);
        const bool hasPicture = id == 1 || id == 2 || id == 7;
        EXPECT_EQ(picture.IsEmpty(), !hasPicture);
        EXPECT_TRUE(extra.IsEmpty());
        EXPECT_EQ(table.GetPreparedTemplate(id) != nullptr, hasPicture);
    }
}

// Pages close before a picture once they hold 150 pictures or the picture would take them above
// the limit in raw megabytes; a picture larger than the limit gets a page of its own. The progress
// runs from 33 % by 67 / (rows div 150 + 1) per page written and never shows more than 100 %.
TEST(StandardImgPages, PageLimits)
{
    // With 400 rows the step is 67 / (2 + 1) = 22.33, so the three pages show 55.33, 77.67 and
    // 100, rounded to 55, 78 and 100. With 5 rows the step is the full 67, so the first page
    // already shows 100 and the later ones are held there.
    const struct
    {
        const char *name;
        // A picture takes 1024 * 3 bytes per line, so 2731 lines are just over 8 MB and 8534 lines
        // just over 25 MB. Under a limit of 20 MB two of the smaller ones fit (16 MB) and a third
        // would make 24.
        std::vector<int> heights; // pictures 1024 wide; 2731 rows are 8 MB
        int count;                // when heights is empty: this many small pictures
        // A limit of 5 has to act like 20: if it were taken as it stands, each 8 MB picture would
        // get its own page and the result would be {1, 1, 1} instead of {2, 1}.
        int limitMB;
        std::vector<int> pages;
        std::vector<int> progress;
    } cases[] = {
        {"400 small", {}, 400, 50, {150, 150, 100}, {55, 78, 100}},
        {"150 small", {}, 150, 50, {150}, {100}},
        {"8 MB, limit 20", {2731, 2731, 2731, 2731, 2731}, 0, 20, {2, 2, 1}, {100, 100, 100}},
        {"limit raised to 20", {2731, 2731, 2731}, 0, 5, {2, 1}, {100, 100}},
        {"one over the limit", {2731, 8534, 2731}, 0, 20, {1, 1, 1}, {100, 100, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        TMulFile file(dir.file("P.Dat"), true);
        TdsStandardImg table;
        OpenEmpty(table, file);
        if (c.heights.empty()) {
            // BODY and SILK alternate, so learned and plain kinds both count towards the 150
            // pictures of a page.
            for (int i = 0; i < c.count; ++i)
                AddImage(table, i % 2 ? QStringLiteral("BODY") : QStringLiteral("SILK"), Picture(i, 6, 4));
        } else {
            // Only the size matters for the page split, so the pixels are not filled in.
            for (int height : c.heights)
                AddImage(table, QStringLiteral("SILK"), Bitmap24(1024, height));
        }
        gImgPageMB = c.limitMB;
        // The log starts after the images were added, so it collects just the texts of the save.
        ProgressLog log;
        table.SaveWithImages();
        EXPECT_EQ(Pages(file), c.pages);
        std::vector<QString> expected;
        for (int p : c.progress)
            expected.push_back(Saving(p));
        EXPECT_EQ(log.texts, expected);
    }
    // The limit is a global and would otherwise carry over into later tests.
    gImgPageMB = 50;
}

// A packed learned picture survives save and load byte for byte, and so do the pictures derived
// from it; pages written as JPEG by earlier saves still load.
TEST(StandardImgPages, PackedLearnedPictureIsLossless)
{
    TempFolder dir;
    TMulFile file(dir.file("P.Dat"), true);
    const Bitmap24 packed = Learned(3);
    {
        TdsStandardImg table;
        OpenEmpty(table, file);
        // The second row, of another learned kind, makes sure that the page holds more than the
        // picture under test.
        AddImage(table, QStringLiteral("BODY"), packed);
        AddImage(table, QStringLiteral("SHORT"), Learned(8));
        table.SaveWithImages();
        table.SaveWithImages(); // and again: nothing drifts
    }
    TdsStandardImg table;
    Reload(table, file);
    // The three getters below read the picture of the current row, so the table has to stand on
    // the BODY row first.
    table.First();
    Bitmap24 picture;
    table.GetCachedPackedImage(picture);
    EXPECT_EQ(picture, packed);
    Bitmap24 mean, deviation;
    // The expected pictures are derived straight from the original, so a single byte changed by
    // saving could show up in them too.
    UnpackMeanImage(packed, mean);
    GetSmoothedDeviation(packed, deviation);
    table.GetCachedImage(picture);
    EXPECT_EQ(picture, mean);
    table.GetCachedEzImage(picture);
    EXPECT_EQ(picture, deviation);

    // A page row holding the learned picture as JPEG (earlier saves) is read as well.
    TMulFile other(dir.file("Old.Dat"), true);
    {
        TdsStandardImg rows;
        OpenEmpty(rows, other);
        AddImage(rows, QStringLiteral("BODY"), packed);
        // This writes the rows without any pages, which leaves BZImg1 free to be built by hand
        // below.
        rows.SaveToContainer();
        TdsStdBitmap page;
        page.SetTableName(QStringLiteral("BZImg1"));
        page.SetContainer(&other);
        page.CreateTable();
        page.Append();
        page.SetRow(1, packed, QStringLiteral("BODY"));
        page.Post();
        page.SaveToContainer();
    }
    TdsStandardImg old;
    Reload(old, other);
    old.First();
    old.GetCachedPackedImage(picture);
    // JPEG does not keep exact pixels, so only the size can be compared here.
    EXPECT_EQ(picture.Width(), packed.Width());
    EXPECT_EQ(picture.Height(), packed.Height());
}

// An older file keeps its pictures in the rows: they move into the cache (the rows' img is
// cleared) and the next save writes them as pages that load again.
TEST(StandardImgLoad, OlderFileMovesPicturesIntoTheCache)
{
    TempFolder dir;
    TMulFile file(dir.file("P.Dat"), true);
    const Bitmap24 packed = Learned(5);
    {
        TdsStandardImg old;
        old.SetTableName(QStringLiteral("StandardImg"));
        old.SetContainer(&file);
        ASSERT_TRUE(old.CreateTable());
        const char *kinds[] = {"BODY", "SILK", "OCV"};
        for (int id = 1; id <= 3; ++id) {
            // Plain Append with a chosen id stands in for AppendNewImage, because the pictures
            // belong in the rows here and not in the cache.
            old.Append();
            old.SetImgIdStandardId(id, 1);
            old.SetImgInfo({}, {}, QString::fromLatin1(kinds[id - 1]), {}, QStringLiteral("Y"));
            old.SetImgBlob(packed);
            old.Post();
        }
        old.SaveToContainer();
    }
    // The fake has to be in place before the table is loaded, or models built during the load
    // would not be recorded.
    FakeMatchModels models;
    ScopedMatchModels scope(models);
    {
        TdsStandardImg table;
        Reload(table, file);
        for (table.First(); !table.Eof(); table.Next()) {
            // A cleared field may still hold a few bytes, so up to 10 are accepted; a picture
            // would need far more.
            EXPECT_LE(table.GetFieldValue(QStringLiteral("img")).toByteArray().size(), 10);
            Bitmap24 picture;
            table.GetCachedPackedImage(picture);
            EXPECT_EQ(picture, packed);
        }
        Bitmap24 mean, extra;
        UnpackMeanImage(packed, mean);
        ASSERT_TRUE(table.GetCachedImagesById(2, mean, extra));
        EXPECT_TRUE(extra.IsEmpty()); // "SILK" has no deviation picture
        // Pictures taken from the rows get no model at load, even though row 3 is an OCV window.
        // FormatVersionBranches shows the same kind getting one when its picture comes from a
        // page.
        EXPECT_TRUE(models.BuiltModels().empty());
        // Loading moves the pictures in memory only; the file gets its first page from the save
        // that follows.
        EXPECT_FALSE(file.StreamExists(QStringLiteral("BZImg1")));
        table.SaveWithImages();
        EXPECT_TRUE(file.StreamExists(QStringLiteral("BZImg1")));
    }
    TdsStandardImg again;
    Reload(again, file);
    again.First();
    Bitmap24 picture;
    again.GetCachedPackedImage(picture);
    EXPECT_EQ(picture, packed);
}

// Version 8 files keep learned pictures for every kind; later versions keep the picture itself for
// other kinds and build the matching model of "OCV", "EDGE" and "OCR" windows at load.
TEST(StandardImgLoad, FormatVersionBranches)
{
    // Each case stores the same page row, so the differences in the results come from the version
    // and the kind alone.
    const struct
    {
        int version;
        const char *kind;
        const char *model; // kind of the model built, "" for none
        // True when the working picture is the mean unpacked from the stored one, false when it is
        // the stored picture unchanged.
        bool workIsMean;
        // Whether the second picture is filled; among these cases that holds for BODY in both
        // versions and for SOLDER.
        bool extra;
    } cases[] = {
        {8, "OCV", "", true, false},         {8, "BODY", "", true, true},
        {29, "BODY", "", true, true},        {29, "OCV", "Comp", false, false},
        {29, "EDGE", "Shape", false, false}, {29, "OCR", "Ncc", false, false},
        {29, "SOLDER", "", false, true},     {29, "SILK", "", false, false},
    };
    const Bitmap24 stored = Learned(2); // also used as a plain picture
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + c.kind);
        TempFolder dir;
        TMulFile file(dir.file("P.Dat"), true);
        {
            TdsStandardImg rows;
            OpenEmpty(rows, file);
            // The first image of an empty table gets id 1, the id under which the page row below
            // is stored.
            rows.AppendNewImage();
            rows.SetImgInfo({}, {}, QString::fromLatin1(c.kind), {}, QStringLiteral("Y"));
            rows.SetMatchParams(0, 0, 3, 1, 0, QStringLiteral("AB"));
            rows.Post();
            rows.SaveToContainer();
            TdsStdBitmap page;
            page.SetTableName(QStringLiteral("BZImg1"));
            page.SetContainer(&file);
            page.CreateTable();
            page.Append();
            page.SetPackedRow(1, stored, QString::fromLatin1(c.kind));
            // Every kind gets this second picture on its page, so the cases without an extra
            // picture also show that the load leaves it out.
            page.SetEzImg(Picture(1));
            page.Post();
            page.SaveToContainer();
        }
        FakeMatchModels models;
        ScopedMatchModels scope(models);
        // The load picks its branch by this global, so it is set before Reload. It goes back to 29
        // right after, before a failing ASSERT below could end the test and leave the old version
        // set.
        gProgDBver = c.version;
        TdsStandardImg table;
        Reload(table, file);
        gProgDBver = 29;
        Bitmap24 work, extra, mean;
        ASSERT_TRUE(table.GetCachedImagesById(1, work, extra));
        UnpackMeanImage(stored, mean);
        EXPECT_EQ(work, c.workIsMean ? mean : stored);
        EXPECT_EQ(!extra.IsEmpty(), c.extra);
        const auto built = models.BuiltModels();
        int handle = -7, aux = -7, count = -7;
        ASSERT_TRUE(table.GetSearchModel(1, handle, aux, count));
        if (*c.model) {
            ASSERT_EQ(built.size(), 1u);
            EXPECT_EQ(built[0].kind, QString::fromLatin1(c.model));
            EXPECT_EQ(handle, built[0].handle);
            // Ties the model to the stored picture, which for these kinds is also the working
            // picture.
            EXPECT_EQ(built[0].width, stored.Width());
        } else {
            EXPECT_TRUE(built.empty());
            EXPECT_EQ(handle, kNoModel);
        }
    }
}

// The model is built from the working picture with the row's match parameters, in the order the
// vision layer takes them; an empty picture leaves "no model", never a handle number.
TEST(StandardImgModels, BuildSearchModel)
{
    FakeMatchModels models;
    ScopedMatchModels scope(models);
    TdsStandardImg table;
    table.SetTableName(QStringLiteral("StandardImg"));
    ASSERT_TRUE(table.CreateTable());
    table.AppendNewImage();
    table.SetImgInfo({}, {}, QStringLiteral("OCR"), {}, {});
    table.SetMatchParams(4, 6, 12, 1, 2.5, QStringLiteral(" 1A2 "));
    table.SetCachedImage(Picture(1), QStringLiteral("OCR"));
    table.Post();
    // Called with 0, the model ends up under id 1, the id of the current row; the later calls pass
    // 1 and reach the same slot.
    table.BuildSearchModel(0);
    auto built = models.BuiltModels();
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].kind, QStringLiteral("Ncc"));
    // These are the first four match parameters in the order they were set; 2.5 is not handed on
    // for OCR.
    EXPECT_EQ(built[0].parameters, (std::vector<int>{4, 6, 12, 1}));
    int handle = 0, aux = 0, count = 0;
    ASSERT_TRUE(table.GetSearchModel(1, handle, aux, count));
    EXPECT_EQ(handle, built[0].handle);
    EXPECT_EQ(aux, built[0].aux);
    // The text " 1A2 " has five characters, and the count is that of the three left once the outer
    // spaces are gone.
    EXPECT_EQ(count, 3);

    // OCV passes the contrast twice, the minimum size and the smoothing index.
    table.Edit();
    table.SetImgInfo({}, {}, QStringLiteral("OCV"), {}, {});
    table.Post();
    table.BuildSearchModel(1);
    built = models.BuiltModels();
    // The fake lists every model built so far, so the second build is found at index 1.
    ASSERT_EQ(built.size(), 2u);
    // From 4, 6, 12, 1 the OCV build takes 4 twice, then 6 and 1; the 12 is left out.
    EXPECT_EQ(built[1].parameters, (std::vector<int>{4, 4, 6, 1}));
    ASSERT_TRUE(table.GetSearchModel(1, handle, aux, count));
    // The row still carries its text, but for an OCV window the count is 0.
    EXPECT_EQ(count, 0);

    table.Edit();
    table.SetCachedImage(Bitmap24(), QStringLiteral("OCV"));
    table.Post();
    table.BuildSearchModel(1);
    ASSERT_TRUE(table.GetSearchModel(1, handle, aux, count));
    EXPECT_EQ(handle, kNoModel);
    EXPECT_EQ(aux, kNoModel);

    // Ids outside the caches are ignored.
    EXPECT_FALSE(table.SetSearchModel(5, 1, 2, 3));
    // Id 0 is refused although slot 0 exists, and 77 shows that a refused call leaves the handle
    // as it was.
    handle = 77;
    EXPECT_FALSE(table.GetSearchModel(0, handle, aux, count));
    EXPECT_EQ(handle, 77);
}

// Deleting a row of the open program's table releases its model with the kind of the window;
// other tables and kinds release nothing.
TEST(StandardImgModels, DeleteRowReleasesTheRightModel)
{
    const struct
    {
        const char *kind;
        const char *table;
        // Goes to the constructor of the table; with false, deleting a row frees no model.
        bool tracking;
        const char *released; // "" for nothing
    } cases[] = {
        {"OCV", "StandardImg", true, "Comp"},   {"OCR", "StandardImg", true, "Ncc"},
        {"EDGE", "StandardImg", true, "Shape"}, {"SILK", "StandardImg", true, ""},
        {"EDGE", "StandardImg", false, ""},     {"EDGE", "PubLicStandardImg", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + c.table + (c.tracking ? "+" : "-"));
        FakeMatchModels models;
        ScopedMatchModels scope(models);
        TdsStandardImg table(c.tracking);
        table.SetTableName(QStringLiteral("StandardImg"));
        ASSERT_TRUE(table.CreateTable());
        // Two rows each get a model, so a single freed entry shows that the other row keeps its
        // own.
        for (int i = 0; i < 2; ++i) {
            table.AppendNewImage();
            table.SetImgInfo({}, {}, QString::fromLatin1(c.kind), {}, {});
            table.SetMatchParams(20, 10, 0, 1, 0, QStringLiteral("AB"));
            table.SetCachedImage(Picture(i), QString::fromLatin1(c.kind));
            table.Post();
            table.BuildSearchModel(0);
        }
        // The name changes only after the models are built, because a table named
        // PubLicStandardImg gets no cache slots for new images. That way a model exists and
        // DeleteRow has to leave it alone because of the name.
        table.SetTableName(QString::fromLatin1(c.table));
        int handle = kNoModel, aux = 0, count = 0;
        // The handle has to be read before the row is deleted, as it is compared with the freed
        // one afterwards.
        table.GetSearchModel(1, handle, aux, count);
        // The loop ended on the second row, so the first has to be made current before DeleteRow.
        ASSERT_TRUE(table.Locate(QStringLiteral("ImgID"), 1));
        table.DeleteRow();
        EXPECT_EQ(table.RecordCount(), 1);
        const auto freed = models.FreedModels();
        if (*c.released) {
            ASSERT_EQ(freed.size(), 1u);
            EXPECT_EQ(freed[0].kind, QString::fromLatin1(c.released));
            EXPECT_EQ(freed[0].handle, handle);
            EXPECT_EQ(models.LiveModels().count(handle), 0u);
        } else {
            EXPECT_TRUE(freed.empty());
        }
    }
}

// DPXS below 0.01 reads as 1.0 and is stored as 1.
TEST(StandardImgFields, DpxsRule)
{
    // The limit itself is allowed: 0.005 turns into 1, while 0.01 stays as it is.
    const struct
    {
        double stored;
        double read;
    } cases[] = {{0, 1.0}, {0.005, 1.0}, {0.01, 0.01}, {1.7, 1.7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        TdsStandardImg table;
        ASSERT_TRUE(table.CreateTable());
        table.Append();
        // Writing the field directly goes round the setter, so the first half checks the getter's
        // rule alone. The second half does the reverse: it sets through the accessor and reads the
        // raw field.
        table.SetFieldValue(QStringLiteral("DPXS"), c.stored);
        table.Post();
        double dp = -1, ddp = -1, dpxs = -1;
        ASSERT_TRUE(table.GetDpDdpDpxs(dp, ddp, dpxs));
        EXPECT_DOUBLE_EQ(dpxs, c.read);
        table.Edit();
        ASSERT_TRUE(table.SetDpDdpDpxs(0.5, 0.25, c.stored));
        table.Post();
        EXPECT_DOUBLE_EQ(table.GetFieldValue(QStringLiteral("DPXS")).toDouble(), c.read);
        EXPECT_DOUBLE_EQ(table.GetFieldValue(QStringLiteral("Dp")).toDouble(), 0.5);
    }
}

// Match parameter defaults of "OCV" windows: empty fields give 20 and 15, zeros 20 and 10.
TEST(StandardImgFields, MatchParamDefaults)
{
    // Each of the two values has its own default, and these are for OCV only: EDGE and OCR stay at
    // 0. The case 2.5 and 3.5 gives 2 and 4, since halves go to the even number.
    const struct
    {
        const char *kind;
        bool empty;
        double bgjz, grfc;
        int expectBgjz, expectGrfc;
    } cases[] = {
        {"OCV", true, 0, 0, 20, 15},    {"OCV", false, 0, 0, 20, 10}, {"OCV", false, 30, 12, 30, 12},
        {"OCV", false, 2.5, 3.5, 2, 4}, {"EDGE", false, 0, 0, 0, 0},  {"OCR", true, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.empty ? " empty" : ""));
        TdsStandardImg table;
        ASSERT_TRUE(table.CreateTable());
        table.Append();
        table.SetFieldValue(QStringLiteral("InspectKind"), QString::fromLatin1(c.kind));
        // Fields that are never set stay null, which is not the same as zero: GRfc then reads 15
        // instead of 10.
        if (!c.empty) {
            table.SetFieldValue(QStringLiteral("BGjz"), c.bgjz);
            table.SetFieldValue(QStringLiteral("GRfc"), c.grfc);
        }
        table.SetFieldValue(QStringLiteral("OCRStr"), QStringLiteral("R12"));
        table.Post();
        int bgjz = -1, grfc = -1, rectArea = -1, bgfc = -1;
        double grjz = -1;
        QString text;
        ASSERT_TRUE(table.GetMatchParams(bgjz, grfc, rectArea, bgfc, grjz, text));
        EXPECT_EQ(bgjz, c.expectBgjz);
        EXPECT_EQ(grfc, c.expectGrfc);
        EXPECT_EQ(text, QStringLiteral("R12"));
    }
    TdsStandardImg empty;
    ASSERT_TRUE(empty.CreateTable());
    int v = 5;
    double d = 0;
    QString t;
    // One variable can serve as all four integer outputs because the call has to fail without
    // writing any of them.
    EXPECT_FALSE(empty.GetMatchParams(v, v, v, v, d, t));
    EXPECT_EQ(v, 5);
}

// The area options: SHORTFX stays when already on, DwkL is kept while a sub-window is set.
TEST(StandardImgFields, AreaOptions)
{
    // In the first case ShortFx keeps its 3 instead of becoming 1, and in the third it drops to 0
    // because the flag is off. In the last, DwkYn is "Y", so DwkL keeps 40 although false was
    // passed.
    const struct
    {
        int shortFx;
        bool shortFxFlag;
        const char *dwkYn;
        int dwkL;
        bool dwkLFlag;
        int expectShortFx, expectDwkL;
    } cases[] = {
        {3, true, "N", 0, true, 3, 1},
        {0, true, "N", 5, false, 1, 0},
        {3, false, "N", 1, true, 0, 1},
        {2, true, "Y", 40, false, 2, 40},
    };
    for (const auto &c : cases) {
        TdsStandardImg table;
        ASSERT_TRUE(table.CreateTable());
        table.Append();
        table.SetFieldValue(QStringLiteral("ShortFx"), c.shortFx);
        table.SetFieldValue(QStringLiteral("DwkYn"), QString::fromLatin1(c.dwkYn));
        table.SetFieldValue(QStringLiteral("DwkL"), c.dwkL);
        ASSERT_TRUE(table.SetAreaOptions(12.5, 3, true, c.shortFxFlag, c.dwkLFlag));
        table.Post();
        EXPECT_EQ(table.GetFieldValue(QStringLiteral("ShortFx")).toInt(), c.expectShortFx);
        EXPECT_EQ(table.GetFieldValue(QStringLiteral("DwkL")).toInt(), c.expectDwkL);
        double area = 0;
        int overflow = 0;
        bool snid = false, fill = false, free = false;
        ASSERT_TRUE(table.GetAreaOptions(area, overflow, snid, fill, free));
        EXPECT_TRUE(snid);
        EXPECT_EQ(fill, c.expectShortFx > 0);
        // The flag is read from the field, so in the last case it comes back true although false
        // was set.
        EXPECT_EQ(free, c.expectDwkL > 0);
        EXPECT_DOUBLE_EQ(area, 12.5);
    }
    TdsStandardImg table;
    // The table has no row, so there is nothing to edit and the setter has to refuse.
    ASSERT_TRUE(table.CreateTable());
    EXPECT_FALSE(table.SetAreaOptions(1, 1, true, true, true));
}

// Accessors that read floats into integers round half to even; getters need rows.
TEST(StandardImgFields, IntegerGroupsRoundHalfToEven)
{
    TdsStandardImg table;
    ASSERT_TRUE(table.CreateTable());
    int a = -9, b = -9, c = -9;
    EXPECT_FALSE(table.GetShortFxFzTyFz(a, b, c));
    EXPECT_EQ(a, -9);
    table.Append();
    // The halves are chosen to tell the rounding rules apart: 2.5, 3.5 and 4.5 give 2, 4 and 4
    // here, where rounding up would give 3, 4 and 5.
    table.SetFieldValue(QStringLiteral("TyFz"), 2.5);
    table.SetFieldValue(QStringLiteral("XA"), 3.5);
    table.SetFieldValue(QStringLiteral("BGjz"), 4.5);
    table.SetFieldValue(QStringLiteral("ShortFz"), 7);
    table.Post();
    ASSERT_TRUE(table.GetShortFxFzTyFz(a, b, c));
    EXPECT_EQ(c, 2);
    int na, nb, xa, xb;
    ASSERT_TRUE(table.GetNaNbXaXb(na, nb, xa, xb));
    EXPECT_EQ(xa, 4);
    ASSERT_TRUE(table.GetShortFzTyFzBGjz(a, b, c));
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{7, 2, 4}));
    double tyFz = 0;
    // The same TyFz field comes back unrounded here, because this accessor returns it as a double.
    ASSERT_TRUE(table.GetTyFzShortFxFz(tyFz, a, b));
    EXPECT_DOUBLE_EQ(tyFz, 2.5);
}

// New images get the next id and empty cache slots, but for the public copy, which keeps none.
TEST(StandardImgCache, AppendNewImage)
{
    const struct
    {
        const char *table;
        // Three images need slots 0 to 3, hence 4. The public copy still counts its ids up to 3
        // but has no slots.
        int length;
    } cases[] = {{"StandardImg", 4}, {"PubLicStandardImg", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        TdsStandardImg table;
        table.SetTableName(QString::fromLatin1(c.table));
        ASSERT_TRUE(table.CreateTable());
        for (int i = 0; i < 3; ++i) {
            table.AppendNewImage();
            table.Post();
        }
        EXPECT_EQ(table.MaxImgID, 3);
        EXPECT_EQ(table.CacheLength(), c.length);
        // Moves to the newest row, whose id has to equal the counter in both tables.
        table.Last();
        int id = 0, standard = 0;
        ASSERT_TRUE(table.GetImgIdStandardId(id, standard));
        EXPECT_EQ(id, 3);
    }
}

// Copying with images takes the source's counters and pictures: learned kinds derive theirs from
// the packed picture, "SOLDER" keeps its second picture. The source's master link comes back.
TEST(StandardImgCache, CopyFromWithImages)
{
    TdsStandardImg source;
    source.SetTableName(QStringLiteral("StandardImg"));
    ASSERT_TRUE(source.CreateTable());
    const Bitmap24 packed = Learned(4);
    AddImage(source, QStringLiteral("BODY"), packed, 1);
    AddImage(source, QStringLiteral("SOLDER"), Picture(2), 2);
    source.Last();
    source.Edit();
    // The second picture goes to the current row, so Last and Edit have to select the SOLDER row
    // first.
    source.SetCachedEzImage(Picture(9));
    source.Post();

    TClientDataSet masters;
    masters.FieldDefs().Add(QStringLiteral("StandardID"), ftInteger, 0);
    ASSERT_TRUE(masters.CreateDataSet());
    masters.Append();
    // The only master row has StandardID 2, so the source shows its SOLDER row and hides the BODY
    // row.
    masters.FieldByName(QStringLiteral("StandardID"))->SetAsInteger(2);
    masters.Post();
    TDataSource link(&masters);
    source.SetMaster(&link, QStringLiteral("StandardID"));
    EXPECT_EQ(source.RecordCount(), 1);

    TdsStandardImg copy;
    copy.SetTableName(QStringLiteral("StandardImg"));
    copy.CopyFrom(source, true);
    // Both rows arrive although the link showed only one, so the copy must see past the filter.
    EXPECT_EQ(copy.RecordCount(), 2);
    EXPECT_EQ(copy.MaxImgID, 2);
    // Again one row: the link is back in force after the copy.
    EXPECT_EQ(source.RecordCount(), 1);
    TDataSource *master = nullptr;
    QString fields;
    source.GetMaster(master, fields);
    EXPECT_EQ(master, &link);

    Bitmap24 work, extra, mean;
    ASSERT_TRUE(copy.GetCachedImagesById(1, work, extra));
    UnpackMeanImage(packed, mean);
    // Id 1 is the row the link had hidden, and its working picture is the mean of the learned one.
    EXPECT_EQ(work, mean);
    EXPECT_FALSE(extra.IsEmpty());
    ASSERT_TRUE(copy.GetCachedImagesById(2, work, extra));
    EXPECT_EQ(work, Picture(2));
    EXPECT_EQ(extra, Picture(9));
    // source was declared before masters and link and so outlives them; the link has to be cut
    // before they are destroyed.
    source.SetMaster(nullptr, QString());
}

// Saving visits every row even while the table is a detail of another, and leaves the link on.
TEST(StandardImgPages, SaveVisitsEveryRowOfADetail)
{
    TempFolder dir;
    TMulFile file(dir.file("P.Dat"), true);
    TdsStandardImg table;
    OpenEmpty(table, file);
    // The standard id is i % 2 + 1, so images 2 and 4 belong to standard 1 and images 1 and 3 to
    // standard 2.
    for (int i = 1; i <= 4; ++i)
        AddImage(table, QStringLiteral("SILK"), Picture(i), i % 2 + 1);
    TClientDataSet masters;
    masters.FieldDefs().Add(QStringLiteral("StandardID"), ftInteger, 0);
    ASSERT_TRUE(masters.CreateDataSet());
    masters.Append();
    masters.FieldByName(QStringLiteral("StandardID"))->SetAsInteger(1);
    masters.Post();
    TDataSource link(&masters);
    table.SetMaster(&link, QStringLiteral("StandardID"));
    ASSERT_EQ(table.RecordCount(), 2);
    table.SaveWithImages();
    // One page with four pictures: the two rows hidden by the link were saved as well.
    EXPECT_EQ(Pages(file), std::vector<int>{4});
    EXPECT_EQ(table.RecordCount(), 2);
    // The table outlives the data source, which is destroyed first, so it must let go of it here.
    table.SetMaster(nullptr, QString());
}

// Vision threads read the pictures and prepared templates of the cache at once while nothing
// writes it, and find each standard where it was cut from.
TEST(StandardImgCache, ReadFromFourThreads)
{
    TdsStandardImg table;
    table.SetTableName(QStringLiteral("StandardImg"));
    ASSERT_TRUE(table.CreateTable());
    for (int i = 1; i <= 12; ++i)
        AddImage(table, QStringLiteral("SILK"), Picture(i, 20, 16));
    std::vector<Bitmap24> windows;
    for (int i = 1; i <= 12; ++i) {
        Bitmap24 window(40, 30);
        // Pastes the standard into the window with its corner at (7, 5). The target area has the
        // same size and type as the picture, so copyTo writes into the window's own pixels.
        // MatchTemplate has to report this position below.
        Picture(i, 20, 16).View().copyTo(window.View()(cv::Rect(7, 5, 20, 16)));
        windows.push_back(window);
    }
    // Done once before the threads start, so that they have nothing left to set up and only read.
    BuildLookupTables();
    // The threads add to one atomic counter, and the test judges it a single time at the end.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round)
                for (int id = 1; id <= 12; ++id) {
                    Bitmap24 work, extra;
                    // The expected picture is built afresh in each thread, so no thread compares
                    // against shared data.
                    if (!table.GetCachedImagesById(id, work, extra) || work != Picture(id, 20, 16))
                        ++wrong;
                    const auto prepared = table.GetPreparedTemplate(id);
                    if (!prepared) {
                        ++wrong;
                        continue;
                    }
                    uint32_t score = 0;
                    int x = -1, y = -1;
                    double dx = 0, dy = 0;
                    MatchTemplate(windows[id - 1], *prepared, score, x, y, dx, dy, false, 2);
                    // The window holds an exact copy of the standard, so the score has to be 0 at
                    // exactly (7, 5).
                    if (x != 7 || y != 5 || score != 0)
                        ++wrong;
                }
        });
    // All threads have to be joined before the counter is read and before the vector is destroyed,
    // since destroying a running std::thread ends the process.
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}
