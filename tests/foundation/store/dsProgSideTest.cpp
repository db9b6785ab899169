#include "foundation/store/dsProgSide.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/dsProgMain.h"
#include "tests/support/TempFolder.h"
#include "vision/PictureCodecs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
Bitmap24 Gradient(int width, int height)
{
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = picture.Pixel(x, y);
            p[0] = uint8_t(x / 4);
            p[1] = uint8_t(y / 2);
            p[2] = 90;
        }
    return picture;
}

// A side table with one row: board size in mm and a side picture blob.
void MakeSide(TdsProgSide &side, double widthMm, double heightMm, const QByteArray &slt, double sltbl)
{
    ASSERT_TRUE(side.CreateTable());
    side.Append();
    ASSERT_TRUE(side.SetSideName(QStringLiteral("A")));
    ASSERT_TRUE(side.SetBoardRect(1, 2, widthMm, heightMm, true));
    ASSERT_TRUE(side.SetSltbl(sltbl));
    ASSERT_TRUE(side.SetFieldValue(QStringLiteral("slt"), slt));
    ASSERT_TRUE(side.Post());
}
} // namespace

// GetScaledSlt resizes the side picture by sltbl and gives the resulting pixels per mm of the board.
TEST(ProgSide, ScaledSltSizeAndResolution)
{
    const struct
    {
        int width, height;
        double sltbl, widthMm, heightMm;
        int outWidth, outHeight;
        double pixelsPerMm;
    } cases[] = {
        {800, 400, 0.5, 200, 100, 400, 200, 2.0},
        {800, 400, 1.0, 200, 100, 800, 400, 4.0},
        {301, 101, 0.5, 100, 50, 150, 50, 1.25}, // 150.5 and 50.5 round to the even neighbour
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sltbl);
        TdsProgSide side;
        MakeSide(side, c.widthMm, c.heightMm, EncodeJpeg(Gradient(c.width, c.height), 85), c.sltbl);
        double scale = 0, pixelsPerMm = 0;
        Bitmap24 picture;
        ASSERT_TRUE(side.GetScaledSlt(scale, picture, pixelsPerMm));
        EXPECT_DOUBLE_EQ(scale, c.sltbl);
        EXPECT_EQ(picture.Width(), c.outWidth);
        EXPECT_EQ(picture.Height(), c.outHeight);
        EXPECT_DOUBLE_EQ(pixelsPerMm, c.pixelsPerMm);
    }
}

// Without a side picture GetScaledSlt gives the scale, an empty picture and false; with an empty
// table it touches nothing; a board without a size leaves the resolution as it was.
TEST(ProgSide, ScaledSltWithoutPictureOrBoardSize)
{
    {
        TdsProgSide side;
        MakeSide(side, 200, 100, QByteArray(10, 'x'), 0.5);
        double scale = 0, pixelsPerMm = 9;
        Bitmap24 picture(4, 4);
        EXPECT_FALSE(side.GetScaledSlt(scale, picture, pixelsPerMm));
        EXPECT_DOUBLE_EQ(scale, 0.5);
        EXPECT_TRUE(picture.IsEmpty());
        EXPECT_DOUBLE_EQ(pixelsPerMm, 9);
    }
    {
        TdsProgSide side;
        ASSERT_TRUE(side.CreateTable());
        double scale = 3, pixelsPerMm = 9;
        Bitmap24 picture(4, 4);
        EXPECT_FALSE(side.GetScaledSlt(scale, picture, pixelsPerMm));
        EXPECT_DOUBLE_EQ(scale, 3);
        EXPECT_EQ(picture.Width(), 4);
    }
    {
        TdsProgSide side;
        MakeSide(side, 0, 100, EncodeJpeg(Gradient(80, 40), 85), 0.5);
        double scale = 0, pixelsPerMm = 9;
        Bitmap24 picture;
        EXPECT_TRUE(side.GetScaledSlt(scale, picture, pixelsPerMm));
        EXPECT_EQ(picture.Width(), 40);
        EXPECT_DOUBLE_EQ(pixelsPerMm, 9);
    }
}

// Only the scales the program editor sets (1 to 100 %) and 0 (never set) make a picture; any other
// stored scale is refused before a picture is sized by it: false, an empty picture, the scale and
// resolution untouched, and the table reports the side.
TEST(ProgSide, ScaledSltRefusesScalesTheEditorCannotSet)
{
    const struct
    {
        double sltbl;
        bool allowed;
    } cases[] = {{0.01, true},          {1.0, true},   {0.4, true},    {0, true},
                 {1e9, false},          {1.01, false}, {0.005, false}, {-0.5, false},
                 {std::nan(""), false}, {-1e9, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sltbl);
        EXPECT_EQ(TdsProgSide::IsSltblAllowed(c.sltbl), c.allowed);
        TdsProgSide side;
        MakeSide(side, 200, 100, EncodeJpeg(Gradient(80, 40), 85), c.sltbl);
        double scale = 7, pixelsPerMm = 9;
        Bitmap24 picture(4, 4);
        const bool made = side.GetScaledSlt(scale, picture, pixelsPerMm);
        QString sideName;
        EXPECT_EQ(side.SltblsAllowed(sideName), c.allowed);
        if (c.allowed) {
            EXPECT_TRUE(made);
            if (RoundHalfEven(40 * c.sltbl) > 0) {
                EXPECT_EQ(picture.Width(), RoundHalfEven(80 * c.sltbl));
            }
        } else {
            EXPECT_FALSE(made);
            EXPECT_TRUE(picture.IsEmpty());
            EXPECT_EQ(scale, 7);
            EXPECT_EQ(pixelsPerMm, 9);
            EXPECT_EQ(sideName, QStringLiteral("A"));
        }
    }
}

// A side picture blob of 10 bytes holds no picture; 11 bytes are decoded (and here fail to decode).
// The JPEG getter leaves its output untouched when there is no picture.
TEST(ProgSide, SltPictureBoundaries)
{
    const struct
    {
        QByteArray blob;
        bool picture;
        bool jpeg;
        int size;
    } cases[] = {
        {QByteArray(10, 'x'), false, false, 10},
        {QByteArray(11, 'x'), false, true, 11},
        {EncodeJpeg(Gradient(30, 20), 85), true, true, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blob.size());
        TdsProgSide side;
        MakeSide(side, 10, 10, c.blob, 1);
        Bitmap24 picture(3, 3);
        EXPECT_EQ(side.GetSlt(picture), c.picture);
        EXPECT_EQ(picture.IsEmpty(), !c.picture);
        QByteArray jpeg("keep");
        EXPECT_EQ(side.GetSltJpeg(jpeg), c.jpeg);
        EXPECT_EQ(jpeg, c.jpeg ? c.blob : QByteArray("keep"));
        EXPECT_EQ(side.GetSltSize(), c.size < 0 ? c.blob.size() : c.size);
    }
}

// SetSlt stores the picture unscaled as JPEG of quality 85; SaveSltToFile writes those bytes.
TEST(ProgSide, SetSltAndSaveToFile)
{
    TempFolder dir;
    TdsProgSide side;
    ASSERT_TRUE(side.CreateTable());
    EXPECT_EQ(side.GetSltSize(), 0);
    EXPECT_FALSE(side.SaveSltToFile(dir.file(QStringLiteral("none.jpg"))));
    side.Append();
    const Bitmap24 picture = Gradient(64, 48);
    ASSERT_TRUE(side.SetSlt(picture));
    ASSERT_TRUE(side.Post());
    const QByteArray expected = EncodeJpeg(picture, 85);
    EXPECT_EQ(side.GetSltSize(), expected.size());
    const QString file = dir.file(QStringLiteral("slt.jpg"));
    ASSERT_TRUE(side.SaveSltToFile(file));
    EXPECT_EQ(ReadAll(file), expected);
    EXPECT_FALSE(side.SaveSltToFile(dir.file(QStringLiteral("missing/folder/slt.jpg"))));
}

// Mark parameters: MxaNew and MxbNew are floats read rounded half to even; the mask is "Y"/"N".
TEST(ProgSide, MarkParamsRoundingAndMask)
{
    const struct
    {
        double mxa, mxb;
        const char *mask;
        int expectedMxa, expectedMxb;
        bool expectedMask;
    } cases[] = {
        {100.5, 101.5, "Y", 100, 102, true},
        {-2.5, 7.49, "N", -2, 7, false},
        {3.0, 0.5, "y", 3, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mxa);
        TdsProgSide side;
        ASSERT_TRUE(side.CreateTable());
        side.Append();
        ASSERT_TRUE(side.SetMarkParams(1.5, 2.5, 1.0, 20, 0, 0, 7, 3, true));
        side.SetFieldValue(QStringLiteral("MxaNew"), c.mxa);
        side.SetFieldValue(QStringLiteral("MxbNew"), c.mxb);
        side.SetFieldValue(QStringLiteral("Mask"), QString::fromLatin1(c.mask));
        ASSERT_TRUE(side.Post());
        double mx = 0, my = 0, range = 0, dmp = 0;
        int mxa = 0, mxb = 0, mna = 0, mnb = 0;
        bool mask = !c.expectedMask;
        ASSERT_TRUE(side.GetMarkParams(mx, my, range, dmp, mxa, mxb, mna, mnb, mask));
        EXPECT_DOUBLE_EQ(mx, 1.5);
        EXPECT_DOUBLE_EQ(my, 2.5);
        EXPECT_DOUBLE_EQ(dmp, 20);
        EXPECT_EQ(mxa, c.expectedMxa);
        EXPECT_EQ(mxb, c.expectedMxb);
        EXPECT_EQ(mna, 7);
        EXPECT_EQ(mnb, 3);
        EXPECT_EQ(mask, c.expectedMask);
    }
}

// Every setting group comes back from its getter in the order it was passed.
TEST(ProgSide, SettingsRoundTrip)
{
    TdsProgSide side;
    ASSERT_TRUE(side.CreateTable());
    side.Append();
    const BackColorValues back = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(side.SetRedParams(0.3, 12, 4.5));
    ASSERT_TRUE(side.SetAppliModelID(4));
    ASSERT_TRUE(side.SetCopperParams(200, 150, 90, 0.25, 33));
    ASSERT_TRUE(side.SetWhitePara(8));
    ASSERT_TRUE(side.SetMmvsp1(66.67));
    ASSERT_TRUE(side.SetBackColors(back));
    ASSERT_TRUE(side.SetCodeNaBmJd(3, 90));
    ASSERT_TRUE(side.SetCodeType(2));
    ASSERT_TRUE(side.SetCodeLength(16));
    ASSERT_TRUE(side.SetInputRelateCode(true));
    ASSERT_TRUE(side.SetYJOfsetPercent(50));
    ASSERT_TRUE(side.SetStopXY(120.5, 80.25));
    ASSERT_TRUE(side.SetUseDateTime(45123.5));
    ASSERT_TRUE(side.SetImg(Gradient(9, 5)));
    ASSERT_TRUE(side.Post());

    double fz = 0, redArea = 0, cuR = 0, cuG = 0, cuB = 0, cuFz = 0, cuArea = 0, mmvsp1 = 0, stopX = 0,
           stopY = 0;
    int redMaxYz = 0, model = 0, white = 0, codeNa = 0, codeBmJd = 0, codeType = 0, codeLength = 0,
        percent = 0;
    bool relate = false;
    BackColorValues readBack{};
    Bitmap24 img;
    ASSERT_TRUE(side.GetRedParams(fz, redMaxYz, redArea));
    ASSERT_TRUE(side.GetAppliModelID(model));
    ASSERT_TRUE(side.GetCopperParams(cuR, cuG, cuB, cuFz, cuArea));
    ASSERT_TRUE(side.GetWhitePara(white));
    ASSERT_TRUE(side.GetMmvsp1(mmvsp1));
    ASSERT_TRUE(side.GetBackColors(readBack));
    ASSERT_TRUE(side.GetCodeNaBmJd(codeNa, codeBmJd));
    ASSERT_TRUE(side.GetCodeType(codeType));
    ASSERT_TRUE(side.GetCodeLength(codeLength));
    ASSERT_TRUE(side.GetInputRelateCode(relate));
    ASSERT_TRUE(side.GetYJOfsetPercent(percent));
    ASSERT_TRUE(side.GetStopXY(stopX, stopY));
    ASSERT_TRUE(side.GetImg(img));
    EXPECT_DOUBLE_EQ(fz, 0.3);
    EXPECT_EQ(redMaxYz, 12);
    EXPECT_DOUBLE_EQ(redArea, 4.5);
    EXPECT_EQ(model, 4);
    EXPECT_DOUBLE_EQ(cuR, 200);
    EXPECT_DOUBLE_EQ(cuG, 150);
    EXPECT_DOUBLE_EQ(cuB, 90);
    EXPECT_DOUBLE_EQ(cuFz, 0.25);
    EXPECT_DOUBLE_EQ(cuArea, 33);
    EXPECT_EQ(white, 8);
    EXPECT_DOUBLE_EQ(mmvsp1, 66.67);
    EXPECT_EQ(readBack, back);
    EXPECT_DOUBLE_EQ(side.GetFieldValue(QStringLiteral("BackB2")).toDouble(), 6);
    EXPECT_DOUBLE_EQ(side.GetFieldValue(QStringLiteral("BackYz")).toDouble(), 10);
    EXPECT_EQ(codeNa, 3);
    EXPECT_EQ(codeBmJd, 90);
    EXPECT_EQ(codeType, 2);
    EXPECT_EQ(codeLength, 16);
    EXPECT_TRUE(relate);
    EXPECT_EQ(percent, 50);
    EXPECT_DOUBLE_EQ(stopX, 120.5);
    EXPECT_DOUBLE_EQ(stopY, 80.25);
    EXPECT_DOUBLE_EQ(side.GetFieldValue(QStringLiteral("UseDateTime")).toDouble(), 45123.5);
    EXPECT_EQ(img, Gradient(9, 5));
}

// The background colours are written only while the row is edited, like every other setting.
TEST(ProgSide, BackColorsNeedEditState)
{
    TdsProgSide side;
    ASSERT_TRUE(side.CreateTable());
    side.Append();
    ASSERT_TRUE(side.SetBackColors({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    ASSERT_TRUE(side.Post());
    EXPECT_FALSE(side.SetBackColors({2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    BackColorValues colors{};
    ASSERT_TRUE(side.GetBackColors(colors));
    EXPECT_DOUBLE_EQ(colors[0], 1);
}

// The program header: names, track width, format version, remark and board-code rule.
TEST(ProgMain, FieldsRoundTripAndGuards)
{
    TdsProgMain main;
    ASSERT_TRUE(main.CreateTable());
    QString type = QStringLiteral("keep"), name;
    EXPECT_FALSE(main.GetTypeAndName(type, name));
    EXPECT_EQ(type, QStringLiteral("keep"));
    EXPECT_FALSE(main.SetDBver(29));

    main.Append();
    ASSERT_TRUE(main.SetTypeAndName(QStringLiteral("CUST"), QStringLiteral("Board-7")));
    ASSERT_TRUE(main.SetTrackWidthMm(152.4));
    ASSERT_TRUE(main.SetDBver(29));
    ASSERT_TRUE(main.SetMemo(QStringLiteral("memo")));
    ASSERT_TRUE(main.SetCodeRule(QStringLiteral("SN12345XY"), 3, 5));
    ASSERT_TRUE(main.Post());

    double track = 0;
    int version = 0, begin = 0, length = 0;
    QString memo, code;
    ASSERT_TRUE(main.GetTypeAndName(type, name));
    ASSERT_TRUE(main.GetTrackWidthMm(track));
    ASSERT_TRUE(main.GetDBver(version));
    ASSERT_TRUE(main.GetMemo(memo));
    ASSERT_TRUE(main.GetCodeRule(code, begin, length));
    EXPECT_EQ(type, QStringLiteral("CUST"));
    EXPECT_EQ(name, QStringLiteral("Board-7"));
    EXPECT_DOUBLE_EQ(track, 152.4);
    EXPECT_EQ(version, 29);
    EXPECT_EQ(memo, QStringLiteral("memo"));
    EXPECT_EQ(code, QStringLiteral("SN12345XY"));
    EXPECT_EQ(begin, 3);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(main.GetFieldValue(QStringLiteral("lengthStr")).toInt(), 5);

    main.SetYJID(41);
    EXPECT_EQ(main.YJID(), 41);
}
