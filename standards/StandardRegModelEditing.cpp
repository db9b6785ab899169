// The window editing of the registration editor on its working tables (StandardRegModel.h).

#include "standards/StandardRegModel.h"

#include "editor/FormPublicFunc.h"
#include "foundation/FieldFrames.h"
#include "foundation/ImageHelpers.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/dsSnPara.h"
#include "vision/BitmapFilters.h"
#include "vision/BitmapPrimitives.h"
#include "vision/ShortCheck.h"
#include "vision/SolderFunctions.h"
#include "vision/TemplateSearch.h"
#include "vision/WaveSolderCheck.h"
#include "vision/WindowCutting.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <map>

namespace {

// A missing or non-numeric value comes back as 0, because QVariant::toInt falls back to 0, so
// callers cannot tell it from a stored zero.
int IntField(const TDataSetRW &t, const char *name)
{
    return t.GetFieldValue(QString::fromLatin1(name)).toInt();
}
void Put(TDataSetRW &t, const char *name, const QVariant &value)
{
    t.SetFieldValue(QString::fromLatin1(name), value);
}

// The scroll handlers off while the working table is walked; the current window found again and
// the show handler run once when they were on.
class QuietWalk
{
public:
    // Handler state and current id are read before the handlers are switched off. When walks are
    // nested, the inner one finds the handlers already off, so it neither attaches them again nor
    // runs its show handler; only the outermost walk does both.
    QuietWalk(StandardRegModel &model, std::function<void()> show)
        : m_model(model), m_show(std::move(show)), m_attached(model.WorkD().AfterScrollEnabled()),
          m_current(model.CurrentWindowId())
    {
        m_model.AttachScrollHandlers(false);
    }
    ~QuietWalk()
    {
        // The cursor is put back while the handlers are still off, so the move itself reports no
        // scroll. If the remembered window was removed during the walk, the first row becomes
        // current instead.
        if (m_current > 0 && !m_model.WorkD().Locate(QStringLiteral("StandardIDD"), m_current))
            m_model.WorkD().First();
        m_model.AttachScrollHandlers(m_attached);
        if (m_attached && m_show)
            m_show();
    }
    QuietWalk(const QuietWalk &) = delete;
    QuietWalk &operator=(const QuietWalk &) = delete;
    // With 0 remembered, the destructor leaves the cursor where the work ended instead of
    // searching for the old window. Deletion uses this because the remembered id no longer exists
    // afterwards.
    void Forget() { m_current = 0; }

private:
    StandardRegModel &m_model;
    std::function<void()> m_show;
    bool m_attached;
    int m_current;
};

} // namespace

// Writes the position of each selected, unfixed frame to its StandardD row, then has the window
// recut and its size stored in the image row. Returns true only when the current window was among
// those carried through to the image row.
bool StandardRegModel::FramesMouseUp()
{
    // Must be read before the loop, since each Locate below moves the cursor to another window.
    const int current = CurrentWindowId();
    bool currentMoved = false;
    // No show afterwards: the controls keep what was typed; the caller refreshes the preview.
    QuietWalk walk(*this, {});
    for (int i = 0; i < m_framesM->Count(); ++i) {
        TFrameModel &frame = m_framesM->At(i);
        if (frame.Fixed || frame.FocusMode() <= 0)
            continue;
        if (!m_d.Locate(QStringLiteral("StandardIDD"), frame.YJIDD))
            continue;
        m_d.Edit();
        m_d.SetFieldValue(QStringLiteral("DLeft"), frame.Left);
        m_d.SetFieldValue(QStringLiteral("DTop"), frame.Top);
        m_d.Post();
        AllRows all(m_img);
        // The position is already posted here, so a window without an image row keeps its new
        // place and only the recut and the size are skipped.
        if (!m_img.Locate(QStringLiteral("StandardIdD"), frame.YJIDD))
            continue;
        RecutWindow(frame);
        m_img.Edit();
        m_img.SetWidth1Height1(frame.width1(), frame.height1());
        m_img.Post();
        currentMoved = currentMoved || frame.YJIDD == current;
    }
    return currentMoved;
}

// Stores a new mask rectangle for the current window. The setter writes flag and rectangle
// together, so the flag is read first and handed back unchanged; the old rectangle is read only
// because the getter delivers it too.
void StandardRegModel::StoreMask(int left, int top, int width, int height)
{
    const int idd = CurrentWindowId();
    AllRows all(m_img);
    if (!m_img.Locate(QStringLiteral("StandardIdD"), idd))
        return;
    QString dwkYn;
    int l = 0, t = 0, w = 0, h = 0;
    m_img.GetDwkRect(dwkYn, l, t, w, h);
    m_img.Edit();
    m_img.SetDwkRect(dwkYn, left, top, width, height);
    m_img.Post();
}

// Takes a window out of all four places keyed by its id: the frame, the image row, the StandardD
// row and the cut picture. A part that does not exist is skipped. The cursor is not restored and
// the link choices are not rebuilt, so callers do both, once after a whole batch.
void StandardRegModel::RemoveWindow(int idd)
{
    if (TFrameModel *frame = FrameOf(idd))
        m_framesM->Remove(*frame);
    {
        AllRows all(m_img);
        if (m_img.Locate(QStringLiteral("StandardIdD"), idd))
            m_img.DeleteRow();
    }
    if (m_d.Locate(QStringLiteral("StandardIDD"), idd))
        m_d.Delete();
    m_windowPictures.erase(idd);
}

// Returns a message code when deletion is refused. An empty result does not mean success: it also
// comes back when there are no rows or when the before-scroll handler declines, so callers must
// look at the deleted flag.
QString StandardRegModel::DeleteCurrentWindow(bool &deleted)
{
    deleted = false;
    if (!m_d.HasRecords())
        return QString();
    const int idd = CurrentWindowId();
    {
        AllRows all(m_img);
        if (m_img.Locate(QStringLiteral("StandardIdD"), idd) &&
            m_img.GetFieldValue(QStringLiteral("IsBody")).toString() == QLatin1String("Y"))
            return QStringLiteral("S2283");
    }
    // A false answer from the handler cancels the deletion before anything has changed.
    if (m_beforeScroll && !m_beforeScroll())
        return QString();
    const QString name = m_d.GetFieldValue(QStringLiteral("CompDName")).toString();
    {
        // This walk has its own block so that the cursor is back on the window to be deleted
        // before the removal starts. Its show handler is empty, so a refusal does not refresh the
        // controls.
        QuietWalk walk(*this, {});
        AllRows all(m_d);
        for (m_d.First(); !m_d.Eof(); m_d.Next())
            if (!name.isEmpty() &&
                m_d.GetFieldValue(QStringLiteral("StandardOrLink")).toString().contains(name))
                return QStringLiteral("S2285");
    }

    // The show handler runs when this walk ends, after the rows are gone and the link choices are
    // rebuilt, so the controls show the row that is current after the deletion.
    QuietWalk walk(*this, m_afterScroll);
    walk.Forget();
    RemoveWindow(idd);
    RebuildLinkChoices();
    deleted = true;
    return QString();
}

// The link text is replaced first, then FramesMouseUp stores position and picture. That second
// step touches only frames that are selected and not fixed.
void StandardRegModel::MakeCurrentRegistered()
{
    if (!m_d.HasRecords())
        return;
    m_d.Edit();
    m_d.SetFieldValue(QStringLiteral("StandardOrLink"), QStringLiteral("Register"));
    m_d.Post();
    FramesMouseUp();
}

// An unknown field is rejected before the before-scroll handler is asked. After sorting, the walk
// finds the same window again by its id, so the user stays on it although its place in the order
// may have changed.
bool StandardRegModel::SortWindowsBy(const QString &fieldName)
{
    if (!m_d.DataSet().FindField(fieldName))
        return false;
    if (m_d.HasRecords() && m_beforeScroll && !m_beforeScroll())
        return false;
    QuietWalk walk(*this, m_afterScroll);
    return m_d.SetIndexFieldNames(fieldName);
}

bool StandardRegModel::WriteShortValues(int shortFx, int shortFz, double tyFz)
{
    AllRows all(m_img);
    if (!m_img.Locate(QStringLiteral("StandardIdD"), CurrentWindowId()))
        return false;
    m_img.Edit();
    // The setter takes TyFz first while this method takes it last. The arguments are all numbers,
    // so a mix-up would still compile.
    m_img.SetTyFzShortFxFz(tyFz, shortFx, shortFz);
    return m_img.Post();
}

// Only dpxs changes. The setter writes three values at once, so the other two are read first and
// written back as they were.
bool StandardRegModel::WriteChipTolerance(double dpxs)
{
    AllRows all(m_img);
    if (!m_img.Locate(QStringLiteral("StandardIdD"), CurrentWindowId()))
        return false;
    double dp = 0, ddp = 0, old = 0;
    m_img.GetDpDdpDpxs(dp, ddp, old);
    m_img.Edit();
    m_img.SetDpDdpDpxs(dp, ddp, dpxs);
    return m_img.Post();
}

// Gives an empty bitmap when there is no picture, no current window or no image row for it.
Bitmap24 StandardRegModel::ChipCutOut() const
{
    Bitmap24 cut;
    const int idd = CurrentWindowId();
    if (m_picture.IsEmpty() || idd <= 0)
        return cut;
    const double left = m_d.GetFieldValue(QStringLiteral("DLeft")).toDouble();
    const double top = m_d.GetFieldValue(QStringLiteral("DTop")).toDouble();
    const double jd = m_d.GetFieldValue(QStringLiteral("Jd")).toDouble();
    int width1 = 0, height1 = 0;
    {
        // Locating moves the table's cursor, which is not a const operation, hence the cast in
        // this const method.
        auto &img = const_cast<TdsStandardImg &>(m_img);
        AllRows all(img);
        if (!img.Locate(QStringLiteral("StandardIdD"), idd))
            return cut;
        width1 = img.GetFieldValue(QStringLiteral("Width1")).toInt();
        height1 = img.GetFieldValue(QStringLiteral("Height1")).toInt();
    }
    int extentW = 0, extentH = 0;
    FieldFrames::RotatedExtent(width1, height1, jd, extentW, extentH);
    const double ppm = RegPixelsPerMm > 0 ? RegPixelsPerMm : 50;
    // DLeft and DTop mark the corner of the rotated bounds, while the cut is placed by its centre,
    // so half the rotated extent is added. With an extent of 20 by 40 at left 100, top 50, the
    // centre is 110, 70.
    CutComponentWindow(m_picture, cut, jd, width1, height1, left + extentW / 2.0, top + extentH / 2.0, 0, 0.5,
                       ppm, ppm, ppm);
    return cut;
}

// Only the output picture is returned; mean and channel statistics are filled because the call
// requires them and are then dropped. An empty input gives an empty result.
Bitmap24 PreviewWindowPicture(const WindowParameters &p)
{
    if (p.picture.IsEmpty())
        return Bitmap24();
    Bitmap24 work = p.picture;
    Bitmap24 output;
    double mean = 0;
    ImageHelpers::ChannelStats stats;
    ImageHelpers::PreprocessWindowImage(p.NA, p.NB, output, work, mean, stats, p.InspectKind, p.XB, p.XA,
                                        p.TBN);
    return output;
}

void KindChangeOffsets(const QString &oldKind, const QString &newKind, double &dx, double &dy)
{
    const QString badBlock = QStringLiteral("BADBLOCK");
    if (oldKind == newKind)
        return;
    if (newKind == badBlock) {
        dx = std::max(dx, 1.0);
        dy = std::max(dy, 1.0);
    } else if (oldKind == badBlock) {
        if (dx >= 1.0)
            dx = 0.3;
        if (dy >= 1.0)
            dy = 0.3;
    }
}

// Text that is not a whole number counts as 0, and numbers are held between 0 and 100. For "70"
// and a width of 200, the left part is 60 wide, the right part starts at 70 after a gap of 10, and
// it is 140 wide.
IcLeadGuide IcLeadGuideOf(const QString &text, int pictureWidth)
{
    IcLeadGuide guide;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    guide.value = ok ? std::clamp(value, 0, 100) : 0;
    guide.leftWidth = RoundHalfEven((100 - guide.value) * pictureWidth / 100.0);
    guide.rightLeft = guide.leftWidth + 10;
    // Taken as the remainder instead of being rounded separately, so both widths add up to the
    // picture width. For 75 and a width of 50, 12.5 rounds to 12 and the right part gets 38.
    guide.rightWidth = pictureWidth - guide.leftWidth;
    return guide;
}

namespace {

const QString kRegisterLink = QStringLiteral("Register");
// The prefix is 8 characters long, and AutoLocate cuts the name out from position 8, so the two
// must change together.
const QString kLinkPrefix = QStringLiteral("Link to:");

// An invalid QVariant stands for a missing image row; callers then read it as 0 or as an empty
// string.
QVariant ImgValue(TdsStandardImg &img, int idd, const char *field)
{
    AllRows all(img);
    if (!img.Locate(QStringLiteral("StandardIdD"), idd))
        return QVariant();
    return img.GetFieldValue(QString::fromLatin1(field));
}

// Windows, frames and StandardD rows by name, over the whole working table.
std::map<QString, int> WindowIdsByName(TdsStandardD &d)
{
    std::map<QString, int> ids;
    AllRows all(d);
    // With duplicate names the first row wins, because emplace does not replace an existing key.
    // The loop moves the cursor, so callers open a QuietWalk beforehand.
    for (d.First(); !d.Eof(); d.Next())
        ids.emplace(d.GetFieldValue(QStringLiteral("CompDName")).toString(),
                    d.GetFieldValue(QStringLiteral("StandardIDD")).toInt());
    return ids;
}

} // namespace

// For IcPin it examines windows of kind SHORT, otherwise those of kind BGA, and adds up what is
// found in each. WaveDot has no estimate here and gives 0.
int StandardRegModel::EstimateGeneratedWindows(Generation generation, TdsSnPara *samples)
{
    if (generation == Generation::WaveDot || !m_d.HasRecords() || m_picture.IsEmpty())
        return 0;
    // Taken from the current window, so it is read before the walk moves away from it.
    const int snId = LoadWindowParameters().SNID;
    const QString counted = generation == Generation::IcPin ? QStringLiteral("SHORT") : QStringLiteral("BGA");
    int sum = 0;
    QuietWalk walk(*this, {});
    for (m_d.First(); !m_d.Eof(); m_d.Next()) {
        const int idd = CurrentWindowId();
        if (ImgValue(m_img, idd, "InspectKind").toString().toUpper() != counted)
            continue;
        TFrameModel *frame = FrameOf(idd);
        if (!frame)
            continue;
        Bitmap24 cut;
        FieldFrames::CropFrameImage(m_picture, *frame, cut);
        if (generation == Generation::IcPin) {
            // Each SHORT window adds one more than its lead count: two windows counting 3 and 0
            // give 4 + 1 = 5.
            sum += CountLeads(ImgValue(m_img, idd, "ShortFx").toInt(), ImgValue(m_img, idd, "NA").toInt(),
                              ImgValue(m_img, idd, "NB").toInt(), cut) +
                   1;
        } else {
            Bitmap24 classified;
            double area = 0, otherArea = 0;
            TFormPublicFunc::ComputeSolderBinary(cut, samples, snId, classified, area, otherArea);
            if (!classified.IsEmpty())
                sum += gSolderFunc.CountBlobs(classified);
        }
    }
    return sum;
}

// Returns 0 for an empty table.
int StandardRegModel::LargestWindowId()
{
    int largest = 0;
    QuietWalk walk(*this, {});
    AllRows all(m_d);
    for (m_d.First(); !m_d.Eof(); m_d.Next())
        largest = std::max(largest, CurrentWindowId());
    return largest;
}

// Removes the existing windows of this kind, then builds a frame, a StandardD row, a picture and
// an image row for each dialog frame, all joined by YJIDD. Those ids must not clash with the
// windows that stay, because every later lookup goes by them. The returned pointers refer to the
// new frames, not to the dialog's.
std::vector<TFrameModel *>
StandardRegModel::ReplaceGeneratedWindows(const QString &kind,
                                          const std::vector<const TFrameModel *> &dialogFrames,
                                          const Bitmap24 &picture, int boardKind)
{
    std::vector<TFrameModel *> made;
    QuietWalk walk(*this, m_afterScroll);
    // The ids are gathered first and removed afterwards, since deleting rows inside the loop would
    // disturb the cursor it runs on.
    std::vector<int> doomed;
    {
        AllRows all(m_d);
        for (m_d.First(); !m_d.Eof(); m_d.Next()) {
            const int idd = CurrentWindowId();
            const QString k = ImgValue(m_img, idd, "InspectKind").toString();
            if (k == kind || (kind == QLatin1String("CREST") && k == QLatin1String("BACKIMG")))
                doomed.push_back(idd);
        }
    }
    for (int idd : doomed)
        RemoveWindow(idd);

    // Stays empty for any other kind, and then no study quantity or NG type is written.
    QString ngType;
    if (kind == QLatin1String("IC"))
        ngType = QStringLiteral("S2203");
    else if (kind == QLatin1String("SOLDER"))
        ngType = QStringLiteral("S2503");
    else if (kind == QLatin1String("CREST"))
        ngType = QStringLiteral("S3019");
    AllRows allImages(m_img);
    for (const TFrameModel *source : dialogFrames) {
        const bool background =
            source->InspectKind == QLatin1String("BACKIMG") || source->InspectKind == QLatin1String("CAF");
        TFrameModel *frame = TFrameModel::Create(*m_framesM);
        frame->Name = source->Name;
        frame->WriteWidth1(source->width1());
        frame->WriteHeight1(source->height1());
        frame->WriteFx(source->Fx());
        frame->WriteJx(source->Jx());
        frame->Left = source->Left;
        frame->Top = source->Top;
        frame->Width = source->Width;
        frame->Height = source->Height;
        frame->InspectKind = source->InspectKind;
        frame->YJIDD = source->YJIDD;
        frame->EllipseYn = source->EllipseYn;
        frame->IsBody = false;
        frame->NeedInspect = !background;
        frame->WriteFrameWidth(1);
        frame->WriteFrameColor(kClWhite);
        frame->CompId = 0;
        // A focus mode of 0 means not selected, so FramesMouseUp and the arrow keys pass over the
        // new frames until they are selected.
        frame->WriteFocusMode(0);
        frame->Hint.clear();
        frame->Enabled = true;
        made.push_back(frame);

        m_d.Append();
        m_d.SetStandardIdIdd(source->CompId, source->YJIDD);
        // The dialog frame carries its link text in HelpKeyword; when that is empty the window is
        // registered on its own.
        m_d.SetNameAndLink(source->Name, source->HelpKeyword.isEmpty() ? kRegisterLink : source->HelpKeyword);
        m_d.SetImgPlacement(source->CompId, source->Left, source->Top, source->Fx());
        m_d.SetGP(0);
        m_d.Post();

        Bitmap24 cut;
        // Cut from the picture passed in, not from the model's m_picture.
        FieldFrames::CropFrameImage(picture, *source, cut);
        SetWindowPicture(source->YJIDD, cut);
        // The image row keeps the unique ImgID of AppendNewImage: several generated windows share one
        // CompId, and registration numbers the images anew anyway.
        m_img.AppendNewImage();
        Put(m_img, "StandardId", source->CompId);
        Put(m_img, "StandardIdD", source->YJIDD);
        m_img.SetImgInfo(source->Name, QStringLiteral("N"), source->InspectKind, QStringLiteral("N"),
                         background ? QStringLiteral("N") : QStringLiteral("Y"));
        if (!ngType.isEmpty())
            m_img.SetStudyQtyNgType(0, TheMessageTable().Text(ngType));
        m_img.SetDpDdpDpxs(0, 0, 1);
        m_img.SetColorParams(0, 0, boardKind == 0 ? 2 : 1, 100, 0, 0, 0, 0, 0, 0, 0);
        m_img.SetTyFzShortFxFz(0, 1, 25);
        m_img.SetDxDyJd(0.2, 0.2, 5);
        m_img.SetIcInspectParams(70, source->Jx() ? QStringLiteral("Y") : QStringLiteral("N"),
                                 QStringLiteral("N"));
        m_img.SetWidth1Height1(source->width1(), source->height1());
        m_img.SetDwkRect(QStringLiteral("N"), 0, 0, source->Width, source->Height);
        // Must come after the general defaults above, because it sets some of the same fields
        // again and the later value is the one posted.
        if (source->InspectKind == QLatin1String("CREST")) {
            m_img.SetTyFzShortFxFz(gWSSolder.bfhGrayfz, 0, gWSSolder.bfhfz);
            Put(m_img, "BGjz", gWSSolder.bfhGraydiff);
            Put(m_img, "BGfc", gWSSolder.bfhSolderRange);
            Put(m_img, "GRjz", gWSSolder.bfhPin);
            Put(m_img, "GRfc", gWSSolder.BfhSolderHole);
            Put(m_img, "RectArea", 255);
            Put(m_img, "OverflowLen", 50);
            Put(m_img, "SNID", 1);
            m_img.SetDxDyJd(0.4, 0.4, 5);
        }
        m_img.Post();
    }
    RebuildLinkChoices();
    return made;
}

// Searches for each window's template around its frame and moves the frame to the match. Linked
// windows use the picture and size of the window they point to.
void StandardRegModel::AutoLocate(const std::function<void()> &pump, bool autoAlign)
{
    // The pump callback can let outside code run in the middle of the loop, so the flag keeps a
    // second AutoLocate, or an AutoLink, from starting on the same tables.
    if (m_locating || !m_d.HasRecords() || m_picture.IsEmpty())
        return;
    if (m_beforeScroll && !m_beforeScroll())
        return;
    m_locating = true;
    // Clears the flag on every way out, including an exception, and only after the alignment at
    // the end has finished.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_locating};
    {
        // The block ends this walk before AutoAlign begins, so AutoAlign finds the handlers
        // restored and refreshes the display itself.
        QuietWalk walk(*this, m_afterScroll);
        const std::map<QString, int> byName = WindowIdsByName(m_d);
        AllRows allImages(m_img);
        for (m_d.First(); !m_d.Eof(); m_d.Next()) {
            const int idd = CurrentWindowId();
            const QString link = m_d.GetFieldValue(QStringLiteral("StandardOrLink")).toString();
            int imageIdd = idd;
            if (link.startsWith(kLinkPrefix)) {
                // "Link to:Item001" gives "Item001". Only one step is followed, and a link to an
                // unknown name leaves the window where it is.
                const auto target = byName.find(link.mid(8, 100));
                if (target == byName.end())
                    continue;
                imageIdd = target->second;
            }
            if (!m_img.Locate(QStringLiteral("StandardIdD"), imageIdd))
                continue;
            const QString kind = m_img.GetFieldValue(QStringLiteral("InspectKind")).toString();
            if (kind.isEmpty() || kind == QLatin1String("BODY") || kind == QLatin1String("SILK"))
                continue;
            const int w = IntField(m_img, "Width1"), h = IntField(m_img, "Height1"),
                      tbn = IntField(m_img, "TBN");
            Bitmap24 templ = WindowPicture(imageIdd);
            TFrameModel *frame = FrameOf(idd);
            if (!frame || templ.IsEmpty())
                continue;
            if (w > 0) {
                // The size flows in opposite directions: a linked frame takes the size stored for
                // its target, while a registered window stores the size of its own frame.
                if (link != kRegisterLink) {
                    frame->WriteWidth1(w);
                    frame->WriteHeight1(h);
                    FieldFrames::UpdateFrameBounds(*frame);
                } else {
                    m_img.Edit();
                    m_img.SetWidth1Height1(frame->width1(), frame->height1());
                    m_img.Post();
                }
            }
            // The search region is the frame grown by a quarter of its size on each side. A frame
            // at left 100 and 40 wide gives a region from 90 that is 60 wide.
            const int x0 = RoundHalfEven(frame->Left - 0.25 * frame->Width);
            const int y0 = RoundHalfEven(frame->Top - 0.25 * frame->Height);
            Bitmap24 region(RoundHalfEven(1.5 * frame->Width), RoundHalfEven(1.5 * frame->Height));
            const cv::Rect inPicture = cv::Rect(x0, y0, region.Width(), region.Height()) &
                                       cv::Rect(0, 0, m_picture.Width(), m_picture.Height());
            // Near the picture's edge only the overlapping part is copied, shifted to its place in
            // the region. With x0 = -5 the copy starts at column 5, so region coordinates still
            // translate back by adding x0 and y0.
            if (!inPicture.empty())
                m_picture.View()(inPicture).copyTo(region.View()(inPicture - cv::Point(x0, y0)));
            RotateBitmap(templ, frame->Fx());
            if (tbn > 1)
                ReduceSaturation(templ, tbn);
            uint32_t score = 0;
            int x = 0, y = 0;
            double dx = 0, dy = 0;
            MatchTemplate(region, templ, score, x, y, dx, dy, false, 1);
            // The match is relative to the region: x0 = 90 and x = 12 put the frame at 102.
            frame->Left = x0 + x;
            frame->Top = y0 + y;
            m_d.Edit();
            Put(m_d, "DLeft", frame->Left);
            Put(m_d, "DTop", frame->Top);
            m_d.Post();
            // Called after the post, so frame and row agree whenever outside code gets to run.
            if (pump)
                pump();
        }
    }
    if (autoAlign)
        AutoAlign();
}

// Makes the current window the model, links the other numbered Item windows to it and gives them
// its size. Returns false if the current name is unsuitable, the handler declines or an exception
// stops the work; rows posted before an exception stay changed.
bool StandardRegModel::AutoLink()
{
    if (m_locating || !m_d.HasRecords())
        return false;
    try {
        if (m_beforeScroll && !m_beforeScroll())
            return false;
        QuietWalk walk(*this, m_afterScroll);
        const QString model = m_d.GetFieldValue(QStringLiteral("CompDName")).toString();
        const int modelIdd = CurrentWindowId();
        const int w = ImgValue(m_img, modelIdd, "Width1").toInt();
        const int h = ImgValue(m_img, modelIdd, "Height1").toInt();
        if (!model.contains(QLatin1String("Item")) || model.contains(QLatin1String("Body")) ||
            model.contains(QLatin1String("Item000")))
            return false;
        // The model itself must be registered, because AutoLocate does not follow a link through a
        // second link.
        m_d.Edit();
        Put(m_d, "StandardOrLink", kRegisterLink);
        m_d.Post();
        AllRows all(m_d);
        AllRows allImages(m_img);
        for (m_d.First(); !m_d.Eof(); m_d.Next()) {
            const int idd = CurrentWindowId();
            const QString name = m_d.GetFieldValue(QStringLiteral("CompDName")).toString();
            bool ok = false;
            // Reads up to four characters after "Item": "Item012" gives 12 and is linked, while
            // "Item000" gives 0 and "ItemBody" gives no number, so both are passed over.
            const int number = name.mid(4, 4).toInt(&ok);
            TFrameModel *frame = FrameOf(idd);
            if (idd == modelIdd || !name.startsWith(QLatin1String("Item")) || !ok || number <= 0 || !frame)
                continue;
            m_d.Edit();
            Put(m_d, "StandardOrLink", kLinkPrefix + model);
            m_d.Post();
            if (m_img.Locate(QStringLiteral("StandardIdD"), idd)) {
                m_img.Edit();
                m_img.SetWidth1Height1(w, h);
                m_img.Post();
            }
            frame->WriteWidth1(w);
            frame->WriteHeight1(h);
        }
        return true;
    } catch (const std::exception &error) {
        qWarning("Automatic linking stopped: %s", error.what());
        return false;
    }
}

// Brings the two windows of a chip type, or of U3, to a common top. Chip types match in any letter
// case, U3 only exactly; other types are left alone.
void StandardRegModel::AutoAlign()
{
    const QString type = m_comp.compTypeId;
    QString first, second;
    const QString upper = type.toUpper();
    if (upper == QLatin1String("CHIPC") || upper == QLatin1String("CHIPR") ||
        upper == QLatin1String("CHIPP")) {
        first = QStringLiteral("Item001");
        second = QStringLiteral("Item002");
    } else if (type == QLatin1String("U3")) {
        first = QStringLiteral("Item002");
        second = QStringLiteral("Item003");
    } else {
        return;
    }
    QuietWalk walk(*this, m_afterScroll);
    const std::map<QString, int> byName = WindowIdsByName(m_d);
    std::vector<int> pair;
    int sum = 0;
    for (const QString &name : {first, second}) {
        const auto it = byName.find(name);
        if (it == byName.end() || !m_d.Locate(QStringLiteral("StandardIDD"), it->second))
            continue;
        pair.push_back(it->second);
        sum += IntField(m_d, "DTop");
    }
    // Tops of 101 and 104 average 102.5, which rounds to the even 102.
    const int top = RoundHalfEven(sum / 2.0);
    for (int idd : pair) {
        if (!m_d.Locate(QStringLiteral("StandardIDD"), idd))
            continue;
        m_d.Edit();
        Put(m_d, "DTop", top);
        m_d.Post();
        // The frame must follow its row, or the next FramesMouseUp could write the old top back.
        // The left edge is not touched.
        if (TFrameModel *frame = FrameOf(idd))
            frame->Top = top;
    }
}

// Exactly one modifier must be held: Ctrl moves the selected frames by a pixel, Shift resizes
// them. Alt alone reports the key as handled but changes nothing. True means the key was taken,
// even if no frame was selected.
bool StandardRegModel::NudgeSelectedFrames(Arrow arrow, bool ctrl, bool shift, bool alt)
{
    if (int(ctrl) + int(shift) + int(alt) != 1)
        return false;
    if (alt)
        return true;
    for (int i = m_framesM->Count() - 1; i >= 0; --i) {
        TFrameModel &frame = m_framesM->At(i);
        if (frame.Fixed || frame.FocusMode() <= 0)
            continue;
        if (ctrl) {
            if (arrow == Arrow::Left)
                --frame.Left;
            else if (arrow == Arrow::Right)
                ++frame.Left;
            else if (arrow == Arrow::Up)
                --frame.Top;
            else if (arrow == Arrow::Down)
                ++frame.Top;
        } else if (!frame.Linked) {
            // width1 and height1 belong to the unrotated window, so at 90 or 270 degrees the
            // arrows swap roles. At 0, Right makes width1 one larger; at 90, Right makes height1
            // one larger and Up makes width1 one smaller.
            const bool upright = frame.Fx() == 90 || frame.Fx() == 270;
            const int step = arrow == Arrow::Left || arrow == Arrow::Up ? -1 : 1;
            const bool sideways = arrow == Arrow::Left || arrow == Arrow::Right;
            if (arrow != Arrow::None) {
                if (sideways != upright)
                    frame.WriteWidth1(frame.width1() + step);
                else
                    frame.WriteHeight1(frame.height1() + step);
                // The frame's outer bounds depend on the size just changed, so they are recomputed
                // before FramesMouseUp stores the position.
                FieldFrames::UpdateFrameBounds(frame);
            }
        }
        FramesMouseUp();
    }
    return true;
}

// The values are given by position, so both presets depend on the member order of SilkPreset.
SilkPreset SilkPresetOf(bool white)
{
    return white ? SilkPreset{4, 1, 200, 35} : SilkPreset{3, 1, 300, 50};
}
