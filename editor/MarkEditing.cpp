/*
 * Keeps a mark block as a plain MarkWork value that is filled from a table row or from defaults,
 * changed in memory and written back to a row already in edit mode. Resets give undefined
 * fiducials and code windows usable defaults while keeping the few values that must survive. The
 * remaining functions work on that value: they check it, map it between board and machine frames,
 * convert it to and from a frame on the overview picture, and prepare or grab the pictures used
 * for locating and decoding.
 */
#include "editor/MarkEditing.h"

#include "foundation/Conversions.h"
#include "foundation/ImageHelpers.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/MarkData.h"
#include "foundation/store/MarkSearch.h"
#include "foundation/store/dsMarkData.h"
#include "vision/BitmapStatistics.h"
#include "vision/CodeReading.h"
#include "vision/ColorModes.h"
#include "vision/WindowCutting.h"

#include <algorithm>
#include <cmath>

namespace MarkEditing {

namespace {

// Under the default floating-point rounding mode halves go to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
int RoundToInt(double x)
{
    return static_cast<int>(std::nearbyint(x));
}

double Rounded(double x)
{
    return Conversions::RoundDecimals(kSavedDecimals, x);
}

} // namespace

void ResetFiducial(Fiducial &mark, double pixelsPerMm)
{
    // Saved first because the assignment below replaces the whole struct, template included, and
    // would set the grey range to 0.
    const int low = mark.Low;
    const int high = mark.High;
    mark = Fiducial();
    mark.mmvsp1 = pixelsPerMm;
    mark.Low = low;
    mark.High = high;
}

// Without newBlock the size stays 0 x 0, which ReadRow takes as the sign of an undefined window.
void ResetCodeWindow(CodeWindow &code, bool newBlock)
{
    const int zby3 = code.zby3;
    const int codeLength = code.CodeLength;
    code = CodeWindow();
    code.zby3 = zby3;
    code.CodeLength = codeLength;
    if (newBlock) {
        code.CodeW = kNewCodeWindowMm;
        code.CodeH = kNewCodeWindowMm;
    }
}

MarkWork NewBlock(int markId, const QString &sideName, double boardWidth, double boardHeight, int zby3,
                  double pixelsPerMm)
{
    MarkWork work;
    work.MarkId = markId;
    work.SideName = sideName;
    work.zbx1 = boardWidth;
    work.zby1 = boardHeight;
    ResetFiducial(work.Mark(1), pixelsPerMm);
    ResetFiducial(work.Mark(2), pixelsPerMm);
    // Must be set before the reset, which carries over the zby3 it finds in the struct.
    work.Code.zby3 = zby3;
    ResetCodeWindow(work.Code, true);
    return work;
}

// Walks the sorted ids and advances next on each match. Duplicates and negative ids neither
// advance nor stop it: {-1, 0, 0, 1, 3} gives 2, and an empty list gives 0.
int FirstFreeMarkId(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    int next = 0;
    for (const int id : ids) {
        // In sorted order a larger id means next can no longer turn up, so it is free.
        if (id > next)
            break;
        if (id == next)
            ++next;
    }
    return next;
}

// An inactive table gives an empty list, for which FirstFreeMarkId returns 0. Rows whose id cannot
// be read are left out.
std::vector<int> AllMarkIds(TdsMarkData &table)
{
    std::vector<int> ids;
    if (!table.Active())
        return ids;
    AllRows all(table);
    for (table.First(); !table.Eof(); table.Next()) {
        int id = 0;
        if (table.GetMarkID(id))
            ids.push_back(id);
    }
    return ids;
}

bool ReadRow(const TdsMarkData &table, MarkWork &work, double pixelsPerMm)
{
    if (!table.HasRecords())
        return false;
    // Everything is read into a local value and moved to work at the end, so work keeps its old
    // content when there is no row.
    MarkWork read;
    table.GetMarkID(read.MarkId);
    table.GetSideName(read.SideName);
    table.GetRect(read.zbx0, read.zby0, read.zbx1, read.zby1);
    table.GetMask(read.Mask);
    // Preset to the caller's resolution, which stands wherever the read below leaves an element
    // untouched.
    double mmvsp[2] = {pixelsPerMm, pixelsPerMm};
    table.GetMarkMmvsp1(mmvsp[0], mmvsp[1]);
    for (int n = 1; n <= 2; ++n) {
        Fiducial &mark = read.Mark(n);
        table.GetMarkParams(n, mark.mx, mark.my, mark.MarkSSFWmm, mark.Dmp, mark.MxaNew, mark.MxbNew,
                            mark.MnaNew, mark.MnbNew);
        table.GetMarkImg(n, mark.Img);
        table.GetMarkLowHigh(n, mark.Low, mark.High);
        mark.mmvsp1 = mmvsp[n - 1];
        // Comes after the grey range has been read, because ResetFiducial keeps the Low and High
        // it finds. One zero coordinate is enough to discard the template and all search values.
        if (mark.mx == 0 || mark.my == 0)
            ResetFiducial(mark, pixelsPerMm);
    }
    CodeWindow &code = read.Code;
    table.GetCodeParams(code.CodeType, code.zby3, code.CodeBmJD, code.CodeNA, code.CodeNB, code.CodeXA,
                        code.CodeXB, code.CodeScaleX, code.CodeScaleY, code.CodeX0, code.CodeY0, code.CodeW,
                        code.CodeH);
    // Read before the possible reset below, which preserves CodeLength along with zby3.
    table.GetCodeLength(code.CodeLength);
    code.CodeBmJD %= 360;
    if (code.CodeW == 0 || code.CodeH == 0)
        ResetCodeWindow(code, false);
    work = std::move(read);
    return true;
}

// "12ab" gives 12, while "ab12" and "-5" give 0. A digit run too large for int also gives 0, since
// the conversion then reports failure.
int LeadingNumber(const QString &text)
{
    qsizetype digits = 0;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps only ASCII 0 to 9.
    while (digits < text.size() && text.at(digits).isDigit() && text.at(digits).unicode() < 128)
        ++digits;
    if (digits == 0)
        return 0;
    bool ok = false;
    const int value = text.left(digits).toInt(&ok);
    return ok ? value : 0;
}

// The caller must have put the row into edit mode, and posting it is left to the caller too.
// MarkId and SideName are not written here.
bool WriteRow(TdsMarkData &table, const MarkWork &work, const QString &codeLengthText)
{
    if (!table.IsEditing())
        return false;
    for (int n = 1; n <= 2; ++n) {
        const Fiducial &mark = work.Mark(n);
        table.SetMarkParams(n, Rounded(mark.mx), Rounded(mark.my), mark.MarkSSFWmm, mark.Dmp, mark.MxaNew,
                            mark.MxbNew, mark.MnaNew, mark.MnbNew);
        table.SetMarkImg(n, mark.Img);
        table.SetMarkLowHigh(n, mark.Low, mark.High);
    }
    table.SetMask(work.Mask);
    // Only the origin is rounded; the block size goes out as it is, like the code window size
    // below.
    table.SetRect(Rounded(work.zbx0), Rounded(work.zby0), work.zbx1, work.zby1);
    table.SetMarkMmvsp1(work.Mark(1).mmvsp1, work.Mark(2).mmvsp1);
    const CodeWindow &code = work.Code;
    table.SetCodeParams(code.CodeType, code.zby3, code.CodeBmJD, code.CodeNA, code.CodeNB, code.CodeXA,
                        code.CodeXB, code.CodeScaleX, code.CodeScaleY, Rounded(code.CodeX0), Rounded(code.CodeY0),
                        code.CodeW, code.CodeH);
    table.SetCodeLength(LeadingNumber(codeLengthText));
    return true;
}

// A box of 121 x 80 becomes 120 x 80, and a side of exactly 350 still passes. On false neither
// side has been changed.
bool EvenTemplateBox(int &width, int &height)
{
    if (width > kMaxTemplatePixels || height > kMaxTemplatePixels)
        return false;
    width -= width % 2;
    height -= height % 2;
    return true;
}

int FiducialOutsideBlock(const MarkWork &work)
{
    for (int n = 1; n <= 2; ++n) {
        const Fiducial &mark = work.Mark(n);
        if (!mark.HasTemplate())
            continue;
        // A centre on the border counts as outside: with origin 10 and width 50, mx must lie
        // between 10 and 60, both excluded.
        const bool inside = work.zbx0 < mark.mx && mark.mx < work.zbx0 + work.zbx1 && work.zby0 < mark.my &&
                            mark.my < work.zby0 + work.zby1;
        if (!inside)
            return n;
    }
    return 0;
}

void FillLocateRecord(const MarkWork &work, TMarkData &record)
{
    record.zbx0 = work.zbx0;
    record.zby0 = work.zby0;
    record.zbx1 = work.zbx1;
    record.zby1 = work.zby1;
    record.SideName = work.SideName;
    for (int n = 1; n <= 2; ++n) {
        const Fiducial &mark = work.Mark(n);
        TMarkPoint &point = n == 1 ? record.Mark1 : record.Mark2;
        // Cleared first so that fields not assigned below return to their defaults instead of
        // keeping values from an earlier use of the record.
        point = TMarkPoint();
        point.Img = mark.Img;
        point.mx = mark.mx;
        point.my = mark.my;
        point.MnaNew = mark.MnaNew;
        point.MnbNew = mark.MnbNew;
        point.MxaNew = mark.MxaNew;
        point.MxbNew = mark.MxbNew;
        point.MarkSSFWmm = mark.MarkSSFWmm;
        point.Dmp = mark.Dmp;
        point.Mask = work.Mask;
        point.mmvsp1 = mark.mmvsp1;
        point.Low = mark.Low;
        point.High = mark.High;
    }
    record.Found = false;
}

// Only points are mapped; the block and code window sizes stay as they are. The change is made in
// place, so each call must be matched by one in the other direction to get back to the start.
void MapPositions(MarkWork &work, const Tzbzh &transform, bool toMachine)
{
    auto map = [&](double &x, double &y) {
        // Results go to temporaries because x and y are still the inputs while the transform runs.
        double mx = 0, my = 0;
        if (toMachine)
            transform.BoardToMachine(x, y, mx, my);
        else
            transform.MachineToBoard(x, y, mx, my);
        x = mx;
        y = my;
    };
    map(work.Mark(1).mx, work.Mark(1).my);
    map(work.Mark(2).mx, work.Mark(2).my);
    map(work.zbx0, work.zby0);
    map(work.Code.CodeX0, work.Code.CodeY0);
}

QRect OverviewFrameRect(double s, int pictureHeight, int scrollX, int scrollY, double x0, double y0, double w,
                        double h)
{
    // Picture rows grow downwards, so the frame's top comes from the upper edge y0 + h. With s =
    // 2, height 400, no scrolling and a 30 x 40 rectangle at (10, 20), left is 20, top is 400 -
    // 120 = 280 and the size is 60 x 80.
    return QRect(RoundToInt(s * x0) - scrollX, RoundToInt(pictureHeight - s * (y0 + h)) - scrollY, RoundToInt(s * w),
                 RoundToInt(s * h));
}

// Inverse of OverviewFrameRect up to its pixel rounding. A scale of 0 or less leaves the four
// outputs unchanged.
void RectOfOverviewFrame(double s, int pictureHeight, int scrollX, int scrollY, const QRect &frame, double &x0,
                         double &y0, double &w, double &h)
{
    if (s <= 0)
        return;
    x0 = (frame.left() + scrollX) / s;
    // Uses height() because QRect::bottom() is one less than top plus height. For the frame at top
    // 280 and height 80 this gives (400 - 280 - 80) / 2 = 20.
    y0 = (pictureHeight - frame.top() - scrollY - frame.height()) / s;
    w = frame.width() / s;
    h = frame.height() / s;
}

Bitmap24 Preprocessed(const Bitmap24 &picture, int channelCode, int colorMode, int contrast, int brightness)
{
    Bitmap24 copy(picture);
    if (copy.IsEmpty())
        return copy;
    ApplyColorMode(copy, channelCode, colorMode);
    // Measured after the recolouring, since contrast is applied around the mean of the picture it
    // changes.
    const double mean = MeanBrightness(copy);
    ImageHelpers::ApplyContrastBrightness(contrast, brightness, copy, mean);
    return copy;
}

// A zby3 outside 1..9 returns blank labels and text. Otherwise only the labels of the chosen
// family are filled; the other family's stay empty.
SecondMethodResult DecodeSecondMethod(const Bitmap24 &picture, CodeWindow &code)
{
    SecondMethodResult result;
    if (code.zby3 < 1 || code.zby3 > kSymbologies)
        return result;
    if (code.zby3 <= 6) {
        // Written to the caller's code window, so the corrected value remains there after the
        // decoding.
        if (code.CodeScaleY < code.CodeScaleX)
            code.CodeScaleY = 15;
        for (int index = 0; index <= 5; ++index) {
            // Each reader gets its own copy, so every pass starts from the picture passed in.
            Bitmap24 copy(picture);
            ReadBarcode1D(copy, index, result.labels[static_cast<size_t>(index)], code.CodeScaleX, code.CodeScaleY,
                          true);
        }
    } else {
        for (int index = 6; index <= 8; ++index) {
            Bitmap24 copy(picture);
            ReadDataCode2D(copy, index, result.labels[static_cast<size_t>(index)], true);
        }
    }
    result.text = result.labels[static_cast<size_t>(code.zby3 - 1)];
    return result;
}

// For an empty text or "Error" the previous CodeLength stays.
void TakeDecodedLength(const QString &text, CodeWindow &code)
{
    if (!text.isEmpty() && text != QLatin1String("Error"))
        code.CodeLength = static_cast<int>(text.size());
}

bool GrabSearchWindow(const Fiducial &mark, Bitmap24 &picture)
{
    double fieldX = 0, fieldY = 0;
    // The template is tested first, so an undefined fiducial returns before the stage is asked to
    // move.
    if (!mark.HasTemplate() || !GrabFieldAt(mark.mx, mark.my, fieldX, fieldY))
        return false;
    const Bitmap24 &field = GrabBitmap();
    double ppmX = 0, ppmY = 0, lensAngle = 0;
    CalibratedResolution(ppmX, ppmY, lensAngle);
    // The resolution recorded at teaching is preferred, so the window has the scale of the
    // template; without one the calibrated X resolution serves.
    const double ppm = mark.mmvsp1 > 0 ? mark.mmvsp1 : ppmX;
    CutComponentWindowSmoothed(field, picture, 0, -lensAngle, mark.Img.Width(), mark.Img.Height(),
                               field.Width() / 2.0, field.Height() / 2.0, mark.MarkSSFWmm, mark.MarkSSFWmm, ppm, ppmX,
                               ppmY, 0);
    return !picture.IsEmpty();
}

} // namespace MarkEditing
