/*
 * Holds working tables of standards, windows and images for ring-marked components, and edits,
 * previews, checks and stores their colour bands. In register mode PrepareRegistration and the Add
 * methods fill the tables and Register copies them into the program; otherwise LoadLibrary copies
 * the program's tables in, SelectStandard picks a standard and SaveChanges writes it back. The
 * mode also decides what a window id is: the window number StandardIdD with its picture in
 * m_pictures, or the ImgID with its picture in the image table. Outside register mode the current
 * row of m_m is the selected standard, so moving that cursor changes what the other methods work
 * on.
 */
#include "standards/RingModel.h"

#include "foundation/Conversions.h"
#include "foundation/ImageHelpers.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Clock.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "standards/StandardLink.h"
#include "vision/BitmapStatistics.h"
#include "vision/ColorModes.h"
#include "vision/GreyLevels.h"
#include "vision/LearnedImage.h"
#include "vision/WindowCutting.h"

#include <algorithm>
#include <stdexcept>

namespace {

const QString kRing = QStringLiteral("RING");
// Link text given to the windows added here; Register copies an image row only for windows that
// carry it.
const QString kRegister = QStringLiteral("Register");

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

void Put(TDataSetRW &table, const char *field, const QVariant &value)
{
    table.SetFieldValue(QString::fromLatin1(field), value);
}

QVariant Get(const TDataSetRW &table, const char *field)
{
    return table.GetFieldValue(QString::fromLatin1(field));
}

// Turns a failed table call into an exception, so that Register stops at the first failure and its
// catch block can take back the rows written so far.
void Need(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("cannot write the ") + what);
}

// Register passes the pictures of these kinds through ExpandBitmap4x before storing them; other
// kinds are stored as they were cut.
bool IsLearned(const QString &kind)
{
    return ImageHelpers::IsBodyKind(kind) || kind == QLatin1String("SHORT");
}

// Writes the parameters of a band into the current (edited) image row.
void WriteParams(TdsStandardImg &img, const RingBandParams &p)
{
    Put(img, "ImgName", p.name);
    Put(img, "IsBody", p.isBody);
    Put(img, "InspectKind", p.inspectKind);
    Put(img, "NeedInspect", p.needInspect ? QStringLiteral("Y") : QStringLiteral("N"));
    Put(img, "NA", p.na);
    Put(img, "NB", p.nb);
    // TBN, R1 to B2, JD, Dp and DDP get constants and ReadParams does not bring them back, so
    // StoreBand resets them whatever the row held before.
    Put(img, "TBN", 0);
    Put(img, "XA", p.xa);
    Put(img, "XB", p.xb);
    for (const char *f : {"R1", "R2", "G1", "G2", "B1", "B2"})
        Put(img, f, 0);
    Put(img, "Dx", p.dx);
    Put(img, "Dy", p.dy);
    Put(img, "JD", 10);
    Put(img, "Width1", p.width1);
    Put(img, "Height1", p.height1);
    Put(img, "Dp", 1);
    Put(img, "DDP", 0);
    Put(img, "DPXS", p.dpxs);
    Put(img, "TyFz", p.threshold);
    Put(img, "JX", p.whiteBack ? QStringLiteral("Y") : QStringLiteral("N"));
    // Only the first character of the code is kept, because a band has a one-character code; an
    // empty code stays empty.
    Put(img, "DwkYn", p.code.left(1));
    Put(img, "BGjz", p.red);
    Put(img, "BGfc", p.green);
    Put(img, "GRjz", p.blue);
}

// Counterpart of WriteParams for the current row. XA, XB and TyFz are read as real numbers and
// rounded half to even, so 2.5 becomes 2 and 3.5 becomes 4.
RingBandParams ReadParams(const TdsStandardImg &img)
{
    RingBandParams p;
    p.name = Get(img, "ImgName").toString();
    p.isBody = Get(img, "IsBody").toString();
    p.inspectKind = Get(img, "InspectKind").toString();
    p.needInspect = Get(img, "NeedInspect").toString() == QLatin1String("Y");
    p.na = Get(img, "NA").toInt();
    p.nb = Get(img, "NB").toInt();
    p.xa = RoundHalfEven(Get(img, "XA").toDouble());
    p.xb = RoundHalfEven(Get(img, "XB").toDouble());
    p.dx = Get(img, "Dx").toDouble();
    p.dy = Get(img, "Dy").toDouble();
    p.dpxs = Get(img, "DPXS").toDouble();
    p.threshold = RoundHalfEven(Get(img, "TyFz").toDouble());
    p.whiteBack = Get(img, "JX").toString() == QLatin1String("Y");
    p.code = Get(img, "DwkYn").toString();
    p.red = Get(img, "BGjz").toDouble();
    p.green = Get(img, "BGfc").toDouble();
    p.blue = Get(img, "GRjz").toDouble();
    p.width1 = Get(img, "Width1").toInt();
    p.height1 = Get(img, "Height1").toInt();
    return p;
}

// Deletes the window rows of a standard with their image rows (the caller sees every row).
void DeleteWindowsOf(TdsStandardD &windows, TdsStandardImg &images, int standardId)
{
    // There is no Next after a deletion: the cursor then stands on the following row, and one more
    // step would skip it.
    for (windows.First(); !windows.Eof();) {
        int sid = 0, idd = 0, imgId = 0, l = 0, t = 0, a = 0;
        windows.GetStandardIdIdd(sid, idd);
        windows.GetImgPlacement(imgId, l, t, a);
        if (sid != standardId) {
            windows.Next();
            continue;
        }
        // An image number of 0 marks a window without an image row. An image that cannot be
        // located does not keep its window from being deleted.
        if (imgId > 0 && images.Locate(QStringLiteral("ImgID"), imgId))
            images.DeleteRow();
        windows.Delete();
    }
}

} // namespace

namespace RingRules {

// The two halves of the slider have different steps: below 0 ten positions make one unit of
// contrast, from 0 on one position does. So -1000 gives 0, -500 gives 50, 0 gives 100 and 50 gives
// 150. The integer division drops the remainder, so -995 also gives 0.
int ContrastFromPosition(int position)
{
    return position < 0 ? (position + 1000) / 10 : position + 100;
}

// Inverse of ContrastFromPosition for contrast values: 50 gives -500 and back 50. A negative
// position need not come back the same, since -1 gives 99 and 99 gives -10.
int PositionFromContrast(int contrast)
{
    return contrast >= 100 ? contrast - 100 : contrast * 10 - 1000;
}

// Pairs are tested before single channels, because the test for blue alone would also be true for
// green with blue. No channel at all gives 0, the same as all three.
int ChannelSet(bool red, bool green, bool blue)
{
    if (red && green && blue)
        return 0;
    if (green && blue)
        return 4;
    if (red && blue)
        return 5;
    if (red && green)
        return 6;
    if (blue)
        return 1;
    if (green)
        return 2;
    if (red)
        return 3;
    return 0;
}

// Sets the three boxes from the number ChannelSet returns: 5 ticks red and blue, 3 red alone.
// Since 0 stands for all channels, three empty boxes come back as three ticked ones, and a number
// outside 0 to 6 also ticks all.
void ChannelBoxes(int channelSet, bool &red, bool &green, bool &blue)
{
    red = channelSet == 0 || channelSet == 3 || channelSet == 5 || channelSet == 6;
    green = channelSet == 0 || channelSet == 2 || channelSet == 4 || channelSet == 6;
    blue = channelSet == 0 || channelSet == 1 || channelSet == 4 || channelSet == 5;
    if (channelSet < 0 || channelSet > 6)
        red = green = blue = true;
}

// The steps build on each other: channels are converted first, contrast and brightness then use
// the mean brightness of the converted picture, and the threshold works on that result. An empty
// band returns a default outcome.
RingExtraction ExtractColour(const Bitmap24 &band, const RingBandParams &params)
{
    RingExtraction out;
    if (band.IsEmpty())
        return out;
    out.grey = band;
    ConvertChannels(out.grey, params.na, params.nb);
    ImageHelpers::ApplyContrastBrightness(params.xa, params.xb, out.grey, MeanBrightness(out.grey));
    out.binary = out.grey;
    ThresholdBitmap(out.binary, params.threshold, true);
    Bitmap24 mask = out.binary;
    // The colour is averaged over the untouched band, not over the grey picture; the binary
    // picture only selects the pixels. It goes in as a copy, so out.binary stays what the
    // threshold made.
    out.mean = MaskedMeanColor(params.whiteBack, band, mask);
    return out;
}

// Returns the message number at the first text that is no number, or an empty string when all are.
// Blanks around a number are accepted, but an empty text fails.
QString CheckNumbers(const QStringList &texts)
{
    for (const QString &text : texts) {
        bool ok = false;
        text.trimmed().toDouble(&ok);
        if (!ok)
            return QStringLiteral("S2358");
    }
    return {};
}

// Rounds to two decimals and then drops trailing zeros and the point: 2.5 gives "2.5" and 3 gives
// "3". The loop ends once the point is gone, so "10.00" becomes "10" and not "1".
QString FormatNumber(double value)
{
    QString text = QString::number(value, 'f', 2);
    while (text.contains(QLatin1Char('.')) &&
           (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

// Returns indexes into bands sorted from left to right by centre, and leaves bands itself alone. A
// band at left 10 with width 5 has its centre at 12.5.
std::vector<size_t> PreviewOrder(const std::vector<PreviewBand> &bands)
{
    std::vector<size_t> order(bands.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto centre = [&](size_t i) { return bands[i].left + bands[i].width / 2.0; };
    // A bubble sort that swaps only strictly greater centres, so equal centres keep their order.
    for (size_t pass = 0; pass + 1 < order.size(); ++pass)
        for (size_t j = 0; j + 1 < order.size() - pass; ++j)
            if (centre(order[j]) > centre(order[j + 1]))
                std::swap(order[j], order[j + 1]);
    return order;
}

// Names the bands whose nearest taught colour has another code. Nearness is the squared distance
// over red, green and blue: for a band at 100, 50, 50 a taught 90, 50, 50 (100) beats 100, 60, 60
// (200). On equal distances the earlier taught colour wins. With nothing taught there is nothing
// to compare, so no band is reported.
QStringList ColourCheck(const std::vector<BandColour> &bands, const std::vector<TaughtColour> &taught)
{
    QStringList wrong;
    if (taught.empty())
        return wrong;
    for (const BandColour &band : bands) {
        const TaughtColour *nearest = nullptr;
        double best = 0;
        for (const TaughtColour &t : taught) {
            const double dr = t.red - band.red, dg = t.green - band.green, db = t.blue - band.blue;
            const double d = dr * dr + dg * dg + db * db;
            if (!nearest || d < best) {
                nearest = &t;
                best = d;
            }
        }
        if (nearest->code != band.code)
            wrong << band.name;
    }
    return wrong;
}

std::vector<TaughtColour> TaughtColours(TdsStandardImg &images)
{
    std::vector<TaughtColour> taught;
    AllRows all(images);
    for (images.First(); !images.Eof(); images.Next()) {
        if (Get(images, "InspectKind").toString() != kRing)
            continue;
        taught.push_back({Get(images, "BGjz").toDouble(), Get(images, "BGfc").toDouble(),
                          Get(images, "GRjz").toDouble(), Get(images, "DwkYn").toString()});
    }
    return taught;
}

// Joins the codes that have no taught colour into one string, one character per code and in the
// order of kRingCodes. With nothing taught it returns them all.
QString MissingCodes(const std::vector<TaughtColour> &taught)
{
    QString missing;
    for (const char *c = kRingCodes; *c; ++c) {
        const QString code = QString(QLatin1Char(*c));
        const bool found =
            std::any_of(taught.begin(), taught.end(), [&](const TaughtColour &t) { return t.code == code; });
        if (!found)
            missing += code;
    }
    return missing;
}

} // namespace RingRules

void RingBlinker::Start(const QString &codes)
{
    m_codes = codes;
    m_left = codes.isEmpty() ? 0 : kTicks;
    m_last = TheClock().TickMs();
}

// Returns true while ticks are left. It has no timer of its own, so the caller must poll it; ticks
// missed between two polls are made up at the next one.
bool RingBlinker::Poll()
{
    if (m_left <= 0)
        return false;
    const uint32_t now = TheClock().TickMs();
    // The last tick moves on by whole ticks instead of jumping to now, so a remainder counts
    // towards the next poll: after 3.5 ticks three are taken off and the half is kept. The
    // unsigned subtraction stays right when the millisecond counter wraps.
    while (m_left > 0 && now - m_last >= static_cast<uint32_t>(kTickMs)) {
        m_last += kTickMs;
        --m_left;
    }
    return m_left > 0;
}

RingModel::RingModel(bool registerMode) : m_registerMode(registerMode)
{
    m_m.CreateTable();
    m_d.CreateTable();
    m_img.CreateTable();
}

RingModel::~RingModel() = default;

// Fills the tables with the component's own windows, numbered from 1 in their given order under
// standard 0. It needs the empty tables of a new model, as the numbering ignores rows already
// there, and it must run before AddBand, which cuts from the picture kept here.
void RingModel::PrepareRegistration(const RingComponent &comp, double pixelsPerMm,
                                    const Bitmap24 &resistorPicture, bool averageChosen)
{
    m_comp = comp;
    m_pixelsPerMm = pixelsPerMm > 0 ? pixelsPerMm : 50;
    m_resistor = resistorPicture;
    StandardName = comp.standardName;
    int idd = 0;
    for (const RingComponent::Window &w : comp.windows) {
        ++idd;
        int width1 = w.width1, height1 = w.height1;
        // The window sizes are in pixels at the component's own resolution and are scaled to the
        // one in use: 40 pixels at 25 per mm become 80 at 50. An unknown resolution (0 or less)
        // leaves them as they are.
        if (comp.mmvsp1 > 0 && comp.mmvsp1 != m_pixelsPerMm) {
            width1 = RoundHalfEven(width1 * m_pixelsPerMm / comp.mmvsp1);
            height1 = RoundHalfEven(height1 * m_pixelsPerMm / comp.mmvsp1);
        }
        m_d.Append();
        m_d.SetStandardIdIdd(0, idd);
        m_d.SetNameAndLink(w.loc, kRegister);
        // The angle is stored relative to the body's direction, so a window at 90 on a body at 90
        // is handed to NormAngle as 0.
        m_d.SetImgPlacement(0, 0, 0, Conversions::NormAngle(w.jd - comp.bodyFx));
        m_d.Post();
        m_img.AppendRow();
        Put(m_img, "ImgID", 0);
        Put(m_img, "StandardIdD", idd);
        RingBandParams p;
        p.name = w.loc;
        p.isBody = QStringLiteral("Y");
        p.inspectKind = QStringLiteral("OTHER");
        p.dx = p.dy = 0.5;
        p.nb = averageChosen ? 1 : 0;
        // The band fields mean nothing for a body window: no polarity, no threshold, no code.
        p.whiteBack = false;
        p.threshold = 0;
        p.code.clear();
        p.width1 = width1;
        p.height1 = height1;
        WriteParams(m_img, p);
        Put(m_img, "IsPublic", QStringLiteral("N"));
        Put(m_img, "NGType", Msg("S2205"));
        Put(m_img, "StudyQty", 0);
        m_img.Post();
    }
    // A single window is given the whole resistor picture. With several windows none gets a
    // picture here, and BandPicture returns an empty one for them.
    if (comp.windows.size() == 1)
        m_pictures[1] = resistorPicture;
}

// One above the highest number in use, so gaps are not filled: 1, 2 and 5 give 6, and an empty
// table gives 1. After the highest window is deleted its number is used again.
int RingModel::NextWindowId()
{
    int highest = 0;
    AllRows all(m_d);
    for (m_d.First(); !m_d.Eof(); m_d.Next()) {
        int sid = 0, idd = 0;
        m_d.GetStandardIdIdd(sid, idd);
        highest = std::max(highest, idd);
    }
    return highest + 1;
}

// ImgID stays 0 for these rows; until Register assigns a real one, StandardIdD alone ties the
// image row to its window.
void RingModel::AppendImageRow(int windowId, const RingBandParams &params)
{
    m_img.AppendRow();
    Put(m_img, "ImgID", 0);
    Put(m_img, "StandardIdD", windowId);
    WriteParams(m_img, params);
    Put(m_img, "IsPublic", QStringLiteral("N"));
    Put(m_img, "NGType", Msg("S2485"));
    Put(m_img, "StudyQty", 0);
    m_img.Post();
}

// Adds the window row, cuts the band from the resistor picture, measures its colour and stores
// picture and image row under the same id, which it returns. The frame's FYJIDD sits where a
// stored window has its image number; Register puts the real number there.
int RingModel::AddBand(const RingFrame &frame)
{
    const int id = NextWindowId();
    m_d.Append();
    m_d.SetStandardIdIdd(0, id);
    m_d.SetNameAndLink(frame.name, kRegister);
    m_d.SetImgPlacement(frame.FYJIDD, frame.left, frame.top, 0);
    m_d.Post();
    Bitmap24 band = CutAreaAt(m_resistor, frame.left, frame.top, frame.width, frame.height);
    RingBandParams p;
    p.name = frame.name;
    p.width1 = frame.width;
    p.height1 = frame.height;
    // The settings not filled in above keep the defaults of RingBandParams. Measuring with the
    // same p that is stored makes the stored colour match the stored settings.
    const RingExtraction e = RingRules::ExtractColour(band, p);
    p.red = e.mean.red;
    p.green = e.mean.green;
    p.blue = e.mean.blue;
    m_pictures[id] = band;
    AppendImageRow(id, p);
    return id;
}

// Frames whose width and height add up to less than 20 are ignored and return 0, which is never a
// band's id: 12 x 7 is refused, 12 x 8 is taken.
int RingModel::AddDrawnBand(int left, int top, int width, int height, int angle)
{
    if (width + height < 20)
        return 0;
    // Needed here for the frame's number and name, for example "Item007" for 7. AddBand works out
    // the same id again, as no row is added in between.
    const int id = NextWindowId();
    RingFrame frame;
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    frame.FYJIDD = id;
    frame.name = QStringLiteral("Item%1").arg(id, 3, 10, QLatin1Char('0'));
    const int added = AddBand(frame);
    // AddBand stores angle 0, so the window row is edited afterwards; the other placement values
    // are read and written back because SetImgPlacement takes all four together.
    if (angle != 0) {
        AllRows all(m_d);
        if (m_d.Locate(QStringLiteral("StandardIDD"), added)) {
            int imgId = 0, l = 0, t = 0, a = 0;
            m_d.GetImgPlacement(imgId, l, t, a);
            m_d.Edit();
            m_d.SetImgPlacement(imgId, l, t, angle);
            m_d.Post();
        }
    }
    return added;
}

void RingModel::DeleteBand(int windowId)
{
    {
        AllRows all(m_img);
        if (m_img.Locate(m_registerMode ? QStringLiteral("StandardIdD") : QStringLiteral("ImgID"), windowId))
            m_img.Delete();
    }
    AllRows all(m_d);
    if (GoToWindow(windowId))
        m_d.Delete();
    // NextWindowId may hand out this number again, and a picture left behind would then show up
    // under the new window.
    m_pictures.erase(windowId);
}

// Leaves the cursor of m_d on the window found, and callers go on to read, edit or delete that
// row. They set up AllRows on m_d before calling. Outside register mode the standard must match as
// well as the image number.
bool RingModel::GoToWindow(int windowId)
{
    const int current = m_registerMode ? 0 : CurrentStandardId();
    for (m_d.First(); !m_d.Eof(); m_d.Next()) {
        int sid = 0, idd = 0, imgId = 0, left = 0, top = 0, angle = 0;
        m_d.GetStandardIdIdd(sid, idd);
        m_d.GetImgPlacement(imgId, left, top, angle);
        if (m_registerMode ? idd == windowId : sid == current && imgId == windowId)
            return true;
    }
    return false;
}

// Collects the ids that the other methods take as windowId: window numbers in register mode,
// otherwise the image numbers of the selected standard's windows.
std::vector<int> RingModel::WindowIds()
{
    std::vector<int> ids;
    const int current = m_registerMode ? 0 : CurrentStandardId();
    AllRows all(m_d);
    for (m_d.First(); !m_d.Eof(); m_d.Next()) {
        int sid = 0, idd = 0, imgId = 0, l = 0, t = 0, a = 0;
        m_d.GetStandardIdIdd(sid, idd);
        m_d.GetImgPlacement(imgId, l, t, a);
        if (m_registerMode)
            ids.push_back(idd);
        else if (sid == current)
            ids.push_back(imgId);
    }
    return ids;
}

// Leaves out windows that are not of kind RING, such as the body windows from PrepareRegistration,
// and windows without an image row.
std::vector<int> RingModel::BandIds()
{
    std::vector<int> bands;
    for (int id : WindowIds()) {
        const std::optional<RingBandParams> p = LoadBand(id);
        if (p && p->inspectKind == kRing)
            bands.push_back(id);
    }
    return bands;
}

std::optional<RingBandParams> RingModel::LoadBand(int windowId)
{
    AllRows all(m_img);
    if (!m_img.Locate(m_registerMode ? QStringLiteral("StandardIdD") : QStringLiteral("ImgID"), windowId))
        return std::nullopt;
    return ReadParams(m_img);
}

// Joins two tables: the position comes from the window row, the size from the image row. If either
// row is missing there is no place.
std::optional<RingModel::BandPlace> RingModel::PlaceOf(int windowId)
{
    const std::optional<RingBandParams> p = LoadBand(windowId);
    if (!p)
        return std::nullopt;
    AllRows all(m_d);
    if (!GoToWindow(windowId))
        return std::nullopt;
    int imgId = 0, left = 0, top = 0, angle = 0;
    m_d.GetImgPlacement(imgId, left, top, angle);
    return BandPlace{left, top, p->width1, p->height1};
}

Bitmap24 RingModel::BandPicture(int windowId) const
{
    if (m_registerMode) {
        const auto found = m_pictures.find(windowId);
        return found == m_pictures.end() ? Bitmap24() : found->second;
    }
    Bitmap24 picture, extra;
    m_img.GetCachedImagesById(windowId, picture, extra);
    return picture;
}

// Width1 and Height1 are not touched here; StoreBand takes them over from the picture. In register
// mode an unknown id gets a new entry, otherwise it is ignored.
void RingModel::SetBandPicture(int windowId, const Bitmap24 &picture)
{
    if (m_registerMode) {
        m_pictures[windowId] = picture;
        return;
    }
    AllRows all(m_img);
    if (m_img.Locate(QStringLiteral("ImgID"), windowId)) {
        m_img.Edit();
        m_img.SetCachedImage(picture, Get(m_img, "InspectKind").toString());
        m_img.Post();
    }
}

// Returns false with a message number in refusal when a text is no number, and false with refusal
// empty when the window has no image row or the row cannot be posted. The texts are checked first,
// so a refused input changes nothing.
bool RingModel::StoreBand(int windowId, RingBandParams params, const QStringList &numberTexts,
                          QString &refusal)
{
    refusal = RingRules::CheckNumbers(numberTexts);
    if (!refusal.isEmpty())
        return false;
    AllRows all(m_img);
    if (!m_img.Locate(m_registerMode ? QStringLiteral("StandardIdD") : QStringLiteral("ImgID"), windowId))
        return false;
    const RingBandParams old = ReadParams(m_img);
    // These two are not the caller's to change: losing the kind RING would drop the band from
    // BandIds and with it from the preview and the colour check.
    params.isBody = old.isBody;
    params.inspectKind = old.inspectKind;
    const Bitmap24 picture = BandPicture(windowId);
    // The picture decides the size, so the row follows a picture replaced through SetBandPicture;
    // without one the old size stays.
    if (!picture.IsEmpty()) {
        params.width1 = picture.Width();
        params.height1 = picture.Height();
    } else {
        params.width1 = old.width1;
        params.height1 = old.height1;
    }
    m_img.Edit();
    WriteParams(m_img, params);
    // The name is left to the window row. Register fills an empty ImgName from there, and
    // CheckColours looks there when it finds none.
    Put(m_img, "ImgName", QString());
    Put(m_img, "IsPublic", QString());
    return m_img.Post();
}

// Paints the bands onto a copy of the resistor picture, ordered by their centres, so m_resistor
// itself stays unpainted. Without bands or without a picture it returns what picture there is.
Bitmap24 RingModel::Preview()
{
    std::vector<int> ids = BandIds();
    std::vector<RingRules::PreviewBand> bands;
    for (int id : ids) {
        const std::optional<BandPlace> place = PlaceOf(id);
        const std::optional<RingBandParams> p = LoadBand(id);
        bands.push_back({place ? place->left : 0, place ? place->width : 0,
                         p && !p->code.isEmpty() ? p->code.at(0) : QChar()});
    }
    Bitmap24 picture = m_resistor;
    // A selected standard may have no picture in its row, so the cached one is tried first here
    // and the row's own after it.
    if (!m_registerMode && picture.IsEmpty()) {
        const int id = CurrentStandardId();
        m_m.GetCachedImageById(id, picture);
        if (picture.IsEmpty())
            m_m.GetImage(picture);
    }
    if (bands.empty() || picture.IsEmpty())
        return picture;
    std::vector<RingBand> ordered;
    // The painter takes whole centres, rounded half to even: left 10 with width 5 gives 12.5 and
    // so 12.
    for (size_t i : RingRules::PreviewOrder(bands))
        ordered.push_back(
            {bands[i].code, RoundHalfEven(bands[i].left + bands[i].width / 2.0), bands[i].width});
    Bitmap24 out;
    PaintRingBands(ordered, static_cast<int>(ordered.size()) - 1, picture, out);
    return out;
}

QStringList RingModel::CheckColours(TdsStandardImg &programImages)
{
    std::vector<RingRules::BandColour> bands;
    for (int id : BandIds()) {
        // There is always a value to use here, because BandIds returns only ids for which LoadBand
        // found a row.
        const std::optional<RingBandParams> p = LoadBand(id);
        QString name = p->name;
        if (name.isEmpty()) { // a stored band keeps its name in the window row
            AllRows all(m_d);
            QString link;
            if (GoToWindow(id))
                m_d.GetNameAndLink(name, link);
        }
        bands.push_back({name, p->red, p->green, p->blue, p->code});
    }
    return RingRules::ColourCheck(bands, RingRules::TaughtColours(programImages));
}

// Writes the standard row first, then each window with its image row, then links the selected
// components. A failure while the rows are written removes them again and returns the error. A
// failed outcome has no new standard number set, so callers can tell the two apart by error.
RingRegOutcome RingModel::Register(const StandardTables &program, const CompTables &comps,
                                   IStandardHelperHost &host, const QString &compName, const QString &item,
                                   double pixelsPerMm, const std::function<bool()> &askReplace)
{
    RingRegOutcome out;
    if (!program.StandardM || !program.StandardD || !program.StandardImg) {
        out.error = QStringLiteral("No program is open.");
        return out;
    }
    TdsStandardM &m = *program.StandardM;
    TdsStandardD &d = *program.StandardD;
    TdsStandardImg &img = *program.StandardImg;
    const int newId = m.MaxStandardID + 1;
    // Links stay off from here to the return, through the rollback and the relinking too; the
    // destructor switches them on again on each way out.
    struct LinksOff
    {
        IStandardHelperHost &host;
        explicit LinksOff(IStandardHelperHost &h) : host(h) { host.SetStandardLinksActive(false); }
        ~LinksOff() { host.SetStandardLinksActive(true); }
    } linksOff(host);
    try {
        AllRows allM(m), allD(d), allImg(img), allWd(m_d), allWi(m_img);
        m.MaxStandardID = newId;
        m.AppendRow();
        Need(m.SetStandardID(newId), "standard");
        Need(m.SetTypeNameItem(m_comp.compTypeId, compName.trimmed(), item.trimmed()), "standard");
        Need(m.SetImage(m_resistor), "standard picture");
        Need(m.SetPublic(QStringLiteral("N"), 0), "standard");
        Need(m.SetWidthHeight(m_resistor.Width(), m_resistor.Height()), "standard");
        Need(m.SetCompCategory(1), "standard");
        Need(m.SetMmvsp1(pixelsPerMm), "standard");
        Need(m.Post(), "standard");
        int i = 0;
        for (m_d.First(); !m_d.Eof(); m_d.Next()) {
            // Windows are numbered anew without gaps, so working windows 1, 2 and 5 become 1, 2
            // and 3. The image row must still be located by the old number idd, but gets the new
            // one.
            ++i;
            int sid = 0, idd = 0, frameNo = 0, left = 0, top = 0, angle = 0;
            QString name, link;
            m_d.GetStandardIdIdd(sid, idd);
            m_d.GetNameAndLink(name, link);
            m_d.GetImgPlacement(frameNo, left, top, angle);
            int imgId = 0;
            if (link == kRegister) {
                Need(m_img.Locate(QStringLiteral("StandardIdD"), idd), "window parameters");
                img.AppendNewImage();
                imgId = img.MaxImgID;
                Need(img.CopyRecordFrom(m_img), "window parameters");
                // The numbers are set after the copy, so that the working row's ImgID 0 and old
                // window number cannot remain in the program's row.
                Need(img.SetImgIdStandardId(imgId, newId), "window image");
                Need(img.SetStandardIdD(i), "window image");
                Put(img, "IsPublic", QStringLiteral("N"));
                // Empty after StoreBand, which clears the name in the image row.
                if (Get(img, "ImgName").toString().isEmpty())
                    Put(img, "ImgName", name);
                const QString kind = Get(img, "InspectKind").toString();
                const Bitmap24 picture = BandPicture(idd);
                if (!picture.IsEmpty()) {
                    if (IsLearned(kind)) {
                        Bitmap24 packed;
                        ExpandBitmap4x(picture, packed);
                        Need(img.SetCachedImage(packed, kind), "window picture");
                    } else {
                        Need(img.SetCachedImage(picture, kind), "window picture");
                    }
                }
                Need(img.Post(), "window image");
            }
            d.Append();
            Need(d.SetStandardIdIdd(newId, i), "standard window");
            Need(d.SetNameAndLink(name, link), "standard window");
            Need(d.SetImgPlacement(imgId, left, top, angle), "standard window");
            Need(d.Post(), "standard window");
        }
    } catch (const std::exception &error) {
        // What this registration wrote goes again, so the program's standards stay as they were.
        AllRows allM(m), allD(d), allImg(img);
        DeleteWindowsOf(d, img, newId);
        // An image row can be posted before its window row fails, and then no window leads to it.
        // This pass finds such rows by their standard number.
        for (img.First(); !img.Eof();) {
            if (Get(img, "StandardID").toInt() == newId)
                img.DeleteRow();
            else
                img.Next();
        }
        if (m.Locate(QStringLiteral("StandardID"), newId))
            m.Delete();
        // Gives the number back, so the next registration gets the same one.
        m.MaxStandardID = newId - 1;
        out.error = QString::fromUtf8(error.what());
        return out;
    }
    out.standardId = newId;
    StandardHelpers::LinkSelectedComps(program, comps, newId, host);
    const int previous = m_comp.standardId;
    // The question is asked only if components still use the previous standard, counted after the
    // selected ones were linked. Without an askReplace function the answer counts as no, though
    // askedReplace is set.
    if (previous > 0 && previous != newId && comps.NcCompM &&
        !ComponentsOf(*comps.NcCompM, previous, QString()).empty()) {
        out.askedReplace = true;
        if (askReplace && askReplace())
            StandardHelpers::RelinkCompsOfStandard(program, comps, previous, newId, host);
    }
    return out;
}

// Copies the tables whole, so that m_d and m_img hold the windows and images of all standards, and
// the methods pick out the selected one by number. With a program table missing the model stays as
// it was.
void RingModel::LoadLibrary(const StandardTables &program)
{
    if (!program.StandardM || !program.StandardD || !program.StandardImg)
        return;
    {
        AllRows all(*program.StandardM);
        m_m.CopyDataFrom(*program.StandardM);
    }
    {
        AllRows all(*program.StandardD);
        m_d.CopyDataFrom(*program.StandardD);
    }
    {
        AllRows all(*program.StandardImg);
        m_img.CopyFrom(*program.StandardImg, true);
    }
    m_m.MaxStandardID = program.StandardM->MaxStandardID;
    // Set after the copy, so the rows outside this category are in m_m but hidden. Register gives
    // its standards category 1, so they appear here.
    m_m.SetFilter(QStringLiteral("CompCategory=1"));
    m_m.SetIndexFieldNames(QStringLiteral("StandardID"));
    m_d.SetIndexFieldNames(QStringLiteral("StandardID;StandardIDD"));
    m_img.SetIndexFieldNames(QStringLiteral("ImgID"));
    m_m.First();
    // The standard pictures of the program's cache go with their rows.
    for (m_m.First(); !m_m.Eof(); m_m.Next()) {
        int id = 0;
        m_m.GetStandardID(id);
        Bitmap24 picture;
        if (program.StandardM->GetCachedImageById(id, picture) && !picture.IsEmpty()) {
            // Editing during the walk does not disturb it, since the picture is neither part of
            // the filter nor of the index.
            m_m.Edit();
            m_m.SetImage(picture);
            m_m.Post();
        }
    }
    m_m.First();
}

// The walk moves the cursor of m_m, which marks the selected standard, so the bookmark has to put
// it back before returning.
std::vector<int> RingModel::LibraryStandards()
{
    std::vector<int> ids;
    TBookmark mark = m_m.GetBookmark();
    for (m_m.First(); !m_m.Eof(); m_m.Next()) {
        int id = 0;
        m_m.GetStandardID(id);
        ids.push_back(id);
    }
    m_m.GotoBookmark(mark, true);
    return ids;
}

// Makes the standard current by leaving the cursor of m_m on it; CurrentStandardId, and through it
// GoToWindow and WindowIds, follow from that. An unknown number returns false and keeps the
// picture, name and item held so far.
bool RingModel::SelectStandard(int standardId)
{
    if (!m_m.Locate(QStringLiteral("StandardID"), standardId))
        return false;
    // Emptied first, so that the picture of the standard selected before cannot remain when this
    // one has none.
    m_resistor = Bitmap24();
    m_m.GetImage(m_resistor);
    QString type, name, item;
    m_m.GetTypeNameItem(type, name, item);
    StandardName = name;
    Item = item;
    return true;
}

// Returns 0 when no standard is visible. Registered standards are numbered from the maximum plus
// one.
int RingModel::CurrentStandardId()
{
    int id = 0;
    if (m_m.HasRecords())
        m_m.GetStandardID(id);
    return id;
}

// An empty sideName means all sides, which is how Register asks; otherwise the side must match
// exactly.
std::vector<int> RingModel::ComponentsOf(TdsNcCompM &comps, int standardId, const QString &sideName)
{
    std::vector<int> ids;
    AllRows all(comps);
    for (comps.First(); !comps.Eof(); comps.Next()) {
        int sid = 0, yjid = 0;
        QString side;
        comps.GetStandardID(sid);
        comps.GetYJID(yjid);
        comps.GetSideName(side);
        if (sid == standardId && (sideName.isEmpty() || side == sideName))
            ids.push_back(yjid);
    }
    return ids;
}

// Windows and images are deleted before the standard's own row, in the working copy and then in
// the program.
void RingModel::DeleteStandard(int standardId, const StandardTables &program, const CompTables &comps,
                               const QString &sideName)
{
    // The working copy first: rows of the standard, its windows and images.
    {
        AllRows allD(m_d), allImg(m_img);
        DeleteWindowsOf(m_d, m_img, standardId);
    }
    {
        AllRows all(m_m);
        if (m_m.Locate(QStringLiteral("StandardID"), standardId))
            m_m.Delete();
    }
    // The program's standard is removed only together with the components' references to it, so
    // without both component tables only the working copy changes.
    if (!comps.NcCompM || !comps.NcCompD)
        return;
    // The program: the standard with its windows; every component that used it keeps no standard
    // (a component of another side would otherwise point at a standard that is gone).
    (void)sideName;
    StandardLink::DeleteStandard(program, *comps.NcCompM, *comps.NcCompD, nullptr, nullptr, standardId);
}

// Renames the standard in both places, keeping its type, and replaces the program's windows of it
// by the working ones. A missing program table or a number unknown to the working copy returns
// false before anything is written.
bool RingModel::SaveChanges(int standardId, const QString &compName, const QString &item,
                            const StandardTables &program)
{
    if (!program.StandardM || !program.StandardD || !program.StandardImg)
        return false;
    if (!m_m.Locate(QStringLiteral("StandardID"), standardId))
        return false;
    QString type, name, oldItem;
    m_m.GetTypeNameItem(type, name, oldItem);
    m_m.Edit();
    m_m.SetTypeNameItem(type, compName.trimmed(), item.trimmed());
    m_m.Post();
    TdsStandardM &pm = *program.StandardM;
    TdsStandardD &pd = *program.StandardD;
    TdsStandardImg &pi = *program.StandardImg;
    AllRows allM(pm), allD(pd), allImg(pi), allWd(m_d), allWi(m_img);
    if (pm.Locate(QStringLiteral("StandardID"), standardId)) {
        pm.Edit();
        pm.SetTypeNameItem(type, compName.trimmed(), item.trimmed());
        pm.Post();
    }
    // The program's windows of the standard with their images out.
    DeleteWindowsOf(pd, pi, standardId);
    // The working ones in, each image with its picture under its own ImgID.
    for (m_d.First(); !m_d.Eof(); m_d.Next()) {
        int sid = 0, idd = 0, imgId = 0, l = 0, t = 0, a = 0;
        m_d.GetStandardIdIdd(sid, idd);
        m_d.GetImgPlacement(imgId, l, t, a);
        if (sid != standardId)
            continue;
        if (imgId > 0 && m_img.Locate(QStringLiteral("ImgID"), imgId)) {
            // The image comes back under the ImgID it had, which is why the old rows had to be
            // deleted first: otherwise two rows would share one number. The copied window row can
            // then keep its reference to it.
            pi.AppendRow();
            pi.CopyRecordFrom(m_img);
            const Bitmap24 picture = BandPicture(imgId);
            if (!picture.IsEmpty())
                pi.SetCachedImage(picture, Get(m_img, "InspectKind").toString());
            pi.Post();
        }
        pd.Append();
        pd.CopyRecordFrom(m_d);
        pd.Post();
    }
    return true;
}
