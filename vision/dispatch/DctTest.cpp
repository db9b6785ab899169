/*
 * Checks one window picture against its loaded standard images and turns the outcome into a
 * verdict record. LoadStandardImages has to come first: it fills the slots of m_std and m_prepared
 * and sets m_high, the last slot to inspect. InspectWindow then picks a strategy by kind and run
 * mode, RunCheck hands single slots to the check object and keeps m_best on the closest one, and
 * GetVerdictText judges that slot before it is copied out. Pins, pads, background pictures and
 * colour samples are collected beforehand into members that RunCheck lends to the checks.
 * LearnStandardImage is a separate path that adds a window to a learned standard and writes it to
 * the table.
 */
#include "vision/dispatch/DctTest.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsSnPara.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "vision/BitmapPrimitives.h"
#include "vision/LearnedImage.h"
#include "vision/TemplateSearch.h"
#include "vision/WindowCutting.h"
#include "vision/InspectLimit.h"

#include <QLoggingCategory>
#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

Q_LOGGING_CATEGORY(lcDispatch, "aoi.vision.dispatch")

namespace {

// Slot 0 exists from construction on, so an ungrouped load can write to it without resizing.
// LoadStandardImages grows the slots for larger groups.
constexpr int kInitialSlots = 10;
constexpr int kBackgroundPictures = 6;
constexpr int kUsedBackgrounds = 5;

double Round3(double value)
{
    // For example 1.23456 becomes 1234.56, rounds to 1235 and gives 1.235.
    return RoundHalfEven(value * 1000) / 1000.0;
}

bool IsYes(const QString &text)
{
    // The match is exact: an empty text, a lower-case y or a longer word counts as no.
    return text == QLatin1String("Y");
}

// Standards already judged as learned from one picture or more, by standard and image id with the
// sample count judged: a warning goes out once for each, and a standard is looked at again only after
// it learned more.
std::mutex gOnePictureMutex;
// A value of -1 means the warning has gone out and the entry is final; any other value is the
// sample count at which the standard was last judged.
std::map<std::pair<int, int>, int> gOnePictureJudged;

// Warns once in the log when a learned standard has seen only one picture: its limit then rests on
// no spread at all, and more good boards should be learned.
void WarnOfOnePictureStandard(const tStdImgData &rec)
{
    // More than two samples are taken as more than one picture without looking at the image.
    if (!IsLearnedKind(rec.InspectKind) || rec.StudyQty < 1 || rec.StudyQty > 2)
        return;
    const std::pair<int, int> key(rec.StandardId, rec.ImgId);
    {
        std::lock_guard lock(gOnePictureMutex);
        const auto it = gOnePictureJudged.find(key);
        if (it != gOnePictureJudged.end() && (it->second == rec.StudyQty || it->second < 0))
            return;
    }
    // The picture is examined without holding the mutex, so other vision threads are not held up.
    // Two threads can therefore get here for the same standard, which is why the entry is tested
    // again below; the first one to store -1 is the only one that warns.
    const bool one = LearnedPictureCount(rec.StudyQty, rec.EzImage) == 1;
    std::lock_guard lock(gOnePictureMutex);
    // A new key starts at 0, which is not negative and so goes on to be judged.
    int &judged = gOnePictureJudged[key];
    if (judged < 0)
        return;
    judged = one ? -1 : rec.StudyQty;
    if (one)
        qCWarning(lcDispatch).noquote()
            << QStringLiteral("Standard %1 (image %2, window %3) has learned from one picture only; "
                              "learn more good boards to set its limit")
                   .arg(rec.StandardId)
                   .arg(rec.ImgId)
                   .arg(rec.ImgName);
}

// Removes the table's filter when it goes out of scope, also when a read raises.
class FilterOff
{
public:
    explicit FilterOff(TdsStandardImg &table) : m_table(table) {}
    ~FilterOff() { m_table.SetFilter(QString()); }
    FilterOff(const FilterOff &) = delete;
    FilterOff &operator=(const FilterOff &) = delete;

private:
    TdsStandardImg &m_table;
};

// Goes back to the remembered row when it goes out of scope.
class KeepPosition
{
public:
    // The bookmark is taken at construction, so the object has to be created before anything moves
    // the table's cursor.
    explicit KeepPosition(TDataSetRW &table) : m_table(table), m_mark(table.GetBookmark()) {}
    ~KeepPosition() { m_table.GotoBookmark(m_mark, true); }
    KeepPosition(const KeepPosition &) = delete;
    KeepPosition &operator=(const KeepPosition &) = delete;

private:
    TDataSetRW &m_table;
    TBookmark m_mark;
};

} // namespace

void PixelOffsetToMm(double dx, double dy, double &pixelsPerMm, double angle, double fallbackPixelsPerMm,
                     double &xMm, double &yMm)
{
    // pixelsPerMm is passed by reference, so the caller's value is replaced by the fallback too.
    // InspectWindow relies on this to complete the chosen record.
    if (pixelsPerMm <= 0)
        pixelsPerMm = fallbackPixelsPerMm;
    if (pixelsPerMm <= 0) {
        xMm = 0;
        yMm = 0;
        return;
    }
    // Picture rows run downward, so y changes sign before the rotation. An offset of (20, -10) at
    // 20 pixels per mm is (1, 0.5) mm, and an angle of 90 degrees turns it into (-0.5, 1).
    const double x = dx / pixelsPerMm, y = -dy / pixelsPerMm;
    const double a = angle * std::numbers::pi / 180.0;
    xMm = x * std::cos(a) - y * std::sin(a);
    yMm = x * std::sin(a) + y * std::cos(a);
}

TDctTest::TDctTest(int ownerNumber, const DctContext &context)
    : m_owner(ownerNumber), m_context(context), m_checks(&m_builtInChecks), m_std(kInitialSlots),
      m_prepared(kInitialSlots), m_backgrounds(kBackgroundPictures)
{
}

TDctTest::~TDctTest()
{
    // The checks reach these two handles through the pointers RunCheck puts in the state, and they
    // are kept from one check to the next, so they are released here and not after a check.
    ReleaseCProObject(m_cproImage);
    ReleaseCProObject(m_cproSearch);
}

void TDctTest::SetChecks(const TWindowChecks *checks)
{
    // Only the pointer is stored, so the given object has to outlive its use here. Null goes back
    // to the built-in checks.
    m_checks = checks ? checks : &m_builtInChecks;
}

const TdsStandardImg &TDctTest::CacheFor(const TdsStandardImg &table) const
{
    return m_context.imageCache ? *m_context.imageCache : table;
}

// Reads the table's current row into rec, so the caller positions the table first. The settings
// come from table, while the pictures, the prepared template and the search model come from cache,
// looked up by the image id just read.
void TDctTest::ReadRow(TdsStandardImg &table, const TdsStandardImg &cache, tStdImgData &rec,
                       double pixelsPerMm, std::shared_ptr<const PreparedTemplate> &prepared) const
{
    // Slots are reused from load to load, so scores, offsets and pictures of the previous standard
    // must not survive here.
    rec = tStdImgData();
    table.GetImgIdStandardId(rec.ImgId, rec.StandardId);
    table.GetGP(rec.GP);
    QString isBody, isPublic, needInspect;
    table.GetImgInfo(rec.ImgName, isBody, rec.InspectKind, isPublic, needInspect);
    rec.NeedInspect = IsYes(needInspect);
    table.GetStudyQtyNgType(rec.StudyQty, rec.NGType);
    table.GetDpDdpDpxs(rec.Dp, rec.DDP, rec.DPXS);
    table.GetColorParams(rec.NA, rec.NB, rec.TBN, rec.XA, rec.XB, rec.R1, rec.R2, rec.G1, rec.G2, rec.B1,
                         rec.B2);
    table.GetPjhd(rec.pjhd);
    table.GetTyFzShortFxFz(rec.TyFz, rec.SHORTFX, rec.SHORTFZ);
    table.GetDxDyJd(rec.Dx, rec.Dy, rec.JD);
    QString jx, jdyz;
    table.GetIcInspectParams(rec.IcInspectLength, jx, jdyz);
    rec.JX = IsYes(jx);
    rec.JDYZ = IsYes(jdyz);
    QString dwkYn;
    table.GetDwkRect(dwkYn, rec.DwkL, rec.DwkT, rec.DwkW, rec.DwkH);
    rec.DwkYn = IsYes(dwkYn);
    table.GetMeanVariance(rec.BGjz, rec.BGfc, rec.GRjz, rec.GRfc);
    // These two locals are dropped afterwards; the record keeps the BGjz and BGfc that
    // GetMeanVariance delivered.
    double bgjz = 0, bgfc = 0;
    table.GetBGjzBGfcOverflowLen(bgjz, bgfc, rec.OverflowLen);
    table.GetAreaOptions(rec.RectArea, rec.OverflowLen, rec.SnidFlag, rec.ShortFxFlag, rec.DwkLFlag);
    table.GetSNID(rec.SNID);

    cache.GetCachedImagesById(rec.ImgId, rec.StdImage, rec.EzImage);
    prepared = cache.GetPreparedTemplate(rec.ImgId);
    const TInspectKind kind = InspectKindOf(rec.InspectKind);
    // For these three kinds the match parameters replace values read above from the general
    // columns. When GetMatchParams reports false, the four values held in locals are not taken
    // over.
    if (kind == TInspectKind::Ocv || kind == TInspectKind::Edge || kind == TInspectKind::Ocr) {
        int bgjzI = 0, grfcI = 0, rectAreaI = 0, bgfcI = 0;
        if (table.GetMatchParams(bgjzI, grfcI, rectAreaI, bgfcI, rec.GRjz, rec.OCRStr)) {
            rec.BGjz = bgjzI;
            rec.GRfc = grfcI;
            rec.RectArea = rectAreaI;
            rec.BGfc = bgfcI;
        }
        cache.GetSearchModel(rec.ImgId, rec.ModelHandle, rec.ModelAux, rec.CharCount);
    }
    // The limit depends on the sample count and deviation values read above, so it has to be
    // computed after them.
    rec.Limit = GetInspectLimit(rec.InspectKind, rec.StudyQty, rec.SHORTFZ, rec.DPXS, rec.DDP, rec.Dp,
                                m_context.side.redArea);
    rec.PixelsPerMm = pixelsPerMm;
    WarnOfOnePictureStandard(rec);
}

bool TDctTest::LoadStandardImages(TdsStandardImg &table, int imgId, double pixelsPerMm)
{
    if (pixelsPerMm <= 0)
        pixelsPerMm = m_context.inspection.pixelsPerMm;
    // Set before the first early return, so a failed load leaves no slot to inspect and
    // InspectWindow returns at once instead of using the previous window's standards.
    m_high = -1;
    if (!table.Active())
        return false;
    // Created before the first filter is set, so each return below leaves the table unfiltered.
    // The index field names are not put back.
    FilterOff filterOff(table);
    table.SetFilter(QString());
    table.SetIndexFieldNames(QStringLiteral("ImgID"));
    if (!table.Locate(QStringLiteral("ImgID"), imgId))
        return false;
    const TdsStandardImg &cache = CacheFor(table);
    int gp = 0, id = 0, standardId = 0;
    // The group and standard id are read while the cursor still stands on the located row, since
    // the filter below is built from them.
    table.GetGP(gp);
    table.GetImgIdStandardId(id, standardId);
    if (gp > 0) {
        table.SetIndexFieldNames(QStringLiteral("PS"));
        if (!table.SetFilter(QStringLiteral("StandardId=%1 and GP=%2").arg(standardId).arg(gp)))
            return false;
        const int rows = table.RecordCount();
        // Both vectors are indexed by the same slot number and have to grow together.
        if (rows > static_cast<int>(m_std.size())) {
            m_std.resize(static_cast<size_t>(rows) + 1);
            m_prepared.resize(static_cast<size_t>(rows) + 1);
        }
        table.Last();
        for (int i = 0; i < rows; ++i) {
            // m_high rises only for a row that is to be inspected, so a row that is not gets
            // overwritten by the next one. For rows A, B, C with B not inspected, the backward
            // walk puts C in slot 0, B in slot 1 and then A over B, ending with m_high = 1.
            const size_t slot = static_cast<size_t>(m_high + 1);
            ReadRow(table, cache, m_std[slot], pixelsPerMm, m_prepared[slot]);
            if (m_std[slot].NeedInspect)
                ++m_high;
            table.Prior();
        }
    } else {
        ReadRow(table, cache, m_std[0], pixelsPerMm, m_prepared[0]);
        if (m_std[0].NeedInspect)
            m_high = 0;
    }
    return m_high >= 0;
}

bool TDctTest::GetStdImgData(int imgId, tStdImgData &rec) const
{
    for (int i = 0; i <= m_high; ++i)
        if (m_std[static_cast<size_t>(i)].ImgId == imgId) {
            rec = m_std[static_cast<size_t>(i)];
            return true;
        }
    // On a miss rec still receives slot 0, so the caller has to test the result to know whether
    // the record belongs to imgId.
    if (!m_std.empty())
        rec = m_std[0];
    return false;
}

void TDctTest::GetSearchExtent(int &maxWidth, int &maxHeight, double &maxDx, double &maxDy) const
{
    maxWidth = 0;
    maxHeight = 0;
    maxDx = 0;
    maxDy = 0;
    for (int i = 0; i <= m_high; ++i) {
        const tStdImgData &s = m_std[static_cast<size_t>(i)];
        // Each maximum is taken on its own, so the four results may come from different standards.
        // A Dx or Dy of 5 counts as 3, and with nothing loaded all four stay 0.
        maxDx = std::max(maxDx, std::min(s.Dx, 3.0));
        maxDy = std::max(maxDy, std::min(s.Dy, 3.0));
        maxWidth = std::max(maxWidth, s.StdImage.Width());
        maxHeight = std::max(maxHeight, s.StdImage.Height());
    }
}

// Gives the score by which failed standards are ranked in RunCheck, where the lower one is closer.
double TDctTest::ComparedScore(TInspectKind kind, const tStdImgData &rec) const
{
    // A bad-block check sets no locating score; its closest standard is the one reported.
    return IsMarkingKind(kind) || kind == TInspectKind::BadBlock ? rec.CheckScore : rec.LocateScore;
}

bool TDctTest::RunCheck(TInspectKind kind, int index, int angle, const Bitmap24 &window,
                        Bitmap24 &bestPicture)
{
    tStdImgData &rec = m_std[static_cast<size_t>(index)];
    // A standard without a picture fails without calling the check. The large locating score lets
    // a later standard with a real one take over as best. bestPicture is emptied except for a
    // bad-block check, which keeps what an earlier standard left there.
    if (rec.StdImage.IsEmpty()) {
        rec.LocateScore = kind == TInspectKind::Short2 ? 100.0 : 2147483647.0;
        rec.CheckScore = kind == TInspectKind::Bga ? 1.0 : 100.0;
        if (kind != TInspectKind::BadBlock)
            bestPicture = Bitmap24();
        return false;
    }
    // The state lends pointers to this object's members, so the handles and lists persist between
    // checks while the state itself lives for this call only.
    DctCheckState state;
    state.context = &m_context;
    state.owner = m_owner;
    state.cproImage = &m_cproImage;
    state.cproSearch = &m_cproSearch;
    state.backgrounds = &m_backgrounds;
    state.pins = &m_pins;
    state.pads = &m_pads;
    state.samples = &m_samples;
    CheckCall call{
        kind,  angle,     index, m_high + 1, rec, window, m_prepared[static_cast<size_t>(index)].get(),
        state, Bitmap24()};
    const bool pass = m_checks->Check(call);
    const tStdImgData &best = m_std[static_cast<size_t>(m_best)];
    // The slot becomes the best one when it passes, is the first, is already the best, or scores
    // strictly lower than the best. Failing scores of 12, 9 and 9 leave slot 1 as best, since a
    // tie keeps the earlier slot. The picture is replaced together with m_best, so the two always
    // belong to the same check.
    if (pass || index == 0 || index == m_best ||
        (m_high > 0 && ComparedScore(kind, best) > ComparedScore(kind, rec))) {
        m_best = index;
        bestPicture = std::move(call.result);
    }
    return pass;
}

bool TDctTest::RunSequence(TInspectKind kind, int angle, const Bitmap24 &window, Bitmap24 &bestPicture)
{
    // Stops at the first pass, so the order in which the slots were loaded decides between several
    // standards that would pass.
    for (int i = 0; i <= m_high; ++i)
        if (RunCheck(kind, i, angle, window, bestPicture))
            return true;
    return false;
}

void TDctTest::FindComponent(Bitmap24 &bestPicture)
{
    tStdImgData &rec = m_std[static_cast<size_t>(m_best)];
    if (bestPicture.IsEmpty() || rec.StdImage.IsEmpty())
        return;
    const double sw = rec.StdImage.Width(), sh = rec.StdImage.Height();
    const double cx = bestPicture.Width() / 2.0, cy = bestPicture.Height() / 2.0;
    const bool passed = rec.CheckScore <= rec.Limit && rec.Polarity;
    // Only a failed standard has its offset replaced. The change is made in the slot itself, so
    // InspectWindow later converts the replaced offset to millimetres.
    if (!passed) {
        if (std::abs(rec.FoundX - cx) <= sw / 2 && std::abs(rec.FoundY - cy) <= sh / 2) {
            rec.OffX = rec.Dx;
            rec.OffY = rec.Dy;
        } else if (std::abs(rec.OffX) > sw / 2 || std::abs(rec.OffY) > sh / 2) {
            rec.OffX = 0;
            rec.OffY = 0;
        }
    }
    // The same value is passed for the window and both picture resolutions, so the steps are 1 and
    // the cut has the standard's size in unscaled pixels. The fallback of 1.0 only keeps 0 out of
    // the division.
    const double ppmm = m_context.inspection.pixelsPerMm > 0 ? m_context.inspection.pixelsPerMm : 1.0;
    Bitmap24 component;
    CutComponentWindow(bestPicture, component, 0, sw, sh, cx + rec.OffX, cy + rec.OffY, 0, 0, ppmm, ppmm,
                       ppmm);
    if (rec.Rotation == 180 && !rec.JX)
        Rotate180(component);
    bestPicture = std::move(component);
}

void TDctTest::InspectWindow(int &angle, const Bitmap24 &window, bool offsetCheck, const QString &subKind,
                             bool &pass, tStdImgData &rec, int &tried, Bitmap24 &bestPicture)
{
    // With nothing loaded, pass is false and the caller's angle, rec, tried and bestPicture stay
    // as they were.
    pass = false;
    if (m_high < 0)
        return;
    // RunCheck compares against slot m_best, so an index left from the previous window must not
    // remain.
    m_best = 0;
    for (int i = 0; i <= m_high; ++i) {
        // The frame size arrives in rec, which is overwritten at the end, so it is copied into the
        // slots for the checks and the verdict.
        m_std[static_cast<size_t>(i)].FrameWidth = rec.FrameWidth;
        m_std[static_cast<size_t>(i)].FrameHeight = rec.FrameHeight;
    }
    // The kind of slot 0 decides the strategy for the whole group.
    const TInspectKind kind = InspectKindOf(m_std[0].InspectKind);
    if (IsMarkingKind(kind)) {
        for (int i = 0; i <= m_high && !pass; ++i) {
            try {
                pass = RunCheck(kind, i, angle, window, bestPicture);
            } catch (const std::exception &) {
                pass = false; // an error of the vision layer fails this standard only
            }
        }
        // This has to run before the conversion to millimetres below, because it may replace the
        // offset of the best slot.
        FindComponent(bestPicture);
    } else if (kind != TInspectKind::Body) {
        pass = RunSequence(kind, angle, window, bestPicture);
    } else {
        const DctRunMode &mode = m_context.runMode;
        bool afterAOrB = true;
        if (mode.studyMode == 1 && mode.pauseMode == 1) {
            pass = RunSequence(kind, angle, window, bestPicture);
        } else if (!mode.deriveFirst) {
            // Ranks the standards by mean difference and runs the full check on the closest one
            // alone. When no standard has a picture or scores below the start value, slot 0 is
            // checked.
            double smallest = 999999;
            for (int i = 0; i <= m_high; ++i) {
                tStdImgData &s = m_std[static_cast<size_t>(i)];
                if (s.StdImage.IsEmpty())
                    continue;
                DctCheckState state;
                state.context = &m_context;
                state.owner = m_owner;
                CheckCall call{
                    kind,  angle,     i, m_high + 1, s, window, m_prepared[static_cast<size_t>(i)].get(),
                    state, Bitmap24()};
                const double score = m_checks->MeanDifferenceScore(call);
                if (score < smallest) {
                    smallest = score;
                    m_best = i;
                }
            }
            pass = RunCheck(kind, m_best, angle, window, bestPicture);
        } else {
            afterAOrB = false;
            // The start value lies above the bound of 30 tested below, so the first standard with
            // fewer than 30 samples is taken. Sample counts of 40, 12 and 7 choose slot 2; when
            // none is below 30, the standards are tried in sequence.
            int fewest = 125;
            int chosen = -1;
            for (int i = 0; i <= m_high; ++i) {
                const int samples = m_std[static_cast<size_t>(i)].StudyQty;
                if (samples < 30 && samples < fewest) {
                    fewest = samples;
                    chosen = i;
                }
            }
            if (chosen >= 0) {
                m_best = chosen;
                pass = RunCheck(kind, m_best, angle, window, bestPicture);
            } else {
                pass = RunSequence(kind, angle, window, bestPicture);
            }
        }
        tStdImgData &b = m_std[static_cast<size_t>(m_best)];
        // A second look is given only to a failed check, and not on the path that prefers the
        // least-learned standard. ChipHd windows qualify up to 10 above the limit: with a limit of
        // 17 a score of 27 is looked at again and 28 is not.
        if (afterAOrB && !pass && mode.inspectAgain && !b.StdImage.IsEmpty()) {
            bool again = false;
            if (subKind == QLatin1String("ChipCBody"))
                again = m_checks->ChipBodyRecheck(b.StdImage, bestPicture);
            else if (subKind == QLatin1String("ChipHd") && b.CheckScore - b.Limit <= 10)
                again = m_checks->ChipEndRecheck(b.StdImage, bestPicture, b.IcInspectLength);
            if (again) {
                pass = true;
                b.CheckScore = b.Limit;
            }
        }
    }

    tStdImgData &chosen = m_std[static_cast<size_t>(m_best)];
    const int componentAngle = angle;
    angle = componentAngle + chosen.Rotation;
    // The offset is turned by the component's own angle, without the rotation added to angle just
    // above. FoundX and FoundY held pixel positions up to here and hold millimetres from here on.
    PixelOffsetToMm(chosen.OffX, chosen.OffY, chosen.PixelsPerMm, componentAngle,
                    m_context.inspection.pixelsPerMm, chosen.FoundX, chosen.FoundY);
    // The verdict is written into the slot, so it has to come before the copy into rec.
    GetVerdictText(angle, chosen, offsetCheck, chosen.FrameWidth, chosen.FrameHeight);
    rec = chosen;
    // This is the number of standards loaded for inspection, also when an early pass left some of
    // them unchecked.
    tried = m_high + 1;
}

void TDctTest::GetVerdictText(int angle, tStdImgData &rec, bool offsetCheck, int frameWidth,
                              int frameHeight) const
{
    Q_UNUSED(angle);
    // Later tests overwrite earlier ones: a wrong polarity or a score above the limit replaces an
    // offset verdict, and the score is compared only when the polarity is right.
    rec.NGType = QStringLiteral("OK");
    rec.FoundX = Round3(rec.FoundX);
    rec.FoundY = Round3(rec.FoundY);
    rec.FoundAngle = Round3(rec.FoundAngle);
    rec.CheckScore = Round3(rec.CheckScore);
    rec.OverhangPercent = 0;
    const int percent = m_context.side.offsetPercent;
    const int h = rec.StdImage.Height();
    // The overhang is measured against the frame's height and the standard's height, so both must
    // be there; a missing standard picture (height 0) leaves the offset unjudged.
    if (offsetCheck && rec.InspectKind == QLatin1String("BODY") && percent > 0 && frameWidth > 0 &&
        frameHeight > 0 && h > 0) {
        // free is the play on each side of a centred body. With a frame height of 120, a standard
        // height of 100 and 25 percent allowed, free is 10; an offset of 40 gives an overhang of
        // 30 percent and exceeds 10 + 25, so it is marked as an offset fault.
        const double free = (frameHeight - h) / 2.0;
        const double offY = std::abs(rec.OffY);
        rec.OverhangPercent = std::max(0, RoundHalfEven((offY - free) * 100 / h));
        if (offY > free + h * percent / 100.0)
            rec.NGType = QStringLiteral("OFFSET NG");
    }
    if (!rec.Polarity)
        rec.NGType = QStringLiteral("Polarity NG");
    else if (rec.CheckScore > rec.Limit)
        rec.NGType = rec.InspectKind + QStringLiteral(" NG");
}

bool TDctTest::LearnStandardImage(TdsStandardImg &table, const Bitmap24 &window, tStdImgData &rec,
                                  int maxSamples, bool ask)
{
    if (!table.Active())
        return false;
    // A filter could hide the wanted row from Locate. Neither the filter nor the index order is
    // put back afterwards.
    table.SetFilter(QString());
    table.SetIndexFieldNames(QStringLiteral("ImgID"));
    if (!table.Locate(QStringLiteral("ImgID"), rec.ImgId))
        return false;
    int studyQty = 0;
    QString ngType;
    // ngType is read only to be written back unchanged together with the new sample count.
    table.GetStudyQtyNgType(studyQty, ngType);
    Bitmap24 packed;
    table.GetCachedPackedImage(packed);
    if (packed.IsEmpty() || window.IsEmpty())
        return false; // nothing learned to teach into
    double dp = 0, ddp = 0, dpxs = 1;
    table.GetDpDdpDpxs(dp, ddp, dpxs);
    // maxSamples caps the sample count given to AddLearnSample, and 0 or less means no cap: 35
    // learned samples with a cap of 20 count as 20. The count stored below still rises from the
    // full studyQty.
    int count = maxSamples <= 0 ? studyQty : std::min(maxSamples, studyQty);
    double score = 0;
    AddLearnSample(packed, window, count, dp, ddp, score);
    rec.CheckScore = score;
    const int newQty = std::min(studyQty + 1, kMaxLearnSamples);
    // The new limit is worked out before anything is stored, so the user can still decline.
    // Without ask, a limit above 17 is learned with no question.
    const double newLimit =
        GetInspectLimit(rec.InspectKind, newQty, rec.SHORTFZ, dpxs, ddp, dp, m_context.side.redArea);
    const TdsStandardImg &cache = CacheFor(table);
    if (ask && newLimit > 17 &&
        !TheDialogs().ShowDialog(QStringLiteral("学习后误差范围超过17%，确认要学习吗？"), kDialogYesNo,
                                 false)) {
        // After a refusal the record gets the stored pictures and the score in percent, while its
        // sample count, deviations and limit stay as they were.
        cache.GetCachedImagesById(rec.ImgId, rec.StdImage, rec.EzImage);
        rec.CheckScore *= 100;
        return false;
    }
    if (!table.Edit())
        return false;
    const QString kind = rec.InspectKind;
    table.SetDpDdpDpxs(dp, ddp, dpxs);
    table.SetCachedImage(packed, kind);
    table.SetStudyQtyNgType(newQty, ngType);
    if (!table.Post())
        return false;
    // The record follows the table only after Post has succeeded, so a failed write does not leave
    // it with values the table lacks.
    rec.StudyQty = newQty;
    rec.Dp = dp;
    rec.DDP = ddp;
    rec.DPXS = dpxs;
    // Read from the table itself and not from CacheFor, because it is this table whose picture was
    // just replaced.
    table.GetCachedImagesById(rec.ImgId, rec.StdImage, rec.EzImage);
    rec.Limit = newLimit;
    rec.CheckScore *= 100;
    gProgramModified = true;
    return true;
}

// Calls visit for the windows that share the YJID of window windowId, that one included. It passes
// the kind, image id, offset from that window's placement, absolute placement and size. The cursor
// of windows is restored at the end, while the filters of images and placements stay removed.
template <typename Visit>
void TDctTest::WalkComponentWindows(TDataSetRW &windows, int standardId, TdsStandardImg &images,
                                    TdsStandardD &placements, int windowId, Visit visit)
{
    if (!windows.Active() || !images.Active() || !placements.Active())
        return;
    KeepPosition keep(windows);
    placements.SetFilter(QString());
    images.SetFilter(QString());
    if (!windows.Locate(QStringLiteral("YJIDD"), windowId))
        return;
    const int yjid = windows.GetFieldValue(QStringLiteral("YJID")).toInt();
    const int ownIdd = windows.GetFieldValue(QStringLiteral("StandardIDD")).toInt();
    const QString key = QStringLiteral("StandardId;StandardIdd");
    if (!placements.Locate(key, QVariantList{standardId, ownIdd}))
        return;
    int imgId = 0, x0 = 0, y0 = 0, angle0 = 0;
    // The placement of the window asked for is the origin of the offsets handed to visit.
    placements.GetImgPlacement(imgId, x0, y0, angle0);
    windows.First();
    while (!windows.Eof()) {
        if (windows.GetFieldValue(QStringLiteral("YJID")).toInt() == yjid) {
            const int idd = windows.GetFieldValue(QStringLiteral("StandardIDD")).toInt();
            int id = 0, x = 0, y = 0, jd = 0;
            // A window lacking a placement or an image row is skipped. When visit is called,
            // images stands on the window's own row, and CollectBgaPads depends on that to read
            // further columns.
            if (placements.Locate(key, QVariantList{standardId, idd}) &&
                placements.GetImgPlacement(id, x, y, jd) && images.Locate(QStringLiteral("ImgID"), id)) {
                QString name, isBody, kind, isPublic, needInspect;
                images.GetImgInfo(name, isBody, kind, isPublic, needInspect);
                int w = 0, h = 0;
                images.GetWidth1Height1(w, h);
                // A window placed a quarter turn round has its sides exchanged: 40 × 20 at 90
                // degrees is passed on as 20 × 40.
                if (jd % 180 != 0)
                    std::swap(w, h);
                visit(kind, id, x - x0, y - y0, x, y, w, h);
            }
        }
        windows.Next();
    }
}

void TDctTest::CollectShort2Pins(TDataSetRW &windows, int standardId, TdsStandardImg &images,
                                 TdsStandardD &placements, int windowId)
{
    const TdsStandardImg &cache = CacheFor(images);
    int nextBackground = 0;
    WalkComponentWindows(windows, standardId, images, placements, windowId,
                         [&](const QString &kind, int imgId, int dx, int dy, int, int, int w, int h) {
                             if (kind == QLatin1String("CAF") || kind == QLatin1String("CREST")) {
                                 PinPoint pin;
                                 // The centre is relative to the window asked for and rounds half
                                 // to even: an offset of 10 and a width of 5 give 12.5 and so 12.
                                 pin.x = RoundHalfEven(dx + w / 2.0);
                                 pin.y = RoundHalfEven(dy + h / 2.0);
                                 pin.width = w;
                                 pin.height = h;
                                 // Pins are appended to those already there, so ClearShort2Images
                                 // has to run between components.
                                 m_pins.push_back(pin);
                             } else if (kind == QLatin1String("BACKIMG")) {
                                 Bitmap24 picture, extra;
                                 cache.GetCachedImagesById(imgId, picture, extra);
                                 m_backgrounds[static_cast<size_t>(nextBackground)] = std::move(picture);
                                 // The index stops at the fifth picture, so a sixth background
                                 // overwrites the fifth instead of running past the list.
                                 nextBackground = std::min(nextBackground + 1, kUsedBackgrounds - 1);
                             }
                         });
}

void TDctTest::ClearShort2Images()
{
    // The pictures are emptied but the entries stay, because CollectShort2Pins writes by index and
    // does not resize.
    for (Bitmap24 &picture : m_backgrounds)
        picture = Bitmap24();
    m_pins.clear();
}

void TDctTest::CollectBgaPads(TDataSetRW &windows, int standardId, TdsStandardImg &images,
                              TdsStandardD &placements, int windowId)
{
    WalkComponentWindows(windows, standardId, images, placements, windowId,
                         [&](const QString &kind, int, int dx, int dy, int, int, int w, int h) {
                             if (kind != QLatin1String("SOLDER"))
                                 return;
                             BgaPad pad;
                             pad.centreX = RoundHalfEven(dx + w / 2.0);
                             pad.centreY = RoundHalfEven(dy + h / 2.0);
                             pad.left = dx;
                             pad.top = dy;
                             pad.width = w;
                             pad.height = h;
                             // These reads rely on WalkComponentWindows having left images on the
                             // row of this pad.
                             images.GetRectArea(pad.rectArea);
                             images.GetBGjz(pad.bgjz);
                             pad.cuArea = m_context.inspection.copperRef.CuArea;
                             images.GetDpDdpDpxs(pad.dp, pad.ddp, pad.dpxs);
                             pad.ng = false;
                             // Pads add up over calls until ClearBgaList empties the list.
                             m_pads.push_back(pad);
                         });
}

void TDctTest::ClearBgaList()
{
    m_pads.clear();
}

void TDctTest::ReloadSnPara(TdsSnPara &program)
{
    // An owner number above 9 keeps whatever samples it has.
    if (m_owner > 9)
        return;
    // Cleared before the table is tested, so an inactive table leaves no samples from an earlier
    // program.
    m_samples.clear();
    if (!program.Active())
        return;
    TBookmark mark = program.GetBookmark();
    program.First();
    while (!program.Eof()) {
        SolderSample sample;
        program.GetSnID(sample.snId);
        SolderColorRange &r = sample.range;
        program.GetColorRange(r.RMin, r.RMax, r.GMin, r.GMax, r.BMin, r.BMax);
        program.GetArea(sample.area);
        m_samples.push_back(sample);
        program.Next();
    }
    // Puts the table back on the row it had before the walk, so reading the samples does not move
    // the caller's position.
    program.GotoBookmark(mark, true);
}
