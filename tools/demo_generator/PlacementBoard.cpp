/*
 * Paints pictures of circuit boards from a list of placed parts, and writes and reads that list as
 * placement text, either quoted CSV or padded columns. LeadsOf turns a footprint shape into pads
 * and leads in the part's own frame; painting, extents, the pad 1 offset and the lead list all
 * derive from it, so they agree. Rendering starts from a VirtualBoard picture, then adds pads and
 * bodies part by part; a defect alters what sits on the pads, not where the pads lie. Text
 * positions of through-hole parts refer to pad 1, and the reader returns them unconverted.
 */
#include "tools/demo_generator/PlacementBoard.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <map>
#include <cmath>
#include <numbers>

namespace {

// These go straight to the OpenCV drawing calls, so their components follow the channel order of
// the picture's image.
const cv::Scalar kCopper(170, 190, 200);
const cv::Scalar kHole(20, 30, 20);
const cv::Scalar kLead(215, 215, 215);
const cv::Scalar kSolder(200, 200, 205);
const cv::Scalar kChipBody(40, 45, 55);
const cv::Scalar kIcBody(25, 25, 25);
const cv::Scalar kResistorBody(140, 185, 215);
const cv::Scalar kCanBody(120, 55, 25);
const cv::Scalar kMarking(225, 225, 225);
const cv::Scalar kPin(60, 170, 210);

// Fractional bits of the drawing coordinates: positions and radii are handed to OpenCV in 1/16
// pixel. ToPixel, the disk radius and both drawing calls must use the same shift, or shapes land
// 16 times off.
constexpr int kShift = 4;
constexpr double kSub = 1 << kShift;
constexpr double kThPad = 1.6;  // through-hole pad diameter
constexpr double kThHole = 0.9; // drilled hole
constexpr double kThLead = 0.6; // lead wire

// One lead of a footprint in the part's frame: the pad's centre and size on the board, and the lead
// (or lead tip) the body carries.
struct Lead
{
    double u = 0, v = 0;
    double padDu = 0, padDv = 0; // 0: a round through-hole pad
    double leadDu = 0, leadDv = 0;
};

// Matches the start of the class name, so "AXIAL" finds "AXIAL-0.4".
bool Is(const FootprintShape &s, const char *prefix)
{
    return s.name.rfind(prefix, 0) == 0;
}

// A chip is a surface-mount part with no leads per side. The through-hole test is needed because
// axial and radial parts also have leadsPerSide 0.
bool IsChip(const FootprintShape &s)
{
    return !s.throughHole && s.leadsPerSide == 0;
}

// Leads in pin order: pin 1 first, counter-clockwise seen from the top.
std::vector<Lead> LeadsOf(const FootprintShape &s)
{
    std::vector<Lead> leads;
    const double L = s.bodyL, W = s.bodyW;
    const int n = s.leadsPerSide;
    // Centres n leads on the body: for n = 4 and pitch 1.27 the positions are -1.905, -0.635,
    // 0.635 and 1.905.
    const auto along = [&](int i) { return (i - (n - 1) / 2.0) * s.pitch; };
    if (IsChip(s)) {
        // Chip pads reach past the body ends so that copper stays visible. For 0603 (L = 1.6) a
        // pad is 0.72 wide, centred at 0.72, and so runs from 0.36 to 1.08 while the body ends at
        // 0.8.
        for (double side : {-1.0, 1.0})
            leads.push_back({side * 0.45 * L, 0, 0.45 * L, 1.15 * W, 0.2 * L, W});
        return leads;
    }
    if (s.throughHole) {
        if (s.sides == 1) { // one row of pins along the body
            for (int i = 0; i < n; ++i)
                leads.push_back({along(i), 0, 0, 0, 0.64, 0.64});
        } else if (n == 0) { // axial or radial: two leads along the body axis
            for (double side : {-1.0, 1.0})
                leads.push_back({side * s.pitch / 2, 0, 0, 0, kThLead, kThLead});
        } else { // DIP
            // For DIP-8 this is 3.175 + 0.635 = 3.81, which puts the two rows 7.62 mm apart. The
            // second row below runs backwards to keep the counter-clockwise pin order.
            const double v = W / 2 + s.leadLength / 2;
            for (int i = 0; i < n; ++i)
                leads.push_back({along(i), -v, 0, 0, kThLead, kThLead});
            for (int i = n - 1; i >= 0; --i)
                leads.push_back({along(i), v, 0, 0, kThLead, kThLead});
        }
        return leads;
    }
    // The pad starts 0.1 mm outside the body and is 0.2 mm longer than the lead. For SOIC-8 it is
    // centred at 1.95 + 0.1 + 0.6 = 2.65 and covers 2.05 to 3.25.
    const double padV = W / 2 + 0.1 + (s.leadLength + 0.2) / 2;
    // Three leads do not fit the equal-sides scheme below, so they are placed by hand: two on the
    // lower side, one pitch either side of the middle, and one in the middle of the upper side.
    // leadsPerSide is not used for their number.
    if (Is(s, "SOT-23")) {
        for (const auto &[u, side] : {std::pair{-s.pitch, -1.0}, std::pair{s.pitch, -1.0}, std::pair{0.0, 1.0}})
            leads.push_back({u, side * padV, 0.6, s.leadLength + 0.2, 0.4, s.leadLength});
        return leads;
    }
    const double padDu = 0.6 * s.pitch, leadDu = 0.45 * s.pitch;
    for (int i = 0; i < n; ++i)
        leads.push_back({along(i), -padV, padDu, s.leadLength + 0.2, leadDu, s.leadLength});
    // Four-sided order is bottom left to right, right side upwards, top right to left, left side
    // downwards. On the vertical sides the du and dv sizes are swapped, because those leads point
    // along u.
    if (s.sides == 4) {
        const double padU = L / 2 + 0.1 + (s.leadLength + 0.2) / 2;
        for (int i = 0; i < n; ++i)
            leads.push_back({padU, along(i), s.leadLength + 0.2, padDu, s.leadLength, leadDu});
        for (int i = n - 1; i >= 0; --i)
            leads.push_back({along(i), padV, padDu, s.leadLength + 0.2, leadDu, s.leadLength});
        for (int i = n - 1; i >= 0; --i)
            leads.push_back({-padU, along(i), s.leadLength + 0.2, padDu, s.leadLength, leadDu});
    } else {
        for (int i = n - 1; i >= 0; --i)
            leads.push_back({along(i), padV, padDu, s.leadLength + 0.2, leadDu, s.leadLength});
    }
    return leads;
}

// Where a lead sits once the body is placed: SMD leads lie between pad and body (their centre a
// little inside the pad's), through-hole lead tips in the hole.
void LeadCentre(const FootprintShape &s, const Lead &l, double &u, double &v)
{
    u = l.u;
    v = l.v;
    if (s.throughHole || IsChip(s))
        return;
    // Exactly cancels the gap built into the pad position, so the lead begins at the body edge:
    // for SOIC-8 the centre moves from 2.65 to 2.45 and a 1.0 long lead covers 1.95 to 2.95,
    // leaving 0.3 of pad showing outside.
    const double inward = 0.2;
    // The larger coordinate tells which side a lead of a four-sided body is on. Two-sided bodies
    // need their own test: the end leads of SOIC-14 have |u| = 3.81 but |v| = 2.65 and would
    // otherwise be moved along the row.
    if (std::fabs(l.v) >= std::fabs(l.u) || s.sides == 2)
        v = l.v - std::copysign(inward, l.v);
    else
        u = l.u - std::copysign(inward, l.u);
}

// Turns a frame vector counter-clockwise for positive angles, in axes with y pointing up: (1, 0)
// at 90 degrees becomes (0, 1).
void Rotate(double u, double v, double angleDeg, double &x, double &y)
{
    const double a = angleDeg * std::numbers::pi / 180.0;
    x = u * std::cos(a) - v * std::sin(a);
    y = u * std::sin(a) + v * std::cos(a);
}

// Draws shapes given in a part's frame, in mm, into a board picture. It keeps a reference to the
// picture, which must outlive it.
class Painter
{
public:
    explicit Painter(BoardPicture &picture) : m_pic(picture) {}

    // Rounds to the nearest 1/16 pixel rather than to a whole pixel, so small shifts and turns
    // still show in the antialiased edges.
    cv::Point ToPixel(double x, double y) const
    {
        double px = 0, py = 0;
        m_pic.BoardToPixel(x, y, px, py);
        return {static_cast<int>(std::nearbyint(px * kSub)), static_cast<int>(std::nearbyint(py * kSub))};
    }
    // A rectangle (du x dv) centred on the frame point (u, v) of a frame at (x, y) turned by angleDeg.
    void Rect(double x, double y, double angleDeg, double u, double v, double du, double dv, const cv::Scalar &c)
    {
        const double us[4] = {u - du / 2, u + du / 2, u + du / 2, u - du / 2};
        const double vs[4] = {v - dv / 2, v - dv / 2, v + dv / 2, v + dv / 2};
        // The corners go round the rectangle in order; fillConvexPoly needs that to get a convex
        // outline.
        cv::Point pts[4];
        for (int i = 0; i < 4; ++i) {
            double bx = 0, by = 0;
            Rotate(us[i], vs[i], angleDeg, bx, by);
            pts[i] = ToPixel(x + bx, y + by);
        }
        cv::fillConvexPoly(m_pic.image, pts, 4, c, cv::LINE_AA, kShift);
    }
    void Disk(double x, double y, double angleDeg, double u, double v, double diameter, const cv::Scalar &c)
    {
        double bx = 0, by = 0;
        Rotate(u, v, angleDeg, bx, by);
        // The radius carries the same fractional bits as the centre, and is kept at 1/16 pixel or
        // more.
        const int r = static_cast<int>(std::nearbyint(diameter / 2 * m_pic.pixelsPerMm * kSub));
        cv::circle(m_pic.image, ToPixel(x + bx, y + by), std::max(r, 1), c, cv::FILLED, cv::LINE_AA, kShift);
    }

private:
    BoardPicture &m_pic;
};

// The pads (and holes) of a part where the design puts them.
void DrawPads(Painter &p, const FootprintShape &s, const Placement &part, bool withHoles)
{
    for (const Lead &l : LeadsOf(s)) {
        if (l.padDu > 0)
            p.Rect(part.x, part.y, part.angleDeg, l.u, l.v, l.padDu, l.padDv, kCopper);
        else
            p.Disk(part.x, part.y, part.angleDeg, l.u, l.v, kThPad, kCopper);
        // Holes are requested when no body is drawn; with a body in place the lead tips take their
        // position.
        if (withHoles && s.throughHole)
            p.Disk(part.x, part.y, part.angleDeg, l.u, l.v, kThHole, kHole);
    }
}

// Draws what is mounted on the pads, with the part's defect applied. It must run after DrawPads,
// since bodies and leads cover copper. The body gets its own x, y and angle, while a solder bridge
// keeps the design position because it belongs to the pads.
void DrawBody(Painter &p, const FootprintShape &s, const Placement &part)
{
    const std::vector<Lead> leads = LeadsOf(s);
    double x = part.x, y = part.y, angle = part.angleDeg;
    switch (part.defect) {
    case PlacementDefect::Shifted: {
        double dx = 0, dy = 0;
        // The shift is across the body, in the part's own frame: a part at 90 degrees moves
        // towards negative x, not towards positive y.
        Rotate(0, kPlacementShiftMm, part.angleDeg, dx, dy);
        x += dx;
        y += dy;
        break;
    }
    case PlacementDefect::Turned:
        angle += kPlacementTurnDegrees;
        break;
    case PlacementDefect::ReversedPolarity:
        angle += 180;
        break;
    default:
        break;
    }
    const double L = s.bodyL, W = s.bodyW;
    if (part.defect == PlacementDefect::SolderBridge) {
        if (IsChip(s)) {
            // A strip just beside the body that joins both pads. For 0603 (W = 0.8) it lies from
            // about 0.41 to 0.58 mm off the axis, and the body edge is at 0.4, so the body painted
            // later does not hide it.
            p.Rect(part.x, part.y, part.angleDeg, 0, 0.62 * W, 1.1 * L, 0.22 * W, kSolder);
        } else if (leads.size() >= 2) {
            // Bridges pins 1 and 2, which are the first two entries of LeadsOf. The strip runs
            // along the larger distance between them and is as thick as the pad's smaller side,
            // held between 0.5 and 1.2 mm: SOIC-8 gets 1.27 x 0.762, while a 1.6 mm round pad
            // gives 1.2.
            const Lead &a = leads[0], &b = leads[1];
            const double du = std::fabs(b.u - a.u), dv = std::fabs(b.v - a.v);
            const double size = std::max(0.5, std::min(a.padDu > 0 ? std::min(a.padDu, a.padDv) : kThPad, 1.2));
            p.Rect(part.x, part.y, part.angleDeg, (a.u + b.u) / 2, (a.v + b.v) / 2, du + (du > dv ? 0 : size),
                   dv + (du > dv ? size : 0), kSolder);
        }
    }
    // Leads first, the body over them.
    if (s.throughHole && s.sides == 2 && s.leadsPerSide == 0 && !s.round)
        for (double side : {-1.0, 1.0})
            p.Rect(x, y, angle, side * (L / 2 + s.pitch / 2) / 2, 0, s.pitch / 2 - L / 2 + kThLead, kThLead, kLead);
    // Chips and pin headers are left out here because their metal lies on top of the body and is
    // painted after it.
    if (!IsChip(s) && !(s.throughHole && s.sides == 1))
        for (const Lead &l : leads) {
            double u = 0, v = 0;
            LeadCentre(s, l, u, v);
            if (s.throughHole)
                p.Disk(x, y, angle, u, v, kThLead, kLead);
            else
                p.Rect(x, y, angle, u, v, l.leadDu, l.leadDv, kLead);
        }
    if (s.round) {
        p.Disk(x, y, angle, 0, 0, L, kCanBody);
        if (s.polarized)
            p.Rect(x, y, angle, 0.32 * L, 0, 0.16 * L, 0.75 * L, kMarking); // the minus side
        return;
    }
    // Surface-mount chips come first in this choice; AXIAL covers the resistor, and DO-41, whose
    // name does not start that way, gets the dark body.
    const cv::Scalar body = IsChip(s) ? kChipBody : Is(s, "AXIAL") ? kResistorBody : kIcBody;
    p.Rect(x, y, angle, 0, 0, L, W, body);
    // End caps over the outer fifth of each end, from 0.3 L to 0.5 L.
    if (IsChip(s))
        for (double side : {-1.0, 1.0})
            p.Rect(x, y, angle, side * 0.4 * L, 0, 0.2 * L, W, kLead);
    if (s.throughHole && s.sides == 1)
        for (const Lead &l : leads)
            p.Rect(x, y, angle, l.u, l.v, l.leadDu, l.leadDv, kPin);
    if (!s.polarized)
        return;
    if (IsChip(s) || (s.throughHole && s.leadsPerSide == 0)) {
        p.Rect(x, y, angle, 0.3 * L, 0, 0.12 * L, 0.95 * W, kMarking); // band at the cathode end
    } else {
        // A dot near pin 1.
        const Lead &first = leads.front();
        // Follows pin 1 along the body but keeps the dot inside the outline: for SOIC-14 pin 1 is
        // at -3.81 and the limit is -4.325 + 0.78 = -3.545, so the dot sits at -3.545. Drawn with
        // the body's angle, it changes ends when the polarity is reversed.
        const double u = std::clamp(first.u, -L / 2 + 0.2 * std::min(L, W), L / 2 - 0.2 * std::min(L, W));
        const double v = -W / 2 + 0.22 * std::min(L, W);
        p.Disk(x, y, angle, u, v, std::min(L, W) * 0.2, kMarking);
    }
}

BoardPicture RenderBoard(const PlacementBoard &board, double pixelsPerMm, double marginMm, bool withParts)
{
    // The bare board, its marks and its name come from VirtualBoard; the parts are not handed over
    // but painted on top below.
    VirtualBoard base;
    base.widthMm = board.widthMm;
    base.heightMm = board.heightMm;
    base.marginMm = marginMm;
    base.marks = board.marks;
    base.texts.push_back({board.name, 5.0, board.heightMm - 4.0, 1.5});
    BoardPicture pic = base.Render(pixelsPerMm);
    if (pic.IsEmpty())
        return pic;
    Painter p(pic);
    for (const Placement &part : board.parts) {
        // Parts with an unknown footprint and parts on the bottom side leave no trace in the
        // picture, not even pads.
        const FootprintShape *s = FindFootprint(part.footprint);
        if (!s || !part.top)
            continue;
        // A missing part keeps its pads and shows open holes, exactly as on the bare board.
        const bool bodyThere = withParts && part.defect != PlacementDefect::Missing;
        DrawPads(p, *s, part, !bodyThere);
        if (bodyThere)
            DrawBody(p, *s, part);
    }
    return pic;
}

// The position the design tools export: pad 1 for through-hole parts, else the body centre.
void ExportedPosition(const Placement &part, double &x, double &y)
{
    // Subtracts what Pad1ToBodyCentre adds, so a reader gets the body centre back by adding it. R7
    // of the small board, AXIAL-0.4 at (14, 44), is exported as (8.92, 44).
    double dx = 0, dy = 0;
    Pad1ToBodyCentre(part.footprint, part.angleDeg, dx, dy);
    x = part.x - dx;
    y = part.y - dy;
}

QString Number(double value, int decimals)
{
    const double rounded = std::nearbyint(value * std::pow(10, decimals)) / std::pow(10, decimals);
    // Rounding first and then replacing zero avoids a negative zero: -0.0004 with 3 decimals gives
    // "0.000", not "-0.000".
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', decimals);
}

QString Quoted(const std::string &text)
{
    QString t = QString::fromStdString(text);
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// Keeps a field in one piece for a reader that splits at white space: "MCU 44" becomes "MCU_44",
// and an empty text becomes "~" so that the later columns do not move up. Reading does not undo
// this.
QString NoSpaces(const std::string &text)
{
    QString t = QString::fromStdString(text);
    t.replace(QLatin1Char(' '), QLatin1Char('_'));
    return t.isEmpty() ? QStringLiteral("~") : t;
}

Placement Part(const char *ref, const char *value, const char *footprint, double x, double y, double angle)
{
    Placement p;
    p.ref = ref;
    p.value = value;
    p.footprint = footprint;
    p.x = x;
    p.y = y;
    p.angleDeg = angle;
    return p;
}

} // namespace

const std::vector<FootprintShape> &FootprintClasses()
{
    // Built once at first use and constant afterwards, so pointers from FindFootprint stay valid.
    // The code that builds it may use LeadsOf, which works from the shape alone, but must not call
    // FindFootprint or this function again while the table is still being initialised.
    static const std::vector<FootprintShape> kClasses = [] {
        std::vector<FootprintShape> c;
        // name, through-hole, polarised, round, body, leads per side, sides, pitch, lead length
        const auto add = [&](const char *name, bool th, bool polarized, bool round, double L, double W, int n,
                             int sides, double pitch, double lead) {
            FootprintShape s;
            s.name = name;
            s.throughHole = th;
            s.polarized = polarized;
            s.round = round;
            s.bodyL = L;
            s.bodyW = W;
            s.leadsPerSide = n;
            s.sides = sides;
            s.pitch = pitch;
            s.leadLength = lead;
            c.push_back(s);
        };
        add("0603", false, false, false, 1.6, 0.8, 0, 2, 0, 0);
        add("0805", false, false, false, 2.0, 1.25, 0, 2, 0, 0);
        add("1206", false, false, false, 3.2, 1.6, 0, 2, 0, 0);
        add("SOT-23", false, true, false, 2.9, 1.3, 2, 2, 0.95, 0.6);
        add("SOIC-8", false, true, false, 4.9, 3.9, 4, 2, 1.27, 1.0);
        add("SOIC-14", false, true, false, 8.65, 3.9, 7, 2, 1.27, 1.0);
        add("SOIC-16", false, true, false, 9.9, 3.9, 8, 2, 1.27, 1.0);
        add("QFP-44", false, true, false, 10.0, 10.0, 11, 4, 0.8, 1.0);
        add("AXIAL-0.4", true, false, false, 6.3, 2.5, 0, 2, 10.16, 0);
        add("DO-41", true, true, false, 5.2, 2.7, 0, 2, 10.16, 0);
        add("RADIAL-5", true, true, true, 5.0, 5.0, 0, 2, 2.0, 0);
        add("DIP-8", true, true, false, 9.3, 6.35, 4, 2, 2.54, 1.27);
        add("HDR-1x4", true, false, false, 10.16, 2.54, 4, 1, 2.54, 0);
        add("HDR-1x20", true, false, false, 50.8, 2.54, 20, 1, 2.54, 0);
        // Pad 1 is taken from LeadsOf instead of being typed in, so it cannot drift from the drawn
        // pads. Each class needs at least one lead, because front() on an empty list is undefined.
        for (FootprintShape &s : c) {
            const Lead first = LeadsOf(s).front();
            s.pad1U = first.u;
            s.pad1V = first.v;
        }
        return c;
    }();
    return kClasses;
}

const FootprintShape *FindFootprint(const std::string &name)
{
    for (const FootprintShape &s : FootprintClasses())
        if (s.name == name)
            return &s;
    return nullptr;
}

// Half sizes of the box, symmetric about the body centre, that holds body and pads: 0603 gives
// 0.72 + 0.36 = 1.08 by 0.46. A round body uses its length as diameter in both directions.
void FootprintExtent(const FootprintShape &shape, double &halfL, double &halfW)
{
    halfL = shape.bodyL / 2;
    halfW = (shape.round ? shape.bodyL : shape.bodyW) / 2;
    for (const Lead &l : LeadsOf(shape)) {
        const double du = l.padDu > 0 ? l.padDu : kThPad, dv = l.padDu > 0 ? l.padDv : kThPad;
        halfL = std::max(halfL, std::fabs(l.u) + du / 2);
        halfW = std::max(halfW, std::fabs(l.v) + dv / 2);
    }
}

// Gives pads and seated leads in the pin order of LeadsOf. Round pads, stored there with size 0,
// are reported with their real diameter in both directions.
std::vector<FootprintLead> FootprintLeads(const FootprintShape &shape)
{
    std::vector<FootprintLead> out;
    for (const Lead &l : LeadsOf(shape)) {
        FootprintLead f;
        f.padU = l.u;
        f.padV = l.v;
        f.roundPad = l.padDu <= 0;
        f.padDu = f.roundPad ? kThPad : l.padDu;
        f.padDv = f.roundPad ? kThPad : l.padDv;
        LeadCentre(shape, l, f.leadU, f.leadV);
        f.leadDu = l.leadDu;
        f.leadDv = l.leadDv;
        out.push_back(f);
    }
    return out;
}

// The vector to add to pad 1 to reach the body centre, turned with the part. DIP-8 has pad 1 at
// (-3.81, -3.81), so at 90 degrees the result is (-3.81, 3.81). Surface-mount and unknown
// footprints give (0, 0).
void Pad1ToBodyCentre(const std::string &footprint, double angleDeg, double &dx, double &dy)
{
    dx = 0;
    dy = 0;
    const FootprintShape *s = FindFootprint(footprint);
    if (!s || !s->throughHole)
        return;
    Rotate(-s->pad1U, -s->pad1V, angleDeg, dx, dy);
}

const char *PlacementDefectName(PlacementDefect defect)
{
    switch (defect) {
    case PlacementDefect::Missing:
        return "Missing";
    case PlacementDefect::Shifted:
        return "Shifted";
    case PlacementDefect::Turned:
        return "Turned";
    case PlacementDefect::SolderBridge:
        return "SolderBridge";
    case PlacementDefect::ReversedPolarity:
        return "ReversedPolarity";
    case PlacementDefect::None:
        break;
    }
    return "None";
}

// Returns the first part with this reference, or null. The pointer leads into parts, so do not
// keep it while that list changes.
Placement *PlacementBoard::Find(const std::string &ref)
{
    for (Placement &p : parts)
        if (p.ref == ref)
            return &p;
    return nullptr;
}

const Placement *PlacementBoard::Find(const std::string &ref) const
{
    // The cast is sound as long as the non-const overload modifies nothing.
    return const_cast<PlacementBoard *>(this)->Find(ref);
}

// A part holds one defect, so a new one replaces the old. An unknown reference returns false and
// changes nothing.
bool PlacementBoard::SetDefect(const std::string &ref, PlacementDefect defect)
{
    Placement *p = Find(ref);
    if (!p)
        return false;
    p->defect = defect;
    return true;
}

void PlacementBoard::ClearDefects()
{
    for (Placement &p : parts)
        p.defect = PlacementDefect::None;
}

BoardPicture PlacementBoard::Render(double pixelsPerMm, double marginMm) const
{
    return RenderBoard(*this, pixelsPerMm, marginMm, true);
}

BoardPicture PlacementBoard::RenderBare(double pixelsPerMm, double marginMm) const
{
    return RenderBoard(*this, pixelsPerMm, marginMm, false);
}

PlacementBoard SmallPlacementBoard()
{
    PlacementBoard b;
    b.name = "ZEP TEST 24";
    b.widthMm = 80;
    b.heightMm = 60;
    b.marks = {{"F1", 3.0, 3.0, 1.0}, {"F2", 77.0, 57.0, 1.0}};
    b.parts = {
        Part("R1", "4,7K", "0603", 10, 10, 0),      Part("R2", "10K", "0603", 16, 10, 90),
        Part("R3", "1K", "0805", 22, 10, 0),        Part("R4", "2,2K", "1206", 30, 10, 0),
        Part("R5", "100R", "0805", 38, 10, 90),     Part("R6", "4,7K", "0603", 46, 10, 0),
        Part("C1", "100n", "0603", 10, 18, 0),      Part("C2", "1u", "0805", 16, 18, 90),
        Part("C3", "10u", "1206", 24, 18, 0),       Part("C4", "2,2u", "1206", 50, 18, 90),
        Part("Q1", "BC847", "SOT-23", 34, 18, 0),   Part("Q2", "BC857", "SOT-23", 42, 18, 90),
        Part("U1", "LM358", "SOIC-8", 12, 30, 0),   Part("U2", "74HC00", "SOIC-14", 28, 30, 0),
        Part("U3", "74HC595", "SOIC-16", 48, 30, 90), Part("U4", "MCU 44", "QFP-44", 65, 32, 0),
        Part("R7", "1M", "AXIAL-0.4", 14, 44, 0),   Part("D1", "1N4007", "DO-41", 26, 44, 0),
        Part("C5", "47u", "RADIAL-5", 36, 44, 0),   Part("C6", "100u", "RADIAL-5", 43, 44, 90),
        Part("U5", "NE555", "DIP-8", 54, 46, 0),    Part("J1", "PWR", "HDR-1x4", 68, 46, 0),
        Part("J2", "BUS", "HDR-1x20", 40, 53, 0),   Part("R8", "0R", "0805", 62, 10, 0),
    };
    return b;
}

PlacementBoard LargePlacementBoard()
{
    PlacementBoard b;
    b.name = "ZEP TEST 165";
    b.widthMm = 140;
    b.heightMm = 106;
    b.marks = {{"F1", 3.0, 3.0, 1.0}, {"F2", 137.0, 103.0, 1.0}};
    static const char *kCycle[] = {"0603", "0805", "1206", "SOT-23", "0603", "SOIC-8",
                                   "0805", "AXIAL-0.4", "1206", "RADIAL-5", "0603"};
    static const char *kValues[] = {"4,7K", "10K", "100n", "2,2u", "1K", "BC847", "LM358", "1N4148", "22u", "0R"};
    std::map<std::string, int> counts;
    int index = 0;
    for (int row = 0; row < 15; ++row)
        for (int col = 0; col < 11; ++col, ++index) {
            // The footprint cycle moves on by one in each row, so equal footprints lie on
            // diagonals instead of in columns.
            const std::string fp = kCycle[(col + row) % 11];
            const bool chip = fp == "0603" || fp == "0805" || fp == "1206";
            const std::string prefix = chip          ? (index % 2 ? "C" : "R")
                                       : fp == "SOT-23" ? "Q"
                                       : fp == "SOIC-8" ? "U"
                                       : fp == "RADIAL-5" ? "C"
                                                        : "R";
            // Counting per prefix keeps references unique although chips share C with RADIAL-5 and
            // R with AXIAL-0.4. Row 1, column 0 has index 11: an 0805 named C3 with value "10K",
            // at 90 degrees and (7, 12.6).
            const std::string ref = prefix + std::to_string(++counts[prefix]);
            const double angle = chip && row % 2 == 1 ? 90 : 0;
            b.parts.push_back(Part(ref.c_str(), kValues[index % 10], fp.c_str(), 7 + col * 12.5, 6 + row * 6.6, angle));
        }
    return b;
}

QString PlacementCsv(const PlacementBoard &board)
{
    QStringList lines;
    // ReadPlacementText picks fields by position, so the column order here and there must match.
    // The leading quote is also how it recognises this format.
    lines << QStringLiteral("\"Designator\",\"Comment\",\"Footprint\",\"Center-X(mm)\",\"Center-Y(mm)\","
                            "\"Rotation\",\"Layer\"");
    for (const Placement &p : board.parts) {
        double x = 0, y = 0;
        ExportedPosition(p, x, y);
        lines << QStringList{Quoted(p.ref),
                             Quoted(p.value),
                             Quoted(p.footprint),
                             Quoted(Number(x, 3).toStdString()),
                             Quoted(Number(y, 3).toStdString()),
                             Quoted(Number(p.angleDeg, 0).toStdString()),
                             Quoted(p.top ? "TopLayer" : "BottomLayer")}
                     .join(QLatin1Char(','));
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString PlacementAscii(const PlacementBoard &board)
{
    QStringList lines;
    lines << QStringLiteral("### Footprint positions - %1").arg(QString::fromStdString(board.name))
          << QStringLiteral("## Unit = mm, Angle = deg.") << QStringLiteral("## Side : All")
          << QStringLiteral("# Ref     Val        Package        PosX       PosY       Rot  Side");
    for (const Placement &p : board.parts) {
        double x = 0, y = 0;
        ExportedPosition(p, x, y);
        // A negative width pads on the right, a positive one on the left. Longer texts are not
        // cut; the spaces between the placeholders still separate them.
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                     .arg(NoSpaces(p.ref), -8)
                     .arg(NoSpaces(p.value), -10)
                     .arg(NoSpaces(p.footprint), -14)
                     .arg(Number(x, 4), 10)
                     .arg(Number(y, 4), 10)
                     .arg(Number(p.angleDeg, 1), 7)
                     .arg(p.top ? QStringLiteral("top") : QStringLiteral("bottom"));
    }
    lines << QStringLiteral("## End");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QStringList SplitCsvLine(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Must be tested before the single quote: inside quotes, two in a row stand for one
        // literal quote and the second is skipped. Treated as single quotes they would just switch
        // quoting off and on, and the character would be lost.
        if (quoted && c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
            field += c;
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char(',')) {
            // A comma separates fields outside quotes only, so "4,7K" in quotes stays one field.
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it, so it is added here; an empty line therefore gives one
    // empty field.
    fields << field;
    return fields;
}

// Reads both text formats. Positions come back as exported: for through-hole parts the caller
// still has to add Pad1ToBodyCentre to get the body centre.
std::vector<Placement> ReadPlacementText(const QString &text)
{
    std::vector<Placement> out;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
    // The first character of the text decides the format; in CSV that first line is the header and
    // is skipped.
    const bool csv = !lines.isEmpty() && lines.first().startsWith(QLatin1Char('"'));
    for (int i = csv ? 1 : 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = csv ? SplitCsvLine(line)
                                  : line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (f.size() < 7)
            continue;
        Placement p;
        p.ref = f[0].toStdString();
        p.value = f[1].toStdString();
        p.footprint = f[2].toStdString();
        p.x = f[3].toDouble();
        p.y = f[4].toDouble();
        p.angleDeg = f[5].toDouble();
        // Accepts both "top" and "TopLayer"; other text counts as the bottom side.
        p.top = f[6].startsWith(QLatin1String("top"), Qt::CaseInsensitive);
        out.push_back(p);
    }
    return out;
}

bool WritePlacementFile(const QString &fileName, const QString &text, QString &error)
{
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed open
    // or write leaves an existing file as it was. error is set only on failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}
