/*
 * Edits the window on which the StandardD table stands, together with the image row it refers to
 * by ImgID. Most operations take a snapshot of the window with Current, do their checks, and then
 * change the image and window rows; a refusal comes back as a message id and an empty text means
 * there is nothing to report. Because several windows can share one image row, deleting and
 * registering look at the link text before they touch an image. GP ties windows into a group, with
 * 0 for none, and is kept in both tables, so it has to be changed in both.
 */
#include "standards/WindowEditing.h"

#include "foundation/ImageHelpers.h"
#include "foundation/StandardHelpers.h"
#include "foundation/core/DateTime.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"

#include <QDateTime>
#include <QVariant>

#include <vector>

namespace WindowEditing {

namespace {

bool BodyOrShort(const QString &kind)
{
    return ImageHelpers::IsBodyKind(kind) || kind == QStringLiteral("SHORT");
}

// Current reads the row the table stands on, so an empty window table has to be ruled out first.
bool Ready(const StandardTables &tables)
{
    return tables.StandardM && tables.StandardD && tables.StandardImg && tables.StandardD->HasRecords();
}

struct Window
{
    int standardId = 0, standardIdd = 0, imgId = 0, gp = 0;
    bool derived = false;
    QString name, link;
};

Window Current(TdsStandardD &windows)
{
    Window w;
    int left = 0, top = 0, angle = 0;
    windows.GetStandardIdIdd(w.standardId, w.standardIdd);
    windows.GetImgPlacement(w.imgId, left, top, angle);
    windows.GetGP(w.gp);
    windows.GetDeriveFlag(w.derived);
    windows.GetNameAndLink(w.name, w.link);
    return w;
}

// The filter is set inside the AllRows scope, so the count ignores the filter in force before, and
// the caller's current row is back afterwards.
int CountRows(TDataSetRW &table, const QString &filter)
{
    AllRows all(table);
    table.SetFilter(filter);
    return table.RecordCount();
}

// Runs change on the image row of imgId, if there is one; positions come back.
template <class Change> bool OnImage(TdsStandardImg &images, int imgId, Change change)
{
    AllRows all(images);
    if (!images.Locate(QStringLiteral("ImgID"), imgId))
        return false;
    change(images);
    return true;
}

// Writes to the current row. Under a filter on GP, the row drops out of the filtered set once it
// is posted.
void SetGp(TDataSetRW &table, int gp)
{
    table.Edit();
    table.SetFieldValue(QStringLiteral("GP"), gp);
    table.Post();
}

} // namespace

// kindChanged comes first because later rules build on it. An ungrouped, underived window going
// from SHORT to a kind that is neither body nor SHORT gives kindChanged and askRecover; the
// opposite way gives imageChanged as well as kindChanged. A derived window in a group is refused
// any other kind, and its kindChanged stays false.
SaveRules DecideSave(const QString &oldKind, const QString &newKind, bool derived, int gp, bool imageChanged)
{
    SaveRules rules;
    rules.kindChanged = !derived && oldKind != newKind;
    rules.askDeleteDerived = !derived && gp > 0 && rules.kindChanged;
    rules.imageChanged = imageChanged || (!BodyOrShort(oldKind) && BodyOrShort(newKind) && rules.kindChanged);
    rules.refused = derived && gp > 0 && oldKind != newKind;
    rules.askRecover = !rules.refused && rules.kindChanged && BodyOrShort(oldKind) && !BodyOrShort(newKind);
    return rules;
}

void DissolveGroup(const StandardTables &tables, int standardId, int gp)
{
    // GP 0 marks windows without a group, so letting it through would treat those of the standard
    // as one group.
    if (!tables.StandardD || !tables.StandardImg || gp <= 0)
        return;
    TdsStandardD &windows = *tables.StandardD;
    TdsStandardImg &images = *tables.StandardImg;
    AllRows allWindows(windows);
    AllRows allImages(images);
    windows.SetFilter(QStringLiteral("StandardID=%1 and GP=%2").arg(standardId).arg(gp));
    std::vector<int> derivedImages, keptImages;
    // Each pass takes one row out of the filtered set, by deleting it or by setting its GP to 0,
    // so the loop ends and First always gives an unhandled row.
    while (windows.HasRecords()) {
        windows.First();
        const Window w = Current(windows);
        if (w.derived) {
            derivedImages.push_back(w.imgId);
            windows.Delete();
        } else {
            keptImages.push_back(w.imgId);
            SetGp(windows, 0); // leaves the filter
        }
    }
    // Images follow once the window rows are done, using the ids collected above. An id listed
    // twice or without a row is simply not found.
    for (const int imgId : derivedImages)
        if (images.Locate(QStringLiteral("ImgID"), imgId))
            images.DeleteRow();
    for (const int imgId : keptImages)
        if (images.Locate(QStringLiteral("ImgID"), imgId))
            SetGp(images, 0);
}

// Takes the current window out of its group, which is allowed only when it is the last member.
// With windows 4 and 5 in group 2, a call on 4 still counts 5 and returns S2398.
QString CancelDerive(const StandardTables &tables)
{
    if (!Ready(tables))
        return QString();
    TdsStandardD &windows = *tables.StandardD;
    const Window w = Current(windows);
    if (w.gp == 0)
        return QString();
    if (CountRows(windows, QStringLiteral("StandardID=%1 and GP=%2 and StandardIDD<>%3")
                               .arg(w.standardId)
                               .arg(w.gp)
                               .arg(w.standardIdd)) > 0)
        return QStringLiteral("S2398");
    SetGp(windows, 0);
    OnImage(*tables.StandardImg, w.imgId, [](TdsStandardImg &images) { SetGp(images, 0); });
    return QString();
}

// Stamps the current time on the image row, so windows sharing that image share the stamp. False
// means there was no window or no image row.
bool Prioritise(const StandardTables &tables)
{
    if (!Ready(tables))
        return false;
    const Window w = Current(*tables.StandardD);
    return OnImage(*tables.StandardImg, w.imgId, [](TdsStandardImg &images) {
        images.Edit();
        images.SetPS(DateTimeFromQt(QDateTime::currentDateTime()));
        images.Post();
    });
}

QString DeleteWindow(const StandardTables &tables)
{
    if (!Ready(tables))
        return QString();
    TdsStandardD &windows = *tables.StandardD;
    TdsStandardImg &images = *tables.StandardImg;
    const Window w = Current(windows);
    QString isBody;
    // Without an image row isBody stays empty, and the body check below does not refuse.
    OnImage(images, w.imgId, [&isBody](TdsStandardImg &row) {
        QString name, kind, isPublic, needInspect;
        row.GetImgInfo(name, isBody, kind, isPublic, needInspect);
    });
    if (isBody == QStringLiteral("Y") && !w.derived)
        return QStringLiteral("S2283");
    if (w.gp > 0 && !w.derived)
        return QStringLiteral("S2397");
    if (w.link == QStringLiteral("Register")) {
        // The count includes this window itself, so more than 1 means that another window still
        // uses the image.
        if (CountRows(windows, QStringLiteral("ImgID=%1").arg(w.imgId)) > 1)
            return QStringLiteral("S1693");
        OnImage(images, w.imgId, [](TdsStandardImg &row) { row.DeleteRow(); });
    }
    // A window that is only a link loses just its own row; the image belongs to the window it
    // names.
    windows.Delete();
    return QString();
}

// Gives a linked window its own copy of the image it shares. newImgId is above 0 only when a copy
// was made; an empty result with 0 means there was no window or no image to copy.
QString MakeRegistered(const StandardTables &tables, int &newImgId)
{
    newImgId = 0;
    if (!Ready(tables))
        return QString();
    TdsStandardD &windows = *tables.StandardD;
    TdsStandardImg &images = *tables.StandardImg;
    const Window w = Current(windows);
    if (w.link == QStringLiteral("Register"))
        return QStringLiteral("S2470");
    // The values are held in memory because appending moves the table off the source row.
    std::vector<QVariant> values;
    Bitmap24 picture;
    QString kind;
    const bool found = OnImage(images, w.imgId, [&](TdsStandardImg &row) {
        for (int i = 0; i < row.FieldCount(); ++i) {
            QString field;
            row.GetFieldName(i, field);
            values.push_back(row.GetFieldValue(field));
        }
        row.GetCachedImage(picture);
        kind = row.GetFieldValue(QStringLiteral("InspectKind")).toString();
    });
    if (!found)
        return QString();
    {
        AllRows all(images);
        images.AppendNewImage();
        newImgId = images.MaxImgID;
        for (int i = 0; i < static_cast<int>(values.size()); ++i) {
            QString field;
            images.GetFieldName(i, field);
            // The new row keeps its own ImgID; copying the old one would give two rows the same
            // id.
            if (field.compare(QStringLiteral("ImgID"), Qt::CaseInsensitive) != 0)
                images.SetFieldValueByIndex(i, values[static_cast<size_t>(i)]);
        }
        // These replace copied values: the copy belongs to this window's standard, carries its
        // name and starts outside any group.
        images.SetFieldValue(QStringLiteral("StandardID"), w.standardId);
        images.SetFieldValue(QStringLiteral("ImgName"), w.name);
        images.SetFieldValue(QStringLiteral("GP"), 0);
        images.Post();
        if (!picture.IsEmpty())
            images.SetCachedImage(picture, kind);
    }
    int imgId = 0, left = 0, top = 0, angle = 0;
    // Read again so that only the image id changes while position and angle are written back as
    // they are.
    windows.GetImgPlacement(imgId, left, top, angle);
    windows.Edit();
    windows.SetImgPlacement(newImgId, left, top, angle);
    windows.SetNameAndLink(w.name, QStringLiteral("Register"));
    windows.Post();
    return QString();
}

// A lower limit: 0 is shown as 1.5, and 2 stays 2.
double ShownCodeMinimum(double stored)
{
    return stored < 1.5 ? 1.5 : stored;
}

// Not a clamp: values below 4 jump to 15, so 3.9 is shown as 15 while 4 stays 4.
double ShownCodeMaximum(double stored)
{
    return stored < 4 ? 15 : stored;
}

} // namespace WindowEditing
