#include "vision/VisionWrapper.h"

#include "foundation/core/Rounding.h"
#include "platform/vision/ModelRegistry.h"
#include "platform/vision/RegionOps.h"
#include "vision/GreyLevels.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace VisionLib;

namespace {

Bitmap24 Filled(int width, int height, uint8_t b, uint8_t g, uint8_t r)
{
    Bitmap24 bitmap(width, height);
    bitmap.View().setTo(cv::Scalar(b, g, r));
    return bitmap;
}

void SetPixel(Bitmap24 &bitmap, int x, int y, uint8_t b, uint8_t g, uint8_t r)
{
    uint8_t *p = bitmap.Pixel(x, y);
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

bool PixelIs(const Bitmap24 &bitmap, int x, int y, uint8_t b, uint8_t g, uint8_t r)
{
    const uint8_t *p = bitmap.Pixel(x, y);
    return p[0] == b && p[1] == g && p[2] == r;
}

// Text drawn with a Hershey font, one entry per line, dark print on a light ground (or the reverse).
Bitmap24 RenderText(const std::vector<std::string> &lines, bool darkPrint)
{
    const uint8_t ground = darkPrint ? 225 : 30, print = darkPrint ? 25 : 220;
    Bitmap24 bitmap = Filled(220, 60 + 55 * int(lines.size()), ground, ground, ground);
    for (size_t i = 0; i < lines.size(); ++i)
        cv::putText(bitmap.View(), lines[i], cv::Point(20, 55 + 55 * int(i)), cv::FONT_HERSHEY_SIMPLEX, 1.5,
                    cv::Scalar(print, print, print), 3, cv::LINE_8);
    return bitmap;
}

// A model that checks its own data on every use; destroyed data shows as a wrong sum.
class CheckedModel : public VisionModel
{
public:
    explicit CheckedModel(std::atomic<int> &destroyed) : m_data(1000, 3), m_destroyed(destroyed) {}
    ~CheckedModel() override
    {
        std::fill(m_data.begin(), m_data.end(), 0);
        ++m_destroyed;
    }
    long Sum() const
    {
        long sum = 0;
        for (int v : m_data)
            sum += v;
        return sum;
    }

private:
    std::vector<int> m_data;
    std::atomic<int> &m_destroyed;
};

} // namespace

// The three grey formulas of the system (x 0.333333 of the picture transfer, / 3 of the bitmap
// statistics, x 0.33333 of the channel conversion) give the same value for every sum 0..765, and
// the grey image holds exactly that value.
TEST(VisionWrapperTest, GreyFormulasAgreeForEverySum)
{
    Bitmap24 bitmap(kGreySums, 1);
    for (int s = 0; s < kGreySums; ++s) {
        const int b = std::min(s, 255), g = std::min(s - b, 255), r = s - b - g;
        SetPixel(bitmap, s, 0, uint8_t(b), uint8_t(g), uint8_t(r));
    }
    cv::Mat grey;
    ASSERT_TRUE(BitmapToGreyImage(bitmap, grey));
    ASSERT_EQ(grey.type(), CV_8UC1);
    for (int s = 0; s < kGreySums; ++s) {
        SCOPED_TRACE(s);
        const int transfer = RoundHalfEven(s * 0.333333);
        EXPECT_EQ(transfer, RoundHalfEven(s / 3.0));
        EXPECT_EQ(transfer, RoundHalfEven(s * 0.33333));
        EXPECT_EQ(transfer, GreyOfSumTable()[s]);
        EXPECT_EQ(transfer, grey.at<uint8_t>(0, s));
    }
}

// White stays 255, (1, 1, 1) gives 1 and (0, 0, 1) gives 0.
TEST(VisionWrapperTest, GreyOfSinglePixels)
{
    const struct
    {
        uint8_t b, g, r, grey;
    } cases[] = {{255, 255, 255, 255}, {1, 1, 1, 1}, {0, 0, 1, 0}, {0, 1, 1, 1}, {0, 0, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.b) + int(c.g) + int(c.r));
        cv::Mat grey;
        ASSERT_TRUE(BitmapToGreyImage(Filled(2, 3, c.b, c.g, c.r), grey));
        EXPECT_EQ(grey.size(), cv::Size(2, 3));
        EXPECT_EQ(grey.at<uint8_t>(2, 1), c.grey);
    }
}

// A bitmap without pixels gives no image from either transfer.
TEST(VisionWrapperTest, EmptyBitmapGivesNoImage)
{
    const struct
    {
        int width, height;
    } cases[] = {{0, 5}, {5, 0}, {0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Bitmap24 empty(c.width, c.height);
        cv::Mat image(3, 3, CV_8UC1, cv::Scalar(7));
        EXPECT_FALSE(BitmapToGreyImage(empty, image));
        EXPECT_TRUE(image.empty());
        image = cv::Mat(3, 3, CV_8UC3);
        EXPECT_FALSE(BitmapToColorImage(empty, image));
        EXPECT_TRUE(image.empty());
    }
}

// The colour image has red as its first channel, and the way back restores the bitmap.
TEST(VisionWrapperTest, ColourImageChannelsAndWayBack)
{
    Bitmap24 bitmap = Filled(4, 3, 10, 20, 30);
    SetPixel(bitmap, 3, 2, 1, 2, 3);
    cv::Mat colour;
    ASSERT_TRUE(BitmapToColorImage(bitmap, colour));
    ASSERT_EQ(colour.type(), CV_8UC3);
    EXPECT_EQ(colour.at<cv::Vec3b>(0, 0), cv::Vec3b(30, 20, 10));
    EXPECT_EQ(colour.at<cv::Vec3b>(2, 3), cv::Vec3b(3, 2, 1));
    Bitmap24 back;
    ColorImageToBitmap(colour, 4, 3, back);
    EXPECT_EQ(back, bitmap);
    ColorImageToBitmap(colour, 2, 1, back);
    EXPECT_EQ(back.Width(), 2);
    EXPECT_TRUE(PixelIs(back, 1, 0, 10, 20, 30));
}

// Without a colour image, or asked for more pixels than it has, the destination stays as it was;
// a size of zero gives an empty bitmap.
TEST(VisionWrapperTest, ColourImageToBitmapRefusesWhatItCannotRead)
{
    const Bitmap24 before = Filled(2, 2, 5, 6, 7);
    const cv::Mat colour(3, 4, CV_8UC3, cv::Scalar(1, 2, 3));
    const struct
    {
        const char *name;
        cv::Mat image;
        int width, height;
    } cases[] = {{"no image", cv::Mat(), 4, 3},
                 {"grey image", cv::Mat(3, 4, CV_8UC1, cv::Scalar(1)), 4, 3},
                 {"too wide", colour, 5, 3},
                 {"too high", colour, 4, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap24 destination = before;
        ColorImageToBitmap(c.image, c.width, c.height, destination);
        EXPECT_EQ(destination, before);
    }
    Bitmap24 destination = before;
    ColorImageToBitmap(colour, 0, 3, destination);
    EXPECT_TRUE(destination.IsEmpty());
}

// Rendered regions are grey 128 on black, cut to the picture.
TEST(VisionWrapperTest, RenderRegionsGreyOnBlack)
{
    Bitmap24 picture = Filled(3, 3, 9, 9, 9);
    RenderRegions({Region::Rectangle(1, 1, 1, 1), Region::Rectangle(-5, 8, 0, 20)}, 10, 4, picture);
    ASSERT_EQ(picture.Width(), 10);
    ASSERT_EQ(picture.Height(), 4);
    EXPECT_TRUE(PixelIs(picture, 1, 1, 128, 128, 128));
    EXPECT_TRUE(PixelIs(picture, 9, 0, 128, 128, 128));
    EXPECT_TRUE(PixelIs(picture, 0, 0, 0, 0, 0));
    EXPECT_TRUE(PixelIs(picture, 9, 1, 0, 0, 0));
    RenderRegions({}, 0, 4, picture);
    EXPECT_TRUE(picture.IsEmpty());
}

// Only the bright-red region (red >= 128, 8-neighbourhood) that holds the point is painted.
TEST(VisionWrapperTest, PaintBrightRegionsPaintsOneRegion)
{
    // Blob A: (1,1), (2,2) touching at a corner, red 128; blob B: (6,1) red 255; (4,4) red 127.
    auto make = [] {
        Bitmap24 b = Filled(8, 6, 50, 60, 20);
        SetPixel(b, 1, 1, 0, 0, 128);
        SetPixel(b, 2, 2, 200, 10, 255);
        SetPixel(b, 6, 1, 0, 0, 255);
        SetPixel(b, 4, 4, 0, 0, 127);
        return b;
    };
    const struct
    {
        const char *name;
        int x, y;
        std::vector<cv::Point> painted;
    } cases[] = {{"corner-joined blob from its first pixel", 1, 1, {{1, 1}, {2, 2}}},
                 {"same blob from its second pixel", 2, 2, {{1, 1}, {2, 2}}},
                 {"other blob", 6, 1, {{6, 1}}},
                 {"red 127 is not bright", 4, 4, {}},
                 {"dark point", 0, 0, {}},
                 {"outside the picture", -1, 9, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap24 bitmap = make();
        const Bitmap24 before = bitmap;
        PaintBrightRegions(bitmap, c.x, c.y, 255, 0, 0);
        Bitmap24 expected = before;
        for (const cv::Point &p : c.painted)
            SetPixel(expected, p.x, p.y, 0, 0, 255);
        EXPECT_EQ(bitmap, expected);
    }
    Bitmap24 empty;
    PaintBrightRegions(empty, 0, 0, 1, 2, 3);
    EXPECT_TRUE(empty.IsEmpty());
    // Colour values beyond a byte saturate (a pin index of 300 paints blue 255).
    Bitmap24 bitmap = make();
    PaintBrightRegions(bitmap, 6, 1, 255, 255, 300);
    EXPECT_TRUE(PixelIs(bitmap, 6, 1, 255, 255, 255));
}

// A dark run of more than 50 pixels is whitened, one of exactly 50 stays, also at the right edge;
// pixels outside the run and other rows keep their colour.
TEST(VisionWrapperTest, ClearLongDarkRunsLimit)
{
    const struct
    {
        int start, length;
        bool cleared;
    } cases[] = {{10, 50, false}, {10, 51, true}, {70, 50, false}, {69, 51, true}, {0, 120, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.length));
        Bitmap24 bitmap = Filled(120, 3, 200, 190, 180);
        for (int x = c.start; x < c.start + c.length; ++x)
            SetPixel(bitmap, x, 1, 10, 40, 70);
        SetPixel(bitmap, 5, 2, 10, 40, 70); // a short run in another row
        ClearLongDarkRuns(bitmap);
        for (int x = c.start; x < c.start + c.length; ++x) {
            ASSERT_TRUE(c.cleared ? PixelIs(bitmap, x, 1, 255, 255, 255) : PixelIs(bitmap, x, 1, 10, 40, 70))
                << x;
        }
        if (c.start > 0) {
            EXPECT_TRUE(PixelIs(bitmap, c.start - 1, 1, 200, 190, 180));
        }
        EXPECT_TRUE(PixelIs(bitmap, 5, 2, 10, 40, 70));
        EXPECT_TRUE(PixelIs(bitmap, 5, 0, 200, 190, 180));
    }
    Bitmap24 empty;
    ClearLongDarkRuns(empty);
    EXPECT_TRUE(empty.IsEmpty());
}

// A flat picture with a positive offset has no characters, grey or colour, dark or light print.
TEST(VisionWrapperTest, SegmentFlatPictureGivesNoRegions)
{
    const Bitmap24 flat = Filled(80, 40, 120, 120, 120);
    cv::Mat grey, colour;
    ASSERT_TRUE(BitmapToGreyImage(flat, grey));
    ASSERT_TRUE(BitmapToColorImage(flat, colour));
    for (const cv::Mat &image : {grey, colour}) {
        for (bool dark : {true, false}) {
            for (int size1 : {0, 2}) {
                SCOPED_TRACE(std::to_string(image.channels()) + (dark ? " dark " : " light ") +
                             std::to_string(size1));
                EXPECT_TRUE(SegmentCharacters(image, size1, 3, 5, dark).empty());
            }
        }
    }
}

// Rendered "A1B2" gives four characters in reading order, on one line and on two lines, for dark
// and light print, with and without the closing steps, from a grey and from a colour image.
TEST(VisionWrapperTest, SegmentRenderedTextInReadingOrder)
{
    const struct
    {
        const char *name;
        std::vector<std::string> lines;
        bool dark;
        int size1, size2;
        bool colour;
    } cases[] = {{"one line dark", {"A1B2"}, true, 0, 0, false},
                 {"one line light", {"A1B2"}, false, 0, 0, false},
                 {"one line closed", {"A1B2"}, true, 1, 3, false},
                 {"one line colour", {"A1B2"}, true, 0, 0, true},
                 {"two lines", {"A1", "B2"}, true, 0, 0, false},
                 {"two lines light colour", {"A1", "B2"}, false, 1, 2, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap24 text = RenderText(c.lines, c.dark);
        cv::Mat image;
        ASSERT_TRUE(c.colour ? BitmapToColorImage(text, image) : BitmapToGreyImage(text, image));
        const Regions characters = SegmentCharacters(image, c.size1, c.size2, 15, c.dark);
        ASSERT_EQ(characters.size(), 4u);

        // Each character's own strokes (the line drawn up to it, less the line drawn up to the one
        // before) must lie under the region found for it.
        std::vector<std::pair<std::string, Region>> expected;
        for (size_t line = 0; line < c.lines.size(); ++line) {
            const cv::Point origin(20, 55 + 55 * int(line));
            Region before;
            for (size_t n = 1; n <= c.lines[line].size(); ++n) {
                cv::Mat drawn = cv::Mat::zeros(text.Height(), text.Width(), CV_8UC1);
                cv::putText(drawn, c.lines[line].substr(0, n), origin, cv::FONT_HERSHEY_SIMPLEX, 1.5,
                            cv::Scalar(255), 3, cv::LINE_8);
                const Region upTo = Region::FromMask(drawn);
                expected.push_back({c.lines[line].substr(n - 1, 1), Difference(upTo, before)});
                before = upTo;
            }
        }
        ASSERT_EQ(expected.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(expected[i].first);
            const Region &strokes = expected[i].second;
            EXPECT_GT(Intersection(characters[i], strokes).Area(), strokes.Area() * 8 / 10);
        }
    }
}

// Pictures the layer cannot use reach the caller as the layer's error.
TEST(VisionWrapperTest, SegmentRefusesUnusableImage)
{
    EXPECT_THROW(SegmentCharacters(cv::Mat(), 0, 0, 5, true), VisionError);
    EXPECT_THROW(SegmentCharacters(cv::Mat(10, 10, CV_32FC1, cv::Scalar(0)), 0, 0, 5, true), VisionError);
}

// Negative handles, unknown kinds, unknown handles and handles of another kind free nothing and
// raise nothing; the matching kind frees the model.
TEST(VisionWrapperTest, FreeVisionModelByKind)
{
    std::atomic<int> destroyed{0};
    const int ncc = TheModelRegistry().Add("Ncc", std::make_shared<CheckedModel>(destroyed));
    const struct
    {
        const char *kind;
        int handle;
    } ignored[] = {{"Comp", -1},  {"Ncc", -1},    {"Ocr", 5},   {"Ocr", ncc},
                   {"Comp", ncc}, {"Shape", ncc}, {"ncc", ncc}, {"Ncc", ncc + 1000}};
    for (const auto &c : ignored) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.handle));
        EXPECT_NO_THROW(FreeVisionModel(c.kind, c.handle));
        EXPECT_TRUE(TheModelRegistry().Contains(ncc));
    }
    FreeVisionModel("Ncc", ncc);
    EXPECT_FALSE(TheModelRegistry().Contains(ncc));
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_NO_THROW(FreeVisionModel("Ncc", ncc));
    for (const char *kind : {"Comp", "Shape"}) {
        const int handle = TheModelRegistry().Add(kind, std::make_shared<CheckedModel>(destroyed));
        FreeVisionModel(kind, handle);
        EXPECT_FALSE(TheModelRegistry().Contains(handle));
    }
}

// Four vision threads segment pictures with one model while the user thread frees it: every
// search that holds the model sees it intact, the model dies once, after the last search.
TEST(VisionWrapperTest, FourThreadsKeepModelWhileUserThreadFreesIt)
{
    std::atomic<int> destroyed{0};
    const int handle = TheModelRegistry().Add("Shape", std::make_shared<CheckedModel>(destroyed));
    cv::Mat image;
    ASSERT_TRUE(BitmapToGreyImage(RenderText({"A1B2"}, true), image));

    std::atomic<int> searches{0}, wrong{0}, refused{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            while (!stop) {
                try {
                    const auto model = TheModelRegistry().Acquire<CheckedModel>("Shape", handle);
                    const size_t found = SegmentCharacters(image, 0, 0, 15, true).size();
                    if (found != 4 || model->Sum() != 3000 || destroyed != 0)
                        ++wrong;
                    ++searches;
                } catch (const VisionError &) {
                    ++refused;
                    std::this_thread::yield();
                }
            }
        });
    while (searches < 20)
        std::this_thread::yield();
    FreeVisionModel("Shape", handle);
    while (refused < 4)
        std::this_thread::yield();
    stop = true;
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_FALSE(TheModelRegistry().Contains(handle));
}
