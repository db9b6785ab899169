#pragma once
// One editing picture panel: its picture, its plain shapes and its frames, painted bottom to top in
// one z-order, with the mouse routed as the controls of a panel receive it. The control under a
// press takes it and gets the moves and the release; a press outside a frame's turned shape is
// passed to what lies beneath, frame after frame, and reaches the picture when no frame takes it.
// User-interface thread only.

#include "editor/MyFrame.h"

#include <QImage>
#include <QPen>
#include <QPointer>
#include <QWidget>

#include <vector>

// The picture of a panel: an image at a place, with the mouse events of a control.
class TCanvasImage : public QObject
{
    Q_OBJECT

public:
    explicit TCanvasImage(QObject *parent) : QObject(parent) {}

    const QImage &Picture() const { return m_picture; }
    // With AutoSize the control takes the picture's size.
    void SetPicture(const QImage &picture);
    QRect BoundsRect() const { return QRect(Left, Top, Width, Height); }

    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = true;
    bool Enabled = true;
    bool AutoSize = true;
    // Draws the picture over the control's rectangle instead of at its own size.
    bool Stretch = false;
    QPointer<QMenu> PopupMenu;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

private:
    QImage m_picture;
};

// A plain rectangle or ellipse over the picture; it never takes the mouse.
class TCanvasShape : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Rectangle, Ellipse };
    explicit TCanvasShape(QObject *parent) : QObject(parent) {}
    QRect BoundsRect() const { return QRect(Left, Top, Width, Height); }

    Kind Shape = Kind::Rectangle;
    int Left = 0;
    int Top = 0;
    int Width = 65;
    int Height = 65;
    bool Visible = true;
    QPen Pen{Qt::black};
    // The pen combined with the picture by exclusive or (a rubber band).
    bool XorPen = false;
    // No fill when clear.
    bool BrushClear = false;
    QColor BrushColor{Qt::white};
};

class TFrameCanvas : public QWidget
{
    Q_OBJECT

public:
    // pictureName is the picture control's object name (ImgMain, ImgScale).
    explicit TFrameCanvas(const QString &pictureName, QWidget *parent = nullptr);
    ~TFrameCanvas() override;

    TFramePanel &Panel() { return m_panel; }
    TCanvasImage &Picture() { return *m_picture; }
    // A new shape at the front.
    TCanvasShape *AddShape(const QString &name);

    // Bottom first: the picture, the shapes and the frames.
    const std::vector<QObject *> &ZOrder() const { return m_order; }
    void BringToFront(QObject *control);
    void SendToBack(QObject *control);
    // Every visible control that is not a frame and whose rectangle meets the frame's (touching
    // edges count) goes to the back.
    void SendOverlappedControlsBack(const Tmyframe &frame);

    // The topmost visible, enabled frame or picture whose rectangle holds the point; null for none.
    QObject *ControlAt(QPoint point) const;
    // The control that took the last press and gets the moves until the release.
    QObject *Captured() const { return m_capture.data(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void FrameOrderChanged(TFrameModel &frame, TFramePanel::OrderChange change);
    void MoveInOrder(QObject *control, bool toFront);
    bool PressFrame(Tmyframe &frame, QMouseEvent *event, bool &passedOn);
    void PressPicture(QMouseEvent *event);
    void PaintShape(QPainter &painter, const TCanvasShape &shape) const;
    void ShowCursorOf(const Tmyframe &frame);

    TFramePanel m_panel;
    TCanvasImage *m_picture;
    std::vector<QObject *> m_order;
    QPointer<QObject> m_capture;
};
