#pragma once
// Shape (edge) models: the gradient directions of a template's edge pixels, searched over ranges of
// angle and scale through an image pyramid. The score of a pose is the mean, over the model points,
// of the cosine between the model's gradient direction and the image's gradient direction at the
// transformed point (image gradients below the minimum contrast count 0):
//   UsePolarity          the mean itself (negative means 0),
//   IgnoreGlobalPolarity its absolute value (the whole pattern may be inverted),
//   IgnoreLocalPolarity  the mean of the absolute cosines.
// Scores are 0..1. Angles are radians, counter-clockwise as displayed; positions are of the model's
// reference point (the domain's centre of gravity) in the searched image. A colour image takes, per
// pixel, the gradient of the channel where it is strongest. A model is read-only once made, so any
// number of threads may search with it at once.

#include "platform/vision/ModelRegistry.h"
#include "platform/vision/Region.h"

#include <opencv2/core.hpp>

#include <optional>
#include <vector>

namespace VisionLib {

enum class ShapeMetric { UsePolarity, IgnoreGlobalPolarity, IgnoreLocalPolarity };

// Stands for "auto" in the contrast, minimum contrast, angle step and scale step of a model.
inline constexpr double kShapeAuto = -1;

struct ShapeModelParams
{
    int numLevels = 0; // 0: as many as the template's size allows
    double angleStart = 0, angleExtent = 0;
    double angleStep = kShapeAuto;
    double scaleMin = 1, scaleMax = 1;
    double scaleStep = kShapeAuto;
    ShapeMetric metric = ShapeMetric::UsePolarity;
    double contrast = kShapeAuto;    // gradient magnitude (grey levels) an edge point needs
    double minContrast = kShapeAuto; // weaker image gradients are ignored by a search
};

struct ShapeSearch
{
    double angleStart = 0, angleExtent = 0;
    double scaleMin = 1, scaleMax = 1;
    double minScore = 0.5;
    int numMatches = 1; // 0: all
    double maxOverlap = 0.5;
    bool subPixel = false;
    int numLevels = 0; // 0: all levels of the model, otherwise at most that many
    // Reference positions a match may have (level-0 pixels, x = column, y = row); none: anywhere.
    std::optional<cv::Rect> area;
};

struct ShapeMatch
{
    double row = 0, column = 0;
    double angle = 0; // radians
    double scale = 1;
    double score = 0;
};

class ShapeModel : public VisionModel
{
public:
    // The edge points of the image inside the domain (an empty domain stands for the whole image).
    // Raises VisionError for an unusable image, a template without edge points, a negative extent
    // or a scale range that is not positive.
    ShapeModel(const cv::Mat &image, const Region &domain, const ShapeModelParams &params);

    const ShapeModelParams &Params() const { return m_params; }
    int NumLevels() const { return static_cast<int>(m_levels.size()); }
    int PointCount(int level = 0) const;
    cv::Point2d ReferencePoint() const { return m_levels.front().reference; } // x = column, y = row
    cv::Size TemplateSize() const { return m_size; }
    double AngleStep() const { return m_angleStep; }

    // The best matches, best first, each with a score of at least minScore; of two matches whose
    // boxes overlap by more than maxOverlap (share of the smaller box) the weaker is dropped. Raises
    // VisionError for an unusable image or bad ranges.
    std::vector<ShapeMatch> Find(const cv::Mat &image, const ShapeSearch &search) const;

    struct Level
    {
        std::vector<cv::Point2f> points; // template pixels, relative to the reference point
        std::vector<cv::Point2f> dirs;   // unit gradient directions
        cv::Point2d reference;           // in the level's template pixels
        double radius = 1;               // largest distance of a point from the reference
    };

private:
    ShapeModelParams m_params;
    std::vector<Level> m_levels;
    cv::Size m_size;
    double m_angleStep = 0;
    double m_scaleStep = 0;
    double m_minContrast = 0;
};

// The library calls on handles of kind "Shape" in TheModelRegistry().
int CreateShapeModel(const cv::Mat &image, const Region &domain, const ShapeModelParams &params);
std::vector<ShapeMatch> FindShapeModel(const cv::Mat &image, int handle, const ShapeSearch &search);
void ClearShapeModel(int handle);

// Unit gradient directions (CV_32F each, 0 where the magnitude is below minContrast) and the
// magnitude of an 8-bit grey or colour image; shared by the shape and component models.
struct GradientField
{
    cv::Mat dx, dy, magnitude;
};
GradientField ComputeGradient(const cv::Mat &image, double minContrast);

} // namespace VisionLib
