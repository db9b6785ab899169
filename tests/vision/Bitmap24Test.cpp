#include "vision/Bitmap24.h"

#include <gtest/gtest.h>

// A copy owns its pixels: changing it leaves the original as it was.
TEST(Bitmap24Test, CopyIsDeep)
{
    Bitmap24 a(4, 3);
    a.Pixel(1, 2)[2] = 200;
    Bitmap24 b = a;
    b.Pixel(1, 2)[2] = 7;
    EXPECT_EQ(a.Pixel(1, 2)[2], 200);
    EXPECT_NE(a, b);
    b = a;
    EXPECT_EQ(a, b);
}

// Sizes below one pixel give an empty picture; other matrix types become 8-bit BGR.
TEST(Bitmap24Test, EmptyAndConverted)
{
    EXPECT_TRUE(Bitmap24(0, 5).IsEmpty());
    EXPECT_TRUE(Bitmap24(5, -1).IsEmpty());
    const Bitmap24 grey(cv::Mat(2, 3, CV_8UC1, cv::Scalar(9)));
    ASSERT_EQ(grey.Width(), 3);
    EXPECT_EQ(grey.Pixel(2, 1)[0], 9);
    EXPECT_EQ(grey.View().type(), CV_8UC3);
}
