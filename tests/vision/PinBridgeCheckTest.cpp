#include "vision/PinBridgeCheck.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

const cv::Scalar kBoard(150, 90, 40); // bright enough in blue to survive KeepBrightPixels
const cv::Scalar kSolder(220, 220, 220);

Bitmap24 Board(int width, int height)
{
    Bitmap24 picture(width, height);
    picture.View().setTo(kBoard);
    return picture;
}

// Pins on a grid of columns x rows, 12 pixels apart, each with a solder dot of radius 3.
std::vector<PinPoint> DrawPins(Bitmap24 &picture, int columns, int rows)
{
    std::vector<PinPoint> pins;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const PinPoint pin{10 + 12 * c, 10 + 12 * r, 4, 4};
            cv::circle(picture.View(), cv::Point(pin.x, pin.y), 3, kSolder, cv::FILLED);
            pins.push_back(pin);
        }
    return pins;
}

void Bridge(Bitmap24 &picture, const PinPoint &a, const PinPoint &b)
{
    cv::line(picture.View(), cv::Point(a.x, a.y), cv::Point(b.x, b.y), kSolder, 2);
}

bool PixelIs(const Bitmap24 &picture, int x, int y, int b, int g, int r)
{
    const uint8_t *p = picture.Pixel(x, y);
    return p[0] == b && p[1] == g && p[2] == r;
}

} // namespace

// Two leads joined by a solder run: the second pin in list order is bridged; without the run
// nothing is found, and allowed bridges are subtracted.
TEST(PinBridgeCheck, BridgeBetweenTwoLeads)
{
    const struct
    {
        bool bridged;
        int allowed;
        int expected;
    } cases[] = {{false, 0, 0}, {true, 0, 1}, {true, 1, 0}, {true, 3, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bridged << " " << c.allowed);
        Bitmap24 picture = Board(60, 30);
        std::vector<PinPoint> pins = DrawPins(picture, 3, 1);
        if (c.bridged)
            Bridge(picture, pins[0], pins[1]);
        Bitmap24 result;
        EXPECT_EQ(InspectShort2(picture, result, {Board(8, 8)}, 10, c.allowed, pins, true), c.expected);
        ASSERT_EQ(result.Width(), 60);
        // Pin 0 keeps its display colour unless bridged; bridged regions are red.
        if (c.bridged)
            EXPECT_TRUE(PixelIs(result, pins[0].x, pins[0].y, 0, 0, 255));
        else
            EXPECT_TRUE(PixelIs(result, pins[0].x, pins[0].y, 0, 255, 255));
        EXPECT_TRUE(PixelIs(result, pins[2].x, pins[2].y, 2, 255, 255));
    }
}

// Any number of pins is judged: a bridge between pins 279 and 280 of 300 is found.
TEST(PinBridgeCheck, ThreeHundredPinsWithBridgeAtPin280)
{
    Bitmap24 picture = Board(15 * 12 + 10, 20 * 12 + 10);
    std::vector<PinPoint> pins = DrawPins(picture, 15, 20);
    ASSERT_EQ(pins.size(), 300u);
    Bridge(picture, pins[279], pins[280]);
    Bitmap24 result;
    EXPECT_EQ(InspectShort2(picture, result, {Board(8, 8)}, 10, 0, pins, true), 1);
    EXPECT_TRUE(PixelIs(result, pins[280].x, pins[280].y, 0, 0, 255));
    EXPECT_TRUE(PixelIs(result, pins[278].x, pins[278].y, 255, 255, 255)); // display colour capped at 255
    EXPECT_TRUE(PixelIs(result, pins[100].x, pins[100].y, 100, 255, 255));
}

// Without the background removal the board joins every pin; each background picture removes its
// mean colour.
TEST(PinBridgeCheck, BackgroundColoursAreRemoved)
{
    Bitmap24 picture = Board(60, 30);
    const std::vector<PinPoint> pins = DrawPins(picture, 3, 1);
    Bitmap24 result;
    EXPECT_EQ(InspectShort2(picture, result, {Board(8, 8)}, 10, 0, pins, true), 0);
    Bitmap24 other(8, 8);
    other.View().setTo(cv::Scalar(10, 200, 10));
    EXPECT_EQ(InspectShort2(picture, result, {other}, 10, 0, pins, true), 2);
    EXPECT_EQ(InspectShort2(picture, result, {other, Bitmap24(), Board(4, 4)}, 10, 0, pins, true), 0);
}

// An empty background list or picture gives 0 and leaves the result picture alone.
TEST(PinBridgeCheck, EmptyInputsLeaveResultAlone)
{
    Bitmap24 picture = Board(60, 30);
    const std::vector<PinPoint> pins = DrawPins(picture, 3, 1);
    Bitmap24 result(3, 3);
    result.View().setTo(cv::Scalar(7, 8, 9));
    const Bitmap24 before = result;
    EXPECT_EQ(InspectShort2(picture, result, {}, 10, 0, pins, true), 0);
    EXPECT_EQ(result, before);
    EXPECT_EQ(InspectShort2(Bitmap24(), result, {Board(4, 4)}, 10, 0, pins, true), 0);
    EXPECT_EQ(result, before);
}

// Pins outside the picture are clamped to the nearest edge pixel: two pins clamped to one pixel
// share its region.
TEST(PinBridgeCheck, PinsOutsideAreClamped)
{
    Bitmap24 picture = Board(40, 30);
    const std::vector<PinPoint> pins = {{-5, 15, 4, 4}, {0, 15, 4, 4}, {100, 500, 4, 4}};
    Bitmap24 result;
    EXPECT_EQ(InspectShort2(picture, result, {Board(4, 4)}, 10, 0, pins, true), 1);
    EXPECT_TRUE(PixelIs(result, 0, 15, 0, 0, 255));
    EXPECT_TRUE(PixelIs(result, 39, 29, 2, 255, 255));
}

// Without the mark flag nothing is counted; the prepared picture has white pads and a black top row.
TEST(PinBridgeCheck, WithoutMarkingOnlyThePreparedPicture)
{
    Bitmap24 picture = Board(60, 30);
    std::vector<PinPoint> pins = DrawPins(picture, 3, 1);
    Bridge(picture, pins[0], pins[1]);
    Bitmap24 result;
    EXPECT_EQ(InspectShort2(picture, result, {Board(4, 4)}, 10, 0, pins, false), 0);
    EXPECT_TRUE(PixelIs(result, pins[0].x, pins[0].y, 255, 255, 255));
    EXPECT_TRUE(PixelIs(result, pins[1].x, pins[1].y, 255, 255, 255));
    EXPECT_TRUE(PixelIs(result, 30, 0, 0, 0, 0));
    EXPECT_TRUE(PixelIs(result, 30, 25, 0, 0, 0));
}

// A pin on the top row sits on the row WhitenNonBlack paints black: it has no region and is never
// taken for a bridge.
TEST(PinBridgeCheck, PinOnBlackTopRowIsNoBridge)
{
    Bitmap24 picture = Board(40, 30);
    const std::vector<PinPoint> pins = {{10, 0, 6, 6}, {30, 0, 6, 6}};
    Bitmap24 result;
    EXPECT_EQ(InspectShort2(picture, result, {Board(4, 4)}, 10, 0, pins, true), 0);
}

// Only bright solder survives: red-dominant pixels need red 220, the others blue 60.
TEST(PinBridgeCheck, KeepBrightPixels)
{
    const struct
    {
        int b, g, r;
        bool kept;
    } cases[] = {
        {0, 0, 220, true}, {0, 255, 219, false}, {60, 0, 60, true}, {59, 255, 10, false}, {100, 0, 50, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.b << " " << c.g << " " << c.r);
        Bitmap24 picture(1, 1);
        picture.View().setTo(cv::Scalar(c.b, c.g, c.r));
        KeepBrightPixels(picture);
        EXPECT_EQ(PixelIs(picture, 0, 0, c.b, c.g, c.r), c.kept);
    }
}

// The small helpers: rounded means, colour numbers and pads clipped to the picture.
TEST(PinBridgeCheck, Helpers)
{
    Bitmap24 picture(2, 1);
    picture.View().setTo(cv::Scalar(10, 20, 30));
    picture.Pixel(1, 0)[0] = 11;
    const MeanColorBgr mean = BackgroundMeanColor(picture);
    EXPECT_EQ(mean.blue, 10); // 10.5 rounds to even
    EXPECT_EQ(mean.green, 20);
    EXPECT_EQ(mean.red, 30);
    EXPECT_EQ(PixelColor(picture, 0, 0), 30 + 256 * 20 + 65536 * 10);
    EXPECT_EQ(PixelColor(picture, 5, 0), 0);

    Bitmap24 pad(5, 5);
    PaintPinPad(pad, 0, 0, 6, 6);
    EXPECT_TRUE(PixelIs(pad, 2, 2, 255, 255, 255));
    EXPECT_TRUE(PixelIs(pad, 3, 3, 0, 0, 0));
    PaintPinPad(pad, 4, 4, 1, 1); // half size -1: nothing
    EXPECT_TRUE(PixelIs(pad, 4, 4, 0, 0, 0));
}
