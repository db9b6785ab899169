/*
 * Turns one mouse drag into a list of frame specs, and connects the editor to the open program's
 * store. LayoutTool takes the working rectangle from WorkRect, gets the body's sides and angle
 * from Orient, and lets one case per tool append specs through the placing helpers. Later steps in
 * a case address frames by position, so the order of appending matters: the body comes first, then
 * the inner frame if there is one, then pins or ends. Layout keeps no state between calls; the
 * store functions read the global program objects afresh on each call.
 */
#include "editor/FrameGenerator.h"

#include "foundation/FieldFrames.h"
#include "foundation/FrameModel.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgMain.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace FrameGenerator {

namespace {

// Brings an angle into 0..359. The remainder of a negative number is negative in C++, so 360 is
// added before the second remainder: -90 gives 270, and 450 gives 90.
int Norm(int angle)
{
    return ((angle % 360) + 360) % 360;
}

// The body on the working rectangle after the orientation: L, T the screen corner, W the long
// side, H the short one (unless the tool keeps the drag's sides), and the angle.
struct BodyRect
{
    int L = 0;
    int T = 0;
    // W and H are sizes before turning. At 90 and 270 the body therefore covers H pixels across
    // the screen and W pixels down it, while L and T stay the screen corner.
    int W = 0;
    int H = 0;
    int angle = 0;
};

// The angle is normalised here, so callers may pass sums such as 270 + 270, which is stored as
// 180.
FrameSpec Spec(int frame, int left, int top, int width1, int height1, int fx, bool jx, const QString &kind)
{
    FrameSpec spec;
    spec.frame = frame;
    spec.left = left;
    spec.top = top;
    spec.width1 = width1;
    spec.height1 = height1;
    spec.fx = Norm(fx);
    spec.jx = jx;
    spec.kind = kind;
    return spec;
}

FrameSpec BodySpec(const BodyRect &b, bool jx, const QString &kind)
{
    return Spec(Body, b.L, b.T, b.W, b.H, b.angle, jx, kind);
}

// The inner frame at half size, centred in the body's control rectangle.
FrameSpec InnerHalf(const BodyRect &b, bool jx)
{
    int width = 0, height = 0;
    // The extent on the screen is needed because the spec's left and top are those of the turned
    // control, not of the unturned body.
    FieldFrames::RotatedExtent(b.W, b.H, b.angle, width, height);
    // A quarter of the extent on each side leaves the middle half. A 100 by 40 body at angle 0
    // gives offsets 25 and 10 and a 50 by 20 frame.
    return Spec(F00, b.L + RoundHalfEven(width / 4.0), b.T + RoundHalfEven(height / 4.0), RoundHalfEven(b.W / 2.0),
                RoundHalfEven(b.H / 2.0), b.angle, jx, QStringLiteral("OCV"));
}

// A pin at offset f along an edge of the body from its local -x end, gap g off the edge; the
// pin's width1 lies across the edge and its height1 along it.
FrameSpec PlacePin(const BodyRect &b, bool upper, int frame, double f, int gap, int width1, int height1,
                   const QString &kind)
{
    // The offset f runs along the body's local x axis, which points right at 0, up at 90, left at
    // 180 and down at 270. The local upper edge turns with it and lies on the screen's top, left,
    // bottom and right in that order. With L = 100, W = 140, f = 14 and a height1 of 30, the pin's
    // left is 114 at angle 0 and 100 + 140 - 14 - 30 = 196 at 180.
    const double L = b.L, T = b.T, W = b.W;
    int left = 0, top = 0;
    switch (b.angle) {
    case 90:
        left = upper ? b.L - gap - width1 : b.L + b.H + gap;
        top = RoundHalfEven(T + W - height1 - f);
        break;
    case 180:
        left = RoundHalfEven(L + W - f - height1);
        top = upper ? b.T + b.H + gap : b.T - gap - width1;
        break;
    case 270:
        left = upper ? b.L + b.H + gap : b.L - gap - width1;
        top = RoundHalfEven(T + f);
        break;
    default:
        left = RoundHalfEven(L + f);
        top = upper ? b.T - gap - width1 : b.T + b.H + gap;
        break;
    }
    // The pin's own angle points away from the body, and that is what puts width1 across the edge.
    // Polarity is on for every pin, whatever the body has.
    return Spec(frame, left, top, width1, height1, b.angle + (upper ? 90 : 270), true, kind);
}

// A pin-row template: ratios of a body side, gap in pixels, margin ratio of the long side, count.
struct PinRow
{
    double widthRatio;
    double heightRatio;
    int gap;
    double marginRatio;
    int count;
};

// Pins first..first + count - 1 spread along one long side; pins too long for the side are
// shortened so that the row fits.
void PlaceRow(const BodyRect &b, bool upper, int first, const PinRow &row, int side, const QString &kind,
              std::vector<FrameSpec> &out)
{
    // The count must be at least 1, since the shortening below divides by it, and first + count -
    // 1 must stay within the consecutive F01..F08 values.
    const int n = row.count;
    const int width1 = RoundHalfEven(side * row.widthRatio);
    int height1 = RoundHalfEven(side * row.heightRatio);
    const int m = RoundHalfEven(b.W * row.marginRatio);
    // The limit lets neighbouring pins share an edge pixel. For four pins with W = 100, m = 10 and
    // height1 = 24, 96 + 20 = 116 reaches 103, so height1 becomes 83 / 4 = 20.75, rounded to 21.
    if (n * height1 + 2 * m >= n + b.W - 1)
        height1 = RoundHalfEven(double(n + b.W - 2 * m - 1) / n);
    for (int i = 1; i <= n; ++i) {
        // The first pin starts at the margin and the last ends at W - m, with equal steps between.
        // In the example above the offsets are 10, 29.67, 49.33 and 69. They stay fractional until
        // PlacePin rounds the final position, so rounding errors do not add up along the row. A
        // single pin sits at the margin, which also avoids dividing by zero.
        const double f = n < 2 ? m : m + double(b.W - 2 * m - height1) * (i - 1) / (n - 1);
        out.push_back(PlacePin(b, upper, first + i - 1, f, row.gap, width1, height1, kind));
    }
}

// Body, inner frame and the two end frames of a chip: ends of half the body's length and 1.12 of
// its width, centred across it and overlapping each short side by the given pixels. The -x end
// (F01) is turned by angle + 180, the +x end (F02) by the angle.
void ChipFrames(const BodyRect &b, int overlap, std::vector<FrameSpec> &out)
{
    // The panel and its four models are scratch objects for the arithmetic. Only plain specs
    // copied from them leave this function.
    TFramePanel panel;
    TFrameModel &body = *TFrameModel::Create(panel);
    TFrameModel &inner = *TFrameModel::Create(panel);
    TFrameModel &plusEnd = *TFrameModel::Create(panel);
    TFrameModel &minusEnd = *TFrameModel::Create(panel);
    body.WriteFx(b.angle); // the inner frame takes the angle the body had
    FieldFrames::ArrangeChipFrames(body, inner, plusEnd, minusEnd, b.L, b.T, b.W, b.H, b.angle, 0.5, 1.12,
                                   -overlap);
    // The empty kind means that the template keeps its own until a tool calls SetKind. Polarity
    // starts on, and tools that need it off clear it afterwards.
    const auto take = [](int frame, const TFrameModel &m) {
        return Spec(frame, m.Left, m.Top, m.width1(), m.height1(), m.Fx(), true, QString());
    };
    // Callers rely on this order: index 0 is the body, 1 the inner frame and the last two the
    // ends. Trimming the list to one or two entries drops the ends.
    out.push_back(take(Body, body));
    out.push_back(take(F00, inner));
    out.push_back(take(F01, minusEnd));
    out.push_back(take(F02, plusEnd));
}

// The chip layout with the ends 19 pixels over the body, placed from the rounded end sizes.
void ChipSilkFrames(const BodyRect &b, std::vector<FrameSpec> &out)
{
    ChipFrames(b, 19, out);
    // These references point into the vector, so nothing may be appended while they are in use.
    FrameSpec &minusEnd = out[out.size() - 2];
    FrameSpec &plusEnd = out.back();
    const int w = minusEnd.width1, h = minusEnd.height1;
    if (b.angle == 0 || b.angle == 180) {
        // The low end's far edge lands 19 pixels inside the body, and the high end starts 19
        // pixels before the body's other edge. With L = 100, W = 200 and w = 100 the lefts are 19
        // and 281, so the low end reaches 119 and the high end overlaps 281 to 300.
        const int lowLeft = RoundHalfEven(b.L + 15.0 - w) + 4;
        const int highLeft = b.L + b.W - 15 - 4;
        const int top = RoundHalfEven(b.T - (h - b.H) / 2.0);
        // F01 stays at the body's local -x end, which is on the screen's left at 0 and on its
        // right at 180.
        minusEnd.left = b.angle == 0 ? lowLeft : highLeft;
        plusEnd.left = b.angle == 0 ? highLeft : lowLeft;
        minusEnd.top = plusEnd.top = top;
    } else {
        // In the upright case h lies across the screen and w down it, so the same arithmetic runs
        // along the vertical axis. At 90 the local -x end is at the bottom.
        const int left = RoundHalfEven(b.L - (h - b.H) / 2.0);
        const int bottomTop = RoundHalfEven(b.T + b.W - 15.0) - 4;
        const int upperTop = RoundHalfEven(b.T + 15.0 - w) + 4;
        minusEnd.top = b.angle == 90 ? bottomTop : upperTop;
        plusEnd.top = b.angle == 90 ? upperTop : bottomTop;
        minusEnd.left = plusEnd.left = left;
    }
}

// Step 1.5: lengthwise rectangles are swapped, the angle by the drag direction.
BodyRect Orient(const Drag &drag, int L, int T, int W, int H)
{
    BodyRect b{L, T, W, H, 0};
    // Only the taller case swaps the sides, so a square counts as lying flat. A drag from (50,
    // 200) up to (90, 80) is 40 wide and 120 high; it becomes W = 120, H = 40 at angle 90. L and T
    // are left alone.
    if (W < H) {
        std::swap(b.W, b.H);
        b.angle = drag.downY >= drag.curY ? 90 : 270;
    } else {
        b.angle = drag.curX >= drag.downX ? 0 : 180;
    }
    return b;
}

// Changes every spec of the given template and does nothing when the list has none.
void SetKind(std::vector<FrameSpec> &frames, int frame, const QString &kind)
{
    for (FrameSpec &spec : frames)
        if (spec.frame == frame)
            spec.kind = kind;
}

// The four pin tools with two rows: body, inner frame with polarity off, upper and lower rows.
void TwoRows(const BodyRect &b, const PinRow &upper, const PinRow &lower, bool ofShortSide, const ModeKinds &kinds,
             std::vector<FrameSpec> &out)
{
    out.push_back(BodySpec(b, false, QStringLiteral("BODY")));
    out.push_back(InnerHalf(b, false));
    // The pin ratios refer to this side only. The row's margin and spacing come from the long side
    // in either case.
    const int side = ofShortSide ? b.H : b.W;
    PlaceRow(b, true, F01, upper, side, kinds.pin, out);
    // The lower row continues the numbering of the upper one: two upper pins and three lower ones
    // use F01, F02 and then F03 to F05.
    PlaceRow(b, false, F01 + upper.count, lower, side, kinds.pin, out);
}

} // namespace

// The table is built on the first call and never changes, so pointers from ToolByTag stay valid.
// The tag identifies a tool; the keyword does not, since three buttons share FreeFrame.
const std::vector<ToolButton> &ToolButtons()
{
    static const std::vector<ToolButton> buttons = {
        {"BtnSelect", "选取", "Select", "Select", kToolSelect},
        {"BtnMoveTo", "移动到", "Move To", "MoveTo", kToolMoveTo},
        {"BtnSingle", "单框", "Single", "FreeFrame", kToolFreeFrame},
        {"BtnSingleP", "极性单框", "Polarity Single", "FreeFrame", kToolFreeFrameP},
        {"BtnSingleAndSilk", "带丝印单框", "Single(Silk)", "FreeFrameS", kToolFreeFrameS},
        {"BtnCircular", "圆", "Circle", "FreeFrame", kToolCircle},
        {"BtnSilk", "添加丝印框", "Add Silk Frame", "AddSilk", kToolAddSilk},
        {"BtnPin", "添加焊点框", "Add Solder Frame", "AddPin", kToolAddPin},
        {"BtnCompLib", "元件库", "Library", "CompLib", kToolCompLib},
        {"BtnChipC", "电容类", "Capacitance", "ChipC", kToolChipC},
        {"BtnChipPolarity", "极性两脚件", "Polarity single", "ChipP", kToolChipP},
        {"BtnChipRS", "电阻类(带丝印框)", "Resistance(Silk)", "ChipR", kToolChipR},
        {"BtnU3", "三极管", "3-Pin", "U3", kToolU3},
        {"BtnU13", "大功率管", "Big Power", "U13", kToolU13},
        {"BtnU4", "四脚管", "4-pin", "U4", kToolU4},
        {"BtnU5", "五脚管", "5-pin", "U5", kToolU5},
        {"BtnU6", "六脚排阻", "6-pin", "U6", kToolU6},
        {"BtnU8", "八脚排阻", "8-pin", "U8", kToolU8},
        {"BtnSop", "SOP件", "SOP", "SOP", kToolSop},
        {"BtnQfp", "QFP件", "QFP", "QFP", kToolQfp},
        {"BtnIcCross", "IC直角", "IC Right-angle", "IcCross", kToolIcCross},
        {"BtnIcSide", "IC边", "IC Edge", "IcSide", kToolIcSide},
    };
    return buttons;
}

const ToolButton *ToolByTag(int tag)
{
    for (const ToolButton &button : ToolButtons())
        if (button.tag == tag)
            return &button;
    return nullptr;
}

// Body and BFH lie just outside the F00..F08 run and need their own names. The others are numbered
// by their distance from F00, so F03 gives Fra03; that holds only while those values stay
// consecutive.
QString TemplateName(int frame)
{
    if (frame == Body)
        return QStringLiteral("FraBody");
    if (frame == BFH)
        return QStringLiteral("FraBFH");
    return QStringLiteral("Fra0") + QString::number(frame - F00);
}

TemplateDefaults DefaultsOf(int frame)
{
    TemplateDefaults d;
    switch (frame) {
    case Body:
        // A Windows colour keeps red in its low byte, so the body is red and its handles are blue.
        d.color = 0x0000FF;
        d.handleColor = 0xFF0000;
        d.handleSize = 6;
        d.isBody = true;
        d.kind = QStringLiteral("OTHER");
        d.width1 = 40;
        d.height1 = 20;
        break;
    case F00:
        d.width1 = 75;
        d.kind = QStringLiteral("SILK");
        break;
    case BFH:
        d.color = 0x0000FF;
        d.width1 = d.height1 = 50;
        d.isBody = true;
        d.ellipse = true;
        d.kind = QStringLiteral("OTHER");
        break;
    default:
        // The pins F01 to F04 face up and the later ones down. They have no kind of their own, so
        // the field stays empty.
        d.fx = frame <= F04 ? 90 : 270;
        break;
    }
    return d;
}

// The values fill ModeKinds by position: pin, end, single, polarity single, circle. Modes other
// than 1, 3 and 4 take the default set.
ModeKinds KindsForMode(int applicationMode)
{
    const QString other = QStringLiteral("OTHER");
    switch (applicationMode) {
    case 1:
        return {other, QStringLiteral("RGLUE"), other, QStringLiteral("RGLUE"), QStringLiteral("HOLE")};
    case 3:
        return {QStringLiteral("SOLDER"), QStringLiteral("SOLDER2"), QStringLiteral("SOLDER"), QStringLiteral("BGA"),
                QStringLiteral("HOLE")};
    case 4:
        return {other, QStringLiteral("IC"), QStringLiteral("SHORT2"), QStringLiteral("CREST"),
                QStringLiteral("CREST")};
    default:
        return {other, QStringLiteral("IC"), other, other, QStringLiteral("HOLE")};
    }
}

// The result no longer tells which way the mouse went, so the code that chooses angles needs the
// drag as well.
void WorkRect(const Drag &drag, int &left, int &top, int &width, int &height)
{
    left = std::min(drag.downX, drag.curX);
    top = std::min(drag.downY, drag.curY);
    width = std::abs(drag.curX - drag.downX);
    height = std::abs(drag.curY - drag.downY);
}

// The sum counts, not each side: 19 by 0 is too small, while 20 by 0 and 10 by 10 pass. LayoutTool
// does not make this test itself.
bool TooSmall(int width, int height)
{
    return width + height < 20;
}

Layout LayoutTool(int tool, const Drag &drag, int applicationMode, bool libraryHasRows)
{
    Layout layout;
    WorkRect(drag, layout.left, layout.top, layout.width, layout.height);
    // The select and move tools, and tags without a button, still report the dragged rectangle,
    // with angle 0 and no frames.
    if (tool == kToolSelect || tool == kToolMoveTo || !ToolByTag(tool))
        return layout;
    const int L = layout.left, T = layout.top;
    const ModeKinds kinds = KindsForMode(applicationMode);
    const QString bodyKind = QStringLiteral("BODY"), shortKind = QStringLiteral("SHORT"),
                  pinGroup = QStringLiteral("IcPinGP"), alone = QStringLiteral("1");
    std::vector<FrameSpec> &out = layout.frames;
    BodyRect b = Orient(drag, L, T, layout.width, layout.height);

    switch (tool) {
    case kToolU3: {
        out.push_back(BodySpec(b, true, bodyKind));
        out.push_back(InnerHalf(b, true));
        // Both pin sizes come from the long side. For W = 100 they are 36 across and 21 along the
        // edge; the upper pin starts at 39.5 and the lower two at 7 and 72, which leaves 7 pixels
        // at both ends.
        const int w = RoundHalfEven(b.W * 0.357), h = RoundHalfEven(b.W * 0.214);
        out.push_back(PlacePin(b, true, F01, (b.W - h) / 2.0, 10, w, h, kinds.pin));
        out.push_back(PlacePin(b, false, F02, RoundHalfEven(0.07 * b.W), 10, w, h, kinds.pin));
        out.push_back(PlacePin(b, false, F03, b.W - 0.07 * b.W - h, 10, w, h, kinds.pin));
        break;
    }
    case kToolU13: {
        out.push_back(BodySpec(b, true, bodyKind));
        out.push_back(InnerHalf(b, true));
        const int tabH = RoundHalfEven(b.W * 0.55);
        out.push_back(PlacePin(b, true, F01, (b.W - tabH) / 2.0, 17, RoundHalfEven(b.W * 0.275), tabH, kinds.pin));
        // With no margin the outer two of the three pins are flush with the body's ends. For W =
        // 100 they are 27 long and start at 0, 36.5 and 73.
        PlaceRow(b, false, F02, {0.292, 0.267, 17, 0.0, 3}, b.W, kinds.pin, out);
        break;
    }
    case kToolU4:
        TwoRows(b, {0.357, 0.214, 10, 0.1, 2}, {0.357, 0.214, 10, 0.1, 2}, false, kinds, out);
        break;
    case kToolU5:
        TwoRows(b, {0.357, 0.214, 10, 0.1, 2}, {0.357, 0.2, 10, 0.05, 3}, false, kinds, out);
        break;
    case kToolU6:
        TwoRows(b, {0.4, 0.4, 10, 0.1, 3}, {0.4, 0.4, 10, 0.1, 3}, true, kinds, out);
        break;
    case kToolU8:
        TwoRows(b, {0.4, 0.4, 8, 0.1, 4}, {0.4, 0.4, 8, 0.1, 4}, true, kinds, out);
        break;
    case kToolSop: {
        out.push_back(BodySpec(b, true, bodyKind));
        out.push_back(InnerHalf(b, true));
        // Each long side gets one strip over its whole length instead of single pins. The strips
        // follow the body and the inner frame, hence the indices 2 and 3 below.
        const int strip = RoundHalfEven(b.H * 0.6), length = b.W;
        out.push_back(PlacePin(b, true, F01, 0, 8, strip, length, shortKind));
        out.push_back(PlacePin(b, false, F02, 0, 8, strip, length, shortKind));
        out[2].hint = out[3].hint = pinGroup;
        break;
    }
    case kToolQfp: {
        out.push_back(BodySpec(b, true, bodyKind));
        out.push_back(InnerHalf(b, true));
        // The strips stand on fixed screen sides, right, top, left and bottom for F01 to F04, so
        // their lengths are the drag's own sides and not the swapped ones. Only their thickness
        // uses the short side: a 200 by 100 drag gives strips 60 thick.
        const int strip = RoundHalfEven(b.H * 0.6), Ws = layout.width, Hs = layout.height;
        out.push_back(Spec(F01, L + Ws + 8, T, strip, Hs, 0, true, shortKind));
        out.push_back(Spec(F02, L, T - 8 - strip, strip, Ws, 90, true, shortKind));
        out.push_back(Spec(F03, L - 8 - strip, T, strip, Hs, 180, true, shortKind));
        out.push_back(Spec(F04, L, T + Hs + 8, strip, Ws, 270, true, shortKind));
        for (size_t i = 2; i < out.size(); ++i)
            out[i].hint = pinGroup;
        break;
    }
    case kToolIcCross: {
        const bool right = drag.curX >= drag.downX, down = drag.curY > drag.downY;
        // The angle comes from the quadrant of the drag, not from the longer side, so the result
        // of Orient is replaced. A level drag counts as upward: level to the right gives 90.
        b = BodyRect{L, T, layout.width, layout.height, right ? (down ? 0 : 90) : (down ? 270 : 180)};
        // This makes W the side along the local x axis, so here W may be the shorter one.
        if (b.angle == 90 || b.angle == 270)
            std::swap(b.W, b.H);
        out.push_back(BodySpec(b, true, bodyKind));
        const int strip = RoundHalfEven(b.H * 0.6);
        // The two strips lie on the sides that meet at the press point. Dragging right and down
        // starts at the top left, so F01 goes above and F02 to the left; the cases below turn that
        // pair with the angle.
        int p1x = L, p1y = T - 8 - strip, p2x = L - 8 - strip, p2y = T;
        switch (b.angle) {
        case 90:
            p1x = L - 8 - strip, p1y = T, p2x = L, p2y = T + 8 + b.W;
            break;
        case 180:
            p1x = L, p1y = T + 8 + b.H, p2x = L + 8 + b.W, p2y = T;
            break;
        case 270:
            p1x = L + b.H + 8, p1y = T, p2x = L, p2y = T - 8 - strip;
            break;
        default:
            break;
        }
        out.push_back(Spec(F01, p1x, p1y, strip, b.W, b.angle + 90, true, shortKind));
        out.push_back(Spec(F02, p2x, p2y, strip, b.H, b.angle + 180, true, shortKind));
        // This tool has no inner frame, so the strips are at 1 and 2.
        out[1].hint = out[2].hint = pinGroup;
        break;
    }
    case kToolIcSide: {
        const int W = layout.width, H = layout.height;
        int angle = 0;
        // The angle points across the strip, whereas Orient's runs along the longer side. A 200 by
        // 30 drag downwards gives angle 270, width1 30 and height1 200, and the frame covers
        // exactly the dragged rectangle.
        if (H < W)
            angle = drag.downY >= drag.curY ? 90 : 270;
        else
            angle = drag.curX >= drag.downX ? 0 : 180;
        const bool across = angle == 90 || angle == 270;
        out.push_back(Spec(Body, L, T, across ? H : W, across ? W : H, angle, true, shortKind));
        out[0].hint = pinGroup;
        // The component angle is read from b at the end, so the strip's angle has to be written
        // back.
        b.angle = angle;
        break;
    }
    case kToolChipC:
        ChipFrames(b, 15, out);
        out[0].jx = false;
        // The inner frame stays in the list so that the positions hold, but it is neither
        // previewed nor stored.
        out[1].shown = out[1].stored = false;
        SetKind(out, Body, bodyKind);
        SetKind(out, F01, kinds.end);
        SetKind(out, F02, kinds.end);
        break;
    case kToolChipP: {
        ChipFrames(b, 15, out);
        // In mode 1 the end kind is RGLUE, so this tool takes the pin kind, OTHER, for its ends
        // instead.
        const QString endKind = applicationMode == 1 ? kinds.pin : kinds.end;
        SetKind(out, Body, bodyKind);
        SetKind(out, F00, QStringLiteral("OCV"));
        SetKind(out, F01, endKind);
        SetKind(out, F02, endKind);
        out[0].hint = out[1].hint = QStringLiteral("JDYZ");
        break;
    }
    case kToolChipR:
    case kToolFreeFrameS:
        ChipSilkFrames(b, out);
        out[0].jx = false;
        out[1].jx = false;
        SetKind(out, F00, QStringLiteral("OCV"));
        if (tool == kToolChipR) {
            SetKind(out, Body, bodyKind);
            SetKind(out, F01, kinds.end);
            SetKind(out, F02, kinds.end);
        } else {
            SetKind(out, Body, QStringLiteral("OTHER"));
            // The silk single frame keeps only the body and the inner frame.
            out.resize(2);
        }
        break;
    case kToolCompLib:
    case kToolFreeFrame:
    case kToolFreeFrameP:
        // Without library rows the list stays empty, though the angle below is still set.
        if (tool == kToolCompLib && !libraryHasRows)
            break;
        ChipFrames(b, 15, out);
        // Only the body is kept. The library tool leaves its kind empty and its polarity on.
        out.resize(1);
        if (tool == kToolFreeFrame) {
            out[0].kind = kinds.single;
            // The plain single frame has polarity only when its kind is SHORT2, which is the case
            // in mode 4.
            out[0].jx = kinds.single == QStringLiteral("SHORT2");
            out[0].hint = alone;
        } else if (tool == kToolFreeFrameP) {
            out[0].kind = kinds.polaritySingle;
            out[0].hint = alone;
        }
        break;
    case kToolAddSilk:
        out.push_back(Spec(F00, L, T, b.W, b.H, b.angle, false, QStringLiteral("OCV")));
        out[0].hint = alone;
        break;
    case kToolAddPin:
        out.push_back(Spec(F08, L, T, b.W, b.H, b.angle, true, QStringLiteral("OTHER")));
        out[0].hint = alone;
        break;
    case kToolCircle:
        out.push_back(Spec(BFH, L, T, b.W, b.H, b.angle, false, kinds.circle));
        out[0].hint = alone;
        break;
    default:
        break;
    }
    layout.angle = b.angle;
    return layout;
}

namespace {

class SideComponentStore : public IComponentStore
{
public:
    void AddComponentWindow(double xmm, double ymm, int width1, int height1, int angle, bool jx, bool needInspect,
                            const QString &inspectKind, bool isBody, const QString &hint,
                            const QString &name) override
    {
        // Without a valid mark the window is dropped silently. The store takes its arguments in
        // another order than this interface: name comes before hint, and the position goes last.
        if (HasCurrentMark())
            gSideDataManage->AddComponentWindow(gSideDataManage->CurrentMark, width1, height1, angle, 0, jx,
                                                inspectKind, needInspect, isBody, name, hint, xmm, ymm);
    }
    bool AddComponent(const QString &name, double xmm, double ymm) override
    {
        // The mark test must come first, because it also guards the pointer used after it. A
        // negative result from the store counts as failure.
        return HasCurrentMark() && gSideDataManage->AddComponent(name, 0, 0, 0, 0, QString(), QString(),
                                                                 gSideDataManage->CurrentMark, xmm, ymm) >= 0;
    }
    int NextWindowId() override
    {
        if (!gSideDataManage)
            return 0;
        // The counter is raised before it is read, so with a highest id of 41 the new window gets
        // 42. Without side data the id is 0.
        gSideDataManage->SetMaxYJIDD(gSideDataManage->MaxYJIDD() + 1);
        return gSideDataManage->MaxYJIDD();
    }
    // Only reads the counter; NextComponentId is the call that raises it.
    int HighestComponentId() override { return gdsProgMain ? gdsProgMain->YJID() : 0; }
};

StandardLibrarySeam &LibrarySeam()
{
    // One shared object, so a reference from TheStandardLibrary also sees a library set later. Its
    // functions are empty until then and must be tested before a call, as calling an empty
    // std::function throws.
    static StandardLibrarySeam seam;
    return seam;
}
} // namespace

void SetStandardLibrary(StandardLibrarySeam seam)
{
    LibrarySeam() = std::move(seam);
}

const StandardLibrarySeam &TheStandardLibrary()
{
    return LibrarySeam();
}

// The store holds no data of its own, so the same reference serves whichever program is open at
// the time of a call.
IComponentStore &ProgramComponentStore()
{
    static SideComponentStore store;
    return store;
}

bool HasCurrentMark()
{
    // The order matters: the pointer is tested before the mark is looked up through it.
    return gProgramOpen.load() && gSideDataManage && gSideDataManage->IsMarkValid(gSideDataManage->CurrentMark);
}

int NextComponentId()
{
    if (!gdsProgMain)
        return 0;
    gdsProgMain->SetYJID(gdsProgMain->YJID() + 1);
    return gdsProgMain->YJID();
}

} // namespace FrameGenerator
