#pragma once
// What the standard link window decides and writes, apart from its window: the kind list, the
// resolution button, the filter of the linked components, the gate of every button that writes the
// program, the flags and the deletion of the linked components, the deletion of a standard, the
// order of the standards by likeness to a component picture, the import of the standards of another
// program file and the position of a linked component. They work on the tables they are given.
// User-interface thread only.

#include "vision/Bitmap24.h"

#include <QString>
#include <QStringList>

#include <optional>

class TdsNcCompD;
class TdsNcCompM;
class TdsStandardD;
class TdsStandardImg;
class TdsStandardM;
class TSideDataManage;
struct StandardTables;

namespace StandardLink {

// The inspection kinds of CB_InspectKind; "CODE" only for a camera other than "IK130FC Camera"
// and "SV9M001".
QStringList InspectKinds(const QString &cameraName);

// The resolution button of a standard's pixels per mm: 0 RB10 (100), 1 Rb15 (66.67), 2 RB20 (50),
// 3 RB25 (40), -1 none.
int ResolutionButton(double mmvsp1);

// The filter of the component copy: the side's components on the standard (id 0 written as -1).
QString LinkedFilter(const QString &sideName, int standardId);

// Every button that writes the program: no test runs, the program is in edit mode and the user is
// not an operator (vision threads read these tables during a run).
bool MayWriteProgram(bool testRunning, bool editMode, const QString &userType);

// The message id that refuses replacing source by target (0 = none chosen), or empty.
QString ReplaceRefusal(int sourceId, int targetId);

// Study or Pause of every component of the copy's current rows set to value, in the copy and in
// the program's row of the same YJID (when program is given). The copy's position is restored.
void SetFlagOfLinked(TdsNcCompM &copy, TdsNcCompM *program, const QString &flagName, const QString &value);

// Deletes every component of the copy's current rows with its windows, in the copy and in the
// program (when given).
void DeleteLinkedComps(TdsNcCompM &copyM, TdsNcCompD &copyD, TdsNcCompM *programM, TdsNcCompD *programD);

// Deletes standard standardId with its windows and their image rows; its components (in the copy
// and in the program) keep no standard: StandardId 0 and ImgID 0 in all their windows. The copy's
// filter is restored. False for id 0 or an unknown standard.
bool DeleteStandard(const StandardTables &standards, TdsNcCompM &copyM, TdsNcCompD &copyD,
                    TdsNcCompM *programM, TdsNcCompD *programD, int standardId);

// The smallest side a component picture needs for the ordering: above round(0.5 x pixels per mm).
bool PictureLargeEnough(const Bitmap24 &picture, double pixelsPerMm);
// The largest integer: the cost of a standard without body window or too large a body image.
constexpr double kWorstCost = 2147483647.0;
// Scores every standard (StandardM.Cost) by the template search of its first body window in the
// component picture resampled to the standard's resolution, then indexes StandardM by "cost" and
// goes to the best. False (nothing changed) for too small a picture.
bool OrderByLikeness(const StandardTables &standards, const Bitmap24 &componentPicture, double pixelsPerMm);

// Imports the standards of another program file: those whose Item the program has already are
// skipped and named in skipped. opened is false when the file is no container.
struct ImportOutcome
{
    bool opened = false;
    int imported = 0;
    QStringList skipped;
};
ImportOutcome ImportStandards(const QString &fileName, const StandardTables &standards);

// Where the current component of the copy is looked at: its window of windowId when Jt0 is not
// above 0 (else the component's own position), through the transform of its mark when the mark is
// valid. Empty without a current row.
struct LookAt
{
    double x = 0, y = 0;
    int yjid = 0;
};
std::optional<LookAt> LinkedCompPosition(TdsNcCompM &copyM, TdsNcCompD &copyD, const TSideDataManage *doc);

} // namespace StandardLink
