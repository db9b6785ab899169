#include "foundation/FrameModel.h"

#include "foundation/core/Rounding.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

bool gFramePassThrough = false;
TFrameModel *gPassThroughFrame = nullptr;

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

int NormalisedAngle(int value)
{
    while (value < 0)
        value += 360;
    while (value >= 360)
        value -= 360;
    return value;
}

} // namespace

TColor ComplementColor(TColor color)
{
    const TColor r = color % 256, g = (color / 256) % 256, b = (color / 65536) % 256;
    return (255 - r) | ((255 - g) << 8) | ((255 - b) << 16);
}

QRect HandleBoxRect(double x, double y, int size, int width, int height)
{
    int left = std::max(0, RoundHalfEven(x - size / 2.0));
    if (left + size > width)
        left = width - size;
    int top = std::max(0, RoundHalfEven(y - size / 2.0));
    if (top + size > height)
        top = height - size;
    return QRect(left, top, size, size);
}

QPoint RotatePointAbout(QPoint point, QPoint centre, double angle)
{
    const double s = std::sin(angle * kDegToRad), c = std::cos(angle * kDegToRad);
    const double dx = point.x() - centre.x(), dy = point.y() - centre.y();
    return QPoint(centre.x() + RoundHalfEven(c * dx + s * dy), centre.y() + RoundHalfEven(-s * dx + c * dy));
}

TFrameModel *TFrameModel::Create(TFramePanel &panel)
{
    auto frame = panel.Factory ? panel.Factory(panel) : std::unique_ptr<TFrameModel>(new TFrameModel(panel));
    TFrameModel *raw = frame.get();
    panel.m_frames.push_back(std::move(frame)); // a new control comes to the front
    panel.Notify(*raw, TFramePanel::OrderChange::Added);
    return raw;
}

TFrameModel::TFrameModel(TFramePanel &panel) : m_panel(&panel)
{
    gFramePassThrough = false;
    gPassThroughFrame = nullptr;
}

TFrameModel::~TFrameModel()
{
    gFramePassThrough = false;
    gPassThroughFrame = nullptr;
}

void TFrameModel::WriteWidth1(int value)
{
    m_width1 = std::max(5, value);
    Repaint();
}

void TFrameModel::WriteHeight1(int value)
{
    m_height1 = std::max(5, value);
    Repaint();
}

void TFrameModel::WriteFrameColor(TColor value)
{
    m_frameColor = value;
    Repaint();
}

void TFrameModel::WriteFrameWidth(int value)
{
    m_frameWidth = value;
    Repaint();
}

void TFrameModel::WriteFrameboxColor(TColor value)
{
    m_frameboxColor = value;
    Repaint();
}

void TFrameModel::WriteFrameboxSize(int value)
{
    m_frameboxSize = value;
    Repaint();
}

void TFrameModel::WriteFocusMode(int value)
{
    if (value == 1)
        ClearSiblingFocus();
    m_focusMode = value;
    Repaint();
}

void TFrameModel::WriteFxenabled(bool value)
{
    m_fxEnabled = value;
    Repaint();
}

void TFrameModel::WriteFx(int value)
{
    m_fx = NormalisedAngle(value);
    m_sin = std::sin(m_fx * kDegToRad);
    m_cos = std::cos(m_fx * kDegToRad);
    UpdateBounds();
    UpdateRotatedBitmap();
    Repaint();
}

void TFrameModel::WriteJx(bool value)
{
    m_jx = value;
    Repaint();
}

void TFrameModel::WriteBitmap(const Bitmap24 &picture)
{
    m_bitmap = picture;
    UpdateBounds();
    UpdateRotatedBitmap();
    Repaint();
}

void TFrameModel::WriteBitmapEnabled(bool value)
{
    m_bitmapEnabled = value;
    Repaint();
}

void TFrameModel::WriteImageid(int value)
{
    m_imageId = value;
    Repaint();
}

void TFrameModel::Repaint()
{
    UpdateBounds();
    if (!Visible)
        return;
    ComputeGeometry();
    if (m_bitmapEnabled)
        UpdateRotatedBitmap();
    if (OnRepaint)
        OnRepaint();
}

void TFrameModel::UpdateBounds()
{
    m_width1 = std::abs(m_width1);
    m_height1 = std::abs(m_height1);
    Width = RoundHalfEven(std::abs(m_width1 * m_cos) + std::abs(m_height1 * m_sin));
    Height = RoundHalfEven(std::abs(m_width1 * m_sin) + std::abs(m_height1 * m_cos));
}

QPoint TFrameModel::FramePoint(double x, double y) const
{
    return QPoint(RoundHalfEven(Width / 2.0 + x * m_cos - y * m_sin),
                  RoundHalfEven(Height / 2.0 - (x * m_sin + y * m_cos)));
}

void TFrameModel::ComputeGeometry()
{
    const double w = m_width1, h = m_height1;
    m_corners = {FramePoint(-w / 2 + 1, h / 2 - 1), FramePoint(-w / 2 + 1, -h / 2 + 1),
                 FramePoint(w / 2 - 1, -h / 2 + 1), FramePoint(w / 2 - 1, h / 2 - 1)};
    const std::array<QPoint, 8> centres = {
        m_corners[0], FramePoint(-w / 2 + 1, 0), m_corners[1], FramePoint(0, -h / 2 + 1),
        m_corners[2], FramePoint(w / 2 - 1, 0),  m_corners[3], FramePoint(0, h / 2 - 1)};
    for (size_t k = 0; k < centres.size(); ++k)
        m_handles[k] = HandleBoxRect(centres[k].x(), centres[k].y(), m_frameboxSize, Width, Height);
    m_chevronA = {FramePoint(w / 2 - 1, 5), FramePoint(w / 2 - 11, 0), FramePoint(w / 2 - 1, -5)};
    m_chevronB = {FramePoint(1 - w / 2, 5), FramePoint(10 - w / 2, 0), FramePoint(1 - w / 2, -5)};
    RestoreAnchoredCorner();
}

TColor TFrameModel::HandleColor() const
{
    return (m_focusMode == 1 && m_imageId == 0) ? m_frameboxColor : ComplementColor(m_frameboxColor);
}

void TFrameModel::UpdateRotatedBitmap()
{
    if (m_bitmap.Width() < 1 || m_bitmap.Height() < 1) {
        m_rotated = Bitmap24();
        return;
    }
    // Picture corners top-left, top-right, bottom-left onto c0, c3, c1 of the turned rectangle.
    ComputeGeometry();
    const cv::Point2f from[3] = {{0.0F, 0.0F},
                                 {static_cast<float>(m_bitmap.Width()), 0.0F},
                                 {0.0F, static_cast<float>(m_bitmap.Height())}};
    const cv::Point2f to[3] = {{static_cast<float>(m_corners[0].x()), static_cast<float>(m_corners[0].y())},
                               {static_cast<float>(m_corners[3].x()), static_cast<float>(m_corners[3].y())},
                               {static_cast<float>(m_corners[1].x()), static_cast<float>(m_corners[1].y())}};
    Bitmap24 turned(Width, Height);
    if (turned.IsEmpty()) {
        m_rotated = Bitmap24();
        return;
    }
    cv::warpAffine(m_bitmap.View(), turned.View(), cv::getAffineTransform(from, to), turned.View().size(),
                   cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0));
    m_rotated = std::move(turned);
}

int TFrameModel::FindHitZone(int x, int y) const
{
    for (int k = 0; k < 8; ++k) {
        const QRect &r = m_handles[static_cast<size_t>(k)];
        if (x >= r.left() && x <= r.left() + r.width() && y >= r.top() && y <= r.top() + r.height())
            return k;
    }
    const double dx = x - Width / 2.0, dy = Height / 2.0 - y;
    if (std::abs(dx * m_cos + dy * m_sin) <= m_width1 / 2.0 &&
        std::abs(dy * m_cos - dx * m_sin) <= m_height1 / 2.0)
        return kZoneInside;
    return kZoneOutside;
}

FrameCursor TFrameModel::CursorFor(int zone) const
{
    if (m_focusMode == 0 || m_focusMode == 2)
        return zone == kZoneOutside ? FrameCursor::Default : FrameCursor::SizeAll;
    if (zone == kZoneInside)
        return FrameCursor::SizeAll;
    if (zone < 0 || zone > 7)
        return FrameCursor::Default;
    static const int directions[8] = {135, 180, 225, 270, 315, 0, 45, 90};
    switch (NormalisedAngle(directions[zone] + m_fx) / 45) {
    case 0:
    case 4:
        return FrameCursor::SizeWE;
    case 1:
    case 5:
        return FrameCursor::SizeNESW;
    case 2:
    case 6:
        return FrameCursor::SizeNS;
    default:
        return FrameCursor::SizeNWSE;
    }
}

void TFrameModel::ClearSiblingFocus()
{
    if (m_panel->OnGroupWalk)
        m_panel->OnGroupWalk(true);
    for (int i = 0; i < m_panel->Count(); ++i) {
        TFrameModel &other = m_panel->At(i);
        if (&other != this && other.m_focusMode != 0) {
            other.m_focusMode = 0;
            other.Repaint();
        }
    }
    if (m_panel->OnGroupWalk)
        m_panel->OnGroupWalk(false);
}

void TFrameModel::ApplySelectionRule(MouseButton button, ShiftState shift)
{
    const bool modified = (shift.shift || shift.ctrl) && button == MouseButton::Left;
    if (!modified) {
        if (m_focusMode != 0)
            return;
        ClearSiblingFocus();
        if (Linked) {
            int members = 0;
            for (int i = 0; i < m_panel->Count(); ++i) {
                TFrameModel &other = m_panel->At(i);
                if (other.CompId == CompId) {
                    other.m_focusMode = 2;
                    if (&other != this)
                        other.Repaint();
                    ++members;
                }
            }
            if (members == 1)
                m_focusMode = 1;
        } else {
            m_focusMode = 1;
        }
        return;
    }
    if (Linked) {
        if (m_focusMode == 0) {
            for (int i = 0; i < m_panel->Count(); ++i) {
                TFrameModel &other = m_panel->At(i);
                if (other.CompId == CompId || other.m_focusMode == 1) {
                    other.m_focusMode = 2;
                    if (&other != this)
                        other.Repaint();
                }
            }
        } else if (m_focusMode == 1) {
            m_focusMode = 2;
        } else {
            for (int i = 0; i < m_panel->Count(); ++i) {
                TFrameModel &other = m_panel->At(i);
                if (other.CompId == CompId) {
                    other.m_focusMode = 0;
                    if (&other != this)
                        other.Repaint();
                }
            }
        }
        return;
    }
    m_focusMode = m_focusMode == 2 ? 0 : 2;
    if (m_focusMode != 2)
        return;
    for (int i = 0; i < m_panel->Count(); ++i) {
        TFrameModel &other = m_panel->At(i);
        if (&other != this && other.m_focusMode == 1) {
            other.m_focusMode = 2;
            other.Repaint();
            break;
        }
    }
}

bool TFrameModel::MouseDown(MouseButton button, ShiftState shift, int x, int y, QPoint screen)
{
    m_zone = FindHitZone(x, y);
    m_cursor = CursorFor(m_zone);
    if (m_zone == kZoneOutside) {
        if (gFramePassThrough && gPassThroughFrame == this) {
            // The click came back to the frame that started passing it on: the chain ends.
            gFramePassThrough = false;
            gPassThroughFrame = nullptr;
            return false;
        }
        if (!gFramePassThrough) {
            gFramePassThrough = true;
            gPassThroughFrame = this;
        }
        SendToBack();
        return true;
    }
    gFramePassThrough = false;
    gPassThroughFrame = nullptr;
    ApplySelectionRule(button, shift);
    Repaint();
    if (shift.shift || shift.ctrl || button != MouseButton::Left)
        return false;
    m_dragging = true;
    m_dragStart = screen;
    m_lastPoint = screen;
    m_startWidth1 = m_width1;
    m_startHeight1 = m_height1;
    ShowHint = false;
    return false;
}

void TFrameModel::MouseMove(ShiftState, int x, int y, QPoint screen)
{
    if (gFramePassThrough || !CanMoveYn)
        return;
    if (!m_dragging) {
        m_cursor = CursorFor(FindHitZone(x, y));
        return;
    }
    const QPoint step = screen - m_lastPoint;
    const QPoint fromStart = screen - m_dragStart;
    m_lastPoint = screen;
    if (m_focusMode == 2) {
        for (int i = 0; i < m_panel->Count(); ++i) {
            TFrameModel &other = m_panel->At(i);
            if (other.CanMoveYn && other.m_focusMode == 2) {
                other.Left += step.x();
                other.Top += step.y();
            }
        }
        return;
    }
    if (m_zone == kZoneInside) {
        Left += step.x();
        Top += step.y();
    } else if (m_zone >= 0 && m_zone < 8 && m_imageId == 0) {
        ResizeByHandle(m_zone, fromStart);
    }
    Repaint();
}

void TFrameModel::ResizeByHandle(int zone, QPoint delta)
{
    const double dx = delta.x(), dy = delta.y();
    const int l = RoundHalfEven(dx * m_cos - dy * m_sin);  // along the width axis
    const int m = RoundHalfEven(-dx * m_sin - dy * m_cos); // along the height axis, upwards
    switch (zone) {
    case 0:
        AnchorCorner(2);
        m_width1 = m_startWidth1 - l;
        m_height1 = m_startHeight1 + m;
        break;
    case 1:
        AnchorCorner(2);
        m_width1 = m_startWidth1 - l;
        break;
    case 2:
        AnchorCorner(3);
        m_width1 = m_startWidth1 - l;
        m_height1 = m_startHeight1 - m;
        break;
    case 3:
        AnchorCorner(3);
        m_height1 = m_startHeight1 - m;
        break;
    case 4:
        AnchorCorner(0);
        m_width1 = m_startWidth1 + l;
        m_height1 = m_startHeight1 - m;
        break;
    case 5:
        AnchorCorner(0);
        m_width1 = m_startWidth1 + l;
        break;
    case 6:
        AnchorCorner(1);
        m_width1 = m_startWidth1 + l;
        m_height1 = m_startHeight1 + m;
        break;
    default:
        AnchorCorner(1);
        m_height1 = m_startHeight1 + m;
        break;
    }
}

void TFrameModel::MouseUp()
{
    ShowHint = true;
    if (gFramePassThrough)
        return;
    if (m_dragging) {
        const int left = std::min(Left, Left + Width), right = std::max(Left, Left + Width);
        const int top = std::min(Top, Top + Height), bottom = std::max(Top, Top + Height);
        Left = left;
        Width = std::max(5, right - left);
        Top = top;
        Height = std::max(5, bottom - top);
    }
    m_dragging = false;
}

void TFrameModel::DblClick()
{
    m_dragging = true;
    const int previous = m_focusMode;
    int members = 0;
    for (int i = 0; i < m_panel->Count(); ++i) {
        TFrameModel &other = m_panel->At(i);
        if (other.CompId == CompId) {
            other.m_focusMode = 2;
            other.Repaint();
            ++members;
        }
    }
    if (members == 1) {
        m_focusMode = previous;
        Repaint();
    }
}

void TFrameModel::AnchorCorner(int k)
{
    const QPoint &corner = m_corners[static_cast<size_t>(k & 3)];
    m_anchorCorner = k & 3;
    m_anchorPos = QPoint(Left + corner.x(), Top + corner.y());
    m_anchored = true;
}

void TFrameModel::RestoreAnchoredCorner()
{
    if (!m_anchored)
        return;
    const QPoint &corner = m_corners[static_cast<size_t>(m_anchorCorner)];
    Left = m_anchorPos.x() - corner.x();
    Top = m_anchorPos.y() - corner.y();
    m_anchored = false;
}

void TFrameModel::BringToFront()
{
    m_panel->BringToFront(*this);
}

void TFrameModel::SendToBack()
{
    m_panel->SendToBack(*this);
}

TFramePanel::~TFramePanel()
{
    Clear();
}

int TFramePanel::IndexOf(const TFrameModel &frame) const
{
    for (size_t i = 0; i < m_frames.size(); ++i)
        if (m_frames[i].get() == &frame)
            return static_cast<int>(i);
    return -1;
}

void TFramePanel::Notify(TFrameModel &frame, OrderChange change)
{
    if (OnOrderChanged)
        OnOrderChanged(frame, change);
}

void TFramePanel::Remove(TFrameModel &frame)
{
    const int index = IndexOf(frame);
    if (index < 0)
        return;
    Notify(frame, OrderChange::Removed);
    m_frames.erase(m_frames.begin() + index);
}

void TFramePanel::Clear()
{
    while (!m_frames.empty()) {
        Notify(*m_frames.back(), OrderChange::Removed);
        m_frames.pop_back();
    }
}

void TFramePanel::FreeComponentFrames()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (i < Count() && !At(i).Fixed)
            Remove(At(i));
}

void TFramePanel::BringToFront(TFrameModel &frame)
{
    const int index = IndexOf(frame);
    if (index < 0)
        return;
    auto owned = std::move(m_frames[static_cast<size_t>(index)]);
    m_frames.erase(m_frames.begin() + index);
    m_frames.push_back(std::move(owned));
    Notify(frame, OrderChange::ToFront);
}

void TFramePanel::SendToBack(TFrameModel &frame)
{
    const int index = IndexOf(frame);
    if (index < 0)
        return;
    auto owned = std::move(m_frames[static_cast<size_t>(index)]);
    m_frames.erase(m_frames.begin() + index);
    m_frames.insert(m_frames.begin(), std::move(owned));
    Notify(frame, OrderChange::ToBack);
}
