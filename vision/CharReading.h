#pragma once
// Character reading (OCR): teaching a standard picture makes an NCC model that locates the marking and
// a character classifier trained on its characters, labelled with the taught text; a check locates the
// marking, aligns the test picture to the standard, segments its characters and classifies each. The
// training samples stay in memory. The vision layer is reached through CharReadingEngine so tests can
// replace it. Checks run on the vision threads at once; they share no state but the read-only models.

#include "platform/vision/CharClassifier.h"
#include "platform/vision/NccMatcher.h"
#include "platform/vision/Region.h"
#include "vision/Bitmap24.h"

#include <QString>
#include <QStringList>

#include <opencv2/core.hpp>

#include <atomic>
#include <vector>

// The calls of the vision layer the OCR operations make.
class CharReadingEngine
{
public:
    virtual ~CharReadingEngine() = default;
    virtual VisionLib::Regions SegmentCharacters(const cv::Mat &image, int size1, int size2, double offset,
                                                 bool darkFlag) const;
    virtual int CreateNccModel(const cv::Mat &image, double angleStart, double angleExtent) const;
    virtual std::vector<VisionLib::NccMatch> FindNccModel(const cv::Mat &image, int handle, double angleStart,
                                                          double angleExtent, double minScore, int numMatches,
                                                          double maxOverlap, bool subPixel,
                                                          int numLevels) const;
    virtual int CreateClassifier(const VisionLib::OcrClassifierShape &shape) const;
    virtual void TrainClassifier(int handle, const VisionLib::OcrTrainingSet &samples, int maxIterations,
                                 double weightTolerance, double errorTolerance) const;
    virtual VisionLib::OcrResult Classify(int handle, const VisionLib::Region &character,
                                          const cv::Mat &image) const;
    virtual void FreeNccModel(int handle) const;
    virtual void FreeClassifier(int handle) const;
};
// The engine on the program's vision layer.
const CharReadingEngine &DefaultCharReadingEngine();

// The aligned test picture of every check is written as "dct1_<thread>.bmp" into gOcrDebugFolder while
// this is on (off by default), one file per vision thread.
extern std::atomic<bool> gOcrDebugPictures;
// The folder of those pictures; empty means the program folder.
QString OcrDebugFolder();
void SetOcrDebugFolder(const QString &folder);

// The distinct characters of the text, sorted, as one-character strings; an empty text gives one
// empty string.
QStringList MakeOcrClassList(const QString &text);

// Preview of the segmentation, grey 128 on black in destination. Vision errors reach the caller.
void ShowOcrSegmentation(const Bitmap24 &bitmap, int size1, int size2, double offset, bool darkFlag,
                         Bitmap24 &destination, const CharReadingEngine &engine = DefaultCharReadingEngine());

// Trains the classifier (kind "Ocr") and the locating NCC model (kind "Ncc") of a taught picture and
// returns the number of characters, or -1 (no models made) when the segmentation does not give one
// character per character of the trimmed text, or the text is empty. Vision errors reach the caller;
// a model made before the error is released again.
int TrainOcrClassifier(const Bitmap24 &bitmap, const QString &text, int size1, int size2, double offset,
                       bool darkFlag, int &classifier, int &nccModel,
                       const CharReadingEngine &engine = DefaultCharReadingEngine());

// Reads the characters of the test picture: 0, or -1 when the marking is not found (deviation 100) or
// the count of characters differs from expectedCount; the text read is then empty. A character whose
// doubt (1 - confidence) is not below confidenceLimit / 100 reads as "*". Vision errors reach the
// caller.
int CheckOcr(int classifier, int nccModel, int expectedCount, double confidenceLimit,
             const Bitmap24 &standard, const Bitmap24 &test, int size1, int size2, double offset,
             bool darkFlag, QString &textRead, double &deviation, double &row, double &column, double &angle,
             const CharReadingEngine &engine = DefaultCharReadingEngine());
