/*
 * Draws the frames of an editing canvas and keeps the last picture of each one. Paint refreshes
 * bounds and geometry, compares CurrentLook with the look of the stored sprite, has PaintFrame
 * redraw the sprite when they differ, and copies it to Left, Top. Moving a frame therefore costs
 * one image copy. A separate table remembers which frame a popup menu was opened on, and the two
 * free drawing functions place pictures and text at an angle.
 */
#include "editor/MyFrame.h"

#include "editor/FrameCanvas.h"
#include "foundation/core/Rounding.h"
#include "vision/PictureCodecs.h"

#include <QFontMetrics>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <exception>

namespace {

// The QPointer values turn null when their frame is destroyed, so a lookup after Free gives null,
// just as for a menu that was never entered.
QHash<const QMenu *, QPointer<Tmyframe>> &PopupFrames()
{
    static QHash<const QMenu *, QPointer<Tmyframe>> frames;
    return frames;
}

QPolygon Polygon(const QPoint *points, int count)
{
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << points[i];
    return polygon;
}

} // namespace

QColor ToQColor(TColor color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

Tmyframe *PopupComponent(const QMenu *menu)
{
    return PopupFrames().value(menu).data();
}

void SetPopupComponent(const QMenu *menu, Tmyframe *frame)
{
    PopupFrames().insert(menu, frame);
}

Tmyframe *Tmyframe::Create(TFrameCanvas &canvas)
{
    // The downcast rests on the rule that a canvas's panel makes Tmyframe objects; another kind of
    // model there would make it undefined.
    return static_cast<Tmyframe *>(TFrameModel::Create(canvas.Panel()));
}

Tmyframe::Tmyframe(TFramePanel &panel, TFrameCanvas &canvas)
    : QObject(&canvas), TFrameModel(panel), m_canvas(&canvas)
{
    // Name can be assigned without SetName. The repaint request brings objectName into line, so a
    // search by name finds the frame under its new name.
    OnRepaint = [this] {
        if (objectName() != Name)
            setObjectName(Name);
        m_canvas->update();
    };
}

Tmyframe::~Tmyframe()
{
    // The TFrameModel part is destroyed after this class's members. A repaint requested during
    // that time would use m_canvas after its lifetime, so the callback is dropped first.
    OnRepaint = nullptr;
}

void Tmyframe::Free()
{
    Panel().Remove(*this);
}

void Tmyframe::SetName(const QString &name)
{
    Name = name;
    setObjectName(name);
}

void Tmyframe::Paint(QPainter &painter)
{
    UpdateBounds();
    if (!Visible)
        return;
    ComputeGeometry();
    if (Width < 1 || Height < 1)
        return;
    const Look look = CurrentLook();
    // The sprite is built in a local image and moved into place once it is finished. If drawing
    // throws, m_sprite and m_spriteLook stay as they were, so the next Paint finds the looks still
    // different and tries again. Before the first success the sprite is null and nothing appears.
    if (m_sprite.isNull() || look != m_spriteLook) {
        try {
            QImage sprite(Width, Height, QImage::Format_ARGB32_Premultiplied);
            sprite.fill(Qt::transparent);
            QPainter spritePainter(&sprite);
            PaintFrame(spritePainter);
            spritePainter.end();
            m_sprite = std::move(sprite);
            m_spriteLook = look;
        } catch (const std::exception &) {
            // A frame that cannot be drawn shows its last picture; the others are still drawn.
        }
    }
    painter.drawImage(QPoint(Left, Top), m_sprite);
}

Tmyframe::Look Tmyframe::CurrentLook() const
{
    // The picture enters the comparison by the address of its first row and its width, not by its
    // pixel values. A new property that affects PaintFrame has to be added here and to the Look
    // tuple, or the old sprite stays on the screen.
    const uint8_t *pixels = Bitmap().IsEmpty() ? nullptr : Bitmap().Row(0);
    return Look(Width, Height, width1(), height1(), FrameColor(), FrameWidth(), FrameboxColor(),
                FrameboxSize(), FocusMode(), Fxenabled(), Jx(), EllipseYn, IsBody, ShowHint, Hint, Imageid(),
                BitmapEnabled(), pixels, Bitmap().Width(), Fx());
}

void Tmyframe::PaintFrame(QPainter &painter)
{
    // Corners run top-left, bottom-left, bottom-right, top-right for an unturned frame. The
    // picture is painted first so that outline, chevrons and handles lie over it.
    const auto &c = Corners();
    if (BitmapEnabled() && !Bitmap().IsEmpty())
        RotateBitmapToFrame(painter, ToQImage(Bitmap()), c[0], c[3], c[1]);
    QPen outline(ToQColor(FrameColor()), FrameWidth(), IsBody ? Qt::SolidLine : Qt::DotLine);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    if (EllipseYn)
        painter.drawEllipse(QRect(c[0], c[2]).normalized());
    else
        painter.drawPolygon(Polygon(c.data(), 4));
    if (DrawsChevronA())
        painter.drawPolyline(Polygon(ChevronA().data(), 3));
    if (DrawsChevronB())
        painter.drawPolyline(Polygon(ChevronB().data(), 3));
    if (DrawsHandles()) {
        const QColor colour = ToQColor(HandleColor());
        painter.setPen(QPen(colour, 1));
        painter.setBrush(colour);
        // A one-pixel pen adds a column on the right and a row below: a 5 x 5 handle is drawn as a
        // 4 x 4 rectangle and covers 5 x 5 pixels.
        for (const QRect &handle : Handles())
            painter.drawRect(handle.adjusted(0, 0, -1, -1));
    }
    if (IsBody && ShowHint)
        PaintLabel(painter);
}

// Centres the hint, allowing 10 pixels per character. With width1 100 and 4 characters a is 30;
// with width1 30 it would be -5, so a becomes 1 and the cells shrink to 7 pixels. With height1 18,
// b would be -1, so it becomes 1 and ch 8. At height1 10 or less ch is not positive and
// DrawRotatedText draws nothing. The colour is that of the pen PaintFrame set last.
void Tmyframe::PaintLabel(QPainter &painter)
{
    const int n = static_cast<int>(Hint.size());
    if (n == 0)
        return;
    int cw = 8, ch = 16;
    int a = RoundHalfEven((width1() - 10.0 * n) / 2);
    if (a < 0) {
        a = 1;
        cw = RoundHalfEven((width1() - 2.0) / n);
    }
    int b = RoundHalfEven((height1() - 16) / 2.0) - 2;
    if (b < 0) {
        b = 1;
        ch = height1() - 10;
    }
    const QPoint c0 = Corners()[0];
    // a and b are measured in the unturned frame, so the starting point is turned about the
    // top-left corner along with it.
    const QPoint origin = RotatePointAbout(QPoint(c0.x() + a, c0.y() + b), c0, Fx());
    DrawRotatedText(painter, origin, Hint, Fx(), cw, ch);
}

void RotateBitmapToFrame(QPainter &painter, const QImage &picture, QPoint c0, QPoint c3, QPoint c1)
{
    if (picture.width() < 1 || picture.height() < 1)
        return;
    const double w = picture.width(), h = picture.height();
    // Picture columns follow the edge c0 to c3 and rows the edge c0 to c1. A picture 200 pixels
    // wide between x 10 and x 110 gets the factor 0.5, so its right edge lands on 110.
    const QTransform map((c3.x() - c0.x()) / w, (c3.y() - c0.y()) / w, (c1.x() - c0.x()) / h,
                         (c1.y() - c0.y()) / h, c0.x(), c0.y());
    painter.save();
    painter.setTransform(map, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QPointF(0, 0), picture);
    painter.restore();
}

void DrawRotatedText(QPainter &painter, QPoint origin, const QString &text, int angle, int charWidth,
                     int charHeight)
{
    if (text.isEmpty() || charHeight < 1 || charWidth < 1)
        return;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setFixedPitch(true);
    font.setPixelSize(charHeight);
    const int natural = std::max(1, QFontMetrics(font).averageCharWidth());
    // The stretch is a percentage of the font's natural width: 8 wanted over 10 natural gives 80.
    // The limits are those QFont accepts.
    font.setStretch(std::clamp(RoundHalfEven(100.0 * charWidth / natural), 1, 4000));
    painter.save();
    painter.setFont(font);
    painter.translate(origin);
    painter.rotate(-angle); // counter-clockwise on the screen
    painter.setBackgroundMode(Qt::TransparentMode);
    // drawText takes the baseline, so the ascent moves the top of the text onto the origin.
    painter.drawText(QPointF(0, QFontMetrics(font).ascent()), text);
    painter.restore();
}
