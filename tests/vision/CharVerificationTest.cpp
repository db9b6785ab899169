#include "vision/CharVerification.h"

#include "foundation/core/MessageTable.h"
#include "platform/vision/RegionOps.h"
#include "platform/vision/VisionError.h"
#include "vision/VisionWrapper.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <deque>

using namespace VisionLib;

namespace {

// An engine whose component searches answer from a script and which records what it was asked.
class ScriptedEngine : public CharVerificationEngine
{
public:
    mutable std::deque<std::vector<ComponentMatch>> findAnswers;
    mutable int finds = 0;
    mutable std::vector<std::pair<std::optional<double>, std::optional<double>>> contrasts;
    mutable int failCreates = 0; // the first this many model creations raise
    bool throwOnFind = false;
    mutable std::vector<ShapeMatch> shapeAnswer;

    Regions GenInitialComponents(const cv::Mat &, std::optional<double> low, std::optional<double> high,
                                 int) const override
    {
        contrasts.emplace_back(low, high);
        return {Region::Rectangle(1, 1, 3, 3)};
    }
    int CreateComponentModel(const cv::Mat &, const Regions &, const ComponentModelParams &,
                             std::vector<int> &ranking) const override
    {
        if (failCreates > 0) {
            --failCreates;
            throw VisionError("no model");
        }
        ranking = {0};
        return 17;
    }
    std::vector<ComponentMatch> FindComponentModel(const cv::Mat &, int,
                                                   const ComponentSearch &) const override
    {
        ++finds;
        if (throwOnFind && finds > 1)
            throw VisionError("search failed");
        if (findAnswers.empty())
            return {};
        auto answer = findAnswers.front();
        findAnswers.pop_front();
        return answer;
    }
    std::vector<ShapeMatch> FindShapeModel(const cv::Mat &, int, const ShapeSearch &) const override
    {
        return shapeAnswer;
    }
};

ComponentMatch Match(double score, double column, double row, double angleRad)
{
    ComponentMatch m;
    m.score = score;
    m.found.push_back({0, row, column, angleRad, score});
    return m;
}

Bitmap24 Grey(int w, int h, int value)
{
    Bitmap24 b(w, h);
    b.View().setTo(cv::Scalar::all(value));
    return b;
}

// Characters every 24 pixels, light on a dark body, centred in a picture of the given size.
Bitmap24 Marking(const std::string &text, cv::Size size = {120, 50}, int ground = 30)
{
    cv::Mat img(size, CV_8UC3, cv::Scalar::all(ground));
    const int left = (size.width - 24 * static_cast<int>(text.size())) / 2 + 2;
    for (size_t i = 0; i < text.size(); ++i)
        cv::putText(img, text.substr(i, 1), {left + 24 * static_cast<int>(i), size.height / 2 + 11},
                    cv::FONT_HERSHEY_SIMPLEX, 1.0, cv::Scalar::all(220), 2, cv::LINE_AA);
    return Bitmap24(img);
}

Bitmap24 Turned(const Bitmap24 &b, double angleDeg, cv::Point2f shift, int ground = 30)
{
    const cv::Point2f centre((b.Width() - 1) / 2.0f, (b.Height() - 1) / 2.0f);
    cv::Mat m = cv::getRotationMatrix2D(centre, angleDeg, 1.0);
    m.at<double>(0, 2) += shift.x;
    m.at<double>(1, 2) += shift.y;
    cv::Mat out;
    cv::warpAffine(b.View(), out, m, b.View().size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar::all(ground));
    return Bitmap24(out);
}

} // namespace

// Index 1..5 smooths with its mask; any other index fills the odd lines from their neighbours.
TEST(OcvPreparation, SmoothingOrInterlaceFilling)
{
    // Even rows 100, odd rows 0: filling makes the picture flat, a mean does not.
    Bitmap24 stripes(9, 9);
    for (int y = 0; y < 9; y += 2)
        stripes.View().row(y).setTo(cv::Scalar::all(100));
    const struct
    {
        int index;
        bool flat;
    } cases[] = {{0, true}, {6, true}, {-1, true}, {1, false}, {5, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        cv::Mat image;
        ASSERT_TRUE(PrepareOcvImage(stripes, c.index, image));
        ASSERT_EQ(image.type(), CV_8UC3);
        double lo = 0, hi = 0;
        cv::minMaxLoc(image.reshape(1), &lo, &hi);
        EXPECT_EQ(lo == hi, c.flat);
        if (c.flat) {
            EXPECT_EQ(lo, 100);
        }
    }
    cv::Mat image;
    EXPECT_FALSE(PrepareOcvImage(Bitmap24(), 1, image));
    EXPECT_EQ(gOcvMaskSizes[0], 3);
    EXPECT_EQ(gOcvMaskSizes[4], 11);
}

// Contrasts are clamped for the first attempt; a failed attempt is retried with automatic contrasts; a
// model that cannot be made leaves the parameter message and no handle.
TEST(OcvModel, ContrastsAttemptsAndMessage)
{
    const struct
    {
        int a, b, failures;
        double low, high;
        size_t attempts;
        bool made;
    } cases[] = {{30, 20, 0, 20, 20, 1, true},
                 {10, 0, 0, 1, 1, 1, true},
                 {5, 40, 1, 5, 40, 2, true},
                 {5, 40, 2, 5, 40, 2, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "/" << c.b << " failures " << c.failures);
        ScriptedEngine engine;
        engine.failCreates = c.failures;
        int handle = 99;
        std::vector<int> ranking{5};
        QString message;
        CreateOcvModel(Grey(20, 20, 50), c.a, c.b, 0, 1, handle, ranking, message, engine);
        ASSERT_EQ(engine.contrasts.size(), c.attempts);
        EXPECT_EQ(engine.contrasts[0].first, c.low);
        EXPECT_EQ(engine.contrasts[0].second, c.high);
        if (c.attempts > 1) {
            EXPECT_FALSE(engine.contrasts[1].first);
            EXPECT_FALSE(engine.contrasts[1].second);
        }
        EXPECT_EQ(handle, c.made ? 17 : -1);
        EXPECT_EQ(message.isEmpty(), c.made);
        if (!c.made) {
            EXPECT_EQ(message, TheMessageTable().Text("S3031"));
            EXPECT_TRUE(ranking.empty());
        }
    }
}

// The preview renders the components and clears the message; an empty picture keeps the message.
TEST(OcvModel, ShowComponents)
{
    ScriptedEngine engine;
    Bitmap24 preview;
    QString message;
    ShowOcvComponents(Grey(10, 8, 60), 30, 20, 5, 2, preview, message, engine);
    EXPECT_TRUE(message.isEmpty());
    ASSERT_EQ(preview.Width(), 10);
    EXPECT_EQ(preview.Pixel(2, 2)[0], 128);
    EXPECT_EQ(preview.Pixel(6, 6)[0], 0);
    ASSERT_EQ(engine.contrasts.size(), 1u);
    EXPECT_EQ(engine.contrasts[0].first, 20);
    EXPECT_EQ(engine.contrasts[0].second, 20);
    ShowOcvComponents(Bitmap24(), 30, 20, 5, 2, preview, message, engine);
    EXPECT_FALSE(message.isEmpty());
}

// The control flow of the check: no search without a model, the retry rule, and the turned search
// taking over only when strictly better.
TEST(CheckOcv, RetryRules)
{
    const struct
    {
        const char *name;
        bool a, b;
        int handle;
        std::vector<std::vector<ComponentMatch>> answers;
        int finds;
        double deviation, x, y, angle;
        int rotation;
        bool polarity;
    } cases[] = {
        {"no model", false, false, -1, {}, 0, 100, 20, 10, 0, 0, true},
        {"good enough", false, false, 1, {{Match(0.9, 5, 6, 0)}}, 1, 10, 5, 6, 0, 0, true},
        {"retry wins",
         false,
         false,
         1,
         {{Match(0.7, 5, 6, 0)}, {Match(0.9, 15, 4, 0)}},
         2,
         10,
         25,
         16,
         180,
         180,
         true},
        {"retry not better",
         false,
         false,
         1,
         {{Match(0.7, 5, 6, 0)}, {Match(0.7, 15, 4, 0)}},
         2,
         30,
         5,
         6,
         0,
         0,
         true},
        {"A without B", true, false, 1, {{Match(0.5, 5, 6, 0)}}, 1, 50, 5, 6, 0, 0, true},
        {"A and B always",
         true,
         true,
         1,
         {{Match(0.95, 5, 6, 0)}, {Match(0.9, 15, 4, 0)}},
         2,
         5,
         5,
         6,
         0,
         0,
         true},
        {"A and B turned",
         true,
         true,
         1,
         {{Match(0.5, 5, 6, 0)}, {Match(0.9, 15, 4, 0)}},
         2,
         10,
         25,
         16,
         180,
         180,
         false},
        {"nothing found", false, false, 1, {{}, {}}, 2, 100, 20, 10, 0, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedEngine engine;
        for (const auto &answer : c.answers)
            engine.findAnswers.push_back(answer);
        bool polarity = true;
        int rotation = 0;
        double deviation = -1, x = -1, y = -1, angle = -1;
        CheckOcv(c.a, c.b, c.handle, 1, Grey(40, 20, 80), 20, polarity, rotation, deviation, x, y, angle,
                 engine);
        EXPECT_EQ(engine.finds, c.finds);
        EXPECT_NEAR(deviation, c.deviation, 1e-9);
        EXPECT_NEAR(x, c.x, 1e-9);
        EXPECT_NEAR(y, c.y, 1e-9);
        EXPECT_NEAR(angle, c.angle, 1e-9);
        EXPECT_EQ(rotation, c.rotation);
        EXPECT_EQ(polarity, c.polarity);
    }
}

// An error of the vision layer is swallowed; the outputs keep what the first search gave.
TEST(CheckOcv, ErrorsAreSwallowed)
{
    ScriptedEngine engine;
    engine.throwOnFind = true;
    engine.findAnswers.push_back({Match(0.5, 5, 6, 0)});
    bool polarity = true;
    int rotation = 0;
    double deviation = 0, x = 0, y = 0, angle = 0;
    EXPECT_NO_THROW(CheckOcv(false, false, 1, 1, Grey(40, 20, 80), 20, polarity, rotation, deviation, x, y,
                             angle, engine));
    EXPECT_EQ(engine.finds, 2);
    EXPECT_NEAR(deviation, 50, 1e-9);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(rotation, 0);
}

// On rendered markings: the taught marking turned by 180 degrees is verified with rotation 180 and the
// polarity flag cleared; a marking with one character changed scores worse than the taught one.
TEST(CheckOcv, RenderedMarkings)
{
    const Bitmap24 taught = Marking("R105");
    int handle = -1;
    std::vector<int> ranking;
    QString message;
    CreateOcvModel(taught, 25, 25, 10, 1, handle, ranking, message);
    ASSERT_TRUE(message.isEmpty());
    ASSERT_GE(handle, 0);
    EXPECT_EQ(ranking.size(), 4u);

    const auto check = [&](const Bitmap24 &test, bool a, bool b, bool &polarity, int &rotation, double &x,
                           double &y, double &angle) {
        double deviation = 0;
        CheckOcv(a, b, handle, 1, test, 20, polarity, rotation, deviation, x, y, angle);
        return deviation;
    };
    bool polarity = true;
    int rotation = 0;
    double x = 0, y = 0, angle = 0;
    const double same = check(Turned(taught, 3, {2, 1}), false, false, polarity, rotation, x, y, angle);
    EXPECT_LT(same, 15);
    EXPECT_EQ(rotation, 0);

    polarity = true;
    const double upsideDown = check(Turned(taught, 180, {0, 0}), true, true, polarity, rotation, x, y, angle);
    EXPECT_LT(upsideDown, 15);
    EXPECT_EQ(rotation, 180);
    EXPECT_FALSE(polarity);
    EXPECT_NEAR(angle, 180, 2);

    polarity = true;
    rotation = 0;
    const double exact = check(taught, false, false, polarity, rotation, x, y, angle);
    const double changed = check(Marking("R106"), false, false, polarity, rotation, x, y, angle);
    EXPECT_GT(changed, exact);
    FreeVisionModel("Comp", handle);
}

// No match leaves the difference at 1000; the difference counts the test's extra character pixels.
TEST(CheckEdge, DifferenceArea)
{
    ScriptedEngine engine;
    double difference = 0, row = -7, column = -7, angle = -7;
    CheckEdge(3, Marking("C12"), Marking("C12"), 1, 0, 5, false, difference, row, column, angle, engine);
    EXPECT_EQ(difference, 1000.0);
    EXPECT_EQ(row, -7);

    const Bitmap24 standard = Marking("C12");
    int handle = -1;
    CreateEdgeModel(standard, handle);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(TheModelRegistry().KindOf(handle), "Shape");
    // The test window is larger than the standard, so the aligned picture lies wholly inside it.
    const Bitmap24 window = Turned(Marking("C12", {170, 100}), -5, {3, 2});
    CheckEdge(handle, standard, window, 1, 0, 5, false, difference, row, column, angle);
    EXPECT_LT(difference, 30);
    EXPECT_NEAR(row, 49.5 + 2, 1.0);
    EXPECT_NEAR(column, 84.5 + 3, 1.0);
    EXPECT_NEAR(angle * 180 / 3.14159265, -5, 0.5);
    Bitmap24 extra = window;
    // A stroke like a character's where the standard has none.
    cv::line(extra.View(), {38, 40}, {38, 62}, cv::Scalar::all(220), 2, cv::LINE_AA);
    double withExtra = 0;
    CheckEdge(handle, standard, extra, 1, 0, 5, false, withExtra, row, column, angle);
    EXPECT_GT(withExtra, difference + 40);
    FreeVisionModel("Shape", handle);
    EXPECT_THROW(CreateEdgeModel(Bitmap24(), handle), VisionError);
    EXPECT_THROW(CreateEdgeModel(Grey(30, 30, 10), handle), VisionError);
}

// Slivers one pixel wide and parts under 10 pixels are not counted.
TEST(RegionDifferenceArea, DropsSliversAndSmallParts)
{
    const Region b = Region::Rectangle(0, 0, 19, 19);
    const struct
    {
        const char *name;
        Region a;
        int64_t area;
    } cases[] = {{"inside", Region::Rectangle(2, 2, 10, 10), 0},
                 {"sliver", Region::Rectangle(0, 0, 19, 20), 0},
                 // The opening rounds the corners of a 5 x 5 block: 21 pixels stay.
                 {"block", Union2(b, Region::Rectangle(30, 30, 34, 34)), 21},
                 {"tiny", Union2(b, Region::Rectangle(30, 30, 32, 32)), 0},
                 {"empty", Region(), 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RegionDifferenceArea(c.a, b), c.area);
    }
}
