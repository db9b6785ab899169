/*
 * Finds a taught grey template in an image, over a range of angles, by normalised
 * cross-correlation. The constructor turns the template once per angle step and gives the turned
 * copies pyramids of equal depth. Find scans the coarsest level exhaustively, thins the hits to
 * separated seeds, follows each seed down the levels with Refine and drops overlapping results.
 * Candidates carry the level-0 position of the template's reference point throughout, and the
 * origin is added only to the final matches. The free functions at the end reach the models by
 * handle through the registry.
 */
#include "platform/vision/NccMatcher.h"

#include "platform/vision/ImageOps.h"
#include "platform/vision/VisionError.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace VisionLib {

namespace {

constexpr int kMaxAngles = 4096;       // turned templates one model may hold
constexpr int kMaxLevels = 8;          // pyramid levels of a model
constexpr int kAutoMinSide = 16;       // smallest template side the automatic level count allows
constexpr int kMinLevelPixels = 8;     // fewer domain pixels make a level unusable
constexpr int kSearchRadius = 2;       // positions either side of a prediction from the coarser level
constexpr int kMaxClimbs = 4;          // re-centrings when the best position lies on the window's rim
constexpr double kCoarseFactor = 0.7;  // a coarse level keeps candidates down to this share of minScore
constexpr double kFlatVariance = 0.01; // per-pixel variance below which a window counts as flat
// Slack in radians, so that a taught angle equal to a limit of the search range is not lost to
// rounding.
constexpr double kAngleEps = 1e-9;

// A grey image comes back as a header on the same pixels, not as a copy, so the result must not be
// written to.
cv::Mat FirstChannel(const cv::Mat &image, const char *operatorName)
{
    RequireByteImage(image, operatorName);
    if (image.channels() == 1)
        return image;
    cv::Mat grey;
    cv::extractChannel(image, grey, 0);
    return grey;
}

// Each output pixel is the mean of a 2 x 2 block; an odd last row or column is dropped, so pixel u of
// level k covers level-0 pixels 2^k u to 2^k (u + 1) - 1.
cv::Mat HalveByBlocks(const cv::Mat &image)
{
    const int w = image.cols / 2, h = image.rows / 2;
    // A side of one pixel halves to 0; the empty result tells the callers to end the pyramid
    // there.
    if (w < 1 || h < 1)
        return cv::Mat();
    cv::Mat out;
    cv::resize(image(cv::Rect(0, 0, 2 * w, 2 * h)), out, cv::Size(w, h), 0, 0, cv::INTER_AREA);
    return out;
}

// Prepares a template so that scoring needs only dot products. With its mean removed and zeros
// outside the mask the template sums to 0, so a constant added to the image leaves the correlation
// unchanged. Masked values 10, 20, 30 are stored as -10, 0, 10 with norm sqrt(200).
NccModel::Level MakeLevel(const cv::Mat &templ, const cv::Mat &validMask)
{
    NccModel::Level level;
    validMask.convertTo(level.mask, CV_32F, 1.0 / 255);
    level.count = cv::sum(level.mask)[0];
    cv::Mat t;
    templ.convertTo(t, CV_32F);
    if (level.count > 0) {
        const double mean = t.dot(level.mask) / level.count;
        t -= mean;
        t = t.mul(level.mask);
    }
    level.templ = t;
    level.norm = std::sqrt(t.dot(t));
    return level;
}

// Offset of the vertex of the parabola through three scores at -1, 0 and 1. Scores 0.80, 0.90,
// 0.86 give 0.5 * -0.06 / -0.14, about 0.21, towards the better neighbour.
double ParabolaPeak(double before, double at, double after)
{
    // Three equal scores or a valley have no maximum to interpolate, so the middle position
    // stands.
    const double denominator = before - 2 * at + after;
    if (denominator >= 0)
        return 0;
    return std::clamp(0.5 * (before - after) / denominator, -0.5, 0.5);
}

} // namespace

NccModel::NccModel(const cv::Mat &image, const Region &domain, int numLevels, double angleStart,
                   double angleExtent, double angleStep, NccMetric metric)
{
    const cv::Mat grey = FirstChannel(image, "CreateNccModel");
    const cv::Rect whole(0, 0, grey.cols, grey.rows);
    // An empty domain stands for the whole image, while a domain that lies entirely outside the
    // image is an error.
    cv::Mat mask = domain.IsEmpty() ? cv::Mat(grey.size(), CV_8UC1, cv::Scalar(255)) : domain.MaskIn(whole);
    if (cv::countNonZero(mask) == 0)
        throw VisionError("CreateNccModel: the domain holds no pixel of the image");
    if (!std::isfinite(angleStart) || !std::isfinite(angleExtent) || !std::isfinite(angleStep) ||
        angleExtent < 0)
        throw VisionError("CreateNccModel: bad angle range");
    // With an extent of 0 there is a single rotation at angleStart and the step is not needed, so
    // its sign is not checked.
    if (angleExtent > 0 && angleStep <= 0)
        throw VisionError("CreateNccModel: the angle step must be positive");
    // The slack saves the last angle when the quotient falls just short of a whole number: 0.3 /
    // 0.1 gives 2.9999999999999996 in double and still counts as 3 steps, hence 4 rotations.
    const double steps = angleExtent > 0 ? std::floor(angleExtent / angleStep + 1e-6) : 0;
    // Compared as a double, so a huge quotient is refused before the cast to int further down
    // could overflow.
    if (steps + 1 > kMaxAngles)
        throw VisionError("CreateNccModel: too many angle steps");

    // The reference point is the centroid of the domain, each mask pixel counting as one whatever
    // its value. The check for an empty mask above keeps m00 from being 0.
    const cv::Moments moments = cv::moments(mask, true);
    m_reference = cv::Point2d(moments.m10 / moments.m00, moments.m01 / moments.m00);
    const cv::Rect box = cv::boundingRect(mask);
    const cv::Mat templ = grey(box);
    const cv::Mat templMask = mask(box);
    const cv::Point2d reference = m_reference - cv::Point2d(box.tl());

    int levels = 1;
    if (numLevels <= 0) {
        // Adds a level while the smaller side, halved once more, keeps at least 16 pixels: a side
        // of 100 gives 50 and 25 but not 12, so three levels. Weak levels may still lower this
        // number below.
        while (levels < kMaxLevels && (std::min(box.width, box.height) >> levels) >= kAutoMinSide)
            ++levels;
    } else {
        levels = std::min(numLevels, kMaxLevels);
    }

    const int count = int(steps) + 1;
    m_rotations.reserve(count);
    // Pixel centres lie on whole coordinates, so the outer edges of the template are half a pixel
    // further out.
    const std::vector<cv::Point2d> corners = {
        {-0.5, -0.5}, {box.width - 0.5, -0.5}, {-0.5, box.height - 0.5}, {box.width - 0.5, box.height - 0.5}};
    for (int i = 0; i < count; ++i) {
        Rotation rotation;
        rotation.angle = angleStart + i * angleStep;
        cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(float(reference.x), float(reference.y)),
                                            rotation.angle * 180 / std::numbers::pi, 1.0);
        // The centre passes as float above; put the exact reference point back into the translation.
        const double c = m.at<double>(0, 0), s = m.at<double>(0, 1);
        m.at<double>(0, 2) = (1 - c) * reference.x - s * reference.y;
        m.at<double>(1, 2) = s * reference.x + (1 - c) * reference.y;
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (const cv::Point2d &p : corners) {
            const double x = c * p.x + s * p.y + m.at<double>(0, 2);
            const double y = -s * p.x + c * p.y + m.at<double>(1, 2);
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        // Integer shifts keep the reference point's fraction the same in every turned template.
        const double shiftX = -std::floor(minX + 0.5), shiftY = -std::floor(minY + 0.5);
        // Moves the smallest corner into the range -0.5 to 0.5, where the canvas begins: a minX of
        // -3.2 gives a shift of 3 and lands at -0.2.
        m.at<double>(0, 2) += shiftX;
        m.at<double>(1, 2) += shiftY;
        const cv::Size canvas(int(std::ceil(maxX + 0.5 + shiftX)), int(std::ceil(maxY + 0.5 + shiftY)));
        rotation.reference = reference + cv::Point2d(shiftX, shiftY);

        cv::Mat turned, turnedMask;
        cv::warpAffine(templ, turned, m, canvas, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
        cv::warpAffine(templMask, turnedMask, m, canvas, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                       cv::Scalar(0));
        // Only pixels whose every interpolation neighbour lies in the domain take part.
        cv::threshold(turnedMask, turnedMask, 253, 255, cv::THRESH_BINARY);

        for (int k = 0; k < levels && !turned.empty(); ++k) {
            if (k > 0) {
                turned = HalveByBlocks(turned);
                cv::Mat reduced = HalveByBlocks(turnedMask);
                if (turned.empty())
                    break;
                // A coarse pixel stays valid only when all four pixels below it are; three valid
                // ones average about 191 and fail. Otherwise pixels from outside the domain would
                // leak into the coarse template.
                cv::threshold(reduced, turnedMask, 254, 255, cv::THRESH_BINARY);
            }
            Level level = MakeLevel(turned, turnedMask);
            // A norm of 0 would be a divisor in the score, so a template without contrast ends the
            // pyramid here.
            if (level.count < kMinLevelPixels || level.norm <= 0)
                break;
            rotation.levels.push_back(std::move(level));
        }
        if (rotation.levels.empty())
            throw VisionError("CreateNccModel: the template has too few pixels or no contrast");
        // The limit only shrinks: later rotations build no more levels than the poorest so far,
        // and the resize after the loop trims the earlier ones. Find and Refine index the same
        // level in different rotations and need this.
        levels = std::min(levels, int(rotation.levels.size()));
        m_rotations.push_back(std::move(rotation));
    }
    for (Rotation &rotation : m_rotations)
        rotation.levels.resize(levels);

    // Records the depth really reached, which may be less than the caller asked for.
    m_params.numLevels = levels;
    m_params.angleStart = angleStart;
    m_params.angleExtent = angleExtent;
    m_params.angleStep = angleStep;
    m_params.metric = metric;
}

// The origin may be set while another thread searches with the same model, hence its own mutex.
// The point is stored with x as column and y as row.
void NccModel::SetOrigin(double row, double column)
{
    std::lock_guard lock(m_originMutex);
    m_origin = cv::Point2d(column, row);
}

cv::Point2d NccModel::Origin() const
{
    std::lock_guard lock(m_originMutex);
    return m_origin;
}

// Score of the template with its top left pixel at (u, v) of the given level. A window that leaves
// the image yields -2, below the -1 that a correlation can reach, so callers can tell no value
// from a poor one.
double NccModel::ScoreAt(const cv::Mat &image, const Level &level, int u, int v) const
{
    const cv::Rect window(u, v, level.templ.cols, level.templ.rows);
    if (u < 0 || v < 0 || window.br().x > image.cols || window.br().y > image.rows)
        return -2;
    cv::Mat roi;
    image(window).convertTo(roi, CV_32F);
    const double a = roi.dot(level.templ);
    const double b = roi.dot(level.mask);
    const double c = roi.mul(roi).dot(level.mask);
    // Sum of squared deviations from the window's mean, obtained without subtracting it first.
    // Window values 10, 20, 30 give 1400 - 60 * 60 / 3 = 200; with the template -10, 0, 10 the
    // numerator is also 200, and the score is 200 / (sqrt(200) * sqrt(200)) = 1.
    const double variance = c - b * b / level.count;
    // Dividing by a variance near 0 would blow up the faint noise of a flat area into a high
    // score.
    if (variance <= kFlatVariance * level.count)
        return 0;
    const double ncc = a / (level.norm * std::sqrt(variance));
    return m_params.metric == NccMetric::IgnoreGlobalPolarity ? std::abs(ncc) : ncc;
}

// Searches around a candidate on one level, with its own rotation and one neighbour on each side.
// The returned candidate stays on whole pixels of that level and on a taught angle; only the
// interpolated copy receives fractions.
NccModel::Candidate NccModel::Refine(const std::vector<cv::Mat> &pyramid, int level, const Candidate &start,
                                     int firstRotation, int lastRotation, bool subPixel,
                                     Candidate *interpolated) const
{
    const cv::Mat &image = pyramid[level];
    const int factor = 1 << level;
    // The stride halves from level to level, as the gap left by the coarse scan does. With top
    // level 3 the scan takes every 8th rotation, and the steps of 4, 2 and 1 that follow can reach
    // all those between.
    const int angleStride = level == 0 ? 1 : factor;
    std::vector<int> angles;
    for (int d = -1; d <= 1; ++d) {
        const int r = std::clamp(start.rotation + d * angleStride, firstRotation, lastRotation);
        // Clamping at the ends of the range can yield the same rotation twice, which would only
        // repeat work.
        if (std::find(angles.begin(), angles.end(), r) == angles.end())
            angles.push_back(r);
    }

    Candidate best;
    int bestU = 0, bestV = 0;
    for (const int r : angles) {
        const Rotation &rotation = m_rotations[r];
        const Level &lv = rotation.levels[level];
        // Turns the reference position into the template's top left pixel on this level: start.x
        // 130.4 with reference.x 30.4 and factor 4 gives 25. The assignment to best.x below is the
        // inverse.
        int cu = int(std::lround((start.x - rotation.reference.x) / factor));
        int cv_ = int(std::lround((start.y - rotation.reference.y) / factor));
        // A best score on the rim suggests that the peak lies further out, so the window is
        // centred there and searched again. Five passes of radius 2 reach at most 10 pixels from
        // the prediction along each axis.
        for (int climb = 0; climb <= kMaxClimbs; ++climb) {
            double localBest = -2;
            int lu = cu, lv2 = cv_;
            for (int v = cv_ - kSearchRadius; v <= cv_ + kSearchRadius; ++v)
                for (int u = cu - kSearchRadius; u <= cu + kSearchRadius; ++u) {
                    const double score = ScoreAt(image, lv, u, v);
                    if (score > localBest)
                        localBest = score, lu = u, lv2 = v;
                }
            if (localBest > best.score) {
                best.score = localBest;
                best.rotation = r;
                bestU = lu, bestV = lv2;
                best.x = factor * lu + rotation.reference.x;
                best.y = factor * lv2 + rotation.reference.y;
            }
            const bool onRim = std::abs(lu - cu) == kSearchRadius || std::abs(lv2 - cv_) == kSearchRadius;
            if (!onRim || localBest <= -2)
                break;
            cu = lu, cv_ = lv2;
        }
    }
    if (interpolated) {
        *interpolated = best;
        if (subPixel && level == 0 && best.score > -2) {
            const Rotation &rotation = m_rotations[best.rotation];
            const Level &lv = rotation.levels[0];
            const double s0 = best.score;
            const double left = ScoreAt(image, lv, bestU - 1, bestV),
                         right = ScoreAt(image, lv, bestU + 1, bestV);
            const double up = ScoreAt(image, lv, bestU, bestV - 1),
                         down = ScoreAt(image, lv, bestU, bestV + 1);
            // A neighbour outside the image scored -2, which is no measurement and would push the
            // vertex away from the border; that axis then keeps its whole pixel.
            if (left > -2 && right > -2)
                interpolated->x += ParabolaPeak(left, s0, right);
            if (up > -2 && down > -2)
                interpolated->y += ParabolaPeak(up, s0, down);
            // At either end of the range one neighbour is missing, so the angle is not
            // interpolated there.
            if (best.rotation > firstRotation && best.rotation < lastRotation) {
                // The neighbouring angles at the same reference point: the turned templates differ
                // from each other by whole pixels only.
                auto scoreOf = [&](int r) {
                    const Rotation &other = m_rotations[r];
                    return ScoreAt(image, other.levels[0], int(std::lround(best.x - other.reference.x)),
                                   int(std::lround(best.y - other.reference.y)));
                };
                const double before = scoreOf(best.rotation - 1), after = scoreOf(best.rotation + 1);
                if (before > -2 && after > -2)
                    interpolated->angleOffset = ParabolaPeak(before, s0, after);
            }
        }
    }
    return best;
}

std::vector<NccMatch> NccModel::Find(const cv::Mat &image, double angleStart, double angleExtent,
                                     double minScore, int numMatches, double maxOverlap, bool subPixel,
                                     int numLevels) const
{
    const cv::Mat grey = FirstChannel(image, "FindNccModel");
    if (!std::isfinite(angleStart) || !std::isfinite(angleExtent) || angleExtent < 0)
        throw VisionError("FindNccModel: bad angle range");
    int first = -1, last = -1;
    for (int i = 0; i < int(m_rotations.size()); ++i) {
        const double a = m_rotations[i].angle;
        // Angles are compared as plain numbers, without wrapping by full turns. They rise with the
        // index, so the rotations that fit form one run from first to last.
        if (a >= angleStart - kAngleEps && a <= angleStart + angleExtent + kAngleEps) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return {};

    // A search may use fewer levels than the model has but not more, since templates exist only
    // for those. A small image can end the pyramid sooner still.
    const int levels = numLevels <= 0 ? m_params.numLevels : std::min(numLevels, m_params.numLevels);
    std::vector<cv::Mat> pyramid{grey};
    while (int(pyramid.size()) < levels) {
        cv::Mat next = HalveByBlocks(pyramid.back());
        if (next.empty())
            break;
        pyramid.push_back(std::move(next));
    }
    const int top = int(pyramid.size()) - 1;
    const int topFactor = 1 << top;

    // Exhaustive search on the top level: the correlation with the template and the sums of the
    // image and its square under the mask, all as correlations over the whole level.
    cv::Mat topImage, topSquare;
    pyramid[top].convertTo(topImage, CV_32F);
    topSquare = topImage.mul(topImage);
    // Block averaging and skipped rotations lower the score of a true match on the top level, so
    // the full threshold would lose it: minScore 0.8 admits candidates from 0.56.
    const double coarseMin = kCoarseFactor * minScore;
    std::vector<Candidate> candidates;
    for (int i = first; i <= last; ++i) {
        // The last rotation is added so that the end of the range is covered: rotations 0 to 10
        // with factor 4 are scanned at 0, 4, 8 and 10.
        if ((i - first) % topFactor != 0 && i != last)
            continue;
        const Level &lv = m_rotations[i].levels[top];
        // Turned canvases differ in size, so a level may be too small for some rotations and still
        // fit others.
        if (lv.templ.cols > topImage.cols || lv.templ.rows > topImage.rows)
            continue;
        cv::Mat a, b, c;
        cv::matchTemplate(topImage, lv.templ, a, cv::TM_CCORR);
        cv::matchTemplate(topImage, lv.mask, b, cv::TM_CCORR);
        cv::matchTemplate(topSquare, lv.mask, c, cv::TM_CCORR);
        cv::Mat score(a.size(), CV_32F);
        for (int v = 0; v < a.rows; ++v) {
            const float *pa = a.ptr<float>(v), *pb = b.ptr<float>(v), *pc = c.ptr<float>(v);
            float *ps = score.ptr<float>(v);
            for (int u = 0; u < a.cols; ++u) {
                // The same formula as in ScoreAt, for all positions at once; the square is formed
                // in double to add no further float rounding.
                const double variance = pc[u] - double(pb[u]) * pb[u] / lv.count;
                double ncc =
                    variance <= kFlatVariance * lv.count ? 0 : pa[u] / (lv.norm * std::sqrt(variance));
                if (m_params.metric == NccMetric::IgnoreGlobalPolarity)
                    ncc = std::abs(ncc);
                ps[u] = float(ncc);
            }
        }
        cv::Mat dilated;
        // The empty kernel means a 3 x 3 maximum, so a score equal to its dilated value is a local
        // peak. On a plateau several neighbours pass, and the distance test on the seeds thins
        // them out.
        cv::dilate(score, dilated, cv::Mat());
        for (int v = 0; v < score.rows; ++v) {
            const float *ps = score.ptr<float>(v), *pd = dilated.ptr<float>(v);
            for (int u = 0; u < score.cols; ++u)
                if (ps[u] >= coarseMin && ps[u] >= pd[u])
                    candidates.push_back({topFactor * u + m_rotations[i].reference.x,
                                          topFactor * v + m_rotations[i].reference.y, i, ps[u]});
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate &a, const Candidate &b) { return a.score > b.score; });
    const Level &base = m_rotations[first].levels[0];
    const double separation = 0.5 * std::min(base.templ.cols, base.templ.rows);
    // Keeps spare seeds, since some fail minScore or overlap later: 2 matches wanted keep 10
    // seeds, 5 keep 15. Without a limit on the matches 100 seeds are followed, which bounds the
    // result as well.
    const size_t keep = numMatches <= 0 ? 100 : size_t(std::max(10, 3 * numMatches));
    std::vector<Candidate> seeds;
    for (const Candidate &c : candidates) {
        if (seeds.size() >= keep)
            break;
        // Rotation is not compared, so of several angles at one place only the best scored
        // survives; the sort above must come first.
        const bool near = std::any_of(seeds.begin(), seeds.end(), [&](const Candidate &s) {
            return std::hypot(s.x - c.x, s.y - c.y) < separation;
        });
        if (!near)
            seeds.push_back(c);
    }

    struct Found
    {
        Candidate c;
        double angle;
        cv::Rect2d box;
    };
    std::vector<Found> found;
    for (Candidate c : seeds) {
        Candidate fine = c;
        for (int level = top - 1; level >= 0; --level) {
            c = Refine(pyramid, level, c, first, last, subPixel, level == 0 ? &fine : nullptr);
            if (c.score <= -2)
                break;
        }
        // With a single level the loop above does not run, and without this pass the seed would
        // get no interpolation.
        if (top == 0) {
            c = Refine(pyramid, 0, c, first, last, subPixel, &fine);
        }
        // The full threshold applies to the whole-pixel score on level 0, not to an interpolated
        // one.
        if (c.score < minScore)
            continue;
        const Rotation &rotation = m_rotations[fine.rotation];
        const double angle = rotation.angle + fine.angleOffset * m_params.angleStep;
        const cv::Size size = rotation.levels[0].templ.size();
        // The box is the upright canvas around the turned template, so overlap is measured between
        // upright rectangles, not between the turned outlines.
        found.push_back({fine, angle,
                         cv::Rect2d(fine.x - rotation.reference.x, fine.y - rotation.reference.y, size.width,
                                    size.height)});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found &a, const Found &b) { return a.c.score > b.c.score; });

    // Read once, so all matches of a search use the same origin even if SetOrigin runs meanwhile.
    const cv::Point2d origin = Origin();
    std::vector<NccMatch> matches;
    std::vector<cv::Rect2d> taken;
    for (const Found &f : found) {
        if (numMatches > 0 && int(matches.size()) >= numMatches)
            break;
        const bool overlaps = std::any_of(taken.begin(), taken.end(), [&](const cv::Rect2d &t) {
            // The share is taken of the smaller box. Two 40 x 40 boxes 10 columns apart share 1200
            // of 1600 pixels, 0.75, and the weaker one is dropped at maxOverlap 0.5; 30 columns
            // apart they share 0.25 and both stay.
            const double shared = (t & f.box).area();
            return shared > maxOverlap * std::min(t.area(), f.box.area());
        });
        if (overlaps)
            continue;
        taken.push_back(f.box);
        const double c = std::cos(f.angle), s = std::sin(f.angle);
        NccMatch match;
        // The origin is an offset from the reference point and turns with the match. At a quarter
        // turn an origin 10 columns to the right ends up 10 rows above the reference point, as
        // positive angles run counter-clockwise.
        match.column = f.c.x + c * origin.x + s * origin.y;
        match.row = f.c.y - s * origin.x + c * origin.y;
        match.angle = f.angle;
        match.score = f.c.score;
        matches.push_back(match);
    }
    return matches;
}

// The model is complete before it is registered, so a failed construction throws without using up
// a handle.
int CreateNccModel(const cv::Mat &image, const Region &domain, int numLevels, double angleStart,
                   double angleExtent, double angleStep, NccMetric metric)
{
    auto model =
        std::make_shared<NccModel>(image, domain, numLevels, angleStart, angleExtent, angleStep, metric);
    return TheModelRegistry().Add("Ncc", std::move(model));
}

NccModelParams GetNccModelParams(int handle)
{
    return TheModelRegistry().Acquire<NccModel>("Ncc", handle)->Params();
}

// Affects later searches of everyone who uses this handle, as the model is shared and not copied.
void SetNccModelOrigin(int handle, double row, double column)
{
    TheModelRegistry().Acquire<NccModel>("Ncc", handle)->SetOrigin(row, column);
}

std::vector<NccMatch> FindNccModel(const cv::Mat &image, int handle, double angleStart, double angleExtent,
                                   double minScore, int numMatches, double maxOverlap, bool subPixel,
                                   int numLevels)
{
    // This shared pointer keeps the model alive through the search, even if another thread clears
    // the handle meanwhile.
    const auto model = TheModelRegistry().Acquire<NccModel>("Ncc", handle);
    return model->Find(image, angleStart, angleExtent, minScore, numMatches, maxOverlap, subPixel, numLevels);
}

void ClearNccModel(int handle)
{
    TheModelRegistry().Free("Ncc", handle);
}

} // namespace VisionLib
