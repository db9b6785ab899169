// Stitching of grouped camera positions and what the image thread pushes for each position.
#include "machine/FieldStitch.h"

#include "platform/devices/SimWorld.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Shot
{
    int index;
    int group;
    bool last;
};

struct Pushed
{
    int index;
    int width;
};

// Small pictures at 40 pixels per mm, so nothing is resampled; positions 0.5 mm apart along X.
std::vector<Pushed> RunShots(FieldStitch &stitch, const std::vector<Shot> &shots, int count)
{
    StitchOptics optics{40, 30, 40, 40};
    tJtArray positions(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        positions[static_cast<size_t>(i)].X = 0.5 * i;
        positions[static_cast<size_t>(i)].JtID = i;
    }
    std::vector<Pushed> pushed;
    for (const Shot &s : shots) {
        positions[static_cast<size_t>(s.index)].StitchGroup = s.group;
        Bitmap24 grab(40, 30);
        grab.View().setTo(cv::Scalar(s.index * 20, 100, 50));
        EXPECT_TRUE(stitch.HandleField(s.index, s.group, s.last, grab, positions, optics,
                                       [&](int index, const Bitmap24 &picture) {
                                           pushed.push_back({index, picture.Width()});
                                           return true;
                                       }));
        EXPECT_EQ(grab.Width(), 40);
        EXPECT_EQ(grab.Height(), 30);
    }
    return pushed;
}

bool operator==(const Pushed &a, const Pushed &b)
{
    return a.index == b.index && a.width == b.width;
}

std::ostream &operator<<(std::ostream &os, const Pushed &p)
{
    return os << "{" << p.index << ", " << p.width << "}";
}

} // namespace

// Ungrouped positions go onto the stack once each under their own index; a group goes once, under
// its first position's index, when the next position is not in it (after that position's own
// picture) or when the list ends (then while the last position is handled).
TEST(FieldStitch, WhatIsPushedForEachPosition)
{
    const struct
    {
        const char *name;
        std::vector<Shot> shots;
        std::vector<Pushed> pushed;
    } cases[] = {
        {"ungrouped", {{0, 0, false}, {1, 0, false}, {2, 0, true}}, {{0, 40}, {1, 40}, {2, 40}}},
        {"group 7 then ungrouped",
         {{0, 0, false},
          {1, 0, false},
          {2, 0, false},
          {3, 7, false},
          {4, 7, false},
          {5, 7, false},
          {6, 0, true}},
         {{0, 40}, {1, 40}, {2, 40}, {6, 40}, {3, 80}}},
        {"group at the end", {{0, 0, false}, {1, 5, false}, {2, 5, true}}, {{0, 40}, {1, 60}}},
        {"group after group",
         {{0, 3, false}, {1, 3, false}, {2, 4, false}, {3, 4, true}},
         {{0, 60}, {2, 60}}},
        {"one-position group at the end", {{0, 0, false}, {1, 9, true}}, {{0, 40}, {1, 40}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FieldStitch stitch;
        const int count = static_cast<int>(c.shots.size());
        EXPECT_EQ(RunShots(stitch, c.shots, count), c.pushed);
    }
}

// A run that ended inside a group leaves nothing behind once the stitching is reset: the next
// run's first position is pushed alone, and no picture of the old group follows it.
TEST(FieldStitch, ResetDropsAnOpenGroup)
{
    FieldStitch stitch;
    RunShots(stitch, {{0, 4, false}, {1, 4, false}}, 3);
    EXPECT_EQ(stitch.PreviousGroup(), 4);
    stitch.Reset();
    EXPECT_EQ(stitch.PreviousGroup(), 0);
    EXPECT_TRUE(stitch.GroupPicture().IsEmpty());
    const std::vector<Pushed> expected{{0, 40}};
    EXPECT_EQ(RunShots(stitch, {{0, 0, true}}, 1), expected);

    // Without the reset the old group would come out under its anchor.
    FieldStitch kept;
    RunShots(kept, {{0, 4, false}, {1, 4, false}}, 3);
    const std::vector<Pushed> stale{{0, 40}, {0, 60}};
    EXPECT_EQ(RunShots(kept, {{0, 0, true}}, 1), stale);
}

// A push given up (the run stops) is reported, and the group stays open as it was.
TEST(FieldStitch, GivenUpPush)
{
    FieldStitch stitch;
    StitchOptics optics{40, 30, 40, 40};
    tJtArray positions(2);
    positions[1].StitchGroup = 2;
    Bitmap24 grab(40, 30);
    const auto refuse = [](int, const Bitmap24 &) { return false; };
    EXPECT_FALSE(stitch.HandleField(0, 0, false, grab, positions, optics, refuse));
    EXPECT_TRUE(stitch.HandleField(1, 2, false, grab, positions, optics, refuse));
    EXPECT_FALSE(stitch.HandleField(1, 2, true, grab, positions, optics, refuse));
}

// A bitmap is filled with one colour; an empty one stays empty.
TEST(FieldStitch, FillBitmap24)
{
    Bitmap24 picture(3, 2);
    FillBitmap24(picture, 10, 20, 30);
    EXPECT_EQ(picture.View().at<cv::Vec3b>(1, 2), cv::Vec3b(30, 20, 10));
    Bitmap24 empty;
    FillBitmap24(empty, 255, 255, 255);
    EXPECT_TRUE(empty.IsEmpty());
}

namespace {

// The board of the simulated machine seen by a 400 x 300 camera at 50 pixels per mm.
struct BoardCamera
{
    BoardCamera()
    {
        TheSimWorld().Reset();
        board = TheSimWorld().Board();
        optics.width = 400;
        optics.height = 300;
        optics.pixelsPerMm = 50;
    }
    Bitmap24 Field(double x, double y) const
    {
        return Bitmap24(RenderBoardField(*board, optics, 0, 0, x, y));
    }

    std::shared_ptr<const BoardPicture> board;
    SimCameraOptics optics;
};

// The offset (within +-4 pixels) at which a block of the stitched picture best matches the board
// drawn directly at 40 pixels per mm.
cv::Point BestShift(const cv::Mat &stitched, const cv::Mat &reference, const cv::Rect &block)
{
    cv::Mat gray, refGray;
    cv::cvtColor(stitched(block), gray, cv::COLOR_BGR2GRAY);
    const cv::Rect area(block.x - 4, block.y - 4, block.width + 8, block.height + 8);
    cv::cvtColor(reference(area), refGray, cv::COLOR_BGR2GRAY);
    cv::Mat score;
    cv::matchTemplate(refGray, gray, score, cv::TM_SQDIFF);
    cv::Point best;
    cv::minMaxLoc(score, nullptr, nullptr, &best, nullptr);
    return best - cv::Point(4, 4);
}

} // namespace

// Three positions of a group along X (over the bar code) and along Y (over an IC), the middle one
// reported up to 0.25 mm away from where its picture was taken: every part of the stitched picture
// matches the board drawn at 40 pixels per mm within one pixel, so the seams do too. An overlap
// without detail (the middle of the IC's body) keeps the nominal place.
TEST(FieldStitch, SeamsMatchTheBoard)
{
    const struct
    {
        const char *name;
        bool alongX;
        double errorMm; // of the middle position's reported coordinate
    } cases[] = {
        {"along X", true, 0},
        {"along X, position 0.25 mm off", true, 0.25},
        {"along Y", false, 0},
        {"along Y, position 0.2 mm off", false, -0.2},
    };
    BoardCamera camera;
    ASSERT_TRUE(camera.board && !camera.board->IsEmpty());
    const StitchOptics optics{400, 300, 50, 50};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Fields overlap by 2 mm: 6 mm apart along X, 4 mm along Y (downwards, as the picture).
        tJtArray positions(3);
        for (int i = 0; i < 3; ++i) {
            positions[i].X = c.alongX ? 14 + 6.0 * i : 42;
            positions[i].Y = c.alongX ? 39 : 34 - 4.0 * i;
            positions[i].StitchGroup = 1;
        }
        std::vector<Bitmap24> shots;
        for (const tJtEntry &p : positions)
            shots.push_back(camera.Field(p.X, p.Y));
        const double anchorX = positions[0].X;
        const double anchorY = positions[0].Y;
        (c.alongX ? positions[1].X : positions[1].Y) += c.errorMm;

        FieldStitch stitch;
        Bitmap24 stitched;
        int pushes = 0;
        int correction = 0; // of the middle picture, along the group
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(stitch.HandleField(i, 1, i == 2, shots[i], positions, optics,
                                           [&](int index, const Bitmap24 &picture) {
                                               EXPECT_EQ(index, 0);
                                               stitched = picture;
                                               ++pushes;
                                               return true;
                                           }));
            if (i == 1)
                correction = c.alongX ? stitch.LastCorrectionX() : stitch.LastCorrectionY();
        }
        EXPECT_NEAR(correction, -std::abs(c.errorMm) * 40, 1);
        ASSERT_EQ(pushes, 1);
        const int w = stitched.Width();
        const int h = stitched.Height();
        EXPECT_EQ(w, c.alongX ? 2 * 240 + 320 : 320);
        EXPECT_EQ(h, c.alongX ? 240 : 2 * 160 + 240);

        // The board drawn directly, pixel (0, 0) where the first field's is.
        SimCameraOptics direct;
        direct.width = w;
        direct.height = h;
        direct.pixelsPerMm = 40;
        const double fx = anchorX + (w / 2.0 - 160) / 40;
        const double fy = anchorY - (h / 2.0 - 120) / 40;
        const cv::Mat reference = RenderBoardField(*camera.board, direct, 0, 0, fx, fy);

        // Each picture where it shows in the stitched one: up to the next one's edge.
        for (int tile = 0; tile < 3; ++tile) {
            SCOPED_TRACE(testing::Message() << "picture " << tile);
            const int from = (c.alongX ? 240 : 160) * tile + 8;
            const int to = tile < 2 ? (c.alongX ? 240 : 160) * (tile + 1) : (c.alongX ? w : h) - 8;
            const cv::Rect block =
                c.alongX ? cv::Rect(from, 8, to - from, h - 16) : cv::Rect(8, from, w - 16, to - from);
            cv::Scalar mean, deviation;
            cv::meanStdDev(stitched.View()(block), mean, deviation);
            ASSERT_GT(deviation[0] + deviation[1] + deviation[2], 15.0); // the block shows the board
            const cv::Point shift = BestShift(stitched.View(), reference, block);
            EXPECT_LE(std::abs(shift.x), 1);
            EXPECT_LE(std::abs(shift.y), 1);
        }
    }
}

// Where the overlap shows only bare board, every place in the search matches alike: the pictures
// stay at their nominal places.
TEST(FieldStitch, FlatOverlapKeepsNominalPlace)
{
    BoardCamera camera;
    const StitchOptics optics{400, 300, 50, 50};
    tJtArray positions(3);
    for (int i = 0; i < 3; ++i) {
        positions[i].X = 14 + 6.0 * i;
        positions[i].Y = 22;
        positions[i].StitchGroup = 1;
    }
    std::vector<Bitmap24> shots;
    for (const tJtEntry &p : positions)
        shots.push_back(camera.Field(p.X, p.Y));
    FieldStitch stitch;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(stitch.HandleField(i, 1, i == 2, shots[i], positions, optics,
                                       [](int, const Bitmap24 &) { return true; }));
        EXPECT_EQ(stitch.LastCorrectionX(), 0) << i;
        EXPECT_EQ(stitch.LastCorrectionY(), 0) << i;
    }
}
