// The window editing of the registration editor on its working tables (StandardRegModel.h).

#include "standards/StandardRegModel.h"

#include "foundation/FieldFrames.h"
#include "foundation/ImageHelpers.h"
#include "foundation/core/Rounding.h"
#include "vision/WindowCutting.h"

#include <algorithm>

namespace {

// The scroll handlers off while the working table is walked; the current window found again and
// the show handler run once when they were on.
class QuietWalk
{
public:
    QuietWalk(StandardRegModel &model, std::function<void()> show)
        : m_model(model), m_show(std::move(show)), m_attached(model.WorkD().AfterScrollEnabled()),
          m_current(model.CurrentWindowId())
    {
        m_model.AttachScrollHandlers(false);
    }
    ~QuietWalk()
    {
        if (m_current > 0 && !m_model.WorkD().Locate(QStringLiteral("StandardIDD"), m_current))
            m_model.WorkD().First();
        m_model.AttachScrollHandlers(m_attached);
        if (m_attached && m_show)
            m_show();
    }
    QuietWalk(const QuietWalk &) = delete;
    QuietWalk &operator=(const QuietWalk &) = delete;
    void Forget() { m_current = 0; }

private:
    StandardRegModel &m_model;
    std::function<void()> m_show;
    bool m_attached;
    int m_current;
};

} // namespace

bool StandardRegModel::FramesMouseUp()
{
    const int current = CurrentWindowId();
    bool currentMoved = false;
    QuietWalk walk(*this, m_afterScroll);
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
    if (m_beforeScroll && !m_beforeScroll())
        return QString();
    const QString name = m_d.GetFieldValue(QStringLiteral("CompDName")).toString();
    {
        QuietWalk walk(*this, {});
        AllRows all(m_d);
        for (m_d.First(); !m_d.Eof(); m_d.Next())
            if (!name.isEmpty() &&
                m_d.GetFieldValue(QStringLiteral("StandardOrLink")).toString().contains(name))
                return QStringLiteral("S2285");
    }

    QuietWalk walk(*this, m_afterScroll);
    walk.Forget();
    {
        AllRows all(m_img);
        if (m_img.Locate(QStringLiteral("StandardIdD"), idd))
            m_img.DeleteRow();
    }
    if (m_d.Locate(QStringLiteral("StandardIDD"), idd))
        m_d.Delete();
    m_windowPictures.erase(idd);
    if (TFrameModel *frame = FrameOf(idd))
        m_framesM->Remove(*frame);
    RebuildLinkChoices();
    deleted = true;
    return QString();
}

void StandardRegModel::MakeCurrentRegistered()
{
    if (!m_d.HasRecords())
        return;
    m_d.Edit();
    m_d.SetFieldValue(QStringLiteral("StandardOrLink"), QStringLiteral("Register"));
    m_d.Post();
    FramesMouseUp();
}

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
    m_img.SetTyFzShortFxFz(tyFz, shortFx, shortFz);
    return m_img.Post();
}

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
    CutComponentWindow(m_picture, cut, jd, width1, height1, left + extentW / 2.0, top + extentH / 2.0, 0, 0.5,
                       ppm, ppm, ppm);
    return cut;
}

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

IcLeadGuide IcLeadGuideOf(const QString &text, int pictureWidth)
{
    IcLeadGuide guide;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    guide.value = ok ? std::clamp(value, 0, 100) : 0;
    guide.leftWidth = RoundHalfEven((100 - guide.value) * pictureWidth / 100.0);
    guide.rightLeft = guide.leftWidth + 10;
    guide.rightWidth = pictureWidth - guide.leftWidth;
    return guide;
}
