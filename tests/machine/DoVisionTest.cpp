// The vision workers inspect the fields of the virtual board against the demonstration program:
// the records of the board name exactly the defective components, follow the review and mask
// rules, are the same on one and on four threads, and a window without standard pictures fails.

#include "machine/DoVision.h"

#include "foundation/AoiSys.h"
#include "foundation/RunMode.h"
#include "foundation/StandardHelpers.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsJtImg.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "foundation/store/dsYJNG.h"
#include "machine/RunLists.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "tests/support/TempFolder.h"
#include "tools/demo_generator/DemoProgram.h"
#include "vision/PictureCodecs.h"
#include "vision/Zbzh.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <set>
#include <thread>

namespace {

struct FrameRow
{
    int yjid = 0;
    int yjidd = 0;
    QString ngType;
    QString ngResult;
    double dx0 = 0, dy0 = 0;
    bool hasPictures = false;
    bool operator==(const FrameRow &o) const
    {
        return yjid == o.yjid && yjidd == o.yjidd && ngType == o.ngType && ngResult == o.ngResult;
    }
};

struct CompRow
{
    int yjid = 0;
    QString loc;
    QString firstNg;
    bool hasBase = false;
};

// The written demonstration program, shared by the tests of this file.
class DemoFiles
{
public:
    static DemoFiles &Get()
    {
        static DemoFiles files;
        return files;
    }
    DemoSetup setup;
    TempFolder dir;
    QString program;
    QString error;
    bool ok = false;

private:
    DemoFiles()
    {
        setup = DefaultDemoSetup();
        setup.board.ClearDefects();
        program = dir.file(QStringLiteral("Data/Demo.Dat"));
        QDir().mkpath(dir.file(QStringLiteral("Data")));
        ok = WriteDemoProgram(setup, program, error);
    }
};

class DoVisionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DemoFiles &files = DemoFiles::Get();
        ASSERT_TRUE(files.ok) << files.error.toStdString();
        setup = files.setup;
        TheMessageTable().SetActiveLanguage(2);
        const QString copy = dir.write(QStringLiteral("Data/Demo.Dat"), ReadAll(files.program));
        doc = std::make_unique<TSideDataManage>(copy);
        ASSERT_TRUE(gProgramOpen.load());
        gSideDataManage = doc.get();
        StandardHelpers::BindStandardTables({gdsStandardM, gdsStandardD, gdsStandardImg}, false);
        doc->NcCompD->SetMaster(nullptr, QString());
        doc->NcCompM->SetFilter(QString());
        doc->NcCompD->SetFilter(QString());
        doc->SideName = QString::fromLatin1(kDemoSideName);

        const double ppm = setup.optics.pixelsPerMm;
        gPixelsPerMm = ppm;
        gAoiSys.PixelsPerMmX = ppm;
        gAoiSys.PixelsPerMmY = ppm;
        gAoiSys.LensAngle = 0;
        SetLensCoefficients(LensCoefficients::Default(ppm));
        for (TMarkData &mark : doc->Marks) {
            if (!mark.Used())
                continue;
            // The board lies square on the table at its offset.
            mark.Transform.SetFromMarks(nullptr, nullptr, nullptr, nullptr, 0, setup.boardOffsetX,
                                        setup.boardOffsetY, 0);
            mark.Found = true;
        }
        gStudyMode = 1;
        gPauseMode = 1;
        gUnattendedRun = true;
        gNgReviewMode = 1;
        gPositionMode = 0;
        gSavePass = false;
        gJtImgFromNgTable = false;
        gStandardsModified = true;

        components.CreateTable();
        windows.CreateTable();
        yjng.CreateTable();
        frameNg.CreateTable();
        jtNg.CreateTable();
        ComponentListInput input;
        input.components = doc->NcCompM.get();
        input.windows = doc->NcCompD.get();
        input.side = doc->SideName;
        input.pixelsPerMm = ppm;
        BuildComponentLists(input, components, windows, yjng);
        partField.clear();
        fields = PlanDemoFields(setup, partField);
    }
    void TearDown() override
    {
        gSideDataManage = nullptr;
        doc.reset();
        gUnattendedRun = false;
        gNgReviewMode = 2;
        gPositionMode = 0;
        gSavePass = false;
        gStudyMode = 1;
        gPauseMode = 1;
        TheMessageTable().SetActiveLanguage(1);
    }

    tJtEntry Entry(const DemoField &f) const
    {
        tJtEntry e;
        e.X = setup.boardOffsetX + f.x;
        e.Y = setup.boardOffsetY + f.y;
        e.JtID = f.jt;
        e.MarkIndex = 0;
        return e;
    }

    // Every field of the board inspected by `threads` workers at once, the user-interface thread
    // serving their record calls meanwhile.
    void InspectBoard(const VirtualBoard &board, int threads)
    {
        const BoardPicture picture = board.Render(setup.optics.pixelsPerMm);
        std::vector<Bitmap24> pictures;
        for (const DemoField &f : fields)
            pictures.push_back(DemoFieldPicture(setup, picture, f.x + pictureShiftX, f.y + pictureShiftY));
        std::vector<std::unique_ptr<tDoVision>> workers;
        for (int i = 0; i < threads; ++i) {
            workers.push_back(std::make_unique<tDoVision>(i));
            workers.back()->TakeComponentLists(components, windows);
            workers.back()->SetResultTables(&yjng, &frameNg, &jtNg);
        }
        if (threads == 1 && !useThreads) {
            for (size_t i = 0; i < fields.size(); ++i)
                workers[0]->ProcessField(static_cast<int>(i), Entry(fields[i]), pictures[i]);
            return;
        }
        std::atomic<size_t> next{0};
        std::atomic<int> running{threads};
        std::vector<std::jthread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                for (size_t i = next++; i < fields.size(); i = next++)
                    workers[t]->ProcessField(static_cast<int>(i), Entry(fields[i]), pictures[i]);
                --running;
            });
        while (running.load() > 0) {
            UiPump::ProcessPendingMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::vector<FrameRow> FrameRows()
    {
        std::vector<FrameRow> rows;
        for (frameNg.First(); !frameNg.Eof(); frameNg.Next()) {
            FrameRow r;
            frameNg.GetIds(r.yjid, r.yjidd);
            double dAngle0 = 0, cy = 0;
            frameNg.GetDeviation0(r.dx0, r.dy0, dAngle0, cy, r.ngType);
            frameNg.GetNGResult(r.ngResult);
            r.hasPictures = !frameNg.GetFieldValue(QStringLiteral("BzImg")).toByteArray().isEmpty();
            rows.push_back(r);
        }
        return rows;
    }
    std::vector<CompRow> CompRows()
    {
        std::vector<CompRow> rows;
        for (yjng.First(); !yjng.Eof(); yjng.Next()) {
            CompRow r;
            int standardId = 0, txJd = 0;
            QString compName, item;
            yjng.GetComponent(r.yjid, standardId, txJd, r.loc, compName, item);
            yjng.GetFirstNGName(r.firstNg);
            QByteArray jpeg;
            r.hasBase = yjng.GetBaseImgJpeg(jpeg);
            if (r.yjid > 0)
                rows.push_back(r);
        }
        return rows;
    }
    int ComponentCount() { return components.RecordCount(); }
    int YjidOf(const std::string &name)
    {
        const BoardPart *part = setup.board.FindPart(name);
        return part ? static_cast<int>(part - setup.board.parts.data()) + 1 : 0;
    }
    // Parts of the board by kind, the first of each distinct standard.
    std::vector<std::string> ThreeChips()
    {
        std::vector<std::string> names;
        for (const BoardPart &p : setup.board.parts)
            if (p.kind == BoardPartKind::Chip && names.size() < 3)
                names.push_back(p.name);
        return names;
    }

    DemoSetup setup;
    TempFolder dir;
    std::unique_ptr<TSideDataManage> doc;
    TdsNcCompM components;
    TdsNcCompD windows;
    TdsYJNG yjng;
    TdsFrameNG frameNg;
    TdsJtImg jtNg;
    std::vector<int> partField;
    std::vector<DemoField> fields;
    bool useThreads = false;
    // The camera stands this far (mm) from where the positions say.
    double pictureShiftX = 0;
    double pictureShiftY = 0;
};

// A good board gives no record with review on; a missing, a shifted and a bridged component give
// exactly their three component records with an NG name each, and their window records.
TEST_F(DoVisionTest, DefectiveComponentsAreExactlyTheNgRecords)
{
    InspectBoard(setup.board, 1);
    EXPECT_EQ(CompRows().size(), 0u);
    EXPECT_EQ(FrameRows().size(), 0u);

    const std::vector<std::string> names = ThreeChips();
    ASSERT_EQ(names.size(), 3u);
    VirtualBoard board = setup.board;
    board.SetDefect(names[0], BoardDefect::Missing);
    board.SetDefect(names[1], BoardDefect::Shifted);
    board.SetDefect(names[2], BoardDefect::SolderBridge);
    InspectBoard(board, 1);
    std::set<int> ng;
    for (const CompRow &r : CompRows()) {
        ng.insert(r.yjid);
        EXPECT_NE(r.firstNg, QStringLiteral("OK"));
        EXPECT_FALSE(r.firstNg.isEmpty());
        EXPECT_TRUE(r.hasBase);
    }
    EXPECT_EQ(ng, (std::set<int>{YjidOf(names[0]), YjidOf(names[1]), YjidOf(names[2])}));
    std::set<int> ngWindows;
    for (const FrameRow &r : FrameRows()) {
        ngWindows.insert(r.yjid);
        EXPECT_NE(r.ngType, QStringLiteral("OK"));
        EXPECT_FALSE(r.hasPictures) << "review on keeps no body window pictures";
    }
    EXPECT_EQ(ngWindows, ng);
}

// One and four threads write the same records, compared as sets keyed by component and window.
TEST_F(DoVisionTest, SameRecordsOnOneAndFourThreads)
{
    gNgReviewMode = 0;
    const std::vector<std::string> names = ThreeChips();
    VirtualBoard board = setup.board;
    board.SetDefect(names[0], BoardDefect::Missing);
    board.SetDefect(names[1], BoardDefect::Shifted);
    board.SetDefect(names[2], BoardDefect::SolderBridge);
    useThreads = true;
    std::map<std::pair<int, int>, FrameRow> runs[2];
    std::map<int, QString> comps[2];
    const int threadCounts[2] = {1, 4};
    for (int k = 0; k < 2; ++k) {
        frameNg.EmptyTable();
        yjng.EmptyTable();
        InspectBoard(board, threadCounts[k]);
        for (const FrameRow &r : FrameRows())
            EXPECT_TRUE(runs[k].emplace(std::make_pair(r.yjid, r.yjidd), r).second)
                << "one record per window";
        for (const CompRow &r : CompRows())
            comps[k][r.yjid] = r.firstNg;
    }
    EXPECT_EQ(static_cast<int>(comps[0].size()), ComponentCount());
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(comps[0], comps[1]);
}

// Review mode 0 gives a record for every window and component, OK ones with their pictures; review
// on gives only the NG ones, and all again with SavePass.
TEST_F(DoVisionTest, ReviewModeDecidesWhatIsRecorded)
{
    const std::vector<std::string> names = ThreeChips();
    VirtualBoard board = setup.board;
    board.SetDefect(names[0], BoardDefect::Missing);
    const struct
    {
        int review;
        bool savePass;
        bool all;
    } cases[] = {{0, false, true}, {1, false, false}, {2, false, false}, {2, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.review * 10 + c.savePass);
        gNgReviewMode = c.review;
        gSavePass = c.savePass;
        frameNg.EmptyTable();
        yjng.EmptyTable();
        InspectBoard(board, 1);
        const std::vector<CompRow> comps = CompRows();
        const std::vector<FrameRow> frames = FrameRows();
        if (c.all) {
            EXPECT_EQ(static_cast<int>(comps.size()), ComponentCount());
            EXPECT_EQ(static_cast<int>(frames.size()), windows.RecordCount());
            int ng = 0, ok = 0;
            for (const CompRow &r : comps) {
                ng += r.firstNg == TheMessageTable().Text(QStringLiteral("S3022"));
                ok += r.firstNg == QStringLiteral("OK");
            }
            EXPECT_EQ(ng, 1);
            // Review off reports every window, so every component counts as NG and only names its
            // windows' worst NG name; SavePass keeps the good ones as "OK".
            EXPECT_EQ(ok, c.savePass ? ComponentCount() - 1 : 0);
        } else {
            ASSERT_EQ(comps.size(), 1u);
            EXPECT_EQ(comps[0].yjid, YjidOf(names[0]));
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].ngResult, TheMessageTable().Text(QStringLiteral("S3022")));
        }
        for (const FrameRow &r : frames)
            EXPECT_EQ(r.hasPictures, c.review == 0);
    }
}

// A component whose Mask is "Y" is not inspected and gets no record, even with review off.
TEST_F(DoVisionTest, MaskedComponentHasNoRecord)
{
    gNgReviewMode = 0;
    const std::vector<std::string> names = ThreeChips();
    const int masked = YjidOf(names[0]);
    ASSERT_TRUE(components.Locate(QStringLiteral("YJID"), masked));
    components.Edit();
    components.SetStudyPauseMask(QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("Y"));
    components.Post();
    VirtualBoard board = setup.board;
    board.SetDefect(names[0], BoardDefect::Missing);
    InspectBoard(board, 1);
    for (const CompRow &r : CompRows())
        EXPECT_NE(r.yjid, masked);
    for (const FrameRow &r : FrameRows())
        EXPECT_NE(r.yjid, masked);
    EXPECT_EQ(static_cast<int>(CompRows().size()), ComponentCount() - 1);
}

// A window whose standard pictures cannot be loaded is never counted good: it gets a failing
// record with a clear verdict, and its component an NG record.
TEST_F(DoVisionTest, WindowWithoutStandardFails)
{
    const std::vector<std::string> names = ThreeChips();
    const int yjid = YjidOf(names[0]);
    windows.SetFilter(QStringLiteral("YJID=%1").arg(yjid));
    ASSERT_EQ(windows.RecordCount(), 1);
    windows.Edit();
    windows.SetFieldValue(QStringLiteral("ImgID"), 99999);
    windows.Post();
    windows.SetFilter(QString());
    InspectBoard(setup.board, 1);
    const std::vector<CompRow> comps = CompRows();
    ASSERT_EQ(comps.size(), 1u);
    EXPECT_EQ(comps[0].yjid, yjid);
    EXPECT_EQ(comps[0].firstNg, TheMessageTable().Text(QStringLiteral("S3028")));
    const std::vector<FrameRow> frames = FrameRows();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].ngType, QString::fromLatin1(kNoStandardVerdict));
}

// Position mode 2 moves each inspected component and its windows in the program by the mean
// measured offset of its windows; mode 0 moves nothing.
TEST_F(DoVisionTest, PositionModeTwoMovesComponentByMeanOffset)
{
    gNgReviewMode = 0;
    pictureShiftX = 0.12;
    pictureShiftY = -0.09;
    const int yjid = YjidOf(ThreeChips()[1]);
    const auto position = [&](double &x, double &y) {
        ASSERT_TRUE(doc->NcCompM->Locate(QStringLiteral("YJID"), yjid));
        doc->NcCompM->GetXmmYmm(x, y);
    };
    double x0 = 0, y0 = 0;
    position(x0, y0);

    gPositionMode = 0;
    InspectBoard(setup.board, 1);
    double x1 = 0, y1 = 0;
    position(x1, y1);
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(y1, y0);

    gPositionMode = 2;
    frameNg.EmptyTable();
    InspectBoard(setup.board, 1);
    double dx = 0, dy = 0;
    for (const FrameRow &r : FrameRows())
        if (r.yjid == yjid) {
            dx = r.dx0;
            dy = r.dy0;
        }
    EXPECT_GT(std::hypot(dx, dy), 0.05) << "the part is measured off its place";
    double x2 = 0, y2 = 0;
    position(x2, y2);
    EXPECT_NEAR(x2 - x0, dx, 1e-9);
    EXPECT_NEAR(y2 - y0, dy, 1e-9);
    ASSERT_TRUE(doc->NcCompD->Locate(QStringLiteral("YJID"), yjid));
    double wx = 0, wy = 0;
    doc->NcCompD->GetXmmYmm(wx, wy);
    EXPECT_NEAR(wx - x0, dx, 1e-6) << "the body window sits on the component centre";
    EXPECT_NEAR(wy - y0, dy, 1e-6);
}

// A failing BADBLOCK window of a one-window component turns its component record's LOC into
// "BADBLOCK".
TEST_F(DoVisionTest, FailingBadBlockWindowMarksComponent)
{
    const std::vector<std::string> names = ThreeChips();
    const int yjid = YjidOf(names[0]);
    windows.SetFilter(QStringLiteral("YJID=%1").arg(yjid));
    ASSERT_EQ(windows.RecordCount(), 1);
    const int imgId = windows.GetFieldValue(QStringLiteral("ImgID")).toInt();
    windows.Edit();
    windows.SetFieldValue(QStringLiteral("InspectKind"), QStringLiteral("BADBLOCK"));
    windows.Post();
    windows.SetFilter(QString());
    // The mark's standard: the body standard of the part turned into a bad-block mark, used by this
    // component alone.
    for (components.First(); !components.Eof(); components.Next()) {
        int id = 0;
        components.GetYJID(id);
        windows.SetFilter(QStringLiteral("YJID=%1").arg(id));
        const bool sameStandard = windows.GetFieldValue(QStringLiteral("ImgID")).toInt() == imgId;
        windows.SetFilter(QString());
        if (id != yjid && sameStandard) {
            components.Edit();
            components.SetStudyPauseMask(QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("Y"));
            components.Post();
        }
    }
    ASSERT_TRUE(gdsStandardImg->Locate(QStringLiteral("ImgID"), imgId));
    QString name, isBody, kind, isPublic, needInspect;
    gdsStandardImg->GetImgInfo(name, isBody, kind, isPublic, needInspect);
    gdsStandardImg->Edit();
    gdsStandardImg->SetImgInfo(name, isBody, QStringLiteral("BADBLOCK"), isPublic, needInspect);
    // A tight limit: the mark must look as taught.
    double dp = 0, ddp = 0, dpxs = 0;
    gdsStandardImg->GetDpDdpDpxs(dp, ddp, dpxs);
    gdsStandardImg->SetDpDdpDpxs(dp, ddp, 0.02);
    gdsStandardImg->Post();
    gStandardsModified = true;

    VirtualBoard board = setup.board;
    board.SetDefect(names[0], BoardDefect::Missing);
    InspectBoard(board, 1);
    const std::vector<CompRow> comps = CompRows();
    ASSERT_EQ(comps.size(), 1u);
    EXPECT_EQ(comps[0].yjid, yjid);
    EXPECT_EQ(comps[0].loc, QStringLiteral("BADBLOCK"));
}

// The window decisions of the run mode.
TEST(VisionDecisions, PauseStudyPositionAndReview)
{
    const struct
    {
        int study, pause, position, review;
        const char *result;
        bool passed, learnable, flag;
        bool needsOperator, autoLearn, counts, reported;
    } cases[] = {
        {1, 1, 0, 1, "OK", true, true, false, false, false, false, false},
        {1, 1, 0, 0, "OK", true, true, false, false, false, false, true},
        {1, 0, 2, 1, "BODY NG", false, true, false, true, false, true, true},
        {1, 2, 1, 1, "BODY NG", false, true, false, true, false, false, true},
        {1, 3, 1, 1, "OK", true, true, false, true, false, true, false},
        {1, 4, 0, 1, "OK", true, true, true, true, false, false, false},
        {0, 1, 0, 1, "BODY NG", false, true, false, true, false, false, true},
        {0, 1, 0, 1, "OK", true, true, false, false, true, false, false},
        {0, 1, 0, 1, "SILK NG", false, false, false, false, false, false, true},
        {3, 1, 0, 1, "BODY NG", false, true, false, false, false, false, true},
        {3, 1, 0, 1, "BODY NG", false, true, true, true, false, false, true},
        {5, 1, 0, 1, "BODY NG", false, true, true, false, false, false, true},
        {2, 1, 0, 1, "OK", true, true, false, false, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.study << c.pause << c.position << c.review << c.result);
        WindowDecisionInput in;
        in.studyMode = c.study;
        in.pauseMode = c.pause;
        in.positionMode = c.position;
        in.ngReviewMode = c.review;
        in.resultText = QString::fromLatin1(c.result);
        in.passed = c.passed;
        in.learnableKind = c.learnable;
        in.windowStudy = c.flag;
        in.windowPause = c.flag;
        in.studyQty = 5;
        in.standardStudyQty = 3;
        EXPECT_EQ(NeedsOperator(in), c.needsOperator);
        EXPECT_EQ(NeedsAutoLearn(in), c.autoLearn);
        EXPECT_EQ(CountsForPosition(in), c.counts);
        EXPECT_EQ(IsWindowReported(in), c.reported);
    }
}

// Pause mode 5 stops at windows whose error range exceeds the threshold.
TEST(VisionDecisions, PauseOnErrorRange)
{
    WindowDecisionInput in;
    in.pauseMode = 5;
    in.pauseErrorRange = 18;
    in.passed = true;
    in.errorRange = 18;
    EXPECT_FALSE(NeedsOperator(in));
    in.errorRange = 18.5;
    EXPECT_TRUE(NeedsOperator(in));
}

} // namespace
