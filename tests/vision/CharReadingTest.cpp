/*
 * Tests the training and checking of a character classifier at two levels. The control-flow tests
 * pass in a scripted engine with fixed answers, so results can be worked out by hand and the
 * engine's counters show which steps ran. The rendered test omits the engine argument and draws
 * its own markings, then trains first and reuses the two resulting handles in later checks, also
 * from several threads. The debug picture test changes process-wide settings and puts them back
 * before it ends.
 */
#include "vision/CharReading.h"

#include "platform/vision/RegionOps.h"
#include "platform/vision/VisionError.h"
#include "tests/support/TempFolder.h"
#include "vision/VisionWrapper.h"

#include <QDir>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <thread>

using namespace VisionLib;

namespace {

// An engine with scripted segmentation, locating and classification that records what it was asked.
class ScriptedEngine : public CharReadingEngine
{
public:
    int regions = 3;
    // Read as row 10, column 20, angle 0, score 0.8. The check turns the score into a deviation of
    // 100 * (1 - 0.8) = 20.
    std::vector<NccMatch> nccAnswer{{10, 20, 0, 0.8}};
    double confidence = 0.9;
    // Mutable because the overridden methods are const yet must record their calls.
    mutable int nccCreates = 0, classifierCreates = 0, classifications = 0;
    mutable OcrClassifierShape shape;
    mutable std::vector<std::string> sampleClasses;

    Regions SegmentCharacters(const cv::Mat &, int, int, double, bool) const override
    {
        Regions r;
        // Corners are inclusive: the first region covers 2..8 by 2..5, the next starts 6 further
        // on. The two-pixel gaps keep them separate, and four regions still end at 23, inside the
        // 40-pixel test picture.
        for (int i = 0; i < regions; ++i)
            r.push_back(Region::Rectangle(2, 2 + 6 * i, 8, 5 + 6 * i));
        return r;
    }
    // Model handles count from 100 and classifier handles from 200, so a mix-up of the two outputs
    // would show in the expected values.
    int CreateNccModel(const cv::Mat &, double, double) const override { return 100 + nccCreates++; }
    std::vector<NccMatch> FindNccModel(const cv::Mat &, int, double, double, double, int, double, bool,
                                       int) const override
    {
        return nccAnswer;
    }
    int CreateClassifier(const OcrClassifierShape &s) const override
    {
        shape = s;
        return 200 + classifierCreates++;
    }
    void TrainClassifier(int, const OcrTrainingSet &samples, int, double, double) const override
    {
        sampleClasses = samples.Classes();
    }
    OcrResult Classify(int, const Region &, const cv::Mat &) const override
    {
        // The answer is "A" whatever the region, so a check of three regions reads "AAA" and the
        // counter tells whether classification was reached at all.
        ++classifications;
        return {"A", confidence};
    }
    // The handles are bare numbers with nothing behind them, so there is nothing to release.
    void FreeNccModel(int) const override {}
    void FreeClassifier(int) const override {}
};

Bitmap24 Grey(int w, int h, int value)
{
    Bitmap24 b(w, h);
    b.View().setTo(cv::Scalar::all(value));
    return b;
}

// Characters every 24 pixels, light on a dark body, centred in a picture of the given size.
Bitmap24 Marking(const std::string &text, cv::Size size = {110, 50}, double angleDeg = 0,
                 cv::Point2f shift = {})
{
    cv::Mat img(size, CV_8UC3, cv::Scalar::all(30));
    // For "C12" at width 110 this gives (110 - 72) / 2 + 2 = 21. putText takes the left end of the
    // baseline, hence the 11 pixels added below the middle row.
    const int left = (size.width - 24 * static_cast<int>(text.size())) / 2 + 2;
    for (size_t i = 0; i < text.size(); ++i)
        cv::putText(img, text.substr(i, 1), {left + 24 * static_cast<int>(i), size.height / 2 + 11},
                    cv::FONT_HERSHEY_SIMPLEX, 1.0, cv::Scalar::all(220), 3, cv::LINE_AA);
    if (angleDeg != 0 || shift.x != 0 || shift.y != 0) {
        // The centre is in pixel-centre coordinates: 84.5, 49.5 for a 170 x 100 picture.
        const cv::Point2f centre((size.width - 1) / 2.0f, (size.height - 1) / 2.0f);
        cv::Mat m = cv::getRotationMatrix2D(centre, angleDeg, 1.0);
        // Added to the translation column after the rotation is built, so the shift is in picture
        // axes and is not turned with the marking.
        m.at<double>(0, 2) += shift.x;
        m.at<double>(1, 2) += shift.y;
        cv::Mat out;
        // The uncovered border is filled with the body's grey 30; another value would add edges
        // that segmentation could take for characters.
        cv::warpAffine(img, out, m, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(30));
        img = out;
    }
    return Bitmap24(img);
}

} // namespace

// The classes are the distinct characters, sorted; an empty text gives one empty class.
TEST(MakeOcrClassList, DistinctSortedCharacters)
{
    const struct
    {
        const char *text;
        QStringList classes;
    } cases[] = {
        {"AAB", {"A", "B"}}, {"C12", {"1", "2", "C"}}, {"x", {"x"}}, {"", {""}}, {"BA B", {" ", "A", "B"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MakeOcrClassList(QString::fromUtf8(c.text)), c.classes);
    }
}

// Training trims spaces and control codes, labels the regions in reading order and refuses a count that
// differs from the text or an empty text without making models.
TEST(TrainOcrClassifier, CountsLabelsAndRefusals)
{
    const struct
    {
        const char *text;
        int regions;
        int result;
        std::vector<std::string> classes, samples;
    } cases[] = {{"AAB", 3, 3, {"A", "B"}, {"A", "A", "B"}},
                 {" R105 ", 4, 4, {"0", "1", "5", "R"}, {"R", "1", "0", "5"}},
                 {"\tC12\r\n", 3, 3, {"1", "2", "C"}, {"C", "1", "2"}},
                 {"AB", 3, -1, {}, {}},
                 {"", 0, -1, {}, {}},
                 {"  ", 0, -1, {}, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedEngine engine;
        engine.regions = c.regions;
        // -7 is neither a handle nor the failure result -1, so it proves that a refusal leaves
        // both outputs untouched.
        int classifier = -7, ncc = -7;
        EXPECT_EQ(TrainOcrClassifier(Grey(40, 20, 50), QString::fromUtf8(c.text), 1, 0, 5, false, classifier,
                                     ncc, engine),
                  c.result);
        if (c.result < 0) {
            EXPECT_EQ(engine.nccCreates + engine.classifierCreates, 0);
            EXPECT_EQ(classifier, -7);
            EXPECT_EQ(ncc, -7);
            continue;
        }
        EXPECT_EQ(ncc, 100);
        EXPECT_EQ(classifier, 200);
        EXPECT_EQ(engine.shape.classes, c.classes);
        // Hidden units follow the number of characters, not of classes: "AAB" has two classes but
        // three units.
        EXPECT_EQ(engine.shape.hiddenUnits, c.result);
        // The shape is 8 x 10 although the scripted regions measure 4 x 7, so it does not follow
        // the region size.
        EXPECT_EQ(engine.shape.width, 8);
        EXPECT_EQ(engine.shape.height, 10);
        EXPECT_EQ(engine.sampleClasses, c.samples);
    }
    int classifier = -1, ncc = -1;
    ScriptedEngine engine;
    // An empty picture raises an error, unlike an unusable text, which returns -1.
    EXPECT_THROW(TrainOcrClassifier(Bitmap24(), "A", 1, 0, 5, false, classifier, ncc, engine), VisionError);
}

// The control flow of the check: a missing match, a character count that differs and the confidence
// limit (a doubt equal to the limit reads "*").
TEST(CheckOcr, ControlFlow)
{
    // Doubt is 100 * (1 - confidence): 0.75 gives exactly 25 and is masked, 0.76 gives 24 and is
    // read. The deviation comes from the match score instead, so it stays 20 even when the count
    // differs.
    const struct
    {
        const char *name;
        bool found;
        int regions;
        double confidence, limit;
        int result;
        const char *text;
        double deviation;
    } cases[] = {{"read", true, 3, 0.9, 25, 0, "AAA", 20},
                 {"doubt at the limit", true, 3, 0.75, 25, 0, "***", 20},
                 {"doubt below the limit", true, 2, 0.76, 25, 0, "AA", 20},
                 {"one character more", true, 4, 0.9, 25, -1, "", 20},
                 {"no match", false, 3, 0.9, 25, -1, "", 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedEngine engine;
        engine.regions = c.regions;
        engine.confidence = c.confidence;
        if (!c.found)
            engine.nccAnswer.clear();
        // Starts non-empty to show that a failed check clears the text.
        QString text = "old";
        double deviation = -1, row = -1, column = -1, angle = -1;
        // The four-region case expects three characters, which forces the mismatch.
        const int expected = c.regions == 4 ? 3 : c.regions;
        EXPECT_EQ(CheckOcr(0, 0, expected, c.limit, Grey(40, 20, 50), Grey(60, 30, 50), 1, 0, 5, false, text,
                           deviation, row, column, angle, engine),
                  c.result);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_NEAR(deviation, c.deviation, 1e-9);
        if (c.found) {
            EXPECT_EQ(row, 10);
            EXPECT_EQ(column, 20);
        }
        // A missing match or a wrong count must end the check before any character is classified.
        EXPECT_EQ(engine.classifications, c.result == 0 ? c.regions : 0);
    }
}

// On rendered markings: "C12" taught, then shifted and turned by 4 degrees, reads as "C12"; four threads
// reading at once get the same results.
TEST(CheckOcr, RenderedMarkingAndThreads)
{
    const Bitmap24 standard = Marking("C12");
    int classifier = -1, ncc = -1;
    ASSERT_EQ(TrainOcrClassifier(standard, " C12 ", 1, 0, 5, false, classifier, ncc), 3);
    ASSERT_GE(classifier, 0);
    ASSERT_GE(ncc, 0);
    // The larger picture leaves room for the turned and shifted marking.
    const Bitmap24 test = Marking("C12", {170, 100}, 4, {6, -4});
    QString text;
    double deviation = 0, row = 0, column = 0, angle = 0;
    ASSERT_EQ(
        CheckOcr(classifier, ncc, 3, 15, standard, test, 1, 0, 5, false, text, deviation, row, column, angle),
        0);
    EXPECT_EQ(text, "C12");
    EXPECT_LT(deviation, 30);
    // The angle is returned in radians.
    EXPECT_NEAR(angle * 180 / 3.14159265, 4, 1.5);

    struct Outcome
    {
        // -2 differs from both results seen in these tests, 0 and -1, so an outcome no thread
        // filled in is recognisable.
        int result = -2;
        QString text;
        double deviation = 0, row = 0, column = 0;
    };
    // Sized before the threads start, so the elements do not move while each thread writes to its
    // own.
    std::vector<Outcome> outcomes(4);
    std::vector<std::thread> threads;
    for (auto &o : outcomes)
        threads.emplace_back([&] {
            double a = 0;
            o.result = CheckOcr(classifier, ncc, 3, 15, standard, test, 1, 0, 5, false, o.text, o.deviation,
                                o.row, o.column, a);
        });
    for (auto &t : threads)
        t.join();
    for (const auto &o : outcomes) {
        EXPECT_EQ(o.result, 0);
        EXPECT_EQ(o.text, "C12");
        // Exact equality is intended: concurrent runs must reproduce the single-threaded values
        // bit for bit.
        EXPECT_EQ(o.deviation, deviation);
        EXPECT_EQ(o.row, row);
        EXPECT_EQ(o.column, column);
    }
    // A marking with another character reads differently.
    ASSERT_EQ(CheckOcr(classifier, ncc, 3, 15, standard, Marking("C21", {170, 100}), 1, 0, 5, false, text,
                       deviation, row, column, angle),
              0);
    EXPECT_NE(text, "C12");
    FreeVisionModel("Ncc", ncc);
    ClearOcrClassMlp(classifier);
}

// Debug pictures are off by default; when on, every thread writes its own file.
TEST(CheckOcr, DebugPicturesPerThread)
{
    TempFolder dir;
    // Set while the switch is still off, to show that a folder alone produces no pictures.
    SetOcrDebugFolder(dir.path());
    EXPECT_FALSE(gOcrDebugPictures.load());
    ScriptedEngine engine;
    const auto check = [&] {
        QString text;
        double deviation = 0, row = 0, column = 0, angle = 0;
        CheckOcr(0, 0, 3, 25, Grey(40, 20, 50), Grey(60, 30, 50), 1, 0, 5, false, text, deviation, row,
                 column, angle, engine);
    };
    check();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    gOcrDebugPictures = true;
    std::thread a(check), b(check);
    a.join();
    b.join();
    // Switch and folder outlive this test, so both are reset, after the joins, to keep later
    // checks from writing pictures.
    gOcrDebugPictures = false;
    SetOcrDebugFolder(QString());
    const QStringList files = QDir(dir.path()).entryList({"dct1_*.bmp"}, QDir::Files);
    // Had both threads used one name, a single file would remain.
    EXPECT_EQ(files.size(), 2);
}
