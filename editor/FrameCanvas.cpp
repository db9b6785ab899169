/*
 * Paints a picture, shapes and frames on one widget and passes mouse input on to them. m_order
 * holds them from back to front: painting walks it forwards, hit testing backwards. Frames belong
 * to m_panel, which reports changes of their order so that m_order follows; the picture and shapes
 * are moved in m_order directly. A press that finds a taker stores it in m_capture, which then
 * receives the moves and the release, even outside its bounds. Handlers may delete the frame they
 * are called for, so a guarded pointer is checked after they run.
 */
#include "editor/FrameCanvas.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {

// Any button other than left and right, such as a side button, is reported as Middle.
MouseButton ButtonOf(const QMouseEvent *event)
{
    switch (event->button()) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    default:
        return MouseButton::Middle;
    }
}

ShiftState ShiftOf(const QMouseEvent *event)
{
    return ShiftState{event->modifiers().testFlag(Qt::ShiftModifier),
                      event->modifiers().testFlag(Qt::ControlModifier)};
}

// Qt names the diagonals by slash direction: BDiag runs from bottom left to top right, so it
// serves NESW, and FDiag serves NWSE.
Qt::CursorShape ShapeOf(FrameCursor cursor)
{
    switch (cursor) {
    case FrameCursor::SizeAll:
        return Qt::SizeAllCursor;
    case FrameCursor::SizeWE:
        return Qt::SizeHorCursor;
    case FrameCursor::SizeNESW:
        return Qt::SizeBDiagCursor;
    case FrameCursor::SizeNS:
        return Qt::SizeVerCursor;
    case FrameCursor::SizeNWSE:
        return Qt::SizeFDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// A null or unknown control gives an empty rectangle.
QRect BoundsOf(const QObject *control)
{
    if (auto *frame = qobject_cast<const Tmyframe *>(control))
        return frame->BoundsRect();
    if (auto *picture = qobject_cast<const TCanvasImage *>(control))
        return picture->BoundsRect();
    if (auto *shape = qobject_cast<const TCanvasShape *>(control))
        return shape->BoundsRect();
    return {};
}

// Rectangles that overlap or share an edge.
bool Meets(const QRect &a, const QRect &b)
{
    // Uses left plus width because QRect::right() is one less. Spans 0 to 10 and 10 to 20
    // therefore meet at 10, which QRect::intersects would deny.
    return a.left() <= b.left() + b.width() && b.left() <= a.left() + a.width() &&
           a.top() <= b.top() + b.height() && b.top() <= a.top() + a.height();
}

} // namespace

void TCanvasImage::SetPicture(const QImage &picture)
{
    m_picture = picture;
    // With AutoSize a null picture shrinks the control to 0 by 0, so it can no longer be hit.
    // Without it the old size stays and Stretch decides how the picture is drawn.
    if (AutoSize) {
        Width = picture.width();
        Height = picture.height();
    }
    if (auto *canvas = qobject_cast<QWidget *>(parent()))
        canvas->update();
}

TFrameCanvas::TFrameCanvas(const QString &pictureName, QWidget *parent)
    : QWidget(parent), m_picture(new TCanvasImage(this))
{
    // Without tracking, moves arrive only while a button is down, and the cursor could not follow
    // the frame zones on hover.
    setMouseTracking(true);
    // Tells Qt not to erase the background, so paintEvent has to fill the whole exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_picture->setObjectName(pictureName);
    m_order.push_back(m_picture);
    m_panel.Factory = [this](TFramePanel &panel) {
        return std::unique_ptr<TFrameModel>(new Tmyframe(panel, *this));
    };
    m_panel.OnOrderChanged = [this](TFrameModel &frame, TFramePanel::OrderChange change) {
        FrameOrderChanged(frame, change);
    };
    // Override cursors form a stack, so each busy call must be matched by one that ends it, or the
    // wait cursor stays for the whole application.
    m_panel.OnGroupWalk = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
}

// The callbacks are dropped before Clear, so that removing the frames does not run
// FrameOrderChanged on a canvas being torn down.
TFrameCanvas::~TFrameCanvas()
{
    m_panel.OnOrderChanged = nullptr;
    m_panel.OnGroupWalk = nullptr;
    m_panel.Clear();
}

// The new shape lies on top of everything present. m_order keeps a bare pointer to it, so the
// shape must not be deleted while the canvas is in use.
TCanvasShape *TFrameCanvas::AddShape(const QString &name)
{
    auto *shape = new TCanvasShape(this);
    shape->setObjectName(name);
    m_order.push_back(shape);
    update();
    return shape;
}

void TFrameCanvas::FrameOrderChanged(TFrameModel &model, TFramePanel::OrderChange change)
{
    // Holds because the panel's Factory creates nothing but Tmyframe.
    auto *frame = static_cast<Tmyframe *>(&model);
    // Taking the frame out first lets one path serve each change: an added frame is simply not
    // found, and a moved one cannot end up listed twice.
    const auto at = std::find(m_order.begin(), m_order.end(), frame);
    if (at != m_order.end())
        m_order.erase(at);
    switch (change) {
    case TFramePanel::OrderChange::Added:
    case TFramePanel::OrderChange::ToFront:
        m_order.push_back(frame);
        break;
    case TFramePanel::OrderChange::ToBack:
        m_order.insert(m_order.begin(), frame);
        break;
    case TFramePanel::OrderChange::Removed:
        // Drops the capture at once, so the next move is hit-tested afresh instead of going to the
        // removed frame.
        if (m_capture == frame)
            m_capture = nullptr;
        break;
    }
    update();
}

void TFrameCanvas::BringToFront(QObject *control)
{
    MoveInOrder(control, true);
}

void TFrameCanvas::SendToBack(QObject *control)
{
    MoveInOrder(control, false);
}

void TFrameCanvas::MoveInOrder(QObject *control, bool toFront)
{
    // A frame moves in its panel, which reports the change back here.
    if (auto *frame = qobject_cast<Tmyframe *>(control)) {
        toFront ? frame->BringToFront() : frame->SendToBack();
        return;
    }
    const auto at = std::find(m_order.begin(), m_order.end(), control);
    if (at == m_order.end())
        return;
    m_order.erase(at);
    // The end and begin iterators are taken after the erase, which invalidates earlier ones.
    m_order.insert(toFront ? m_order.end() : m_order.begin(), control);
    update();
}

void TFrameCanvas::SendOverlappedControlsBack(const Tmyframe &frame)
{
    const QRect bounds = frame.BoundsRect();
    // Walks a copy because SendToBack rearranges m_order. Each control goes to the very back in
    // turn, so those moved end up reversed: P, S1, S2 becomes S2, S1, P.
    const std::vector<QObject *> order = m_order;
    for (QObject *control : order) {
        if (qobject_cast<Tmyframe *>(control))
            continue;
        const auto *picture = qobject_cast<TCanvasImage *>(control);
        const auto *shape = qobject_cast<TCanvasShape *>(control);
        const bool visible = picture ? picture->Visible : shape && shape->Visible;
        if (visible && Meets(BoundsOf(control), bounds))
            SendToBack(control);
    }
}

// Searches from the top down. Shapes are never returned, and hidden or disabled controls are
// passed over, so the mouse reaches what lies beneath them.
QObject *TFrameCanvas::ControlAt(QPoint point) const
{
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        if (auto *frame = qobject_cast<Tmyframe *>(*it)) {
            if (frame->Visible && frame->Enabled && frame->BoundsRect().contains(point))
                return frame;
        } else if (auto *picture = qobject_cast<TCanvasImage *>(*it)) {
            if (picture->Visible && picture->Enabled && picture->BoundsRect().contains(point))
                return picture;
        }
    }
    return nullptr;
}

void TFrameCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    const std::vector<QObject *> order = m_order;
    for (QObject *control : order) {
        if (auto *frame = qobject_cast<Tmyframe *>(control)) {
            frame->Paint(painter);
        } else if (auto *shape = qobject_cast<TCanvasShape *>(control)) {
            PaintShape(painter, *shape);
        } else if (control == m_picture && m_picture->Visible && !m_picture->Picture().isNull()) {
            if (m_picture->Stretch)
                painter.drawImage(m_picture->BoundsRect(), m_picture->Picture());
            else
                painter.drawImage(QPoint(m_picture->Left, m_picture->Top), m_picture->Picture());
        }
    }
}

void TFrameCanvas::PaintShape(QPainter &painter, const TCanvasShape &shape) const
{
    if (!shape.Visible)
        return;
    // Save and restore keep the XOR mode, pen and brush from leaking into the controls painted
    // next.
    painter.save();
    if (shape.XorPen)
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(shape.Pen);
    painter.setBrush(shape.BrushClear ? QBrush(Qt::NoBrush) : QBrush(shape.BrushColor));
    // An outline one pixel wide covers one pixel more than the rectangle's width, so a shape 10
    // wide is drawn as 9 to stay inside its bounds.
    const QRect r = shape.BoundsRect().adjusted(0, 0, -1, -1);
    if (shape.Shape == TCanvasShape::Kind::Ellipse)
        painter.drawEllipse(r);
    else
        painter.drawRect(r);
    painter.restore();
}

void TFrameCanvas::mousePressEvent(QMouseEvent *event)
{
    m_capture = nullptr;
    // The pass-through lives for this press only.
    struct EndPassThrough
    {
        ~EndPassThrough()
        {
            gFramePassThrough = false;
            gPassThroughFrame = nullptr;
        }
    } endPassThrough;
    const QPoint point = event->position().toPoint();
    // Each frame passed on goes to the back, so the walk ends after every control was tried once.
    for (size_t tries = 0; tries <= m_order.size() + 1; ++tries) {
        // Looked up anew on each round, since a frame that passed the press on has changed the
        // order.
        QObject *target = ControlAt(point);
        auto *frame = qobject_cast<Tmyframe *>(target);
        if (!frame)
            break;
        bool passedOn = false;
        if (PressFrame(*frame, event, passedOn))
            return;
        if (!passedOn)
            break; // the press came back to the frame that started passing it on
    }
    // Reached when no frame took the press; the picture is then tried by its own bounds, even
    // where a frame lies over it.
    PressPicture(event);
}

// True ends the press. False with passedOn set asks the caller to try the next frame, and false
// without it leaves the press to the picture.
bool TFrameCanvas::PressFrame(Tmyframe &frame, QMouseEvent *event, bool &passedOn)
{
    QPointer<Tmyframe> alive(&frame);
    const QPoint local = event->position().toPoint() - QPoint(frame.Left, frame.Top);
    const MouseButton button = ButtonOf(event);
    const ShiftState shift = ShiftOf(event);
    // Determined before the handlers run, as they may move or resize the frame.
    const bool outside = frame.FindHitZone(local.x(), local.y()) == kZoneOutside;
    if (frame.OnMouseDown)
        frame.OnMouseDown(frame, button, shift, local.x(), local.y());
    // A handler that deleted its frame has used up the press.
    if (!alive)
        return true;
    passedOn = frame.MouseDown(button, shift, local.x(), local.y(), event->globalPosition().toPoint());
    if (passedOn) {
        SendOverlappedControlsBack(frame);
        return false;
    }
    if (outside)
        return false;
    m_capture = &frame;
    ShowCursorOf(frame);
    if (button == MouseButton::Right && frame.PopupMenu) {
        // Set before the menu opens, because popup returns at once and the menu's actions run
        // later.
        SetPopupComponent(frame.PopupMenu, &frame);
        frame.PopupMenu->popup(event->globalPosition().toPoint());
    }
    update();
    return true;
}

void TFrameCanvas::PressPicture(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (!m_picture->Visible || !m_picture->Enabled || !m_picture->BoundsRect().contains(point))
        return;
    m_capture = m_picture;
    const QPoint local = point - QPoint(m_picture->Left, m_picture->Top);
    if (m_picture->OnMouseDown)
        m_picture->OnMouseDown(*m_picture, ButtonOf(event), ShiftOf(event), local.x(), local.y());
    if (event->button() == Qt::RightButton && m_picture->PopupMenu)
        m_picture->PopupMenu->popup(event->globalPosition().toPoint());
}

void TFrameCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // During a drag the captured control gets the move, so local coordinates may be negative or
    // exceed its size.
    QObject *target = m_capture ? m_capture.data() : ControlAt(point);
    if (auto *frame = qobject_cast<Tmyframe *>(target)) {
        QPointer<Tmyframe> alive(frame);
        const QPoint local = point - QPoint(frame->Left, frame->Top);
        if (frame->ONMouseMove)
            frame->ONMouseMove(*frame, ShiftOf(event), local.x(), local.y());
        if (!alive)
            return;
        frame->MouseMove(ShiftOf(event), local.x(), local.y(), event->globalPosition().toPoint());
        // Asked after MouseMove, so the shape reflects the zone the frame has just worked out.
        ShowCursorOf(*frame);
        if (frame->Dragging())
            update();
        return;
    }
    setCursor(Qt::ArrowCursor);
    if (target == m_picture && m_picture->OnMouseMove) {
        const QPoint local = point - QPoint(m_picture->Left, m_picture->Top);
        m_picture->OnMouseMove(*m_picture, ShiftOf(event), local.x(), local.y());
    }
}

void TFrameCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    QObject *target = m_capture.data();
    // Released before the handlers run, so events that arrive during them no longer go to the old
    // target.
    m_capture = nullptr;
    const QPoint point = event->position().toPoint();
    if (auto *frame = qobject_cast<Tmyframe *>(target)) {
        QPointer<Tmyframe> alive(frame);
        const QPoint local = point - QPoint(frame->Left, frame->Top);
        if (frame->OnMouseUp)
            frame->OnMouseUp(*frame, ButtonOf(event), ShiftOf(event), local.x(), local.y());
        if (alive)
            frame->MouseUp();
        update();
    } else if (target == m_picture) {
        const QPoint local = point - QPoint(m_picture->Left, m_picture->Top);
        if (m_picture->OnMouseUp)
            m_picture->OnMouseUp(*m_picture, ButtonOf(event), ShiftOf(event), local.x(), local.y());
        // A click needs the release inside the picture. After a double click the picture is
        // captured too, so that release raises OnClick again.
        if (m_picture->OnClick && m_picture->BoundsRect().contains(point))
            m_picture->OnClick(*m_picture);
    }
}

// Qt sends this event in place of the second press, so mousePressEvent does not run for it and the
// capture has to be set here.
void TFrameCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    QObject *target = ControlAt(event->position().toPoint());
    if (auto *frame = qobject_cast<Tmyframe *>(target)) {
        QPointer<Tmyframe> alive(frame);
        if (frame->OnDblClick)
            frame->OnDblClick(*frame);
        if (!alive)
            return;
        frame->DblClick();
        m_capture = frame; // the release ends the drag the double click started
        update();
    } else if (target == m_picture) {
        m_capture = m_picture;
        if (m_picture->OnDblClick)
            m_picture->OnDblClick(*m_picture);
    }
}

bool TFrameCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        auto *frame = qobject_cast<Tmyframe *>(ControlAt(help->pos()));
        if (frame && frame->ShowHint && !frame->Hint.isEmpty())
            QToolTip::showText(help->globalPos(), frame->Hint, this);
        else
            QToolTip::hideText();
        // Reports the event as handled even without a hint, so QWidget does not show a tooltip of
        // its own.
        return true;
    }
    return QWidget::event(event);
}

// The cursor belongs to the whole canvas, which is why mouseMoveEvent sets the arrow again once
// the mouse has left the frame.
void TFrameCanvas::ShowCursorOf(const Tmyframe &frame)
{
    setCursor(ShapeOf(frame.Cursor()));
}
