/*
 * Turns a placed component into a standard that can be edited before it is registered.
 * ReadRegComponent gathers the component, BuildStandardFromComponent fills the window table m_d
 * and the image table m_img, and CaptureComponentPicture takes the picture and copies the selected
 * frames into m_framesM. One window id ties together a row of m_d, its row in m_img, a frame's
 * YJIDD and an entry of m_windowPictures. m_img follows the current row of m_d, and scroll
 * handlers react to moves in m_d, so walks such as the one in LinkOf switch them off and restore
 * them. ChangeResolution rescales the results from the captured picture.
 */
#include "standards/StandardRegModel.h"

#include "foundation/Conversions.h"
#include "foundation/FieldFrames.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "vision/ShortCheck.h"
#include "vision/WindowCutting.h"

#include <QRect>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kRegister = QStringLiteral("Register");
const QString kLinkTo = QStringLiteral("Link to:");

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

// "T occurs in list" as the rules compare type ids: a non-empty type id found in the list.
bool OccursIn(const QString &typeId, const QString &list)
{
    // A plain substring test that ignores case, so the lists need no separators. The empty id is
    // excluded because every text contains the empty text.
    return !typeId.isEmpty() && list.toUpper().contains(typeId.toUpper());
}

bool IsChipType(const QString &typeId)
{
    return typeId == QLatin1String("ChipC") || typeId == QLatin1String("ChipP") ||
           typeId == QLatin1String("ChipR");
}

// Runs f on the image row of the window, seeing every row.
template <class F> bool WithImgRow(TdsStandardImg &img, int standardIdd, F f)
{
    // m_img normally shows only the rows of the current window; the guard lifts that link so that
    // the row of any window can be found.
    AllRows all(img);
    // Without a matching row f does not run, so values the caller set beforehand stay as they
    // were.
    if (!img.Locate(QStringLiteral("StandardIdD"), standardIdd))
        return false;
    f();
    return true;
}

int IntField(const TDataSetRW &t, const char *name)
{
    return t.GetFieldValue(QString::fromLatin1(name)).toInt();
}
double FloatField(const TDataSetRW &t, const char *name)
{
    return t.GetFieldValue(QString::fromLatin1(name)).toDouble();
}
QString TextField(const TDataSetRW &t, const char *name)
{
    return t.GetFieldValue(QString::fromLatin1(name)).toString();
}
void Put(TDataSetRW &t, const char *name, const QVariant &value)
{
    t.SetFieldValue(QString::fromLatin1(name), value);
}

// Scale a length by a ratio, halves to even.
int Scaled(int value, double ratio)
{
    return RoundHalfEven(value * ratio);
}

} // namespace

// Fills out from the component's row, its type and its windows. False for an unknown yjid, and out
// is then left untouched; a missing type table or type row only leaves the type texts empty.
bool ReadRegComponent(TdsNcCompM &comps, TdsNcCompD &windows, TdsCompType *types, int yjid, RegComponent &out)
{
    AllRows allComps(comps);
    if (!comps.Locate(QStringLiteral("YJID"), yjid))
        return false;
    // Starting from a fresh value drops the windows of an earlier read, since the loop below only
    // appends.
    out = RegComponent{};
    out.yjid = yjid;
    comps.GetStandardID(out.standardId);
    comps.GetCompTypeID(out.compTypeId);
    comps.GetMmvsp1(out.mmvsp1);
    int w = 0, h = 0, jd = 0;
    comps.GetSizeAngleName(w, h, jd, out.compName, out.loc);
    if (types) {
        AllRows allTypes(*types);
        if (types->Locate(QStringLiteral("CompTypeId"), out.compTypeId)) {
            out.preChar = TextField(*types, "PreChar");
            out.compTypeName = TextField(*types, "CompTypeName");
        }
    }
    AllRows allWindows(windows);
    windows.SetFilter(QStringLiteral("YJID=%1").arg(yjid));
    for (windows.First(); !windows.Eof(); windows.Next()) {
        RegWindow win;
        int id = 0, imgId = 0;
        windows.GetYjidYjidd(id, win.yjidd);
        windows.GetWindowInfo(win.jx, win.inspectKind, win.needInspect, win.isBody, win.loc, imgId);
        windows.GetSizeAngle(win.width1, win.height1, win.jd);
        win.hint = TextField(windows, "Hint");
        out.windows.push_back(win);
    }
    windows.SetFilter(QString());
    return true;
}

bool MaskComponentTooBig(TdsNcCompM &comps, int yjid)
{
    AllRows all(comps);
    if (!comps.Locate(QStringLiteral("YJID"), yjid))
        return false;
    QString study, pause, mask;
    comps.GetStudyPauseMask(study, pause, mask);
    // The mask is set with the study and pause values written back as read. The chain stops at the
    // first step that fails, and its result tells whether the row was posted.
    return comps.Edit() && comps.SetStudyPauseMask(study, pause, QStringLiteral("Y")) && comps.Post();
}

QString TooBigRefusal(const RegComponent &comp)
{
    // The message names the component by loc, or by compName when loc is empty, in square brackets
    // after the text.
    const QString name = comp.loc.isEmpty() ? comp.compName : comp.loc;
    return Msg("S1703") + QStringLiteral("[") + name + QStringLiteral("]");
}

// Holds 1000 divided by the micrometres, rounded to two places: 15 gives 66.67. There is no case
// for 20, which takes the default of 50 along with every unlisted value.
double ResolutionPixelsPerMm(int micrometres)
{
    switch (micrometres) {
    case 3:
        return 333.33;
    case 5:
        return 200;
    case 10:
        return 100;
    case 15:
        return 66.67;
    case 25:
        return 40;
    default:
        return 50;
    }
}

// The index does not follow the size of the resolution: 0 gives 50, 1 gives 66.67, 2 gives 100 and
// 3 gives 40. Other indexes also give 50.
double RegistrationPixelsPerMmOfIndex(int index)
{
    switch (index) {
    case 1:
        return 66.67;
    case 2:
        return 100;
    case 3:
        return 40;
    default:
        return 50;
    }
}

QString ResolutionButtonName(int micrometres)
{
    return QStringLiteral("Rb%1").arg(micrometres);
}

QStringList InspectKindChoices(int boardKind, const QString &cameraName)
{
    QStringList kinds{QStringLiteral("OTHER"),   QStringLiteral("OCV"),   QStringLiteral("SILK"),
                      QStringLiteral("IC"),      QStringLiteral("SHORT"), QStringLiteral("BODY"),
                      QStringLiteral("HOLE"),    QStringLiteral("RGLUE"), QStringLiteral("CuImpurity"),
                      QStringLiteral("BADBLOCK")};
    // The solder kinds depend on the board kind here, unlike in StandardLink::InspectKinds, which
    // lists them for every board.
    if (boardKind == 3)
        kinds << QStringLiteral("SOLDER") << QStringLiteral("SOLDER2") << QStringLiteral("BGA");
    if (boardKind == 4)
        kinds << QStringLiteral("CREST") << QStringLiteral("SHORT2") << QStringLiteral("CHIP")
              << QStringLiteral("BACKIMG") << QStringLiteral("CAF");
    if (cameraName != QLatin1String("IK130FC Camera") && cameraName != QLatin1String("SV9M001"))
        kinds << QStringLiteral("CODE");
    return kinds;
}

ResolutionButton &ResolutionChoice::Button(int micrometres)
{
    for (ResolutionButton &b : buttons)
        if (b.micrometres == micrometres)
            return b;
    // An unlisted value still gets a valid reference, to the fifth button, so a write through the
    // result for a wrong value changes that button.
    return buttons[4];
}

const ResolutionButton &ResolutionChoice::Button(int micrometres) const
{
    // Shares the search of the other overload, which changes nothing itself; the result is const
    // again for the caller.
    return const_cast<ResolutionChoice *>(this)->Button(micrometres);
}

ResolutionChoice InitialResolutionChoice(int configuredUm, double cameraPixelsPerMm)
{
    ResolutionChoice choice;
    for (size_t i = 0; i < kResolutionMicrometres.size(); ++i)
        choice.buttons[i].micrometres = kResolutionMicrometres[i];
    choice.configuredUm = configuredUm;
    // Takes the coarser of the setting and the camera: a camera of 50 pixels per mm gives 20, so a
    // setting of 10 becomes 20 and one of 25 stays. A camera value of 0 or below is skipped, which
    // also keeps it out of the division.
    if (cameraPixelsPerMm > 0)
        choice.configuredUm = std::max(configuredUm, RoundHalfEven(1000 / cameraPixelsPerMm));
    // Red marks a resolution finer than the camera delivers. At 66.67 pixels per mm the 10 button
    // turns red while 15 and 20 do not; the limit of 66 leaves room for the rounding of 66.67.
    choice.Button(10).red = cameraPixelsPerMm < 100;
    choice.Button(15).red = cameraPixelsPerMm < 66;
    choice.Button(20).red = cameraPixelsPerMm < 50;
    choice.Button(5).red = true;
    choice.Button(3).red = true;
    return choice;
}

void ApplyPictureSizeRules(ResolutionChoice &choice, int longerSidePx, double cameraPixelsPerMm)
{
    const int um = choice.configuredUm;
    // The limits lie between the button values, so 17 picks 15 and 19 picks 20. With 24 the choice
    // is 25 if that button is enabled, otherwise 20. A value of 8 or below leaves the checked
    // button as it was.
    if (choice.Button(25).enabled && um > 23)
        choice.checked = 25;
    else if (um > 18)
        choice.checked = 20;
    else if (um > 13)
        choice.checked = 15;
    else if (um > 8)
        choice.checked = 10;
    // The size test divides by the camera resolution, so it is left out when that is unknown.
    if (cameraPixelsPerMm <= 0)
        return;
    for (int m : {3, 5, 10, 15})
        if (longerSidePx * ResolutionPixelsPerMm(m) / cameraPixelsPerMm > 2000)
            choice.Button(m).enabled = false;
}

void ApplyBarcodeChoice(ResolutionChoice &choice)
{
    for (int m : {10, 15, 20})
        choice.Button(m).enabled = false;
    choice.Button(25).enabled = true;
    // 25 micrometres is 40 pixels per mm, the resolution CaptureComponentPicture uses for a
    // barcode.
    choice.checked = 25;
}

StandardRegModel::StandardRegModel()
{
    m_d.CreateTable();
    m_img.CreateTable();
    m_d.SetIndexFieldNames(QStringLiteral("StandardIDD"));
    m_img.SetIndexFieldNames(QStringLiteral("StandardIdD"));
    // m_sourceD makes m_d available as a master; m_img is tied to it later, once both tables are
    // filled.
    m_d.BindDataSource(&m_sourceD);
}

StandardRegModel::~StandardRegModel()
{
    // The handlers capture this, and m_img refers to m_sourceD, so both ties are cut before the
    // members are destroyed.
    AttachScrollHandlers(false);
    m_img.SetMaster(nullptr, QString());
}

void StandardRegModel::SetScrollHandlers(std::function<bool()> beforeScroll,
                                         std::function<void()> afterScroll)
{
    m_beforeScroll = std::move(beforeScroll);
    m_afterScroll = std::move(afterScroll);
    // The stored functions are looked up at the time of the call, so either may be empty; a
    // missing before-scroll function counts as consent.
    m_d.SetBeforeScroll([this](TClientDataSet &) { return !m_beforeScroll || m_beforeScroll(); });
    m_d.SetAfterScroll([this](TClientDataSet &) {
        if (m_afterScroll)
            m_afterScroll();
    });
}

// Both handlers are switched together. The other methods rely on that: they save only
// AfterScrollEnabled and restore both from it.
void StandardRegModel::AttachScrollHandlers(bool on)
{
    m_d.EnableBeforeScroll(on);
    m_d.EnableAfterScroll(on);
}

int StandardRegModel::CurrentWindowId() const
{
    // 0 stands for no current window, which is why callers test the id for being above 0 before
    // they go back to it.
    if (!m_d.HasRecords())
        return 0;
    return IntField(m_d, "StandardIDD");
}

TFrameModel *StandardRegModel::FrameOf(int standardIdd) const
{
    return FieldFrames::FindFrameByWindowId(*m_framesM, standardIdd);
}

Bitmap24 StandardRegModel::WindowPicture(int standardIdd) const
{
    // Uses find, not the index operator, so asking for an unknown window yields an empty picture
    // and adds no entry.
    const auto it = m_windowPictures.find(standardIdd);
    return it == m_windowPictures.end() ? Bitmap24() : it->second;
}

void StandardRegModel::SetWindowPicture(int standardIdd, const Bitmap24 &picture)
{
    m_windowPictures[standardIdd] = picture;
}

// Rebuilds the whole model for one component. The order counts: both tables are emptied, all
// windows appended, the links derived from the complete list of names, and only then is m_img tied
// to m_d.
void StandardRegModel::BuildStandardFromComponent(const RegComponent &comp, const RegSettings &settings,
                                                  const QString &presetItem)
{
    const bool attached = m_d.AfterScrollEnabled();
    AttachScrollHandlers(false);
    // Without the master, m_img shows all its rows, so it is emptied as a whole and takes rows for
    // windows other than the current one.
    m_img.SetMaster(nullptr, QString());
    m_d.EmptyTable();
    m_img.EmptyTable();
    m_windowPictures.clear();
    m_comp = comp;
    m_lastNgType.clear();

    // The first window marked as body names the standard from its size. Without one, or without a
    // naming function, the component name is used.
    const auto body = std::find_if(comp.windows.begin(), comp.windows.end(),
                                   [](const RegWindow &w) { return w.isBody == QLatin1String("Y"); });
    if (body != comp.windows.end() && settings.newStandardName)
        StandardName = settings.newStandardName(comp.preChar, body->width1, body->height1, comp.mmvsp1);
    else
        StandardName = comp.compName;
    CompTypeName = comp.compTypeName;
    Item = presetItem.isEmpty() ? comp.loc : presetItem;
    IsPublic = QStringLiteral("N");

    for (const RegWindow &w : comp.windows)
        AppendWindow(w, settings, comp.bodyFx);

    const bool chipRExempt = comp.compTypeId == QLatin1String("CHIPR") && settings.chipRCount >= 1;
    if (!settings.bodyDefaultInspect && !chipRExempt &&
        !comp.compTypeId.toUpper().contains(QLatin1String("FREEFRAMES"))) {
        const bool hasSilk = std::any_of(comp.windows.begin(), comp.windows.end(), [](const RegWindow &w) {
            return w.inspectKind == QLatin1String("SILK") || w.inspectKind == QLatin1String("OCV");
        });
        // When the component has a SILK or OCV window, its body is taken out of inspection,
        // provided the conditions above allow it.
        if (hasSilk && body != comp.windows.end())
            WithImgRow(m_img, body->yjidd, [this] {
                m_img.Edit();
                Put(m_img, "NeedInspect", QStringLiteral("N"));
                m_img.Post();
            });
    }

    // Needs the rows of all windows, because the link target is chosen among their names.
    ApplyDefaultLinks(comp.compTypeId);
    // From here on m_img shows the image row of the window m_d stands on.
    m_img.SetMaster(&m_sourceD, QStringLiteral("StandardIDD"));
    m_d.First();
    m_img.First();
    AttachScrollHandlers(attached);
}

void StandardRegModel::AppendWindow(const RegWindow &w, const RegSettings &settings, int bodyFx)
{
    int width1 = w.width1, height1 = w.height1;
    // Converts the size from the component's resolution to that of the settings: 40 pixels at 50
    // pixels per mm become 80 at 100. If either value is not positive, the size is kept, which
    // also avoids dividing by zero.
    if (m_comp.mmvsp1 > 0 && settings.pixelsPerMm > 0 && m_comp.mmvsp1 != settings.pixelsPerMm) {
        width1 = RoundHalfEven(w.width1 * settings.pixelsPerMm / m_comp.mmvsp1);
        height1 = RoundHalfEven(w.height1 * settings.pixelsPerMm / m_comp.mmvsp1);
    }
    m_d.Append();
    // The component's yjid serves as the standard id in both tables while the standard is being
    // built.
    m_d.SetStandardIdIdd(m_comp.yjid, w.yjidd);
    m_d.SetNameAndLink(w.loc, kRegister);
    // The angle is stored relative to the body: a window at 180 on a body at 90 is kept as 90.
    m_d.SetImgPlacement(0, 0, 0, Conversions::NormAngle(w.jd - bodyFx));
    m_d.SetGP(0);
    m_d.Post();

    const QString kind = w.inspectKind;
    m_img.AppendNewImage();
    Put(m_img, "StandardId", m_comp.yjid);
    Put(m_img, "StandardIdD", w.yjidd);
    m_img.SetImgInfo(w.loc, w.isBody, kind, QStringLiteral("N"), w.needInspect);
    m_img.SetWidth1Height1(width1, height1);
    // These start values apply unless a branch for the kind changes them; all of them are written
    // together after the branches.
    int na = 0, nb = 0, tbn = 1, xa = 100, xb = 0;
    // The direction follows the longer side: 2 when the window is wider than high, otherwise 1,
    // which includes a square.
    int shortFx = width1 > height1 ? 2 : 1, shortFz = 25;
    double tyFz = 80, dxy = 0.3;
    QString ngType = Msg("S2202");
    QString needInspect = w.needInspect;
    if (settings.boardKind == 0 &&
        (kind == QLatin1String("OTHER") || (kind == QLatin1String("IC") && IsChipType(m_comp.compTypeId))))
        tbn = 3;
    Put(m_img, "BGjz", 0);
    Put(m_img, "BGfc", 0);
    Put(m_img, "GRjz", 0);
    Put(m_img, "GRfc", 0);
    Put(m_img, "OverflowLen", 0);
    Put(m_img, "SNID", 0);
    Put(m_img, "OCRStr", QString());
    if (kind == QLatin1String("SILK") || kind == QLatin1String("OCV")) {
        ngType = Msg("S2201");
        dxy = 0.5;
        na = 4;
        nb = 1;
        if (settings.boardKind != 1) {
            xa = 200;
            xb = 35;
        }
        Put(m_img, "BGjz", 20);
        Put(m_img, "GRfc", 10);
        Put(m_img, "GRjz", 0.5);
    } else if (kind == QLatin1String("BODY")) {
        ngType = Msg("S2205");
        dxy = 0.5;
        // With body inspection off by default, the body of these component types starts as not
        // inspected; other types keep the value of the window.
        if (!settings.bodyDefaultInspect &&
            OccursIn(m_comp.compTypeId, QStringLiteral("U3U13U4U5U6U8SOPQFPIcCrossIcSide")))
            needInspect = QStringLiteral("N");
    } else if (kind == QLatin1String("IC")) {
        ngType = IsChipType(m_comp.compTypeId) ? Msg("S2202") : Msg("S2203");
        dxy = IsChipType(m_comp.compTypeId) ? 0.3 : 0.2;
    } else if (kind == QLatin1String("SHORT")) {
        ngType = Msg("S2204");
        dxy = 0.2;
        xa = 200;
        nb = 1;
    } else if (kind == QLatin1String("SHORT2")) {
        ngType = Msg("S2204");
        dxy = 0.8;
        shortFx = 0;
        shortFz = 60;
    } else if (kind == QLatin1String("HOLE")) {
        ngType = Msg("S2495");
        dxy = 0.5;
        shortFz = 0;
        tyFz = 60;
    } else if (kind == QLatin1String("CHIP")) {
        // A chip's solder joints are spots like the other solder kinds.
        ngType = Msg("S2202");
        shortFz = 40;
        tyFz = 80;
        Put(m_img, "BGjz", 160);
    }
    // These kinds have no branch in the chain above, so the shared start values are overridden
    // here.
    if (kind == QLatin1String("RGLUE") || kind == QLatin1String("SOLDER2") ||
        kind == QLatin1String("CuImpurity")) {
        tyFz = 0;
        shortFx = 0;
        shortFz = 0;
    }
    if (kind == QLatin1String("SOLDER") || kind == QLatin1String("BGA"))
        Put(m_img, "BGjz", 25);
    if (kind == QLatin1String("SOLDER2"))
        Put(m_img, "BGjz", 40);
    double rectArea = 50;
    // Stands after the general settings because it replaces several of them, among them the
    // RectArea of 50.
    if (kind == QLatin1String("CREST")) {
        shortFx = 2;
        shortFz = 60;
        tyFz = 90;
        Put(m_img, "BGjz", 160);
        Put(m_img, "BGfc", 80);
        Put(m_img, "GRjz", 5);
        Put(m_img, "GRfc", 8);
        rectArea = 255;
        Put(m_img, "OverflowLen", 55);
        Put(m_img, "SNID", 1);
    }
    m_lastNgType = ngType;
    // Written a second time because the BODY branch may have changed needInspect since the first
    // call.
    m_img.SetImgInfo(w.loc, w.isBody, kind, QStringLiteral("N"), needInspect);
    m_img.SetColorParams(na, nb, tbn, xa, xb, 0, 0, 0, 0, 0, 0);
    m_img.SetDxDyJd(dxy, dxy, 10);
    m_img.SetIcInspectParams(70, w.jx,
                             w.hint == QLatin1String("JDYZ") ? QStringLiteral("Y") : QStringLiteral("N"));
    m_img.SetStudyQtyNgType(0, ngType);
    m_img.SetDpDdpDpxs(0, 0, 1);
    // The rectangle starts switched off but already covers the whole window, in the rescaled size.
    m_img.SetDwkRect(QStringLiteral("N"), 0, 0, width1, height1);
    m_img.SetTyFzShortFxFz(tyFz, shortFx, shortFz);
    Put(m_img, "RectArea", rectArea);
    m_img.SetGP(0);
    m_img.Post();
}

// Decides for each window whether it is registered by itself or linked to another one. It walks
// m_d without switching the scroll handlers off; BuildStandardFromComponent has done so before the
// call.
void StandardRegModel::ApplyDefaultLinks(const QString &compTypeId)
{
    RebuildLinkChoices();
    QStringList names;
    {
        AllRows all(m_d);
        for (m_d.First(); !m_d.Eof(); m_d.Next())
            names << TextField(m_d, "CompDName");
    }
    QStringList icNames;
    for (const QString &n : names)
        if (n.startsWith(QLatin1String("IC")))
            icNames << n;
    // The leader is the first name in text order, not in number order: IC10 comes before IC2.
    std::sort(icNames.begin(), icNames.end());
    const QString leader = icNames.isEmpty() ? QString() : icNames.front();

    const bool u13u3 = compTypeId == QLatin1String("U13") || compTypeId == QLatin1String("U3");
    QString target;
    // For U13 and U3 the items link to Item002, for other types to Item001. If that window does
    // not exist, target stays empty and the items remain registered.
    if (u13u3) {
        if (names.contains(QStringLiteral("Item002")))
            target = QStringLiteral("Item002");
    } else if (names.contains(QStringLiteral("Item001"))) {
        target = QStringLiteral("Item001");
    }
    const bool neverLinked = OccursIn(compTypeId, QStringLiteral("SOP.QFP.IcCross.IcSide"));

    AllRows all(m_d);
    for (m_d.First(); !m_d.Eof(); m_d.Next()) {
        const QString name = TextField(m_d, "CompDName");
        QString link = kRegister;
        auto in = [&name](const char *list) {
            // Tests whether the window name occurs in the list. An empty name is excluded because
            // it would match every list.
            return !name.isEmpty() && QString::fromLatin1(list).contains(name);
        };
        // U6 and U8 have fixed tables and come first, so the general rules for IC and Item names
        // do not reach them. Names outside the tables stay registered.
        if (compTypeId == QLatin1String("U6")) {
            if (in("Item003;Item004;Item006"))
                link = kLinkTo + QStringLiteral("Item001");
            else if (in("Item005"))
                link = kLinkTo + QStringLiteral("Item002");
        } else if (compTypeId == QLatin1String("U8")) {
            if (in("Item004;Item005;Item008"))
                link = kLinkTo + QStringLiteral("Item001");
            else if (in("Item003;Item006;Item007"))
                link = kLinkTo + QStringLiteral("Item002");
        } else if (!leader.isEmpty() && name.startsWith(QLatin1String("IC"))) {
            if (name != leader)
                link = kLinkTo + leader;
        } else if (name.startsWith(QLatin1String("Item")) && !target.isEmpty()) {
            bool ok = false;
            // Reads up to four characters after Item, so Item012 gives 12. A name without a valid
            // number is not linked, and number 1 stays registered.
            const int number = name.mid(4, 4).toInt(&ok);
            const bool excepted = neverLinked || (u13u3 && name == QLatin1String("Item002"));
            if (ok && number > 1 && !excepted && name != target)
                link = kLinkTo + target;
        }
        // The tables are ordered by window id, which does not change here, so posting leaves the
        // row in its place in the walk.
        m_d.Edit();
        Put(m_d, "StandardOrLink", link);
        m_d.Post();
    }
}

void StandardRegModel::RebuildLinkChoices()
{
    // The walk must not save the shown window into every row it passes.
    const bool attached = m_d.AfterScrollEnabled();
    AttachScrollHandlers(false);
    m_linkChoices = QStringList{kRegister};
    {
        AllRows all(m_d);
        for (m_d.First(); !m_d.Eof(); m_d.Next()) {
            m_linkChoices << kLinkTo + TextField(m_d, "CompDName");
            // A window without a choice is set to Register, so its text is one of the entries in
            // the list.
            if (TextField(m_d, "StandardOrLink").isEmpty()) {
                m_d.Edit();
                Put(m_d, "StandardOrLink", kRegister);
                m_d.Post();
            }
        }
    }
    AttachScrollHandlers(attached);
}

// Returns the first non-empty choice among the windows of that name, or an empty text if there is
// none. The scroll handlers are off during the search and then return to their former state.
QString StandardRegModel::LinkOf(const QString &compDName)
{
    const bool attached = m_d.AfterScrollEnabled();
    AttachScrollHandlers(false);
    QString link;
    {
        AllRows all(m_d);
        for (m_d.First(); !m_d.Eof() && link.isEmpty(); m_d.Next())
            if (TextField(m_d, "CompDName") == compDName)
                link = TextField(m_d, "StandardOrLink");
    }
    AttachScrollHandlers(attached);
    return link;
}

WindowParameters StandardRegModel::LoadWindowParameters() const
{
    WindowParameters p;
    const int idd = CurrentWindowId();
    // Reading needs the cursor and the filter of the table, which are not const operations; the
    // field values are not changed.
    auto &img = const_cast<TdsStandardImg &>(m_img);
    // Without an image row for the current window, p keeps its default values.
    WithImgRow(img, idd, [&] {
        p.ImgName = TextField(img, "ImgName");
        p.IsBody = TextField(img, "IsBody");
        p.NeedInspect = TextField(img, "NeedInspect");
        p.IsPublic = TextField(img, "IsPublic");
        p.InspectKind = TextField(img, "InspectKind");
        p.NGType = TextField(img, "NGType");
        p.StudyQty = IntField(img, "StudyQty");
        p.NA = IntField(img, "NA");
        p.NB = IntField(img, "NB");
        p.TBN = IntField(img, "TBN");
        // Rounded because these two may be stored with a fraction while the parameters hold whole
        // numbers.
        p.XA = RoundHalfEven(FloatField(img, "XA"));
        p.XB = RoundHalfEven(FloatField(img, "XB"));
        p.R1 = FloatField(img, "R1");
        p.R2 = FloatField(img, "R2");
        p.G1 = FloatField(img, "G1");
        p.G2 = FloatField(img, "G2");
        p.B1 = FloatField(img, "B1");
        p.B2 = FloatField(img, "B2");
        p.Dx = FloatField(img, "Dx");
        p.Dy = FloatField(img, "Dy");
        p.jd = FloatField(img, "JD");
        img.GetDpDdpDpxs(p.DP, p.DDP, p.DPXS);
        p.IcInspectLength = IntField(img, "IcInspectLength");
        p.JX = TextField(img, "JX");
        p.JDYZ = TextField(img, "JDYZ");
        img.GetDwkRect(p.DwkYn, p.DwkL, p.DwkT, p.DwkW, p.DwkH);
        p.Width1 = IntField(img, "Width1");
        p.Height1 = IntField(img, "Height1");
        p.SNID = IntField(img, "SNID");
        p.SHORTFX = IntField(img, "ShortFx");
        p.SHORTFZ = IntField(img, "ShortFz");
        p.TyFz = FloatField(img, "TyFz");
        p.BGjz = FloatField(img, "BGjz");
        p.BGfc = FloatField(img, "BGfc");
        p.GRjz = FloatField(img, "GRjz");
        p.GRfc = FloatField(img, "GRfc");
        p.RectArea = FloatField(img, "RectArea");
        p.OverflowLen = IntField(img, "OverflowLen");
        p.OCRStr = TextField(img, "OCRStr");
    });
    p.picture = WindowPicture(idd);
    // CREST reuses general fields for its own settings: SNID holds the pickup switch, SHORTFX the
    // fill switch and DwkL the foot switch, each on when above 0. SaveWindowParameters writes them
    // back the same way.
    if (p.InspectKind == QLatin1String("CREST")) {
        p.crest.shortFz = p.SHORTFZ;
        p.crest.tyFz = RoundHalfEven(p.TyFz);
        p.crest.bgjz = RoundHalfEven(p.BGjz);
        p.crest.bgfc = RoundHalfEven(p.BGfc);
        p.crest.grjz = p.GRjz;
        p.crest.grfc = p.GRfc;
        p.crest.rectArea = p.RectArea;
        p.crest.overflowLen = p.OverflowLen;
        p.crest.autoPickup = p.SNID > 0;
        p.crest.fill = p.SHORTFX > 0;
        p.crest.footFree = p.DwkL > 0;
    }
    if (p.InspectKind == QLatin1String("OCV") || p.InspectKind == QLatin1String("EDGE") ||
        p.InspectKind == QLatin1String("OCR")) {
        p.match.bgjz = RoundHalfEven(p.BGjz);
        p.match.grfc = RoundHalfEven(p.GRfc);
        p.match.rectArea = RoundHalfEven(p.RectArea);
        p.match.grjz = p.GRjz;
        p.match.bgfc = RoundHalfEven(p.BGfc);
        p.match.ocrStr = p.OCRStr;
        // If either value is 0, both are replaced by 20 and 10, the values AppendWindow gives a
        // new OCV window. This affects only the returned parameters; the row changes when they are
        // saved.
        if (p.InspectKind == QLatin1String("OCV") && (p.match.bgjz == 0 || p.match.grfc == 0)) {
            p.match.bgjz = 20;
            p.match.grfc = 10;
        }
    }
    return p;
}

// Checks the three typed numbers, folds the group of the kind back into the general fields and
// posts the row. p is a copy, so the caller's parameters do not change.
bool StandardRegModel::SaveWindowParameters(WindowParameters p, const QString &dxText, const QString &dyText,
                                            const QString &jdText, QString &refusal)
{
    refusal.clear();
    bool okX = false, okY = false, okA = false;
    p.Dx = dxText.trimmed().toDouble(&okX);
    p.Dy = dyText.trimmed().toDouble(&okY);
    p.jd = jdText.trimmed().toDouble(&okA);
    // An empty or non-numeric text refuses the save before anything is written, and refusal
    // carries the message id.
    if (!okX || !okY || !okA) {
        refusal = QStringLiteral("S2358");
        return false;
    }
    const QString kind = p.InspectKind;
    // The match group is what was edited, so it overrides the general fields. OCV clears RectArea,
    // GRjz and OCRStr, while EDGE and OCR keep a RectArea.
    if (kind == QLatin1String("OCV")) {
        p.BGjz = p.match.bgjz;
        p.GRfc = p.match.grfc;
        p.BGfc = p.match.bgfc;
        p.RectArea = 0;
        p.GRjz = 0;
        p.OCRStr.clear();
        p.DP = p.DDP = 10;
        p.DPXS = 1;
    } else if (kind == QLatin1String("EDGE") || kind == QLatin1String("OCR")) {
        p.BGjz = p.match.bgjz;
        p.GRfc = p.match.grfc;
        p.RectArea = p.match.rectArea;
        p.BGfc = p.match.bgfc;
        p.OCRStr = kind == QLatin1String("OCR") ? p.match.ocrStr : QString();
        p.DP = p.DDP = kind == QLatin1String("EDGE") ? 10 : 15;
        p.DPXS = 1;
    } else if (kind == QLatin1String("CREST")) {
        p.SHORTFZ = p.crest.shortFz;
        p.TyFz = p.crest.tyFz;
        p.BGjz = p.crest.bgjz;
        p.BGfc = p.crest.bgfc;
        p.GRjz = p.crest.grjz;
        p.GRfc = p.crest.grfc;
        p.RectArea = p.crest.rectArea;
        p.OverflowLen = p.crest.overflowLen;
        p.SNID = p.crest.autoPickup ? 1 : 0;
        // A direction already above 0 survives: with fill on, 2 stays 2 and 0 becomes 1. With fill
        // off it is 0, which loads as off.
        p.SHORTFX = p.crest.fill ? std::max(1, p.SHORTFX) : 0;
        // DwkL can serve as the foot switch only while the rectangle is off; with Y it is the real
        // left edge and must not be overwritten.
        if (p.DwkYn != QLatin1String("Y"))
            p.DwkL = p.crest.footFree ? 1 : 0;
    }
    const int idd = CurrentWindowId();
    // Stays false when the window has no image row, so the result tells whether a row was really
    // posted.
    bool posted = false;
    WithImgRow(m_img, idd, [&] {
        m_img.Edit();
        m_img.SetImgInfo(p.ImgName, p.IsBody, kind, p.IsPublic, p.NeedInspect);
        m_img.SetColorParams(p.NA, p.NB, p.TBN, p.XA, p.XB, p.R1, p.R2, p.G1, p.G2, p.B1, p.B2);
        m_img.SetDxDyJd(p.Dx, p.Dy, p.jd);
        m_img.SetDpDdpDpxs(p.DP, p.DDP, p.DPXS);
        m_img.SetIcInspectParams(p.IcInspectLength, p.JX, p.JDYZ);
        m_img.SetStudyQtyNgType(p.StudyQty, p.NGType);
        m_img.SetWidth1Height1(p.Width1, p.Height1);
        m_img.SetDwkRect(p.DwkYn, p.DwkL, p.DwkT, p.DwkW, p.DwkH);
        m_img.SetTyFzShortFxFz(p.TyFz, p.SHORTFX, p.SHORTFZ);
        Put(m_img, "BGjz", p.BGjz);
        Put(m_img, "BGfc", p.BGfc);
        Put(m_img, "GRjz", p.GRjz);
        Put(m_img, "GRfc", p.GRfc);
        Put(m_img, "RectArea", p.RectArea);
        Put(m_img, "OverflowLen", p.OverflowLen);
        Put(m_img, "OCRStr", p.OCRStr);
        Put(m_img, "SNID", p.SNID);
        posted = m_img.Post();
    });
    // An empty picture in p does not erase the stored one.
    if (!p.picture.IsEmpty())
        SetWindowPicture(idd, p.picture);
    return posted;
}

// Takes the component's picture upright: the selected frames are turned until the body stands at
// 0, measured and copied, then turned back. Returns NoFrames before changing anything if no
// movable body frame is selected.
CaptureResult StandardRegModel::CaptureComponentPicture(TFramePanel &viewPanel, IRegCaptureSource &source)
{
    std::vector<TFrameModel *> selected;
    TFrameModel *body = nullptr;
    // Searching downwards picks the last selected body. The second loop collects the frames in
    // ascending order, so the copies keep the order of the panel.
    for (int i = viewPanel.Count() - 1; i >= 0; --i) {
        TFrameModel &f = viewPanel.At(i);
        if (f.Fixed || f.FocusMode() <= 0)
            continue;
        if (!body && f.IsBody)
            body = &f;
    }
    for (int i = 0; i < viewPanel.Count(); ++i)
        if (!viewPanel.At(i).Fixed && viewPanel.At(i).FocusMode() > 0)
            selected.push_back(&viewPanel.At(i));
    if (selected.empty() || !body)
        return CaptureResult::NoFrames;

    const double ppm = gPixelsPerMm.load();
    const int bodyFx = body->Fx();
    // The frames stay hidden while they are turned and measured, and are shown again once they are
    // back in place.
    for (TFrameModel *f : selected)
        f->Visible = false;
    double pivotX = 0, pivotY = 0;
    // RotateCompFrames yields the pivot here, and the same pivot is used further down to turn the
    // frames back.
    FieldFrames::RotateCompFrames(*body, 360 - bodyFx, pivotX, pivotY);

    int left = std::numeric_limits<int>::max(), top = left;
    int right = std::numeric_limits<int>::min(), bottom = right;
    for (TFrameModel *f : selected) {
        // The bounds depend on the angle, so they are recomputed after the turn and before they
        // enter the box.
        FieldFrames::UpdateFrameBounds(*f);
        left = std::min(left, f->Left);
        top = std::min(top, f->Top);
        right = std::max(right, f->Left + f->Width);
        bottom = std::max(bottom, f->Top + f->Height);
    }
    // Adds 15 pixels on each side and one more to the extent. Edges at 100 and 180 give a width of
    // 111 and, after the shift below, a left edge of 85.
    const int boxWidth = right - left + 31;
    const int boxHeight = bottom - top + 31;
    left -= 15;
    top -= 15;

    int neededW = 0, neededH = 0;
    // The size on the camera is that of the box without its margin, 81 in the example, turned back
    // to the real angle. A further 1.1 mm is added, 55 pixels at 50 pixels per mm, and the sum may
    // fill 95 percent of the camera picture.
    FieldFrames::RotatedExtent(boxWidth - 30, boxHeight - 30, bodyFx, neededW, neededH);
    neededW += RoundHalfEven(1.1 * ppm);
    neededH += RoundHalfEven(1.1 * ppm);
    const bool fitsW = neededW <= 0.95 * source.CameraWidth();
    const bool fitsH = neededH <= 0.95 * source.CameraHeight();

    CaptureResult result = CaptureResult::Captured;
    // Kept because the barcode branch overwrites RegPixelsPerMm, and the copies must be scaled
    // from the former value.
    const double formerRegPpm = RegPixelsPerMm;
    BarcodeCapture = false;
    if (!fitsW || !fitsH) {
        LinkEnabled = false;
        // A barcode capture is offered only for a single frame that fits in at least one
        // direction. Otherwise, or without consent, registration is disabled, but the copies and
        // the picture are still made.
        if (selected.size() == 1 && (fitsW || fitsH) &&
            TheDialogs().ShowDialog(Msg("S3064"), kDialogYesNo, true)) {
            BarcodeCapture = true;
            RegPixelsPerMm = 40;
            result = CaptureResult::Barcode;
        } else {
            TheDialogs().ShowDialog(TooBigRefusal(m_comp), kDialogWarning, true);
            RegEnabled = false;
            result = CaptureResult::TooBig;
        }
    }

    // The frame copies, placed in the widened box.
    m_framesM->FreeComponentFrames();
    // Only a barcode capture changes the scale: from 100 pixels per mm to 40 the factor is 0.4.
    // Otherwise the copies keep their size.
    const double scale = BarcodeCapture && formerRegPpm > 0 ? 40 / formerRegPpm : 1.0;
    // At 90 or 270 degrees width and height change places.
    const bool swap = BarcodeCapture && (bodyFx == 90 || bodyFx == 270);
    for (TFrameModel *f : selected) {
        TFrameModel *copy = TFrameModel::Create(*m_framesM);
        copy->Name = f->Name;
        copy->Hint = f->Hint;
        copy->CompId = f->CompId;
        copy->YJIDD = f->YJIDD;
        copy->IsBody = f->IsBody;
        copy->InspectKind = BarcodeCapture ? QStringLiteral("CODE") : f->InspectKind;
        copy->NeedInspect = f->NeedInspect;
        copy->Linked = f->Linked;
        copy->EllipseYn = f->EllipseYn;
        copy->WriteJx(f->Jx());
        int w1 = Scaled(f->width1(), scale), h1 = Scaled(f->height1(), scale);
        if (swap)
            std::swap(w1, h1);
        copy->WriteWidth1(w1);
        copy->WriteHeight1(h1);
        copy->WriteFx(f->Fx());
        // Positions are relative to the widened box, so at scale 1 a frame on the left edge of the
        // group starts at 15.
        copy->Left = Scaled(f->Left - left, scale);
        copy->Top = Scaled(f->Top - top, scale);
        FieldFrames::UpdateFrameBounds(*copy);
    }
    // Undoes the turn on the real frames, after the copies have taken their upright positions.
    FieldFrames::RotateCompFrames(*body, bodyFx, pivotX, pivotY);
    for (TFrameModel *f : selected) {
        FieldFrames::UpdateFrameBounds(*f);
        f->Visible = true;
    }
    if (BarcodeCapture && (bodyFx == 90 || bodyFx == 270)) {
        const int w1 = body->width1();
        body->WriteWidth1(body->height1());
        body->WriteHeight1(w1);
    }
    if (BarcodeCapture)
        body->WriteFx(0);

    // The centre belongs to the widened box, whose left and top have already been moved.
    const double centreX = left + boxWidth / 2.0;
    const double centreY = top + boxHeight / 2.0;
    Bitmap24 picture;
    // A barcode region is grabbed from the source at 40 pixels per mm. In the other case the
    // component is cut from one field picture, with the angle of that picture added to the body's.
    if (BarcodeCapture) {
        picture =
            source.GrabRegion(centreX, centreY, Scaled(boxWidth, 40 / ppm), Scaled(boxHeight, 40 / ppm), 40);
        m_capturePixelsPerMm = 40;
    } else {
        const Bitmap24 field = source.GrabFieldPicture();
        CutComponentWindow(field, picture, bodyFx + source.PictureAngle(), boxWidth, boxHeight, centreX,
                           centreY, 0, 0, ppm, source.PicturePixelsPerMmX(), source.PicturePixelsPerMmY());
        m_capturePixelsPerMm = ppm;
    }
    // m_captured keeps the picture as it was taken, together with its resolution, so that
    // ChangeResolution can start from it; m_picture is the working copy the windows are cut from.
    m_captured = picture;
    m_picture = picture;
    StoreFramePictures();
    return result;
}

// Brings both tables and the window pictures in line with the frames in m_framesM, then measures
// the threshold of SHORT windows. The current window is remembered first, because the searches
// move the cursor.
void StandardRegModel::StoreFramePictures()
{
    const bool attached = m_d.AfterScrollEnabled();
    AttachScrollHandlers(false);
    const int current = CurrentWindowId();
    for (int i = 0; i < m_framesM->Count(); ++i) {
        TFrameModel &frame = m_framesM->At(i);
        {
            AllRows all(m_d);
            if (m_d.Locate(QStringLiteral("StandardIDD"), frame.YJIDD)) {
                m_d.Edit();
                Put(m_d, "DLeft", frame.Left);
                Put(m_d, "DTop", frame.Top);
                m_d.Post();
            }
        }
        Bitmap24 cut;
        FieldFrames::CropFrameImage(m_picture, frame, cut);
        SetWindowPicture(frame.YJIDD, cut);
        WithImgRow(m_img, frame.YJIDD, [&] {
            m_img.Edit();
            m_img.SetWidth1Height1(frame.width1(), frame.height1());
            // In a barcode capture every window becomes CODE, so the second loop finds no SHORT
            // window.
            if (BarcodeCapture)
                Put(m_img, "InspectKind", QStringLiteral("CODE"));
            m_img.Post();
        });
    }
    // The short check measures the threshold each SHORT window starts from.
    for (int i = 0; i < m_framesM->Count(); ++i) {
        TFrameModel &frame = m_framesM->At(i);
        // Runs as a second pass, since it needs the window pictures stored by the first one.
        WithImgRow(m_img, frame.YJIDD, [&] {
            if (TextField(m_img, "InspectKind") != QLatin1String("SHORT"))
                return;
            Bitmap24 standard = WindowPicture(frame.YJIDD);
            if (standard.IsEmpty())
                return;
            Bitmap24 test = standard;
            int threshold = 100;
            // The window is compared with itself, and the threshold handed back becomes its TyFz.
            // A window without a picture keeps its former value.
            InspectShort(standard, Bitmap24(), test, IntField(m_img, "NA"), IntField(m_img, "NB"), true, 1,
                         IntField(m_img, "ShortFx"), 50, threshold);
            m_img.Edit();
            Put(m_img, "TyFz", threshold);
            m_img.Post();
        });
    }
    // Goes back to the remembered window while the handlers are still off, so the return does not
    // count as a change of window.
    if (current > 0)
        m_d.Locate(QStringLiteral("StandardIDD"), current);
    AttachScrollHandlers(attached);
}

// Cuts the smallest rectangle that holds all movable frames. A false result with an empty refusal
// means that nothing of the frames lies inside the picture.
bool StandardRegModel::CropStandardPicture(Bitmap24 &cropped, QPoint &origin, QString &refusal) const
{
    refusal.clear();
    cropped = Bitmap24();
    origin = QPoint();
    QRect box;
    for (int i = 0; i < m_framesM->Count(); ++i) {
        const TFrameModel &frame = m_framesM->At(i);
        if (frame.Fixed)
            continue;
        QString kind = frame.InspectKind;
        int width1 = frame.width1(), height1 = frame.height1();
        // The image row has priority over the frame, since it holds the saved kind and size; the
        // frame's values serve only when there is no row.
        WithImgRow(const_cast<TdsStandardImg &>(m_img), frame.YJIDD, [&] {
            kind = TextField(m_img, "InspectKind");
            width1 = IntField(m_img, "Width1");
            height1 = IntField(m_img, "Height1");
        });
        // Refuses a window below 300 square pixels: 17 by 17 is 289 and fails, 20 by 15 is exactly
        // 300 and passes. BACKIMG may be smaller. One window that is too small refuses the whole
        // standard.
        if (kind != QLatin1String("BACKIMG") && width1 * height1 < 300) {
            refusal = QStringLiteral("S2413");
            return false;
        }
        box |= QRect(frame.Left, frame.Top, frame.Width, frame.Height);
    }
    // Frames may reach beyond the picture, and cutting outside it would fail, so the box is
    // limited to it.
    box &= QRect(0, 0, m_picture.Width(), m_picture.Height());
    if (box.isEmpty())
        return false;
    // The region is a view into the memory of m_picture; the clone gives the result pixels of its
    // own.
    cropped = Bitmap24(m_picture.View()(cv::Rect(box.x(), box.y(), box.width(), box.height())).clone());
    origin = box.topLeft();
    return true;
}

void StandardRegModel::RecutWindow(TFrameModel &frame)
{
    Bitmap24 cut;
    // Cuts from the working picture at its present resolution. Only the stored window picture
    // changes, not the tables.
    FieldFrames::CropFrameImage(m_picture, frame, cut);
    SetWindowPicture(frame.YJIDD, cut);
}

bool StandardRegModel::ChangeResolution(double newPixelsPerMm)
{
    const double old = RegPixelsPerMm;
    // A value that is not positive would spoil the ratio, and an unchanged resolution needs no
    // work; both return false with nothing altered.
    if (old <= 0 || newPixelsPerMm <= 0 || std::abs(newPixelsPerMm - old) < 1e-9)
        return false;
    // Starts from the captured picture each time, so going from one resolution to another and back
    // does not add up resampling losses.
    Bitmap24 picture = m_captured;
    RescaleBitmap(picture, newPixelsPerMm, m_capturePixelsPerMm);
    m_picture = picture;

    // Gives the handler a chance to save the shown window before its row is rescaled; its answer
    // is ignored.
    if (m_beforeScroll && m_d.HasRecords())
        m_beforeScroll();
    const int current = CurrentWindowId();
    const bool attached = m_d.AfterScrollEnabled();
    AttachScrollHandlers(false);
    struct Restore
    {
        StandardRegModel &m;
        int current;
        bool attached;
        // Runs on every way out, including an exception. The window is found again with the
        // handlers off, so the after-scroll function is called by hand to refresh what is shown,
        // and only if the handlers were on before.
        ~Restore()
        {
            if (current > 0)
                m.m_d.Locate(QStringLiteral("StandardIDD"), current);
            m.AttachScrollHandlers(attached);
            if (attached && m.m_afterScroll)
                m.m_afterScroll();
        }
    } restore{*this, current, attached};

    const double ratio = newPixelsPerMm / old;
    for (int i = 0; i < m_framesM->Count(); ++i) {
        TFrameModel &frame = m_framesM->At(i);
        AllRows all(m_d);
        // A frame without a row in m_d is left at its old size and position.
        if (!m_d.Locate(QStringLiteral("StandardIDD"), frame.YJIDD))
            continue;
        // From 100 to 50 pixels per mm the ratio is 0.5, and a left edge of 31 gives 15.5, rounded
        // to the even 16.
        frame.Left = Scaled(frame.Left, ratio);
        frame.Top = Scaled(frame.Top, ratio);
        frame.WriteWidth1(Scaled(frame.width1(), ratio));
        frame.WriteHeight1(Scaled(frame.height1(), ratio));
        FieldFrames::UpdateFrameBounds(frame);
        m_d.Edit();
        Put(m_d, "DLeft", frame.Left);
        Put(m_d, "DTop", frame.Top);
        m_d.Post();
        // The frame must have its new size and bounds before it is cut, because the picture
        // already has the new resolution.
        RecutWindow(frame);
        WithImgRow(m_img, frame.YJIDD, [&] {
            m_img.Edit();
            m_img.SetWidth1Height1(frame.width1(), frame.height1());
            QString dwkYn;
            int l = 0, t = 0, w = 0, h = 0;
            m_img.GetDwkRect(dwkYn, l, t, w, h);
            // A rectangle that is off is not scaled: its left value may be the foot switch of a
            // CREST window, not a length.
            if (dwkYn == QLatin1String("Y"))
                m_img.SetDwkRect(dwkYn, Scaled(l, ratio), Scaled(t, ratio), Scaled(w, ratio),
                                 Scaled(h, ratio));
            m_img.Post();
        });
    }
    // Set before the restoring destructor runs, so the after-scroll function already sees the new
    // resolution.
    RegPixelsPerMm = newPixelsPerMm;
    return true;
}
