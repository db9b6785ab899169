/*
 * Finds a template in an image by comparing gradient directions at its edge points, from a coarse
 * pyramid level down to full resolution. The ShapeModel constructor stores, per level, edge points
 * relative to a reference point together with their unit directions. Find scans the coarsest
 * usable level exhaustively with ScoreMap, then follows the surviving poses down level by level
 * with ScoreAt, and at last drops overlapping matches. Both sides take their directions from
 * ComputeGradient and halve images with HalveByBlocks, so their pixel grids correspond. The free
 * functions at the end keep models in the registry and reach them by handle.
 */
#include "platform/vision/ShapeMatcher.h"

#include "platform/vision/ImageOps.h"
#include "platform/vision/VisionError.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace VisionLib {

namespace {

constexpr int kMaxLevels = 6;
constexpr int kMinLevelPoints = 12;        // a level with fewer edge points is not used
constexpr int kMinLevelSide = 8;           // nor one whose template is smaller than this
constexpr int kMaxPoints = 1500;           // edge points kept per level
constexpr int kMaxSteps = 721;             // angles or scales one search may try per level
constexpr int kSearchRadius = 2;           // positions either side of a prediction from the coarser level
constexpr int kMaxClimbs = 6;              // hill-climbing passes per level
constexpr double kCoarseFactor = 0.75;     // a coarse level keeps candidates down to this share of minScore
constexpr double kAutoContrastShare = 0.4; // of the 98th percentile of the template's gradient
constexpr double kMinAutoContrast = 10;
constexpr double kMinAutoMinContrast = 5;

// Averages blocks of 2 x 2 pixels and drops an odd last row or column. Coarse pixel x thus covers
// fine pixels 2x and 2x + 1, with its centre at 2x + 0.5; the conversions of reference points and
// poses between levels rely on this. An image less than 2 pixels wide or high gives an empty
// result.
cv::Mat HalveByBlocks(const cv::Mat &image)
{
    const int w = image.cols / 2, h = image.rows / 2;
    if (w < 1 || h < 1)
        return cv::Mat();
    cv::Mat out;
    cv::resize(image(cv::Rect(0, 0, 2 * w, 2 * h)), out, cv::Size(w, h), 0, 0, cv::INTER_AREA);
    return out;
}

// Only positive values inside the mask are ranked, so flat areas do not pull the result down. Of
// 1000 such values a share of 0.98 picks index 980 in ascending order; with none the result is 0.
double Percentile(const cv::Mat &values, const cv::Mat &mask, double share)
{
    std::vector<float> v;
    for (int y = 0; y < values.rows; ++y) {
        const float *row = values.ptr<float>(y);
        const uint8_t *m = mask.empty() ? nullptr : mask.ptr<uint8_t>(y);
        for (int x = 0; x < values.cols; ++x)
            if ((!m || m[x]) && row[x] > 0)
                v.push_back(row[x]);
    }
    if (v.empty())
        return 0;
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(share * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

// Edge points of one level: magnitude at least contrast, a maximum across the edge (so edges are one
// pixel wide), inside the domain and off the template's rim.
ShapeModel::Level ExtractLevel(const cv::Mat &templ, const cv::Mat &domainMask, cv::Point2d reference,
                               double contrast)
{
    ShapeModel::Level level;
    level.reference = reference;
    const GradientField g = ComputeGradient(templ, 0);
    std::vector<cv::Point> pixels;
    for (int y = 1; y + 1 < templ.rows; ++y) {
        const float *mag = g.magnitude.ptr<float>(y);
        const float *dx = g.dx.ptr<float>(y);
        const float *dy = g.dy.ptr<float>(y);
        const uint8_t *m = domainMask.ptr<uint8_t>(y);
        for (int x = 1; x + 1 < templ.cols; ++x) {
            if (!m[x] || mag[x] < contrast)
                continue;
            // Neighbours along the gradient, quantised to the 8 directions.
            const int sx = std::abs(dx[x]) > 0.3827f ? (dx[x] > 0 ? 1 : -1) : 0;
            const int sy = std::abs(dy[x]) > 0.3827f ? (dy[x] > 0 ? 1 : -1) : 0;
            const float ahead = g.magnitude.at<float>(y + sy, x + sx);
            const float behind = g.magnitude.at<float>(y - sy, x - sx);
            // The comparison is strict on one side only. A sharp step gives two neighbouring
            // pixels of equal magnitude, and just the one on the darker side stays; strict on both
            // sides would lose the edge, strict on neither would double it.
            if (mag[x] < ahead || mag[x] <= behind)
                continue;
            pixels.push_back({x, y});
        }
    }
    // Rounded up so that the limit holds: 1501 pixels give stride 2 and 751 points. The pixels are
    // in row order, so the thinning spreads over the whole template.
    const size_t stride = pixels.size() > kMaxPoints ? (pixels.size() + kMaxPoints - 1) / kMaxPoints : 1;
    for (size_t i = 0; i < pixels.size(); i += stride) {
        const cv::Point p = pixels[i];
        const cv::Point2f offset(static_cast<float>(p.x - reference.x),
                                 static_cast<float>(p.y - reference.y));
        level.points.push_back(offset);
        level.dirs.emplace_back(g.dx.at<float>(p), g.dy.at<float>(p));
        // Find derives its crop margin and padding from this radius, so it must cover every point
        // kept.
        level.radius = std::max(level.radius, static_cast<double>(std::hypot(offset.x, offset.y)));
    }
    return level;
}

// Values from start to start + extent with both ends included, spaced at most step apart. An
// extent of 1 with step 0.3 gives 5 values 0.25 apart. Without an extent or a step only start is
// tried.
std::vector<double> Steps(double start, double extent, double step)
{
    if (extent <= 0 || step <= 0)
        return {start};
    // The small subtraction keeps a quotient such as 4.0000000001 from adding a needless value.
    const int n = static_cast<int>(std::ceil(extent / step - 1e-9)) + 1;
    if (n > kMaxSteps)
        throw VisionError("find_shape_model: too many angles or scales to try");
    std::vector<double> values(n);
    for (int i = 0; i < n; ++i)
        values[i] = start + extent * i / (n - 1);
    return values;
}

struct Pose
{
    double x = 0, y = 0; // reference point at the current level
    double angle = 0;
    double scale = 1;
    double score = -1;
};

// The points of a level turned and scaled (counter-clockwise as displayed: x' = x cos + y sin,
// y' = -x sin + y cos in image coordinates) with their turned directions.
struct Transformed
{
    std::vector<cv::Point2f> offsets;
    std::vector<cv::Point2f> dirs;
};

// At 90 degrees the point (1, 0) becomes (0, -1), which is up on the screen. The scale applies to
// the offsets alone; the directions keep their length, so scores stay comparable between scales.
Transformed Transform(const ShapeModel::Level &level, double angle, double scale)
{
    Transformed t;
    const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    const float k = static_cast<float>(scale);
    t.offsets.resize(level.points.size());
    t.dirs.resize(level.points.size());
    for (size_t i = 0; i < level.points.size(); ++i) {
        const cv::Point2f p = level.points[i], d = level.dirs[i];
        t.offsets[i] = {k * (p.x * c + p.y * s), k * (-p.x * s + p.y * c)};
        t.dirs[i] = {d.x * c + d.y * s, -d.x * s + d.y * c};
    }
    return t;
}

// Divides by the number of all model points, not of those that hit something: 60 perfect hits out
// of 80 points score 0.75. With IgnoreGlobalPolarity the sign is dropped after summing, so a
// wholly inverted instance scores like a normal one, while mixed signs still cancel.
double FinishScore(double sum, size_t count, ShapeMetric metric)
{
    if (count == 0)
        return 0;
    double score = sum / static_cast<double>(count);
    if (metric == ShapeMetric::IgnoreGlobalPolarity)
        score = std::abs(score);
    return std::clamp(score, 0.0, 1.0);
}

double ScoreAt(const GradientField &g, const Transformed &t, double x, double y, ShapeMetric metric)
{
    double sum = 0;
    for (size_t i = 0; i < t.offsets.size(); ++i) {
        const int px = static_cast<int>(std::lround(x + t.offsets[i].x));
        const int py = static_cast<int>(std::lround(y + t.offsets[i].y));
        // A point outside the image adds nothing but still counts in the divisor, so an instance
        // cut off by the border scores lower.
        if (px < 0 || py < 0 || px >= g.dx.cols || py >= g.dx.rows)
            continue;
        // Both vectors are unit length, or zero where the image gradient is too weak, so the
        // product is the cosine of the angle between them and contrast does not affect it.
        const double dot = t.dirs[i].x * g.dx.at<float>(py, px) + t.dirs[i].y * g.dy.at<float>(py, px);
        sum += metric == ShapeMetric::IgnoreLocalPolarity ? std::abs(dot) : dot;
    }
    return FinishScore(sum, t.offsets.size(), metric);
}

// Scores of every integer reference position of the level's image at one angle and scale.
cv::Mat ScoreMap(const cv::Mat &padX, const cv::Mat &padY, int pad, cv::Size size, const Transformed &t,
                 ShapeMetric metric)
{
    // Works point by point instead of position by position: each model point adds one shifted copy
    // of the whole direction field. The padding must exceed the largest rounded offset, or the
    // rectangle leaves the padded image. Unlike ScoreAt the result is not clamped and can be
    // negative.
    cv::Mat acc = cv::Mat::zeros(size, CV_32F), tmp;
    for (size_t i = 0; i < t.offsets.size(); ++i) {
        const int ox = pad + static_cast<int>(std::lround(t.offsets[i].x));
        const int oy = pad + static_cast<int>(std::lround(t.offsets[i].y));
        const cv::Rect roi(ox, oy, size.width, size.height);
        if (metric == ShapeMetric::IgnoreLocalPolarity) {
            cv::addWeighted(padX(roi), t.dirs[i].x, padY(roi), t.dirs[i].y, 0, tmp);
            acc += cv::abs(tmp);
        } else {
            cv::scaleAdd(padX(roi), t.dirs[i].x, acc, acc);
            cv::scaleAdd(padY(roi), t.dirs[i].y, acc, acc);
        }
    }
    acc *= 1.0 / static_cast<double>(std::max<size_t>(1, t.offsets.size()));
    if (metric == ShapeMetric::IgnoreGlobalPolarity)
        acc = cv::abs(acc);
    return acc;
}

// Compares upright boxes of the scaled template size centred on the matches; the angle is not
// considered. Dividing by the smaller box makes a small match inside a large one count as 1. Two
// 100 x 50 boxes 25 columns apart overlap by 0.75.
double Overlap(const ShapeMatch &a, const ShapeMatch &b, cv::Size size)
{
    const auto box = [&](const ShapeMatch &m) {
        const double w = size.width * m.scale, h = size.height * m.scale;
        return cv::Rect2d(m.column - w / 2, m.row - h / 2, w, h);
    };
    const cv::Rect2d ra = box(a), rb = box(b);
    const double inter = (ra & rb).area();
    const double smaller = std::min(ra.area(), rb.area());
    return smaller > 0 ? inter / smaller : 0;
}

// Offset of the peak of the parabola through three equally spaced scores, in steps from the centre
// one. Scores 0.8, 0.9, 0.86 give 0.5 * -0.06 / -0.14, about 0.21 towards the right. Three scores
// on a line or in a valley have no peak and give 0.
double Parabola(double left, double centre, double right)
{
    const double denominator = left - 2 * centre + right;
    if (denominator >= 0)
        return 0;
    return std::clamp(0.5 * (left - right) / denominator, -0.5, 0.5);
}

} // namespace

// Takes at each pixel the gradient of the channel where it is strongest and splits it into a
// magnitude and a unit direction. Directions below the contrast limit become zero, while the
// magnitude stays as measured, so Percentile and ExtractLevel still see the real values.
GradientField ComputeGradient(const cv::Mat &image, double minContrast)
{
    RequireByteImage(image, "gradient");
    std::vector<cv::Mat> channels;
    cv::split(image, channels);
    GradientField g;
    cv::Mat best;
    for (const cv::Mat &channel : channels) {
        cv::Mat gx, gy;
        // A scale of 1/4 makes a step between two grey levels show its height as the magnitude.
        cv::Sobel(channel, gx, CV_32F, 1, 0, 3, 0.25, 0, cv::BORDER_REPLICATE);
        cv::Sobel(channel, gy, CV_32F, 0, 1, 3, 0.25, 0, cv::BORDER_REPLICATE);
        cv::Mat m2 = gx.mul(gx) + gy.mul(gy);
        if (best.empty()) {
            best = m2;
            g.dx = gx;
            g.dy = gy;
        } else {
            // The mask is computed before best is overwritten, so all three copies pick the same
            // pixels.
            const cv::Mat stronger = m2 > best;
            m2.copyTo(best, stronger);
            gx.copyTo(g.dx, stronger);
            gy.copyTo(g.dy, stronger);
        }
    }
    cv::sqrt(best, g.magnitude);
    cv::Mat safe = cv::max(g.magnitude, 1e-6);
    cv::divide(g.dx, safe, g.dx);
    cv::divide(g.dy, safe, g.dy);
    // Even with a contrast of 0 a flat pixel gets no direction, since its normalised gradient
    // would be noise.
    const cv::Mat weak = g.magnitude < std::max(minContrast, 1e-3);
    g.dx.setTo(0, weak);
    g.dy.setTo(0, weak);
    return g;
}

// Goes from the full template to coarser levels and stops at the first level that is too small or
// has too few edge points. Level 0 must yield points or the constructor throws, so a finished
// model has at least one level, which Find relies on.
ShapeModel::ShapeModel(const cv::Mat &image, const Region &domain, const ShapeModelParams &params)
    : m_params(params), m_size(image.size())
{
    RequireByteImage(image, "create_shape_model");
    if (params.angleExtent < 0 || params.numLevels < 0)
        throw VisionError("create_shape_model: negative angle extent or level count");
    // Written as a negation so that a NaN scaleMin is refused too.
    if (!(params.scaleMin > 0) || params.scaleMax < params.scaleMin)
        throw VisionError("create_shape_model: the scale range must be positive");

    cv::Mat mask(image.size(), CV_8U, cv::Scalar(255));
    // An empty domain stands for the whole image, not for nothing.
    if (!domain.IsEmpty()) {
        mask = domain.MaskIn(cv::Rect(cv::Point(0, 0), image.size()));
        if (cv::countNonZero(mask) == 0)
            throw VisionError("create_shape_model: the domain lies outside the image");
    }
    // Counts each mask pixel as 1, so the reference point is the centre of gravity of the domain,
    // and for a full mask the centre of the image.
    const cv::Moments mo = cv::moments(mask, true);
    cv::Point2d reference((image.cols - 1) / 2.0, (image.rows - 1) / 2.0);
    if (mo.m00 > 0)
        reference = {mo.m10 / mo.m00, mo.m01 / mo.m00};

    const bool autoContrast = params.contrast < 0;
    double contrast = params.contrast;
    cv::Mat templ = image, levelMask = mask;
    const int wanted = params.numLevels > 0 ? std::min(params.numLevels, kMaxLevels) : kMaxLevels;
    for (int l = 0; l < wanted; ++l) {
        if (l > 0) {
            templ = HalveByBlocks(templ);
            // Averaging leaves a coarse mask pixel nonzero when only part of its block lies in the
            // domain: a single 255 among four gives 64. ExtractLevel tests for nonzero, so such
            // pixels still count.
            levelMask = HalveByBlocks(levelMask);
            // The inverse of the step 2x + 0.5 that Find takes to a finer level: 10.5 becomes 5.
            reference = {(reference.x - 0.5) / 2, (reference.y - 0.5) / 2};
            // A template with a shorter side of 100 yields sides of 50, 25 and 12; the next would
            // be 6 and ends the pyramid.
            if (templ.empty() || std::min(templ.cols, templ.rows) < kMinLevelSide)
                break;
        }
        if (autoContrast) {
            // Edges soften as the pyramid coarsens, so the automatic contrast follows each level.
            const GradientField g = ComputeGradient(templ, 0);
            contrast =
                std::max(kMinAutoContrast, kAutoContrastShare * Percentile(g.magnitude, levelMask, 0.98));
            // Set at level 0 only, yet Find applies it to the image at all levels. Unless given,
            // it is a third of the contrast, so an instance may be weaker than the template: a
            // contrast of 30 accepts image edges from 10.
            if (l == 0)
                m_minContrast = params.minContrast >= 0 ? params.minContrast
                                                        : std::max(kMinAutoMinContrast, contrast / 3);
        } else if (l == 0) {
            m_minContrast = params.minContrast >= 0 ? params.minContrast : std::max(1.0, contrast / 3);
        }
        Level level = ExtractLevel(templ, levelMask, reference, contrast);
        if (l == 0 && level.points.empty())
            throw VisionError("create_shape_model: the template has no edge points");
        if (l > 0 && static_cast<int>(level.points.size()) < kMinLevelPoints)
            break;
        m_levels.push_back(std::move(level));
        // The automatic level count stops while a level still has room for detail.
        if (params.numLevels == 0 && std::min(templ.cols, templ.rows) < 2 * kMinLevelSide)
            break;
    }
    const double radius = std::max(1.0, m_levels.front().radius);
    // Turning by 1 / radius radians moves the farthest point by about one pixel: radius 100 gives
    // 0.01. The scale step follows the same reasoning, as scaling by that share also moves the
    // point by about a pixel.
    m_angleStep = params.angleStep > 0 ? params.angleStep : std::clamp(1.0 / radius, 0.002, 0.05);
    m_scaleStep = params.scaleStep > 0 ? params.scaleStep : std::clamp(1.0 / radius, 0.002, 0.05);
}

int ShapeModel::PointCount(int level) const
{
    if (level < 0 || level >= NumLevels())
        return 0;
    return static_cast<int>(m_levels[level].points.size());
}

// Positions are in the coordinates of the cropped image until the match is built, and within the
// loops in those of the current level. Candidates must pass a reduced score on the coarse levels
// and the full minScore only at level 0.
std::vector<ShapeMatch> ShapeModel::Find(const cv::Mat &image, const ShapeSearch &search) const
{
    RequireByteImage(image, "find_shape_model");
    if (search.angleExtent < 0 || !(search.scaleMin > 0) || search.scaleMax < search.scaleMin)
        throw VisionError("find_shape_model: bad angle or scale range");

    // A search area crops the image to what the model can reach from it.
    cv::Rect crop(0, 0, image.cols, image.rows);
    if (search.area) {
        // An instance whose reference point lies in the area reaches at most this far beyond it;
        // two more pixels leave room for rounding and the gradient filter.
        const int margin = static_cast<int>(std::ceil(m_levels.front().radius * search.scaleMax)) + 2;
        cv::Rect wanted(search.area->x - margin, search.area->y - margin, search.area->width + 2 * margin,
                        search.area->height + 2 * margin);
        crop &= wanted;
        if (crop.empty() || search.area->width < 1 || search.area->height < 1)
            return {};
    }
    std::vector<cv::Mat> pyramid{image(crop)};
    int levels = search.numLevels > 0 ? std::min(search.numLevels, NumLevels()) : NumLevels();
    for (int l = 1; l < levels; ++l) {
        cv::Mat next = HalveByBlocks(pyramid.back());
        // Fewer levels are used when the image gets too small; level 0 stays in any case.
        if (next.empty() || std::min(next.cols, next.rows) < 4) {
            levels = l;
            break;
        }
        pyramid.push_back(next);
    }
    std::vector<GradientField> grads;
    for (int l = 0; l < levels; ++l)
        grads.push_back(ComputeGradient(pyramid[l], m_minContrast));

    const int top = levels - 1;
    // At top = 3 the factor is 8, so an angle step of 0.01 becomes 0.08. The radius there is 8
    // times smaller, so the farthest point still moves by about one pixel of that level.
    const double factorTop = std::ldexp(1.0, top);
    const ShapeMetric metric = m_params.metric;
    const double coarseMin = search.minScore * kCoarseFactor;

    // Exhaustive scan of the coarsest level.
    std::vector<Pose> candidates;
    {
        const Level &level = m_levels[top];
        const GradientField &g = grads[top];
        // The two extra pixels cover the fraction of the reference point added to the offsets
        // below and the rounding in ScoreMap.
        const int pad = static_cast<int>(std::ceil(level.radius * search.scaleMax)) + 2;
        cv::Mat padX, padY;
        cv::copyMakeBorder(g.dx, padX, pad, pad, pad, pad, cv::BORDER_CONSTANT, 0);
        cv::copyMakeBorder(g.dy, padY, pad, pad, pad, pad, cv::BORDER_CONSTANT, 0);
        // Points are stored relative to a reference that may lie between pixels. Adding its
        // fraction to the offsets and to the candidate position makes unturned, unscaled points
        // fall on whole pixels again, so their scores lose nothing to rounding.
        const double frx = level.reference.x - std::floor(level.reference.x);
        const double fry = level.reference.y - std::floor(level.reference.y);
        const std::vector<double> angles =
            Steps(search.angleStart, search.angleExtent, m_angleStep * factorTop);
        const std::vector<double> scales =
            Steps(search.scaleMin, search.scaleMax - search.scaleMin, m_scaleStep * factorTop);
        for (const double angle : angles) {
            for (const double scale : scales) {
                Transformed t = Transform(level, angle, scale);
                for (auto &o : t.offsets)
                    o += cv::Point2f(static_cast<float>(frx), static_cast<float>(fry));
                const cv::Mat map = ScoreMap(padX, padY, pad, g.dx.size(), t, metric);
                cv::Mat dilated;
                // An empty kernel means 3 x 3, so a position passes below when no neighbour scores
                // higher. The test for a positive score keeps flat zero areas out when minScore is
                // 0.
                cv::dilate(map, dilated, cv::Mat());
                for (int y = 0; y < map.rows; ++y) {
                    const float *row = map.ptr<float>(y);
                    const float *peak = dilated.ptr<float>(y);
                    for (int x = 0; x < map.cols; ++x)
                        if (row[x] >= coarseMin && row[x] >= peak[x] && row[x] > 0)
                            candidates.push_back({x + frx, y + fry, angle, scale, row[x]});
                }
            }
        }
    }
    // Must come before the thinning, which keeps the first pose it meets at each place and so has
    // to meet the best one first.
    std::sort(candidates.begin(), candidates.end(),
              [](const Pose &a, const Pose &b) { return a.score > b.score; });
    {
        // Neighbouring peaks at other angles or scales describe the same instance.
        std::vector<Pose> kept;
        // Asking for 1 match refines at most 30 candidates; the surplus allows for coarse peaks
        // that fail or merge on finer levels.
        const size_t limit = search.numMatches > 0 ? static_cast<size_t>(10 * search.numMatches + 20) : 500;
        for (const Pose &c : candidates) {
            const bool near = std::any_of(kept.begin(), kept.end(), [&](const Pose &k) {
                return std::hypot(k.x - c.x, k.y - c.y) < 2.0;
            });
            if (!near)
                kept.push_back(c);
            if (kept.size() >= limit)
                break;
        }
        candidates = std::move(kept);
    }

    const double angleLow = search.angleStart, angleHigh = search.angleStart + search.angleExtent;
    std::vector<ShapeMatch> matches;
    for (Pose pose : candidates) {
        bool alive = true;
        for (int l = top; l >= 0 && alive; --l) {
            const Level &level = m_levels[l];
            const double factor = std::ldexp(1.0, l);
            // A step of 0 marks a fixed angle or scale, for which the loops below try the middle
            // value alone.
            const double angleStep = search.angleExtent > 0 ? m_angleStep * factor : 0;
            const double scaleStep = search.scaleMax > search.scaleMin ? m_scaleStep * factor : 0;
            const int radius = l == top ? 0 : kSearchRadius;
            if (l != top) {
                // Moves to the centre of the block that the coarser pixel covers: 5 becomes 10.5.
                pose.x = 2 * pose.x + 0.5;
                pose.y = 2 * pose.y + 0.5;
            }
            const auto evaluate = [&](double x, double y, double angle, double scale) {
                return ScoreAt(grads[l], Transform(level, angle, scale), x, y, metric);
            };
            Pose best = pose;
            best.score = evaluate(pose.x, pose.y, pose.angle, pose.scale);
            // Each pass scores the neighbours of the best pose so far and moves there. The first
            // pass on a finer level looks 2 pixels around to make up for the error of the
            // prediction, later ones look 1 pixel around.
            for (int climb = 0; climb < kMaxClimbs; ++climb) {
                const Pose centre = best;
                const int r = climb == 0 ? std::max(radius, 1) : 1;
                for (int da = -1; da <= 1; ++da) {
                    const double angle = centre.angle + da * angleStep;
                    // The tolerance keeps the ends of the range reachable when repeated additions
                    // land a rounding error beyond them.
                    if ((da != 0 && angleStep == 0) || angle < angleLow - 1e-9 || angle > angleHigh + 1e-9)
                        continue;
                    for (int ds = -1; ds <= 1; ++ds) {
                        const double scale = centre.scale + ds * scaleStep;
                        if ((ds != 0 && scaleStep == 0) || scale < search.scaleMin - 1e-9 ||
                            scale > search.scaleMax + 1e-9)
                            continue;
                        const Transformed t = Transform(level, angle, scale);
                        for (int dy = -r; dy <= r; ++dy)
                            for (int dx = -r; dx <= r; ++dx) {
                                const double s = ScoreAt(grads[l], t, centre.x + dx, centre.y + dy, metric);
                                if (s > best.score)
                                    best = {centre.x + dx, centre.y + dy, angle, scale, s};
                            }
                    }
                }
                // Exact comparison is sound here, as best differs from centre only if a strictly
                // higher score replaced it.
                if (best.x == centre.x && best.y == centre.y && best.angle == centre.angle &&
                    best.scale == centre.scale)
                    break;
            }
            if (l == 0 && angleStep > 0) {
                // The score's peak over the angle is broad; halving the step twice finds its top.
                for (const double fine : {angleStep / 2, angleStep / 4}) {
                    const Pose centre = best;
                    for (const int da : {-1, 1}) {
                        const double angle = centre.angle + da * fine;
                        if (angle < angleLow - 1e-9 || angle > angleHigh + 1e-9)
                            continue;
                        const Transformed t = Transform(level, angle, centre.scale);
                        // The position is searched again for each fine angle, since a small turn
                        // can shift the best pixel; the scale stays as found.
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                const double s = ScoreAt(grads[0], t, centre.x + dx, centre.y + dy, metric);
                                if (s > best.score)
                                    best = {centre.x + dx, centre.y + dy, angle, centre.scale, s};
                            }
                    }
                }
            }
            pose = best;
            // Scores on coarse levels are less exact, so the limit there is lower: a minScore of
            // 0.8 lets candidates through from 0.6.
            if (pose.score < (l == 0 ? search.minScore : coarseMin))
                alive = false;
            if (alive && l == 0 && search.subPixel) {
                // Fits column, row and angle separately, all around the unshifted pose, and only
                // then applies the three offsets. The score remains that of the pose before this
                // step.
                const Transformed t = Transform(level, pose.angle, pose.scale);
                const double ox = Parabola(ScoreAt(grads[0], t, pose.x - 1, pose.y, metric), pose.score,
                                           ScoreAt(grads[0], t, pose.x + 1, pose.y, metric));
                const double oy = Parabola(ScoreAt(grads[0], t, pose.x, pose.y - 1, metric), pose.score,
                                           ScoreAt(grads[0], t, pose.x, pose.y + 1, metric));
                double oa = 0;
                // The same spacing as the last halving above, so the neighbours bracket the peak
                // it found; with a fixed angle it is 0 and the angle stays.
                const double fine = angleStep / 4;
                if (fine > 0)
                    oa = Parabola(evaluate(pose.x, pose.y, pose.angle - fine, pose.scale), pose.score,
                                  evaluate(pose.x, pose.y, pose.angle + fine, pose.scale));
                pose.x += ox;
                pose.y += oy;
                pose.angle = std::clamp(pose.angle + oa * fine, angleLow, angleHigh);
            }
        }
        if (!alive)
            continue;
        // Adding the corner of the crop returns to the coordinates of the whole image; row comes
        // first, then column.
        ShapeMatch m{pose.y + crop.y, pose.x + crop.x, pose.angle, pose.scale, pose.score};
        if (search.area) {
            // Pixel centres have whole coordinates, so pixel edges lie half a pixel lower: an area
            // from column 10 with width 5 accepts 9.5 up to but not including 14.5.
            const cv::Rect2d allowed(search.area->x - 0.5, search.area->y - 0.5, search.area->width,
                                     search.area->height);
            if (!allowed.contains(cv::Point2d(m.column, m.row)))
                continue;
        }
        matches.push_back(m);
    }
    // Refinement changes the scores and can lead several candidates to the same instance. Sorting
    // again lets the strongest claim its place, and weaker ones that overlap it too much are
    // dropped.
    std::sort(matches.begin(), matches.end(),
              [](const ShapeMatch &a, const ShapeMatch &b) { return a.score > b.score; });
    std::vector<ShapeMatch> result;
    for (const ShapeMatch &m : matches) {
        const bool covered = std::any_of(result.begin(), result.end(), [&](const ShapeMatch &r) {
            return Overlap(r, m, m_size) > search.maxOverlap;
        });
        if (covered)
            continue;
        result.push_back(m);
        // Checked after adding, so a numMatches of 0 returns every match that remains.
        if (search.numMatches > 0 && static_cast<int>(result.size()) >= search.numMatches)
            break;
    }
    return result;
}

int CreateShapeModel(const cv::Mat &image, const Region &domain, const ShapeModelParams &params)
{
    // The model is built before Add is called, so a bad template throws without leaving an entry
    // in the registry.
    return TheModelRegistry().Add("Shape", std::make_shared<ShapeModel>(image, domain, params));
}

std::vector<ShapeMatch> FindShapeModel(const cv::Mat &image, int handle, const ShapeSearch &search)
{
    // The temporary that Acquire returns lives until the end of the full expression, and so
    // through the whole search.
    return TheModelRegistry().Acquire<ShapeModel>("Shape", handle)->Find(image, search);
}

void ClearShapeModel(int handle)
{
    TheModelRegistry().Free("Shape", handle);
}

} // namespace VisionLib
