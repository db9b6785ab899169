#pragma once
// The frame control of the editing pictures: a frame model that is also a QObject owned by its
// canvas, so forms find it by name, with the events and popup menu of a control.
// Every TFrameModel::Create on a canvas's panel makes one of these; the canvas paints it and routes
// the mouse to it. User-interface thread only.

#include "foundation/FrameModel.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <tuple>

class QMenu;
class QPainter;
class TFrameCanvas;

// Mouse events of the controls of a canvas: the sender, the button, the shift state and the point
// in the sender's client coordinates.
using TMouseEvent = std::function<void(QObject &sender, MouseButton button, ShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(QObject &sender, ShiftState shift, int x, int y)>;
using TNotifyEvent = std::function<void(QObject &sender)>;

class Tmyframe : public QObject, public TFrameModel
{
    Q_OBJECT

public:
    // A new frame with the defaults of the control, at the front of the canvas.
    static Tmyframe *Create(TFrameCanvas &canvas);
    ~Tmyframe() override;

    TFrameCanvas &Canvas() const { return *m_canvas; }
    // Frees the frame; the canvas's panel owns it, so frames are never deleted directly.
    void Free();
    // Name and objectName together.
    void SetName(const QString &name);
    QRect BoundsRect() const { return QRect(Left, Top, Width, Height); }

    // Draws the frame at its place (the painter in canvas coordinates): bounds, geometry, picture,
    // outline, chevrons, handles and the body label. A failure spoils only this frame.
    void Paint(QPainter &painter);

    QPointer<QMenu> PopupMenu;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent ONMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnDblClick;

private:
    friend class TFrameCanvas;
    Tmyframe(TFramePanel &panel, TFrameCanvas &canvas);
    void PaintFrame(QPainter &painter);
    void PaintLabel(QPainter &painter);
    // Everything that changes how the frame looks, apart from its place.
    using Look = std::tuple<int, int, int, int, TColor, int, TColor, int, int, bool, bool, bool, bool, bool,
                            QString, int, bool, const uint8_t *, int, int>;
    Look CurrentLook() const;

    TFrameCanvas *m_canvas;
    // The frame as last drawn, clipped to its control rectangle; a move only places it anew.
    QImage m_sprite;
    Look m_spriteLook{};
};

// The frame a popup menu was last opened on by a right press; null when none or freed.
Tmyframe *PopupComponent(const QMenu *menu);
void SetPopupComponent(const QMenu *menu, Tmyframe *frame);

// Paints a picture into the turned rectangle: its top-left onto c0, its top-right onto c3 and its
// bottom-left onto c1; what lies around it is left as it was. Nothing for a picture without pixels.
void RotateBitmapToFrame(QPainter &painter, const QImage &picture, QPoint c0, QPoint c3, QPoint c1);
// Text turned counter-clockwise by angle degrees about its top-left origin, in cells of
// charWidth x charHeight pixels, bold, in the pen's colour on a transparent background.
void DrawRotatedText(QPainter &painter, QPoint origin, const QString &text, int angle, int charWidth,
                     int charHeight);
// A Windows colour value (0x00BBGGRR) as a QColor.
QColor ToQColor(TColor color);
