/*
 * Keeps a grey picture in one object and a list of taught shape models in another, and turns the
 * control's degrees and percent into the matcher's radians and 0..1 scores and back. The order of
 * use is a picture, TrainModel, SelectModel, Search, then the indexed results. Training does not
 * select the new model, so a search returns false until SelectModel has been called. Results stay
 * until the next Search or RemoveAllModels.
 */
#include "platform/vision/CProControls.h"

#include "platform/vision/VisionError.h"

#include <cstring>
#include <numbers>

namespace VisionLib {

namespace {

constexpr double kRadPerDeg = std::numbers::pi / 180;

} // namespace

bool CProImageCtrl::SetImageData(int width, int height, int format, const uint8_t *data, bool copy)
{
    if (format != kFormatGrey8 || width < 1 || height < 1 || !data || !copy)
        return false;
    cv::Mat image(height, width, CV_8UC1);
    // One copy is enough because a newly created Mat has no gaps between rows. Widening before the
    // multiplication keeps large sizes from overflowing int.
    std::memcpy(image.data, data, static_cast<size_t>(width) * static_cast<size_t>(height));
    m_image = std::move(image);
    return true;
}

bool CProImageCtrl::Reset()
{
    m_image = cv::Mat();
    return true;
}

bool CProSearchEdgeCtrl::RemoveAllModels()
{
    m_models.clear();
    m_selected = -1;
    m_matches.clear();
    return true;
}

int CProSearchEdgeCtrl::TrainModel(const std::string &name, const CProImageCtrl &image)
{
    if (image.Image().empty())
        return -1;
    ShapeModelParams p;
    p.numLevels = 0;
    // The control's rotations are clockwise as displayed, the matcher's counter-clockwise.
    p.angleStart = -MaxRotation * kRadPerDeg;
    // Swapping the sign swaps the ends: rotations -10 to 30 become a start of -30 and an extent of
    // 40, so -30 to 10 for the matcher.
    p.angleExtent = std::max(0.0, MaxRotation - MinRotation) * kRadPerDeg;
    p.scaleMin = MinScale;
    p.scaleMax = std::max(MinScale, MaxScale);
    p.metric = ShapeMetric::UsePolarity;
    try {
        m_models.push_back({name, std::make_shared<ShapeModel>(image.Image(), Region(), p)});
    } catch (const VisionError &) {
        return -1;
    }
    return NumModels() - 1;
}

bool CProSearchEdgeCtrl::SelectModel(int index)
{
    if (index < 0 || index >= NumModels())
        return false;
    m_selected = index;
    return true;
}

bool CProSearchEdgeCtrl::RemoveModel(int index)
{
    if (index < 0 || index >= NumModels())
        return false;
    // Later models move down one index, so the selection must follow: with 3 selected, removing 1
    // leaves 2 selected.
    m_models.erase(m_models.begin() + index);
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
    return true;
}

bool CProSearchEdgeCtrl::Search(const CProImageCtrl &image)
{
    // Cleared before the checks, so a refused search leaves no old matches behind.
    m_matches.clear();
    if (m_selected < 0 || image.Image().empty())
        return false;
    // Written as a negation so that a NaN scale is refused too.
    if (!(MinScale > 0) || MaxScale < MinScale || MaxRotation < MinRotation)
        throw VisionError("edge search: bad rotation or scale range");
    ShapeSearch s;
    s.angleStart = -MaxRotation * kRadPerDeg;
    s.angleExtent = (MaxRotation - MinRotation) * kRadPerDeg;
    s.scaleMin = MinScale;
    s.scaleMax = MaxScale;
    s.minScore = std::clamp(MinScore / 100, 0.0, 1.0);
    s.numMatches = std::max(1, MaxMatches);
    s.maxOverlap = 0.5;
    s.subPixel = true;
    m_matches = m_models[static_cast<size_t>(m_selected)].shape->Find(image.Image(), s);
    return true;
}

const ShapeMatch &CProSearchEdgeCtrl::MatchAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_matches.size()))
        throw VisionError("edge search: no match " + std::to_string(index));
    return m_matches[static_cast<size_t>(index)];
}

double CProSearchEdgeCtrl::MatchScore(int index) const
{
    return 100 * MatchAt(index).score;
}

double CProSearchEdgeCtrl::MatchX(int index) const
{
    return MatchAt(index).column;
}

double CProSearchEdgeCtrl::MatchY(int index) const
{
    return MatchAt(index).row;
}

double CProSearchEdgeCtrl::MatchRotation(int index) const
{
    return -MatchAt(index).angle / kRadPerDeg;
}

} // namespace VisionLib
