/*
 * Changes many standards in one pass by walking the shared cursors of StandardM, StandardD and
 * StandardImg. Changes that touch images by kind go through ForEachImage or ForEachImageBeside,
 * which open a StandardLoop, pick images by a test and wrap each change in Edit and Post.
 * DeleteAllDerived and ClearStudy use the same StandardLoop bracket around walks of their own. The
 * loop object must exist before a cursor moves, because its constructor remembers the current
 * standard. The two service code functions stand apart and work on the settings file.
 */
#include "standards/BulkStandardChanges.h"

#include "foundation/ImageHelpers.h"
#include "foundation/PasswordStore.h"
#include "foundation/core/Paths.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "platform/ini/IniFile.h"
#include "standards/WindowEditing.h"
#include "vision/WaveSolderCheck.h"

#include <QVariant>

#include <set>
#include <vector>

namespace BulkChanges {

namespace {

const QString kSettingsFile = QStringLiteral("SPCIni.Ini");
const QString kSection = QStringLiteral("StandardLink");
const QString kKey = QStringLiteral("ServiceCode");
// The salted hash of the default service code (the code itself is kept nowhere).
const QString kDefaultCodeHash = QStringLiteral(
    "$argon2id$v=19$m=65536,t=2,p=1$NURm6EdO4uphV3/qJsIK1Q$Vn6fiV+pC1uQujLx09H51SoqnFfuyQer2xSkQf5Qr3k");

// Keeps the stored letter case, so a direct comparison with the result tells "Crest" from "CREST".
QString KindOf(const TdsStandardImg &images)
{
    return images.GetFieldValue(QStringLiteral("InspectKind")).toString();
}

// Folds the stored kind alone, so kind must be passed in upper case.
bool IsKind(const TdsStandardImg &images, const char *kind)
{
    return KindOf(images).toUpper() == QLatin1String(kind);
}

// A value that does not convert to a number gives 0, which the GP tests read as no group.
int IntOf(const TDataSetRW &table, const char *field)
{
    return table.GetFieldValue(QLatin1String(field)).toInt();
}

// change(images) on every image of the listed standards that test accepts; the count changed.
template <class Test, class Change> int ForEachImage(const StandardTables &tables, Test test, Change change)
{
    int changed = 0;
    StandardLoop loop(tables);
    TdsStandardImg &images = *tables.StandardImg;
    loop.ForEachStandard([&](int) {
        for (images.First(); !images.Eof(); images.Next()) {
            if (!test(images))
                continue;
            images.Edit();
            change(images);
            images.Post();
            ++changed;
        }
    });
    return changed;
}

// Moves the image cursor and leaves it on the match, so a caller must start its own walk with
// First.
bool StandardHasKind(TdsStandardImg &images, const char *kind)
{
    for (images.First(); !images.Eof(); images.Next())
        if (IsKind(images, kind))
            return true;
    return false;
}

bool Ready(const StandardTables &tables)
{
    return tables.StandardM && tables.StandardD && tables.StandardImg && tables.StandardM->Active() &&
           tables.StandardD->Active() && tables.StandardImg->Active();
}

} // namespace

bool ServiceCodeMatches(const QString &typed)
{
    if (typed.isEmpty())
        return false;
    const TIniFile settings(AppFile(kSettingsFile));
    // A setting of blanks alone counts as missing and falls back to the built-in hash.
    const QString stored = settings.ReadString(kSection, kKey, QString()).trimmed();
    return PasswordStore::PasswordMatches(typed.toUpper(), stored.isEmpty() ? kDefaultCodeHash : stored);
}

bool StoreServiceCode(const QString &code)
{
    // Upper-cased here just as in ServiceCodeMatches; if one side folded differently, a code with
    // letters would stop matching.
    const QString hash = PasswordStore::ScramblePassword(code.toUpper());
    // The earlier setting stays when hashing fails. An empty value written here would bring the
    // built-in hash back into force.
    if (hash.isEmpty())
        return false;
    TIniFile settings(AppFile(kSettingsFile));
    return settings.WriteString(kSection, kKey, hash);
}

StandardLoop::StandardLoop(const StandardTables &tables) : m_tables(tables)
{
    if (!Ready(m_tables))
        return;
    // Without records m_currentId stays 0, and the destructor then skips the Locate.
    if (m_tables.StandardM->HasRecords())
        m_tables.StandardM->GetStandardID(m_currentId);
    // The links go off first and come back last in the destructor, so the cursor moves and the
    // relinking in between happen with them off.
    TheStandardHelperHost().SetStandardLinksActive(false);
    m_tables.StandardImg->GetMaster(m_imageMaster, m_imageMasterFields);
    m_tables.StandardImg->SetMaster(nullptr, QString());
}

StandardLoop::~StandardLoop()
{
    if (!Ready(m_tables))
        return;
    if (m_currentId > 0)
        m_tables.StandardM->Locate(QStringLiteral("StandardID"), m_currentId);
    m_tables.StandardImg->SetFilter(QString());
    if (m_imageMaster)
        m_tables.StandardImg->SetMaster(m_imageMaster, QStringLiteral("ImgID"));
    TheStandardHelperHost().SetStandardLinksActive(true);
}

// body may move the StandardImg cursor freely but must leave StandardM where it is, since Next
// continues from that row.
void StandardLoop::ForEachStandard(const std::function<void(int)> &body)
{
    if (!Ready(m_tables))
        return;
    TdsStandardM &standards = *m_tables.StandardM;
    for (standards.First(); !standards.Eof(); standards.Next()) {
        int standardId = 0;
        standards.GetStandardID(standardId);
        // Standard 12 gives the filter "StandardID=12", which confines First and Next on
        // StandardImg to that standard's images.
        m_tables.StandardImg->SetFilter(QStringLiteral("StandardID=%1").arg(standardId));
        body(standardId);
    }
}

int SetErrorFactor(const StandardTables &tables, double factor, const QString &kind)
{
    return ForEachImage(
        tables, [&kind](const TdsStandardImg &images) { return kind.isEmpty() || KindOf(images) == kind; },
        [factor](TdsStandardImg &images) {
            // The three values are written together, so DP and DDP are read first and handed back.
            // DP 3, DDP 1, DPXS 1 with factor 1.5 becomes 3, 1, 1.5.
            double dp = 0, ddp = 0, dpxs = 1;
            images.GetDpDdpDpxs(dp, ddp, dpxs);
            images.SetDpDdpDpxs(dp, ddp, factor);
        });
}

// The kind must match in letter case. An empty kind selects images whose kind is empty, whereas
// SetErrorFactor takes it as all kinds.
int SetNeedInspect(const StandardTables &tables, const QString &kind, bool inspect)
{
    return ForEachImage(
        tables, [&kind](const TdsStandardImg &images) { return KindOf(images) == kind; },
        [inspect](TdsStandardImg &images) {
            images.SetFieldValue(QStringLiteral("NeedInspect"),
                                 inspect ? QStringLiteral("Y") : QStringLiteral("N"));
        });
}

int DeleteAllDerived(const StandardTables &tables)
{
    int groups = 0;
    StandardLoop loop(tables);
    TdsStandardD &windows = *tables.StandardD;
    loop.ForEachStandard([&](int standardId) {
        // The group numbers are collected before any group is dissolved, because DissolveGroup
        // changes the rows this walk stands on. Windows with GP 2, 2, 5 and 0 give the set {2, 5}
        // and add 2 to the result, which counts groups and not windows.
        std::set<int> gps;
        for (windows.First(); !windows.Eof(); windows.Next())
            if (IntOf(windows, "GP") > 0)
                gps.insert(IntOf(windows, "GP"));
        for (const int gp : gps)
            WindowEditing::DissolveGroup(tables, standardId, gp);
        groups += static_cast<int>(gps.size());
    });
    return groups;
}

// change(image) on every image of kind target in the listed standards that have an image of kind
// required; the count changed.
template <class Change>
int ForEachImageBeside(const StandardTables &tables, const char *required, const char *target, Change change)
{
    int changed = 0;
    StandardLoop loop(tables);
    TdsStandardImg &images = *tables.StandardImg;
    loop.ForEachStandard([&](int) {
        if (!StandardHasKind(images, required))
            return;
        for (images.First(); !images.Eof(); images.Next())
            if (IsKind(images, target)) {
                images.Edit();
                change(images);
                images.Post();
                ++changed;
            }
    });
    return changed;
}

int SwitchOffCafBesideShort2(const StandardTables &tables)
{
    return ForEachImageBeside(tables, "SHORT2", "CAF", [](TdsStandardImg &images) {
        images.SetFieldValue(QStringLiteral("NeedInspect"), QStringLiteral("N"));
    });
}

int ApplyWaveSolderDefaults(const StandardTables &tables)
{
    // Required and target kind are the same here, so this comes down to all CREST images of the
    // listed standards.
    return ForEachImageBeside(tables, "CREST", "CREST", [](TdsStandardImg &images) {
        // Pick-up on, fill off, direction not free (DwkL only without a mask).
        images.SetAreaOptions(gWSSolder.bfhBrightfz, gWSSolder.bfhHoleAdjust, true, false, false);
    });
}

int SetCrestThresholds(const StandardTables &tables, int shortFz, int tyFz)
{
    return ForEachImage(
        tables, [](const TdsStandardImg &images) { return IsKind(images, "CREST"); },
        [shortFz, tyFz](TdsStandardImg &images) {
            images.SetFieldValue(QStringLiteral("SHORTFZ"), shortFz);
            images.SetFieldValue(QStringLiteral("TyFz"), tyFz);
        });
}

int ClearStudy(const StandardTables &tables)
{
    int changed = 0;
    // Used for its bracket alone: ForEachStandard is not called, as the walk below runs over
    // StandardD directly. With tables that are not ready, its constructor and destructor do
    // nothing.
    StandardLoop loop(tables);
    if (!Ready(tables))
        return 0;
    TdsStandardD &windows = *tables.StandardD;
    TdsStandardImg &images = *tables.StandardImg;
    TDataSource *master = nullptr;
    QString masterFields;
    windows.GetMaster(master, masterFields);
    windows.SetMaster(nullptr, QString());
    // Locate below has to find images of any standard. With a filter left on, windows of other
    // standards would look as if they had no image and be deleted.
    images.SetFilter(QString());
    // StandardD's master comes back on every path.
    struct Relink
    {
        TdsStandardD &windows;
        TDataSource *master;
        // Declared after loop and so destroyed before it: StandardD is linked again by the time
        // loop moves StandardM back to the remembered standard.
        ~Relink()
        {
            if (master)
                windows.SetMaster(master, QStringLiteral("StandardID"));
        }
    } relink{windows, master};
    std::vector<int> deletedImages;
    windows.First();
    while (!windows.Eof()) {
        const int imgId = IntOf(windows, "ImgID");
        if (!images.Locate(QStringLiteral("ImgID"), imgId)) {
            windows.Delete(); // the next row becomes current
            ++changed;
            continue;
        }
        const QString kind = KindOf(images);
        // Windows of other kinds are passed over and not counted.
        if (!ImageHelpers::IsBodyKind(kind) && kind != QLatin1String("SHORT")) {
            windows.Next();
            continue;
        }
        bool derived = false;
        windows.GetDeriveFlag(derived);
        const int gp = IntOf(windows, "GP");
        if (derived && gp > 0) {
            // StandardImg still stands on the row Locate found, so the image goes first and its
            // window after it. Delete makes the next window current, hence no Next here.
            images.DeleteRow();
            windows.Delete();
            ++changed;
            continue;
        }
        int studyQty = 0;
        QString ngType;
        // Read first because the count and NGType are written as a pair: a count of 7 becomes 0
        // while NGType goes back unchanged.
        images.GetStudyQtyNgType(studyQty, ngType);
        images.Edit();
        images.SetDpDdpDpxs(0, 0, 1);
        images.SetStudyQtyNgType(0, ngType);
        if (gp > 0)
            images.SetGP(0);
        images.Post();
        if (gp > 0) {
            windows.Edit();
            windows.SetGP(0);
            windows.Post();
        }
        ++changed;
        windows.Next();
    }
    return changed;
}

} // namespace BulkChanges
