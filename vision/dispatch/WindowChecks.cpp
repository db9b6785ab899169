/*
 * Judges a component window against its standard. Check picks the routine by call.kind; the checks
 * defined below work on a copy of call.window, typically cut it to the located standard-sized
 * part, then measure it with the function for that defect. Location, score and measured values go
 * into call.rec, a picture of the outcome into call.result, and the return value is the verdict.
 * call.state supplies optional samples, pads, pins and backgrounds, which may be null, and the
 * context, which the checks that read it dereference without a test.
 */
#include "vision/dispatch/WindowChecks.h"

#include "foundation/core/Rounding.h"
#include "vision/BitmapFilters.h"
#include "vision/BitmapPrimitives.h"
#include "vision/BitmapStatistics.h"
#include "vision/CharReading.h"
#include "vision/CharVerification.h"
#include "vision/ChipReinspection.h"
#include "vision/ChipSolderCheck.h"
#include "vision/CopperCheck.h"
#include "vision/HoleCheck.h"
#include "vision/LearnedImage.h"
#include "vision/RedGlueCheck.h"
#include "vision/ShortCheck.h"
#include "vision/TemplateSearch.h"
#include "vision/WaveSolderCheck.h"
#include "vision/dispatch/StandardLocate.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The w x h area of picture at (x, y); black where it lies outside.
Bitmap24 CutArea(const Bitmap24 &picture, const cv::Rect &r)
{
    Bitmap24 area(r.width, r.height);
    // The negative offsets shift the picture so that its pixel (r.x, r.y) lands on (0, 0) of the
    // area: with r.x = 30, column 30 becomes column 0.
    CopyPicture24(picture, area, -r.x, -r.y);
    return area;
}

void PaintBlack(Bitmap24 &picture, int left, int top, int width, int height)
{
    // Intersecting with the picture bounds keeps the OpenCV sub-view valid, since a view reaching
    // outside the matrix throws. A rectangle wholly outside leaves an empty intersection and
    // nothing is painted.
    const cv::Rect r = cv::Rect(left, top, width, height) & cv::Rect(0, 0, picture.Width(), picture.Height());
    if (r.width > 0 && r.height > 0)
        picture.View()(r).setTo(cv::Scalar::all(0));
}

double Round4(double value)
{
    return RoundHalfEven(value * 10000) / 10000.0;
}

// The three body areas: standard, deviation and window, after the optional exclusion rectangle.
struct BodyAreas
{
    Bitmap24 standard, deviation, window;
};

// All three areas are cut with the same rectangle, so equal coordinates mean the same spot of the
// component. That holds only if located already has the size and position of the standard, so
// locating must come first.
BodyAreas CompareAreas(const tStdImgData &rec, const Bitmap24 &located)
{
    const cv::Rect r = BodyCompareRect(rec, rec.StdImage.Width(), rec.StdImage.Height());
    Bitmap24 standard = rec.StdImage;
    Bitmap24 window = located;
    // The exclusion rectangle is given in coordinates of the whole standard, hence it is painted
    // before the cut. Blackening both pictures at the same pixels removes their difference there;
    // working on copies leaves rec.StdImage intact.
    if (rec.DwkYn) {
        PaintBlack(standard, rec.DwkL, rec.DwkT, rec.DwkW, rec.DwkH);
        PaintBlack(window, rec.DwkL, rec.DwkT, rec.DwkW, rec.DwkH);
    }
    return {CutArea(standard, r), CutArea(rec.EzImage, r), CutArea(window, r)};
}

// The component's solder samples (none when the dispatcher has not set them).
const std::vector<SolderSample> &SolderSamples(const CheckCall &call)
{
    // Static because a reference to it is returned and must outlive the call.
    static const std::vector<SolderSample> kNone;
    return call.state.samples ? *call.state.samples : kNone;
}

} // namespace

// Drops a 5 % border, where small location errors would count most. A 200 x 100 standard gives
// {10, 5, 180, 90}. For "IC" only a strip at the right end is used: IcInspectLength 40 gives r =
// 80 and {120, 5, 76, 90}, which leaves the last 4 columns out.
cv::Rect BodyCompareRect(const tStdImgData &rec, int width, int height)
{
    const int my = RoundHalfEven(height * 0.05);
    if (rec.InspectKind == QLatin1String("IC")) {
        // The limit to width keeps the left edge from going negative when IcInspectLength is above
        // 100.
        const int r = std::min(width, RoundHalfEven(width * rec.IcInspectLength / 100.0));
        return {width - r, my, RoundHalfEven(0.95 * r), height - 2 * my};
    }
    const int mx = RoundHalfEven(width * 0.05);
    return {mx, my, width - 2 * mx, height - 2 * my};
}

// Returns -1 only for an empty list; callers then fall back to a default SolderColorRange. An snid
// that is not positive or not in the list selects the first sample, and of duplicates the first
// one wins.
int ChosenSampleIndex(const std::vector<SolderSample> &samples, int snid)
{
    if (samples.empty())
        return -1;
    if (snid > 0)
        for (size_t i = 0; i < samples.size(); ++i)
            if (samples[i].snId == snid)
                return static_cast<int>(i);
    return 0;
}

// Keeps the order of the pads, so an index means the same pad in both lists. The rectArea of a pad
// is handed over as its solderArea; fields not set here keep their defaults.
std::vector<SolderPad> SolderPadsOf(const std::vector<BgaPad> &pads)
{
    std::vector<SolderPad> result;
    result.reserve(pads.size());
    for (const BgaPad &pad : pads) {
        SolderPad p;
        p.left = pad.left;
        p.top = pad.top;
        p.width = pad.width;
        p.height = pad.height;
        p.solderArea = pad.rectArea;
        result.push_back(p);
    }
    return result;
}

// Difference in percent of the larger area, so too much and too little solder weigh alike: 80
// measured against 100 taught gives 20, and so does 125 against 100. Without a taught area the
// result is the full 100, which also avoids dividing by zero when both are 0.
double SolderAreaDifference(double measured, double taught)
{
    if (taught == 0)
        return 100;
    const double larger = std::max(taught, measured);
    return std::min(100.0, Round4(std::abs(measured - taught) * 100 / larger));
}

// A null pointer selects the default engine, so each of the two can be replaced on its own.
TWindowChecks::TWindowChecks(const CharVerificationEngine *verification, const CharReadingEngine *reading)
    : m_verification(verification ? *verification : DefaultCharVerificationEngine()),
      m_reading(reading ? *reading : DefaultCharReadingEngine())
{
}

bool TWindowChecks::Check(CheckCall &call) const
{
    switch (call.kind) {
    case TInspectKind::Silk:
        return CheckSilk(call);
    case TInspectKind::Ocv:
        return CheckOcv(call);
    case TInspectKind::Edge:
        return CheckEdge(call);
    case TInspectKind::Ocr:
        return CheckOcr(call);
    case TInspectKind::Short:
        return CheckShort(call);
    case TInspectKind::RedGlue:
        return CheckRedGlue(call);
    case TInspectKind::Hole:
        return CheckHole(call);
    case TInspectKind::CuImpurity:
        return CheckCuImpurity(call);
    case TInspectKind::Crest:
        return CheckCrest(call);
    case TInspectKind::Short2:
        return CheckShort2(call);
    case TInspectKind::Solder:
        return CheckSolder(call);
    case TInspectKind::Solder2:
        return CheckSolder2(call);
    case TInspectKind::Bga:
        return CheckBga(call);
    case TInspectKind::BadBlock:
        return CheckBadBlock(call);
    case TInspectKind::Chip:
        return CheckChip(call);
    case TInspectKind::Body:
        break;
    }
    // Body leaves the switch by break and is handled here, as would be a value outside the listed
    // kinds.
    return CheckBody(call);
}

// Locates and cuts like CheckBody, but takes the plain mean difference without the gain correction
// and the learned deviation. It neither sets rec.CheckScore nor compares with rec.Limit; the
// caller gets the bare score, while rec still receives the location.
double TWindowChecks::MeanDifferenceScore(CheckCall &call) const
{
    Bitmap24 located = call.window;
    PrepareStandardAndLocate(true, located, call.rec, call.prepared);
    const BodyAreas areas = CompareAreas(call.rec, located);
    call.result = std::move(located);
    return 100 * MeanAbsDifference(areas.standard, areas.window);
}

bool TWindowChecks::ChipBodyRecheck(const Bitmap24 &standard, const Bitmap24 &window) const
{
    return ::ChipCBodyRecheck(standard, window);
}

bool TWindowChecks::ChipEndRecheck(const Bitmap24 &standard, const Bitmap24 &window, int percent) const
{
    return ::ChipHdRecheck(standard, window, percent);
}

bool TWindowChecks::CheckBody(CheckCall &call) const
{
    tStdImgData &rec = call.rec;
    Bitmap24 located = call.window;
    PrepareStandardAndLocate(true, located, rec, call.prepared);
    BodyAreas areas = CompareAreas(rec, located);
    // Lighting that changed since learning is not a defect.
    CorrectWindowGain(areas.standard, areas.window);
    // Only the cut area was corrected in brightness; call.result receives the whole located part
    // as it was before that correction. A window with wrong polarity fails whatever its score.
    rec.CheckScore = 100 * DeviationScore(areas.standard, areas.deviation, areas.window);
    call.result = std::move(located);
    return rec.Polarity && rec.CheckScore <= rec.Limit;
}

bool TWindowChecks::CheckShort(CheckCall &call) const
{
    tStdImgData &rec = call.rec;
    Bitmap24 located = call.window;
    PrepareStandardAndLocate(true, located, rec, call.prepared);
    // InspectShort gets a copy of the standard and a local row threshold, so nothing it might do
    // to them reaches rec. The cast drops the fraction of TyFz: 12.9 is passed as 12.
    Bitmap24 standard = rec.StdImage;
    int rowThreshold = static_cast<int>(rec.TyFz);
    const int bridges = InspectShort(standard, rec.EzImage, located, rec.NA, rec.NB, false, rec.StudyQty,
                                     rec.SHORTFX, rec.SHORTFZ, rowThreshold);
    // The score is the number of bridges, and a single one fails the window; rec.Limit plays no
    // part.
    rec.CheckScore = bridges;
    call.result = std::move(located);
    return bridges < 1;
}

bool TWindowChecks::CheckHole(CheckCall &call) const
{
    tStdImgData &rec = call.rec;
    Bitmap24 located = call.window;
    PrepareStandardAndLocate(false, located, rec, call.prepared);
    // The mask starts as a copy so that it has exactly the size of the located part.
    Bitmap24 mask = located;
    gHoleFunc.MakeEllipseMask(mask);
    int measured = 0;
    gHoleFunc.InspectHole(call.state.context->inspection, located, mask, rec.SHORTFZ,
                          static_cast<int>(rec.TyFz), measured);
    // InspectHole gets TyFz without its fraction, but the verdict compares with the full value: at
    // 50.5 a measured 50 fails and 51 passes. The score only encodes the verdict, 0 for a pass and
    // one above the limit for a failure.
    const bool pass = measured >= rec.TyFz;
    rec.CheckScore = pass ? 0 : rec.Limit + 1;
    call.result = std::move(located);
    return pass;
}

// Searches the template directly instead of through PrepareStandardAndLocate, so no turned
// standard is tried and the colours are not pulled toward the standard's statistics. The window
// still needs the colour preparation and smoothing before the search.
bool TWindowChecks::CheckBadBlock(CheckCall &call) const
{
    tStdImgData &rec = call.rec;
    Bitmap24 p = call.window;
    ApplyColorPreparation(p, rec, true);
    GaussianSmooth3x3(p, p, rec.NB == 0);
    const Bitmap24 &standard = rec.StdImage;
    uint32_t score = 0;
    int x = 0, y = 0;
    double dx = 0, dy = 0;
    if (call.prepared)
        MatchTemplate(p, *call.prepared, score, x, y, dx, dy, false, 2);
    else
        MatchTemplate(p, standard, score, x, y, dx, dy, false, 2);
    rec.OffX = dx;
    rec.OffY = dy;
    const int w = standard.Width(), h = standard.Height();
    // The inner max keeps the upper bound of clamp from falling below 0 when the window is smaller
    // than the standard. CutArea then fills the missing part with black, so the crop has the
    // standard's size, which cv::norm requires.
    const int left = std::clamp(x, 0, std::max(0, p.Width() - w));
    const int top = std::clamp(y, 0, std::max(0, p.Height() - h));
    Bitmap24 crop = CutArea(p, {left, top, w, h});
    const double sum = cv::norm(crop.View(), standard.View(), cv::NORM_L1);
    // The differences of all three channels are summed, then averaged over the pixels and scaled:
    // an average sum of 38.4 per pixel gives a score of 10. The cast to double keeps the product
    // from overflowing int for large pictures.
    rec.CheckScore = sum / (static_cast<double>(w) * h * 384) * 100;
    call.result = std::move(crop);
    return rec.CheckScore <= rec.Limit;
}

bool TWindowChecks::CheckCuImpurity(CheckCall &call) const
{
    tStdImgData &rec = call.rec;
    const InspectionContext &context = call.state.context->inspection;
    Bitmap24 located = call.window;
    const LocateResult r = LocateStandardImage(located, rec.StdImage, rec.StdImage.Width(),
                                               rec.StdImage.Height(), false, true, false, 0, call.prepared);
    rec.OffX = r.offX;
    rec.OffY = r.offY;
    // Both pictures are segmented with the same thresholds, so the two masks can be compared. The
    // standard is copied first to leave rec.StdImage a picture; located itself becomes a mask, and
    // that mask is what call.result receives.
    Bitmap24 standardMask = rec.StdImage;
    const int a = static_cast<int>(rec.TyFz);
    gCuFunc.SegmentCopper(context, standardMask, a, rec.SHORTFX);
    gCuFunc.SegmentCopper(context, located, a, rec.SHORTFX);
    // count goes in as SHORTFZ + 5, so 3 gives 8, and the score is read from the same variable
    // after the call. The verdict is the one of CheckImpurity, not a comparison with rec.Limit.
    int count = rec.SHORTFZ + 5;
    const bool pass = gCuFunc.CheckImpurity(standardMask, located, count);
    rec.LocateScore = rec.SHORTFZ + 5;
    rec.CheckScore = count;
    call.result = std::move(located);
    return pass;
}

bool TWindowChecks::CheckRedGlue(CheckCall &call) const
{
    tStdImgData &rec = call.rec;
    Bitmap24 located = call.window;
    // Given the two flags passed, the turned standard is left out only when JX is on and JDYZ is
    // off.
    const LocateResult r =
        LocateStandardImage(located, rec.StdImage, rec.StdImage.Width(), rec.StdImage.Height(),
                            rec.JX && rec.JDYZ, rec.JX, false, 0, call.prepared);
    rec.Polarity = r.polarity;
    rec.Rotation = r.rotated ? 180 : 0;
    rec.LocateScore = r.score;
    rec.OffX = r.offX;
    rec.OffY = r.offY;
    // The side's value is rounded but the record's is cut off: 60.7 and 10.8 give 61 + 10 = 71.
    const int darkLimit = RoundHalfEven(call.state.context->side.redGlueFz) + static_cast<int>(rec.TyFz);
    int shift = rec.SHORTFX;
    rec.CheckScore =
        InspectRedGlue(rec.StdImage, located, darkLimit, shift, rec.SHORTFZ, RoundHalfEven(rec.Limit));
    // The shift is written back, so a later check with the same record starts from the value left
    // here.
    rec.SHORTFX = shift;
    rec.FoundAngle = rec.Rotation;
    call.result = std::move(located);
    return rec.Polarity && rec.CheckScore <= rec.Limit;
}

bool TWindowChecks::CheckChip(CheckCall &call) const
{
    tStdImgData &rec = call.rec;
    Bitmap24 located = call.window;
    Bitmap24 extended;
    // extended holds 20 more rows above and below than located, so the solder check also sees the
    // surroundings of the part. Both come from the same match and are turned alike.
    const LocateResult r = LocateStandardImageWithMargin(located, extended, rec.StdImage,
                                                         rec.StdImage.Width(), rec.StdImage.Height(),
                                                         rec.JX && rec.JDYZ, rec.JX, false, 0, call.prepared);
    rec.Polarity = r.polarity;
    rec.Rotation = r.rotated ? 180 : 0;
    rec.LocateScore = r.score;
    rec.OffX = r.offX;
    rec.OffY = r.offY;
    Bitmap24 joint;
    double ratio = 0;
    const int w = located.Width(), h = located.Height();
    InspectChipSolder(extended, located, joint, rec.SHORTFZ, static_cast<int>(rec.TyFz),
                      static_cast<int>(rec.BGjz), rec.IcInspectLength, w, h, ratio);
    // A higher ratio means a lower score: 0.85 gives 15, and a ratio above 1 is held at 0 instead
    // of going negative.
    rec.CheckScore = std::max(0.0, 100 - 100 * ratio);
    call.result = std::move(joint);
    return rec.CheckScore <= rec.Limit;
}

bool TWindowChecks::CheckCrest(CheckCall &call) const
{
    tStdImgData &rec = call.rec;
    Bitmap24 joint = call.window;
    // Without a positive SNID the window is first cut to the located standard. With one, the full
    // window goes to InspectJoint, and the offsets are taken from the two positions it reports;
    // LocateScore then keeps its earlier value.
    if (rec.SNID <= 0) {
        const LocateResult r =
            LocateStandardImage(joint, rec.StdImage, rec.StdImage.Width(), rec.StdImage.Height(), false,
                                rec.JX, false, 0, call.prepared);
        rec.LocateScore = r.score;
        rec.OffX = r.offX;
        rec.OffY = r.offY;
    }
    Bitmap24 aligned, result;
    int position1 = 0, position2 = 0;
    rec.CheckScore = gWSSolder.InspectJoint(
        joint, rec.StdImage, aligned, result, rec.SHORTFZ, static_cast<int>(rec.TyFz),
        static_cast<int>(rec.BGjz), static_cast<int>(rec.RectArea), rec.OverflowLen,
        static_cast<int>(rec.BGfc), static_cast<int>(rec.GRjz), static_cast<int>(rec.GRfc), rec.JX,
        rec.SnidFlag, rec.ShortFxFlag, rec.DwkLFlag, call.state.owner, position1, position2);
    if (rec.SNID > 0) {
        rec.OffX = position1;
        rec.OffY = position2;
    }
    // InspectJoint may leave its result picture empty; the picture it was given is returned in
    // that case.
    call.result = result.IsEmpty() ? std::move(joint) : std::move(result);
    return rec.CheckScore <= rec.Limit;
}

bool TWindowChecks::CheckShort2(CheckCall &call) const
{
    tStdImgData &rec = call.rec;
    Bitmap24 located = call.window;
    PrepareStandardAndLocate(false, located, rec, call.prepared);
    std::vector<Bitmap24> backgrounds;
    if (call.state.backgrounds)
        for (const Bitmap24 &picture : *call.state.backgrounds)
            if (!picture.IsEmpty() && backgrounds.size() < 5)
                backgrounds.push_back(picture);
    static const std::vector<PinPoint> kNoPins;
    const std::vector<PinPoint> &pins = call.state.pins ? *call.state.pins : kNoPins;
    Bitmap24 marked = located;
    // The pins are marked with a label image, so a bridge is found whatever the number of pins.
    const int bridged = InspectShort2(located, marked, backgrounds, rec.SHORTFZ, rec.SHORTFX, pins, true);
    call.result = std::move(marked);
    if (bridged > 0) {
        // Adding the limit puts the score above it for any bridge: 2 bridges at a limit of 10 give
        // 12.
        rec.CheckScore = bridged + rec.Limit;
        return false;
    }
    rec.CheckScore = 0;
    return true;
}

// Measures with the chosen sample's colour range first. Only if area or position is not good are
// the other samples tried, in list order, up to the first that satisfies both.
bool TWindowChecks::CheckSolder(CheckCall &call) const
{
    tStdImgData &rec = call.rec;
    const InspectionContext &context = call.state.context->inspection;
    Bitmap24 located = call.window;
    PrepareStandardAndLocate(false, located, rec, call.prepared);
    const std::vector<SolderSample> &samples = SolderSamples(call);
    const int chosen = ChosenSampleIndex(samples, rec.SNID);

    struct Measure
    {
        Bitmap24 marked;
        double area = 0, offset = 0, difference = 100;
        bool positionOk = false;
    };
    auto measure = [&](int index) {
        Measure m;
        const SolderColorRange range = index >= 0 ? samples[index].range : SolderColorRange();
        gSolderFunc.MeasureSolderArea(context, located, m.marked, range, m.area, m.offset);
        m.difference = SolderAreaDifference(m.area, rec.RectArea);
        // The allowed offset grows with the taught area: RectArea 200 and DPXS 1 permit up to 20.
        m.positionOk = m.offset <= rec.RectArea * 0.1 * rec.DPXS;
        return m;
    };
    auto good = [&](const Measure &m) { return m.difference <= rec.BGjz && m.positionOk; };

    const Measure first = measure(chosen);
    Measure kept = first;
    if (!good(first)) {
        Measure last = first;
        bool found = false;
        for (int i = 0; i < static_cast<int>(samples.size()) && !found; ++i) {
            // Skips what was already measured: the chosen index, which may be the fallback 0, and
            // entries carrying the same id.
            if (samples[i].snId == rec.SNID || i == chosen)
                continue;
            last = measure(i);
            found = good(last);
        }
        if (found) {
            kept = std::move(last);
        } else {
            kept = first;
            kept.difference = std::min(last.difference, first.difference);
        }
    }
    rec.SolderArea = kept.area;
    rec.SolderOffset = kept.offset;
    rec.AreaDifference = kept.difference;
    // The score encodes the reason for a failure on top of the limit. With a limit of 5, 5.01
    // means position, 5.02 area and 5.03 both; without a failure it equals the limit, which
    // passes.
    rec.CheckScore = rec.Limit;
    if (kept.difference > rec.BGjz)
        rec.CheckScore += 0.02;
    if (!kept.positionOk)
        rec.CheckScore += 0.01;
    call.result = kept.marked.IsEmpty() ? std::move(located) : std::move(kept.marked);
    return rec.CheckScore <= rec.Limit;
}

bool TWindowChecks::CheckSolder2(CheckCall &call) const
{
    tStdImgData &rec = call.rec;
    const InspectionContext &context = call.state.context->inspection;
    Bitmap24 located = call.window;
    PrepareStandardAndLocate(false, located, rec, call.prepared);
    const std::vector<SolderSample> &samples = SolderSamples(call);
    const int chosen = ChosenSampleIndex(samples, rec.SNID);

    auto inspect = [&](int index, Bitmap24 &marked) {
        const SolderColorRange range = index >= 0 ? samples[index].range : SolderColorRange();
        // The shift is carried through rec.SHORTFX, so each further sample starts from the value
        // left by the one before, and the order of the tries matters.
        int shift = rec.SHORTFX;
        const double result = gSolderFunc.InspectSolder2(context, rec.StdImage, located, marked, range,
                                                         rec.TyFz, shift, rec.SHORTFZ, rec.BGjz, rec.DPXS);
        rec.SHORTFX = shift;
        return result;
    };
    Bitmap24 firstMarked;
    const double first = inspect(chosen, firstMarked);
    double score = first;
    Bitmap24 marked = firstMarked;
    if (first > rec.Limit) {
        double last = first;
        Bitmap24 lastMarked;
        bool found = false;
        for (int i = 0; i < static_cast<int>(samples.size()) && !found; ++i) {
            if (samples[i].snId == rec.SNID || i == chosen)
                continue;
            last = inspect(i, lastMarked);
            found = last <= rec.Limit;
        }
        if (found) {
            score = last;
            marked = std::move(lastMarked);
        } else {
            // Both values are above the limit here, so the smaller one still fails: 14 and 12 at a
            // limit of 10 give 12. last belongs to the final sample tried, not the best of all,
            // and the marked picture stays that of the first try.
            score = std::min(last, first);
        }
    }
    rec.CheckScore = score;
    call.result = marked.IsEmpty() ? std::move(located) : std::move(marked);
    return rec.CheckScore <= rec.Limit;
}

// Uses one colour range for all pads and, unlike the other solder checks, does not try further
// samples after a failure.
bool TWindowChecks::CheckBga(CheckCall &call) const
{
    tStdImgData &rec = call.rec;
    const InspectionContext &context = call.state.context->inspection;
    Bitmap24 located = call.window;
    PrepareStandardAndLocate(false, located, rec, call.prepared);
    const std::vector<SolderSample> &samples = SolderSamples(call);
    const int chosen = ChosenSampleIndex(samples, rec.SNID);
    const SolderColorRange range = chosen >= 0 ? samples[chosen].range : SolderColorRange();
    std::vector<SolderPad> pads = call.state.pads ? SolderPadsOf(*call.state.pads) : std::vector<SolderPad>();
    Bitmap24 marked;
    int ngPads = 0;
    // Index of the last pad, -1 when there are none.
    const int high = static_cast<int>(pads.size()) - 1;
    gSolderFunc.InspectPadAreas(context, located, marked, range, rec.BGjz, rec.DPXS, false, pads, high,
                                ngPads);
    // The bridge search draws on the marked picture, so it runs after InspectPadAreas and is
    // skipped when that left no picture.
    const int bridged = marked.IsEmpty() ? 0 : MarkBridgedPads(located, marked, pads, high);
    // Each bad or bridged pad adds 0.01 to the limit: 3 and 1 at a limit of 5 give 5.04. The
    // verdict uses the counts themselves, not this score.
    rec.CheckScore = rec.Limit + (ngPads + bridged) / 100.0;
    call.result = marked.IsEmpty() ? std::move(located) : std::move(marked);
    return ngPads == 0 && bridged == 0;
}
