#pragma once
// The trainable character classifier: a multilayer perceptron over normalised glyphs. A character
// region is cut out of its image, its mask scaled to width x height cells (the share of each cell the
// character covers, so print polarity does not matter) and its aspect ratio added; the network maps
// these features to one output per class. Training samples stay in memory (OcrTrainingSet). Once
// trained, a classifier is read-only, so any number of threads may classify with it at once.

#include "platform/vision/ModelRegistry.h"
#include "platform/vision/Region.h"

#include <opencv2/core.hpp>
#include <opencv2/ml.hpp>

#include <mutex>
#include <string>
#include <vector>

namespace VisionLib {

struct OcrClassifierShape
{
    int width = 8, height = 10;
    std::vector<std::string> classes;
    int hiddenUnits = 1;
    int randomSeed = 42;
};

// Samples for training a classifier: the features of each character region with its class. Every
// sample also adds the region a pixel thinner and thicker and a row or column shorter, so a single
// taught picture still teaches the small changes a test picture shows after alignment.
class OcrTrainingSet
{
public:
    // Raises VisionError for an empty region or an unusable image.
    void Append(const Region &character, const cv::Mat &image, const std::string &cls, int width, int height);
    int Size() const { return static_cast<int>(m_classes.size()); }
    // The class of each appended sample, in order.
    const std::vector<std::string> &Classes() const { return m_classes; }
    // One row per feature vector (CV_32F), with the class of each row.
    const cv::Mat &Features() const { return m_features; }
    const std::vector<std::string> &RowClasses() const { return m_rowClasses; }

private:
    cv::Mat m_features;
    std::vector<std::string> m_classes;
    std::vector<std::string> m_rowClasses;
};

struct OcrResult
{
    std::string cls;
    double confidence = 0; // 0..1
};

class OcrClassifier : public VisionModel
{
public:
    // Raises VisionError for no classes, a repeated class, no hidden units or a glyph size below 1.
    explicit OcrClassifier(OcrClassifierShape shape);

    const OcrClassifierShape &Shape() const { return m_shape; }
    bool IsTrained() const;
    // Trains on the samples (each must be of one of the classes) for at most maxIterations, stopping
    // when the error changes by less than errorTolerance. Raises VisionError for no samples, a sample of
    // an unknown class, samples of another glyph size or a failure of the network.
    void Train(const OcrTrainingSet &samples, int maxIterations, double weightTolerance,
               double errorTolerance);
    // Class and confidence of one character region. Raises VisionError before training or for an empty
    // region.
    OcrResult Classify(const Region &character, const cv::Mat &image) const;

    // The features of a character region as this layer computes them (one row).
    static cv::Mat GlyphFeatures(const Region &character, const cv::Mat &image, int width, int height);

private:
    OcrClassifierShape m_shape;
    mutable std::mutex m_mutex; // the network is shared by the threads that classify with it
    cv::Ptr<cv::ml::ANN_MLP> m_network;
    bool m_trained = false;
};

// The library calls on handles of kind "Ocr" in TheModelRegistry().
int CreateOcrClassMlp(const OcrClassifierShape &shape);
void TrainfOcrClassMlp(int handle, const OcrTrainingSet &samples, int maxIterations, double weightTolerance,
                       double errorTolerance);
OcrResult DoOcrMultiClassMlp(int handle, const Region &character, const cv::Mat &image);
void ClearOcrClassMlp(int handle);

} // namespace VisionLib
