#pragma once
// Test boards drawn from a placement list, as a design tool describes a board: each row a reference,
// a value, a footprint class, a position, an angle and a side. The footprint classes cover the usual
// chip sizes, SOT-23, SOIC, a QFP, and through-hole parts (axial, radial, DIP, pin headers); each
// class knows its body, its pads and leads, and where its pad 1 lies, since design tools place
// through-hole parts at pad 1 and surface-mount parts at their centre. The board is written with
// its placement file in the two usual export formats: a CSV with a header and quoted strings, and a
// space-separated ASCII position file with '#' header lines.

#include "platform/devices/BoardPicture.h"
#include "platform/devices/VirtualBoard.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// The shape of one footprint class, in the part's own frame: u along the body length (angle 0
// points it along the board's x axis), v across it, both from the body centre.
struct FootprintShape
{
    std::string name;         // "0603", "SOIC-8", "AXIAL-0.4", ...
    bool throughHole = false; // placed at pad 1 by the design tools
    bool polarized = false;   // a band, dot or stripe marks pin 1 / the cathode / the minus lead
    bool round = false;       // a round body (radial can)
    double bodyL = 2.0, bodyW = 1.25;
    int leadsPerSide = 0;     // gull-wing or through-hole leads on each long side (QFP: every side)
    int sides = 2;            // sides with leads: 2, or 4 for a QFP
    double pitch = 1.27;
    double leadLength = 1.0;  // beyond the body
    double pad1U = 0, pad1V = 0; // pad 1 from the body centre
};

// The footprint classes the generator draws; nullptr for an unknown name.
const FootprintShape *FindFootprint(const std::string &name);
const std::vector<FootprintShape> &FootprintClasses();
// Half the length and half the width of what a footprint covers (body, leads and pads), in its own
// frame from the body centre.
void FootprintExtent(const FootprintShape &shape, double &halfL, double &halfW);
// One lead of a footprint in its own frame, in pin order (pin 1 first, counter-clockwise seen from
// the top): its pad on the board (a round through-hole pad of padDu = padDv = its diameter) and the
// lead the body carries where it sits once placed (for through-hole parts the lead wire in the
// hole). Chips have their two ends, pin headers their pins; axial and radial parts their two leads.
struct FootprintLead
{
    double padU = 0, padV = 0, padDu = 0, padDv = 0;
    double leadU = 0, leadV = 0, leadDu = 0, leadDv = 0;
    bool roundPad = false;
};
std::vector<FootprintLead> FootprintLeads(const FootprintShape &shape);
// Pad 1 to body centre of a footprint turned by angleDeg: what to add to a pad-1 position (board
// mm) to reach the body centre. (0, 0) for surface-mount classes and unknown names.
void Pad1ToBodyCentre(const std::string &footprint, double angleDeg, double &dx, double &dy);

// The defects a test board can carry: the body missing (pads stay), shifted 0.3 mm across the
// body, turned 10 degrees, solder joining two leads (chips: along the body from pad to pad), and
// reversed polarity (the body turned by 180 degrees).
enum class PlacementDefect : int { None, Missing, Shifted, Turned, SolderBridge, ReversedPolarity };
inline constexpr double kPlacementShiftMm = 0.3;
inline constexpr double kPlacementTurnDegrees = 10.0;
const char *PlacementDefectName(PlacementDefect defect);

// One row of the placement list; x, y the body centre in board mm (the export moves through-hole
// parts to pad 1).
struct Placement
{
    std::string ref, value, footprint;
    double x = 0, y = 0, angleDeg = 0;
    bool top = true;
    PlacementDefect defect = PlacementDefect::None;
};

struct PlacementBoard
{
    std::string name;
    double widthMm = 80, heightMm = 60;
    std::vector<BoardMark> marks; // two fiducials
    std::vector<Placement> parts;

    Placement *Find(const std::string &ref);
    const Placement *Find(const std::string &ref) const;
    // False for a reference that is not on the board.
    bool SetDefect(const std::string &ref, PlacementDefect defect);
    void ClearDefects();

    // The bare board, marks and silk references, with every top-side part drawn (bottom-side parts
    // are not seen by a top camera). Drawn as VirtualBoard draws: table margin marginMm around it.
    BoardPicture Render(double pixelsPerMm, double marginMm = 3) const;
    // The board without any part: pads only.
    BoardPicture RenderBare(double pixelsPerMm, double marginMm = 3) const;
};

// A board of about two dozen parts, every footprint class once or more, 80 x 60 mm, and one pin
// header longer than a camera field.
PlacementBoard SmallPlacementBoard();
// A board of 165 parts on 140 x 106 mm, the smaller classes repeated on a grid.
PlacementBoard LargePlacementBoard();

// The placement file of the board: CSV with the header
// "Designator","Comment","Footprint","Center-X(mm)","Center-Y(mm)","Rotation","Layer", every field
// quoted (values may hold commas: "4,7K"), layers "TopLayer" / "BottomLayer".
QString PlacementCsv(const PlacementBoard &board);
// The same as an ASCII position file: '#' header lines (unit, angle, side), then
// "Ref Val Package PosX PosY Rot Side" separated by spaces, side "top" / "bottom", "## End" last.
// Values holding spaces have them replaced by '_' as the design tools do.
QString PlacementAscii(const PlacementBoard &board);
// The rows of a placement file in either format (a CSV when its first line starts with a quote),
// positions as the file gives them (through-hole parts at pad 1); rows of fewer than seven fields
// and '#' lines are skipped.
std::vector<Placement> ReadPlacementText(const QString &text);
// One line of a CSV: fields split at commas outside quotes, doubled quotes inside one kept once.
QStringList SplitCsvLine(const QString &line);
// Both files (replaced whole); false with a reason when a file cannot be written.
bool WritePlacementFile(const QString &fileName, const QString &text, QString &error);
