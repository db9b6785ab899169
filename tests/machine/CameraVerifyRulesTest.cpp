// The rules of the camera calibration window: the box limits, odd sizes, the grid's half ranges and
// positions, the predicted mark position, the angle marks and the save checks with their texts.
#include "machine/CameraVerifyRules.h"

#include <gtest/gtest.h>

using namespace CameraVerify;

TEST(CameraVerifyRules, BoxLimitsAndOddSizes)
{
    const struct
    {
        int width, height;
        BoxCheck check;
    } cases[] = {{19, 60, BoxCheck::TooSmall}, {60, 19, BoxCheck::TooSmall},  {20, 20, BoxCheck::Ok},
                 {128, 128, BoxCheck::Ok},     {129, 60, BoxCheck::TooLarge}, {60, 129, BoxCheck::TooLarge},
                 {129, 19, BoxCheck::TooLarge}};
    for (const auto &c : cases)
        EXPECT_EQ(CheckBox(c.width, c.height), c.check) << c.width << " x " << c.height;
    // 21 x 40 becomes 21 x 41.
    EXPECT_EQ(OddSize(21), 21);
    EXPECT_EQ(OddSize(40), 41);
    EXPECT_EQ(OddSize(128), 129);
}

// 2456 x 2058 at P 66.67, T 2: 15.95 mm and 13.25 mm; the grid of 17 x 17 reaches from the origin
// to origin + twice the half ranges, row by row.
TEST(CameraVerifyRules, GridOfTheCalibration)
{
    double hx = 0, hy = 0;
    HalfRanges(2456, 2058, 66.67, 2, hx, hy);
    EXPECT_NEAR(hx, 15.95, 0.005);
    EXPECT_NEAR(hy, 13.25, 0.005);
    EXPECT_EQ(kGridPositions, 289);
    double x = 0, y = 0;
    GridPosition(10, 20, hx, hy, 0, x, y);
    EXPECT_DOUBLE_EQ(x, 10);
    EXPECT_DOUBLE_EQ(y, 20);
    GridPosition(10, 20, hx, hy, 16, x, y);
    EXPECT_NEAR(x, 10 + 2 * hx, 1e-9);
    EXPECT_DOUBLE_EQ(y, 20);
    GridPosition(10, 20, hx, hy, 17, x, y);
    EXPECT_DOUBLE_EQ(x, 10);
    EXPECT_NEAR(y, 20 + hy / 8, 1e-9);
    GridPosition(10, 20, hx, hy, 288, x, y);
    EXPECT_NEAR(x, 10 + 2 * hx, 1e-9);
    EXPECT_NEAR(y, 20 + 2 * hy, 1e-9);
}

// The mark seen at the picture centre from (refX, refY) lies (refX - x) x P to the right and
// (y - refY) x P down from it at (x, y).
TEST(CameraVerifyRules, PredictedMarkPosition)
{
    double px = 0, py = 0;
    PredictedPixel(100, -50, 100, -50, 66.67, 2456, 2058, px, py);
    EXPECT_DOUBLE_EQ(px, 1227.5);
    EXPECT_DOUBLE_EQ(py, 1028.5);
    PredictedPixel(100, -50, 99, -49, 50, 2456, 2058, px, py);
    EXPECT_DOUBLE_EQ(px, 1227.5 + 50);
    EXPECT_DOUBLE_EQ(py, 1028.5 + 50);
}

// 0.31 degrees shows LblSetFx1 and red but saves; 0.51 is refused (S2099); a scale beyond P +- T
// is refused (S2097 with "64.7 , 68.7." for P 66.67, T 2).
TEST(CameraVerifyRules, ShowingAndSavingResults)
{
    const struct
    {
        double angle;
        int side;
    } angles[] = {{0.3, 0}, {0.31, 1}, {-0.3, 0}, {-0.31, -1}, {0, 0}};
    for (const auto &c : angles)
        EXPECT_EQ(AngleSide(c.angle), c.side) << c.angle;
    EXPECT_EQ(FormatResult(0.31), QStringLiteral("0.3100"));
    EXPECT_EQ(FormatResult(-66.123456), QStringLiteral("-66.1235"));

    const struct
    {
        double x, y, angle;
        SaveCheck check;
    } saves[] = {{66.2, 66.3, 0.31, SaveCheck::Ok},
                 {66.2, 66.3, 0.5, SaveCheck::Ok},
                 {66.2, 66.3, 0.51, SaveCheck::AngleOutOfRange},
                 {66.2, 66.3, -0.51, SaveCheck::AngleOutOfRange},
                 {64.67, 68.67, 0, SaveCheck::Ok},
                 {64.6, 66.67, 0, SaveCheck::ScaleOutOfTolerance},
                 {66.67, 68.7, 0.51, SaveCheck::ScaleOutOfTolerance}};
    for (const auto &c : saves)
        EXPECT_EQ(CheckSave(c.x, c.y, c.angle, 66.67, 2), c.check) << c.x << " " << c.y << " " << c.angle;
    EXPECT_EQ(ToleranceText(66.67, 2), QStringLiteral("64.7 , 68.7."));
    EXPECT_DOUBLE_EQ(StoredCoefficient(0.01234567), 0.012346);
    EXPECT_DOUBLE_EQ(StoredCoefficient(-66.2000004), -66.2);
}
