#include "platform/vision/CharClassifier.h"

#include "platform/vision/ImageOps.h"
#include "platform/vision/RegionOps.h"
#include "platform/vision/VisionError.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <set>

namespace VisionLib {

namespace {

constexpr float kTargetOn = 1.0f, kTargetOff = -1.0f;

int ClassIndex(const std::vector<std::string> &classes, const std::string &cls)
{
    const auto it = std::find(classes.begin(), classes.end(), cls);
    return it == classes.end() ? -1 : static_cast<int>(it - classes.begin());
}

} // namespace

cv::Mat OcrClassifier::GlyphFeatures(const Region &character, const cv::Mat &image, int width, int height)
{
    RequireByteImage(image, "ocr features");
    if (character.IsEmpty())
        throw VisionError("ocr features: the character region is empty");
    if (width < 1 || height < 1)
        throw VisionError("ocr features: the glyph size must be at least 1 x 1");
    // The part of the region on the image; a character beyond the image's edges keeps what is inside.
    const cv::Rect box = character.Box() & cv::Rect(0, 0, image.cols, image.rows);
    if (box.empty())
        throw VisionError("ocr features: the character lies outside the image");
    cv::Mat mask;
    character.MaskIn(box).convertTo(mask, CV_32F, 1.0 / 255);
    // A slight blur first, so a stroke a pixel off its taught place changes the cells only a little.
    cv::copyMakeBorder(mask, mask, 1, 1, 1, 1, cv::BORDER_CONSTANT, 0);
    cv::GaussianBlur(mask, mask, cv::Size(3, 3), 0.8);
    cv::Mat cells;
    cv::resize(mask, cells, cv::Size(width, height), 0, 0, cv::INTER_AREA);
    cv::Mat features(1, width * height + 1, CV_32F);
    std::copy(cells.begin<float>(), cells.end<float>(), features.begin<float>());
    // The aspect ratio tells "1" from "I" and "-" where the cells alone are alike.
    features.at<float>(0, width * height) =
        static_cast<float>(box.height) / static_cast<float>(box.height + box.width);
    return features;
}

void OcrTrainingSet::Append(const Region &character, const cv::Mat &image, const std::string &cls, int width,
                            int height)
{
    const cv::Mat row = OcrClassifier::GlyphFeatures(character, image, width, height);
    if (!m_features.empty() && m_features.cols != row.cols)
        throw VisionError("append_ocr_trainf: the sample has another glyph size than the set");
    m_features.push_back(row);
    m_rowClasses.push_back(cls);
    // Thinner, thicker and one-row-shorter versions of the glyph stand for what alignment and print
    // do to it; the box normalisation turns the shorter ones into small shifts and stretches.
    const cv::Rect box = character.Box();
    const Region variants[] = {
        ErosionRectangle1(character, 2, 2),
        DilationRectangle1(character, 2, 2),
        ErosionRectangle1(character, 2, 1),
        ErosionRectangle1(character, 1, 2),
        DilationRectangle1(character, 2, 1),
        DilationRectangle1(character, 1, 2),
        Intersection(character,
                     Region::Rectangle(box.y + 1, box.x, box.y + box.height - 1, box.x + box.width - 1)),
        Intersection(character,
                     Region::Rectangle(box.y, box.x, box.y + box.height - 2, box.x + box.width - 1)),
        Intersection(character,
                     Region::Rectangle(box.y, box.x + 1, box.y + box.height - 1, box.x + box.width - 1)),
        Intersection(character,
                     Region::Rectangle(box.y, box.x, box.y + box.height - 1, box.x + box.width - 2))};
    for (const Region &variant : variants) {
        if (variant.IsEmpty())
            continue;
        m_features.push_back(OcrClassifier::GlyphFeatures(variant, image, width, height));
        m_rowClasses.push_back(cls);
    }
    m_classes.push_back(cls);
}

OcrClassifier::OcrClassifier(OcrClassifierShape shape) : m_shape(std::move(shape))
{
    if (m_shape.classes.empty())
        throw VisionError("create_ocr_class_mlp: no classes");
    if (std::set<std::string>(m_shape.classes.begin(), m_shape.classes.end()).size() !=
        m_shape.classes.size())
        throw VisionError("create_ocr_class_mlp: a class is named twice");
    if (m_shape.hiddenUnits < 1)
        throw VisionError("create_ocr_class_mlp: at least one hidden unit is needed");
    if (m_shape.width < 1 || m_shape.height < 1)
        throw VisionError("create_ocr_class_mlp: the glyph size must be at least 1 x 1");
}

bool OcrClassifier::IsTrained() const
{
    std::lock_guard lock(m_mutex);
    return m_trained;
}

void OcrClassifier::Train(const OcrTrainingSet &samples, int maxIterations, double /*weightTolerance*/,
                          double errorTolerance)
{
    if (samples.Size() == 0)
        throw VisionError("trainf_ocr_class_mlp: no training samples");
    const int featureCount = m_shape.width * m_shape.height + 1;
    if (samples.Features().cols != featureCount)
        throw VisionError("trainf_ocr_class_mlp: the samples have another glyph size than the classifier");
    const int classCount = static_cast<int>(m_shape.classes.size());
    const std::vector<std::string> &rowClasses = samples.RowClasses();
    cv::Mat targets(static_cast<int>(rowClasses.size()), classCount, CV_32F, cv::Scalar(kTargetOff));
    for (size_t i = 0; i < rowClasses.size(); ++i) {
        const int c = ClassIndex(m_shape.classes, rowClasses[i]);
        if (c < 0)
            throw VisionError("trainf_ocr_class_mlp: sample of unknown class \"" + rowClasses[i] + "\"");
        targets.at<float>(static_cast<int>(i), c) = kTargetOn;
    }
    auto network = cv::ml::ANN_MLP::create();
    network->setLayerSizes(std::vector<int>{featureCount, m_shape.hiddenUnits, classCount});
    // The standard symmetric sigmoid reaches beyond the targets ±1, so training can meet them.
    network->setActivationFunction(cv::ml::ANN_MLP::SIGMOID_SYM);
    network->setTrainMethod(cv::ml::ANN_MLP::RPROP);
    // The network's own stop on a small change of the error ends a training on a handful of samples
    // before it has separated them, so the error tolerance is scaled down to a change per sample.
    network->setTermCriteria(cv::TermCriteria(cv::TermCriteria::MAX_ITER + cv::TermCriteria::EPS,
                                              std::max(1, maxIterations), errorTolerance * 1e-4));
    // The weights start from the classifier's seed, so one training gives one network.
    cv::theRNG().state = static_cast<uint64_t>(m_shape.randomSeed);
    try {
        const auto data = cv::ml::TrainData::create(samples.Features(), cv::ml::ROW_SAMPLE, targets);
        if (!network->train(data, cv::ml::ANN_MLP::NO_INPUT_SCALE + cv::ml::ANN_MLP::NO_OUTPUT_SCALE))
            throw VisionError("trainf_ocr_class_mlp: the network did not train");
    } catch (const cv::Exception &e) {
        throw VisionError(std::string("trainf_ocr_class_mlp: ") + e.what());
    }
    std::lock_guard lock(m_mutex);
    m_network = network;
    m_trained = true;
}

OcrResult OcrClassifier::Classify(const Region &character, const cv::Mat &image) const
{
    const cv::Mat features = GlyphFeatures(character, image, m_shape.width, m_shape.height);
    cv::Mat outputs;
    {
        std::lock_guard lock(m_mutex);
        if (!m_trained)
            throw VisionError("do_ocr_multi_class_mlp: the classifier is not trained");
        try {
            m_network->predict(features, outputs);
        } catch (const cv::Exception &e) {
            throw VisionError(std::string("do_ocr_multi_class_mlp: ") + e.what());
        }
    }
    cv::Point best;
    double value = 0;
    cv::minMaxLoc(outputs, nullptr, &value, nullptr, &best);
    // The output runs from the "off" to the "on" target; its place between them is the confidence.
    OcrResult result;
    result.cls = m_shape.classes[static_cast<size_t>(best.x)];
    result.confidence = std::clamp((value - kTargetOff) / (kTargetOn - kTargetOff), 0.0, 1.0);
    return result;
}

int CreateOcrClassMlp(const OcrClassifierShape &shape)
{
    return TheModelRegistry().Add("Ocr", std::make_shared<OcrClassifier>(shape));
}

void TrainfOcrClassMlp(int handle, const OcrTrainingSet &samples, int maxIterations, double weightTolerance,
                       double errorTolerance)
{
    TheModelRegistry()
        .Acquire<OcrClassifier>("Ocr", handle)
        ->Train(samples, maxIterations, weightTolerance, errorTolerance);
}

OcrResult DoOcrMultiClassMlp(int handle, const Region &character, const cv::Mat &image)
{
    return TheModelRegistry().Acquire<OcrClassifier>("Ocr", handle)->Classify(character, image);
}

void ClearOcrClassMlp(int handle)
{
    TheModelRegistry().Free("Ocr", handle);
}

} // namespace VisionLib
