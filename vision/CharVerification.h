#pragma once
// Character verification (OCV) and edge (EDGE) checks of a component's marking against its taught
// picture. OCV cuts the taught picture into components and finds that component model in the test
// picture, also turned by 180 degrees; EDGE aligns the test picture to the standard by a shape model
// and measures the area of character pixels the test shows and the standard does not. The vision
// layer is reached through CharVerificationEngine so tests can replace it. Free functions without
// state: the vision threads call the checks at once on pictures of their own.

#include "platform/vision/ComponentMatcher.h"
#include "platform/vision/Region.h"
#include "platform/vision/ShapeMatcher.h"
#include "vision/Bitmap24.h"

#include <QString>

#include <opencv2/core.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Smoothing mask size by smoothing index 1..5.
inline constexpr std::array<int, 5> gOcvMaskSizes{3, 5, 7, 9, 11};

// The calls of the vision layer the OCV and EDGE checks make.
class CharVerificationEngine
{
public:
    virtual ~CharVerificationEngine() = default;
    virtual VisionLib::Regions GenInitialComponents(const cv::Mat &image, std::optional<double> contrastLow,
                                                    std::optional<double> contrastHigh, int minSize) const;
    virtual int CreateComponentModel(const cv::Mat &image, const VisionLib::Regions &components,
                                     const VisionLib::ComponentModelParams &params,
                                     std::vector<int> &rootRanking) const;
    virtual std::vector<VisionLib::ComponentMatch>
    FindComponentModel(const cv::Mat &image, int handle, const VisionLib::ComponentSearch &search) const;
    virtual int CreateShapeModel(const cv::Mat &image, const VisionLib::ShapeModelParams &params) const;
    virtual std::vector<VisionLib::ShapeMatch> FindShapeModel(const cv::Mat &image, int handle,
                                                              const VisionLib::ShapeSearch &search) const;
    virtual VisionLib::Regions SegmentCharacters(const cv::Mat &image, int size1, int size2, double offset,
                                                 bool darkFlag) const;
};
// The engine on the program's vision layer.
const CharVerificationEngine &DefaultCharVerificationEngine();

// The OCV picture preparation: grey image of the bitmap; smoothing index 1..5 smooths with a k x k
// mean (k = gOcvMaskSizes[index - 1]), any other index fills the odd lines from their neighbours
// instead; the result has three channels, each the prepared grey image. False for an empty bitmap.
bool PrepareOcvImage(const Bitmap24 &bitmap, int smoothingIndex, cv::Mat &image);

// Preview of the initial components of a taught picture, grey 128 on black in destination. message
// keeps the text of S3031 when the components could not be made (vision errors are swallowed).
void ShowOcvComponents(const Bitmap24 &bitmap, int contrastA, int contrastB, int minSize, int smoothingIndex,
                       Bitmap24 &destination, QString &message,
                       const CharVerificationEngine &engine = DefaultCharVerificationEngine());

// The component model of a taught picture (kind "Comp", released with FreeVisionModel). A non-empty
// message (S3031) tells that no model was made; modelHandle is then -1 and rootRanking empty.
void CreateOcvModel(const Bitmap24 &bitmap, int contrastA, int contrastB, int minSize, int smoothingIndex,
                    int &modelHandle, std::vector<int> &rootRanking, QString &message,
                    const CharVerificationEngine &engine = DefaultCharVerificationEngine());

// One search of a prepared image; angles in degrees. deviation = 100 - 100 x score, 100 when nothing
// was found (x, y and angle then keep their values). Vision errors reach the caller.
void FindOcvComponents(const cv::Mat &image, int modelHandle, double startAngle, double angleExtent,
                       double &deviation, double &x, double &y, double &angle,
                       const CharVerificationEngine &engine = DefaultCharVerificationEngine());

// The OCV check. The 180-degree retry runs when flag A is off and the deviation exceeds limit, or when
// flags A and B are both on; only a strictly lower deviation takes its results (rotation 180, and
// polarity false with both flags on). Vision errors are swallowed; the outputs keep what they held.
void CheckOcv(bool flagA, bool flagB, int modelHandle, int smoothingIndex, const Bitmap24 &test, double limit,
              bool &polarityFlag, int &rotation, double &deviation, double &x, double &y, double &angle,
              const CharVerificationEngine &engine = DefaultCharVerificationEngine());

// The shape model of a taught picture (kind "Shape"). Vision errors reach the caller.
void CreateEdgeModel(const Bitmap24 &bitmap, int &modelHandle,
                     const CharVerificationEngine &engine = DefaultCharVerificationEngine());

// The EDGE check: difference = character area of the aligned test picture outside the standard's,
// 1000.0 when the model is not found. row, column and angle (radians) are the found pose. Vision
// errors reach the caller.
void CheckEdge(int modelHandle, const Bitmap24 &standard, const Bitmap24 &test, int size1, int size2,
               double offset, bool darkFlag, double &difference, double &row, double &column, double &angle,
               const CharVerificationEngine &engine = DefaultCharVerificationEngine());

// Pixels of a outside b, without slivers (an opening of radius 1) and without parts under 10 pixels.
int64_t RegionDifferenceArea(const VisionLib::Region &a, const VisionLib::Region &b);

// The image moved so that the pose (row, column, angle in radians, counter-clockwise as displayed)
// lands on the centre (height / 2, width / 2) of a picture of the given size at angle 0; bilinear,
// black outside. Shared by the EDGE and OCR checks.
cv::Mat AlignToStandard(const cv::Mat &image, double row, double column, double angle, cv::Size standardSize);
