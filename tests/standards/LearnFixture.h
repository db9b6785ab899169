#pragma once
// The learning windows' tests on the demonstration program: the program opened as the run's
// document, a run engine whose slot and FrameNG the windows use, and learn records made by a real
// vision worker that inspected a part of the board with a defect.

#include "foundation/RunMode.h"
#include "foundation/StandardHelpers.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsStandardImg.h"
#include "machine/DoVision.h"
#include "machine/ThreadManage.h"
#include "standards/FrmDerive.h"
#include "standards/LearnWindows.h"
#include "tests/machine/DemoRunDocument.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "tools/demo_generator/DemoProgram.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace learn_fixture {

using demorun::DemoFiles;

struct StandardRow
{
    bool found = false;
    int studyQty = 0;
    QString ngType;
    double dp = 0, ddp = 0, dpxs = 0;
    Bitmap24 packed;
};

class LearnRunFixture : public ::testing::Test, protected demorun::RunTables
{
protected:
    void SetUp() override
    {
        DemoFiles &files = DemoFiles::Get();
        ASSERT_TRUE(files.ok) << files.error.toStdString();
        setup = files.setup;
        TheMessageTable().SetActiveLanguage(2);
        OpenProgram();
        fields = PlanDemoFields(setup, partField);
        engine = std::make_unique<tThreadManage>(1);
        gThreadManage = engine.get();
        gUnattendedRun = false;
        gBatchStudy = false;
        gSavePass = false;
        gStandardsModified = true;
        gNgReviewMode = 2;
        gStudyMode = 0;
        gPauseMode = 0;
    }
    // The demonstration program as written, its run lists built.
    void OpenProgram()
    {
        gSideDataManage = nullptr;
        doc.reset();
        const QString copy = dir.write(QStringLiteral("Data/Demo.Dat"), ReadAll(DemoFiles::Get().program));
        doc = std::make_unique<TSideDataManage>(copy);
        ASSERT_TRUE(gProgramOpen.load());
        demorun::PrepareDocument(*doc, setup);
        Build(*doc);
    }
    void TearDown() override
    {
        SetRunHooks({});
        gThreadManage = nullptr;
        engine.reset();
        gSideDataManage = nullptr;
        doc.reset();
        gStudyMode = 1;
        gPauseMode = 1;
        gNgReviewMode = 2;
        gSavePass = false;
        TheMessageTable().SetActiveLanguage(1);
    }

    // Inspects the field of the part on the board (its defect set) in pause mode 0: every window of
    // the part is offered and its NG record, when it fails, goes to the engine's FrameNG. Returns
    // the first window's learn record.
    tLearnElement Capture(const std::string &part, BoardDefect defect)
    {
        VirtualBoard board = setup.board;
        board.SetDefect(part, defect);
        const BoardPart *p = setup.board.FindPart(part);
        const size_t index = static_cast<size_t>(p - setup.board.parts.data());
        size_t fieldIndex = 0;
        while (fieldIndex + 1 < fields.size() && fields[fieldIndex].jt != partField[index])
            ++fieldIndex;
        const DemoField &f = fields[fieldIndex];
        const int yjid = static_cast<int>(index) + 1;
        const BoardPicture picture = board.Render(setup.optics.pixelsPerMm);
        const Bitmap24 field = DemoFieldPicture(setup, picture, f.x, f.y);

        tLearnElement record;
        InitLearnRecord(record);
        bool taken = false;
        const int savedStudy = gStudyMode.load(), savedPause = gPauseMode.load();
        gStudyMode = 1;
        gPauseMode = 0;
        RunHooks hooks;
        hooks.OfferLearnRecord = [&](const tLearnOffer &o) {
            if (!taken && o.yjid == yjid) {
                tDoVision::FillLearnRecord(o, record);
                taken = true;
            }
            return true;
        };
        SetRunHooks(std::move(hooks));
        engine->FrameNG().EmptyTable();
        // A test starts with the standard tables unbound; the window binds them when it goes to the
        // back outside a run.
        StandardHelpers::BindStandardTables({gdsStandardM, gdsStandardD, gdsStandardImg}, false);
        tDoVision worker(0);
        worker.TakeComponentLists(components, windows);
        worker.SetResultTables(&yjng, &engine->FrameNG(), &jtNg);
        tJtEntry e;
        e.X = setup.boardOffsetX + f.x;
        e.Y = setup.boardOffsetY + f.y;
        e.JtID = f.jt;
        e.MarkIndex = 0;
        worker.ProcessField(static_cast<int>(fieldIndex), e, field);
        SetRunHooks({});
        RunHooks learn;
        RegisterLearnWindows(learn);
        SetRunHooks(std::move(learn));
        gStudyMode = savedStudy;
        gPauseMode = savedPause;
        EXPECT_TRUE(taken) << part;
        return record;
    }
    // The shifted chip's first window. A chip is symmetric, so its picture may match the standard
    // turned as well as straight; the tests take it as matched straight unless they turn it.
    tLearnElement Shifted(const std::string &part = std::string())
    {
        tLearnElement record = Capture(part.empty() ? ShiftedPart() : part, BoardDefect::Shifted);
        record.TxJd = 0;
        return record;
    }
    std::string PolarisedPart() const
    {
        for (const BoardPart &p : setup.board.parts)
            if (p.polarized)
                return p.name;
        return {};
    }
    std::string ShiftedPart() const
    {
        for (const BoardPart &p : setup.board.parts)
            if (p.kind == BoardPartKind::Chip)
                return p.name;
        return {};
    }

    static StandardRow Row(int imgId)
    {
        StandardRow r;
        // A learning window that went to the back outside a run bound the tables again.
        StandardHelpers::BindStandardTables({gdsStandardM, gdsStandardD, gdsStandardImg}, false);
        TdsStandardImg &t = *gdsStandardImg;
        t.SetFilter(QString());
        if (!t.Locate(QStringLiteral("ImgID"), imgId))
            return r;
        r.found = true;
        t.GetStudyQtyNgType(r.studyQty, r.ngType);
        t.GetDpDdpDpxs(r.dp, r.ddp, r.dpxs);
        t.GetCachedPackedImage(r.packed);
        return r;
    }
    static void SetStudyQty(int imgId, int qty)
    {
        TdsStandardImg &t = *gdsStandardImg;
        t.SetFilter(QString());
        ASSERT_TRUE(t.Locate(QStringLiteral("ImgID"), imgId));
        int old = 0;
        QString ngType;
        t.GetStudyQtyNgType(old, ngType);
        t.Edit();
        t.SetStudyQtyNgType(qty, ngType);
        t.Post();
    }
    bool NgRecord(const tLearnElement &r, QString *ngType = nullptr, QString *result = nullptr)
    {
        TdsFrameNG &t = engine->FrameNG();
        if (!t.Locate(QStringLiteral("YJID;YJIDD"), QVariantList{r.YJID, r.YJIDD}))
            return false;
        double dx = 0, dy = 0, da = 0, cy = 0;
        QString type;
        t.GetDeviation0(dx, dy, da, cy, type);
        if (ngType)
            *ngType = type;
        if (result)
            t.GetNGResult(*result);
        return true;
    }
    static bool Same(const Bitmap24 &a, const Bitmap24 &b)
    {
        if (a.Width() != b.Width() || a.Height() != b.Height())
            return false;
        for (int y = 0; y < a.Height(); ++y)
            if (memcmp(a.Row(y), b.Row(y), static_cast<size_t>(3 * a.Width())) != 0)
                return false;
        return true;
    }

    // The derive dialog about to open is confirmed from inside its modal loop.
    static void ConfirmDeriveDialogSoon()
    {
        QTimer::singleShot(0, [] {
            auto *derive = qobject_cast<TFrmDerive *>(QApplication::activeModalWidget());
            ASSERT_NE(derive, nullptr);
            derive->ConfirmEditActExecute();
        });
    }

    DemoSetup setup;
    TempFolder dir;
    std::unique_ptr<TSideDataManage> doc;
    std::vector<int> partField;
    std::vector<DemoField> fields;
    std::unique_ptr<tThreadManage> engine;
    ScriptedDialogs dialogs;
};

} // namespace learn_fixture
