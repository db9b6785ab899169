/*
 * Takes a standard picked from the public library into the editor's working tables and places its
 * windows on the captured component picture. TakeOver checks that the picture fits, has
 * ReadPublicStandard fill a LoadedStandard, and then empties the working tables, so a failed read
 * leaves them as they were. Library and editor are next brought to one resolution, since
 * FindBestTurn compares the two pictures pixel by pixel. The turn and offset it finds are applied
 * to one frame per window, and the resulting places go back into the tables. The image table's
 * master link and the scroll handlers stay off while rows are walked, and WorkingTablesGuard
 * restores them on return.
 */
#include "standards/PublicStandardTakeover.h"

#include "foundation/Conversions.h"
#include "foundation/FieldFrames.h"
#include "foundation/ImageHelpers.h"
#include "foundation/PublicHqm.h"
#include "foundation/PublicLibrary.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/dsCompType.h"
#include "platform/dataset/ClientDataSet.h"
#include "standards/StandardRegModel.h"
#include "vision/BitmapPrimitives.h"
#include "vision/TemplateSearch.h"

#include <QVariant>

#include <cmath>
#include <vector>

namespace PublicStandardTakeover {

namespace {

// Link text of a window that owns its image record; a window with another link text shares a
// record through ImgID.
const QString kRegister = QStringLiteral("Register");

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

// Each value is rounded by itself, so a scaled edge can differ by a pixel from left plus width: at
// ratio 0.8, left 3 and width 3 both become 2, giving 4, while the edge at 6 would become 5.
int Scaled(int value, double ratio)
{
    return RoundHalfEven(value * ratio);
}

// The scroll handlers of the working windows and the image table's link to them, put back as they
// were whatever way the take-over ends.
class WorkingTablesGuard
{
public:
    // The handler state is read in the initialiser list, before the body switches the handlers
    // off. A guard created while they were already off therefore leaves them off.
    explicit WorkingTablesGuard(StandardRegModel &model)
        : m_model(model), m_attached(model.WorkD().AfterScrollEnabled())
    {
        m_model.AttachScrollHandlers(false);
    }
    ~WorkingTablesGuard()
    {
        // The link goes back before the handlers, so relinking runs with the handlers still off.
        // It is set even when TakeOver returns before having removed it.
        m_model.WorkImg().SetMaster(&m_model.DataSourceD(), QStringLiteral("StandardIDD"));
        m_model.AttachScrollHandlers(m_attached);
    }
    // A copy would restore the link and the handlers a second time, at the end of its own life.
    WorkingTablesGuard(const WorkingTablesGuard &) = delete;
    WorkingTablesGuard &operator=(const WorkingTablesGuard &) = delete;

private:
    StandardRegModel &m_model;
    bool m_attached;
};

// One working window as the take-over walks them.
struct WorkingWindow
{
    int standardIdd = 0;
    int imgId = 0;
    bool registered = true;
};

// Collects the windows by value, so the callers can edit rows and move the cursor while they go
// through the list. They find a row again by its window id, not by its position.
std::vector<WorkingWindow> WorkingWindows(TdsStandardD &d)
{
    std::vector<WorkingWindow> windows;
    AllRows all(d);
    for (d.First(); !d.Eof(); d.Next()) {
        WorkingWindow w;
        int standardId = 0, left = 0, top = 0, angle = 0;
        QString name, link;
        d.GetStandardIdIdd(standardId, w.standardIdd);
        d.GetImgPlacement(w.imgId, left, top, angle);
        d.GetNameAndLink(name, link);
        w.registered = link == kRegister;
        windows.push_back(w);
    }
    return windows;
}

// Step 3's last part: each registered window's image row carries its window id, and every other
// window gets a copy of the image row of its record.
void GiveWindowsTheirImageRows(TdsStandardD &d, TdsStandardImg &img)
{
    // Registered windows claim the existing rows first, then the others get copies. With window 1
    // registered and window 2 linked, both on ImgID 7, the row (7, 0) becomes (7, 1) and a copy
    // (7, 2) is added.
    const std::vector<WorkingWindow> windows = WorkingWindows(d);
    AllRows all(img);
    const QString idd = QStringLiteral("StandardIdD");
    for (const WorkingWindow &w : windows) {
        if (!w.registered)
            continue;
        // A row counts as unclaimed while its window id is 0, and a null id also reads as 0.
        // Without this test a second registered window with the same ImgID would take over the row
        // of the first.
        for (img.First(); !img.Eof(); img.Next())
            if (img.GetFieldValue(QStringLiteral("ImgID")).toInt() == w.imgId &&
                img.GetFieldValue(idd).toInt() == 0) {
                img.Edit();
                img.SetFieldValue(idd, w.standardIdd);
                img.Post();
                break;
            }
    }
    for (const WorkingWindow &w : windows) {
        // A linked window whose record is not found gets no image row; TakeOver later passes over
        // it when it makes the frames.
        if (w.registered || !img.Locate(QStringLiteral("ImgID"), w.imgId))
            continue;
        const int fieldCount = img.FieldCount();
        // The values are held aside because after AppendRow the fields refer to the new row, no
        // longer to the source row.
        std::vector<QVariant> values(fieldCount);
        for (int i = 0; i < fieldCount; ++i)
            values[i] = img.DataSet().Fields(i)->Value();
        img.AppendRow();
        for (int i = 0; i < fieldCount; ++i)
            if (!values[i].isNull())
                img.DataSet().Fields(i)->SetValue(values[i]);
        // Set after the copying, which has just written the source row's window id into this
        // field.
        img.SetFieldValue(idd, w.standardIdd);
        img.Post();
    }
}

// Step 4 for a library standard finer than the editor: its windows brought to the editor's
// resolution.
void ScaleWindows(TdsStandardD &d, TdsStandardImg &img, double ratio)
{
    {
        // Run after GiveWindowsTheirImageRows, so the copied image rows are scaled as well. With F
        // 40 and e 50 the ratio is 0.8: a left of 100 becomes 80 and a width of 61 becomes 49.
        // Angles do not depend on the resolution and are written back unchanged.
        AllRows all(d);
        for (d.First(); !d.Eof(); d.Next()) {
            int imgId = 0, left = 0, top = 0, angle = 0;
            d.GetImgPlacement(imgId, left, top, angle);
            d.Edit();
            d.SetImgPlacement(imgId, Scaled(left, ratio), Scaled(top, ratio), angle);
            d.Post();
        }
    }
    AllRows all(img);
    for (img.First(); !img.Eof(); img.Next()) {
        int width1 = 0, height1 = 0;
        img.GetWidth1Height1(width1, height1);
        img.Edit();
        img.SetWidth1Height1(Scaled(width1, ratio), Scaled(height1, ratio));
        img.Post();
    }
}

// The resolution button of a library resolution; 0 when none matches.
int ButtonOfResolution(double e)
{
    // The tolerance excludes its limit: 39.5 gives 25, but 41 gives 0. The results are micrometres
    // per pixel, about 1000 / e.
    if (std::abs(e - 40) < 1)
        return 25;
    if (std::abs(e - 50) < 1)
        return 20;
    if (std::abs(e - 66) < 1)
        return 15;
    return 0;
}

} // namespace

// Converts the component's size from ppm to e pixels per mm and compares it with the public
// picture upright and turned by a quarter. A 400 x 200 component at ppm 40 is 200 x 100 at e 20: a
// 90 x 180 picture fits turned, while one of 200 x 100 does not, because both sides must be
// strictly smaller.
bool PictureFits(int wp, int hp, int wc, int hc, double e, double ppm)
{
    if (ppm <= 0 || e <= 0)
        return false;
    const double w = wc * e / ppm, h = hc * e / ppm;
    return (wp < w && hp < h) || (wp < h && hp < w);
}

// Tries the four quarter turns and keeps the match with the lowest score. An empty picture, or no
// acceptable match, gives the default Turn with found unset.
Turn FindBestTurn(const Bitmap24 &standardPicture, const Bitmap24 &publicPicture)
{
    Turn best;
    if (standardPicture.IsEmpty() || publicPicture.IsEmpty())
        return best;
    Bitmap24 turned = publicPicture;
    for (int angle = 0; angle < 360; angle += 90) {
        // The turns add up on one copy, so this has to come before the size test: an angle skipped
        // for its size still counts towards the next one.
        if (angle > 0)
            RotateBy90(turned, 90);
        const int w = turned.Width(), h = turned.Height();
        // The search gives nothing for a template of the picture's own size.
        const bool fits = w <= standardPicture.Width() && h <= standardPicture.Height() &&
                          !(w == standardPicture.Width() && h == standardPicture.Height());
        if (!fits)
            continue;
        uint32_t score = 0;
        int x = 0, y = 0;
        double dx = 0, dy = 0;
        MatchTemplate(standardPicture, turned, score, x, y, dx, dy, true, 2);
        // A score of 10000 or more counts as no match. As the comparison is strict, the smaller
        // angle wins when scores are equal.
        if (score < 10000 && score < best.score) {
            best.found = true;
            best.angle = angle;
            best.x = x;
            best.y = y;
            best.score = score;
            // The size after turning is kept because 90 and 270 degrees swap the sides, and
            // TakeOver needs it for the centre of the place found.
            best.turnedWidth = w;
            best.turnedHeight = h;
        }
    }
    return best;
}

LoadedStandard::LoadedStandard()
{
    m.SetTableName(PublicLibrary::kPubLicStandardM);
    d.SetTableName(PublicLibrary::kPubLicStandardD);
    img.SetTableName(PublicLibrary::kPubLicStandardImg);
    m.CreateTable();
    d.CreateTable();
    img.CreateTable();
}

// Fills out, which must be freshly constructed, with one library standard. A failed query, no
// image records or no windows all give false; out may then be partly filled and is not to be used.
bool ReadPublicStandard(const Choice &choice, LoadedStandard &out, const QString &connectionName)
{
    QByteArray packet;
    if (!TPublicHqm(connectionName)
             .GetRecodsetBase(QStringLiteral("select * from VWPubStandardDImg where CustomerNo = ? and "
                                             "PcbKind = ? and Item = ?"),
                              packet, {choice.customerNo, choice.pcbKind, choice.item}))
        return false;
    TClientDataSet records;
    if (packet.isEmpty() || !records.LoadFromBytes(packet) || records.IsEmpty())
        return false;
    const TField *idField = records.FindField(QStringLiteral("StandardId"));
    if (!idField)
        return false;
    records.First();
    out.libraryId = idField->AsInteger();
    const int libraryId = out.libraryId;
    // The first record decides the library id, and rows of any other standard are left out of both
    // copies.
    const auto ofStandard = [libraryId](TClientDataSet &rows) {
        const TField *id = rows.FindField(QStringLiteral("StandardId"));
        return id && id->AsInteger() == libraryId;
    };
    PublicLibrary::CopyRowsByName(records, out.img.DataSet(), false, ofStandard);
    // The windows come from the dataset passed in choice, not from the query. If that is null or
    // closed nothing is copied, and the check for records below returns false.
    if (choice.windows && choice.windows->Active())
        PublicLibrary::CopyRowsByName(*choice.windows, out.d.DataSet(), false, [&](TClientDataSet &rows) {
            const TField *item = rows.FindField(QStringLiteral("Item"));
            // A row without an Item field, or with a null Item, is accepted on its id alone.
            return ofStandard(rows) && (!item || item->AsString() == choice.item || item->IsNull());
        });
    if (!out.d.HasRecords() || !out.img.HasRecords())
        return false;

    // The list row is built from the choice and carries the id of the copied window and image
    // rows, which ties the three tables together.
    out.m.MaxStandardID = libraryId;
    out.m.AppendRow();
    out.m.SetStandardID(libraryId);
    out.m.SetTypeNameItem(choice.compTypeId, choice.compName, choice.item);
    if (!choice.picture.IsEmpty()) {
        out.m.SetImage(choice.picture);
        out.m.SetWidthHeight(choice.picture.Width(), choice.picture.Height());
    }
    out.m.SetMmvsp1(choice.mmvsp1);
    out.m.Post();
    return true;
}

// Runs the whole take-over and reports it in the outcome. A picture that does not fit and a
// standard that cannot be read both return before any working table is emptied.
Outcome TakeOver(StandardRegModel &model, const Choice &choice, const Context &context)
{
    Outcome outcome;
    const double e = choice.mmvsp1;
    const Bitmap24 &component = model.CapturedPicture();
    // 1. The public picture must fit the component's picture.
    if (!PictureFits(choice.picture.Width(), choice.picture.Height(), component.Width(), component.Height(), e,
                     context.cameraPixelsPerMm)) {
        outcome.result = Result::TooSmall;
        TheDialogs().ShowTimedMessage(Msg("S3341"));
        return outcome;
    }

    WorkingTablesGuard guard(model);
    // The library standard is read first: without it the working windows stay.
    LoadedStandard loaded;
    if (!ReadPublicStandard(choice, loaded, context.connectionName)) {
        outcome.result = Result::NotFound;
        TheDialogs().ShowTimedMessage(Msg("S3011"));
        return outcome;
    }

    // 2. The type and name of the library standard; the working standard emptied.
    outcome.compTypeId = choice.compTypeId;
    // Stays empty without a type table or a matching type, and is passed on like that to
    // newStandardName.
    QString preChar;
    if (context.types) {
        AllRows all(*context.types);
        if (context.types->Locate(QStringLiteral("CompTypeId"), choice.compTypeId)) {
            outcome.compTypeName = context.types->GetFieldValue(QStringLiteral("CompTypeName")).toString();
            preChar = context.types->GetFieldValue(QStringLiteral("PreChar")).toString();
        }
    }
    outcome.compName = choice.compName;
    TdsStandardD &workD = model.WorkD();
    TdsStandardImg &workImg = model.WorkImg();
    model.FramesM().FreeComponentFrames();
    // With the master link in place the image table would show just the rows of the current
    // window, and the steps below have to reach all of them.
    workImg.SetMaster(nullptr, QString());
    workD.EmptyTable();
    workImg.EmptyTable();

    // 4, first half: a coarser library standard takes the component picture to its resolution.
    const double F = model.RegPixelsPerMm;
    // F is read before ChangeResolution, so this test and the later e > F compare with the same
    // value: at most one of the two adjustments runs, and neither when the resolutions are equal.
    if (e < F) {
        model.ChangeResolution(e);
        outcome.checkedMicrometres = ButtonOfResolution(e);
    }

    // 3. The library standard into the working tables.
    TdsStandardM scratchM;
    scratchM.CreateTable();
    int standardId = loaded.libraryId;
    if (!PublicLibrary::ImportPublicStandard(loaded.m, loaded.d, QString(), 0, &choice.picture, standardId,
                                             workImg, workD, scratchM, loaded.img)) {
        outcome.result = Result::NotFound;
        TheDialogs().ShowTimedMessage(Msg("S3011"));
        return outcome;
    }
    // Unlinked again, so that the walks below see all image rows whatever link the import has set.
    workImg.SetMaster(nullptr, QString());
    GiveWindowsTheirImageRows(workD, workImg);
    TheDialogs().ShowTimedMessage(Msg("S1498"));

    // 4, second half: a finer library standard comes down to the editor's resolution.
    Bitmap24 publicPicture = choice.picture;
    if (e > F) {
        // Picture and windows must shrink by the same factor, because the pivot below is taken
        // from this picture. It is a copy; choice.picture keeps its size.
        ImageHelpers::RescaleBitmap(publicPicture, F, e);
        ScaleWindows(workD, workImg, F / e);
    }

    // 5. Where and how turned the public picture lies in the standard picture.
    const Turn turn = FindBestTurn(model.StandardPicture(), publicPicture);
    // Finding no place is not an error: the windows keep their library positions unturned, and the
    // result is still Taken.
    outcome.angle = turn.found ? turn.angle : 0;
    outcome.score = turn.score;
    const double pivotX = publicPicture.Width() / 2.0, pivotY = publicPicture.Height() / 2.0;
    // Example: a 100 x 60 picture has its pivot at (50, 30). Turned by 90 degrees it is 60 x 100,
    // and found at (200, 80) its centre is (230, 130), so the offset is (180, 100).
    if (turn.found) {
        // Turned about the public picture's centre, the windows move with that centre onto the
        // centre of the place found.
        outcome.offsetX = RoundHalfEven(turn.x + turn.turnedWidth / 2.0 - pivotX);
        outcome.offsetY = RoundHalfEven(turn.y + turn.turnedHeight / 2.0 - pivotY);
    }

    // 6. A frame for every window at its place; positions, angles and pictures written back.
    const std::vector<WorkingWindow> windows = WorkingWindows(workD);
    for (const WorkingWindow &w : windows) {
        if (!workD.Locate(QStringLiteral("StandardIDD"), w.standardIdd))
            continue;
        AllRows allImg(workImg);
        if (!workImg.Locate(QStringLiteral("StandardIdD"), w.standardIdd))
            continue;
        int standardIdOfWindow = 0, idd = 0, imgId = 0, left = 0, top = 0, jd = 0;
        workD.GetStandardIdIdd(standardIdOfWindow, idd);
        workD.GetImgPlacement(imgId, left, top, jd);
        const QString isBody = workImg.GetFieldValue(QStringLiteral("IsBody")).toString();
        const QString kind = workImg.GetFieldValue(QStringLiteral("InspectKind")).toString();
        const QString jx = workImg.GetFieldValue(QStringLiteral("JX")).toString();
        const QString needInspect = workImg.GetFieldValue(QStringLiteral("NeedInspect")).toString();
        int width1 = 0, height1 = 0;
        workImg.GetWidth1Height1(width1, height1);
        // Uses the body window's size after any scaling. If several body windows yield a name, the
        // last non-empty one stays; an empty one keeps the library name.
        if (isBody == QLatin1String("Y") && context.newStandardName) {
            const QString name = context.newStandardName(preChar, width1, height1, model.RegPixelsPerMm);
            if (!name.isEmpty())
                outcome.compName = name;
        }

        TFrameModel *frame = TFrameModel::Create(model.FramesM());
        frame->Name = QStringLiteral("PanFrame%1").arg(w.standardIdd);
        frame->WriteWidth1(width1);
        frame->WriteHeight1(height1);
        frame->WriteFx(Conversions::NormAngle(jd));
        frame->WriteJx(jx == QLatin1String("Y"));
        frame->IsBody = isBody == QLatin1String("Y");
        frame->InspectKind = kind;
        frame->EllipseYn = FieldFrames::WindowFrameEllipse(kind, jx == QLatin1String("Y"));
        frame->NeedInspect = needInspect == QLatin1String("Y");
        frame->WriteFrameWidth(1);
        frame->WriteFrameColor(kClRed);
        frame->YJIDD = w.standardIdd;
        frame->CompId = standardIdOfWindow;
        frame->WriteFocusMode(0);
        FieldFrames::UpdateFrameBounds(*frame);
        frame->Left = left;
        frame->Top = top;
        // The pivot is in the public picture's coordinates, so the frame is turned at its library
        // position first and moved by the offset afterwards. In the other order the offset would
        // be turned too.
        if (outcome.angle > 0)
            FieldFrames::RotateFrameAbout(*frame, outcome.angle, pivotX, pivotY);
        frame->Left += outcome.offsetX;
        frame->Top += outcome.offsetY;
        frame->Visible = true;

        workD.Edit();
        // Read back from the frame, since the rotation may have changed both its place and its
        // angle.
        workD.SetImgPlacement(imgId, frame->Left, frame->Top, Conversions::NormAngle(frame->Fx()));
        workD.Post();
        Bitmap24 cut;
        // Cut at the frame's final place from the editor's standard picture, so the window gets an
        // image of the captured component instead of the library's.
        FieldFrames::CropFrameImage(model.StandardPicture(), *frame, cut);
        model.SetWindowPicture(w.standardIdd, cut);
        workImg.Edit();
        workImg.SetWidth1Height1(frame->width1(), frame->height1());
        workImg.Post();
    }

    // 7. The link choices and the first window.
    model.StandardName = outcome.compName;
    model.CompTypeName = outcome.compTypeName;
    model.RebuildLinkChoices();
    // The guard is still alive here, so this move happens with the scroll handlers off; they
    // return to their earlier state when the function ends.
    workD.First();
    outcome.result = Result::Taken;
    return outcome;
}

} // namespace PublicStandardTakeover
