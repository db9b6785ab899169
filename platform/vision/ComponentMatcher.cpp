/*
 * Splits a picture into edge-bounded parts, builds one shape model per part, and finds the whole
 * object by locating one part, the root, and then looking for the others near where the root's
 * pose puts them. GenInitialComponents proposes the regions, the ComponentModel constructor turns
 * regions into parts, and Find runs the root search and hands each root match to Complete. A
 * part's weight in the score and its place in the root ranking both come from its number of model
 * points. The functions at the end reach models through registry handles.
 */
#include "platform/vision/ComponentMatcher.h"

#include "platform/vision/ImageOps.h"
#include "platform/vision/RegionOps.h"
#include "platform/vision/VisionError.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace VisionLib {

namespace {

constexpr double kAutoHighShare = 0.4; // of the 98th percentile of the gradient magnitude
// Floor for the automatic threshold, also used when the picture has no gradient at all.
constexpr double kMinAutoHigh = 10;
constexpr double kDomainRadius = 2; // a part's model takes the edges round its region
constexpr int kPartMargin = 3;      // pixels round a part's box in its template
constexpr int kExtraRootCandidates = 4;

// Picks the high threshold from the non-zero gradients only, so a large flat background does not
// pull the percentile down. With 100 values the element at index 98 is taken: a magnitude of 200
// there gives 80, while 20 would give 8 and is raised to 10.
double AutoHighContrast(const cv::Mat &magnitude)
{
    std::vector<float> v;
    v.reserve(magnitude.total());
    for (int y = 0; y < magnitude.rows; ++y) {
        const float *row = magnitude.ptr<float>(y);
        for (int x = 0; x < magnitude.cols; ++x)
            if (row[x] > 0)
                v.push_back(row[x]);
    }
    if (v.empty())
        return kMinAutoHigh;
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(0.98 * static_cast<double>(v.size())));
    // Only the element at k has to be in its sorted place, so a full sort is not needed.
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return std::max(kMinAutoHigh, kAutoHighShare * v[k]);
}

} // namespace

// Finds edges with two thresholds: a connected group of weak edge pixels stays if at least one of
// its pixels is strong. The groups are then filled, split into connected regions and sifted by
// area.
Regions GenInitialComponents(const cv::Mat &image, std::optional<double> contrastLow,
                             std::optional<double> contrastHigh, int minSize)
{
    RequireByteImage(image, "gen_initial_components");
    if ((contrastLow && *contrastLow < 0) || (contrastHigh && *contrastHigh < 0))
        throw VisionError("gen_initial_components: a contrast must not be negative");
    const GradientField g = ComputeGradient(image, 0);
    const double high = contrastHigh ? *contrastHigh : AutoHighContrast(g.magnitude);
    // The low threshold never exceeds the high one, so strong pixels are weak pixels too and carry
    // a label.
    const double low = std::min(contrastLow ? *contrastLow : high / 2, high);

    const cv::Mat weak = g.magnitude >= low;
    const cv::Mat strong = g.magnitude >= high;
    cv::Mat labels;
    // The count includes label 0, the background, so keep has a slot for it. That slot stays 0
    // because only labels above 0 are marked.
    const int n = cv::connectedComponents(weak, labels, 8, CV_32S);
    std::vector<uint8_t> keep(static_cast<size_t>(n), 0);
    for (int y = 0; y < labels.rows; ++y) {
        const int *l = labels.ptr<int>(y);
        const uint8_t *s = strong.ptr<uint8_t>(y);
        for (int x = 0; x < labels.cols; ++x)
            if (s[x] && l[x] > 0)
                keep[static_cast<size_t>(l[x])] = 1;
    }
    cv::Mat edges(labels.size(), CV_8U, cv::Scalar(0));
    for (int y = 0; y < labels.rows; ++y) {
        const int *l = labels.ptr<int>(y);
        uint8_t *e = edges.ptr<uint8_t>(y);
        for (int x = 0; x < labels.cols; ++x)
            e[x] = keep[static_cast<size_t>(l[x])] ? 255 : 0;
    }
    // Filling comes before the split, so edges inside a closed outline merge with it into one
    // component instead of becoming parts of their own.
    const Region joined = FillUp(Region::FromMask(edges));
    return SelectShape(Connection(joined),
                       {{ShapeFeature::Area, static_cast<double>(std::max(0, minSize)), kNoLimit}},
                       Combine::And);
}

ComponentModel::ComponentModel(const cv::Mat &image, const Regions &components,
                               const ComponentModelParams &params)
    : m_params(params)
{
    RequireByteImage(image, "create_component_model");
    if (components.empty())
        throw VisionError("create_component_model: no components");
    if (params.contrastHigh && *params.contrastHigh < 0)
        throw VisionError("create_component_model: a contrast must not be negative");
    const cv::Rect whole(0, 0, image.cols, image.rows);
    for (size_t i = 0; i < components.size(); ++i) {
        // Widened so that the edges on the region's border, and not just those inside it, lie in
        // the model's domain.
        const Region domain = DilationCircle(components[i], kDomainRadius);
        cv::Rect box = domain.Box();
        box = cv::Rect(box.x - kPartMargin, box.y - kPartMargin, box.width + 2 * kPartMargin,
                       box.height + 2 * kPartMargin) &
              whole;
        if (box.empty())
            throw VisionError("create_component_model: component " + std::to_string(i) +
                              " is outside the image");
        // The part's template is its box; its domain moves with it.
        cv::Mat shifted = domain.MaskIn(box);
        ShapeModelParams p;
        p.numLevels = params.numLevels;
        // Any part may become root, so every part covers the whole angle range and the variation.
        p.angleStart = params.angleStart - params.variationAngle;
        // The variation is added at both ends: a range of -10 to 10 degrees with a variation of 5
        // becomes a start of -15 and an extent of 30.
        p.angleExtent = params.angleExtent + 2 * params.variationAngle;
        p.angleStep = params.angleStep;
        p.metric = params.metric;
        p.contrast = params.contrastHigh ? *params.contrastHigh : kShapeAuto;
        p.minContrast = params.minContrast ? *params.minContrast : kShapeAuto;
        Part part;
        try {
            // The clone gives the template its own pixels, apart from the caller's image.
            part.model = std::make_shared<ShapeModel>(image(box).clone(), Region::FromMask(shifted), p);
        } catch (const VisionError &e) {
            throw VisionError("create_component_model: component " + std::to_string(i) + ": " + e.what());
        }
        const cv::Point2d ref = part.model->ReferencePoint();
        // The model's reference point is relative to the box. Adding the box's corner puts all
        // parts in the coordinates of the training image, where Complete takes the offsets between
        // them.
        part.reference = {ref.x + box.x, ref.y + box.y};
        part.points = part.model->PointCount();
        m_parts.push_back(std::move(part));
    }
    m_ranking.resize(m_parts.size());
    std::iota(m_ranking.begin(), m_ranking.end(), 0);
    // Parts with the most points come first, as Find tries them in this order when the requested
    // root is missing. The stable sort keeps parts with equal counts in the order they were given.
    std::stable_sort(m_ranking.begin(), m_ranking.end(),
                     [&](int a, int b) { return m_parts[a].points > m_parts[b].points; });
}

// Builds one object match from a root match by searching each other part in a small window and
// angle range. The score is the mean of the part scores weighted by point count, where a missing
// part still counts in the total: 300 points at 0.9 and 100 points not found give 270 / 400 =
// 0.675.
ComponentMatch ComponentModel::Complete(const cv::Mat &image, int root, const ShapeMatch &rootMatch,
                                        const ComponentSearch &search) const
{
    ComponentMatch match;
    double weighted = 0, total = 0;
    const double c = std::cos(rootMatch.angle), s = std::sin(rootMatch.angle);
    for (int j = 0; j < ComponentCount(); ++j) {
        const Part &part = m_parts[j];
        total += part.points;
        if (j == root) {
            match.found.push_back({j, rootMatch.row, rootMatch.column, rootMatch.angle, rootMatch.score});
            weighted += rootMatch.score * part.points;
            continue;
        }
        // Where the root's pose puts this part (turned counter-clockwise as displayed).
        const double ox = part.reference.x - m_parts[root].reference.x;
        const double oy = part.reference.y - m_parts[root].reference.y;
        // Rows grow downwards, hence the signs: a part 10 columns right of the root, with the root
        // turned by 90 degrees (c = 0, s = 1), is expected 10 rows above it.
        const double px = rootMatch.column + ox * c + oy * s;
        const double py = rootMatch.row - ox * s + oy * c;
        ShapeSearch near;
        const double step = part.model->AngleStep();
        // One angle step is added on each side, so a part with no allowed variation can still
        // differ from the root by a step.
        near.angleStart = rootMatch.angle - m_params.variationAngle - step;
        near.angleExtent = 2 * (m_params.variationAngle + step);
        near.minScore = search.minScoreComp;
        near.numMatches = 1;
        near.maxOverlap = 1;
        near.subPixel = search.subPixel;
        near.numLevels = 1;
        // The extra pixel allows for rounding the predicted position: a column variation of 2
        // gives vx = 3 and a window 7 columns wide.
        const int vx = m_params.variationColumn + 1, vy = m_params.variationRow + 1;
        near.area = cv::Rect(static_cast<int>(std::lround(px)) - vx, static_cast<int>(std::lround(py)) - vy,
                             2 * vx + 1, 2 * vy + 1);
        const std::vector<ShapeMatch> found = part.model->Find(image, near);
        if (found.empty())
            continue; // a missing part prunes its branch and counts 0
        match.found.push_back({j, found[0].row, found[0].column, found[0].angle, found[0].score});
        weighted += found[0].score * part.points;
    }
    std::sort(match.found.begin(), match.found.end(),
              [](const ComponentPose &a, const ComponentPose &b) { return a.component < b.component; });
    match.score = total > 0 ? weighted / total : 0;
    return match;
}

// Tries roots in turn and stops at the first one with any match, even if none of its completed
// objects reaches minScore. The parts are held to minScoreComp, the completed object to minScore.
std::vector<ComponentMatch> ComponentModel::Find(const cv::Mat &image, const ComponentSearch &search) const
{
    RequireByteImage(image, "find_component_model");
    if (search.rootComponent < 0 || search.rootComponent >= ComponentCount())
        throw VisionError("find_component_model: no component " + std::to_string(search.rootComponent));
    // The requested root goes first. The others follow by ranking unless the caller wants the
    // search to end when that root is missing.
    std::vector<int> roots{search.rootComponent};
    if (!search.stopWhenRootMissing)
        for (const int r : m_ranking)
            if (r != search.rootComponent)
                roots.push_back(r);

    std::vector<ComponentMatch> matches;
    for (const int root : roots) {
        ShapeSearch rootSearch;
        rootSearch.angleStart = search.angleStart;
        rootSearch.angleExtent = search.angleExtent;
        rootSearch.minScore = search.minScoreComp;
        // Completing the objects can change their order or drop some, so more roots are fetched
        // than matches wanted: for 1 match, 5 candidates.
        rootSearch.numMatches = std::max(1, search.numMatches) + kExtraRootCandidates;
        rootSearch.maxOverlap = search.maxOverlap;
        rootSearch.subPixel = search.subPixel;
        rootSearch.numLevels = search.numLevels;
        const std::vector<ShapeMatch> rootMatches = m_parts[root].model->Find(image, rootSearch);
        for (const ShapeMatch &r : rootMatches) {
            ComponentMatch m = Complete(image, root, r, search);
            if (m.score >= search.minScore)
                matches.push_back(std::move(m));
        }
        if (!rootMatches.empty())
            break;
    }
    std::sort(matches.begin(), matches.end(),
              [](const ComponentMatch &a, const ComponentMatch &b) { return a.score > b.score; });
    // Cut only after sorting, so the best scores remain. A count of 0 or less leaves the list
    // uncut.
    if (search.numMatches > 0 && static_cast<int>(matches.size()) > search.numMatches)
        matches.resize(static_cast<size_t>(search.numMatches));
    return matches;
}

int CreateComponentModel(const cv::Mat &image, const Regions &components, const ComponentModelParams &params,
                         std::vector<int> &rootRanking)
{
    auto model = std::make_shared<ComponentModel>(image, components, params);
    // The ranking has to be read before the model pointer is moved into the registry. If the
    // constructor throws, the caller's ranking is left as it was.
    rootRanking = model->RootRanking();
    return TheModelRegistry().Add("Comp", std::move(model));
}

std::vector<ComponentMatch> FindComponentModel(const cv::Mat &image, int handle,
                                               const ComponentSearch &search)
{
    // The kind name must be the one used in Add, as handles are looked up by kind and number.
    return TheModelRegistry().Acquire<ComponentModel>("Comp", handle)->Find(image, search);
}

void ClearComponentModel(int handle)
{
    TheModelRegistry().Free("Comp", handle);
}

} // namespace VisionLib
