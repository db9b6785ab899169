#pragma once
// The run's working lists of one board side, built on the user-interface thread before a run:
// the components and windows of the side without the shielded ones (each shield marked by a YJNG
// record), and the camera positions in machine coordinates through the transform of the mark
// block that contains each. Side names come from the program file, so rows are compared in code
// rather than through filter texts.

#include <QString>

#include <functional>
#include <vector>

class TdsNcCompM;
class TdsNcCompD;
class TdsShield;
class TdsJtData;
class TdsYJNG;
struct TMarkData;

// One camera position of a run (element of tJtArray).
struct tJtEntry
{
    double X = 0; // machine mm (mode 2); after the grab the actual position
    double Y = 0;
    int JtID = 0;        // column Jt of the side's camera positions
    int MarkIndex = 0;   // mark entry whose transform the position and its components use
    int StitchGroup = 0; // column CodeYJID: positions stitched into one picture, 0 none
};
using tJtArray = std::vector<tJtEntry>;

struct ComponentListInput
{
    const TdsNcCompM *components = nullptr; // the document's working copies
    const TdsNcCompD *windows = nullptr;
    TdsShield *shields = nullptr; // may be null: no shields
    QString side;
    double pixelsPerMm = 50;     // the camera's, for the shield records
    bool shieldBarcodes = false; // the overview's box "屏蔽条码框"
};

// Fills components and windows from the input and appends one YJNG record per shield of the side
// (YJID -2). Components of other sides go; a component strictly inside a shield goes, unless the
// box is unchecked and its first window is a "CODE" window. Returns the components kept.
int BuildComponentLists(const ComponentListInput &input, TdsNcCompM &components, TdsNcCompD &windows,
                        TdsYJNG &yjng);

using MarkFinder = std::function<int(double x, double y)>;
// The camera positions of side in Jt order, each through the transform of its mark entry (the
// finder gives the entry whose block contains the position, -1 when none, which means entry 0).
// Positions whose entry is not in use are dropped.
tJtArray BuildFieldEntries(TdsJtData &jtData, const QString &side, const std::vector<TMarkData> &marks,
                           const MarkFinder &finder);
