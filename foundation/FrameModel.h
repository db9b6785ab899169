#pragma once
// The state of one frame control without its widget: a rectangle of width1 x height1 pixels turned
// by Fx about its centre, whose control rectangle is the axis-parallel bounding box of the turned
// rectangle. TFrameModel keeps the geometry (corners, handles, chevrons), the hit zones, the focus
// rules among its siblings, the drag and resize steps and the click pass-through; the widget that
// draws it paints what the model computed and forwards the mouse to it. TFramePanel owns the frames
// of one parent in z-order (first at the back). User-interface thread only.

#include "vision/Bitmap24.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TFramePanel;

// Windows colour values (0x00BBGGRR).
using TColor = uint32_t;
inline constexpr TColor kClRed = 0x0000FF;
inline constexpr TColor kClWhite = 0xFFFFFF;
inline constexpr TColor kClBlue = 0xFF0000;

// Hit zones: 0..7 the resize handles, 8 inside the turned shape, 9 outside it.
inline constexpr int kZoneInside = 8;
inline constexpr int kZoneOutside = 9;

enum class FrameCursor { Arrow, Default, SizeAll, SizeWE, SizeNESW, SizeNS, SizeNWSE };
enum class MouseButton { Left, Right, Middle };

struct ShiftState
{
    bool shift = false;
    bool ctrl = false;
};

// RGB(255 - R, 255 - G, 255 - B) of a colour value.
TColor ComplementColor(TColor color);
// A handle square of size whose centre is near (x, y), kept inside a client area of width x height.
QRect HandleBoxRect(double x, double y, int size, int width, int height);
// (x, y) turned about (cx, cy) as the frame's label origin is: X' = cx + round(c(x - cx) + s(y - cy)),
// Y' = cy + round(s(cx - x) + c(y - cy)) with s, c of angle degrees.
QPoint RotatePointAbout(QPoint point, QPoint centre, double angle);

class TFrameModel
{
public:
    // A frame of the panel with the defaults of a new control (40 x 20, red, not focused), at the
    // front. The panel keeps it.
    static TFrameModel *Create(TFramePanel &panel);
    virtual ~TFrameModel();
    TFrameModel(const TFrameModel &) = delete;
    TFrameModel &operator=(const TFrameModel &) = delete;

    TFramePanel &Panel() const { return *m_panel; }

    // Properties with write behaviour; every write ends in a repaint.
    int width1() const { return m_width1; }
    int height1() const { return m_height1; }
    void WriteWidth1(int value);  // below 5 becomes 5
    void WriteHeight1(int value); // below 5 becomes 5
    TColor FrameColor() const { return m_frameColor; }
    void WriteFrameColor(TColor value);
    int FrameWidth() const { return m_frameWidth; }
    void WriteFrameWidth(int value);
    TColor FrameboxColor() const { return m_frameboxColor; }
    void WriteFrameboxColor(TColor value);
    int FrameboxSize() const { return m_frameboxSize; }
    void WriteFrameboxSize(int value);
    int FocusMode() const { return m_focusMode; }
    // 1 first clears the focus of every sibling.
    void WriteFocusMode(int value);
    bool Fxenabled() const { return m_fxEnabled; }
    void WriteFxenabled(bool value);
    int Fx() const { return m_fx; }
    // Brought into 0..359.
    void WriteFx(int value);
    bool Jx() const { return m_jx; }
    void WriteJx(bool value);
    const Bitmap24 &Bitmap() const { return m_bitmap; }
    void WriteBitmap(const Bitmap24 &picture);
    bool BitmapEnabled() const { return m_bitmapEnabled; }
    void WriteBitmapEnabled(bool value);
    int Imageid() const { return m_imageId; }
    // Non-zero locks the size: the frame can only be moved.
    void WriteImageid(int value);

    // Plain fields.
    QString Name;
    QString Hint;
    bool ShowHint = true;
    bool Visible = true;
    bool Enabled = true;
    int CompId = 0;
    int YJIDD = 0;
    bool IsBody = false;
    bool CanMoveYn = true;
    QString InspectKind;
    bool NeedInspect = false;
    bool Linked = false;
    bool EllipseYn = false;
    // The control's help keyword; the IC pin analysis keeps a window's link text here: "Register",
    // or "Link to:" and the name of the window whose standard image it shares.
    QString HelpKeyword;
    // A control of the form itself (a template frame, the mark box): kept when the component frames
    // of the panel are freed.
    bool Fixed = false;

    // Control rectangle in the parent's coordinates.
    int Left = 0;
    int Top = 0;
    int Width = 40;
    int Height = 20;

    // Paint steps without drawing: bounds, then (when visible) geometry with the anchored-corner
    // correction, then the repaint hook. Every property write ends here.
    void Repaint();
    // Width and height from the absolute sizes turned by Fx.
    void UpdateBounds();
    // Corners, handles and chevrons in client coordinates, then the anchored-corner correction.
    void ComputeGeometry();
    // A frame point (x right, y up, origin at the centre) in client coordinates.
    QPoint FramePoint(double x, double y) const;

    // Geometry of the last ComputeGeometry.
    const std::array<QPoint, 4> &Corners() const { return m_corners; }
    const std::array<QRect, 8> &Handles() const { return m_handles; }
    const std::array<QPoint, 3> &ChevronA() const { return m_chevronA; }
    const std::array<QPoint, 3> &ChevronB() const { return m_chevronB; }
    // What a paint draws: chevron A, chevron B, the handles and their colour.
    bool DrawsChevronA() const { return m_fxEnabled || EllipseYn; }
    bool DrawsChevronB() const { return DrawsChevronA() && !m_jx && !EllipseYn; }
    bool DrawsHandles() const { return m_focusMode != 0; }
    TColor HandleColor() const;
    // The picture turned into the frame (control size, black around it); empty when there is none.
    const Bitmap24 &RotatedBitmap() const { return m_rotated; }
    void UpdateRotatedBitmap();

    // Hit zone of a client point, and the cursor shown there.
    int FindHitZone(int x, int y) const;
    FrameCursor CursorFor(int zone) const;
    FrameCursor Cursor() const { return m_cursor; }

    // Mouse input in client coordinates (x, y) with the same point in screen coordinates.
    // MouseDown returns true when the click fell outside the turned shape and must be passed on to
    // the control beneath: the frame has gone to the back; the widget sends the overlapped controls
    // of the parent back too and injects the click again.
    bool MouseDown(MouseButton button, ShiftState shift, int x, int y, QPoint screen);
    void MouseMove(ShiftState shift, int x, int y, QPoint screen);
    void MouseUp();
    void DblClick();
    bool Dragging() const { return m_dragging; }

    // Corner k stays where it is through the next geometry computation.
    void AnchorCorner(int k);

    void BringToFront();
    void SendToBack();

    // Called at the end of every repaint (the widget updates itself); empty by default.
    std::function<void()> OnRepaint;

protected:
    explicit TFrameModel(TFramePanel &panel);

private:
    void ClearSiblingFocus();
    void SetFocusQuiet(int mode) { m_focusMode = mode; }
    void ApplySelectionRule(MouseButton button, ShiftState shift);
    void ResizeByHandle(int zone, QPoint delta);
    void RestoreAnchoredCorner();

    TFramePanel *m_panel;
    int m_focusMode = 0;
    int m_zone = kZoneOutside;
    std::array<QRect, 8> m_handles{};
    std::array<QPoint, 4> m_corners{};
    std::array<QPoint, 3> m_chevronA{};
    std::array<QPoint, 3> m_chevronB{};
    TColor m_frameColor = kClRed;
    int m_frameWidth = 2;
    double m_sin = 0;
    double m_cos = 1;
    Bitmap24 m_bitmap;
    Bitmap24 m_rotated;
    bool m_bitmapEnabled = false;
    TColor m_frameboxColor = kClBlue;
    int m_frameboxSize = 6;
    bool m_fxEnabled = true;
    int m_fx = 0;
    bool m_jx = false;
    int m_imageId = 0;
    int m_width1 = 40;
    int m_height1 = 20;
    FrameCursor m_cursor = FrameCursor::Arrow;
    bool m_dragging = false;
    QPoint m_dragStart;
    int m_startWidth1 = 0;
    int m_startHeight1 = 0;
    QPoint m_lastPoint;
    bool m_anchored = false;
    int m_anchorCorner = 0;
    QPoint m_anchorPos;
};

// The frames of one parent, first at the back. Owns them; removing a frame frees it.
class TFramePanel
{
public:
    TFramePanel() = default;
    ~TFramePanel();
    TFramePanel(const TFramePanel &) = delete;
    TFramePanel &operator=(const TFramePanel &) = delete;

    int Count() const { return static_cast<int>(m_frames.size()); }
    TFrameModel &At(int index) const { return *m_frames[static_cast<size_t>(index)]; }
    int IndexOf(const TFrameModel &frame) const;
    void Remove(TFrameModel &frame);
    void Clear();
    // Frees every frame that is not Fixed, from the last to the first.
    void FreeComponentFrames();

    void BringToFront(TFrameModel &frame);
    void SendToBack(TFrameModel &frame);

    // Makes the frames of TFrameModel::Create (a widget layer's own frame class); a plain model
    // when empty.
    std::function<std::unique_ptr<TFrameModel>(TFramePanel &)> Factory;
    enum class OrderChange { Added, ToFront, ToBack, Removed };
    // Told after a frame was added, brought to the front or sent to the back, and before one is freed.
    std::function<void(TFrameModel &, OrderChange)> OnOrderChanged;
    // Told when a walk over every frame starts (true) and ends (false), for a busy cursor.
    std::function<void(bool)> OnGroupWalk;

private:
    friend class TFrameModel;
    void Notify(TFrameModel &frame, OrderChange change);
    std::vector<std::unique_ptr<TFrameModel>> m_frames;
};

// The click pass-through shared by all frames: set while a click outside a frame's turned shape
// travels to the controls beneath; cleared when any frame is created or freed.
extern bool gFramePassThrough;
extern TFrameModel *gPassThroughFrame;
