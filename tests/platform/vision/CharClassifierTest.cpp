/*
 * Trains small character classifiers on glyphs drawn with OpenCV and checks what they read, that
 * training is repeatable, which input is refused and that threads can share one model. Draw makes
 * a picture and its region, Trained turns such glyphs into a training set and a trained
 * OcrClassifier, and Classify is then given region and picture together. The last test goes
 * through the handle functions instead, where a model stays in the registry until it is cleared.
 */
#include "platform/vision/CharClassifier.h"
#include "platform/vision/RegionOps.h"
#include "platform/vision/VisionError.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <memory>
#include <thread>

using namespace VisionLib;

namespace {

// The glyph of one character as a region, drawn light on dark or dark on light.
struct Glyph
{
    cv::Mat image;
    Region region;
};

// The picture holds just two grey values, 30 and 220, because putText draws without smoothing by
// default. A cut between 125 and 126 therefore separates print from ground exactly: dark print
// takes 0 to 125, light print 126 to 255.
Glyph Draw(const std::string &ch, bool darkPrint = false, double scale = 1.0)
{
    Glyph g;
    g.image = cv::Mat(40, 30, CV_8U, cv::Scalar(darkPrint ? 220 : 30));
    cv::putText(g.image, ch, {4, 32}, cv::FONT_HERSHEY_SIMPLEX, scale, cv::Scalar(darkPrint ? 30 : 220), 2);
    g.region = darkPrint ? Threshold(g.image, 0, 125) : Threshold(g.image, 126, 255);
    return g;
}

// Each character of samples gives one training glyph and one hidden unit. Samples are tied to
// classes by their label, not by position: "C12" is trained against the class list 1, 2, C.
std::unique_ptr<OcrClassifier> Trained(const std::vector<std::string> &classes, const std::string &samples)
{
    OcrClassifierShape shape;
    shape.classes = classes;
    shape.hiddenUnits = static_cast<int>(samples.size());
    auto classifier = std::make_unique<OcrClassifier>(shape);
    OcrTrainingSet set;
    for (const char c : samples) {
        const Glyph g = Draw(std::string(1, c));
        set.Append(g.region, g.image, std::string(1, c), 8, 10);
    }
    classifier->Train(set, 200, 1, 0.01);
    return classifier;
}

} // namespace

// A classifier trained on one sample per character reads those characters, in either print polarity
// and slightly scaled, with high confidence.
TEST(OcrClassifier, ReadsTrainedCharacters)
{
    const auto classifier = Trained({"1", "2", "C"}, "C12");
    const struct
    {
        // Training used light print at scale 1.0 only, so the dark "2" and the "C" at 0.9 are
        // glyphs the network has not seen.
        const char *ch;
        bool dark;
        double scale;
    } cases[] = {
        {"C", false, 1.0}, {"1", false, 1.0}, {"2", false, 1.0}, {"2", true, 1.0}, {"C", false, 0.9}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ch);
        const Glyph g = Draw(c.ch, c.dark, c.scale);
        const OcrResult r = classifier->Classify(g.region, g.image);
        EXPECT_EQ(r.cls, c.ch);
        EXPECT_GT(r.confidence, 0.8);
        EXPECT_LE(r.confidence, 1.0);
    }
}

// Training twice on the same samples gives the same network.
TEST(OcrClassifier, TrainingIsRepeatable)
{
    const Glyph g = Draw("7");
    const OcrResult a = Trained({"1", "7", "C"}, "C17")->Classify(g.region, g.image);
    const OcrResult b = Trained({"1", "7", "C"}, "C17")->Classify(g.region, g.image);
    EXPECT_EQ(a.cls, b.cls);
    // The two networks are trained independently and compared without tolerance, so any random
    // start of the weights has to be the same in each run.
    EXPECT_EQ(a.confidence, b.confidence);
}

// Shapes without classes or hidden units, untrained use and foreign samples are refused.
TEST(OcrClassifier, BadArguments)
{
    // Each row breaks one rule: no classes, the same class twice, no hidden units. The constructor
    // itself must throw.
    const struct
    {
        std::vector<std::string> classes;
        int hidden;
    } shapes[] = {{{}, 3}, {{"A", "A"}, 2}, {{"A"}, 0}};
    for (const auto &s : shapes) {
        OcrClassifierShape shape;
        shape.classes = s.classes;
        shape.hiddenUnits = s.hidden;
        EXPECT_THROW(OcrClassifier{shape}, VisionError);
    }
    OcrClassifierShape shape;
    shape.classes = {"A"};
    // This shape is valid, so construction succeeds and the errors below come from the missing
    // training or from the samples.
    OcrClassifier untrained(shape);
    const Glyph g = Draw("A");
    EXPECT_THROW(untrained.Classify(g.region, g.image), VisionError);
    EXPECT_THROW(untrained.Train(OcrTrainingSet(), 200, 1, 0.01), VisionError);
    OcrTrainingSet foreign;
    // A training set knows nothing of a classifier's classes, so the label "B" is accepted here
    // and refused only by Train.
    foreign.Append(g.region, g.image, "B", 8, 10);
    EXPECT_THROW(untrained.Train(foreign, 200, 1, 0.01), VisionError);
    OcrTrainingSet set;
    EXPECT_THROW(set.Append(Region(), g.image, "A", 8, 10), VisionError);
    // The glyph picture is 30 by 40 pixels, so a rectangle starting at 100, 100 lies wholly
    // outside it.
    EXPECT_THROW(set.Append(Region::Rectangle(100, 100, 120, 120), g.image, "A", 8, 10), VisionError);
    EXPECT_THROW(DoOcrMultiClassMlp(-1, g.region, g.image), VisionError);
}

// Classifications from several threads at once give the single-thread results.
TEST(OcrClassifier, ConcurrentClassification)
{
    const int handle = CreateOcrClassMlp([] {
        OcrClassifierShape s;
        s.classes = {"1", "2", "C"};
        s.hiddenUnits = 3;
        return s;
    }());
    OcrTrainingSet set;
    for (const char c : std::string("C12")) {
        const Glyph g = Draw(std::string(1, c));
        set.Append(g.region, g.image, std::string(1, c), 8, 10);
    }
    TrainfOcrClassMlp(handle, set, 200, 1, 0.01);
    const Glyph g = Draw("2");
    const OcrResult expected = DoOcrMultiClassMlp(handle, g.region, g.image);
    // Sized before the threads start and not resized after, since each thread holds a reference to
    // its own element. With one writer per element no lock is needed.
    std::vector<OcrResult> results(4);
    std::vector<std::thread> threads;
    for (auto &r : results)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i)
                r = DoOcrMultiClassMlp(handle, g.region, g.image);
        });
    // All threads must be joined before the results are read and before the model they use is
    // cleared.
    for (auto &t : threads)
        t.join();
    for (const auto &r : results) {
        EXPECT_EQ(r.cls, expected.cls);
        EXPECT_EQ(r.confidence, expected.confidence);
    }
    ClearOcrClassMlp(handle);
    EXPECT_FALSE(TheModelRegistry().Contains(handle));
}
