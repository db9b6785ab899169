/*
 * Turns a board description in millimetres into a colour picture, and holds the demonstration
 * board and the defects its parts can carry. Render sizes the canvas, sets its scale and origin,
 * and hands it to one Painter that the drawing functions share. Painting order matters throughout,
 * because later shapes cover earlier ones, both between the layers in Render and within a single
 * part. SetDefect and SetDefects only store a value in the part; DrawChip and DrawIc act on it at
 * the next Render. Symbols go through EncodeSymbol, whose module grid DrawCode paints as black
 * boxes on a white field.
 */
#include "platform/devices/VirtualBoard.h"

#define ZX_USE_UTF8
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Channels are in OpenCV's blue, green, red order, so kMask with its 110 in the middle is a green.
const cv::Scalar kTable(60, 60, 60);
const cv::Scalar kMask(40, 110, 30);
const cv::Scalar kClearRing(20, 45, 15);
const cv::Scalar kCopper(170, 190, 200);
const cv::Scalar kLead(215, 215, 215);
const cv::Scalar kChipBody(40, 45, 55);
const cv::Scalar kIcBody(25, 25, 25);
const cv::Scalar kSilk(235, 235, 235);
const cv::Scalar kSolder(200, 200, 205);
const cv::Scalar kWhite(255, 255, 255);
const cv::Scalar kBlack(0, 0, 0);

constexpr int kShift = 4; // sub-pixel bits of the OpenCV drawing calls
constexpr double kSub = 1 << kShift;

// Draws board-mm shapes into a board picture.
class Painter
{
public:
    explicit Painter(BoardPicture &picture) : m_pic(picture) {}

    // The result is in sixteenths of a pixel, not whole pixels: pixel position 100.25 becomes
    // 1604. Use it only with drawing calls that are also given kShift; cv::putText takes no shift,
    // so Text converts for itself.
    cv::Point ToPixel(double x, double y) const
    {
        double px = 0, py = 0;
        m_pic.BoardToPixel(x, y, px, py);
        return {static_cast<int>(std::nearbyint(px * kSub)), static_cast<int>(std::nearbyint(py * kSub))};
    }

    // A rectangle of size (du, dv) centred on the local point (u, v) of a frame at (x, y) turned by angleDeg.
    void Rect(double x, double y, double angleDeg, double u, double v, double du, double dv,
              const cv::Scalar &colour)
    {
        // Each corner is turned about the frame origin (x, y), not about the rectangle's own
        // centre, so a shape with an offset (u, v) swings round with its part. At 90 degrees the
        // local point (1, 0) lands at (x, y + 1). The corners are listed going round the outline,
        // as fillConvexPoly needs.
        const double a = angleDeg * std::numbers::pi / 180.0;
        const double c = std::cos(a), s = std::sin(a);
        const double us[4] = {u - du / 2, u + du / 2, u + du / 2, u - du / 2};
        const double vs[4] = {v - dv / 2, v - dv / 2, v + dv / 2, v + dv / 2};
        cv::Point pts[4];
        for (int i = 0; i < 4; ++i)
            pts[i] = ToPixel(x + us[i] * c - vs[i] * s, y + us[i] * s + vs[i] * c);
        cv::fillConvexPoly(m_pic.image, pts, 4, colour, cv::LINE_AA, kShift);
    }

    void Disk(double x, double y, double diameter, const cv::Scalar &colour)
    {
        // The radius needs the same fixed-point scaling as the centre: 1 mm at 50 pixels per mm is
        // a radius of 25 pixels, passed as 400. The floor of 1 below keeps a tiny disk from
        // rounding to radius 0.
        const int r = static_cast<int>(std::nearbyint(diameter / 2 * m_pic.pixelsPerMm * kSub));
        cv::circle(m_pic.image, ToPixel(x, y), std::max(r, 1), colour, cv::FILLED, cv::LINE_AA, kShift);
    }

    // Local point of a part frame to board mm.
    static void Local(double x, double y, double angleDeg, double u, double v, double &bx, double &by)
    {
        const double a = angleDeg * std::numbers::pi / 180.0;
        bx = x + u * std::cos(a) - v * std::sin(a);
        by = y + u * std::sin(a) + v * std::cos(a);
    }

    void Text(const std::string &text, double x, double y, double heightMm)
    {
        const int font = cv::FONT_HERSHEY_SIMPLEX;
        int baseline = 0;
        // The height of "0" at scale 1 is the yardstick: dividing the wanted pixel height by it
        // gives the font scale. Strokes are an eighth of the height, so 1 mm text at 50 pixels per
        // mm gets 6 pixels, and small text still gets 1.
        const cv::Size size = cv::getTextSize("0", font, 1.0, 1, &baseline);
        const double heightPx = heightMm * m_pic.pixelsPerMm;
        const double scale = heightPx / std::max(1, size.height);
        const int thickness = std::max(1, static_cast<int>(std::nearbyint(heightPx / 8)));
        double px = 0, py = 0;
        m_pic.BoardToPixel(x, y, px, py);
        cv::putText(m_pic.image, text, cv::Point(static_cast<int>(px), static_cast<int>(py)), font, scale,
                    kSilk, thickness, cv::LINE_AA);
    }

    // An axis-aligned rectangle between two board corners.
    void Box(double x0, double y0, double x1, double y1, const cv::Scalar &colour)
    {
        // The absolute differences let the two corners come in any order.
        Rect((x0 + x1) / 2, (y0 + y1) / 2, 0, 0, 0, std::fabs(x1 - x0), std::fabs(y1 - y0), colour);
    }

private:
    // Held by reference, so the picture must outlive the Painter, and its scale and origin must be
    // set before anything is drawn.
    BoardPicture &m_pic;
};

void DrawMark(Painter &p, const BoardMark &m)
{
    // The ring is a full disk of twice the diameter whose middle the copper then covers. A 1 mm
    // mark is left with a dark ring 0.5 mm wide.
    p.Disk(m.x, m.y, 2 * m.diameterMm, kClearRing);
    p.Disk(m.x, m.y, m.diameterMm, kCopper);
}

// Pads stay where the design puts them; body and leads carry the placement defects.
void DrawChip(Painter &p, const BoardPart &c)
{
    const double L = c.lengthMm, W = c.widthMm;
    // Each pad runs from 0.225 L to 0.675 L off the centre, so on a 2 mm chip it shows 0.35 mm
    // beyond the body end.
    for (double side : {-1.0, 1.0})
        p.Rect(c.x, c.y, c.angleDeg, side * 0.45 * L, 0, 0.45 * L, 1.15 * W, kCopper);
    if (c.defect == BoardDefect::Missing)
        return;
    double x = c.x, y = c.y, angle = c.angleDeg;
    // The shift is across the body in the part's own frame. A 1.25 mm wide chip moves 0.5 mm,
    // which for a part at 90 degrees means towards smaller x on the board.
    if (c.defect == BoardDefect::Shifted)
        Painter::Local(c.x, c.y, c.angleDeg, 0, VirtualBoard::kShiftFraction * W, x, y);
    if (c.defect == BoardDefect::Turned)
        angle += VirtualBoard::kTurnDegrees;
    // The strip covers 0.51 W to 0.73 W, just outside the body edge at 0.5 W, so the body drawn
    // next does not hide it. It overlaps the pads, which reach 0.575 W.
    if (c.defect == BoardDefect::SolderBridge)
        p.Rect(c.x, c.y, c.angleDeg, 0, 0.62 * W, 1.1 * L, 0.22 * W, kSolder);
    p.Rect(x, y, angle, 0, 0, L, W, kChipBody);
    for (double side : {-1.0, 1.0})
        p.Rect(x, y, angle, side * 0.4 * L, 0, 0.2 * L, W, kLead);
    if (c.polarized) {
        // The band covers 0.15 L to 0.25 L and so stays clear of the end caps, which start at 0.3
        // L.
        const double end = c.defect == BoardDefect::ReversedPolarity ? -1.0 : 1.0;
        p.Rect(x, y, angle, end * 0.2 * L, 0, 0.1 * L, 0.9 * W, kSilk);
    }
}

void DrawIc(Painter &p, const BoardPart &c)
{
    const double L = c.lengthMm, W = c.widthMm;
    const int n = std::max(1, c.leadsPerSide);
    // Leads are spread evenly about the centre: four at 1.27 mm pitch sit at -1.905, -0.635, 0.635
    // and 1.905.
    const auto leadU = [&](int i) { return (i - (n - 1) / 2.0) * c.pitchMm; };
    // Pads start 0.1 mm outside the body and end 0.3 mm past the lead tips. With a 3.9 mm body and
    // 1 mm leads, the pad covers 2.05 to 3.25 mm and the lead 1.95 to 2.95 mm.
    const double padV = W / 2 + 0.1 + (c.leadLengthMm + 0.2) / 2;
    for (double side : {-1.0, 1.0})
        for (int i = 0; i < n; ++i)
            p.Rect(c.x, c.y, c.angleDeg, leadU(i), side * padV, 0.6 * c.pitchMm, c.leadLengthMm + 0.2,
                   kCopper);
    if (c.defect == BoardDefect::Missing)
        return;
    double x = c.x, y = c.y, angle = c.angleDeg;
    if (c.defect == BoardDefect::Shifted)
        Painter::Local(c.x, c.y, c.angleDeg, 0, VirtualBoard::kShiftFraction * W, x, y);
    if (c.defect == BoardDefect::Turned)
        angle += VirtualBoard::kTurnDegrees;
    const double leadV = W / 2 + c.leadLengthMm / 2;
    for (double side : {-1.0, 1.0})
        for (int i = 0; i < n; ++i)
            p.Rect(x, y, angle, leadU(i), side * leadV, 0.45 * c.pitchMm, c.leadLengthMm, kLead);
    // The solder spans one pitch between the centres of the first two leads on the lower side,
    // hence the need for at least two leads.
    if (c.defect == BoardDefect::SolderBridge && n >= 2)
        p.Rect(x, y, angle, (leadU(0) + leadU(1)) / 2, -leadV, c.pitchMm, 0.6 * c.leadLengthMm, kSolder);
    p.Rect(x, y, angle, 0, 0, L, W, kIcBody);
    if (c.polarized) {
        // Pin 1 is the first lead of the lower side; reversed, the dot sits at the opposite corner.
        const double s = c.defect == BoardDefect::ReversedPolarity ? -1.0 : 1.0;
        double dx = 0, dy = 0;
        Painter::Local(x, y, angle, s * (-L / 2 + 0.18 * L), s * (-W / 2 + 0.25 * W), dx, dy);
        p.Disk(dx, dy, std::min(L, W) * 0.18, kSilk);
    }
}

void DrawCode(Painter &p, const BoardCode &code)
{
    const auto modules = VirtualBoard::EncodeSymbol(code.kind, code.content);
    // Content that cannot be encoded leaves no trace, not even the white field.
    if (modules.empty() || modules[0].empty())
        return;
    const int cols = static_cast<int>(modules[0].size());
    const int rows = static_cast<int>(modules.size());
    const double m = code.moduleMm;
    const double w = cols * m;
    // A Code 128 grid is requested one row high, so its height comes from heightMm; a Data Matrix
    // gets square cells.
    const double h = code.kind == BoardCodeKind::Code128 ? code.heightMm : rows * m;
    const double q = code.quietModules * m;
    p.Box(code.x - w / 2 - q, code.y - h / 2 - q, code.x + w / 2 + q, code.y + h / 2 + q, kWhite);
    const double rowH = h / rows;
    for (int r = 0; r < rows; ++r) {
        // Row 0 is the top of the symbol while board y runs upwards, so rows step down from the
        // upper edge.
        const double top = code.y + h / 2 - r * rowH;
        for (int c = 0; c < cols;) {
            if (!modules[r][c]) {
                ++c;
                continue;
            }
            // Adjacent dark modules are merged into one box, which avoids anti-aliased seams
            // inside a bar. Modules 3 to 5 at 0.2 mm become a single box 0.6 mm wide.
            int end = c;
            while (end < cols && modules[r][end])
                ++end;
            const double left = code.x - w / 2 + c * m;
            // Box edges fall on sub-pixel positions; an exact fill keeps module widths true.
            p.Box(left, top - rowH, left + (end - c) * m, top, kBlack);
            c = end;
        }
    }
}

} // namespace

std::vector<std::vector<bool>> VirtualBoard::EncodeSymbol(BoardCodeKind kind, const std::string &content)
{
    std::vector<std::vector<bool>> out;
    if (content.empty())
        return out;
    try {
        const auto format =
            kind == BoardCodeKind::Code128 ? ZXing::BarcodeFormat::Code128 : ZXing::BarcodeFormat::DataMatrix;
        // Margin 0 leaves the quiet zone to DrawCode, and the minimal size requested gives one
        // matrix cell per module.
        const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(0).encode(
            content, 0, kind == BoardCodeKind::Code128 ? 1 : 0);
        out.assign(bits.height(), std::vector<bool>(bits.width(), false));
        for (int y = 0; y < bits.height(); ++y)
            for (int x = 0; x < bits.width(); ++x)
                out[y][x] = bits.get(x, y);
    } catch (const std::exception &) {
        // Failure is reported as an empty grid, never as a partly filled one.
        out.clear();
    }
    return out;
}

VirtualBoard VirtualBoard::Demo()
{
    VirtualBoard b;
    b.marks = {{"F1", 3.0, 3.0, 1.0}, {"F2", 57.0, 42.0, 1.0}};
    // Chips keep the default 2.0 by 1.25 mm body of BoardPart.
    const auto chip = [](const std::string &name, double x, double y, double angle, bool polarized) {
        BoardPart p;
        p.name = name;
        p.kind = BoardPartKind::Chip;
        p.x = x;
        p.y = y;
        p.angleDeg = angle;
        p.polarized = polarized;
        return p;
    };
    const auto ic = [](const std::string &name, double x, double y, double angle, int leads, double length) {
        BoardPart p;
        p.name = name;
        p.kind = BoardPartKind::Ic;
        p.x = x;
        p.y = y;
        p.angleDeg = angle;
        p.lengthMm = length;
        p.widthMm = 3.9;
        p.leadsPerSide = leads;
        p.pitchMm = 1.27;
        p.leadLengthMm = 1.0;
        p.polarized = true;
        return p;
    };
    b.parts = {chip("R1", 12, 12, 0, false), chip("R2", 12, 18, 0, false),  chip("R3", 20, 12, 90, false),
               chip("C1", 28, 12, 0, false), chip("C2", 28, 18, 90, false), chip("D1", 36, 12, 0, true),
               ic("U1", 22, 28, 0, 4, 4.9),  ic("U2", 42, 28, 90, 7, 8.65)};
    // The label offsets clear the part in either orientation used here: an upright chip's pads
    // reach 1.35 mm above its centre, and U2's body 4.325 mm.
    for (const BoardPart &p : b.parts)
        b.texts.push_back({p.name, p.x - 1.0, p.y + (p.kind == BoardPartKind::Ic ? 6.0 : 1.6), 1.0});
    b.texts.push_back({"ZEP DEMO", 6.0, 6.0, 2.0});
    BoardCode bar;
    bar.kind = BoardCodeKind::Code128;
    bar.content = "ZEP970-0001";
    bar.x = 22;
    bar.y = 39;
    bar.moduleMm = 0.2;
    bar.heightMm = 4.0;
    bar.quietModules = 10;
    BoardCode dm;
    dm.kind = BoardCodeKind::DataMatrix;
    dm.content = "DM-0001";
    dm.x = 50;
    dm.y = 10;
    dm.moduleMm = 0.3;
    dm.quietModules = 2;
    b.codes = {bar, dm};
    return b;
}

const BoardPart *VirtualBoard::FindPart(const std::string &name) const
{
    // The first match wins if names repeat. The pointer goes into parts, so adding or removing
    // parts can invalidate it.
    for (const BoardPart &p : parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

bool VirtualBoard::SetDefect(const std::string &name, BoardDefect defect)
{
    for (BoardPart &p : parts)
        if (p.name == name) {
            p.defect = defect;
            return true;
        }
    return false;
}

bool VirtualBoard::SetDefects(const std::string &list, std::string &error)
{
    static const std::pair<const char *, BoardDefect> kNames[] = {
        {"Missing", BoardDefect::Missing},         {"Shifted", BoardDefect::Shifted},
        {"Turned", BoardDefect::Turned},           {"SolderBridge", BoardDefect::SolderBridge},
        {"ReversedPolarity", BoardDefect::ReversedPolarity}};
    const auto trimmed = [](std::string text) {
        const size_t first = text.find_first_not_of(" \t");
        const size_t last = text.find_last_not_of(" \t");
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    };
    // Items are collected first and applied only once the whole list has passed, so a bad item
    // leaves the board unchanged. Parts not named keep their present defect, and for a part named
    // twice the last entry wins.
    std::vector<std::pair<std::string, BoardDefect>> wanted;
    size_t start = 0;
    // The clamped end makes the last item finish at the list's end, after which start is one past
    // it and the loop stops. Empty items are skipped, so an empty list succeeds.
    while (start <= list.size()) {
        const size_t end = std::min(list.find(',', start), list.size());
        const std::string item = trimmed(list.substr(start, end - start));
        start = end + 1;
        if (item.empty())
            continue;
        const size_t colon = item.find(':');
        const std::string part = trimmed(item.substr(0, colon));
        // Without a colon the kind is empty and matches no name, so the item is rejected. Matching
        // is case-sensitive, and "None" is not accepted.
        const std::string kind = colon == std::string::npos ? std::string() : trimmed(item.substr(colon + 1));
        const auto named = std::find_if(std::begin(kNames), std::end(kNames),
                                        [&kind](const auto &n) { return kind == n.first; });
        if (!FindPart(part) || named == std::end(kNames)) {
            error = "unknown part or defect: \"" + item + "\"";
            return false;
        }
        wanted.emplace_back(part, named->second);
    }
    for (const auto &[part, defect] : wanted)
        SetDefect(part, defect);
    return true;
}

void VirtualBoard::ClearDefects()
{
    for (BoardPart &p : parts)
        p.defect = BoardDefect::None;
}

BoardPicture VirtualBoard::Render(double pixelsPerMm, double maxPixels) const
{
    BoardPicture pic;
    // The finite test is needed because NaN would pass the comparison with 1.
    if (!std::isfinite(pixelsPerMm) || pixelsPerMm < 1 || widthMm <= 0 || heightMm <= 0 || marginMm < 0)
        return pic;
    const double w = std::ceil((widthMm + 2 * marginMm) * pixelsPerMm);
    const double h = std::ceil((heightMm + 2 * marginMm) * pixelsPerMm);
    // Sizes are checked as doubles, before the casts to int could overflow. The demonstration
    // board at 50 pixels per mm needs 3300 by 2550 pixels.
    if (w * h > maxPixels || w > 1e6 || h > 1e6)
        return pic;
    pic.image = cv::Mat(static_cast<int>(h), static_cast<int>(w), CV_8UC3, kTable);
    pic.pixelsPerMm = pixelsPerMm;
    pic.originX = -marginMm;
    pic.originY = -marginMm;
    Painter p(pic);
    p.Box(0, 0, widthMm, heightMm, kMask);
    for (const BoardMark &m : marks)
        DrawMark(p, m);
    // Text goes down before codes and parts, so a symbol's white field or a component body covers
    // any text beneath it.
    for (const BoardSilkText &t : texts)
        p.Text(t.text, t.x, t.y, t.heightMm);
    for (const BoardCode &c : codes)
        DrawCode(p, c);
    for (const BoardPart &c : parts) {
        if (c.kind == BoardPartKind::Chip)
            DrawChip(p, c);
        else
            DrawIc(p, c);
    }
    return pic;
}
