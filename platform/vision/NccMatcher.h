#pragma once
// Normalised cross-correlation models: a grey template with a domain (the pixels that take part),
// searched over a range of angles through an image pyramid. The template is turned once per angle
// and reduced once per level when the model is made, so a search only correlates. The score of a
// position is the correlation coefficient over the domain, -1 to 1 ("use_polarity") or its absolute
// value ("ignore_global_polarity"). Angles are radians, counter-clockwise as displayed. A model is
// read-only once made (apart from its origin), so any number of threads may search with it at once.

#include "platform/vision/ModelRegistry.h"
#include "platform/vision/Region.h"

#include <opencv2/core.hpp>

#include <mutex>
#include <vector>

namespace VisionLib {

enum class NccMetric { UsePolarity, IgnoreGlobalPolarity };

struct NccModelParams
{
    int numLevels = 0;
    double angleStart = 0, angleExtent = 0, angleStep = 0;
    NccMetric metric = NccMetric::UsePolarity;
};

struct NccMatch
{
    double row = 0, column = 0; // of the model's origin in the searched image
    double angle = 0;           // radians
    double score = 0;
};

class NccModel : public VisionModel
{
public:
    // numLevels 0 picks the number of pyramid levels from the domain's size. The domain is a region
    // of the template image's plane; an empty domain stands for the whole image. The reference point
    // is the domain's centre of gravity. Raises VisionError for an unusable image, an empty domain
    // inside the image, a non-positive step with a non-zero extent or too many angles.
    NccModel(const cv::Mat &image, const Region &domain, int numLevels, double angleStart, double angleExtent,
             double angleStep, NccMetric metric);

    NccModelParams Params() const { return m_params; }
    // The reference point in template coordinates (row, column).
    cv::Point2d ReferencePoint() const { return m_reference; }
    // Moves the reported point by (row, column) from the reference point, in the model's own frame
    // (the offset turns with a found instance).
    void SetOrigin(double row, double column);
    cv::Point2d Origin() const; // x = column, y = row

    // The best matches in the angle range (within the model's), at most numMatches of them (all
    // when 0), each with a score of at least minScore, best first; of two matches whose boxes overlap
    // by more than maxOverlap (0..1) the weaker is dropped. numLevels 0 uses all levels of the model,
    // otherwise at most that many. With subPixel, position and angle are interpolated. Raises
    // VisionError for an unusable image.
    std::vector<NccMatch> Find(const cv::Mat &image, double angleStart, double angleExtent, double minScore,
                               int numMatches, double maxOverlap, bool subPixel, int numLevels) const;

    struct Level
    {
        cv::Mat templ; // CV_32F, zero mean over the mask, 0 outside it
        cv::Mat mask;  // CV_32F, 1 in the domain, 0 outside
        double count = 0;
        double norm = 0; // square root of the sum of squares of templ
    };
    struct Rotation
    {
        double angle = 0;      // radians
        cv::Point2d reference; // reference point inside the turned level-0 template (x, y)
        std::vector<Level> levels;
    };

private:
    struct Candidate
    {
        double x = 0, y = 0; // reference point at level 0
        int rotation = 0;
        double score = -2;
        double angleOffset = 0; // interpolated, in angle steps
    };
    double ScoreAt(const cv::Mat &image, const Level &level, int u, int v) const;
    Candidate Refine(const std::vector<cv::Mat> &pyramid, int level, const Candidate &start,
                     int firstRotation, int lastRotation, bool subPixel, Candidate *interpolated) const;

    NccModelParams m_params;
    cv::Point2d m_reference; // x = column, y = row
    std::vector<Rotation> m_rotations;
    mutable std::mutex m_originMutex;
    cv::Point2d m_origin;
};

// The library calls on handles of kind "Ncc" in TheModelRegistry().
int CreateNccModel(const cv::Mat &image, const Region &domain, int numLevels, double angleStart,
                   double angleExtent, double angleStep, NccMetric metric);
NccModelParams GetNccModelParams(int handle);
void SetNccModelOrigin(int handle, double row, double column);
std::vector<NccMatch> FindNccModel(const cv::Mat &image, int handle, double angleStart, double angleExtent,
                                   double minScore, int numMatches, double maxOverlap, bool subPixel,
                                   int numLevels);
void ClearNccModel(int handle);

} // namespace VisionLib
