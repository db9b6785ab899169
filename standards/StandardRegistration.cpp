/*
 * Registration runs in two phases: first it checks and reads the working tables into PendingWindow
 * entries, with their models and pictures, and only then does it write rows to the program's
 * tables. A failed check or a model message returns before the first write, so it has no rows to
 * undo. During the writes, Need turns a failed table call into an exception, and the single
 * handler removes the rows, puts back both id counters and frees the models. The entries keep grid
 * order, which gives the new window numbers. Links are resolved by name among the registered
 * entries, in a second pass where the target is written later than its link.
 */
#include "standards/StandardRegistration.h"

#include "editor/FormPublicFunc.h"
#include "foundation/ImageHelpers.h"
#include "foundation/core/DateTime.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/MatchModels.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "standards/StandardRegModel.h"
#include "vision/LearnedImage.h"
#include "vision/WaveSolderCheck.h"
#include "vision/dispatch/StandardLocate.h"
#include "vision/dispatch/StdImgData.h"

#include <QDateTime>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

const QString kRegister = QStringLiteral("Register");
// The text after this prefix is the target's window name, taken as it stands: "Link to:R5" names
// "R5", while a blank after the colon would become part of the name.
const QString kLinkTo = QStringLiteral("Link to:");

bool Is(const QString &kind, const char *name)
{
    return kind == QLatin1String(name);
}

// One working window made ready for writing.
struct PendingWindow
{
    // Finds the window again in the working tables, both while preparing and while writing;
    // standardIdd is the number it gets in the new standard, so the two may differ.
    int workingIdd = 0; // StandardIDD of the working row
    int standardIdd = 0; // 1 .. n
    QString compDName, link, kind;
    // Position within the cropped standard picture, after the crop origin has been subtracted.
    int left = 0, top = 0, jd = 0;
    bool registered = true;
    // Stays 0 until the image row is appended, and for a link until its target has an image; the
    // second link pass relies on this 0.
    int imgId = 0;
    Bitmap24 picture;   // the cached picture (packed for the learned kinds)
    Bitmap24 ezPicture; // solder binary or pin picture
    bool hasEz = false;
    bool learned = false;
    int studyQty = 0;
    double dp = 0, ddp = 0, dpxs = 1;
    bool setDp = false;
    double rectArea = 0;
    int snid = 0;
    bool solder = false;
    int handle = kNoModel, aux = kNoModel, count = 0;
    // Set as soon as building starts; FreeModels also looks at the handle, so a build that gave no
    // handle is skipped.
    bool hasModel = false;
};

// An empty result means that the kind has no matching model, and Register uses it as that test.
// FreeModels passes the same text when it frees a handle, so the kinds here must agree with the
// branches in BuildModel.
QString ModelKindOf(const QString &kind)
{
    if (Is(kind, "OCV"))
        return QStringLiteral("Comp");
    if (Is(kind, "OCR"))
        return QStringLiteral("Ncc");
    if (Is(kind, "EDGE"))
        return QStringLiteral("Shape");
    return {};
}

// Entries not reached yet, links and kinds without a model still have hasModel false, so this may
// run in the middle of the preparation. The handles are not reset, so it must run only once for a
// given list.
void FreeModels(const std::vector<PendingWindow> &windows)
{
    for (const PendingWindow &w : windows)
        if (w.hasModel && w.handle != kNoModel)
            TheMatchModels().FreeVisionModel(ModelKindOf(w.kind), w.handle);
}

// Builds the matching model of an OCV, OCR or EDGE window from its pre-processed picture; a
// message of the model building is returned.
QString BuildModel(TdsStandardImg &img, const Bitmap24 &picture, PendingWindow &w)
{
    int na = 0, nb = 0, tbn = 1, xa = 100, xb = 0;
    double r1, r2, g1, g2, b1, b2;
    img.GetColorParams(na, nb, tbn, xa, xb, r1, r2, g1, g2, b1, b2);
    // The preprocessing gets a copy, because picture is const and PrepareWindow still needs it as
    // it was taken.
    Bitmap24 work = picture, output;
    double mean = 0;
    ImageHelpers::ChannelStats stats;
    ImageHelpers::PreprocessWindowImage(na, nb, output, work, mean, stats, w.kind, xb, xa, tbn);
    int bgjz = 0, grfc = 0, rectArea = 0, bgfc = 0;
    double grjz = 0;
    QString ocrStr;
    img.GetMatchParams(bgjz, grfc, rectArea, bgfc, grjz, ocrStr);
    IMatchModels &models = TheMatchModels();
    QString message;
    // Set before the calls below, so that a handle delivered together with an error message is
    // still freed by FreeModels.
    w.hasModel = true;
    // Only the OCV call can fill message; for OCR and EDGE it stays empty and Register carries on.
    // The classifier call takes aux before handle, the reverse of the OCV call.
    if (Is(w.kind, "OCV")) {
        models.CreateOcvModel(output, bgjz, bgjz, grfc, bgfc, w.handle, w.aux, message);
    } else if (Is(w.kind, "OCR")) {
        w.count = models.TrainOcrClassifier(output, ocrStr, bgjz, grfc, rectArea, bgfc, w.aux, w.handle);
    } else {
        models.CreateEdgeModel(output, w.handle);
    }
    return message;
}

// The per-kind pictures and values of a registered window (its image row is current in img).
void PrepareWindow(TdsStandardImg &img, const Bitmap24 &picture, const RegRequest &request, PendingWindow &w)
{
    // The plain picture is the default; the learned kinds replace it below with the expanded form
    // that their statistics are kept in.
    w.picture = picture;
    if (IsLearnedKind(w.kind)) {
        // The learned mean and deviation start from the window picture as the first sample, prepared
        // as the inspection prepares every window it compares with the standard or learns into it;
        // a raw picture would keep its sensor noise in the mean that no inspected window has.
        tStdImgData colours;
        colours.InspectKind = w.kind;
        img.GetColorParams(colours.NA, colours.NB, colours.TBN, colours.XA, colours.XB, colours.R1,
                           colours.R2, colours.G1, colours.G2, colours.B1, colours.B2);
        img.GetPjhd(colours.pjhd);
        Bitmap24 sample = picture;
        PrepareLearnSample(sample, colours);
        // The expanded picture must exist before AddLearnSample, which works on it together with
        // the prepared sample. The count starts at 0 for a new standard, and what the call leaves
        // in it is saved as StudyQty.
        ExpandBitmap4x(sample, w.picture);
        int count = 0;
        double x = 0, y = 0, score = 0;
        AddLearnSample(w.picture, sample, count, x, y, score);
        w.learned = true;
        w.studyQty = count;
    }
    if (Is(w.kind, "SILK")) {
        w.setDp = true;
        w.dp = 13;
        w.ddp = 13;
        w.dpxs = 1;
    }
    int snid = 0;
    img.GetSNID(snid);
    // Both steps below work from the untouched picture, not from w.picture. A CREST window whose
    // SNID is 0 or less gets no pin picture, and the pin position found is not kept.
    if (Is(w.kind, "CREST") && snid > 0) {
        int shortFz = 0, tyFz = 0, bgjz = 0, bgfc = 0, grjz = 0, grfc = 0;
        double rectArea = 0;
        img.GetThresholdSet(shortFz, tyFz, bgjz, bgfc, grjz, grfc);
        img.GetRectArea(rectArea);
        int left = 0, top = 0;
        gWSSolder.LocatePin(picture, w.ezPicture, shortFz, bgjz, static_cast<int>(rectArea), 0.75, left, top);
        w.hasEz = true;
    }
    if (Is(w.kind, "SOLDER") || Is(w.kind, "SOLDER2") || Is(w.kind, "BGA")) {
        double area = 0, otherArea = 0;
        // Only the first of the two areas is kept; it replaces the RectArea copied from the
        // working row when the window is written.
        TFormPublicFunc::ComputeSolderBinary(picture, request.solderSamples, snid, w.ezPicture, area, otherArea);
        w.hasEz = true;
        w.solder = true;
        w.rectArea = area;
        w.snid = snid;
    }
}

// Removes what the registration of standardId wrote and puts the counters back.
void RemoveWritten(const StandardTables &t, int standardId, int maxStandardId, int maxImgId)
{
    {
        // The rows are found by the new standard id, which was one above the highest in use, so
        // rows of older standards do not match. Each pass deletes the row it found, which ends the
        // loop.
        AllRows all(*t.StandardD);
        while (t.StandardD->Locate(QStringLiteral("StandardID"), standardId))
            t.StandardD->Delete();
    }
    {
        AllRows all(*t.StandardImg);
        while (t.StandardImg->Locate(QStringLiteral("StandardID"), standardId)) {
            QString name, isBody, kind, isPublic, needInspect;
            // Only the kind is needed here, because SetCachedImage asks for it. The slots are
            // emptied while the row is still the current one, so this has to come before
            // DeleteRow.
            t.StandardImg->GetImgInfo(name, isBody, kind, isPublic, needInspect);
            // The models are freed by the caller; the cache slots are emptied for the next id.
            t.StandardImg->SetSearchModel(0, kNoModel, kNoModel, 0);
            if (t.StandardImg->Edit()) {
                t.StandardImg->SetCachedImage(Bitmap24(), kind);
                t.StandardImg->SetCachedEzImage(Bitmap24());
            }
            t.StandardImg->DeleteRow();
        }
    }
    {
        AllRows all(*t.StandardM);
        while (t.StandardM->Locate(QStringLiteral("StandardId"), standardId)) {
            if (t.StandardM->Edit()) {
                t.StandardM->SetImage(Bitmap24());
                t.StandardM->Post();
            }
            t.StandardM->Delete();
        }
    }
    // With a former maximum of 12 the failed standard had id 13; going back to 12 lets the next
    // attempt use 13 again.
    t.StandardM->MaxStandardID = maxStandardId;
    t.StandardImg->MaxImgID = maxImgId;
}

// The standard tables' data links are off while it lives, also when an error passes through.
class StandardLinksOff
{
public:
    explicit StandardLinksOff(IStandardHelperHost &host) : m_host(host) { m_host.SetStandardLinksActive(false); }
    ~StandardLinksOff() { m_host.SetStandardLinksActive(true); }
    // A copy would switch the links on again at its own end, while the first object still needs
    // them off.
    StandardLinksOff(const StandardLinksOff &) = delete;
    StandardLinksOff &operator=(const StandardLinksOff &) = delete;

private:
    IStandardHelperHost &m_host;
};

// Turns the false of a table call into an exception, so that a failed write inside the try block
// of Register ends in its rollback. The text becomes RegOutcome::error, for example "cannot write
// the standard window".
void Need(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("cannot write the ") + what);
}

} // namespace

// Index 0 and any index outside 1 to 3 give "Rb20".
QString StandardRegistration::CameraResolutionButton(int resolutionIndex)
{
    switch (resolutionIndex) {
    case 1:
        return QStringLiteral("Rb15");
    case 2:
        return QStringLiteral("Rb10");
    case 3:
        return QStringLiteral("Rb25");
    default:
        return QStringLiteral("Rb20");
    }
}

// The outcome tells where it stopped: refusal for a failed check, warning for a model message,
// error for missing tables, missing window parameters or a failed write. standardId stays 0 until
// the writes are complete, so Registered() is false on each of these paths.
RegOutcome StandardRegistration::Register(StandardRegModel &model, const StandardTables &standards,
                                          const CompTables &comps, IStandardHelperHost &host,
                                          const RegRequest &request)
{
    RegOutcome out;
    if (!standards.StandardM || !standards.StandardD || !standards.StandardImg) {
        out.error = QStringLiteral("No program is open.");
        return out;
    }
    // 1. Finer than the camera.
    if (std::lround(model.RegPixelsPerMm) > std::lround(request.cameraPixelsPerMm)) {
        // Both values are rounded first, so small calibration differences do not refuse: 50.4
        // against 50 compares as 50 and 50 and passes, 50.6 becomes 51 and is refused. A coarser
        // standard passes.
        out.refusal = QStringLiteral("S3363");
        out.checkButton = CameraResolutionButton(request.resolutionIndex);
        return out;
    }
    // 2. The name is taken.
    const QString name = request.compName.trimmed();
    {
        // The search must cover the whole table and not just the rows a filter shows, or a hidden
        // standard of the same name would be missed. The trimmed name searched for is also the one
        // written.
        AllRows all(*standards.StandardM);
        if (standards.StandardM->Locate(QStringLiteral("CompName"), name)) {
            out.refusal = QStringLiteral("S2414");
            return out;
        }
    }
    // 4. The standard picture.
    Bitmap24 cropped;
    QPoint origin;
    if (!model.CropStandardPicture(cropped, origin, out.refusal)) {
        // The crop may have set its own message id; S2413 is only the fallback when it failed
        // without one.
        if (out.refusal.isEmpty())
            out.refusal = QStringLiteral("S2413");
        return out;
    }
    // 5. OCR without characters.
    if (Is(request.shownKind, "OCR") && request.ocrCharacters.trimmed().isEmpty()) {
        out.refusal = QStringLiteral("S3332");
        return out;
    }

    // 6. The working windows in grid order, their models and pictures; nothing written yet.
    TdsStandardD &wd = model.WorkD();
    TdsStandardImg &wi = model.WorkImg();
    // Taken before the loops move the working table, and used at the end to return the user to the
    // same window.
    const int current = model.CurrentWindowId();
    std::vector<PendingWindow> pending;
    {
        AllRows allD(wd);
        for (wd.First(); !wd.Eof(); wd.Next()) {
            PendingWindow w;
            int sid = 0, imgId = 0;
            wd.GetStandardIdIdd(sid, w.workingIdd);
            wd.GetNameAndLink(w.compDName, w.link);
            wd.GetImgPlacement(imgId, w.left, w.top, w.jd);
            // With a crop origin at x 100, a window at left 140 is stored with left 40.
            w.left -= origin.x();
            w.top -= origin.y();
            // The size is read before the entry is added, so the first window gets 1 and the
            // numbers have no gaps even where the working ones do.
            w.standardIdd = static_cast<int>(pending.size()) + 1;
            // Whatever does not start with the link prefix counts as registered, an empty text
            // included.
            w.registered = !w.link.startsWith(kLinkTo);
            pending.push_back(w);
        }
    }
    {
        AllRows allImg(wi);
        for (PendingWindow &w : pending) {
            if (!w.registered)
                continue;
            if (!wi.Locate(QStringLiteral("StandardIdD"), w.workingIdd)) {
                // Windows earlier in the grid may already own models, and no table row refers to
                // them yet, so they have to be freed here.
                FreeModels(pending);
                out.error = QStringLiteral("Window %1 has no parameters.").arg(w.compDName);
                return out;
            }
            // Links never get this far and keep an empty kind, so they get neither a model nor a
            // picture.
            w.kind = wi.GetFieldValue(QStringLiteral("InspectKind")).toString();
            const Bitmap24 picture = model.WindowPicture(w.workingIdd);
            if (!ModelKindOf(w.kind).isEmpty()) {
                const QString message = BuildModel(wi, picture, w);
                if (!message.isEmpty()) {
                    FreeModels(pending);
                    out.warning = message;
                    return out;
                }
            }
            PrepareWindow(wi, picture, request, w);
        }
    }
    // 8. Links take the image of the named window.
    auto registeredOf = [&pending](const QString &name) -> PendingWindow * {
        // Links are passed over, so a link to a link finds nothing. With equal names the first in
        // grid order wins. The pointer stays valid because pending no longer grows.
        for (PendingWindow &w : pending)
            if (w.registered && w.compDName == name)
                return &w;
        return nullptr;
    };

    // 7. The writes, all or nothing.
    TdsStandardM &m = *standards.StandardM;
    TdsStandardD &d = *standards.StandardD;
    TdsStandardImg &img = *standards.StandardImg;
    // Both counters are noted before the first write, since RemoveWritten needs their former
    // values.
    const int maxStandardId = m.MaxStandardID;
    const int maxImgId = img.MaxImgID;
    const int newId = maxStandardId + 1;
    // Declared outside the try block so that the links stay off during the rollback and the
    // linking of the component too, until Register returns.
    StandardLinksOff linksOff(host);
    try {
        // These live inside the try block, so they are gone before the handler runs and
        // RemoveWritten opens its own.
        AllRows allM(m), allD(d), allImg(img), allWi(wi);
        m.MaxStandardID = newId;
        m.AppendRow();
        Need(m.SetStandardID(newId), "standard");
        Need(m.SetTypeNameItem(request.compTypeId, name, request.item), "standard");
        Need(m.SetImage(cropped), "standard picture");
        Need(m.SetPublic(QStringLiteral("N"), 0), "standard");
        Need(m.SetWidthHeight(cropped.Width(), cropped.Height()), "standard");
        Need(m.SetCompCategory(0), "standard");
        Need(m.SetMmvsp1(model.RegPixelsPerMm), "standard");
        Need(m.Post(), "standard");

        // Read once, so that the windows of one standard share the same creation time.
        const double now = DateTimeFromQt(QDateTime::currentDateTime());
        for (PendingWindow &w : pending) {
            if (w.registered) {
                // CopyRecordFrom reads the current row of the working table, so that row has to be
                // found first.
                Need(wi.Locate(QStringLiteral("StandardIdD"), w.workingIdd), "window parameters");
                img.AppendNewImage();
                // The id is read back from the counter after the append; the links and the window
                // row below take it from w.imgId.
                w.imgId = img.MaxImgID;
                // The copy comes before the setters, so that the new ids and the values prepared
                // for this window are what remains in the row.
                Need(img.CopyRecordFrom(wi), "window parameters");
                Need(img.SetImgIdStandardId(w.imgId, newId), "window image");
                Need(img.SetStandardIdD(w.standardIdd), "window image");
                img.SetFieldValue(QStringLiteral("IsPublic"), QStringLiteral("N"));
                if (w.learned)
                    Need(img.SetFieldValue(QStringLiteral("StudyQty"), w.studyQty), "window image");
                if (w.setDp)
                    Need(img.SetDpDdpDpxs(w.dp, w.ddp, w.dpxs), "window image");
                if (w.solder) {
                    Need(img.SetRectArea(w.rectArea), "window image");
                    Need(img.SetSNID(w.snid), "window image");
                }
                Need(img.SetCachedImage(w.picture, w.kind), "window picture");
                if (w.hasEz)
                    Need(img.SetCachedEzImage(w.ezPicture), "window picture");
                if (w.hasModel)
                    Need(img.SetSearchModel(w.imgId, w.handle, w.aux, w.count), "matching model");
                Need(img.Post(), "window image");
            } else {
                // A target further down the grid still has imgId 0 here, so the link is first
                // written with 0 and completed after the loop.
                const PendingWindow *target = registeredOf(w.link.mid(kLinkTo.size()));
                w.imgId = target ? target->imgId : 0;
            }
            d.Append();
            Need(d.SetStandardIdIdd(newId, w.standardIdd), "standard window");
            Need(d.SetNameAndLink(w.compDName, w.link), "standard window");
            Need(d.SetImgPlacement(w.imgId, w.left, w.top, w.jd), "standard window");
            Need(d.SetGP(0), "standard window");
            Need(d.SetDeriveFlag(false), "standard window");
            Need(d.SetCreateTime(now), "standard window");
            Need(d.Post(), "standard window");
            // A stop has to be thrown as a std::exception, since the handler below catches nothing
            // else; windows already posted are then removed as well.
            if (request.windowWritten)
                request.windowWritten(w.standardIdd);
        }
        // Links whose target came later in the grid.
        for (const PendingWindow &w : pending) {
            // Example: window 1 is "Link to:B" and window 2 is B. Window 1 was written with image
            // 0, B then received image 21, and this pass puts 21 into window 1.
            if (w.registered || w.imgId > 0)
                continue;
            const PendingWindow *target = registeredOf(w.link.mid(kLinkTo.size()));
            // A link naming no registered window is no error; it keeps image 0.
            if (!target)
                continue;
            Need(d.Locate(QStringLiteral("StandardID;StandardIDD"), QVariantList{newId, w.standardIdd}),
                 "standard window");
            Need(d.Edit(), "standard window");
            Need(d.SetImgPlacement(target->imgId, w.left, w.top, w.jd), "standard window");
            Need(d.Post(), "standard window");
        }
    } catch (const std::exception &error) {
        // The rows let go of the model handles first and the models are freed afterwards, so no
        // row is left pointing at a freed model.
        RemoveWritten(standards, newId, maxStandardId, maxImgId);
        FreeModels(pending);
        if (current > 0)
            wd.Locate(QStringLiteral("StandardIDD"), current);
        out.error = QString::fromUtf8(error.what());
        return out;
    }
    if (current > 0)
        wd.Locate(QStringLiteral("StandardIDD"), current);
    // Set only after the last write, because this is what makes Registered() true.
    out.standardId = newId;

    // 9. The component, and on request every user of its former standard.
    if (comps.NcCompM) {
        StandardHelpers::LinkSelectedComps(standards, comps, newId, host);
        // The component's standard as the model holds it; below 1 it had none, and there are no
        // former users to ask about.
        const int oldId = model.Component().standardId;
        if (oldId >= 1) {
            TdsNcCompM &nc = *comps.NcCompM;
            const QString former = nc.GetFilter();
            const QString users = QStringLiteral("StandardID=%1").arg(oldId);
            // The user's filter is narrowed, not replaced: "Side=1" with old id 7 becomes
            // "(Side=1) and StandardID=7". The parentheses keep an "or" in the user's filter from
            // escaping the second condition.
            nc.SetFilter(former.isEmpty() ? users : QStringLiteral("(%1) and %2").arg(former, users));
            // Counted after the linking above, so components already moved to the new standard no
            // longer match.
            const bool others = nc.RecordCount() > 0;
            // Restored before the question is asked, so the callback and the relinking find the
            // filter the user had set.
            nc.SetFilter(former);
            if (others) {
                out.asked = true;
                // A missing callback counts as No.
                if (request.askReplaceAll && request.askReplaceAll())
                    StandardHelpers::RelinkCompsOfStandard(standards, comps, oldId, newId, host);
            }
        }
    }
    return out;
}
