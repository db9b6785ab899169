#pragma once
// What the learning windows do to the program's standard images and the run's NG records when an
// operator teaches a standard from an inspected window: locating and writing a StandardImg row, the
// undo memory of a study, the study itself (the tested picture located against its standard and
// taught into the learned picture), the first learned picture of a new standard picture, and the
// settling of the window's NG record afterwards. User-interface thread only.

#include "vision/Bitmap24.h"

#include <QString>

class TDctTest;
class TdsStandardImg;
class tThreadManage;
struct tLearnElement;
struct tStdImgData;

namespace LearnStudy {

// What becomes of the window's NG record once it was learned: marked "OK" (no review, or passing
// windows are kept) or removed from the board's records.
enum class NgSettling { MarkOk, Delete };
NgSettling NgSettlingOf(int ngReviewMode, bool savePass);
// Settles the record of (yjid, yjidd) by gNgReviewMode and gSavePass; false when nothing changed
// (no engine, no such record, study mode 5).
bool SettleNgRecord(tThreadManage *engine, int yjid, int yjidd, const Bitmap24 &testedPicture,
                    const Bitmap24 &standardPicture, double measuredValue);

// Releases the master-detail links of the program's standard tables when they are bound.
void ReleaseStandardLinks();
// Binds them again when they are not, unless a test is running (a learning window gone to the back).
void RebindStandardTablesOutsideRun();

// Locates the StandardImg row of imgId with the index on ImgID, the standard tables' links released
// first when they are bound; when it is missing S2393 with the id (error kind), false.
bool FindStandardImgRow(TdsStandardImg &table, int imgId);

// A standard image as it was before a study.
struct tLearnUndo
{
    bool valid = false;
    int imgId = 0;
    double dp = 0, ddp = 0, dpxs = 1;
    Bitmap24 packed; // the learned picture
    int studyQty = 0;
    QString ngType;
};
// Remembers the row of imgId into undo; false (undo not valid) when the row is missing.
bool RememberStandardImage(TdsStandardImg &table, int imgId, tLearnUndo &undo);
// Writes the remembered values back into their row; false (nothing said) when the row is gone.
bool RestoreStandardImage(TdsStandardImg &table, const tLearnUndo &undo);

// A standard image is stored turned (180) or matched turned, or the operator turned the picture.
bool StudiesTurned(const tStdImgData &rec, int storedAngle, bool turnChecked);

// The study of one window: testedWindow (the unprocessed cut window, turned by 180 degrees first
// when turned) is located against rec's standard and taught into it with weight (0: the standard's
// own StudyQty, else at most that many earlier samples). located receives the located tested
// window. True when the sample was learned.
bool StudyWindow(TDctTest &dct, TdsStandardImg &table, const Bitmap24 &testedWindow, bool turned, int weight,
                 tStdImgData &rec, Bitmap24 &located);

// Writes rec and a new standard picture (cut, and processed: the cut picture pre-processed as the
// checks see it) into rec's row. For the learned kinds and "SHORT" the picture stored is the cut
// picture expanded to a learned picture, for learned kinds with processed taught once (StudyQty 1,
// its score the measured value; "SHORT" StudyQty 0); DP, DDP and the tolerance start at 0. "OCV"
// also gets its silk parameters and its search model rebuilt. False when the row is missing.
bool WriteStandardImageRecord(TdsStandardImg &table, tStdImgData &rec, const Bitmap24 &cut,
                              const Bitmap24 &processed);

// The batch window's teaching of one row: the tested picture (the located window) is added to the
// learned picture of imgId with the standard's own StudyQty as weight, unless limited and the
// standard has reached gStudyQty already. When learned and the row was not turned, the window's NG
// record is settled (its errors ignored). False when nothing was learned or the row is missing.
bool LearnBatchRow(TdsStandardImg &table, bool rotated, bool limited, const Bitmap24 &testedPicture,
                   int imgId, int yjidd, int yjid);
// A window at its study limit that still fails is learned all the same unless it failed on polarity
// (polarity checked and found wrong).
bool LearnsAnyway(bool passed, bool polarityChecked, bool polarityRight);

// The crest thresholds and switches of a CREST or CHIP window as the learning window edits them,
// in the order bfhfz, bfhGrayfz, bfhGraydiff, bfhSolderRange, bfhPin, BfhSolderHole, bfhBrightfz,
// bfhHoleAdjust.
struct tCrestValues
{
    int values[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    bool autoPickup = false;
    bool fill = false;
    bool directionFree = false;
};
// Confirm edit: the edited parameters of rec into its StandardImg row (S2393 and false when the row
// is missing): the common ones, then by kind the crest columns (CREST, CHIP), the area tolerance and
// sample (SOLDER, BGA; SOLDER2 and RGLUE also their increments and DPXS) or the copper increments.
bool WriteEditedParameters(TdsStandardImg &table, const tStdImgData &rec, const tCrestValues &crest);
// Cancel edit: DP, DDP, DPXS, SHORTFX, SHORTFZ and TyFz (rounded) of rec back from its row; the other
// edited values stay. False (S2393) when the row is missing.
bool ReloadEditedParameters(TdsStandardImg &table, tStdImgData &rec);

// The measured value of a SOLDER window: the tolerance, plus 0.02 when the area difference
// (difference, kept as the record's) exceeds the area tolerance, plus 0.01 when the taught area's
// copper limit (taught x 0.1 x DPXS) is below the copper area found.
double SolderValue(double tolerance, double measuredArea, double taughtArea, double areaTolerance,
                   double dpxs, double copperArea, double &difference);
// A HOLE window counts the ring pixels found; fewer than its area threshold TyFz is NG.
inline bool HoleValueFails(double count, double tyFz)
{
    return count < tyFz;
}

// The batch grid for a window width and the spin edits Rv (rows) and Cv (columns).
struct BatchGridLayout
{
    int rows = 1;
    int columns = 1;
    int halfWidth = 0; // half the width of one cell
    int rowLimit = 1;  // records one page holds
};
BatchGridLayout BatchLayoutOf(int windowWidth, int rv, int cv);

} // namespace LearnStudy
