/*
 * Teaches and checks printed characters on a grey version of the picture. TrainOcrClassifier
 * segments the characters, then makes a locating model and a classifier and hands out their two
 * handles; CheckOcr uses those handles to find the marking, lay it onto the standard's frame with
 * AlignToStandard, segment it again and classify region by region. All vision calls go through the
 * engine, whose default methods forward to the vision layer. The only state kept here is for the
 * debug pictures: an atomic switch, a folder behind a mutex and a counter that numbers the
 * threads.
 */
#include "vision/CharReading.h"

#include "foundation/core/Paths.h"
#include "platform/vision/RegionOps.h"
#include "platform/vision/VisionError.h"
#include "vision/CharVerification.h"
#include "vision/PictureCodecs.h"
#include "vision/VisionWrapper.h"

#include <QDir>
#include <QLoggingCategory>
#include <QMutex>
#include <QSaveFile>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <numbers>
#include <set>

Q_LOGGING_CATEGORY(lcCharReading, "aoi.vision")

using namespace VisionLib;

std::atomic<bool> gOcrDebugPictures{false};

namespace {

constexpr double kRadPerDeg = std::numbers::pi / 180;
// The check searches the marking within ±15 degrees.
constexpr double kSearchStart = -15 * kRadPerDeg;
// A width, not an end: the search runs from -15 degrees over 30 degrees to +15.
constexpr double kSearchExtent = 30 * kRadPerDeg;
constexpr double kNccAngleStep = 0.5 * kRadPerDeg;
// Used both for the classifier's shape and for the samples appended to its training set; the two
// have to agree.
constexpr int kGlyphWidth = 8, kGlyphHeight = 10;
constexpr int kMaxTrainingIterations = 200;
constexpr double kWeightTolerance = 1, kErrorTolerance = 0.01;

// Guards gDebugFolder, which may be set while checks on other threads read it.
QMutex gDebugFolderMutex;
QString gDebugFolder;

std::atomic<int> gNextDebugThread{1};

// Codes up to 32 (spaces and control characters) are trimmed from both ends.
QString TrimControl(const QString &text)
{
    // Text made up only of such codes ends with begin == end and gives an empty string. Codes
    // inside the text stay, so "A B" keeps its length of 3.
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// Diagnostic only: a failed write is logged and the check goes on. Each thread draws its number on
// its first call and keeps it, so its later pictures replace its earlier one and threads do not
// write to the same file.
void WriteDebugPicture(const cv::Mat &grey)
{
    thread_local const int threadNumber = gNextDebugThread.fetch_add(1);
    QString folder = OcrDebugFolder();
    if (folder.isEmpty())
        folder = AppFile(QString());
    Bitmap24 picture(grey.cols, grey.rows);
    if (picture.IsEmpty())
        return;
    cv::cvtColor(grey, picture.View(), cv::COLOR_GRAY2BGR);
    // QSaveFile puts the file in place only at commit, so an interrupted write does not leave half
    // a picture under the final name.
    QSaveFile file(QDir(folder).filePath(QStringLiteral("dct1_%1.bmp").arg(threadNumber)));
    if (!file.open(QIODevice::WriteOnly) || file.write(EncodeBmp(picture)) < 0 || !file.commit())
        qCWarning(lcCharReading) << "cannot write the OCR debug picture" << file.fileName()
                                 << file.errorString();
}

} // namespace

// Returns a copy, so the caller holds no lock while it uses the path.
QString OcrDebugFolder()
{
    QMutexLocker lock(&gDebugFolderMutex);
    return gDebugFolder;
}

void SetOcrDebugFolder(const QString &folder)
{
    QMutexLocker lock(&gDebugFolderMutex);
    gDebugFolder = folder;
}

Regions CharReadingEngine::SegmentCharacters(const cv::Mat &image, int size1, int size2, double offset,
                                             bool darkFlag) const
{
    // The leading :: is needed: the bare name would find this method itself and recurse without
    // end. The VisionLib:: prefixes below serve the same purpose.
    return ::SegmentCharacters(image, size1, size2, offset, darkFlag);
}

int CharReadingEngine::CreateNccModel(const cv::Mat &image, double angleStart, double angleExtent) const
{
    // The layer keeps one turned template per angle. Only the angles the check searches are made:
    // the range asked for (a whole turn and more) would cost tens of megabytes per window.
    const double start = std::max(angleStart, kSearchStart);
    const double end = std::min(angleStart + angleExtent, kSearchStart + kSearchExtent);
    const double extent = std::max(0.0, end - start);
    return VisionLib::CreateNccModel(image, Region(), 0, start, extent, kNccAngleStep,
                                     NccMetric::IgnoreGlobalPolarity);
}

std::vector<NccMatch> CharReadingEngine::FindNccModel(const cv::Mat &image, int handle, double angleStart,
                                                      double angleExtent, double minScore, int numMatches,
                                                      double maxOverlap, bool subPixel, int numLevels) const
{
    return VisionLib::FindNccModel(image, handle, angleStart, angleExtent, minScore, numMatches, maxOverlap,
                                   subPixel, numLevels);
}

int CharReadingEngine::CreateClassifier(const OcrClassifierShape &shape) const
{
    return CreateOcrClassMlp(shape);
}

void CharReadingEngine::TrainClassifier(int handle, const OcrTrainingSet &samples, int maxIterations,
                                        double weightTolerance, double errorTolerance) const
{
    TrainfOcrClassMlp(handle, samples, maxIterations, weightTolerance, errorTolerance);
}

OcrResult CharReadingEngine::Classify(int handle, const Region &character, const cv::Mat &image) const
{
    return DoOcrMultiClassMlp(handle, character, image);
}

void CharReadingEngine::FreeNccModel(int handle) const
{
    FreeVisionModel("Ncc", handle);
}

void CharReadingEngine::FreeClassifier(int handle) const
{
    // Also called while TrainOcrClassifier handles an error; a VisionError escaping from here
    // would take the place of the one being reported.
    try {
        ClearOcrClassMlp(handle);
    } catch (const VisionError &) {
        // Already gone: nothing to release.
    }
}

const CharReadingEngine &DefaultCharReadingEngine()
{
    // Made once, on first use, which the language keeps thread-safe; the engine has no data
    // members, so all callers can share it.
    static const CharReadingEngine engine;
    return engine;
}

QStringList MakeOcrClassList(const QString &text)
{
    if (text.isEmpty())
        return {QString()};
    // The set removes duplicates and sorts by character code: "BAB1" gives "1", "A", "B".
    std::set<QChar> distinct(text.begin(), text.end());
    QStringList classes;
    for (const QChar c : distinct)
        classes << QString(c);
    return classes;
}

void ShowOcrSegmentation(const Bitmap24 &bitmap, int size1, int size2, double offset, bool darkFlag,
                         Bitmap24 &destination, const CharReadingEngine &engine)
{
    cv::Mat grey;
    if (!BitmapToGreyImage(bitmap, grey))
        throw VisionError("ShowOcrSegmentation: the picture is empty");
    RenderRegions(engine.SegmentCharacters(grey, size1, size2, offset, darkFlag), bitmap.Width(),
                  bitmap.Height(), destination);
}

int TrainOcrClassifier(const Bitmap24 &bitmap, const QString &text, int size1, int size2, double offset,
                       bool darkFlag, int &classifier, int &nccModel, const CharReadingEngine &engine)
{
    cv::Mat grey;
    if (!BitmapToGreyImage(bitmap, grey))
        throw VisionError("TrainOcrClassifier: the picture is empty");
    const Regions characters = engine.SegmentCharacters(grey, size1, size2, offset, darkFlag);
    const int count = static_cast<int>(characters.size());
    const QString taught = TrimControl(text);
    // An empty text would make a classifier without classes: refused like a count that differs.
    if (taught.isEmpty() || count != taught.size())
        return -1;

    // The handles stay in locals until everything has succeeded, so after -1 or an exception the
    // caller's classifier and nccModel are unchanged.
    int ncc = -1, mlp = -1;
    try {
        ncc = engine.CreateNccModel(grey, -5, 10);
        OcrClassifierShape shape;
        shape.width = kGlyphWidth;
        shape.height = kGlyphHeight;
        for (const QString &c : MakeOcrClassList(taught))
            shape.classes.push_back(c.toStdString());
        // Counts repeated characters too: "AAB" gives 3 hidden units but 2 classes.
        shape.hiddenUnits = count;
        shape.randomSeed = 42;
        mlp = engine.CreateClassifier(shape);
        // Region i is the i-th character in reading order, so it carries the i-th character of the text.
        OcrTrainingSet samples;
        for (int i = 0; i < count; ++i)
            samples.Append(characters[static_cast<size_t>(i)], grey, QString(taught[i]).toStdString(),
                           kGlyphWidth, kGlyphHeight);
        engine.TrainClassifier(mlp, samples, kMaxTrainingIterations, kWeightTolerance, kErrorTolerance);
    } catch (...) {
        // The caller never sees these handles after an error, so the models are released here
        // before the exception goes on; mlp is still -1 if the classifier was not made.
        engine.FreeNccModel(ncc);
        if (mlp >= 0)
            engine.FreeClassifier(mlp);
        throw;
    }
    nccModel = ncc;
    classifier = mlp;
    return count;
}

int CheckOcr(int classifier, int nccModel, int expectedCount, double confidenceLimit,
             const Bitmap24 &standard, const Bitmap24 &test, int size1, int size2, double offset,
             bool darkFlag, QString &textRead, double &deviation, double &row, double &column, double &angle,
             const CharReadingEngine &engine)
{
    const double limit = confidenceLimit / 100;
    textRead.clear();
    deviation = 0;
    cv::Mat grey;
    if (!BitmapToGreyImage(test, grey) || standard.IsEmpty())
        throw VisionError("CheckOcr: empty picture");
    // The low score floor of 0.1 accepts even a poor match and leaves the judgement to the caller
    // through deviation. When nothing is found, row, column and angle keep the values the caller
    // put in.
    const std::vector<NccMatch> found =
        engine.FindNccModel(grey, nccModel, kSearchStart, kSearchExtent, 0.1, 1, 0.9, false, 4);
    if (found.empty()) {
        // Without a match there is nothing to align or read.
        deviation = 100;
        return -1;
    }
    row = found[0].row;
    column = found[0].column;
    angle = found[0].angle;
    // A score of 0.93 gives a deviation of 7. It remains set when the character count turns out
    // wrong below.
    deviation = (1 - found[0].score) * 100;
    const cv::Mat aligned =
        AlignToStandard(grey, row, column, angle, cv::Size(standard.Width(), standard.Height()));
    if (gOcrDebugPictures.load())
        WriteDebugPicture(aligned);
    const Regions characters = engine.SegmentCharacters(aligned, size1, size2, offset, darkFlag);
    if (static_cast<int>(characters.size()) != expectedCount)
        return -1;
    for (const Region &character : characters) {
        const OcrResult r = engine.Classify(classifier, character, aligned);
        // With a confidenceLimit of 30 the limit is 0.3: a confidence of 0.75 leaves a doubt of
        // 0.25 and the character is read, 0.6 leaves 0.4 and gives "*".
        if (1 - r.confidence < limit)
            textRead += QString::fromStdString(r.cls);
        else
            textRead += QLatin1Char('*');
    }
    // 0 means that the count matched, not that the text is right: it may hold "*" or wrong
    // characters, so the caller still has to compare it.
    return 0;
}
