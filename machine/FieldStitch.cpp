#include "machine/FieldStitch.h"

#include "foundation/ImageHelpers.h"
#include "foundation/core/Rounding.h"
#include "vision/BitmapPrimitives.h"
#include "vision/TemplateSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int Round(double v)
{
    return static_cast<int>(RoundHalfEven(v));
}

// The size of one camera picture at 40 pixels per mm, as the nominal resolution gives it.
int NominalSpan(int pixels, const StitchOptics &optics)
{
    const double r = optics.nominalPixelsPerMm > 0 ? optics.nominalPixelsPerMm : kStitchPixelsPerMm;
    return Round(pixels * kStitchPixelsPerMm / r);
}

// Grows picture to at least width x height; the new area is white, the old pixels stay.
void Grow(Bitmap24 &picture, int width, int height)
{
    const int w = std::max(picture.Width(), width);
    const int h = std::max(picture.Height(), height);
    if (w == picture.Width() && h == picture.Height())
        return;
    cv::Mat grown(h, w, CV_8UC3, cv::Scalar(255, 255, 255));
    if (!picture.IsEmpty())
        picture.View().copyTo(grown(cv::Rect(0, 0, picture.Width(), picture.Height())));
    picture = Bitmap24(grown);
}

// Sum of absolute byte differences of templ placed at (x, y) in image; infinite where it does not fit.
double DifferenceAt(const Bitmap24 &image, const Bitmap24 &templ, int x, int y)
{
    if (x < 0 || y < 0 || x + templ.Width() > image.Width() || y + templ.Height() > image.Height())
        return std::numeric_limits<double>::infinity();
    cv::Mat difference;
    cv::absdiff(image.View()(cv::Rect(x, y, templ.Width(), templ.Height())), templ.View(), difference);
    const cv::Scalar sum = cv::sum(difference);
    return sum[0] + sum[1] + sum[2];
}

} // namespace

void FillBitmap24(Bitmap24 &bitmap, uint8_t r, uint8_t g, uint8_t b)
{
    if (bitmap.IsEmpty())
        return;
    bitmap.View().setTo(cv::Scalar(b, g, r));
}

void FieldStitch::Reset()
{
    m_group = Bitmap24();
    m_searchArea = Bitmap24();
    m_strip = Bitmap24();
    m_anchor = 0;
    m_previousGroup = 0;
    m_correctionX = 0;
    m_correctionY = 0;
}

void FieldStitch::StartGroup(int anchor)
{
    FillBitmap24(m_group, 255, 255, 255);
    m_anchor = anchor;
}

void FieldStitch::EndGroup()
{
    m_searchArea.SetSize(m_searchArea.Width(), 0);
    m_strip.SetSize(m_strip.Width(), 0);
    m_group.SetSize(m_group.Width(), 0);
}

void FieldStitch::ToCameraSize(Bitmap24 &grab, const StitchOptics &optics)
{
    // Only the size matters: the next grab writes every pixel.
    if (grab.Width() != optics.width || grab.Height() != optics.height)
        grab.SetSize(optics.width, optics.height);
}

bool FieldStitch::HandleField(int index, int group, bool last, Bitmap24 &grab, const tJtArray &positions,
                              const StitchOptics &optics, const Push &push)
{
    const int previous = m_previousGroup;
    if (group == 0 && !push(index, grab))
        return false;
    if (previous > 0 && previous != group) {
        // The previous group is complete.
        if (!push(m_anchor, m_group))
            return false;
        ToCameraSize(grab, optics);
    }
    if (group > 0 && group != previous)
        StartGroup(index);
    if (group > 0) {
        const auto at = [&](int i) {
            return i >= 0 && i < static_cast<int>(positions.size()) ? positions[i] : tJtEntry{};
        };
        const tJtEntry current = at(index);
        const tJtEntry anchor = at(m_anchor);
        Paste(grab, std::abs(current.X - anchor.X), std::abs(current.Y - anchor.Y), index == m_anchor,
              optics);
        if (last) {
            if (!push(m_anchor, m_group))
                return false;
            EndGroup();
            ToCameraSize(grab, optics);
        }
    }
    m_previousGroup = group;
    return true;
}

void FieldStitch::Paste(Bitmap24 &grab, double dxMm, double dyMm, bool first, const StitchOptics &optics)
{
    m_correctionX = 0;
    m_correctionY = 0;
    ImageHelpers::RescaleBitmap(grab, kStitchPixelsPerMm, optics.calibratedPixelsPerMm);
    const int oneW = NominalSpan(optics.width, optics);
    const int oneH = NominalSpan(optics.height, optics);
    int dx = Round(dxMm * kStitchPixelsPerMm);
    int dy = Round(dyMm * kStitchPixelsPerMm);
    Grow(m_group, dx + oneW, dy + oneH);

    if (!first && (m_group.Width() > oneW || m_group.Height() > oneH) && !grab.IsEmpty()) {
        // Find the picture's leading edge, which overlaps the part already pasted, within 30 pixels
        // of its nominal place.
        const int w = grab.Width();
        const int h = grab.Height();
        const bool alongX = m_group.Width() > oneW;
        if (alongX) {
            int stripH = Round(h / 2.0);
            if (stripH > 49)
                stripH -= 40;
            m_strip = Bitmap24(80, stripH);
            CopyPicture24(grab, m_strip, 0, (stripH - h) / 2);
            const int areaH = Round(m_group.Height() / 2.0);
            m_searchArea = Bitmap24(140, areaH);
            CopyPicture24(m_group, m_searchArea, 30 - dx, (areaH - m_group.Height()) / 2);
        } else {
            int stripW = Round(w / 2.0);
            if (stripW > 49)
                stripW -= 40;
            m_strip = Bitmap24(stripW, 80);
            CopyPicture24(grab, m_strip, (stripW - w) / 2, 0);
            const int areaW = Round(m_group.Width() / 2.0);
            m_searchArea = Bitmap24(areaW, 140);
            CopyPicture24(m_group, m_searchArea, (areaW - m_group.Width()) / 2, 30 - dy);
        }
        // A strip that does not fit inside the area cannot be searched for.
        const bool searchable =
            !m_strip.IsEmpty() && m_strip.Width() <= m_searchArea.Width() &&
            m_strip.Height() <= m_searchArea.Height() &&
            (m_strip.Width() < m_searchArea.Width() || m_strip.Height() < m_searchArea.Height());
        uint32_t score = 0;
        int x = 0, y = 0;
        double subX = 0, subY = 0;
        if (searchable)
            MatchTemplate(m_searchArea, m_strip, score, x, y, subX, subY, false, 2);
        const double bound = static_cast<double>(m_strip.Width()) * m_strip.Height() * 384 * 0.2;
        // A poor match leaves the nominal offsets. Over an edge without detail (bare solder mask)
        // many places match alike, along bars every place along them: the correction goes only as
        // far from the nominal place as the match gets better.
        const int nominalX = alongX ? 30 : 20;
        const int nominalY = alongX ? 20 : 30;
        if (searchable && score <= bound) {
            const auto at = [&](int px, int py) { return DifferenceAt(m_searchArea, m_strip, px, py); };
            const double good = at(x, y) * 1.05 + 3.0 * m_strip.Width() * m_strip.Height();
            // Of the places that match as well as the best, the one nearest the nominal place.
            const auto nearest = [&](int nominal, int found, const auto &score) {
                const int step = found > nominal ? 1 : -1;
                for (int t = nominal; t != found; t += step)
                    if (score(t) <= good)
                        return t;
                return found;
            };
            y = nearest(nominalY, y, [&](int t) { return at(x, t); });
            x = nearest(nominalX, x, [&](int t) { return at(t, y); });
            if (at(x, y) < 0.8 * at(nominalX, nominalY)) {
                m_correctionX = x - nominalX;
                m_correctionY = y - nominalY;
                dx += m_correctionX;
                dy += m_correctionY;
            }
        }
    }
    CopyPicture24(grab, m_group, dx, dy);
    ToCameraSize(grab, optics);
}
