#pragma once
// What the side flag editor decides, without widgets: the flag of the current ProgSide row read into
// a working copy (a flag at (0, 0) is undefined and takes the defaults, its template kept) and
// written back in one post, the on-board check of a new flag, the reading of the edits and the box
// size that shows a template taught at another resolution. User-interface thread only.

#include "editor/MarkEditing.h"

#include <QSize>
#include <QString>

class TdsProgSide;

namespace ProgFlagRules {

struct FlagWork
{
    MarkEditing::Fiducial Flag; // centre, search range, tolerance, pre-processing, template, mmvsp1
    bool Mask = false;          // exact location
    QString SideName;
};

// The flag defaults (search range 1.5 mm, tolerance 20 %, channel 0, colour mode 0, contrast 100,
// brightness 0, no exact location, centre (0, 0)); the template and mmvsp1 stay unless clearTemplate.
void ResetFlag(FlagWork &work, bool clearTemplate);

// The current row's flag; false without a row.
bool ReadFlag(const TdsProgSide &side, FlagWork &work);
// Writes the flag fields, the template and mmvsp1 into the current row and posts it once.
bool WriteFlag(TdsProgSide &side, const FlagWork &work);

// On the board: 0 <= x <= width and 0 <= y <= height, borders included.
bool PointInBoard(double x, double y, double width, double height);

// The four edits read into the flag, contrast and brightness rounded; false (nothing changed) when
// one is not a number.
bool ReadEdits(const QString &contrast, const QString &brightness, const QString &searchRange,
               const QString &tolerance, MarkEditing::Fiducial &flag);
// Search range and tolerance only (closing); false (nothing changed) on a bad number.
bool ReadRangeAndTolerance(const QString &searchRange, const QString &tolerance, MarkEditing::Fiducial &flag);

// The field-view box over a template of size taught at mmvsp1 pixels per mm, at pixelsPerMm.
QSize ShownBoxSize(QSize templ, double pixelsPerMm, double mmvsp1);

} // namespace ProgFlagRules
