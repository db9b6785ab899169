#include "platform/vision/Region.h"
#include "platform/vision/VisionError.h"

#include <gtest/gtest.h>

using namespace VisionLib;

// A region built from a mask keeps exactly the mask's set pixels, trimmed to their bounding box,
// and places them at the given origin.
TEST(RegionTest, FromMaskTrimsAndPlaces)
{
    cv::Mat mask = cv::Mat::zeros(10, 10, CV_8UC1);
    mask.at<uint8_t>(2, 3) = 1;
    mask.at<uint8_t>(5, 7) = 200;
    const Region region = Region::FromMask(mask, cv::Point(100, 50));
    EXPECT_EQ(region.Area(), 2);
    EXPECT_EQ(region.Box(), cv::Rect(103, 52, 5, 4));
    EXPECT_TRUE(region.Contains(52, 103));
    EXPECT_TRUE(region.Contains(55, 107));
    EXPECT_FALSE(region.Contains(52, 104));
    EXPECT_FALSE(region.Contains(2, 3));
    EXPECT_EQ(region.Mask().at<uint8_t>(3, 4), 255);
}

// Empty inputs give the empty region; a wrong mask type is refused with the layer's error.
TEST(RegionTest, EmptyAndRefused)
{
    EXPECT_TRUE(Region::FromMask(cv::Mat()).IsEmpty());
    EXPECT_TRUE(Region::FromMask(cv::Mat::zeros(4, 4, CV_8UC1)).IsEmpty());
    EXPECT_TRUE(Region::Rectangle(5, 0, 4, 9).IsEmpty());
    EXPECT_EQ(Region().Area(), 0);
    EXPECT_FALSE(Region().Contains(0, 0));
    EXPECT_THROW(Region::FromMask(cv::Mat::ones(3, 3, CV_32F)), VisionError);
    EXPECT_THROW(Region::Rectangle(0, 0, 1 << 20, 1 << 20), VisionError);
}

// Rectangles are inclusive of both corners, may lie at negative coordinates, and MaskIn cuts
// the part of a region that falls inside another box.
TEST(RegionTest, RectangleAndMaskIn)
{
    const Region r = Region::Rectangle(-2, -3, 1, 2);
    EXPECT_EQ(r.Area(), 4 * 6);
    EXPECT_EQ(r.Box(), cv::Rect(-3, -2, 6, 4));
    const cv::Mat inside = r.MaskIn(cv::Rect(0, 0, 5, 5));
    EXPECT_EQ(cv::countNonZero(inside), 3 * 2);
    EXPECT_EQ(inside.at<uint8_t>(1, 2), 255);
    EXPECT_EQ(inside.at<uint8_t>(2, 0), 0);
    EXPECT_EQ(r, Region::Rectangle(-2, -3, 1, 2));
    EXPECT_NE(r, Region::Rectangle(-2, -3, 1, 3));
    EXPECT_EQ(Region(), Region::FromMask(cv::Mat()));
}
