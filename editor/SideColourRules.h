#pragma once
// What the side colour dialogs (copper reference, solder-paste samples, board background) decide,
// without the windows: the sample under the field view's mark box, the copper preview, the
// solder-board preview, the values a background side opens with, the reading of the colour boxes
// and the saving into a chosen side row.

#include "foundation/AoiSys.h"
#include "foundation/store/dsProgSide.h"
#include "vision/Bitmap24.h"
#include "vision/InspectionContext.h"

class TdsSnPara;

#include <QString>
#include <QStringList>

namespace SideColourRules {

// The width1 x height1 area of the camera work picture whose top-left corner is at (left, top),
// cut at the machine's scales and turned by the negative picture angle.
Bitmap24 SampleMarkBox(const Bitmap24 &grab, int left, int top, int width1, int height1,
                       const TAoiSys &settings, double pixelsPerMm);

// A copy of picture with every pixel whose three bytes each lie within tolerance of the reference
// colour painted pure red.
Bitmap24 PaintNearColour(const Bitmap24 &picture, double r, double g, double b, double tolerance);

// Puts the three solder-board values into colours and gives the picture masked with them and the
// copper reference.
Bitmap24 PreviewSolderBackground(const Bitmap24 &picture, const CopperReference &copper,
                                 BackgroundColors &colors, int r3, int g3, int b3);

// The solder-board values a background side opens with: 120, 150, 0 when the three add up to
// below 20.
void OpeningSolderBoardValues(BackColorValues &values);

// A colour box read as its trimmed text; an empty box is 0. False when the text is no number.
bool ReadColourBox(const QString &text, double &value);
// The colour boxes' format "####.###": up to three decimals, no trailing zeros and no leading zero,
// so 0 shows as an empty box.
QString FormatColour(double value);

// The nine colour boxes (BackR1 .. BackB3) and the tolerance as the ten background values; false
// with the index of the first box that is no number.
bool ReadBackColourBoxes(const QStringList &boxes, double tolerance, BackColorValues &values, int &badBox);

// Positions sides on the row named sideName (the current row when it already is that side) and
// writes the values into it. False with a message when the side is missing or the row is not saved.
bool SaveCopperParams(TdsProgSide &sides, const QString &sideName, const CopperReference &copper,
                      QString &error);
bool SaveBackColors(TdsProgSide &sides, const QString &sideName, const BackColorValues &values,
                    QString &error);

// The ten background values of the side row as the background record.
BackgroundColors ToBackgroundColors(const BackColorValues &values);

// The SNID a new solder-paste sample gets: the largest of the table + 1, 1 for an empty table.
int NextSnId(TdsSnPara &samples);
// Appends a sample row: the next SNID, the colour ranges of the sample at 3 deviations and the
// sample picture, posted. False with a message when the row is not saved (the append is undone).
bool AddSolderSample(TdsSnPara &samples, const Bitmap24 &sample, int &snId, QString &error);

// A picture file: read as JPEG when its name holds ".JPG" in any case, else as a bitmap. False when
// the file cannot be read or decoded.
bool LoadPictureFile(const QString &fileName, Bitmap24 &picture);

} // namespace SideColourRules
