/*
 * Verifies markings in two ways. The component way prepares a smoothed or line-filled grey
 * picture, makes a model from its components and later searches the test picture for it, upright
 * and if need be turned by 180 degrees; the edge way finds a shape model, aligns the test picture
 * to the standard and measures the area in which their segmented regions differ. Component
 * routines catch errors and show them through message, a handle of -1 or the deviation, while edge
 * routines let them reach the caller. Model and test picture should be prepared with the same
 * smoothing index, since that decides what the search compares. No state is changed here between
 * calls.
 */
#include "vision/CharVerification.h"

#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "platform/vision/ImageOps.h"
#include "platform/vision/RegionOps.h"
#include "platform/vision/VisionError.h"
#include "vision/VisionWrapper.h"

#include <QLoggingCategory>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <numbers>

Q_LOGGING_CATEGORY(lcCharVerification, "aoi.vision")

using namespace VisionLib;

namespace {

constexpr double kRadPerDeg = std::numbers::pi / 180;
// The vision layer works in radians; the component routines take and give degrees, so they convert
// at their borders.
constexpr double kDegPerRad = 57.29577951;
constexpr double kNoMatchDifference = 1000.0;
// Pieces of a difference smaller than this many pixels are ignored by RegionDifferenceArea.
constexpr int kMinDifferencePart = 10;

// Callers put this text into message before they start and clear it on success, so each early
// return already carries the error.
QString OcvParameterError()
{
    return TheMessageTable().Text(QStringLiteral("S3031"));
}

// Odd lines (1, 3, ...) become the mean of the lines above and below; a last odd line copies the one
// above.
void FillInterlaceOdd(cv::Mat &grey)
{
    // Working in place is sound because only odd rows are written and only even rows are read.
    // Values of 10 and 13 average to 11.5 and give 12; 10 and 11 average to 10.5 and give the even
    // 10.
    for (int y = 1; y < grey.rows; y += 2) {
        uint8_t *row = grey.ptr<uint8_t>(y);
        const uint8_t *above = grey.ptr<uint8_t>(y - 1);
        // Happens when the number of rows is even: the last row is odd and has none below it.
        if (y + 1 >= grey.rows) {
            std::copy(above, above + grey.cols, row);
            continue;
        }
        const uint8_t *below = grey.ptr<uint8_t>(y + 1);
        for (int x = 0; x < grey.cols; ++x)
            row[x] = static_cast<uint8_t>(RoundHalfEven((above[x] + below[x]) * 0.5));
    }
}

// Empty contrasts ask for automatic ones. The range of -10 to +10 degrees is the one CheckOcv
// searches, so the two have to be changed together.
ComponentModelParams OcvModelParams(std::optional<double> low, std::optional<double> high)
{
    ComponentModelParams p;
    p.variationRow = 1;
    p.variationColumn = 1;
    p.variationAngle = 0;
    p.angleStart = -10 * kRadPerDeg;
    p.angleExtent = 20 * kRadPerDeg;
    p.contrastLow = low;
    p.contrastHigh = high;
    p.minSize = 0;
    p.minContrast.reset();
    p.minScore = 0.7;
    p.numLevels = 5;
    p.angleStep = kShapeAuto;
    p.metric = ShapeMetric::UsePolarity;
    return p;
}

} // namespace

Regions CharVerificationEngine::GenInitialComponents(const cv::Mat &image, std::optional<double> contrastLow,
                                                     std::optional<double> contrastHigh, int minSize) const
{
    // The VisionLib:: prefix keeps the call from finding this method again and recursing; the
    // methods below do the same.
    return VisionLib::GenInitialComponents(image, contrastLow, contrastHigh, minSize);
}

int CharVerificationEngine::CreateComponentModel(const cv::Mat &image, const Regions &components,
                                                 const ComponentModelParams &params,
                                                 std::vector<int> &rootRanking) const
{
    return VisionLib::CreateComponentModel(image, components, params, rootRanking);
}

std::vector<ComponentMatch> CharVerificationEngine::FindComponentModel(const cv::Mat &image, int handle,
                                                                       const ComponentSearch &search) const
{
    return VisionLib::FindComponentModel(image, handle, search);
}

int CharVerificationEngine::CreateShapeModel(const cv::Mat &image, const ShapeModelParams &params) const
{
    return VisionLib::CreateShapeModel(image, Region(), params);
}

std::vector<ShapeMatch> CharVerificationEngine::FindShapeModel(const cv::Mat &image, int handle,
                                                               const ShapeSearch &search) const
{
    return VisionLib::FindShapeModel(image, handle, search);
}

Regions CharVerificationEngine::SegmentCharacters(const cv::Mat &image, int size1, int size2, double offset,
                                                  bool darkFlag) const
{
    return ::SegmentCharacters(image, size1, size2, offset, darkFlag);
}

const CharVerificationEngine &DefaultCharVerificationEngine()
{
    static const CharVerificationEngine engine;
    return engine;
}

// Gives the picture that both teaching and checking work on. On an empty bitmap the image is
// emptied as well, so no old content is taken for a result.
bool PrepareOcvImage(const Bitmap24 &bitmap, int smoothingIndex, cv::Mat &image)
{
    cv::Mat grey;
    if (!BitmapToGreyImage(bitmap, grey)) {
        image = cv::Mat();
        return false;
    }
    // The index counts from 1: index 1 picks entry 0 of gOcvMaskSizes. Anything outside the table,
    // 0 included, means no smoothing, and the odd lines are filled from their neighbours instead.
    if (smoothingIndex >= 1 && smoothingIndex <= static_cast<int>(gOcvMaskSizes.size())) {
        const int k = gOcvMaskSizes[static_cast<size_t>(smoothingIndex - 1)];
        grey = MeanImage(grey, k, k);
    } else {
        FillInterlaceOdd(grey);
    }
    // The grey plane is repeated three times, so the engine receives a three-channel picture with
    // equal channels.
    cv::merge(std::vector<cv::Mat>{grey, grey, grey}, image);
    return true;
}

void ShowOcvComponents(const Bitmap24 &bitmap, int contrastA, int contrastB, int minSize, int smoothingIndex,
                       Bitmap24 &destination, QString &message, const CharVerificationEngine &engine)
{
    message = OcvParameterError();
    try {
        cv::Mat image;
        if (!PrepareOcvImage(bitmap, smoothingIndex, image))
            return;
        // low is held at or below high: contrasts of 40 and 20 give 20 and 20, while 20 and 40
        // stay as they are.
        const double low = std::min(contrastA, contrastB), high = contrastB;
        const Regions components = engine.GenInitialComponents(image, low, high, minSize);
        message.clear();
        RenderRegions(components, bitmap.Width(), bitmap.Height(), destination);
    } catch (const std::exception &e) {
        qCDebug(lcCharVerification) << "ShowOcvComponents:" << e.what();
    }
}

void CreateOcvModel(const Bitmap24 &bitmap, int contrastA, int contrastB, int minSize, int smoothingIndex,
                    int &modelHandle, std::vector<int> &rootRanking, QString &message,
                    const CharVerificationEngine &engine)
{
    // Outputs are reset before anything can fail, so a handle from an earlier call is never
    // mistaken for a new one.
    modelHandle = -1;
    rootRanking.clear();
    message = OcvParameterError();
    cv::Mat image;
    try {
        if (!PrepareOcvImage(bitmap, smoothingIndex, image))
            return;
    } catch (const std::exception &e) {
        qCDebug(lcCharVerification) << "CreateOcvModel:" << e.what();
        return;
    }
    // The upper contrast and the size are raised to at least 1, and the lower contrast is capped
    // by the upper: 50 and 0 become 1 and 1.
    const int high = std::max(1, contrastB);
    const int low = std::min(contrastA, high);
    const int size = std::max(1, minSize);
    // Catches its own exceptions so that a failed first try does not end the routine. The message
    // is cleared only after both engine calls succeed; until then it still holds the error that
    // triggers the second try.
    const auto attempt = [&](std::optional<double> lo, std::optional<double> hi) {
        try {
            const Regions components = engine.GenInitialComponents(image, lo, hi, size);
            modelHandle = engine.CreateComponentModel(image, components, OcvModelParams(lo, hi), rootRanking);
            message.clear();
        } catch (const std::exception &e) {
            qCDebug(lcCharVerification) << "CreateOcvModel:" << e.what();
        }
    };
    attempt(low, high);
    if (!message.isEmpty() || modelHandle < 0) {
        // Contrasts the taught picture does not support get a second try with automatic ones.
        attempt(std::nullopt, std::nullopt);
    }
}

// Takes startAngle and angleExtent in degrees. When nothing is found, deviation is 100 and x, y
// and angle are left alone; CheckOcv relies on this, having filled them with the picture's centre
// and 0 beforehand.
void FindOcvComponents(const cv::Mat &image, int modelHandle, double startAngle, double angleExtent,
                       double &deviation, double &x, double &y, double &angle,
                       const CharVerificationEngine &engine)
{
    deviation = 100;
    ComponentSearch search;
    search.rootComponent = 0;
    search.angleStart = startAngle * kRadPerDeg;
    search.angleExtent = angleExtent * kRadPerDeg;
    search.minScore = 0.7;
    search.numMatches = 1;
    search.maxOverlap = 0.01;
    search.stopWhenRootMissing = true;
    search.minScoreComp = 0.45;
    search.subPixel = false;
    search.numLevels = 0;
    const std::vector<ComponentMatch> found = engine.FindComponentModel(image, modelHandle, search);
    if (found.empty())
        return;
    // A score of 0.85 gives a deviation of 15. A match without component poses keeps this
    // deviation but supplies no position.
    deviation = 100 - 100 * found[0].score;
    if (found[0].found.empty())
        return;
    const ComponentPose &root = found[0].found.front();
    x = root.column;
    y = root.row;
    angle = root.angle * kDegPerRad;
}

// Writes polarityFlag and rotation only when the turned picture wins, so the caller must set both
// before the call. A negative handle gives deviation 100 at the picture's centre.
void CheckOcv(bool flagA, bool flagB, int modelHandle, int smoothingIndex, const Bitmap24 &test, double limit,
              bool &polarityFlag, int &rotation, double &deviation, double &x, double &y, double &angle,
              const CharVerificationEngine &engine)
{
    deviation = 100;
    x = test.Width() * 0.5;
    y = test.Height() * 0.5;
    angle = 0;
    if (modelHandle < 0)
        return;
    try {
        cv::Mat image;
        if (!PrepareOcvImage(test, smoothingIndex, image))
            return;
        FindOcvComponents(image, modelHandle, -10, 20, deviation, x, y, angle, engine);
        // With flagA set, flagB alone decides on the second search and limit plays no part;
        // otherwise the picture is turned only if the upright deviation exceeds limit.
        const bool retry = flagA ? flagB : deviation > limit;
        if (!retry)
            return;
        cv::Mat turned;
        cv::rotate(image, turned, cv::ROTATE_180);
        double newDeviation = 100, newX = x, newY = y, newAngle = angle;
        FindOcvComponents(turned, modelHandle, -10, 20, newDeviation, newX, newY, newAngle, engine);
        // A tie keeps the upright result. An upright 100 against a turned 12 switches to the
        // turned one.
        if (newDeviation < deviation) {
            deviation = newDeviation;
            // A half turn mirrors both coordinates, so the position is carried back to the
            // unturned picture: in 640 x 480, (100, 50) becomes (540, 430). An angle of 3 is
            // reported as 183.
            x = test.Width() - newX;
            y = test.Height() - newY;
            rotation = 180;
            angle = newAngle + 180;
            if (flagA && flagB)
                polarityFlag = false;
        }
    } catch (const std::exception &e) {
        // If the second search throws, the upright result found before it stands.
        qCDebug(lcCharVerification) << "CheckOcv:" << e.what();
    }
}

// The angle range of -20 to +20 degrees and the 4 levels are repeated in CheckEdge's search; keep
// them in step. modelHandle is assigned only when the engine call returns.
void CreateEdgeModel(const Bitmap24 &bitmap, int &modelHandle, const CharVerificationEngine &engine)
{
    cv::Mat image;
    if (!BitmapToColorImage(bitmap, image))
        throw VisionError("create_shape_model: the picture is empty");
    ShapeModelParams p;
    p.numLevels = 4;
    p.angleStart = -20 * kRadPerDeg;
    p.angleExtent = 40 * kRadPerDeg;
    p.angleStep = kShapeAuto;
    p.metric = ShapeMetric::IgnoreGlobalPolarity;
    p.contrast = kShapeAuto;
    p.minContrast = kShapeAuto;
    modelHandle = engine.CreateShapeModel(image, p);
}

cv::Mat AlignToStandard(const cv::Mat &image, double row, double column, double angle, cv::Size standardSize)
{
    // Turning by -angle about the found point, then moving that point onto the standard's centre.
    cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(static_cast<float>(column), static_cast<float>(row)),
                                        -angle * kDegPerRad, 1.0);
    // The rotation leaves the found point where it is, so adding the distance to the centre is
    // enough: a point at column 300, row 200 with a 400 x 300 standard shifts by -100 and -50 and
    // lands on (200, 150). Areas the source does not cover become black.
    m.at<double>(0, 2) += standardSize.width / 2.0 - column;
    m.at<double>(1, 2) += standardSize.height / 2.0 - row;
    cv::Mat aligned;
    cv::warpAffine(image, aligned, m, standardSize, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar::all(0));
    return aligned;
}

void CheckEdge(int modelHandle, const Bitmap24 &standard, const Bitmap24 &test, int size1, int size2,
               double offset, bool darkFlag, double &difference, double &row, double &column, double &angle,
               const CharVerificationEngine &engine)
{
    // Set before anything can fail, so it also stands when the model is not found; row, column and
    // angle are then untouched.
    difference = kNoMatchDifference;
    cv::Mat standardImage, testImage;
    if (!BitmapToColorImage(standard, standardImage) || !BitmapToColorImage(test, testImage))
        throw VisionError("CheckEdge: empty picture");
    ShapeSearch search;
    search.angleStart = -20 * kRadPerDeg;
    search.angleExtent = 40 * kRadPerDeg;
    search.minScore = 0.1;
    search.numMatches = 1;
    search.maxOverlap = 0.9;
    search.subPixel = false;
    search.numLevels = 4;
    const std::vector<ShapeMatch> found = engine.FindShapeModel(testImage, modelHandle, search);
    if (found.empty())
        return;
    row = found[0].row;
    column = found[0].column;
    // Stays in radians, as AlignToStandard expects, unlike the degrees CheckOcv reports.
    angle = found[0].angle;
    const cv::Mat aligned = AlignToStandard(testImage, row, column, angle, standardImage.size());
    // Both pictures now share the standard's frame and are segmented with the same settings, so
    // their regions can be subtracted pixel by pixel. Merging the characters first makes their
    // number and order irrelevant.
    const Region testRegion = Union1(engine.SegmentCharacters(aligned, size1, size2, offset, darkFlag));
    const Region standardRegion =
        Union1(engine.SegmentCharacters(standardImage, size1, size2, offset, darkFlag));
    difference = static_cast<double>(RegionDifferenceArea(testRegion, standardRegion));
}

// One-sided: counts what a has beyond b, not the reverse. CheckEdge passes the test region first,
// so it measures marking that the standard lacks.
int64_t RegionDifferenceArea(const Region &a, const Region &b)
{
    // Opening with radius 1 removes thin slivers such as a slight misalignment leaves along the
    // edges. Of remaining parts with 6 and 40 pixels only the 40 count.
    const Region opened = OpeningCircle(Difference(a, b), 1);
    const Regions parts =
        SelectShape(Connection(opened),
                    {{ShapeFeature::Area, static_cast<double>(kMinDifferencePart), kNoLimit}}, Combine::And);
    return AreaCenter(Union1(parts)).area;
}
