#pragma once
// What the fiducial mark editor decides, without widgets: the working copy of one MarkData row
// (a mark block with its two fiducials and its code window), its defaults, reading and writing the
// row, the first free MarkId, the checks before a fiducial is defined and before the block is
// saved, the overview frame of the block, the template pre-processing for display and the second
// decoding method of the code window. User-interface thread only.

#include "vision/Bitmap24.h"

#include <QRect>
#include <QString>

#include <array>
#include <vector>

class TdsMarkData;
class Tzbzh;
struct TMarkData;

namespace MarkEditing {

// Largest side of the field-view box a fiducial is cut from, pixels.
inline constexpr int kMaxTemplatePixels = 350;
// Digits kept of the positions written to the row.
inline constexpr int kSavedDecimals = 4;
// Size of the code window of a new block, mm.
inline constexpr double kNewCodeWindowMm = 20;
// The symbologies of the second decoding method, zby3 1..9.
inline constexpr int kSymbologies = 9;

struct Fiducial
{
    Bitmap24 Img;          // the taught template
    double mx = 0;         // taught centre, board mm
    double my = 0;
    double MarkSSFWmm = 1.5; // search range around the template, mm
    double Dmp = 20;         // tolerance, percent
    int MnaNew = 0;          // channel code 0..6
    int MnbNew = 0;          // colour mode 0..2
    int MxaNew = 100;        // contrast, percent
    int MxbNew = 0;          // brightness offset
    double mmvsp1 = 0;       // pixels per mm when taught
    int Low = 0;             // grey range of the exact location (the advanced dialog's)
    int High = 0;

    bool HasTemplate() const { return Img.Width() >= 1 && Img.Height() >= 1; }
};

struct CodeWindow
{
    int CodeType = -1; // first method: -1 none, 0 linear, 1 matrix, 2 QR, 3 PDF417
    int zby3 = 0;      // second method: 1..9, -1 or 0 none
    int CodeBmJD = 0;  // 0, 90, 180 or 270
    int CodeNA = 0;    // channel code
    int CodeNB = 1;    // colour mode (1 average, 2 maximum)
    int CodeXA = 100;  // contrast
    int CodeXB = 0;    // brightness
    double CodeScaleX = 1.5; // element sizes of the second method's 1-D reader
    double CodeScaleY = 15;
    double CodeX0 = 0; // lower-left corner and size, mm
    double CodeY0 = 0;
    double CodeW = 0;
    double CodeH = 0;
    int CodeLength = 0;
};

// The editor's copy of one row.
struct MarkWork
{
    int MarkId = 0;
    QString SideName;
    double zbx0 = 0; // block origin (lower left) and size, mm
    double zby0 = 0;
    double zbx1 = 0;
    double zby1 = 0;
    bool Mask = false; // exact location
    std::array<Fiducial, 2> Marks;
    CodeWindow Code;
    Bitmap24 CodePicture;

    Fiducial &Mark(int n) { return Marks[static_cast<size_t>(n == 2 ? 1 : 0)]; }
    const Fiducial &Mark(int n) const { return Marks[static_cast<size_t>(n == 2 ? 1 : 0)]; }
};

// Fiducial defaults (template cleared, taught at pixelsPerMm); the grey range is kept.
void ResetFiducial(Fiducial &mark, double pixelsPerMm);
// Code window defaults; a new block gets the 20 x 20 mm window at (0, 0), a reset one of size 0.
// zby3 and CodeLength are kept.
void ResetCodeWindow(CodeWindow &code, bool newBlock);
// A new block over the board rectangle of the side (origin 0, 0), both fiducials and the code
// window at their defaults; zby3 carries over from the block shown before.
MarkWork NewBlock(int markId, const QString &sideName, double boardWidth, double boardHeight, int zby3,
                  double pixelsPerMm);

// The smallest non-negative id that is not in ids.
int FirstFreeMarkId(std::vector<int> ids);
// Every MarkId of the table over all sides (filter and scroll handler kept).
std::vector<int> AllMarkIds(TdsMarkData &table);

// Reads the current row into work: a fiducial taught at X or Y exactly 0 is undefined and reset, a
// code window of width or height 0 is reset, the code angle is taken modulo 360. False when the
// table has no row.
bool ReadRow(const TdsMarkData &table, MarkWork &work, double pixelsPerMm);
// Writes work into the row being edited (positions rounded to kSavedDecimals; CodeLength from
// codeLengthText). False when the table is not editing.
bool WriteRow(TdsMarkData &table, const MarkWork &work, const QString &codeLengthText);
// The number at the start of a text; 0 when it does not start with digits.
int LeadingNumber(const QString &text);

// The field-view box a fiducial is cut from: false (S2404) when a side exceeds kMaxTemplatePixels,
// else both sides truncated to even numbers.
bool EvenTemplateBox(int &width, int &height);
// 0 when every fiducial with a template lies strictly inside the block, else 1 or 2 (the first
// one outside).
int FiducialOutsideBlock(const MarkWork &work);

// The private location record of the block: area, both fiducials with their search values (the
// Mask in both), not found.
void FillLocateRecord(const MarkWork &work, TMarkData &record);
// The positions shown in the machine frame: both fiducials, the block origin and the code origin,
// mapped board to machine (toMachine) or back.
void MapPositions(MarkWork &work, const Tzbzh &transform, bool toMachine);

// The overview frame of a rectangle (mm) at s pixels per mm on a picture of height pictureHeight,
// scrolled by (scrollX, scrollY), and the rectangle of a frame.
QRect OverviewFrameRect(double s, int pictureHeight, int scrollX, int scrollY, double x0, double y0, double w,
                        double h);
void RectOfOverviewFrame(double s, int pictureHeight, int scrollX, int scrollY, const QRect &frame, double &x0,
                         double &y0, double &w, double &h);

// A copy of a picture recoloured by the channel code and colour mode, then contrast and brightness
// applied around its mean brightness.
Bitmap24 Preprocessed(const Bitmap24 &picture, int channelCode, int colorMode, int contrast, int brightness);

// The second decoding method: zby3 up to 6 reads all six 1-D symbologies (a CodeScaleY below
// CodeScaleX becomes 15 first), 7 and above the three 2-D ones; each result goes to its own label
// (index zby3 - 1), the chosen symbology's result is the decoded text.
struct SecondMethodResult
{
    std::array<QString, kSymbologies> labels;
    QString text;
};
SecondMethodResult DecodeSecondMethod(const Bitmap24 &picture, CodeWindow &code);
// A decoded text that is not "Error" and not empty sets the expected length.
void TakeDecodedLength(const QString &text, CodeWindow &code);

// The search picture of a fiducial: the stage moves to its taught centre, a field is grabbed and a
// window of the template size plus the search range on every side is cut around the picture centre
// (calibrated resolution, minus the lens angle). False when the move or the grab failed.
bool GrabSearchWindow(const Fiducial &mark, Bitmap24 &picture);


} // namespace MarkEditing
