#pragma once
// What the program side settings window decides, without the window: the values a side opens with
// (an existing one or a new one), the next free side letter, the new side row, the values read from
// the edits, the saving of a side, the conveyor width that follows the board width, the red-glue
// limits from a sample's mean colour, the stop point from the stage position and the target of the
// go-to, and the deletion of a side with everything that belongs to it.

#include "vision/InspectionContext.h"

#include <QString>

class TSideDataManage;
class TdsProgSide;

namespace ProgramSetRules {

// The settings of one side as the window shows and saves them.
struct SideSettings
{
    QString SideName;
    double Zbx0 = 0, Zby0 = 0, PcbWidthMm = 0, PcbHeightMm = 0;
    bool JtInnerFlag = false;
    int AppMode = 0;
    double Fz = 150;  // brightness threshold
    int RedMaxYz = 0; // upper brightness limit
    double RedArea = 5;
    int OffsetPercent = 0; // 0 off, 1 25 %, 2 50 %, 3 75 %
    double StopXmm = 0, StopYmm = 0;
    int CodeNA = 0;
    int CodeBmJD = 0;
    int CodeLength = 0;
    int CodeType = 0;
};

// The first of "A".."D" no row has as SideName (without case); "A" for an empty table, empty when all
// four exist. The current row stays where it was.
QString NextFreeSideName(TdsProgSide &sides);

// The values of a side about to be made: origin, size, locate flag and offset ratio from the current
// side when there is one, else 0 and the machine's ratio; then the defaults of a new side and the
// next free letter (empty: no side can be made).
SideSettings NewSideSettings(TdsProgSide &sides, int machineOffsetPercent);
// The values of the current side.
SideSettings CurrentSideSettings(const TdsProgSide &sides);

// The working values a new side row copies.
struct NewSideDefaults
{
    double PixelsPerMm = 0;
    CopperReference Copper;
    BackgroundColors Back;
};
// Makes the row of side letter current: the existing one (without case), else a new row with the
// defaults of a new side. The after-scroll handler is detached meanwhile. False when the row could
// not be posted.
bool AddProgramSide(TdsProgSide &sides, const QString &letter, const NewSideDefaults &defaults);

// A number typed into an edit (blanks around it allowed); false for anything else.
bool ParseNumber(const QString &text, double &value);
// The edits' format "#####0.##": up to two decimals, no trailing zeros.
QString FormatMm(double value);

// The application mode of the mode buttons: crest 4, else solder 3, ring 2, red glue 1, else 0.
int SelectedAppMode(bool red, bool ring, bool solder, bool crest);

// What saving writes into the current side row (in edit state): rectangle, mode, offset ratio, the
// red-glue values only in red-glue mode, the stop point only when it applies, the code source
// (2 manual, else 0) with step 0, symbology 4 and length 0. The caller posts.
void WriteSideSettings(TdsProgSide &sides, const SideSettings &values, bool stopPointApplies);
// The code source a stored value opens with: manual entry for 2, reading from the picture otherwise.
bool CodeSourceIsManual(int codeNA);

// The conveyor width after saving a board of this width: |width| + 7 when |width| - 7 exceeds the
// track width, else the track width unchanged.
double ConveyorWidthFor(double boardWidthMm, double trackWidthMm);

// The red-glue upper limit and the bar position from the mean colour of a sample.
void RedGlueLimits(double meanR, double meanG, double meanB, int &upperLimit, int &barPosition);

// The stop point from the stage's machine Y (mode 0): "" and DY set when y lies in -50..450, else
// the message refusing it (S3346 above, S3347 below).
QString StopPointFromY(double machineY, double loadY, bool rightInto, double &dy);
// The machine position (mode 0) of a stop point DX, DY, the inverse of StopPointFromY in Y.
void StopPointTarget(double dx, double dy, double loadX, double loadY, bool rightInto, double &x, double &y);

// True when a component of the side exists (the component filter is switched off for the search and
// put back).
bool SideHasComponents(TSideDataManage &doc, const QString &sideName);
// Deletes the side's ProgSide row and its rows of MarkData (and their mark entries), MarkJT0, Shield
// and Block. False when there is no such side.
bool DeleteSide(TSideDataManage &doc, const QString &sideName);

} // namespace ProgramSetRules
