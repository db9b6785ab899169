#pragma once
// Camera-field planning of the open program: every component of every side is measured, sorted
// (outside the side, inside a hand-placed field, flagged for fields of its own, ordinary), the
// ordinary ones are covered with as few fields as the grouping finds, mark block by mark block, the
// fields are ordered from the side's first fiducial, flagged components are spread over a grid of
// fields, and each component's Jt0 and the side's MarkJT0 rows are written back.
// Working values are picture pixels at gPixelsPerMm, y growing upwards as on the board.
// User-interface thread only.

#include <QString>

#include <vector>

class TSideDataManage;

namespace FovPlanning {

// One measured component of a side, in YJID order.
struct PlanComponent
{
    int YJID = 0;
    QString Loc;
    double Xmm = 0; // centre, board mm
    double Ymm = 0;
    int Width = 0; // rotated extent with the margin, pixels
    int Height = 0;
    bool Jg = false; // flagged: gets fields of its own
    int MarkID = -1; // mark block of the centre (-1: none)
};

// A camera field: centre in pixels, visiting number from 1, placed-by-hand flag and the YJID of the
// flagged component owning it (0 for other fields).
struct PlanField
{
    int X = 0;
    int Y = 0;
    int Order = 0;
    bool ManualSet = false;
    int CodeYJID = 0;
    bool operator==(const PlanField &) const = default;
};

struct SideInput
{
    int FovW = 0; // field size, pixels
    int FovH = 0;
    double PixelsPerMm = 0;
    double WidthMm = 0; // side size
    double HeightMm = 0;
    std::vector<PlanComponent> Components;
    std::vector<PlanField> ManualFields; // the side's hand-placed fields, in stored order
    std::vector<int> MarkBlocks;         // MarkIDs of the side, ascending
    double StartX = 0;                   // path start, pixels
    double StartY = 0;
};

// What the planning of a side gives: the fields, per component its new Jt0 (-1: outside the side,
// keeps its old value), the locations of the components outside the side and the count of
// components without a field.
struct SidePlan
{
    std::vector<PlanField> Fields;
    std::vector<int> Jt0;
    std::vector<QString> OutsideLocs;
    int NoFieldCount = 0;
};

// The steps of a side's planning, each usable on its own.
// True when the centre lies outside the side with its 0.5 mm margin.
bool OutsideSide(double xmm, double ymm, double widthMm, double heightMm);
// Index of the first hand-placed field strictly containing the rectangle (L, T, R, B) in both
// directions; -1 when none.
int ManualFieldHolding(const std::vector<PlanField> &manual, int fovW, int fovH, int l, int t, int r, int b);
// Grid of a flagged component of width x height pixels: columns and rows of fields.
void GridSize(int width, int height, int fovW, int fovH, double pixelsPerMm, int &nx, int &ny);
// Spreads one flagged component whose field is fields[fieldIndex] over its grid (see GridSize):
// later fields move up, the first grid field is moved to the component's left and upper edge, the
// others are appended.
void SpreadComponent(std::vector<PlanField> &fields, size_t fieldIndex, int l, int t, int r, int b, int fovW,
                     int fovH, double pixelsPerMm, int yjid);
// Plans one side.
SidePlan PlanSide(const SideInput &input);

// Plans every side of the document (the messages through gPublicFunc).
void PlanFovPaths(TSideDataManage &doc);

} // namespace FovPlanning
