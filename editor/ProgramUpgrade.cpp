/*
 * Brings an open program's tables up to the data module's layout, one version step after another,
 * and has the result saved. The version is read once from the first ProgM row; each step compares
 * itself with that number, so an old program falls through all steps from its own onward. Small
 * guard objects switch off grids, scroll handling and detail links for the scope in which a table
 * is rewritten, and put them back on any exit. Steps post the version they reach, so a refusal
 * midway leaves the tables and the posted version in agreement in memory. Only a run flagged as
 * upgraded reaches the save at the end.
 */
#include "editor/ProgramUpgrade.h"

#include "editor/ProgramFileActions.h"
#include "foundation/OldProgramResolution.h"
#include "foundation/StartupData.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/DM.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsMarkData.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgList.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"

#include <QHash>

#include <vector>

namespace ProgramUpgrade {

namespace {

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

void PostDBver(int version)
{
    // The version is read from and written to the first row, so the cursor goes there before the
    // edit.
    gdsProgMain->First();
    gdsProgMain->Edit();
    gdsProgMain->SetDBver(version);
    gdsProgMain->Post();
}

// Edits and posts every row of the table, filter and master link taken off meanwhile.
template <typename Change> void ForEveryRow(TDataSetRW &table, Change change)
{
    // Without a filter or master link in force, the loop also reaches rows hidden by the current
    // view, for instance those of another side.
    AllRows all(table);
    for (table.First(); !table.Eof(); table.Next()) {
        table.Edit();
        change(table);
        table.Post();
    }
}

// The tables' bound grids and detail tables follow no change while the upgrade runs; each gets one
// refresh when it ends, however it ends.
class ControlsQuiet
{
public:
    explicit ControlsQuiet(std::vector<TDataSetRW *> tables) : m_tables(std::move(tables))
    {
        // The pointers are borrowed and not tested for null here; UpgradeProgramData checks every
        // table before it builds this object.
        for (TDataSetRW *table : m_tables)
            table->EnableControls(false);
    }
    ~ControlsQuiet()
    {
        for (TDataSetRW *table : m_tables)
            table->EnableControls(true);
    }
    ControlsQuiet(const ControlsQuiet &) = delete;
    ControlsQuiet &operator=(const ControlsQuiet &) = delete;

private:
    std::vector<TDataSetRW *> m_tables;
};

// The side table's after-scroll handling (the overview's side loader) is off while it is rewritten.
class SideScrollDetached
{
public:
    // The handler's state is read before the body switches it off, so a handler that was already
    // off stays off afterwards.
    explicit SideScrollDetached(TDataSetRW &sides) : m_sides(sides), m_attached(sides.AfterScrollEnabled())
    {
        m_sides.EnableAfterScroll(false);
    }
    ~SideScrollDetached() { m_sides.EnableAfterScroll(m_attached); }
    SideScrollDetached(const SideScrollDetached &) = delete;
    SideScrollDetached &operator=(const SideScrollDetached &) = delete;

private:
    TDataSetRW &m_sides;
    bool m_attached;
};

// The NC data window's grids are detached while the component table is rewritten.
class NcGridsDetached
{
public:
    // Keeps a reference to the hooks, which must therefore outlive the object. Unlike
    // SideScrollDetached it remembers no earlier state: its end attaches the grids
    // unconditionally, so two of these must not be nested, or the inner one would attach them too
    // early.
    explicit NcGridsDetached(const UpgradeHooks &hooks) : m_hooks(hooks)
    {
        if (m_hooks.SetNcDataLinksActive)
            m_hooks.SetNcDataLinksActive(false);
    }
    ~NcGridsDetached()
    {
        if (m_hooks.SetNcDataLinksActive)
            m_hooks.SetNcDataLinksActive(true);
    }
    NcGridsDetached(const NcGridsDetached &) = delete;
    NcGridsDetached &operator=(const NcGridsDetached &) = delete;

private:
    const UpgradeHooks &m_hooks;
};

// The standard tables' detail links are cut while they are converted; StandardD follows StandardM
// on "StandardID" and StandardImg follows StandardD on "ImgID" again afterwards.
class StandardLinksCut
{
public:
    StandardLinksCut()
    {
        QString fields;
        // The present masters are kept for the destructor. The field names that come with them are
        // dropped, since the links are restored on fixed names.
        gdsStandardD->GetMaster(m_windowsMaster, fields);
        gdsStandardImg->GetMaster(m_imagesMaster, fields);
        gdsStandardD->SetMaster(nullptr, QString());
        gdsStandardImg->SetMaster(nullptr, QString());
    }
    ~StandardLinksCut()
    {
        // A table that had no master before gets none now.
        if (m_windowsMaster)
            gdsStandardD->SetMaster(m_windowsMaster, QStringLiteral("StandardID"));
        if (m_imagesMaster)
            gdsStandardImg->SetMaster(m_imagesMaster, QStringLiteral("ImgID"));
    }
    StandardLinksCut(const StandardLinksCut &) = delete;
    StandardLinksCut &operator=(const StandardLinksCut &) = delete;

private:
    TDataSource *m_windowsMaster = nullptr;
    TDataSource *m_imagesMaster = nullptr;
};

// Version 6: a component takes the angle of its body window when that is a real angle (not -1)
// and differs from its own.
void TakeBodyWindowAngles(TSideDataManage &doc)
{
    // The angles are gathered first in one pass over the windows, so each component needs only a
    // lookup instead of a search through all windows.
    QHash<int, int> bodyAngle; // YJID -> Jd of its first body window
    {
        const TClientDataSet &windows = doc.NcCompD->DataSet();
        const TField *yjid = windows.FindField(QStringLiteral("YJID"));
        const TField *isBody = windows.FindField(QStringLiteral("IsBody"));
        const TField *jd = windows.FindField(QStringLiteral("Jd"));
        if (!yjid || !isBody || !jd)
            return;
        // Lifts the filter and master link, so that RecordCount and ValueAt cover the windows of
        // all components and not just those of the current one.
        AllRows all(*doc.NcCompD);
        for (int i = 0; i < windows.RecordCount(); ++i) {
            const QVariant angle = windows.ValueAt(i, jd->Index());
            const int id = windows.ValueAt(i, yjid->Index()).toInt();
            // Only the first body window of a component counts. If YJID 12 has body windows with
            // 90 and then 180, the map keeps 90 and the second is skipped.
            if (windows.ValueAt(i, isBody->Index()).toString() != QLatin1String("Y") ||
                bodyAngle.contains(id))
                continue;
            bool isInteger = false;
            // A null or unconvertible angle is stored as -1 rather than left out. The entry then
            // blocks later body windows of the same component, and the -1 makes the second loop
            // leave that component alone.
            const int value = angle.isNull() ? -1 : angle.toInt(&isInteger);
            bodyAngle.insert(id, isInteger ? value : -1);
        }
    }
    AllRows all(*doc.NcCompM);
    TdsNcCompM &comps = *doc.NcCompM;
    for (comps.First(); !comps.Eof(); comps.Next()) {
        const int id = comps.GetFieldValue(QStringLiteral("YJID")).toInt();
        const auto body = bodyAngle.constFind(id);
        // Components without a body window, with -1 or with an equal angle are passed over without
        // an edit, so only rows that really change are posted.
        if (body == bodyAngle.constEnd() || *body == -1 ||
            *body == comps.GetFieldValue(QStringLiteral("Jd")).toInt())
            continue;
        comps.Edit();
        comps.SetFieldValue(QStringLiteral("Jd"), *body);
        comps.Post();
    }
}

// The identification codes of the program list are cleared (their side layout changed) and the
// list saved.
void ClearListedCodes()
{
    // Without an open program list there is nothing to clear, and the upgrade goes on.
    if (!gdsProgList || !gdsProgList->Active())
        return;
    ForEveryRow(*gdsProgList,
                [](TDataSetRW &row) { row.SetFieldValue(QStringLiteral("AppFilePath"), QString()); });
    // The list is saved at once, separately from the program. The caller gets here only after its
    // last possible refusal, so a refused run never clears the codes in this step.
    ProgramFileActions::SaveProgramList();
}

} // namespace

// The version in v never changes during the run, even though reached posts new ones. A program of
// version 22 thus skips steps 1 to 10, runs 11 to 15 and posts 23, 26, 27, 28 and 29 in turn; one
// of version 29 matches no step and ends as NotUpgraded. New steps belong at the end, with a
// higher bound.
UpgradeEnd UpgradeProgramData(const UpgradeHooks &hooks)
{
    TSideDataManage *document = gSideDataManage;
    // Every table used below is tested here once, before references to them are formed; the steps
    // themselves test none again.
    if (!gProgramOpen.load() || !document || !gdsProgMain || !gdsProgMain->HasRecords() ||
        !document->ProgSide || !document->MarkData || !document->MarkJT0 || !document->NcCompM ||
        !document->NcCompD || !gdsStandardM || !gdsStandardD || !gdsStandardImg || !gdsBlock)
        return UpgradeEnd::NoProgram;
    TSideDataManage &doc = *document;
    TDM &dm = TheDM();
    TdsProgSide &sides = *doc.ProgSide;
    TdsNcCompM &comps = *doc.NcCompM;

    int v = kCurrentProgDBver;
    gdsProgMain->First();
    gdsProgMain->GetDBver(v);
    bool upgraded = false;
    // A step done: its version posted, the program marked upgraded.
    const auto reached = [&upgraded](int version) {
        PostDBver(version);
        upgraded = true;
    };
    // Declared ahead of the steps so that it outlives the guards inside them. Its refresh comes on
    // return, after the save and the closing message, and on a refusal too.
    const ControlsQuiet quiet({gdsProgMain, &sides, doc.MarkData.get(), doc.MarkJT0.get(), &comps,
                               doc.NcCompD.get(), gdsStandardM, gdsStandardD, gdsStandardImg, gdsBlock});
    // Must be asked before a step touches the standard tables, so that a refusal leaves that step
    // wholly undone. An unset hook counts as a closed window.
    const auto refused = [&hooks] {
        if (!hooks.StandardLinkWindowOpen || !hooks.StandardLinkWindowOpen())
            return false;
        TheDialogs().ShowTimedMessage(Msg("S2464"));
        return true;
    };
    // The scroll guard ends with the conversion; a step that also walks through the sides needs
    // its own guard around both, as steps 1 and 4 have.
    const auto convertSides = [&] {
        const SideScrollDetached detached(sides);
        sides.ConvertLayout(dm.CDSProgSide);
    };
    // With clearFilter the component filter is removed for good, not put back after the
    // conversion.
    const auto convertComps = [&](bool clearFilter) {
        const NcGridsDetached detached(hooks);
        if (clearFilter)
            comps.SetFilter(QString());
        comps.ConvertLayout(dm.CDSNCCompM);
    };
    const auto convertStandardImages = [&] {
        const StandardLinksCut cut;
        gdsStandardImg->ConvertLayout(dm.CDSStandardImg);
    };

    // 1. Red glue and the application mode of the sides.
    if (v < 6) {
        // Covers the row loop as well, because moving through the sides would otherwise run the
        // after-scroll handler for each of them.
        const SideScrollDetached detached(sides);
        sides.ConvertLayout(dm.CDSProgSide);
        ForEveryRow(sides, [v](TDataSetRW &side) {
            // Version 5 keeps its stored threshold values and only gets mode 1, red glue. Older
            // versions get the fixed threshold values and mode 0.
            if (v == 5) {
                side.SetFieldValue(QStringLiteral("AppliModelID"), 1);
            } else {
                side.SetFieldValue(QStringLiteral("FZ"), 150.0);
                side.SetFieldValue(QStringLiteral("RedMaxYz"), 200);
                side.SetFieldValue(QStringLiteral("RedArea"), 5.0);
                side.SetFieldValue(QStringLiteral("AppliModelID"), 0);
            }
        });
        reached(6);
    }
    // 2. Component angles from their body windows.
    if (v < 7) {
        // Only a program read as version 6 has its angles taken over; older ones pass straight to
        // 7 with their component angles unchanged.
        if (v == 6) {
            const NcGridsDetached detached(hooks);
            TakeBodyWindowAngles(doc);
        }
        reached(7);
    }
    // 3. Standards.
    if (v < 10) {
        if (refused())
            return UpgradeEnd::Refused;
        {
            const StandardLinksCut cut;
            gdsStandardM->ConvertLayout(dm.CDSStandardM);
            gdsStandardD->ConvertLayout(dm.CDSStandardD);
            gdsStandardImg->ConvertLayout(dm.CDSStandardImg);
        }
        reached(10);
    }
    // 4. Resolution (version 14 included) and the background of the sides.
    if (v <= 14) {
        if (refused())
            return UpgradeEnd::Refused;
        const double machine = gPixelsPerMm.load();
        // Starts at the machine's own resolution as the value offered. The answer decides only the
        // upgraded flag: the tables below are converted and filled with scale either way.
        double scale = machine;
        const bool chosen = AskOldProgramResolution(machine, scale);
        {
            const StandardLinksCut cut;
            gdsStandardM->ConvertLayout(dm.CDSStandardM);
            ForEveryRow(*gdsStandardM, [scale](TDataSetRW &standard) {
                standard.SetFieldValue(QStringLiteral("mmvsp1"), scale);
            });
        }
        {
            const SideScrollDetached detached(sides);
            sides.ConvertLayout(dm.CDSProgSide);
            ForEveryRow(sides, [v, scale](TDataSetRW &side) {
                // Versions 13 and 14 keep their stored background colours and limit; only the
                // resolution is written for them.
                if (v < 13) {
                    for (const char *name : {"BackR1", "BackG1", "BackB1", "BackR2", "BackG2", "BackB2",
                                             "BackR3", "BackG3", "BackB3"})
                        side.SetFieldValue(QString::fromLatin1(name), 0.0);
                    side.SetFieldValue(QStringLiteral("BackYz"), 50.0);
                }
                side.SetFieldValue(QStringLiteral("mmvsp1"), scale);
            });
        }
        doc.MarkData->ConvertLayout(dm.CDSMarkData);
        ForEveryRow(*doc.MarkData, [scale](TDataSetRW &mark) {
            // Both marks of a row carry a resolution of their own, so both are set to the same
            // scale as the standards, sides and components.
            mark.SetFieldValue(QStringLiteral("Mark1mmvsp1"), scale);
            mark.SetFieldValue(QStringLiteral("Mark2mmvsp1"), scale);
        });
        {
            const NcGridsDetached detached(hooks);
            comps.ConvertLayout(dm.CDSNCCompM);
            ForEveryRow(comps, [scale](TDataSetRW &comp) {
                comp.SetFieldValue(QStringLiteral("mmvsp1"), scale);
                comp.SetFieldValue(QStringLiteral("Jt90"), 0);
            });
        }
        // Comes after sides, marks and components are all rewritten. The scroll handler was off
        // meanwhile, so nothing else in this step has reloaded the view.
        if (hooks.ReloadSideView)
            hooks.ReloadSideView();
        // Not done through reached, because here the flag takes the answer to the resolution
        // question instead of a plain true.
        PostDBver(14);
        upgraded = chosen;
    }
    // 5.
    if (v < 17)
        convertSides();
    // 6.
    if (v < 18) {
        doc.MarkJT0->ConvertLayout(dm.CDSJTData);
        doc.MarkData->ConvertLayout(dm.CDSMarkData);
        reached(18);
    }
    // 7.
    if (v < 19) {
        // At this point the posted version is 18, whether read or just reached, so a refusal here
        // leaves the program marked as done up to step 6. Steps 7 to 9 post nothing themselves and
        // are covered by the 22 of step 10.
        if (refused())
            return UpgradeEnd::Refused;
        convertStandardImages();
    }
    // 8.
    if (v < 20)
        convertComps(false);
    // 9.
    if (v < 21)
        convertSides();
    // 10. Camera positions; components no longer taken as glue.
    if (v < 22) {
        doc.MarkJT0->ConvertLayout(dm.CDSJTData);
        {
            const NcGridsDetached detached(hooks);
            comps.SetFilter(QString());
            AllRows all(comps);
            for (comps.First(); !comps.Eof(); comps.Next()) {
                // Walks the rows by hand instead of through ForEveryRow so that only components
                // marked "Y" are edited; any other value stays as it is.
                if (comps.GetFieldValue(QStringLiteral("Jg")).toString() != QLatin1String("Y"))
                    continue;
                comps.Edit();
                comps.SetFieldValue(QStringLiteral("Jg"), QStringLiteral("N"));
                comps.Post();
            }
        }
        reached(22);
    }
    // 11.
    if (v < 23) {
        convertComps(true);
        reached(23);
    }
    // 12. Fields dropped from components and standard images, the stop position of the sides.
    if (v < 26) {
        // Looks at the fields present and not just at the version, since an earlier step of the
        // same run may already have converted the table. CompCategory and rMin mark an old layout
        // by being there, StopXmm by being absent.
        if (comps.FieldExists(QStringLiteral("CompCategory")))
            convertComps(true);
        if (gdsStandardImg->FieldExists(QStringLiteral("rMin"))) {
            if (refused())
                return UpgradeEnd::Refused;
            convertStandardImages();
        }
        if (!sides.FieldExists(QStringLiteral("StopXmm"))) {
            convertSides();
            ClearListedCodes();
        }
        // ProgM holds the version itself, so it is converted before reached writes 26 into its
        // row.
        gdsProgMain->ConvertLayout(dm.CDSProgM);
        reached(26);
    }
    // 13.
    if (v < 27) {
        gdsBlock->ConvertLayout(dm.CdsBlock);
        reached(27);
    }
    // 14. Board-code kind of the components.
    if (v < 28) {
        {
            const NcGridsDetached detached(hooks);
            comps.ConvertLayout(dm.CDSNCCompM);
            ForEveryRow(comps, [](TDataSetRW &comp) { comp.SetFieldValue(QStringLiteral("CodeType"), 0); });
        }
        reached(28);
    }
    // 15.
    if (v < 29) {
        // The same target layout as in step 13. For versions 27 and 28 this is the only conversion
        // of the block table; older ones pass through both.
        gdsBlock->ConvertLayout(dm.CdsBlock);
        reached(29);
    }
    // 16.
    if (!upgraded)
        return UpgradeEnd::NotUpgraded;
    if (hooks.SaveProgram)
        hooks.SaveProgram();
    TheDialogs().ShowDialog(Msg("S2460"), kDialogHint, true);
    return UpgradeEnd::Saved;
}

} // namespace ProgramUpgrade
