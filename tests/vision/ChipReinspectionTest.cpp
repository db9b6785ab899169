#include "vision/ChipReinspection.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace {

// A chip body: a coloured centre and bright (grey 180) corners and rim.
Bitmap24 Body(int w, int h, cv::Scalar centre = {40, 90, 160}, cv::Scalar rim = {180, 180, 180})
{
    Bitmap24 b(w, h);
    b.View().setTo(rim);
    cv::rectangle(b.View(), cv::Rect(w / 4, h / 4, w / 2, h / 2), centre, cv::FILLED);
    return b;
}

// A chip end: a dark body on the left, a bluish electrode strip on the right.
Bitmap24 End(int w, int h)
{
    Bitmap24 b(w, h);
    b.View().setTo(cv::Scalar(60, 50, 40));
    cv::rectangle(b.View(), cv::Rect(w - w * 3 / 10, 0, w * 3 / 10, h), cv::Scalar(150, 120, 90), cv::FILLED);
    b.View().col(w - 1).setTo(cv::Scalar(5, 5, 5)); // the darkest pixels of the strip's edge
    return b;
}

} // namespace

// A window like the standard passes; a wrong centre colour, dark corners and bad pictures give their codes.
TEST(ChipBodyCheck, Codes)
{
    const Bitmap24 standard = Body(60, 36);
    Bitmap24 otherCentre = Body(60, 36, {160, 90, 40});
    Bitmap24 darkCorners = Body(60, 36, {40, 90, 160}, {40, 40, 40});
    Bitmap24 both = Body(60, 36, {160, 90, 40}, {40, 40, 40});
    const struct
    {
        const char *name;
        Bitmap24 standard, window;
        int code;
    } cases[] = {{"same", standard, standard, 10},
                 {"centre", standard, otherCentre, 11},
                 {"corners", standard, darkCorners, 12},
                 {"both", standard, both, 13},
                 {"sizes", standard, Body(61, 36), 13},
                 {"empty", standard, Bitmap24(), 13},
                 {"black centre", Body(60, 36, {0, 0, 0}), standard, 13}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap24 out;
        int code = 0;
        ChipBodyCheck(c.standard, c.window, out, code, 40, 85, 6, 100, 40);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(ChipCBodyRecheck(c.standard, c.window), c.code <= 10);
        if (c.code <= 12) {
            ASSERT_EQ(out.Width(), 60);
            // Outside the centre every pixel is a blue or a red mark.
            const uint8_t *corner = out.Pixel(0, 0);
            EXPECT_TRUE((corner[0] == 255 && corner[2] == 0) || (corner[0] == 0 && corner[2] == 255));
        }
    }
}

// Pictures of one to three pixels a side give a code, never a fault.
TEST(ChipBodyCheck, TinyPictures)
{
    for (const cv::Size size : {cv::Size(1, 1), cv::Size(2, 1), cv::Size(1, 3), cv::Size(3, 3)}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        Bitmap24 b(size.width, size.height);
        b.View().setTo(cv::Scalar(50, 100, 150));
        Bitmap24 out;
        int code = 0;
        ChipBodyCheck(b, b, out, code, 40, 85, 6, 100, 40);
        EXPECT_GE(code, 10);
        EXPECT_LE(code, 13);
    }
}

// The end check: a clean strip passes; two dark columns, a red strip, a red body and bad pictures fail.
TEST(ChipEndCheck, Codes)
{
    const Bitmap24 standard = End(50, 20);
    Bitmap24 gap = standard;
    gap.View().col(40).setTo(cv::Scalar(0, 0, 0));
    gap.View().col(42).setTo(cv::Scalar(0, 0, 0));
    Bitmap24 oneGap = standard;
    oneGap.View().col(40).setTo(cv::Scalar(0, 0, 0));
    Bitmap24 dull = standard;
    dull.View()(cv::Rect(35, 0, 15, 20)).setTo(cv::Scalar(30, 40, 200));
    Bitmap24 redBody = standard;
    redBody.View()(cv::Rect(43, 0, 7, 20)).setTo(cv::Scalar(20, 40, 220));
    const struct
    {
        const char *name;
        Bitmap24 window;
        int percent;
        int code;
    } cases[] = {{"same", standard, 30, 10},        {"one dark column", oneGap, 30, 10},
                 {"two dark columns", gap, 30, 11}, {"red strip", dull, 30, 12},
                 {"red body", redBody, 30, 14},     {"sizes", End(51, 20), 30, 17},
                 {"empty", Bitmap24(), 30, 17}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int code = 0;
        ChipEndCheck(standard, c.window, c.percent, code, 40, 85);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(ChipHdRecheck(standard, c.window, c.percent), c.code <= 10);
    }
}

// Strip widths beyond the picture or below one column are held inside it; all-white strips pass.
TEST(ChipEndCheck, StripBoundsAndWhiteStrips)
{
    const Bitmap24 standard = End(50, 20);
    for (const int percent : {-20, 0, 1, 100, 250}) {
        SCOPED_TRACE(percent);
        int code = 0;
        ChipEndCheck(standard, standard, percent, code, 40, 85);
        EXPECT_GE(code, 10);
        EXPECT_LE(code, 14);
    }
    Bitmap24 white(30, 10);
    white.View().setTo(cv::Scalar(0, 0, 0));
    white.View()(cv::Rect(20, 0, 10, 10)).setTo(cv::Scalar(255, 255, 255));
    int code = 0;
    ChipEndCheck(white, white, 34, code, 40, 85);
    EXPECT_EQ(code, 10);
    Bitmap24 tiny(1, 1);
    ChipEndCheck(tiny, tiny, 70, code, 40, 85);
    EXPECT_GE(code, 10);
}
