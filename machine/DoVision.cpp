/*
 * Inspects the components seen in one camera picture and turns the results into record rows.
 * TakeComponentLists first copies the lists, the scales and the marks; ProcessField then handles
 * one picture, walking its components and their windows, cutting each window out and comparing it
 * with its standards. A verdict decides whether the operator is asked, a standard is learned, a
 * record is written or the position is corrected. Members such as m_componentNg, m_sumDx0 and
 * m_relocX carry results from window to component to field, so each level resets its own before it
 * starts. Shared program tables are reached through OnUi, while the copied lists are walked
 * directly.
 */
#include "machine/DoVision.h"

#include "foundation/AoiSys.h"
#include "foundation/Conversions.h"
#include "foundation/ImageHelpers.h"
#include "foundation/RunMode.h"
#include "foundation/StartupData.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/UiDispatcher.h"
#include "foundation/store/MarkSearch.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsJt.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsJtImg.h"
#include "foundation/store/dsLearn.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsSnPara.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "foundation/store/dsYJNG.h"
#include "machine/BoardCodes.h"
#include "machine/BoardRecords.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "vision/BitmapStatistics.h"
#include "vision/ColorBands.h"
#include "vision/ColorModes.h"
#include "vision/GreyLevels.h"
#include "vision/LearnedImage.h"
#include "vision/PictureCodecs.h"
#include "vision/WindowCutting.h"
#include "vision/dispatch/StandardLocate.h"

#include <QDateTime>
#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <thread>

Q_LOGGING_CATEGORY(lcVision, "aoi.machine.vision")

std::atomic<bool> gSavePass{false};
// While set, FinishWindow also puts each window whose result is not OK into the learning rows,
// whatever the study mode.
std::atomic<bool> gDebugSessionActive{false};

namespace {

constexpr int kRecordJpegQuality = 50;
// Scale of stitched group pictures. WindowPixel and the cuts for components in a group must use
// the same value, or the cut lands beside the part.
constexpr double kStitchPixelsPerMm = 40.0;
constexpr double kComponentMargin = 0.4;
// A field mark shifts the windows only when its difference is below this limit; at 20.0 or more
// the shift stays zero.
constexpr double kFieldMarkAccepted = 20.0;

QByteArray Jpeg(const Bitmap24 &picture)
{
    // An empty picture gives an empty array, which the record writers test so that they leave the
    // picture column unset.
    return picture.IsEmpty() ? QByteArray() : EncodeJpeg(picture, kRecordJpegQuality);
}

double Round3(double v)
{
    // With the default rounding mode ties go to the even neighbour: 0.0625 becomes 62.5, then 62,
    // then 0.062.
    return std::nearbyint(v * 1000.0) / 1000.0;
}

bool IsYes(const QString &flag)
{
    // Any text other than Y or y, the empty string included, counts as no.
    return flag.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

// Kinds whose window pictures are kept with review on.
bool KeepsPicturesUnderReview(const QString &kind)
{
    const QString k = kind.toUpper();
    return k == QLatin1String("SILK") || k == QLatin1String("BGA") || k == QLatin1String("SHORT2") ||
           k == QLatin1String("OCV");
}

// Runs call on the user-interface thread; false when the dispatcher refused it.
bool OnUi(const std::function<void()> &call)
{
    return UiDispatcher::Synchronize(call);
}

} // namespace

// Decides whether the run must hand a window to the operator. The pause mode is asked first and is
// enough on its own; otherwise a failed window of a learnable kind may still need the operator
// because of the study mode. FinishWindow considers NeedsAutoLearn only when this returns false.
bool NeedsOperator(const WindowDecisionInput &in)
{
    bool pause = false;
    switch (in.pauseMode) {
    case 0:
        pause = true;
        break;
    case 2:
        pause = in.resultText != QLatin1String("OK");
        break;
    case 3:
        pause = in.resultText == QLatin1String("OK");
        break;
    case 4:
        pause = in.componentPause || in.windowPause;
        break;
    case 5:
        // The limit itself does not pause: with pauseErrorRange 5, an errorRange of 5 runs on and
        // 5.1 pauses.
        pause = in.errorRange > in.pauseErrorRange;
        break;
    default:
        // Pause mode 1 and values not listed never pause by themselves, but the study rules below
        // still apply.
        break;
    }
    if (pause)
        return true;
    if (in.passed || in.studyMode == 1 || in.studyMode == 5 || !in.learnableKind)
        return false;
    // In study modes 3 and 4 a mark on either the component or the window is enough.
    if (in.studyMode == 3 || in.studyMode == 4)
        return in.componentStudy || in.windowStudy;
    return in.studyMode == 0 || in.studyMode == 2;
}

// Decides whether a passed window is learned without asking. It is the counterpart of the study
// rules in NeedsOperator, which deal with failed windows.
bool NeedsAutoLearn(const WindowDecisionInput &in)
{
    if (!in.passed || !in.learnableKind)
        return false;
    switch (in.studyMode) {
    case 0:
        return true;
    case 2:
    case 5:
        // The number already learned must be below the quota: with studyQty 5, a standard with 4
        // is learned once more and one with 5 is not.
        return in.standardStudyQty < in.studyQty;
    case 3:
    case 4:
        return in.componentStudy || in.windowStudy;
    default:
        return false;
    }
}

// Position mode 2 counts failed windows as well, mode 1 counts passed ones only, and other modes
// count none, so m_countD stays 0 and no correction follows.
bool CountsForPosition(const WindowDecisionInput &in)
{
    if (in.positionMode == 2)
        return true;
    return in.positionMode == 1 && in.passed;
}

bool IsWindowReported(const WindowDecisionInput &in)
{
    // Review mode 0 reports OK windows too. FinishWindow then sets m_componentNg for them, which
    // is what gets the component its own row.
    return in.ngReviewMode == 0 || in.resultText != QLatin1String("OK");
}

// Each instance owns its four tables, so instances can filter and walk their lists without moving
// each other's cursor.
tDoVision::tDoVision(int index)
    : m_index(index), m_components(std::make_unique<TdsNcCompM>()), m_windows(std::make_unique<TdsNcCompD>()),
      m_standardD(std::make_unique<TdsStandardD>()), m_standardImg(std::make_unique<TdsStandardImg>()),
      m_dct(index)
{
    m_components->CreateTable();
    m_windows->CreateTable();
    m_standardD->CreateTable();
    m_standardImg->CreateTable();
}

// Defined here, where the table headers are included, because unique_ptr needs the complete type
// to destroy what it owns.
tDoVision::~tDoVision() = default;

// Takes the snapshot that the following ProcessField calls work from. Scales, marks and modes
// given to m_dct are read here once, so a later change of those globals reaches the inspection
// only through another call. The study, pause and review modes used in FinishWindow are read
// afresh for each window instead.
void tDoVision::TakeComponentLists(const TdsNcCompM &components, const TdsNcCompD &windows)
{
    m_components->CopyDataFrom(components);
    m_windows->CopyDataFrom(windows);
    m_components->SetFilter(QString());
    m_windows->SetFilter(QString());
    // The standards are copied only when they were modified. Otherwise the tables keep the rows
    // they have and only stop logging changes.
    if (gStandardsModified.load()) {
        if (gdsStandardD)
            m_standardD->CopyDataFrom(*gdsStandardD);
        if (gdsStandardImg)
            m_standardImg->CopyFrom(*gdsStandardImg, false);
        m_standardD->SetFilter(QString());
        m_standardImg->SetFilter(QString());
    } else {
        m_standardD->StopChangeLog();
        m_standardImg->StopChangeLog();
    }

    m_pixelsPerMm = gPixelsPerMm.load();
    // An axis without a positive scale of its own falls back to the common one, so the later
    // conversions have a usable value on both axes.
    m_ppmX = gAoiSys.PixelsPerMmX > 0 ? gAoiSys.PixelsPerMmX : m_pixelsPerMm;
    m_ppmY = gAoiSys.PixelsPerMmY > 0 ? gAoiSys.PixelsPerMmY : m_pixelsPerMm;
    m_cameraAngle = gAoiSys.LensAngle;
    m_cameraWidth = gCameraWidth.load();
    m_cameraHeight = gCameraHeight.load();

    DctContext context;
    context.inspection.pixelsPerMm = m_pixelsPerMm;
    context.runMode.studyMode = gStudyMode.load();
    context.runMode.pauseMode = gPauseMode.load();
    context.runMode.inspectAgain = gInspectAgain.load();
    context.runMode.deriveFirst = gDeriveFirst.load();
    context.imageCache = gdsStandardImg;
    // The side's values return to their defaults first, so that nothing of an earlier side remains
    // when there is no side data.
    m_marks.clear();
    m_relocateByFieldMark = false;
    m_applicationMode = 0;
    m_sideHasBlocks = false;
    if (gSideDataManage) {
        const TSideDataManage &doc = *gSideDataManage;
        // The order of the marks must be kept, because ProcessFieldSteps looks them up by
        // entry.MarkIndex.
        for (const TMarkData &mark : doc.Marks)
            m_marks.push_back({mark.Used(), mark.Transform});
        m_relocateByFieldMark = doc.JTInnerFlag;
        m_applicationMode = doc.AppliModelID;
        TakeSideSettings(doc, context);
        m_oneCodeForPanel = doc.InputRelateCode;
    }
    // Records are made per block only when the current side has blocks; blocks of another side
    // of the program do not count.
    if (gSideDataManage)
        m_sideHasBlocks = !SideBlocks(gdsBlock, gSideDataManage->SideName).empty();
    // The context goes in only after the side settings have been filled in above, and before the
    // SnPara rows are loaded for application mode 3.
    m_dct.SetContext(context);
    if (m_applicationMode == 3 && gdsSnPara)
        m_dct.ReloadSnPara(*gdsSnPara);
    if (gThreadManage)
        m_ringValues = gThreadManage->ColorRingValues();
}

// Copies the side's colour and offset settings into the context. RedArea and RedFz replace the
// context's own values only when positive, so zero means that the default stays.
void TakeSideSettings(const TSideDataManage &doc, DctContext &context)
{
    context.inspection.copperRef = doc.CopperRef;
    context.inspection.backColors = doc.BackColors;
    context.side.offsetPercent = doc.OffsetPercent;
    if (doc.RedArea > 0)
        context.side.redArea = doc.RedArea;
    if (doc.RedFz > 0)
        context.side.redGlueFz = doc.RedFz;
}

// Tables given here take precedence over those of gThreadManage; a null pointer falls back to the
// manager's table. Only the pointers are kept, so the tables must outlive the inspection.
void tDoVision::SetResultTables(TdsYJNG *yjng, TdsFrameNG *frameNg, TdsJtImg *jtNg)
{
    m_yjng = yjng;
    m_frameNg = frameNg;
    m_jtNg = jtNg;
}

void tDoVision::SetCodeTables(TdsMarkQuoteNG *mqng, BoardCodeItems *items)
{
    m_codeMqng = mqng;
    m_codeItems = items;
}

// A standard of kind CODE carries its reader settings in fields that serve other purposes for
// other kinds, for example SHORTFZ for the reader kind and SNID for the code length. This is the
// one place that maps them, so a change to how such standards are stored must be matched here.
CodeWindow tDoVision::CodeWindowOf(const tStdImgData &standard)
{
    CodeWindow w;
    w.readerKind = standard.SHORTFZ;
    w.decoderKind = standard.OverflowLen;
    w.scaleX = standard.BGjz;
    w.scaleY = standard.BGfc;
    w.length = standard.SNID;
    w.colorMode = standard.NA;
    w.colorSubMode = standard.NB;
    w.contrast = standard.XA;
    w.brightness = standard.XB;
    return w;
}

// Decodes a code window and stores the outcome. A failed read is stored too, with ok false, so the
// receiver learns of it. InspectWindow calls this inside OnUi because the tables are written here.
void tDoVision::StoreCodeWindow(const Bitmap24 &picture, const CodeWindow &window, const Component &c)
{
    QString code;
    Bitmap24 codePicture;
    const bool ok = DecodeCodeWindow(&picture, window, 0, 0, 0, 0, code, codePicture);
    // One code for the whole panel is filed under the mark. Otherwise it goes under the block when
    // this side has blocks, and under the mark when it has none.
    const int id = m_oneCodeForPanel ? c.markId : m_sideHasBlocks ? c.blockId : c.markId;
    // The direct route needs both code tables and a YJNG table; if one is absent, the thread
    // manager stores the code.
    if (m_codeMqng && m_codeItems && YJNGTable()) {
        BoardCodeTarget target{*m_codeMqng, *YJNGTable(), *m_codeItems, gErrInputCode.load()};
        StoreBoardCode(target, ok, code, codePicture, c.codeType, id, window.length, c.x, c.y);
    } else if (gThreadManage) {
        gThreadManage->StoreBoardCode(ok, code, codePicture, c.codeType, id, window.length, c.x, c.y);
    }
}

TdsYJNG *tDoVision::YJNGTable() const
{
    // The table from SetResultTables comes first, then the manager's. The result is null when
    // neither exists, so callers must test it.
    return m_yjng ? m_yjng : gThreadManage ? &gThreadManage->YJNG() : nullptr;
}

TdsFrameNG *tDoVision::FrameNGTable() const
{
    return m_frameNg ? m_frameNg : gThreadManage ? &gThreadManage->FrameNG() : nullptr;
}

TdsJtImg *tDoVision::JtNGTable() const
{
    return m_jtNg ? m_jtNg : gThreadManage ? &gThreadManage->JtNG() : nullptr;
}

// Entry point for one camera picture. An exception ends the work on this picture only: it is
// logged, and the InspectField hook still runs, so whoever waits for the field is told in either
// case.
void tDoVision::ProcessField(int field, const tJtEntry &entry, const Bitmap24 &picture, std::stop_token stop)
{
    try {
        ProcessFieldSteps(entry, picture, stop);
    } catch (const std::exception &e) {
        qCWarning(lcVision) << "Inspection of camera position" << entry.JtID << "stopped:" << e.what();
    } catch (...) {
        qCWarning(lcVision) << "Inspection of camera position" << entry.JtID << "stopped";
    }
    // The pointer refers to the caller's picture, which need not exist after this call returns.
    m_field = nullptr;
    if (TheRunHooks().InspectField)
        TheRunHooks().InspectField(m_index, field, picture);
}

// Resets the state of the field, settles the mark transform and the shift, and then inspects the
// components of this position. The transform must be ready before RelocateByFieldMark, and the
// shift before the windows, because WindowPixel uses both.
void tDoVision::ProcessFieldSteps(const tJtEntry &entry, const Bitmap24 &picture, std::stop_token stop)
{
    m_field = &picture;
    m_jtId = entry.JtID;
    m_fieldReferenced = false;
    m_fieldMarkFound = false;
    m_fieldMarkDifference = 0;
    m_relocX = m_relocY = 0;
    // The mark entry as it is now: the motion thread may have located the block after the lists.
    const size_t markIndex = static_cast<size_t>(std::max(entry.MarkIndex, 0));
    // The snapshot entry serves as a fallback when the dispatcher refuses the call below. A
    // negative index is treated as 0, and one past the end gives a default entry.
    m_mark = markIndex < m_marks.size() ? m_marks[markIndex] : MarkEntry();
    OnUi([&] {
        if (gSideDataManage && markIndex < gSideDataManage->Marks.size()) {
            const TMarkData &mark = gSideDataManage->Marks[markIndex];
            m_mark = {mark.Used(), mark.Transform};
        }
    });
    // An unused mark must not bring in an old transform, so identity takes its place before any
    // position is converted.
    if (!m_mark.used)
        m_mark.transform.SetIdentity();
    if (m_relocateByFieldMark)
        RelocateByFieldMark(entry, picture);
    // InspectField and InspectFieldWholeComponents walk the whole list, so this filter alone
    // limits them to the camera position. For JtID 7 it reads JT0=7.
    m_components->SetFilter(QStringLiteral("JT0=%1").arg(entry.JtID));
    if (m_applicationMode == 2)
        InspectFieldWholeComponents(entry, picture);
    else
        InspectField(entry, picture, stop);
    m_components->SetFilter(QString());

    // The picture is stored once per field, and only if a record refers to a place in it.
    // WriteComponentRecord uses the same two settings to leave out its own cut-out.
    if (m_fieldReferenced && gJtImgFromNgTable.load() && gNgReviewMode.load() != 0) {
        // StoreFieldPicture: the picture is encoded here, the row appended on the user-interface thread.
        const QByteArray jpeg = Jpeg(picture);
        OnUi([&] {
            TdsJtImg *table = JtNGTable();
            if (!table || !table->Active())
                return;
            table->Append();
            table->SetJtID(entry.JtID);
            table->SetFieldValue(QStringLiteral("JtImg"), jpeg);
            table->SetPosition(entry.X, entry.Y);
            table->Post();
        });
    }
}

// Finds the mark of this camera position in the picture and derives a shift in pixels, which
// WindowPixel adds to each position. The mark is looked up on the user-interface thread, while
// cutting and matching run on this one. Without a matching row or a mark picture the shift stays
// zero.
void tDoVision::RelocateByFieldMark(const tJtEntry &entry, const Bitmap24 &picture)
{
    TMarkPoint point;
    bool have = false;
    OnUi([&] {
        if (!gSideDataManage || !gSideDataManage->MarkJT0)
            return;
        TdsJtData &jt = *gSideDataManage->MarkJT0;
        for (jt.First(); !jt.Eof(); jt.Next()) {
            int id = 0;
            QString side;
            jt.GetJt(id);
            jt.GetSideName(side);
            // Both the position and the side must match, since the table can hold rows of several
            // sides.
            if (id != entry.JtID || side != gSideDataManage->SideName)
                continue;
            jt.GetImg(point.Img);
            jt.GetMarkPosition(point.mx, point.my, point.MarkSSFWmm, point.Mask);
            jt.GetMarkLimits(point.Dmp, point.MxaNew, point.MxbNew, point.MnaNew, point.MnbNew);
            have = !point.Img.IsEmpty();
            break;
        }
    });
    if (!have)
        return;
    Bitmap24 templ;
    PrepareMarkImage(point, templ);
    double px = 0, py = 0;
    // The place where the mark should be. The window is cut around it, so the distance of the
    // match from the window centre is the error.
    m_mark.transform.BoardToPixel(picture.Width(), picture.Height(), point.mx, point.my, entry.X, entry.Y, px,
                                  py);
    const double angle = m_mark.transform.Angle - m_cameraAngle;
    CutComponentWindowSmoothed(picture, point.WorkImg, point.MnaNew, angle, templ.Width(), templ.Height(), px,
                               py, point.MarkSSFWmm, point.MarkSSFWmm, m_pixelsPerMm, m_ppmX, m_ppmY,
                               point.MnbNew);
    const Bitmap24 window = point.WorkImg;
    FindMarkInImage(point, templ, entry.X, entry.Y);
    // Set even when the match is too poor to use, so that ShowProgress can still show the
    // difference.
    m_fieldMarkFound = true;
    m_fieldMarkDifference = point.Difference;
    if (point.Difference < kFieldMarkAccepted) {
        // The match is in pixels of the common scale and is converted to those of the picture.
        // With a window 200 wide, MatchX 103, m_pixelsPerMm 40 and m_ppmX 42, the shift is (103 -
        // 100) * 1.05 = 3.15.
        const double scale = m_pixelsPerMm > 0 ? m_ppmX / m_pixelsPerMm : 1;
        m_relocX = (point.MatchX - window.Width() / 2.0) * scale;
        m_relocY = (point.MatchY - window.Height() / 2.0) * scale;
    }
}

// Fills c from the current row of the component list without moving the cursor. It returns false
// when the row has no YJID, and the callers then skip the row.
bool tDoVision::ReadComponent(Component &c) const
{
    const TdsNcCompM &t = *m_components;
    if (!t.GetYJID(c.yjid))
        return false;
    t.GetStandardID(c.standardId);
    t.GetMarkID(c.markId);
    t.GetBlockID(c.blockId);
    t.GetMmvsp1(c.mmvsp1);
    t.GetSizeAngleNameScaled(c.width, c.height, c.mmvsp1, c.angle, c.compName, c.loc);
    t.GetCompTypeID(c.compType);
    t.GetItem(c.item);
    t.GetPadSize(c.padWidth, c.padHeight);
    t.GetCodeType(c.codeType);
    QString study, pause, mask;
    t.GetStudyPauseMask(study, pause, mask);
    c.study = IsYes(study);
    c.pause = IsYes(pause);
    c.masked = IsYes(mask);
    t.GetJg(c.inGroup);
    t.GetXmmYmm(c.x, c.y);
    // One missing side is enough to replace both: a pad size of 0 by 30 is dropped entirely and
    // the component's own size is used.
    if (m_usePadSize && (c.padWidth == 0 || c.padHeight == 0)) {
        c.padWidth = c.width;
        c.padHeight = c.height;
        if (c.mmvsp1 > 0 && m_pixelsPerMm > 0 && c.mmvsp1 != m_pixelsPerMm) {
            c.padWidth = RoundHalfEven(c.padWidth * c.mmvsp1 / m_pixelsPerMm);
            c.padHeight = RoundHalfEven(c.padHeight * c.mmvsp1 / m_pixelsPerMm);
        }
    }
    return true;
}

// Fills w from the current row of the window list. InspectComponent calls it twice for some kinds,
// so it must stay free of side effects on the table.
bool tDoVision::ReadWindow(Window &w) const
{
    const TdsNcCompD &t = *m_windows;
    int yjid = 0;
    if (!t.GetYjidYjidd(yjid, w.yjidd))
        return false;
    bool jx = false, needInspect = false, isBody = false;
    t.GetWindowFlags(jx, needInspect, isBody, w.kind, w.loc, w.imgId);
    w.jx = jx;
    w.needInspect = needInspect;
    w.body = isBody;
    t.GetXmmYmm(w.x, w.y);
    int width = 0, height = 0, jd = 0;
    t.GetSizeAngle(width, height, jd);
    w.width = width;
    w.height = height;
    w.angle = jd;
    QString study, pause;
    t.GetStudyPause(study, pause);
    w.study = IsYes(study);
    w.pause = IsYes(pause);
    return true;
}

void tDoVision::BoardToMachine(double x, double y, double &mx, double &my) const
{
    m_mark.transform.BoardToMachine(x, y, mx, my);
}

// Converts a board position to a pixel in the given picture, including the current shift. Cutting,
// recording and learning all go through here, so that a recorded position matches the place that
// was inspected.
void tDoVision::WindowPixel(const Component &c, double x, double y, const tJtEntry &entry,
                            const Bitmap24 &picture, double &px, double &py) const
{
    if (c.inGroup) {
        // A stitched group picture is at 40 pixels per mm, from the camera picture of its anchor.
        double mx = 0, my = 0;
        BoardToMachine(x, y, mx, my);
        const double nominal = m_pixelsPerMm > 0 ? m_pixelsPerMm : 1;
        // The second term is half the camera picture at 40 pixels per mm. A width of 1600 at 50
        // pixels per mm is 32 mm, or 1280 stitched pixels, and 1600 * 20 / 50 gives the half, 640.
        px = std::abs(mx - entry.X) * kStitchPixelsPerMm + RoundHalfEven(m_cameraWidth * 20.0 / nominal);
        py = std::abs(my - entry.Y) * kStitchPixelsPerMm + RoundHalfEven(m_cameraHeight * 20.0 / nominal);
    } else {
        m_mark.transform.BoardToPixel(picture.Width(), picture.Height(), x, y, entry.X, entry.Y, px, py);
    }
    // The shift comes from the field mark, or from the found body when whole components are
    // inspected.
    px += m_relocX;
    py += m_relocY;
}

// Inspects the components of one position in list order and ends early on a stop request. The sums
// and flags that FinishWindow adds to belong to one component, so they are cleared before each
// one.
void tDoVision::InspectField(const tJtEntry &entry, const Bitmap24 &picture, std::stop_token stop)
{
    for (m_components->First(); !m_components->Eof() && !stop.stop_requested(); m_components->Next()) {
        std::this_thread::yield();
        Component c;
        if (!ReadComponent(c))
            continue;
        m_offsetPercent = 0;
        m_sumDx0 = m_sumDy0 = 0;
        m_countD = 0;
        if (!c.masked) {
            m_componentNg = false;
            m_badBlockFound = false;
            m_windowNgNames.clear();
            InspectComponent(c, entry, picture, stop);
            if (m_componentNg || gSavePass.load()) {
                // Only a component whose single window is the bad block window is renamed. The
                // change is made in the local copy and so appears in the record alone.
                if (m_badBlockFound && m_windowsOfComponent == 1)
                    c.loc = QStringLiteral("BADBLOCK");
                WriteComponentRecord(c, entry, picture, false);
            }
        }
        // The correction comes after the record, so the record is written from the position that
        // was inspected. It also runs for good components, which may have no record.
        if (m_countD > 0)
            ApplyPositionCorrection(c.yjid, entry.MarkIndex);
    }
}

// Walks the windows of one component. SHORT2 and BGA windows are judged together with their
// neighbours, so their pins or pads are collected before the window is inspected and dropped
// afterwards.
void tDoVision::InspectComponent(const Component &c, const tJtEntry &entry, const Bitmap24 &picture,
                                 std::stop_token stop)
{
    m_windows->SetFilter(QStringLiteral("YJID=%1").arg(c.yjid));
    // Counted after the filter is set, so it is the number of windows of this component;
    // InspectField needs it for the bad block rule.
    m_windowsOfComponent = m_windows->RecordCount();
    for (m_windows->First(); !m_windows->Eof() && !stop.stop_requested(); m_windows->Next()) {
        Window w;
        if (!ReadWindow(w))
            continue;
        const QString kind = w.kind.toUpper();
        const bool short2 = kind == QLatin1String("SHORT2");
        const bool bga = kind == QLatin1String("BGA");
        if (short2 || bga) {
            // The whole-component collection walks the windows of the component and comes back.
            const auto collect = [&](TDataSetRW &windows, TdsStandardImg &images, TdsStandardD &placements) {
                if (short2)
                    m_dct.CollectShort2Pins(windows, c.standardId, images, placements, w.yjidd);
                else
                    m_dct.CollectBgaPads(windows, c.standardId, images, placements, w.yjidd);
            };
            // An unattended run uses this instance's own copies and needs no trip to the
            // user-interface thread. Otherwise the program's tables are read there, because they
            // may change during the run.
            if (gUnattendedRun.load()) {
                collect(*m_windows, *m_standardImg, *m_standardD);
            } else {
                OnUi([&] {
                    if (gSideDataManage && gSideDataManage->NcCompD && gdsStandardImg && gdsStandardD)
                        collect(*gSideDataManage->NcCompD, *gdsStandardImg, *gdsStandardD);
                });
            }
            // The collection may have moved through this same table, so the window is read again
            // before it is used.
            ReadWindow(w);
        }
        InspectWindow(c, w, entry, picture, stop);
        // The collected list belongs to this window; left in place, it would still be there for
        // the next window.
        if (short2)
            m_dct.ClearShort2Images();
        else if (bga)
            m_dct.ClearBgaList();
    }
    m_windows->SetFilter(QString());
}

// Called after a failed load to tell a missing standard from one switched off on purpose. It
// returns true when no row has the ImgID, or when the group still has a row marked for inspection.
// It clears the table's filter and moves its cursor.
bool tDoVision::StandardsUnloadable(TdsStandardImg &table, int imgId) const
{
    // A window whose standard rows are all switched off is not inspected by intent; any other
    // failure to load means its standard is missing.
    table.SetFilter(QString());
    if (!table.Locate(QStringLiteral("ImgID"), imgId))
        return true;
    // The group is read before the loop, because First moves away from the located row.
    int gp = 0, standardId = 0, id = 0;
    table.GetGP(gp);
    table.GetImgIdStandardId(id, standardId);
    bool anyInspected = false;
    for (table.First(); !table.Eof() && !anyInspected; table.Next()) {
        int rowImg = 0, rowStd = 0, rowGp = 0;
        table.GetImgIdStandardId(rowImg, rowStd);
        table.GetGP(rowGp);
        // With a positive group number, all rows of the same standard and group belong together.
        // Without one, only rows of the same picture count.
        const bool inGroup = gp > 0 ? rowStd == standardId && rowGp == gp : rowImg == imgId;
        if (!inGroup)
            continue;
        QString name, isBody, kind, isPublic, needInspect;
        table.GetImgInfo(name, isBody, kind, isPublic, needInspect);
        anyInspected = IsYes(needInspect);
    }
    return anyInspected;
}

// Takes one window from loading its standards to a verdict. It leaves early when nothing could be
// loaded or when the window holds a code; in other cases FinishWindow does the follow-up work.
void tDoVision::InspectWindow(const Component &c, const Window &w, const tJtEntry &entry,
                              const Bitmap24 &picture, std::stop_token stop)
{
    m_lastPass = false;
    bool loaded = false, unloadable = false;
    // The component's own scale applies when it has one, otherwise the common scale.
    const double ppm = c.mmvsp1 > 0 ? c.mmvsp1 : m_pixelsPerMm;
    if (gUnattendedRun.load()) {
        loaded = m_dct.LoadStandardImages(*m_standardImg, w.imgId, ppm);
        if (!loaded)
            unloadable = StandardsUnloadable(*m_standardImg, w.imgId);
    } else {
        // Learning may change the program's standards during the run.
        OnUi([&] {
            if (!gdsStandardImg)
                return;
            loaded = m_dct.LoadStandardImages(*gdsStandardImg, w.imgId, ppm);
            if (!loaded)
                unloadable = StandardsUnloadable(*gdsStandardImg, w.imgId);
        });
    }
    if (!loaded) {
        // A window that is not inspected does not count as failed in m_lastPass. If its standard
        // is missing, RecordUnloadableWindow still marks the component NG.
        m_lastPass = true;
        if (unloadable)
            RecordUnloadableWindow(c, w, entry, picture);
        return;
    }

    tStdImgData first;
    m_dct.GetStdImgData(w.imgId, first);
    int maxW = 0, maxH = 0;
    double maxDx = 0, maxDy = 0;
    // The size and margins of the cut come from the loaded standards, not from the width and
    // height in the window row.
    m_dct.GetSearchExtent(maxW, maxH, maxDx, maxDy);

    double px = 0, py = 0;
    WindowPixel(c, w.x, w.y, entry, picture, px, py);
    // The mark's rotation is added and the camera's taken away: a window at 90 with a mark at 0.5
    // and a camera at 0.2 is cut at 90.3.
    const double cutAngle = w.angle + m_mark.transform.Angle - m_cameraAngle;
    Bitmap24 window;
    if (c.inGroup)
        CutComponentWindow(picture, window, cutAngle, maxW, maxH, px, py, maxDx, maxDy, m_pixelsPerMm,
                           kStitchPixelsPerMm, kStitchPixelsPerMm);
    else
        CutComponentWindow(picture, window, cutAngle, maxW, maxH, px, py, maxDx, maxDy, m_pixelsPerMm, m_ppmX,
                           m_ppmY);

    const QString stdKind = first.InspectKind.toUpper();
    // A code window is only read and stored. It has no good or bad verdict, so it adds no window
    // record and does not affect the component's result.
    if (stdKind == QLatin1String("CODE")) {
        // Works on a copy that is aligned to the standard picture before decoding.
        Bitmap24 located = window;
        LocateStandardImage(located, first.StdImage, first.StdImage.Width(), first.StdImage.Height(), false,
                            true, false, 0);
        OnUi([&] { StoreCodeWindow(located, CodeWindowOf(first), c); });
        return;
    }

    QString subKind;
    const QString compTypeUpper = c.compType.toUpper();
    if (c.compType == QLatin1String("ChipC") && w.body)
        subKind = QStringLiteral("ChipCBody");
    else if (c.compType.startsWith(QLatin1String("Chip")) && !w.body &&
             w.kind.toUpper() == QLatin1String("IC"))
        subKind = QStringLiteral("ChipHd");
    tStdImgData rec;
    bool offsetCheck = false;
    // For the body of a chip the pad size travels in the frame fields of rec, so it must be set
    // before m_dct inspects the window.
    if (compTypeUpper.startsWith(QLatin1String("CHIP")) && stdKind == QLatin1String("BODY")) {
        rec.FrameWidth = c.padWidth;
        rec.FrameHeight = c.padHeight;
        offsetCheck = true;
    }
    int angle = c.angle;
    bool pass = false;
    int tried = 0;
    Bitmap24 best;
    m_dct.InspectWindow(angle, window, offsetCheck, subKind, pass, rec, tried, best);
    // Only a positive value replaces the stored one, so a later window without overhang keeps the
    // value of an earlier window. InspectField clears it for each component.
    if (rec.OverhangPercent > 0)
        m_offsetPercent = rec.OverhangPercent;
    if (!pass && w.kind.toUpper() == QLatin1String("BADBLOCK"))
        m_badBlockFound = true;
    m_lastPass = pass;
    FinishWindow(c, w, entry, picture, pass, angle, rec, window, best, px, py, stop);
}

// Acts on the verdict in a fixed order: stamp the standard, ask the operator or learn, add to the
// position sums, write the record, and last add a learning row. The operator comes before the
// record, so the run waits here while the learning window is busy.
void tDoVision::FinishWindow(const Component &c, const Window &w, const tJtEntry &entry,
                             const Bitmap24 &picture, bool passed, int measuredAngle, tStdImgData &rec,
                             const Bitmap24 &window, const Bitmap24 &best, double jtPx, double jtPy,
                             std::stop_token stop)
{
    // Stamps the standard that gave the result with the current time, in this instance's own copy.
    // The filter is cleared first, since a filtered table could hide the row.
    if (m_dct.Best() > 0 && m_standardImg->Active()) {
        m_standardImg->SetFilter(QString());
        if (m_standardImg->Locate(QStringLiteral("ImgID"), rec.ImgId) && m_standardImg->Edit()) {
            m_standardImg->SetPS(DateTimeFromQt(QDateTime::currentDateTime()));
            m_standardImg->Post();
        }
    }

    WindowDecisionInput in;
    in.studyMode = gStudyMode.load();
    in.pauseMode = gPauseMode.load();
    in.positionMode = gPositionMode.load();
    in.ngReviewMode = gNgReviewMode.load();
    in.pauseErrorRange = gPauseErrorRange.load();
    in.studyQty = gStudyQty.load();
    in.standardStudyQty = rec.StudyQty;
    in.resultText = rec.NGType;
    in.passed = passed;
    in.learnableKind = ImageHelpers::IsBodyKind(w.kind);
    in.componentStudy = c.study;
    in.windowStudy = w.study;
    in.componentPause = c.pause;
    in.windowPause = w.pause;
    in.errorRange = rec.Limit;

    // Built only when needed, because it copies several pictures. Its field pointer refers to the
    // caller's picture and is valid only while this field is being processed.
    const auto offer = [&] {
        tLearnOffer o;
        o.thread = m_index;
        o.jtId = entry.JtID;
        o.yjid = c.yjid;
        o.yjidd = w.yjidd;
        o.standardId = c.standardId;
        o.imgId = w.imgId;
        o.loc = w.loc;
        o.compName = c.compName;
        o.kind = w.kind;
        o.resultText = rec.NGType;
        o.passed = passed;
        o.learnedPictures = LearnedPictureCount(rec.StudyQty, rec.EzImage);
        // High is the last index, so three standards with indexes 0 to 2 give 3.
        o.standardCount = m_dct.High() + 1;
        o.rec = rec;
        o.window = window;
        o.best = best;
        o.field = &picture;
        o.windowAngle = w.angle;
        o.measuredAngle = measuredAngle;
        o.jtX = entry.X;
        o.jtY = entry.Y;
        o.windowPx = jtPx;
        o.windowPy = jtPy;
        WindowPixel(c, c.x, c.y, entry, picture, o.componentPx, o.componentPy);
        o.windowWidth = w.width;
        o.windowHeight = w.height;
        o.mmvsp1 = c.mmvsp1 > 0 ? c.mmvsp1 : m_pixelsPerMm;
        return o;
    };
    if (NeedsOperator(in)) {
        // The learning window takes the record from the run engine's slot, one record at a time.
        const tLearnOffer o = offer();
        if (TheRunHooks().OfferLearnRecord) {
            bool accepted = false;
            // The offer is repeated about every millisecond until the slot takes it. A stop
            // request or a refusal by the dispatcher also ends the wait; without those two exits a
            // thread could wait here for ever.
            while (!accepted && !stop.stop_requested()) {
                if (!OnUi([&] { accepted = TheRunHooks().OfferLearnRecord(o); }))
                    break;
                if (!accepted)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        } else if (gThreadManage) {
            FillLearnRecord(o, m_learnRecord);
            HandOverLearnRecord(*gThreadManage, m_learnRecord, stop);
        }
    } else if (NeedsAutoLearn(in)) {
        OnUi([&] {
            if (!gdsStandardImg)
                return;
            // Learning uses copies of the window and the result, so the record written below keeps
            // the values that were measured.
            Bitmap24 learn = window;
            tStdImgData learnRec = rec;
            PrepareStandardAndLocate(true, learn, learnRec,
                                     gdsStandardImg->GetPreparedTemplate(rec.ImgId).get());
            m_dct.LearnStandardImage(*gdsStandardImg, learn, learnRec, 0, false);
        });
    }

    if (CountsForPosition(in)) {
        // The offsets are summed here, and ApplyPositionCorrection divides by m_countD to get the
        // mean for the component.
        m_sumDx0 += rec.FoundX;
        m_sumDy0 += rec.FoundY;
        ++m_countD;
    }

    const bool reported = IsWindowReported(in);
    if (reported)
        m_componentNg = true;
    // With gSavePass set, a good window gets a record as well, but it does not make the component
    // NG.
    if (reported || gSavePass.load()) {
        WindowRecord r;
        r.yjid = c.yjid;
        r.yjidd = w.yjidd;
        r.loc = w.loc;
        r.bzname = c.compName;
        r.wcfw = Round3(rec.Limit);
        r.cy = rec.CheckScore;
        BoardToMachine(w.x, w.y, r.xmm, r.ymm);
        r.angle = w.angle;
        r.dx = rec.Dx;
        r.dy = rec.Dy;
        r.dAngle = rec.JD;
        r.width = window.Width();
        r.height = window.Height();
        r.ngType = rec.NGType;
        r.ngName = m_ngNames.WindowNgName(rec.NGType, r.wcfw, rec.CheckScore, w.loc);
        // With review on, pictures are kept only for a few kinds; the other windows are shown from
        // the stored field picture through jtPx and jtPy.
        if (in.ngReviewMode == 0 || KeepsPicturesUnderReview(w.kind)) {
            r.bzJpeg = Jpeg(window);
            r.ngJpeg = Jpeg(best);
        }
        r.dx0 = rec.FoundX;
        r.dy0 = rec.FoundY;
        r.dAngle0 = Conversions::AngleDiff(false, w.angle, measuredAngle);
        r.jtPx = jtPx;
        r.jtPy = jtPy;
        r.na = rec.NA;
        r.nb = rec.NB;
        r.xa = rec.XA;
        r.xb = rec.XB;
        r.offsetPercent = m_offsetPercent;
        // Collected in window order; WriteComponentRecord derives the component's name from this
        // list.
        m_windowNgNames.append(r.ngName);
        m_fieldReferenced = true;
        AppendWindowRecord(r);
    }

    if ((gDebugSessionActive.load() || in.studyMode == 5) && rec.NGType != QLatin1String("OK")) {
        const tLearnOffer o = offer();
        // Without the hook, the record is filled here first, so that only appending the row is
        // left for the user-interface thread.
        if (!TheRunHooks().AppendLearnRow)
            FillLearnRecord(o, m_learnRecord);
        OnUi([&] {
            if (TheRunHooks().AppendLearnRow)
                TheRunHooks().AppendLearnRow(o);
            else if (gdsLearn)
                AppendLearnRow(m_learnRecord, *gdsLearn, gdsJt, gDebugSessionActive.load(), o.jtX, o.jtY);
        });
    }
}

void tDoVision::RecordUnloadableWindow(const Component &c, const Window &w, const tJtEntry &entry,
                                       const Bitmap24 &picture)
{
    // Never inspected, so never good: the window is reported and its component with it. Its place
    // in the field picture lets the review find it.
    WindowRecord r;
    r.yjid = c.yjid;
    r.yjidd = w.yjidd;
    r.loc = w.loc;
    r.bzname = c.compName;
    BoardToMachine(w.x, w.y, r.xmm, r.ymm);
    r.angle = w.angle;
    // No cut-out exists, so the size comes from the window row, where an inspected window records
    // the size of its picture.
    r.width = w.width;
    r.height = w.height;
    WindowPixel(c, w.x, w.y, entry, picture, r.jtPx, r.jtPy);
    r.ngType = QString::fromLatin1(kNoStandardVerdict);
    r.ngName = m_ngNames.Name(NgKind::Other);
    m_componentNg = true;
    m_windowNgNames.append(r.ngName);
    m_fieldReferenced = true;
    qCWarning(lcVision) << "Window" << w.yjidd << "of component" << c.yjid << "has no standard picture"
                        << w.imgId;
    AppendWindowRecord(r);
}

// Appends one row on the user-interface thread. Nothing is written when there is no active table.
// The values must be set between Append and Post.
void tDoVision::AppendWindowRecord(const WindowRecord &r)
{
    OnUi([&] {
        TdsFrameNG *table = FrameNGTable();
        if (!table || !table->Active())
            return;
        table->Append();
        table->SetIds(r.yjid, r.yjidd);
        table->SetWindow(r.loc, r.bzname, r.width, r.height, r.angle, r.xmm, r.ymm);
        table->SetDeviation(r.dx, r.dy, r.dAngle, r.wcfw);
        table->SetNGResult(r.ngName);
        table->SetDeviation0(r.dx0, r.dy0, r.dAngle0, r.cy, r.ngType);
        if (!r.bzJpeg.isEmpty())
            table->SetFieldValue(QStringLiteral("BzImg"), r.bzJpeg);
        if (!r.ngJpeg.isEmpty())
            table->SetFieldValue(QStringLiteral("NgImg"), r.ngJpeg);
        table->SetJtPxPy(r.jtPx, r.jtPy);
        // Colour ring records do not fill in the colour settings or the overhang, so those columns
        // are left alone.
        if (!r.ring) {
            table->SetNaNbXaXb(r.na, r.nb, r.xa, r.xb);
            table->SetOffsetPercent(r.offsetPercent);
        }
        table->Post();
    });
}

// Writes the row of one component for both ways of inspecting; ring tells them apart. The cut-out
// is encoded on this thread, and the table work follows on the user-interface thread.
void tDoVision::WriteComponentRecord(const Component &c, const tJtEntry &entry, const Bitmap24 &picture,
                                     bool ring)
{
    double xmm = 0, ymm = 0;
    BoardToMachine(c.x, c.y, xmm, ymm);
    double px = 0, py = 0;
    WindowPixel(c, c.x, c.y, entry, picture, px, py);
    const int review = gNgReviewMode.load();
    const bool fieldKept = gJtImgFromNgTable.load() && review != 0;
    // Decides how the review will see the component. In the normal way a row has either a position
    // in the stored field picture or its own cut-out. A ring row always has the position and adds
    // the cut-out only with review mode 0.
    const bool withPixel = ring || fieldKept;
    const bool withPicture = ring ? review == 0 : !fieldKept;
    QByteArray baseJpeg;
    if (withPicture) {
        Bitmap24 base;
        const double cutAngle = c.angle + m_mark.transform.Angle - m_cameraAngle;
        if (c.inGroup)
            CutComponentWindow(picture, base, cutAngle, c.width, c.height, px, py, kComponentMargin,
                               kComponentMargin, m_pixelsPerMm, kStitchPixelsPerMm, kStitchPixelsPerMm);
        else
            CutComponentWindow(picture, base, cutAngle, c.width, c.height, px, py, kComponentMargin,
                               kComponentMargin, m_pixelsPerMm, m_ppmX, m_ppmY);
        baseJpeg = Jpeg(base);
    }
    // Asks ProcessFieldSteps to store the field picture that the position refers to.
    if (withPixel)
        m_fieldReferenced = true;
    int width = c.width, height = c.height;
    // Sizes are rescaled only when the component's scale is below the common one. A width of 25 at
    // scales 20 and 40 gives 12.5, which rounds to the even 12.
    if (!ring && c.mmvsp1 > 0 && c.mmvsp1 < m_pixelsPerMm) {
        width = RoundHalfEven(width * c.mmvsp1 / m_pixelsPerMm);
        height = RoundHalfEven(height * c.mmvsp1 / m_pixelsPerMm);
    }
    // A component without a reported window gets here only through gSavePass and is named OK.
    const QString firstNg = m_componentNg ? m_ngNames.FirstNgName(m_windowNgNames) : QStringLiteral("OK");
    const int jt = entry.JtID;
    OnUi([&] {
        TdsYJNG *table = YJNGTable();
        if (!table || !table->Active())
            return;
        QByteArray standardJpeg;
        if (gdsStandardM && gdsStandardM->Active()) {
            // The table is shared with the rest of the program, so its filter is saved, cleared
            // for the search and put back.
            const QString filter = gdsStandardM->GetFilter();
            gdsStandardM->SetFilter(QString());
            if (gdsStandardM->Locate(QStringLiteral("StandardID"), c.standardId))
                gdsStandardM->GetImageJpeg(standardJpeg);
            gdsStandardM->SetFilter(filter);
        }
        table->Append();
        table->SetComponent(c.yjid, c.standardId, c.angle, c.loc, c.compName, c.item);
        table->SetPosition(jt, xmm, ymm);
        if (!baseJpeg.isEmpty())
            table->SetFieldValue(QStringLiteral("BaseImg"), baseJpeg);
        if (!standardJpeg.isEmpty())
            table->SetFieldValue(QStringLiteral("BZMImg"), standardJpeg);
        table->SetMQJD(c.markId);
        table->SetNGResult(QString());
        if (withPixel) {
            table->SetJtPxPyDctJd(px, py, c.angle - m_cameraAngle);
            table->SetMmvsp4(m_ppmX, m_ppmY);
            table->SetSize(width, height);
        }
        table->SetMmvsp1(ring ? m_pixelsPerMm : c.mmvsp1);
        table->SetBlockID(c.blockId);
        if (!ring)
            table->SetFirstNGName(firstNg);
        table->Post();
    });
}

// Moves a component and its windows in the program's tables by the mean offset found. The caller
// must make sure that m_countD is above 0, because it is the divisor: a sum of 6 over 3 windows
// moves the component by 2. This instance's own lists keep the old positions until they are copied
// again.
void tDoVision::ApplyPositionCorrection(int yjid, int markIndex)
{
    const double meanX = m_sumDx0 / m_countD;
    const double meanY = m_sumDy0 / m_countD;
    const Tzbzh transform = m_mark.transform;
    (void)markIndex;
    OnUi([&] {
        if (!gSideDataManage || !gSideDataManage->NcCompM || !gSideDataManage->NcCompD)
            return;
        TdsNcCompM &components = *gSideDataManage->NcCompM;
        if (!components.Locate(QStringLiteral("YJID"), yjid))
            return;
        // The offset is added in machine coordinates and the result converted back, so a rotated
        // mark does not turn the direction of the move.
        const auto move = [&](double &x, double &y) {
            double mx = 0, my = 0;
            transform.BoardToMachine(x, y, mx, my);
            transform.MachineToBoard(mx + meanX, my + meanY, x, y);
        };
        double x = 0, y = 0;
        components.GetXmmYmm(x, y);
        move(x, y);
        if (components.Edit()) {
            components.SetXmmYmm(x, y);
            components.Post();
        }
        TdsNcCompD &windows = *gSideDataManage->NcCompD;
        // Every window of the component moves by the same amount, which keeps the layout within
        // the component. Rows of other components are passed over.
        for (windows.First(); !windows.Eof(); windows.Next()) {
            int wy = 0, wyd = 0;
            windows.GetYjidYjidd(wy, wyd);
            if (wy != yjid)
                continue;
            double wx = 0, wyy = 0;
            windows.GetXmmYmm(wx, wyy);
            move(wx, wyy);
            if (windows.Edit()) {
                windows.SetXmmYmm(wx, wyy);
                windows.Post();
            }
        }
    });
}

// Counterpart of InspectField for application mode 2. Each component is handled as a whole by
// InspectRingComponent, which also writes the component's record, so only the correction is left
// to do here.
void tDoVision::InspectFieldWholeComponents(const tJtEntry &entry, const Bitmap24 &picture)
{
    for (m_components->First(); !m_components->Eof(); m_components->Next()) {
        std::this_thread::yield();
        Component c;
        if (!ReadComponent(c))
            continue;
        m_sumDx0 = m_sumDy0 = 0;
        m_countD = 0;
        if (!c.masked) {
            m_componentNg = false;
            InspectRingComponent(c, entry, picture);
        }
        if (m_countD > 0)
            ApplyPositionCorrection(c.yjid, entry.MarkIndex);
    }
}

// Finds the body of the component first and uses its offset to place the colour ring windows.
// Without a body picture the windows are taken at their nominal places.
void tDoVision::InspectRingComponent(const Component &c, const tJtEntry &entry, const Bitmap24 &picture)
{
    // The shift belongs to one component. Clearing it also keeps the body search itself from using
    // the shift of the component before.
    m_relocX = m_relocY = 0;
    m_windows->SetFilter(QStringLiteral("YJID=%1").arg(c.yjid));
    int bodyImg = 0;
    for (m_windows->First(); !m_windows->Eof(); m_windows->Next()) {
        Window w;
        // The first body window in the list supplies the picture; later ones are ignored.
        if (ReadWindow(w) && w.body) {
            bodyImg = w.imgId;
            break;
        }
    }
    Bitmap24 body;
    OnUi([&] {
        Bitmap24 extra;
        if (gdsStandardImg && bodyImg > 0)
            gdsStandardImg->GetCachedImagesById(bodyImg, body, extra);
    });
    if (!body.IsEmpty()) {
        double px = 0, py = 0;
        WindowPixel(c, c.x, c.y, entry, picture, px, py);
        Bitmap24 comp;
        CutComponentWindow(picture, comp, c.angle + m_mark.transform.Angle - m_cameraAngle, c.width, c.height,
                           px, py, kComponentMargin, kComponentMargin, m_pixelsPerMm, m_ppmX, m_ppmY);
        const LocateResult found =
            LocateStandardImage(comp, body, body.Width(), body.Height(), false, true, false, 0);
        // From here on WindowPixel adds this offset, so the ring windows and the component's
        // record follow the found body.
        m_relocX = found.offX;
        m_relocY = found.offY;
        WindowDecisionInput in;
        in.positionMode = gPositionMode.load();
        in.passed = m_lastPass;
        if (CountsForPosition(in)) {
            double ppm = m_pixelsPerMm;
            PixelOffsetToMm(found.offX, found.offY, ppm, c.angle, m_pixelsPerMm, m_sumDx0, m_sumDy0);
            // The whole component gives one measurement, so the mean in ApplyPositionCorrection is
            // the offset itself.
            m_countD = 1;
        }
    }
    QString componentResult = QStringLiteral("OK");
    for (m_windows->First(); !m_windows->Eof(); m_windows->Next()) {
        Window w;
        // The body has served for locating and is not checked as a ring.
        if (!ReadWindow(w) || !w.needInspect || w.body)
            continue;
        InspectRingWindow(c, w, entry, picture, componentResult);
    }
    m_windows->SetFilter(QString());
    // The component is recorded when one of its rings is NG, or in any case with review mode 0.
    if (componentResult != QLatin1String("OK") || gNgReviewMode.load() == 0)
        WriteComponentRecord(c, entry, picture, true);
}

// Checks one colour ring: cuts the window, masks it by brightness, takes the mean colour under the
// mask and looks up the nearest known ring value. componentResult is only ever set to NG here, so
// one bad ring decides for the component.
void tDoVision::InspectRingWindow(const Component &c, const Window &w, const tJtEntry &entry,
                                  const Bitmap24 &picture, QString &componentResult)
{
    bool found = false, isBody = false;
    int na = 0, nb = 0, tbn = 0, xa = 100, xb = 0, tyFz = 128;
    double r1, r2, g1, g2, b1, b2, bgjz = 0, bgfc = 0, grjz = 0, dx = 0, dy = 0, jd = 0, dp = 0, ddp = 0,
                                   tolerance = 0;
    QString jx, expected;
    Bitmap24 standard;
    // All settings are fetched in one visit to the user-interface thread; the picture work
    // afterwards does not touch the shared table.
    OnUi([&] {
        if (!gdsStandardImg || !gdsStandardImg->Active())
            return;
        gdsStandardImg->SetFilter(QString());
        if (!gdsStandardImg->Locate(QStringLiteral("ImgID"), w.imgId))
            return;
        found = true;
        QString name, body, kind, isPublic, needInspect;
        gdsStandardImg->GetImgInfo(name, body, kind, isPublic, needInspect);
        isBody = IsYes(body);
        gdsStandardImg->GetColorParams(na, nb, tbn, xa, xb, r1, r2, g1, g2, b1, b2);
        gdsStandardImg->GetColorRingParams(bgjz, bgfc, grjz, tyFz, jx, expected);
        gdsStandardImg->GetDxDyJd(dx, dy, jd);
        gdsStandardImg->GetDpDdpDpxs(dp, ddp, tolerance);
        gdsStandardImg->GetCachedImage(standard);
    });
    if (!found || isBody)
        return;
    double px = 0, py = 0;
    WindowPixel(c, w.x, w.y, entry, picture, px, py);
    // A window at 180 is mirrored through the component's centre: with the centre at 500, a window
    // at 450 is cut at 550.
    if (w.angle == 180) {
        double cx = 0, cy = 0;
        WindowPixel(c, c.x, c.y, entry, picture, cx, cy);
        px = 2 * cx - px;
        py = 2 * cy - py;
    }
    Bitmap24 window;
    CutComponentWindow(picture, window, w.angle + m_mark.transform.Angle - m_cameraAngle, standard.Width(),
                       standard.Height(), px, py, dx, dy, m_pixelsPerMm, m_ppmX, m_ppmY);
    if (!standard.IsEmpty())
        LocateStandardImage(window, standard, standard.Width(), standard.Height(), false, true, false, 0);
    // The mask is made from a copy, because the mean colour must be taken from the unchanged
    // window.
    Bitmap24 mask = window;
    ConvertChannels(mask, na, nb);
    ImageHelpers::ApplyContrastBrightness(xa, xb, mask, MeanBrightness(mask));
    ThresholdBitmap(mask, tyFz, true);
    const MeanBgr colour = MaskedMeanColor(IsYes(jx), window, mask);
    double difference = 0;
    QString name;
    NearestColorRingValue(m_ringValues, colour.blue, colour.green, colour.red, difference, name);
    // Both the name and the distance must fit. With a tolerance of 15, the right name at a
    // difference of 14.9 is good, while 15 is already NG.
    const bool ng = name != expected || difference >= tolerance;
    if (ng)
        componentResult = QStringLiteral("NG");
    const int review = gNgReviewMode.load();
    // Good rings are recorded only with review mode 0.
    if (!ng && review != 0)
        return;
    WindowRecord r;
    r.ring = true;
    r.yjid = c.yjid;
    r.yjidd = w.yjidd;
    r.loc = c.loc;
    r.bzname = c.compName;
    r.ngType = ng ? QStringLiteral("RING NG") : QStringLiteral("OK");
    r.cy = difference;
    r.wcfw = Round3(tolerance);
    r.dx = dx;
    r.dy = dy;
    BoardToMachine(w.x, w.y, r.xmm, r.ymm);
    r.angle = w.angle;
    r.width = window.Width();
    r.height = window.Height();
    r.ngName = m_ngNames.Name(NgKind::WrongPart);
    r.jtPx = px;
    r.jtPy = py;
    // With review on the row has no pictures and relies on the pixel position, for which the field
    // picture is marked as needed below.
    if (review == 0) {
        r.bzJpeg = Jpeg(window);
        r.ngJpeg = Jpeg(mask);
    }
    m_fieldReferenced = true;
    AppendWindowRecord(r);
}

// Builds the progress text and returns it to the caller. It reads the field mark result of the
// last ProcessField call, so it belongs after that call and before the next one.
QString tDoVision::ShowProgress(int positionsDone, int positions, const Bitmap24 &picture)
{
    QString text = FormatMessage(TheMessageTable().Text(QStringLiteral("S2439")), {positionsDone, positions});
    if (m_fieldMarkFound)
        text += FormatMessage(TheMessageTable().Text(QStringLiteral("S2440")), {m_fieldMarkDifference});
    const int study = gStudyMode.load();
    // The picture is shown from here only in study modes 1 and 5 with pause mode 1, and only if
    // the hook is set; the text is returned in every case.
    if ((study == 1 || study == 5) && gPauseMode.load() == 1 && TheRunHooks().ShowFieldPictureAndStatus)
        TheRunHooks().ShowFieldPictureAndStatus(picture, text);
    return text;
}
