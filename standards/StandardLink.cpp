/*
 * Does the table work behind linking components to standards. The functions walk the rows a filter
 * selects and write first to the copy of the component tables, then to the program's own rows of
 * the same YJID when those tables are given and active. Deleting a standard removes its images,
 * its windows and the references held by components before the standard's own row. Ordering and
 * importing work on the three standard tables handed over together in StandardTables. AllRows
 * guards lift a table's filter and master for one scope, so where a scope ends matters throughout.
 */
#include "standards/StandardLink.h"

#include "foundation/ImageHelpers.h"
#include "foundation/LoginRules.h"
#include "foundation/PublicLibrary.h"
#include "foundation/StandardHelpers.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "vision/TemplateSearch.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <cmath>
#include <vector>

Q_LOGGING_CATEGORY(lcStandardLink, "aoi.standards.link")

namespace StandardLink {

namespace {

QString IdFilter(const char *field, int id)
{
    return QStringLiteral("%1=%2").arg(QLatin1String(field)).arg(id);
}

int IntOf(const TDataSetRW &table, const char *field)
{
    return table.GetFieldValue(QLatin1String(field)).toInt();
}

void Put(TDataSetRW &table, const char *field, const QVariant &value)
{
    // Works on the current row, so the caller must have located it first.
    table.Edit();
    table.SetFieldValue(QLatin1String(field), value);
    table.Post();
}

// Deletes every row of the table that the filter selects; filter and master come back afterwards.
void DeleteRows(TDataSetRW &table, const QString &filter)
{
    AllRows all(table);
    table.SetFilter(filter);
    // Deleting shrinks the filtered set, so the loop goes back to the first row until none is
    // left; a filter that selects nothing makes no pass.
    while (table.HasRecords()) {
        table.First();
        table.Delete();
    }
}

// The component keeps no standard: StandardId 0, ImgID 0 in all its windows.
void ClearStandardOfComp(TdsNcCompM &comps, TdsNcCompD &windows, int yjid)
{
    {
        // This guard ends before the windows are touched. An unknown yjid leaves comps unchanged,
        // and the windows of that id are still cleared.
        AllRows all(comps);
        if (comps.Locate(QStringLiteral("YJID"), yjid))
            Put(comps, "StandardID", 0);
    }
    AllRows all(windows);
    windows.SetFilter(IdFilter("YJID", yjid));
    // ImgID is not part of the filter, so rows stay in the set while the walk rewrites them.
    for (windows.First(); !windows.Eof(); windows.Next())
        Put(windows, "ImgID", 0);
}

// The YJIDs of the rows the table shows now; its position is kept.
std::vector<int> ShownYjids(TdsNcCompM &comps)
{
    std::vector<int> ids;
    const TBookmark mark = comps.GetBookmark();
    for (comps.First(); !comps.Eof(); comps.Next())
        ids.push_back(IntOf(comps, "YJID"));
    TBookmark back = mark;
    comps.GotoBookmark(back, true);
    return ids;
}

template <class Table> void LoadStream(TMulFile &file, Table &table, const char *stream)
{
    // The layout, the container and the stream name must all be in place before the load, which
    // depends on them.
    table.CreateTable();
    table.SetContainer(&file);
    table.SetTableName(QLatin1String(stream));
    table.LoadFromContainer();
}

} // namespace

QStringList InspectKinds(const QString &cameraName)
{
    QStringList kinds = {"OTHER", "OCV",  "SILK",  "IC",         "SHORT",
                         "BODY",  "HOLE", "RGLUE", "CuImpurity", "BADBLOCK"};
    // CODE goes in before SOLDER and not at the end, so the index of every later kind shifts by
    // one with the camera.
    if (cameraName != QStringLiteral("IK130FC Camera") && cameraName != QStringLiteral("SV9M001"))
        kinds << QStringLiteral("CODE");
    kinds << QStringList{"SOLDER", "SOLDER2", "BGA", "CREST", "SHORT2", "BACKIMG", "CHIP", "CAF"};
    return kinds;
}

int ResolutionButton(double mmvsp1)
{
    if (mmvsp1 == 100)
        return 0;
    // Only this value gets a tolerance: 66 and 67 both give 1, while 65 falls through to -1.
    if (std::fabs(mmvsp1 - 66.67) < 1)
        return 1;
    if (mmvsp1 == 50)
        return 2;
    if (mmvsp1 == 40)
        return 3;
    return -1;
}

QString LinkedFilter(const QString &sideName, int standardId)
{
    QString side = sideName;
    // Doubled quotes keep a side name such as A'B inside its literal, giving SideName='A''B'. Id 0
    // turns into -1 because components without a standard hold StandardID 0 and would otherwise be
    // listed as linked.
    side.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("SideName='%1' and StandardID=%2").arg(side).arg(standardId == 0 ? -1 : standardId);
}

bool MayWriteProgram(bool testRunning, bool editMode, const QString &userType)
{
    return !testRunning && editMode && userType.compare(LoginRules::kOperator, Qt::CaseInsensitive) != 0;
}

QString ReplaceRefusal(int sourceId, int targetId)
{
    if (sourceId <= 0)
        return QStringLiteral("S1681");
    if (targetId <= 0)
        return QStringLiteral("S1682");
    if (sourceId == targetId)
        return QStringLiteral("S1683");
    return QString();
}

// Walks the copy through its present filter. The mask is read only to be written back, and a
// flagName other than Study or Pause rewrites the three values unchanged.
void SetFlagOfLinked(TdsNcCompM &copy, TdsNcCompM *program, const QString &flagName, const QString &value)
{
    if (!copy.Active())
        return;
    TBookmark mark = copy.GetBookmark();
    try {
        for (copy.First(); !copy.Eof(); copy.Next()) {
            QString study, pause, mask;
            copy.GetStudyPauseMask(study, pause, mask);
            if (flagName == QStringLiteral("Study"))
                study = value;
            else if (flagName == QStringLiteral("Pause"))
                pause = value;
            copy.Edit();
            copy.SetStudyPauseMask(study, pause, mask);
            copy.Post();
            if (!program || !program->Active())
                continue;
            // The guard lives for one pass, so the program table loses its filter just while the
            // matching row is searched and written.
            AllRows all(*program);
            if (program->Locate(QStringLiteral("YJID"), IntOf(copy, "YJID"))) {
                program->Edit();
                program->SetStudyPauseMask(study, pause, mask);
                program->Post();
            }
        }
    } catch (...) {
        // The position is put back on failure too, before the exception goes on to the caller.
        copy.GotoBookmark(mark, true);
        throw;
    }
    copy.GotoBookmark(mark, true);
}

void DeleteLinkedComps(TdsNcCompM &copyM, TdsNcCompD &copyD, TdsNcCompM *programM, TdsNcCompD *programD)
{
    if (!copyM.Active())
        return;
    // The copy keeps its own filter here, because that filter chooses what is deleted. Each pass
    // removes one component, so the loop ends with an empty set.
    while (copyM.HasRecords()) {
        copyM.First();
        // Read before the row is deleted, since the program's rows are still to be found by it.
        const int yjid = IntOf(copyM, "YJID");
        DeleteRows(copyD, IdFilter("YJID", yjid));
        copyM.Delete();
        if (programD && programD->Active())
            DeleteRows(*programD, IdFilter("YJID", yjid));
        if (programM && programM->Active()) {
            AllRows all(*programM);
            if (programM->Locate(QStringLiteral("YJID"), yjid))
                programM->Delete();
        }
    }
}

bool DeleteStandard(const StandardTables &standards, TdsNcCompM &copyM, TdsNcCompD &copyD,
                    TdsNcCompM *programM, TdsNcCompD *programD, int standardId)
{
    if (standardId == 0 || !standards.StandardM || !standards.StandardD || !standards.StandardImg)
        return false;
    TdsStandardM &standardM = *standards.StandardM;
    TdsStandardD &windows = *standards.StandardD;
    TdsStandardImg &images = *standards.StandardImg;
    {
        // Tested before any write, so an unknown id changes nothing.
        AllRows allStandards(standardM);
        if (!standardM.Locate(QStringLiteral("StandardID"), standardId))
            return false;
    }
    {
        AllRows allWindows(windows);
        AllRows allImages(images);
        windows.SetFilter(IdFilter("StandardID", standardId));
        while (windows.HasRecords()) {
            windows.First();
            const int imgId = IntOf(windows, "ImgID");
            // An image goes only when it carries this standard's id; a window that points at
            // another standard's image leaves that image in place.
            if (images.Locate(QStringLiteral("ImgID"), imgId) && IntOf(images, "StandardID") == standardId)
                images.DeleteRow();
            // Deleted whether or not an image was found, so each pass shortens the set and the
            // loop ends.
            windows.Delete();
        }
    }
    if (copyM.Active()) {
        std::vector<int> yjids;
        {
            AllRows all(copyM);
            copyM.SetFilter(IdFilter("StandardID", standardId));
            // The ids are collected before anything is written: setting StandardID to 0 drops a
            // row out of this very filter, which would disturb a walk over it.
            yjids = ShownYjids(copyM);
        }
        for (const int yjid : yjids) {
            ClearStandardOfComp(copyM, copyD, yjid);
            if (programM && programD && programM->Active() && programD->Active())
                ClearStandardOfComp(*programM, *programD, yjid);
        }
    }
    AllRows allStandards(standardM);
    // Located again because the earlier guard has ended. The standard goes last, after the rows
    // that refer to it.
    if (standardM.Locate(QStringLiteral("StandardID"), standardId))
        standardM.Delete();
    return true;
}

bool PictureLargeEnough(const Bitmap24 &picture, double pixelsPerMm)
{
    // The comparison is strict: at 50 pixels per mm the limit is 25, so a shorter side of 25 fails
    // and 26 passes.
    return std::min(picture.Width(), picture.Height()) > std::nearbyint(0.5 * pixelsPerMm);
}

bool OrderByLikeness(const StandardTables &standards, const Bitmap24 &componentPicture, double pixelsPerMm)
{
    if (!PictureLargeEnough(componentPicture, pixelsPerMm) || !standards.StandardM || !standards.StandardD ||
        !standards.StandardImg || !standards.StandardM->Active())
        return false;
    TdsStandardM &standardM = *standards.StandardM;
    TdsStandardD &windows = *standards.StandardD;
    TdsStandardImg &images = *standards.StandardImg;
    const bool scrollOn = standardM.AfterScrollEnabled();
    // The walk visits every standard, so the after-scroll handler stays off until the table has
    // reached its final row.
    standardM.EnableAfterScroll(false);
    try {
        // Sorting by resolution puts equal mmvsp1 values side by side, so the component picture is
        // resampled once per resolution. Cost is not in this index, so posting it does not move
        // the row under the walk.
        standardM.SetIndexFieldNames(QStringLiteral("mmvsp1;CompName"));
        AllRows allWindows(windows);
        AllRows allImages(images);
        double previousMmvsp1 = -1;
        Bitmap24 picture;
        for (standardM.First(); !standardM.Eof(); standardM.Next()) {
            const int standardId = IntOf(standardM, "StandardID");
            double mmvsp1 = 0;
            standardM.GetMmvsp1(mmvsp1);
            Bitmap24 standardPicture;
            standardM.GetImage(standardPicture);
            Bitmap24 body;
            windows.SetFilter(IdFilter("StandardID", standardId));
            for (windows.First(); !windows.Eof() && body.IsEmpty(); windows.Next()) {
                int imgId = 0, left = 0, top = 0, angle = 0;
                windows.GetImgPlacement(imgId, left, top, angle);
                if (!images.Locate(QStringLiteral("ImgID"), imgId))
                    continue;
                QString name, isBody, kind, isPublic, needInspect;
                images.GetImgInfo(name, isBody, kind, isPublic, needInspect);
                // The search ends at the first window whose image is marked as body; windows
                // without an image row are passed over.
                if (isBody != QStringLiteral("Y"))
                    continue;
                int width1 = 0, height1 = 0;
                images.GetWidth1Height1(width1, height1);
                ImageHelpers::CropRotatedBitmap(standardPicture, left, top, width1, height1, angle, body);
                break;
            }
            if (mmvsp1 != previousMmvsp1) {
                // Each resampling starts from the given picture, so losses do not add up. The
                // picture is only reduced: with 100 pixels per mm, a standard of 50 gets a
                // resampled copy and one of 100 gets the picture as it is.
                picture = componentPicture;
                if (mmvsp1 > 0 && mmvsp1 < pixelsPerMm)
                    ImageHelpers::RescaleBitmap(picture, mmvsp1, pixelsPerMm);
                previousMmvsp1 = mmvsp1;
            }
            double cost = kWorstCost;
            // The body must fit inside the picture to be searched for; otherwise the worst cost
            // stands and the standard sorts behind those with a lower score.
            if (!body.IsEmpty() && picture.Width() >= body.Width() && picture.Height() >= body.Height()) {
                uint32_t score = 0;
                int x = 0, y = 0;
                double dx = 0, dy = 0;
                MatchTemplate(picture, body, score, x, y, dx, dy, false, 2);
                cost = score;
            }
            standardM.Edit();
            standardM.SetCost(cost);
            standardM.Post();
        }
        standardM.SetIndexFieldNames(QStringLiteral("cost"));
        standardM.First();
    } catch (const std::exception &error) {
        // An exception ends the scoring but not the function, so the scroll setting is still
        // restored below.
        qCWarning(lcStandardLink) << "ordering the standards failed:" << error.what();
    }
    standardM.EnableAfterScroll(scrollOn);
    return true;
}

ImportOutcome ImportStandards(const QString &fileName, const StandardTables &standards)
{
    ImportOutcome outcome;
    if (!standards.StandardM || !standards.StandardD || !standards.StandardImg ||
        !QFileInfo(fileName).isFile())
        return outcome;
    // The global version is replaced by the file's own while its streams load, and is put back on
    // both the normal and the failing path.
    const int savedDBver = gProgDBver;
    try {
        TMulFile file(fileName, false);
        TdsProgMain header;
        LoadStream(file, header, "ProgM");
        header.First();
        int dbVer = 0;
        if (header.GetDBver(dbVer) && dbVer > 0)
            gProgDBver = dbVer;
        TdsStandardD srcD;
        LoadStream(file, srcD, "StandardD");
        srcD.SetIndexFieldNames(QStringLiteral("StandardID;ImgID;StandardIDD"));
        TdsStandardImg srcImg;
        srcImg.CreateTable();
        srcImg.SetContainer(&file);
        srcImg.SetTableName(QStringLiteral("StandardImg"));
        srcImg.LoadWithImages();
        srcImg.SetIndexFieldNames(QStringLiteral("StandardID;ImgID"));
        TdsStandardM srcM;
        srcM.CreateTable();
        srcM.SetContainer(&file);
        srcM.SetTableName(QStringLiteral("StandardM"));
        srcM.LoadWithImages();
        gProgDBver = savedDBver;
        // Set after all the streams have loaded, so a failure before this point reports opened as
        // false.
        outcome.opened = true;

        // Ids and items are copied out first, so the import loop does not depend on the row srcM
        // stands on.
        std::vector<std::pair<int, QString>> rows;
        for (srcM.First(); !srcM.Eof(); srcM.Next())
            rows.emplace_back(IntOf(srcM, "StandardID"),
                              srcM.GetFieldValue(QStringLiteral("Item")).toString());
        TdsStandardM &dstM = *standards.StandardM;
        for (const auto &[sourceId, item] : rows) {
            bool exists = false;
            {
                AllRows all(dstM);
                // Case is ignored: an item c12 in the file is skipped when the program already has
                // C12.
                exists = dstM.Locate(QStringLiteral("Item"), item, loCaseInsensitive);
            }
            if (exists) {
                outcome.skipped << item;
                continue;
            }
            int standardId = sourceId;
            AllRows allD(*standards.StandardD);
            AllRows allImg(*standards.StandardImg);
            if (PublicLibrary::ImportPublicStandard(srcM, srcD, QString(), 3, nullptr, standardId,
                                                    *standards.StandardImg, *standards.StandardD, dstM,
                                                    srcImg))
                ++outcome.imported;
        }
    } catch (const std::exception &error) {
        gProgDBver = savedDBver;
        qCWarning(lcStandardLink) << "importing standards from" << fileName << "failed:" << error.what();
    }
    return outcome;
}

std::optional<LookAt> LinkedCompPosition(TdsNcCompM &copyM, TdsNcCompD &copyD, const TSideDataManage *doc)
{
    if (!copyM.HasRecords())
        return std::nullopt;
    LookAt at;
    at.yjid = IntOf(copyM, "YJID");
    int markId = -1, jt0 = 0;
    copyM.GetMarkID(markId);
    copyM.GetJt0(jt0);
    double x = 0, y = 0;
    copyM.GetXmmYmm(x, y);
    // With Jt0 at 0 or below, the component's first window supplies the position; if it has no
    // window, the component's own values stay.
    if (jt0 <= 0) {
        AllRows all(copyD);
        copyD.SetFilter(IdFilter("YJID", at.yjid));
        if (copyD.HasRecords()) {
            copyD.First();
            copyD.GetXmmYmm(x, y);
        }
    }
    at.x = x;
    at.y = y;
    // The untransformed position is the default, and only a valid mark replaces it with machine
    // coordinates.
    if (doc && doc->IsMarkValid(markId))
        doc->Marks[static_cast<size_t>(markId)].Transform.BoardToMachine(x, y, at.x, at.y);
    return at;
}

} // namespace StandardLink
