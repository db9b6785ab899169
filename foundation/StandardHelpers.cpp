/*
 * Names new standards and components, lays the inspection windows of a standard onto placed
 * components, adds learned pictures to a standard, and deletes components or standards no longer
 * used. The callers hand in bundles of table pointers, and everything touching the screen goes
 * through a host interface whose default implementation reaches the field view and editor. Since
 * the tables are shared with the user interface, a helper first loosens filters, master links or
 * scroll handlers, does its work, and then restores them, mostly through a scope guard. Linking
 * works in two coordinate systems: standards are in picture pixels with y down, components in
 * board millimetres with y up, and the standard's own pixels per millimetre converts between them.
 * Window ids come from a running counter that is read before a batch and written back after it.
 */
#include "foundation/StandardHelpers.h"

#include "foundation/Conversions.h"
#include "foundation/FieldFrames.h"
#include "foundation/FieldViewLink.h"
#include "foundation/FrameModel.h"
#include "foundation/ImageHelpers.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/TableAccess.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsNameMaxID.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/FilterExpression.h"
#include "vision/LearnedImage.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcPublicFunc)

namespace {

FieldViewHelperHost g_defaultHost;
// Not owned. While it is null, TheStandardHelperHost falls back to g_defaultHost.
IStandardHelperHost *g_host = nullptr;
bool g_standardsBound = false;
// Data sources of StandardM and StandardD for a binding when the tables had none of their own.
std::unique_ptr<TDataSource> g_ownStandardM;
std::unique_ptr<TDataSource> g_ownStandardD;
// The sources used by the last binding or found on the tables at unbinding, so that binding again
// picks the same ones. Not owned here, even when they point at the two objects above.
TDataSource *g_standardMSource = nullptr;
TDataSource *g_standardDSource = nullptr;

// Remembers what a helper changes on a table (filter, order, master link, after-scroll handler)
// and puts it back when it goes, however the helper ends.
class TableState
{
public:
    // An unfiltered table is remembered as an empty filter, so a filter text that is set but
    // switched off is not switched on by the restore. The cursor position is not remembered; a
    // helper that needs it takes a bookmark itself.
    explicit TableState(TDataSetRW &table) : m_table(table)
    {
        m_filter = table.DataSet().Filtered() ? table.GetFilter() : QString();
        m_index = table.DataSet().IndexFieldNames();
        table.GetMaster(m_master, m_masterFields);
        m_afterScroll = table.AfterScrollEnabled();
    }
    // Master link, index and after-scroll handler are put back only if the helper changed them
    // through this object, while the filter is written back in any case, because helpers set it
    // directly on the table. The handler comes last, so cursor moves caused by the steps before it
    // happen while it is still detached. A table closed in the meantime is left alone.
    ~TableState()
    {
        if (!m_table.Active())
            return;
        if (m_releasedMaster)
            m_table.SetMaster(m_master, m_masterFields);
        if (m_changedIndex)
            m_table.SetIndexFieldNames(m_index);
        m_table.SetFilter(m_filter);
        if (m_detachedScroll)
            m_table.EnableAfterScroll(m_afterScroll);
    }
    TableState(const TableState &) = delete;
    TableState &operator=(const TableState &) = delete;

    void ReleaseMaster()
    {
        m_table.SetMaster(nullptr, QString());
        m_releasedMaster = true;
    }
    void SetIndex(const QString &fields)
    {
        m_table.SetIndexFieldNames(fields);
        m_changedIndex = true;
    }
    void DetachAfterScroll()
    {
        m_table.EnableAfterScroll(false);
        m_detachedScroll = true;
    }

private:
    // Held by reference, so the table must outlive this object.
    TDataSetRW &m_table;
    QString m_filter;
    QString m_index;
    TDataSource *m_master = nullptr;
    QString m_masterFields;
    bool m_afterScroll = false;
    bool m_releasedMaster = false;
    bool m_changedIndex = false;
    bool m_detachedScroll = false;
};

// Builds a filter on a whole number, for example IdFilter("YJID", 12) gives "YJID=12".
QString IdFilter(const char *field, int id)
{
    return QStringLiteral("%1=%2").arg(QLatin1String(field)).arg(id);
}

using PointF = QPointF;

// point turned about centre by angle degrees (counter-clockwise with y up).
PointF RotatePoint(double angle, PointF point, PointF centre)
{
    return FieldFrames::RotatePointFloat(angle, point, centre);
}

// Callers add a power of ten first so that the cut keeps leading zeros: 7 + 1000 = 1007, and the
// last three digits are "007".
QString LastDigits(int number, int digits)
{
    return QString::number(number).right(digits);
}

// Zero or a negative value means that the caller has no resolution of its own; the machine's
// current one is used then.
double EffectivePixelsPerMm(double pixelsPerMm)
{
    return pixelsPerMm > 0 ? pixelsPerMm : gPixelsPerMm.load();
}

int IntField(const TDataSetRW &table, const char *name)
{
    return table.GetFieldValue(QLatin1String(name)).toInt();
}

QString TextField(const TDataSetRW &table, const char *name)
{
    return table.GetFieldValue(QLatin1String(name)).toString();
}

// Deletes the rows that the present filter and master link let through. The caller must narrow the
// table first, since with no filter and no link this empties it.
void DeleteVisibleRows(TDataSetRW &table)
{
    while (table.HasRecords()) {
        table.First();
        table.Delete();
    }
}

// A window of the standard as read from the scratch copy and its image row.
struct StandardWindow
{
    int standardIdd = 0;
    int imgId = 0;
    // Upper left corner in pixels of the standard's picture, of the box as it lies there after its
    // turn by jd. The sizes width1 and height1 below belong to the box before that turn.
    int left = 0;
    int top = 0;
    int jd = 0;
    QString name;
    int width1 = 0;
    int height1 = 0;
    QString jx;
    QString kind;
    QString needInspect;
    QString isBody;
};

// A window appended to a component, for the box and the field-size test.
struct PlacedWindow
{
    // In board millimetres, while width1 and height1 stay in pixels of the standard and are
    // divided by its resolution where they are used.
    PointF centre;
    int width1 = 0;
    int height1 = 0;
    int jd = 0;         // on the board
    int relativeJd = 0; // to the component
    QString kind;
};

} // namespace

StandardTables ProgramStandardTables()
{
    return {gdsStandardM, gdsStandardD, gdsStandardImg};
}

// The pointers are borrowed from gSideDataManage and are valid only as long as it keeps those
// tables. The two counter functions look at gSideDataManage again on each call, because it may be
// gone by the time they run. Without it the result is empty, which the helpers taking these tables
// check for.
CompTables ProgramCompTables()
{
    if (!gSideDataManage)
        return {};
    return {gSideDataManage->NcCompM.get(), gSideDataManage->NcCompD.get(), gSideDataManage->MarkJT0.get(),
            [] { return gSideDataManage ? gSideDataManage->MaxYJIDD() : 0; },
            [](int yjidd) {
                if (gSideDataManage)
                    gSideDataManage->SetMaxYJIDD(yjidd);
            }};
}

bool FieldViewHelperHost::TestRunning() const
{
    return TheEditorLink() && TheEditorLink()->TestRunning();
}

void FieldViewHelperHost::FreeFrames()
{
    if (TheFieldView())
        TheFieldView()->FramePanel().FreeComponentFrames();
}

void FieldViewHelperHost::ShowCompFramesInView(bool askForMark)
{
    FieldFrames::ShowCompFramesInView(askForMark);
}

// A component with several focused body frames is listed once, in the order of its first such
// frame. The ids are read from the frames themselves, so this has to be called before FreeFrames.
std::vector<int> FieldViewHelperHost::SelectedBodyCompIds() const
{
    std::vector<int> ids;
    if (!TheFieldView())
        return ids;
    const TFramePanel &panel = TheFieldView()->FramePanel();
    for (int i = 0; i < panel.Count(); ++i) {
        const TFrameModel &frame = panel.At(i);
        if (frame.FocusMode() > 0 && frame.IsBody &&
            std::find(ids.begin(), ids.end(), frame.CompId) == ids.end())
            ids.push_back(frame.CompId);
    }
    return ids;
}

// Focuses all frames of the given components, not just the body frames from which
// SelectedBodyCompIds took the ids.
void FieldViewHelperHost::FocusFramesOfComps(const std::vector<int> &compIds)
{
    if (!TheFieldView())
        return;
    TFramePanel &panel = TheFieldView()->FramePanel();
    for (int i = 0; i < panel.Count(); ++i) {
        TFrameModel &frame = panel.At(i);
        if (std::find(compIds.begin(), compIds.end(), frame.CompId) != compIds.end())
            frame.WriteFocusMode(2);
    }
}

QSize FieldViewHelperHost::GetMaxFrameSize() const
{
    int width = 0, height = 0;
    FieldFrames::GetMaxFrameSize(width, height);
    return QSize(width, height);
}

IStandardHelperHost &TheStandardHelperHost()
{
    return g_host ? *g_host : g_defaultHost;
}

// Null brings back the default host. The caller keeps ownership and must reset the pointer before
// its host goes away.
void SetStandardHelperHost(IStandardHelperHost *host)
{
    g_host = host;
}

namespace StandardHelpers {

// Turns a chip's measured size into its usual inch size code. The length decides alone, except
// that 1206 and 1210 share a length and are told apart by the width.
QString ChipSizeCode(int lengthPx, int widthPx, double pixelsPerMm)
{
    // Written as a negated test so that a NaN resolution is refused along with zero and negative
    // ones.
    if (!(pixelsPerMm > 0))
        return QString();
    // The length in steps of 0.254 mm (a hundredth of an inch), shifted by 100. A chip of 80 px at
    // 50 px/mm is 1.6 mm long, which is 6.3 steps, so n is 106 and the code is 0603.
    const int n = RoundHalfEven(lengthPx / pixelsPerMm / 0.254) + 100;
    if (n == 101)
        return QStringLiteral("01005");
    if (n == 102)
        return QStringLiteral("0201");
    if (n == 103 || n == 104)
        return QStringLiteral("0402");
    if (n == 105 || n == 106)
        return QStringLiteral("0603");
    if (n == 107 || n == 108)
        return QStringLiteral("0805");
    if (n >= 109 && n <= 112) {
        // The added 0.1 moves the limit between the two codes to a width of 8.4 steps, about 2.13
        // mm. At 50 px/mm a width of 80 px gives m = 106 and 1206, while 125 px gives m = 110 and
        // 1210.
        const int m = RoundHalfEven(widthPx / pixelsPerMm / 0.254 + 0.1) + 100;
        return m > 108 ? QStringLiteral("1210") : QStringLiteral("1206");
    }
    if (n >= 113 && n <= 118)
        return QStringLiteral("1812");
    if (n >= 119 && n <= 125)
        return QStringLiteral("2225");
    // Lengths outside the table use the two digits after the leading 1 as their code: n = 126
    // gives "26". The shift by 100 keeps a leading zero, so n = 100 gives "00".
    return QString::number(n).mid(1, 2);
}

// The size code becomes part of the counter's key for the prefixes R and C, so each chip size is
// numbered on its own. With prefix R, a 0603 length and a stored number of 6, the name is
// "R0603-007". Other prefixes are numbered without a size.
QString NewStandardName(TdsNameMaxID &counters, const QString &prefix, int lengthPx, int widthPx,
                        double pixelsPerMm)
{
    const double ppm = EffectivePixelsPerMm(pixelsPerMm);
    QString base = prefix;
    if (prefix == QLatin1String("R") || prefix == QLatin1String("C"))
        base += ChipSizeCode(lengthPx, widthPx, ppm);
    int number = 0;
    counters.GetMaxID(QStringLiteral("BZ"), base, number);
    ++number;
    counters.RaiseMaxID(QStringLiteral("BZ"), base, number);
    return base + QLatin1Char('-') + LastDigits(number + 1000, 3);
}

// Counts under "COMP", apart from the "BZ" numbers of the standards, so both can use the same
// prefix. A stored number of 11 for prefix "C" gives "C0012".
QString NewCompName(TdsNameMaxID &counters, const QString &prefix)
{
    int number = 0;
    counters.GetMaxID(QStringLiteral("COMP"), prefix, number);
    ++number;
    counters.RaiseMaxID(QStringLiteral("COMP"), prefix, number);
    return prefix + LastDigits(number + 100000, 4);
}

// The link to the current component and the filter are lifted first, otherwise the windows of
// other components would be missed and their ids given out twice. Rows are read by index, without
// stepping the cursor. A closed table, a missing field or an empty table gives 0.
int HighestWindowId(TdsNcCompD &windows)
{
    if (!windows.Active())
        return 0;
    TableState state(windows);
    state.ReleaseMaster();
    windows.SetFilter(QString());
    const TClientDataSet &data = windows.DataSet();
    const TField *field = data.FindField(QStringLiteral("YJIDD"));
    int highest = 0;
    if (field)
        for (int i = 0; i < data.RecordCount(); ++i)
            highest = std::max(highest, data.ValueAt(i, field->Index()).toInt());
    return highest;
}

namespace {

// Reads the windows to be copied onto components. The caller must already have filtered both
// tables to one standard and released the image table's master link, or Locate would search the
// wrong rows. A window whose image row is not found is dropped.
std::vector<StandardWindow> RegisteredWindows(TDataSetRW &scratchD, TdsStandardImg &images)
{
    std::vector<StandardWindow> windows;
    for (scratchD.First(); !scratchD.Eof(); scratchD.Next()) {
        // Rows added by AddLearnedStandardImage carry this flag. They are further pictures for a
        // window that already exists, at the same place, so copying them would put a second window
        // on top of the first.
        if (scratchD.GetFieldValue(QStringLiteral("DeriveFlag")).toBool())
            continue;
        StandardWindow w;
        w.standardIdd = IntField(scratchD, "StandardIdd");
        w.imgId = IntField(scratchD, "ImgId");
        w.left = IntField(scratchD, "DLeft");
        w.top = IntField(scratchD, "DTop");
        w.jd = IntField(scratchD, "Jd");
        w.name = TextField(scratchD, "CompDName");
        if (!images.Locate(QStringLiteral("ImgID"), w.imgId))
            continue;
        QString imgName, isPublic;
        images.GetWidth1Height1(w.width1, w.height1);
        images.GetImgInfo(imgName, w.isBody, w.kind, isPublic, w.needInspect);
        w.jx = TextField(images, "JX");
        windows.push_back(w);
    }
    return windows;
}

// Replaces the windows of one component by those of the standard, turned to the component's angle
// and placed around its old centre. An unknown component, or one without a body window, is left
// unchanged. The component table must be unfiltered so that Locate can find any id, and
// highestWindowId is advanced for each window written, so ids stay distinct over a whole batch.
void LinkOne(TdsNcCompM &comps, TdsNcCompD &windows, int compId, int standardId, const QString &compTypeId,
             const QString &item, int stdWidth, int stdHeight, double stdPpm,
             const std::vector<StandardWindow> &stdWindows, int &highestWindowId, QSize field)
{
    if (!comps.Locate(QStringLiteral("YJID"), compId))
        return;
    TableState windowState(windows);
    // Besides selecting the rows to read, this filter limits DeleteVisibleRows below to the
    // windows of this component.
    windows.SetFilter(IdFilter("YJID", compId));
    bool hasBody = false;
    int a = 0;
    for (windows.First(); !windows.Eof(); windows.Next()) {
        if (TextField(windows, "IsBody") == QLatin1String("Y")) {
            hasBody = true;
            // The angle of the component is taken from its body window, not from the component
            // row, and has to be read before the windows are deleted.
            a = IntField(windows, "Jd");
            break;
        }
    }
    if (!hasBody)
        return;
    a = Conversions::NormAngle(a);

    double xmm = 0, ymm = 0;
    comps.GetXmmYmm(xmm, ymm);
    int w1 = 0, h1 = 0, jd = 0;
    QString compName, loc;
    // Of these values only the name and loc are used further: the size is replaced by the
    // standard's and the angle by that of the body window.
    comps.GetSizeAngleName(w1, h1, jd, compName, loc);
    const PointF centre(xmm, ymm);

    DeleteVisibleRows(windows);

    comps.Edit();
    comps.SetCompTypeID(compTypeId);
    comps.SetItem(item);
    comps.SetStandardID(standardId);
    comps.SetStudyPauseMask(QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"));
    comps.SetSizeAngleName(stdWidth, stdHeight, a, compName, loc);
    comps.SetMmvsp1(stdPpm);
    comps.Post();

    const double w2 = stdWidth / 2.0, h2 = stdHeight / 2.0;
    std::vector<PlacedWindow> placed;
    for (const StandardWindow &sw : stdWindows) {
        // The stored size is that of the unturned window, while left and top belong to the box as
        // it lies in the picture. For a window at 90 or 270 degrees the sides are therefore
        // exchanged to find the centre; the window itself keeps its unturned size.
        double iw = sw.width1, ih = sw.height1;
        if (sw.jd % 180 != 0)
            std::swap(iw, ih);
        const double cx = sw.left + iw / 2, cy = sw.top + ih / 2;
        // Pixels from the middle of the standard become millimetres from the centre of the
        // component, and y changes sign because rows count downwards. For a standard of 200 x 100
        // px at 50 px/mm, a window centred at (10, 20) lies at (-1.8, +0.6) mm; with a = 90 the
        // turn below makes that (-0.6, -1.8).
        const PointF offset(centre.x() + (cx - w2) / stdPpm, centre.y() - (cy - h2) / stdPpm);
        const PointF at = RotatePoint(a, offset, centre);
        PlacedWindow pw{at, sw.width1, sw.height1, Conversions::NormAngle(sw.jd + a), sw.jd, sw.kind};
        windows.Append();
        // Incremented before use, as the counter holds the highest id already taken: with 120 on
        // entry the first new window gets 121.
        windows.SetYjidYjidd(compId, ++highestWindowId);
        windows.SetHint(QString());
        windows.SetXmmYmm(at.x(), at.y());
        windows.SetSizeAngle(pw.width1, pw.height1, pw.jd);
        windows.SetWindowInfo(sw.jx, sw.kind, sw.needInspect, sw.isBody, sw.name, sw.imgId);
        windows.SetStandardIDD(sw.standardIdd);
        windows.Post();
        placed.push_back(pw);
    }

    // A code window wider or higher than a camera field (with 0.55 mm on each side) needs fields
    // of its own.
    bool tooLarge = false;
    // The size goes from pixels to millimetres by the standard's resolution and from there to
    // camera pixels by the machine's, as the two may differ. A code window of 500 px at 50 px/mm
    // is 10 mm; with the margins it is 11.1 mm, or 666 px at 60 px/mm, too wide for a field of 640
    // px. Without a known field size or machine resolution the test is skipped and the result
    // stays false.
    const double ppm = gPixelsPerMm.load();
    if (field.width() > 0 && field.height() > 0 && ppm > 0) {
        for (const PlacedWindow &pw : placed) {
            if (pw.kind != QLatin1String("CODE"))
                continue;
            int ew = 0, eh = 0;
            FieldFrames::RotatedExtent(pw.width1, pw.height1, pw.jd, ew, eh);
            const double wPx = (ew / stdPpm + 1.1) * ppm, hPx = (eh / stdPpm + 1.1) * ppm;
            if (wPx > field.width() || hPx > field.height())
                tooLarge = true;
        }
    }

    // The centre of the windows' joint box, formed along the component's axes when its angle is
    // no multiple of 90.
    PointF boxCentre = centre;
    if (!placed.empty()) {
        const bool axes = a % 90 != 0;
        // Starts as an inside-out box, so the first window sets all four sides.
        double left = std::numeric_limits<double>::max(), right = -left, bottom = left, top = -left;
        for (const PlacedWindow &pw : placed) {
            // For an oblique component the centres are turned back by its angle and the windows
            // measured at their angle within the component. The box is then tight along the
            // component's own axes, where a box along the board's axes would have its middle
            // elsewhere. The middle is turned forward again afterwards; both turns are about the
            // origin, so they cancel out.
            const PointF c = axes ? RotatePoint(-a, pw.centre, PointF{}) : pw.centre;
            int ew = 0, eh = 0;
            FieldFrames::RotatedExtent(pw.width1, pw.height1, axes ? pw.relativeJd : pw.jd, ew, eh);
            const double hw = ew / stdPpm / 2, hh = eh / stdPpm / 2;
            left = std::min(left, c.x() - hw);
            right = std::max(right, c.x() + hw);
            bottom = std::min(bottom, c.y() - hh);
            top = std::max(top, c.y() + hh);
        }
        boxCentre = PointF((left + right) / 2, (bottom + top) / 2);
        if (axes)
            boxCentre = RotatePoint(a, boxCentre, PointF{});
    }
    // These two values depend on all the windows just placed, hence a second edit of the row. It
    // is located anew because Edit works on whichever row is current. With no windows placed, the
    // centre stays the old one.
    if (comps.Locate(QStringLiteral("YJID"), compId)) {
        comps.Edit();
        comps.SetJg(tooLarge);
        comps.SetXmmYmm(boxCentre.x(), boxCentre.y());
        comps.Post();
    }
    UiPump::ProcessPendingMessages();
}

} // namespace

// Does nothing unless all five tables are present and open. Ids that are not found among the
// components are passed over. The returns further down leave the filters, links and scroll handler
// restored too, as the TableState objects undo them on the way out.
void LinkStandardToComps(const StandardTables &standards, const CompTables &comps,
                         const std::vector<int> &compIds, int standardId, IStandardHelperHost &host)
{
    if (!standards.StandardM || !standards.StandardD || !standards.StandardImg || !comps.NcCompM ||
        !comps.NcCompD || !standards.StandardM->Active() || !standards.StandardD->Active() ||
        !standards.StandardImg->Active() || !comps.NcCompM->Active() || !comps.NcCompD->Active())
        return;
    // Scratch copies, so the standard tables' cursors and links stay as they are.
    TDataSetRW scratchM, scratchD;
    scratchM.DataSet().CopyDataFrom(standards.StandardM->DataSet());
    scratchD.DataSet().CopyDataFrom(standards.StandardD->DataSet());
    scratchM.SetFilter(IdFilter("StandardId", standardId));
    scratchD.SetFilter(IdFilter("StandardId", standardId));
    scratchD.SetIndexFieldNames(QStringLiteral("StandardIdd"));

    TdsStandardImg &images = *standards.StandardImg;
    // The image table is used directly, not as a copy, so its link to the current window is
    // released; with it, just the image of that one window could be located.
    TableState imageState(images);
    imageState.ReleaseMaster();
    images.SetFilter(IdFilter("StandardId", standardId));

    TdsNcCompM &compM = *comps.NcCompM;
    // The side filter is lifted because the given components may lie on either side. The scroll
    // handler is off so that moving from component to component does not trigger it.
    TableState compState(compM);
    compM.SetFilter(QString());
    compState.DetachAfterScroll();
    const TBookmark where = compM.GetBookmark();

    if (!scratchM.HasRecords())
        return;
    int stdWidth = 0, stdHeight = 0;
    GetFields(scratchM, {"Width", "Height"}, stdWidth, stdHeight);
    QString compTypeId = TextField(scratchM, "CompTypeId");
    QString item = TextField(scratchM, "Item");
    double stdPpm = scratchM.GetFieldValue(QStringLiteral("mmvsp1")).toDouble();
    if (!(stdPpm > 0)) {
        // A standard without its resolution is taken at the machine's, never divided by zero.
        qCWarning(lcPublicFunc) << "standard" << standardId << "has no resolution; using the machine's";
        stdPpm = gPixelsPerMm.load();
    }
    if (!(stdPpm > 0))
        return;

    // Read once for the whole batch, since the windows are the same for each component; only
    // centre and angle differ.
    const std::vector<StandardWindow> stdWindows = RegisteredWindows(scratchD, images);
    // The document's counter, never below a window already there.
    int highest = HighestWindowId(*comps.NcCompD);
    if (comps.MaxYJIDD)
        highest = std::max(highest, comps.MaxYJIDD());
    const QSize field = host.GetMaxFrameSize();
    for (const int compId : compIds)
        LinkOne(compM, *comps.NcCompD, compId, standardId, compTypeId, item, stdWidth, stdHeight, stdPpm,
                stdWindows, highest, field);
    // Stored after the loop, when the number covers all windows that were appended.
    if (comps.SetMaxYJIDD)
        comps.SetMaxYJIDD(highest);
    TBookmark back = where;
    compM.GotoBookmark(back, true);
}

namespace {
// Looks through the components of all sides, whatever side is being shown. The ids are collected
// into a list first, because linking changes the very field that is searched here.
std::vector<int> CompsUsingStandard(TdsNcCompM &compM, int standardId)
{
    std::vector<int> ids;
    TableState state(compM);
    compM.SetFilter(QString());
    const TClientDataSet &data = compM.DataSet();
    const TField *id = data.FindField(QStringLiteral("YJID"));
    const TField *standard = data.FindField(QStringLiteral("StandardId"));
    if (!id || !standard)
        return ids;
    for (int i = 0; i < data.RecordCount(); ++i)
        if (data.ValueAt(i, standard->Index()).toInt() == standardId)
            ids.push_back(data.ValueAt(i, id->Index()).toInt());
    return ids;
}
} // namespace

// The frames are freed before linking, since linking deletes the window rows they were drawn from,
// and are built again from the new rows. The wait window is raised first and the messages pumped
// once so that it is painted before the work begins.
void RelinkCompsOfStandard(const StandardTables &standards, const CompTables &comps, int oldStandardId,
                           int newStandardId, IStandardHelperHost &host)
{
    if (!comps.NcCompM || !comps.NcCompM->Active())
        return;
    host.FreeFrames();
    const std::vector<int> ids = CompsUsingStandard(*comps.NcCompM, oldStandardId);
    TheDialogs().ShowWaitWindow(TheMessageTable().Text(QStringLiteral("S2507")), true);
    UiPump::ProcessPendingMessages();
    LinkStandardToComps(standards, comps, ids, newStandardId, host);
    host.ShowCompFramesInView(false);
    TheDialogs().ShowWaitWindow(QString(), false);
}

// The order matters: the selection lives in the frames, so the ids are read before the frames are
// freed, and the focus is set again only after new frames exist. Following is off meanwhile and is
// switched on at the end, whatever it was before.
void LinkSelectedComps(const StandardTables &standards, const CompTables &comps, int standardId,
                       IStandardHelperHost &host)
{
    host.SetNcFollow(false);
    const std::vector<int> ids = host.SelectedBodyCompIds();
    host.FreeFrames();
    LinkStandardToComps(standards, comps, ids, standardId, host);
    host.ShowCompFramesInView(false);
    host.FocusFramesOfComps(ids);
    host.SetNcFollow(true);
}

namespace {

// The image parameters a derived image takes over from its source, by field name.
const char *const kCopiedImageFields[] = {
    "StandardId", "ImgName", "IsBody", "NeedInspect", "IsPublic", "InspectKind", "NGType",
    "Dp",         "DDP",     "DPXS",   "NA",          "NB",       "TBN",         "XA",
    "XB",         "R1",      "R2",     "G1",          "G2",       "B1",          "B2",
    "ShortFx",    "ShortFz", "TyFz",   "Dx",          "Dy",       "JD",          "IcInspectLength",
    "JX",         "JDYZ",    "Width1", "Height1",     "DwkYn",    "DwkL",        "DwkT",
    "DwkW",       "DwkH",    "GP",     "RectArea",    "SNID",     "OverflowLen"};
// Taken over in addition for images of the kinds OCV, EDGE and OCR.
const char *const kMatchFields[] = {"BGjz", "GRfc", "BGfc", "GRjz", "OCRStr"};

// Takes the larger of the table's own counter and the values in its rows, so a number used by a
// row is not given out again when the counter lags behind. It sees just the rows that are visible
// at the time of the call.
int HighestGp(const TdsStandardImg &images)
{
    const TClientDataSet &data = images.DataSet();
    const TField *gp = data.FindField(QStringLiteral("GP"));
    int highest = images.MaxGP;
    if (gp)
        for (int i = 0; i < data.RecordCount(); ++i)
            highest = std::max(highest, data.ValueAt(i, gp->Index()).toInt());
    return highest;
}

} // namespace

// Adds a further picture to a registered window: a new image row with the source's parameters and
// a new window row at the same place, both in the source's group. Returns false, with newImgId
// untouched, when the tables are not ready or the standard has no registered window with that
// image.
bool AddLearnedStandardImage(const StandardTables &standards, int standardId, int imgId, int &newImgId,
                             const Bitmap24 &learnPicture, const Bitmap24 &windowPicture,
                             double meanBrightness)
{
    if (!standards.StandardM || !standards.StandardD || !standards.StandardImg ||
        !standards.StandardM->HasRecords() || !standards.StandardD->Active() ||
        !standards.StandardImg->Active())
        return false;
    TdsStandardD &windows = *standards.StandardD;
    TdsStandardImg &images = *standards.StandardImg;
    int newIdd = 0;
    {
        TableState windowState(windows);
        TableState imageState(images);
        windowState.ReleaseMaster();
        imageState.ReleaseMaster();
        // The highest group over all images, before the filter narrows them to the standard.
        const int highestGp = HighestGp(images);
        windows.SetFilter(IdFilter("StandardId", standardId));
        images.SetFilter(IdFilter("StandardId", standardId));

        int highestIdd = 0;
        bool found = false;
        TBookmark source;
        // Runs to the end even after the source is found, since the highest window number of the
        // standard is needed for the new row. The first match is kept by bookmark and returned to
        // below.
        for (windows.First(); !windows.Eof(); windows.Next()) {
            highestIdd = std::max(highestIdd, IntField(windows, "StandardIdd"));
            if (!found && IntField(windows, "ImgId") == imgId &&
                TextField(windows, "StandardOrLink") == QLatin1String("Register")) {
                found = true;
                source = windows.GetBookmark();
            }
        }
        if (!found || !images.Locate(QStringLiteral("ImgID"), imgId))
            return false;
        windows.GotoBookmark(source, false);

        int gp = IntField(images, "GP");
        // Zero means that the source has no group yet. It then gets the next free one, written to
        // both its image and its window: with 7 as the highest so far, source and new picture
        // become group 8. A source that already has a group keeps it and the new picture joins.
        if (gp == 0) {
            gp = highestGp + 1;
            images.MaxGP = std::max(images.MaxGP, gp);
            images.Edit();
            images.SetGP(gp);
            images.Post();
            windows.Edit();
            windows.SetGP(gp);
            windows.Post();
        }

        // The values are gathered before AppendNewImage, because afterwards the current row is the
        // new one and the source can no longer be read from it. Fields the table lacks are left
        // out.
        std::vector<std::pair<QString, QVariant>> values;
        for (const char *name : kCopiedImageFields)
            if (images.FieldExists(QLatin1String(name)))
                values.emplace_back(QLatin1String(name), images.GetFieldValue(QLatin1String(name)));
        const QString kind = TextField(images, "InspectKind");
        if (kind == QLatin1String("OCV") || kind == QLatin1String("EDGE") || kind == QLatin1String("OCR"))
            for (const char *name : kMatchFields)
                if (images.FieldExists(QLatin1String(name)))
                    values.emplace_back(QLatin1String(name), images.GetFieldValue(QLatin1String(name)));

        // Body and SHORT images are kept in enlarged form with the learned picture worked in as a
        // sample. For other kinds the window picture is stored as it is and StudyQty stays 0.
        Bitmap24 picture = windowPicture;
        int studyQty = 0;
        if (ImageHelpers::IsBodyKind(kind) || kind == QLatin1String("SHORT")) {
            ExpandBitmap4x(windowPicture, picture);
            double dp = 0, ddp = 0, score = 0;
            AddLearnSample(picture, learnPicture, studyQty, dp, ddp, score);
        }

        const QString sourceName = TextField(windows, "CompDName");
        const int left = IntField(windows, "DLeft");
        const int top = IntField(windows, "DTop");
        const int jd = IntField(windows, "Jd");

        // The image comes before the window because its new id, read back from MaxImgID, is what
        // the window row refers to.
        images.AppendNewImage();
        newImgId = images.MaxImgID;
        for (const auto &[name, value] : values)
            images.SetFieldValue(name, value);
        images.SetFieldValue(QStringLiteral("GP"), gp);
        images.SetFieldValue(QStringLiteral("StudyQty"), studyQty);
        images.SetPjhd(meanBrightness);
        images.SetCachedImage(picture, kind);
        images.Post();

        newIdd = highestIdd + 1;
        windows.Append();
        windows.SetStandardIdIdd(standardId, newIdd);
        // The suffix is added once: "A" becomes "A-1", and "A-1" stays as it is, so pictures
        // learned from a learned one do not grow longer names.
        windows.SetNameAndLink(sourceName.endsWith(QLatin1String("-1")) ? sourceName
                                                                        : sourceName + QStringLiteral("-1"),
                               QStringLiteral("Register"));
        windows.SetImgPlacement(newImgId, left, top, jd);
        windows.SetGP(gp);
        // Makes RegisteredWindows skip this row when the standard is laid onto components.
        windows.SetDeriveFlag(true);
        windows.SetCreateTime(DateTimeFromQt(QDateTime::currentDateTime()));
        windows.Post();
    }
    // Done after the block has closed, because restoring the filters and links there can move the
    // cursor. The caller finds the new window current.
    windows.Locate(QStringLiteral("StandardId;StandardIdd"), QVariantList{standardId, newIdd});
    return true;
}

// Accepts the two flags Study and Pause and refuses other field names. The component is searched
// over all sides; afterwards the filter, then the position and last the scroll handler are put
// back, so the handler does not see the detour. Returns false when the component is not found or
// the value could not be set.
bool SetCompFlag(TdsNcCompM &components, int compId, const QString &flagName, const QString &value)
{
    if (!components.Active() || (flagName != QLatin1String("Study") && flagName != QLatin1String("Pause")))
        return false;
    const QString filter = components.DataSet().Filtered() ? components.GetFilter() : QString();
    const bool afterScroll = components.AfterScrollEnabled();
    components.EnableAfterScroll(false);
    TBookmark where = components.GetBookmark();
    components.SetFilter(QString());
    bool set = false;
    if (components.Locate(QStringLiteral("YJID"), compId) && components.Edit()) {
        set = components.SetFieldValue(flagName, value);
        components.Post();
    }
    components.SetFilter(filter);
    components.GotoBookmark(where, true);
    components.EnableAfterScroll(afterScroll);
    return set;
}

bool StandardTablesBound()
{
    return g_standardsBound;
}

// Sets the state alone, for tables linked elsewhere. No source is remembered here; a later
// BindStandardTables with on = false reads them from the tables.
void MarkStandardTablesBound()
{
    g_standardsBound = true;
}

// Links the three tables in a chain: the current standard selects its windows, and the current
// window selects its image. Switching off remembers the sources, cuts both links and clears the
// filters of windows and images, so that all their rows can be reached. With a table missing,
// nothing changes, not even the bound state.
void BindStandardTables(const StandardTables &standards, bool on)
{
    if (!standards.StandardM || !standards.StandardD || !standards.StandardImg)
        return;
    TdsStandardD &windows = *standards.StandardD;
    TdsStandardImg &images = *standards.StandardImg;
    if (on) {
        // The sources the tables were linked through before, else those of the start-up bindings,
        // else sources of our own.
        TDataSource *sourceM = g_standardMSource ? g_standardMSource : TheSideDataBindings().StandardM;
        TDataSource *sourceD = g_standardDSource ? g_standardDSource : TheSideDataBindings().StandardD;
        if (!sourceM) {
            if (!g_ownStandardM)
                g_ownStandardM = std::make_unique<TDataSource>();
            sourceM = g_ownStandardM.get();
        }
        if (!sourceD) {
            if (!g_ownStandardD)
                g_ownStandardD = std::make_unique<TDataSource>();
            sourceD = g_ownStandardD.get();
        }
        standards.StandardM->BindDataSource(sourceM);
        windows.BindDataSource(sourceD);
        // The indexes of windows and images begin with the field by which each is linked below,
        // and are set before the links are made.
        standards.StandardM->SetIndexFieldNames(QStringLiteral("StandardID"));
        windows.SetIndexFieldNames(QStringLiteral("StandardID;StandardIDD"));
        images.SetIndexFieldNames(QStringLiteral("ImgID"));
        windows.SetMaster(sourceM, QStringLiteral("StandardID"));
        images.SetMaster(sourceD, QStringLiteral("ImgID"));
        g_standardMSource = sourceM;
        g_standardDSource = sourceD;
    } else {
        QString fields;
        TDataSource *source = nullptr;
        windows.GetMaster(source, fields);
        // A window table that has no link leaves the remembered source as it was, so switching off
        // twice does not lose it.
        if (source)
            g_standardMSource = source;
        images.GetMaster(source, fields);
        if (source)
            g_standardDSource = source;
        windows.SetMaster(nullptr, QString());
        images.SetMaster(nullptr, QString());
        windows.SetFilter(QString());
        images.SetFilter(QString());
    }
    g_standardsBound = on;
}

// Deletes the components of one side, or of both with an empty side name, along with their windows
// and mark positions. Returns false and deletes nothing during a test run, when the user declines,
// or when the component tables are not open. The data links stay off until the block has restored
// the filters, so the display does not follow each deletion.
bool DeleteAllComps(const CompTables &comps, TdsProgMain *header, const QString &sideName, bool confirm,
                    IStandardHelperHost &host)
{
    if (host.TestRunning())
        return false;
    if (confirm &&
        !TheDialogs().ShowDialog(TheMessageTable().Text(QStringLiteral("S1983")), kDialogYesNo, true))
        return false;
    if (!comps.NcCompM || !comps.NcCompD || !comps.NcCompM->Active() || !comps.NcCompD->Active())
        return false;
    TdsNcCompM &compM = *comps.NcCompM;
    TdsNcCompD &compD = *comps.NcCompD;
    host.DisableFovTools();
    host.SetNcDataLinksActive(false);
    {
        // The side name goes through FilterLiteral because it is text from outside and must not be
        // read as part of the filter expression.
        const QString sideFilter =
            sideName.isEmpty() ? QString() : QStringLiteral("SideName=") + FilterLiteral(sideName);
        TableState compState(compM);
        TableState windowState(compD);
        compState.DetachAfterScroll();
        windowState.ReleaseMaster();
        compM.SetFilter(sideFilter);
        while (compM.HasRecords()) {
            compM.First();
            // The windows go before their component, as the id that selects them is read from the
            // component's row.
            compD.SetFilter(IdFilter("YJID", IntField(compM, "YJID")));
            DeleteVisibleRows(compD);
            compM.Delete();
        }
        if (comps.MarkJT0 && comps.MarkJT0->Active()) {
            TableState positionState(*comps.MarkJT0);
            comps.MarkJT0->SetFilter(sideFilter);
            DeleteVisibleRows(*comps.MarkJT0);
        }
    }
    host.SetNcDataLinksActive(true);
    host.EnableFovTools();

    // The counters are set anew from what is left, so they can fall here: if components 3 and 8
    // remain, the value is 8, and with none left it is 0. The filter is lifted for this, or ids
    // still in use on the other side would be missed.
    int highestComp = 0;
    {
        const TClientDataSet &data = compM.DataSet();
        TableState state(compM);
        compM.SetFilter(QString());
        if (const TField *id = data.FindField(QStringLiteral("YJID")))
            for (int i = 0; i < data.RecordCount(); ++i)
                highestComp = std::max(highestComp, data.ValueAt(i, id->Index()).toInt());
    }
    if (header)
        header->SetYJID(highestComp);
    if (comps.SetMaxYJIDD)
        comps.SetMaxYJIDD(HighestWindowId(compD));
    host.DrawMiniature();
    host.FreeFrames();
    return true;
}

// Deletes the standards that no component refers to, with their windows and images, and then
// rebuilds the name counters from what remains. Does nothing during a test run or when a needed
// table is missing or closed.
void PurgeUnusedStandards(const StandardTables &standards, const CompTables &comps, TdsNameMaxID &counters,
                          TDataSetRW *compTypes, IStandardHelperHost &host)
{
    if (host.TestRunning() || !standards.StandardM || !standards.StandardD || !standards.StandardImg ||
        !comps.NcCompM || !standards.StandardM->Active() || !standards.StandardD->Active() ||
        !standards.StandardImg->Active() || !comps.NcCompM->Active())
        return;
    TdsStandardM &standardM = *standards.StandardM;
    TdsStandardD &windows = *standards.StandardD;
    TdsStandardImg &images = *standards.StandardImg;
    host.SetStandardLinksActive(false);
    {
        QSet<int> used;
        {
            TdsNcCompM &compM = *comps.NcCompM;
            TableState state(compM);
            // Without lifting the side filter, a standard used only on the other side would count
            // as unused and be deleted.
            compM.SetFilter(QString());
            const TClientDataSet &data = compM.DataSet();
            if (const TField *id = data.FindField(QStringLiteral("StandardId")))
                for (int i = 0; i < data.RecordCount(); ++i)
                    used.insert(data.ValueAt(i, id->Index()).toInt());
        }
        TableState standardState(standardM);
        TableState windowState(windows);
        TableState imageState(images);
        windowState.ReleaseMaster();
        imageState.ReleaseMaster();
        standardM.SetFilter(QString());
        // Listed before anything is deleted, because deleting during the scan would shift the row
        // indexes.
        std::vector<int> unused;
        const TClientDataSet &data = standardM.DataSet();
        if (const TField *id = data.FindField(QStringLiteral("StandardId")))
            for (int i = 0; i < data.RecordCount(); ++i)
                if (!used.contains(data.ValueAt(i, id->Index()).toInt()))
                    unused.push_back(data.ValueAt(i, id->Index()).toInt());
        for (const int standardId : unused) {
            windows.SetFilter(IdFilter("StandardId", standardId));
            QSet<int> imageIds;
            // The image ids are collected now, since they can no longer be read once the window
            // rows are gone.
            for (windows.First(); !windows.Eof(); windows.Next())
                imageIds.insert(IntField(windows, "ImgId"));
            DeleteVisibleRows(windows);
            // The filter is lifted to locate images by id alone; the check of StandardId then
            // spares an image that a window shows but that belongs to another standard.
            images.SetFilter(QString());
            for (const int imageId : imageIds)
                if (images.Locate(QStringLiteral("ImgID"), imageId) &&
                    IntField(images, "StandardId") == standardId)
                    images.DeleteRow();
            // Also takes images of the standard that none of its windows referred to.
            images.SetFilter(IdFilter("StandardId", standardId));
            while (images.HasRecords()) {
                images.First();
                images.DeleteRow();
            }
            if (standardM.Locate(QStringLiteral("StandardId"), standardId))
                standardM.Delete();
        }
        // The build leaves the components unfiltered; the document's side filter comes back.
        TableState compState(*comps.NcCompM);
        // An empty table is passed to the build when the caller gives no component types.
        TDataSetRW noTypes;
        counters.Build(standardM, compTypes ? *compTypes : noTypes, *comps.NcCompM);
    }
    TheDialogs().ShowTimedMessage(TheMessageTable().Text(QStringLiteral("S1678")));
    // The links come back after the block has restored filters and masters, so the display reads
    // the tables in their usual state.
    host.SetStandardLinksActive(true);
}

} // namespace StandardHelpers
