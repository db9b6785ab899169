#include "editor/SideColourRules.h"

#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsSnPara.h"
#include "tests/support/TempFolder.h"
#include "vision/PictureCodecs.h"
#include "vision/SolderFunctions.h"

#include <gtest/gtest.h>

using namespace SideColourRules;

namespace {

void SetPixel(Bitmap24 &picture, int x, int y, uint8_t b, uint8_t g, uint8_t r)
{
    uint8_t *p = picture.Pixel(x, y);
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

bool IsRed(const Bitmap24 &picture, int x, int y)
{
    const uint8_t *p = picture.Pixel(x, y);
    return p[0] == 0 && p[1] == 0 && p[2] == 255;
}

// Sides "A" and "B", the table left on "A".
void AddSides(TdsProgSide &sides)
{
    ASSERT_TRUE(sides.CreateTable());
    for (const char *name : {"A", "B"}) {
        sides.Append();
        sides.SetSideName(QString::fromLatin1(name));
        sides.Post();
    }
    sides.First();
}

} // namespace

// Tolerance 0 paints only the pixels of exactly the mean colour, 255 paints every pixel.
TEST(PaintNearColour, ToleranceBounds)
{
    Bitmap24 picture(4, 1);
    SetPixel(picture, 0, 0, 10, 20, 30);
    SetPixel(picture, 1, 0, 10, 20, 31);
    SetPixel(picture, 2, 0, 250, 0, 5);
    SetPixel(picture, 3, 0, 10, 20, 30);
    double r = 0, g = 0, b = 0;
    gSolderFunc.MeanColor(picture, r, g, b);

    const struct
    {
        double tolerance;
        bool red[4];
    } cases[] = {
        {0, {false, false, false, false}}, // the mean is no pixel's colour
        {255, {true, true, true, true}},
    };
    for (const auto &c : cases) {
        const Bitmap24 painted = PaintNearColour(picture, r, g, b, c.tolerance);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(IsRed(painted, x, 0), c.red[x]) << "tolerance " << c.tolerance << " pixel " << x;
    }
    // A reference that is a pixel's exact colour: tolerance 0 paints just the pixels of that colour.
    const Bitmap24 exact = PaintNearColour(picture, 30, 20, 10, 0);
    EXPECT_TRUE(IsRed(exact, 0, 0));
    EXPECT_FALSE(IsRed(exact, 1, 0));
    EXPECT_FALSE(IsRed(exact, 2, 0));
    EXPECT_TRUE(IsRed(exact, 3, 0));
    EXPECT_FALSE(IsRed(picture, 0, 0)) << "the source stays unpainted";
}

// The mark box samples the work picture's colour at its place.
TEST(SampleMarkBox, TakesTheAreaUnderTheBox)
{
    Bitmap24 grab(400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            SetPixel(grab, x, y, 200, 100, 50);
    for (int y = 100; y < 180; ++y)
        for (int x = 200; x < 280; ++x)
            SetPixel(grab, x, y, 40, 120, 180);
    TAoiSys settings;
    settings.PixelsPerMmX = settings.PixelsPerMmY = 50;
    const Bitmap24 sample = SampleMarkBox(grab, 200, 100, 80, 80, settings, 50);
    ASSERT_EQ(sample.Width(), 80);
    ASSERT_EQ(sample.Height(), 80);
    double r = 0, g = 0, b = 0;
    gSolderFunc.MeanColor(sample, r, g, b);
    EXPECT_NEAR(r, 180, 1);
    EXPECT_NEAR(g, 120, 1);
    EXPECT_NEAR(b, 40, 1);
}

// The preview writes the three solder-board values into the record it is given.
TEST(PreviewSolderBackground, WritesTheThreeValues)
{
    Bitmap24 picture(2, 1);
    SetPixel(picture, 0, 0, 200, 140, 100); // bright enough, blue leading: kept
    SetPixel(picture, 1, 0, 30, 30, 30);    // too dark: cleared
    BackgroundColors colors;
    colors.BackR1 = 7;
    const Bitmap24 preview = PreviewSolderBackground(picture, CopperReference{}, colors, 120, 150, -5);
    EXPECT_EQ(colors.BackR3, 120);
    EXPECT_EQ(colors.BackG3, 150);
    EXPECT_EQ(colors.BackB3, -5);
    EXPECT_EQ(colors.BackR1, 7);
    EXPECT_EQ(preview.Pixel(0, 0)[0], 200);
    EXPECT_EQ(preview.Pixel(1, 0)[0], 0);
}

TEST(OpeningSolderBoardValues, BelowTwentyBecomeTheDefaults)
{
    const struct
    {
        double r3, g3, b3;
        double er3, eg3, eb3;
    } cases[] = {
        {0, 0, 0, 120, 150, 0},
        {10, 9, 0, 120, 150, 0},
        {10, 10, 0, 10, 10, 0},
        {100, 80, -5, 100, 80, -5},
    };
    for (const auto &c : cases) {
        BackColorValues values{1, 2, 3, 4, 5, 6, c.r3, c.g3, c.b3, 9};
        OpeningSolderBoardValues(values);
        EXPECT_EQ(values[6], c.er3);
        EXPECT_EQ(values[7], c.eg3);
        EXPECT_EQ(values[8], c.eb3);
        EXPECT_EQ(values[0], 1);
        EXPECT_EQ(values[9], 9);
    }
}

// Boxes are read as their trimmed text: empty is 0, a negative value stays negative.
TEST(ReadColourBox, TrimmedTextEmptyIsZero)
{
    const struct
    {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"", true, 0},      {"   ", true, 0},   {"-5", true, -5}, {" 12.5 ", true, 12.5},
        {"abc", false, 99}, {"1 2", false, 99}, {"-", false, 99},
    };
    for (const auto &c : cases) {
        double value = 99;
        EXPECT_EQ(ReadColourBox(QString::fromLatin1(c.text), value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(ReadBackColourBoxes, FirstBadBoxIsNamed)
{
    BackColorValues values{};
    int bad = -1;
    EXPECT_FALSE(ReadBackColourBoxes({"1", "2", "3", "4", "x", "6", "7", "8", "9"}, 5, values, bad));
    EXPECT_EQ(bad, 4);
    EXPECT_TRUE(ReadBackColourBoxes({"1", "", "3", "4", "5", "6", "7", "8", "-5"}, 5, values, bad));
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[8], -5);
    EXPECT_EQ(values[9], 5);
}

// A save into side B writes B's row and leaves the table on it; A stays as it was.
TEST(SaveCopperParams, WritesTheChosenSide)
{
    TdsProgSide sides;
    AddSides(sides);
    QString error;
    ASSERT_TRUE(SaveCopperParams(sides, "B", CopperReference{10, 20, 30, 5, 7}, error))
        << error.toStdString();
    QString name;
    ASSERT_TRUE(sides.GetSideName(name));
    EXPECT_EQ(name, "B");
    double r = 0, g = 0, b = 0, fz = 0, area = 0;
    ASSERT_TRUE(sides.GetCopperParams(r, g, b, fz, area));
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    EXPECT_EQ(fz, 5);
    EXPECT_EQ(area, 7);
    sides.First();
    ASSERT_TRUE(sides.GetCopperParams(r, g, b, fz, area));
    EXPECT_EQ(r, 0);
}

// Background values with a negative BackB3 and an emptied box are saved and read back.
TEST(SaveBackColors, NegativeAndEmptyBoxesReadBack)
{
    TdsProgSide sides;
    AddSides(sides);
    BackColorValues values{};
    int bad = -1;
    ASSERT_TRUE(ReadBackColourBoxes({"1", "", "3", "4", "5", "6", "120", "150", "-5"}, 8, values, bad));
    QString error;
    ASSERT_TRUE(SaveBackColors(sides, "A", values, error)) << error.toStdString();
    BackColorValues read{};
    ASSERT_TRUE(sides.GetBackColors(read));
    EXPECT_EQ(read, values);
    EXPECT_EQ(read[8], -5);
    EXPECT_EQ(read[1], 0);
}

// A save that cannot be made is reported, not passed over.
TEST(SaveSide, FailureIsReported)
{
    TdsProgSide sides;
    AddSides(sides);
    QString error;
    EXPECT_FALSE(SaveCopperParams(sides, "D", CopperReference{1, 2, 3, 4, 5}, error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    TdsProgSide closed; // no table: nothing can be written
    EXPECT_FALSE(SaveBackColors(closed, "A", BackColorValues{}, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(FormatColour, HashPattern)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {{0, ""}, {12.5, "12.5"}, {0.25, ".25"}, {-0.5, "-.5"}, {128.12345, "128.123"}, {200, "200"}};
    for (const auto &c : cases) {
        const QString text = FormatColour(c.value);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.value;
        double back = -1;
        EXPECT_TRUE(ReadColourBox(text, back));
    }
}

// A new sample takes the largest SNID + 1, the colour ranges at 3 deviations and the picture.
TEST(AddSolderSample, NextNumberRangesAndPicture)
{
    TdsSnPara samples;
    ASSERT_TRUE(samples.CreateTable());
    EXPECT_EQ(NextSnId(samples), 1);

    Bitmap24 sample(4, 2);
    for (int x = 0; x < 4; ++x) {
        SetPixel(sample, x, 0, 100, 120, 160);
        SetPixel(sample, x, 1, 110, 124, 170);
    }
    const struct
    {
        int storedId; // a row put in first with this SNID, 0 none
        int expected;
    } cases[] = {{0, 1}, {7, 8}, {3, 9}};
    for (const auto &c : cases) {
        if (c.storedId > 0) {
            samples.Append();
            samples.SetSnID(c.storedId);
            samples.Post();
        }
        int snId = 0;
        QString error;
        ASSERT_TRUE(AddSolderSample(samples, sample, snId, error)) << error.toStdString();
        EXPECT_EQ(snId, c.expected);
        int stored = 0;
        ASSERT_TRUE(samples.GetSnID(stored));
        EXPECT_EQ(stored, c.expected) << "the new row is the current one";
    }
    SolderColorRange expected;
    gSolderFunc.SampleColorRange(sample, 3, expected);
    SolderColorRange stored;
    ASSERT_TRUE(
        samples.GetColorRange(stored.RMin, stored.RMax, stored.GMin, stored.GMax, stored.BMin, stored.BMax));
    EXPECT_DOUBLE_EQ(stored.RMin, expected.RMin);
    EXPECT_DOUBLE_EQ(stored.GMax, expected.GMax);
    EXPECT_DOUBLE_EQ(stored.BMax, expected.BMax);
    EXPECT_LT(stored.BMin, 100.5);
    EXPECT_GT(stored.BMax, 109.5);
    Bitmap24 picture;
    ASSERT_TRUE(samples.GetImg(picture));
    EXPECT_EQ(picture.Width(), 4);
    EXPECT_EQ(picture.Pixel(3, 1)[2], 170);
}

// A picture file is read as JPEG by a ".JPG" in its name (any case), else as a bitmap; a file that
// does not decode leaves the picture as it was.
TEST(LoadPictureFile, ByNameAndCorruptFiles)
{
    TempFolder dir;
    Bitmap24 source(6, 4);
    source.View().setTo(cv::Scalar(20, 90, 200));
    dir.write(QStringLiteral("a.bmp"), EncodeBmp(source));
    dir.write(QStringLiteral("b.JpG"), EncodeJpeg(source, 95));
    dir.write(QStringLiteral("c.jpg"), EncodeBmp(source)); // a bitmap under a JPEG name
    dir.write(QStringLiteral("d.bmp"), QByteArray("BM not really"));
    const struct
    {
        const char *file;
        bool read;
    } cases[] = {
        {"a.bmp", true}, {"b.JpG", true}, {"c.jpg", false}, {"d.bmp", false}, {"missing.bmp", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        Bitmap24 picture(1, 1);
        EXPECT_EQ(LoadPictureFile(dir.file(QString::fromLatin1(c.file)), picture), c.read);
        if (c.read) {
            ASSERT_EQ(picture.Width(), 6);
            EXPECT_NEAR(picture.Pixel(2, 2)[2], 200, 3);
        } else {
            EXPECT_EQ(picture.Width(), 1);
        }
    }
}
