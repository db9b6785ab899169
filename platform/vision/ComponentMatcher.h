#pragma once
// Component models: a taught marking made of separate parts (characters, symbols), each part a shape
// model of its own, kept with their places relative to each other. A search finds the root part over
// the angle range and each further part near the place the root predicts for it, so a part that is
// missing or different lowers the score of the whole instance. Built on the shape matcher; read-only
// once made, so any number of threads may search with one model at once.

#include "platform/vision/ModelRegistry.h"
#include "platform/vision/Region.h"
#include "platform/vision/ShapeMatcher.h"

#include <opencv2/core.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace VisionLib {

// The parts of a taught image: edge pixels of at least contrastLow magnitude connected to one of at
// least contrastHigh (hysteresis), holes filled, split into connected
// parts and kept when at least minSize pixels large; in the order of their first pixel. No contrast
// means "auto" (taken from the image's strongest edges). The parts are not merged (merge distance and
// fraction 0, the only mode this layer offers). Raises VisionError for an unusable image or a negative
// contrast.
Regions GenInitialComponents(const cv::Mat &image, std::optional<double> contrastLow,
                             std::optional<double> contrastHigh, int minSize);

struct ComponentModelParams
{
    int variationRow = 1, variationColumn = 1; // pixels a part may move against the root
    double variationAngle = 0;                 // radians a part may turn against the root
    double angleStart = 0, angleExtent = 0;
    std::optional<double> contrastLow, contrastHigh; // none: "auto"
    int minSize = 0;
    std::optional<double> minContrast;
    double minScore = 0.5;
    int numLevels = 0;
    double angleStep = kShapeAuto;
    ShapeMetric metric = ShapeMetric::UsePolarity;
};

struct ComponentPose
{
    int component = 0;
    double row = 0, column = 0, angle = 0, score = 0;
};

struct ComponentMatch
{
    double score = 0;                 // mean of the part scores weighted by their edge points
    std::vector<ComponentPose> found; // the parts found, in component order
};

struct ComponentSearch
{
    int rootComponent = 0;
    double angleStart = 0, angleExtent = 0;
    double minScore = 0.5;
    int numMatches = 1;
    double maxOverlap = 0.5;
    bool stopWhenRootMissing = true; // "stop_search"; otherwise the next part of the ranking is root
    double minScoreComp = 0.5;       // a part below this counts as missing ("prune_branch")
    bool subPixel = false;
    int numLevels = 0;
};

class ComponentModel : public VisionModel
{
public:
    // Raises VisionError for an unusable image, no parts, or a part without edges.
    ComponentModel(const cv::Mat &image, const Regions &components, const ComponentModelParams &params);

    int ComponentCount() const { return static_cast<int>(m_parts.size()); }
    // Part indices, most distinctive (most edge points) first.
    const std::vector<int> &RootRanking() const { return m_ranking; }

    std::vector<ComponentMatch> Find(const cv::Mat &image, const ComponentSearch &search) const;

private:
    struct Part
    {
        std::shared_ptr<ShapeModel> model;
        cv::Point2d reference; // in the taught image (x = column, y = row)
        int points = 0;
    };
    ComponentMatch Complete(const cv::Mat &image, int root, const ShapeMatch &rootMatch,
                            const ComponentSearch &search) const;

    ComponentModelParams m_params;
    std::vector<Part> m_parts;
    std::vector<int> m_ranking;
};

// The library calls on handles of kind "Comp" in TheModelRegistry().
int CreateComponentModel(const cv::Mat &image, const Regions &components, const ComponentModelParams &params,
                         std::vector<int> &rootRanking);
std::vector<ComponentMatch> FindComponentModel(const cv::Mat &image, int handle,
                                               const ComponentSearch &search);
void ClearComponentModel(int handle);

} // namespace VisionLib
