/*
 * Checks that learning records and field pictures keep their contents through the TdsLearn and
 * TdsJt tables. The record test fills one row, saves it to a file in a temporary folder and loads
 * it into a second table, so the file alone carries the data. The other tests stay in memory and
 * look at missing, too short and undecodable pictures. All the real pictures come from one
 * generator, which lets a test rebuild the expected pixels instead of keeping a copy.
 */
#include "foundation/store/dsLearn.h"
#include "foundation/store/dsJt.h"
#include "tests/support/TempFolder.h"
#include "vision/PictureCodecs.h"

#include <gtest/gtest.h>

namespace {
// Builds a picture that depends only on its size and seed, so two calls with the same arguments
// compare equal. For seed 1 the pixel at x 2, y 1 holds 7, 7 and 3.
Bitmap24 Pattern(int width, int height, int seed)
{
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = picture.Pixel(x, y);
            // The seed moves the first two channels, which tells pictures of equal size apart. The
            // cast would wrap above 255, but the largest value reached here is 253, in the second
            // channel of the 64 x 48 picture.
            p[0] = uint8_t(seed + x * 3);
            p[1] = uint8_t(seed * 2 + y * 5);
            // The third channel mixes both coordinates and ignores the seed.
            p[2] = uint8_t(x ^ y);
        }
    return picture;
}
} // namespace

// A learning record written to a learn-queue file and loaded again gives back every group of
// fields and the three pictures exactly.
TEST(Learn, RecordSurvivesFileRoundTrip)
{
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("31120000000"));
    // The first two pictures have the same size and differ only by seed, so swapping them shows up
    // in the pixels. The third also differs in size.
    const Bitmap24 cut = Pattern(12, 9, 1), inspected = Pattern(12, 9, 2), standard = Pattern(10, 7, 3);
    {
        // This table is gone before the second one loads, so no value can pass between them except
        // through the file.
        TdsLearn learn;
        ASSERT_TRUE(learn.CreateTable());
        learn.Append();
        ASSERT_TRUE(learn.SetImages(cut, inspected, standard));
        ASSERT_TRUE(learn.SetCurResult(1.5, -2.25, 3.125, 0.75, 20));
        ASSERT_TRUE(learn.SetDpxDpyTxJd(0.5, -0.5, 90));
        // The values differ within the call, so two exchanged fields can't cancel out. The
        // negative one also checks that the sign survives.
        ASSERT_TRUE(learn.SetAreaResults(4, -3, 2, 1, 10.5, 5.5, 9.25, 1.25, 33.5));
        ASSERT_TRUE(learn.SetBfhParams(11, 12, 13, 14, 15, 16));
        ASSERT_TRUE(learn.SetBfhOptions(21, 22, true, false, true));
        ASSERT_TRUE(learn.SetYjMmvsp1(66.67));
        ASSERT_TRUE(learn.SetNames(QStringLiteral("R0001"), QStringLiteral("Body"), QStringLiteral("OCV")));
        ASSERT_TRUE(learn.SetStandardRefs(5, 6, 7, 8000, 180));
        ASSERT_TRUE(learn.SetYjidYjidd(41, 410));
        ASSERT_TRUE(learn.SetJTID(3));
        ASSERT_TRUE(learn.SetPositions(120, 60, 1.1, 2.2, 3.3, 4.4));
        // Post comes before SaveToFile so that the row is complete when the table is written.
        ASSERT_TRUE(learn.Post());
        ASSERT_TRUE(learn.SaveToFile(file));
    }
    TdsLearn learn;
    ASSERT_TRUE(learn.LoadFromFile(file));
    Bitmap24 a, b, c;
    ASSERT_TRUE(learn.GetImages(a, b, c));
    EXPECT_EQ(a, cut);
    EXPECT_EQ(b, inspected);
    EXPECT_EQ(c, standard);

    double jd = 0, dx = 0, dy = 0, cy = 0, wcfw = 0;
    ASSERT_TRUE(learn.GetCurResult(jd, dx, dy, cy, wcfw));
    EXPECT_DOUBLE_EQ(jd, 1.5);
    EXPECT_DOUBLE_EQ(dx, -2.25);
    EXPECT_DOUBLE_EQ(dy, 3.125);
    EXPECT_DOUBLE_EQ(cy, 0.75);
    EXPECT_DOUBLE_EQ(wcfw, 20);
    double dpx = 0, dpy = 0;
    int txJd = 0;
    ASSERT_TRUE(learn.GetDpxDpyTxJd(dpx, dpy, txJd));
    EXPECT_DOUBLE_EQ(dpx, 0.5);
    EXPECT_DOUBLE_EQ(dpy, -0.5);
    EXPECT_EQ(txJd, 90);
    int snId = 0, fz = 0, wOff = 0, hOff = 0;
    double bz = 0, areaWcfw = 0, result = 0, areaCy = 0, cu = 0;
    ASSERT_TRUE(learn.GetAreaResults(snId, fz, wOff, hOff, bz, areaWcfw, result, areaCy, cu));
    EXPECT_EQ(snId, 4);
    EXPECT_EQ(fz, -3);
    EXPECT_EQ(wOff, 2);
    EXPECT_EQ(hOff, 1);
    EXPECT_DOUBLE_EQ(bz, 10.5);
    EXPECT_DOUBLE_EQ(areaWcfw, 5.5);
    EXPECT_DOUBLE_EQ(result, 9.25);
    EXPECT_DOUBLE_EQ(areaCy, 1.25);
    EXPECT_DOUBLE_EQ(cu, 33.5);
    int p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0, p6 = 0;
    ASSERT_TRUE(learn.GetBfhParams(p1, p2, p3, p4, p5, p6));
    // Comparing the six as one list reports all of them when a single one is wrong or out of
    // place.
    EXPECT_EQ(std::vector<int>({p1, p2, p3, p4, p5, p6}), std::vector<int>({11, 12, 13, 14, 15, 16}));
    int bright = 0, hole = 0;
    // Each flag starts as the opposite of its stored value, so an output that was never written
    // fails the check.
    bool pickup = false, footFn = true, footFree = false;
    ASSERT_TRUE(learn.GetBfhOptions(bright, hole, pickup, footFn, footFree));
    EXPECT_EQ(bright, 21);
    EXPECT_EQ(hole, 22);
    EXPECT_TRUE(pickup);
    EXPECT_FALSE(footFn);
    EXPECT_TRUE(footFree);
    double mmvsp1 = 0;
    ASSERT_TRUE(learn.GetYjMmvsp1(mmvsp1));
    EXPECT_DOUBLE_EQ(mmvsp1, 66.67);
    QString comp, window, kind;
    ASSERT_TRUE(learn.GetNames(comp, window, kind));
    // The separator keeps the borders between the names, so text that slipped from one name into
    // the next would not match.
    EXPECT_EQ(comp + "|" + window + "|" + kind, QStringLiteral("R0001|Body|OCV"));
    int standardId = 0, imgId = 0, gp = 0, length = 0, dotJd = 0;
    ASSERT_TRUE(learn.GetStandardRefs(standardId, imgId, gp, length, dotJd));
    EXPECT_EQ(std::vector<int>({standardId, imgId, gp, length, dotJd}),
              std::vector<int>({5, 6, 7, 8000, 180}));
    int yjid = 0, yjidd = 0, jtId = 0;
    ASSERT_TRUE(learn.GetYjidYjidd(yjid, yjidd));
    ASSERT_TRUE(learn.GetJTID(jtId));
    EXPECT_EQ(yjid, 41);
    EXPECT_EQ(yjidd, 410);
    EXPECT_EQ(jtId, 3);
    int w = 0, h = 0;
    double pxM = 0, pyM = 0, pxD = 0, pyD = 0;
    ASSERT_TRUE(learn.GetPositions(w, h, pxM, pyM, pxD, pyD));
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 60);
    EXPECT_DOUBLE_EQ(pxM, 1.1);
    EXPECT_DOUBLE_EQ(pyD, 4.4);
}

// A record missing one of its pictures reads false, with that picture empty and the others intact.
TEST(Learn, MissingPictureReadsFalse)
{
    TdsLearn learn;
    ASSERT_TRUE(learn.CreateTable());
    learn.Append();
    ASSERT_TRUE(learn.SetImages(Pattern(4, 4, 1), Bitmap24(), Pattern(4, 4, 3)));
    ASSERT_TRUE(learn.Post());
    // Only the middle picture starts non-empty, so IsEmpty below proves that the getter cleared
    // it.
    Bitmap24 a, b(2, 2), c;
    // The result is false for the record as a whole, yet the third picture is still filled:
    // reading does not stop at the missing one.
    EXPECT_FALSE(learn.GetImages(a, b, c));
    EXPECT_EQ(a, Pattern(4, 4, 1));
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(c, Pattern(4, 4, 3));
}

// A field picture blob of 10 bytes or less, or one that does not decode, reads as a 0 x 0 picture
// and false; a stored picture decodes to the same size.
TEST(Jt, FieldPicture)
{
    const struct
    {
        QByteArray blob;
        // The 10-byte blob is refused by the length limit. The 64-byte one is long enough but is
        // no picture data, so it has to fail in decoding.
        bool expected;
    } cases[] = {{QByteArray(10, 'j'), false}, {QByteArray(64, 'j'), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blob.size());
        TdsJt jt;
        ASSERT_TRUE(jt.CreateTable());
        jt.Append();
        // Written through the raw field, because SetImg would store a properly encoded picture.
        jt.SetFieldValue(QStringLiteral("img"), c.blob);
        ASSERT_TRUE(jt.Post());
        Bitmap24 picture(5, 5);
        EXPECT_EQ(jt.GetImg(picture), c.expected);
        EXPECT_EQ(picture.Width(), 0);
        EXPECT_EQ(picture.Height(), 0);
    }

    TdsJt jt;
    ASSERT_TRUE(jt.CreateTable());
    jt.Append();
    const Bitmap24 field = Pattern(64, 48, 9);
    ASSERT_TRUE(jt.SetJtIdPos(12, 30.5, 40.25));
    ASSERT_TRUE(jt.SetImg(field));
    ASSERT_TRUE(jt.Post());
    // The stored bytes must equal a fresh encoding at quality 100, so this relies on the encoder
    // giving the same bytes for the same picture.
    EXPECT_EQ(jt.GetFieldValue(QStringLiteral("img")).toByteArray(), EncodeJpeg(field, 100));
    Bitmap24 picture;
    ASSERT_TRUE(jt.GetImg(picture));
    // Only the size is compared. JPEG is lossy even at quality 100, so the pixels need not match
    // exactly.
    EXPECT_EQ(picture.Width(), 64);
    EXPECT_EQ(picture.Height(), 48);
    int id = 0;
    double x = 0, y = 0;
    ASSERT_TRUE(jt.GetJtIdPos(id, x, y));
    EXPECT_EQ(id, 12);
    EXPECT_DOUBLE_EQ(x, 30.5);
    EXPECT_DOUBLE_EQ(y, 40.25);
}
