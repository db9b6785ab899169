// The vision workers inspect the fields of the virtual board against the demonstration program:
// the records of the board name exactly the defective components, follow the review and mask
// rules, are the same on one and on four threads, and a window without standard pictures fails.

#include "machine/DoVision.h"

#include "foundation/AoiSys.h"
#include "foundation/RunMode.h"
#include "foundation/StandardHelpers.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsJt.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsJtImg.h"
#include "foundation/store/dsLearn.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "foundation/store/dsYJNG.h"
#include "machine/BoardCodes.h"
#include "machine/BoardRecords.h"
#include "machine/RunLists.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "tests/machine/DemoRunDocument.h"
#include "tests/support/TempFolder.h"
#include "tools/demo_generator/DemoProgram.h"
#include "vision/PictureCodecs.h"
#include "vision/WindowCutting.h"
#include "vision/Zbzh.h"

#include <QDir>
#include <QFileInfo>
#include <QUdpSocket>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <thread>

namespace {

// One window record of frameNg as the tests compare it. ngType is the verdict stored with the
// measured offsets, ngResult the NG name stored beside it; the two are read by different calls and
// can hold different texts.
struct FrameRow
{
    int yjid = 0;
    int yjidd = 0;
    QString ngType;
    QString ngResult;
    double dx0 = 0, dy0 = 0, dAngle0 = 0, cy = 0;
    int angle = 0;
    bool hasPictures = false;
    // The figures are compared exactly, without a tolerance, because the same pictures put through
    // the same check must give identical values whichever thread did the work. The window angle
    // takes no part in the comparison.
    bool operator==(const FrameRow &o) const
    {
        return yjid == o.yjid && yjidd == o.yjidd && ngType == o.ngType && ngResult == o.ngResult &&
               dx0 == o.dx0 && dy0 == o.dy0 && dAngle0 == o.dAngle0 && cy == o.cy &&
               hasPictures == o.hasPictures;
    }
};

// One component record of yjng. firstNg holds "OK" for a good component that was kept, otherwise
// an NG name; hasBase tells whether the record carries a picture of its own.
struct CompRow
{
    int yjid = 0;
    QString loc;
    QString firstNg;
    bool hasBase = false;
};

using demorun::DemoFiles;

// The fixture opens a private copy of the demonstration program, sets the run mode through the
// global variables and plans the camera fields. A test then adjusts globals or program rows, calls
// InspectBoard or drives a worker itself, and reads the outcome back through FrameRows and
// CompRows.
class DoVisionTest : public ::testing::Test, protected demorun::RunTables
{
protected:
    // The order matters: the document must be open before PrepareDocument and Build can use it,
    // and the fields are planned from the setup that DemoFiles delivers. A failed assertion here
    // ends the setup, so the test body does not run on half a document.
    void SetUp() override
    {
        DemoFiles &files = DemoFiles::Get();
        ASSERT_TRUE(files.ok) << files.error.toStdString();
        setup = files.setup;
        TheMessageTable().SetActiveLanguage(2);
        // DemoFiles hands out one shared set of files, while many tests edit standards, windows or
        // marks. Each test therefore opens its own copy in the temporary folder, and its edits
        // cannot reach the next test.
        const QString copy = dir.write(QStringLiteral("Data/Demo.Dat"), ReadAll(files.program));
        doc = std::make_unique<TSideDataManage>(copy);
        ASSERT_TRUE(gProgramOpen.load());
        demorun::PrepareDocument(*doc, setup);
        // The starting mode for the tests: study 1 with pause 1 neither learns nor asks the
        // operator, and review 1 records only what failed. A test that needs more sets its own
        // values after this point.
        gStudyMode = 1;
        gPauseMode = 1;
        gUnattendedRun = true;
        gNgReviewMode = 1;
        gPositionMode = 0;
        gSavePass = false;
        gJtImgFromNgTable = false;
        // Makes the next TakeComponentLists copy the standards of the document just opened. Tests
        // that edit a standard later set the flag again for the same reason.
        gStandardsModified = true;
        Build(*doc);
        partField.clear();
        // Fills fields with the camera positions and partField with the field of each part: entry
        // i holds the jt of the field that inspects part i. The component with YJID 5 is thus
        // looked up at partField[4].
        fields = PlanDemoFields(setup, partField);
    }
    void TearDown() override
    {
        // The global pointer is cleared before the document is destroyed, so nothing can reach a
        // freed document through it.
        gSideDataManage = nullptr;
        doc.reset();
        gUnattendedRun = false;
        gNgReviewMode = 2;
        gPositionMode = 0;
        gSavePass = false;
        gDebugSessionActive = false;
        gStudyMode = 1;
        gPauseMode = 1;
        TheMessageTable().SetActiveLanguage(1);
    }

    // Turns a planned field into the position entry a worker receives: the field's place on the
    // board plus the board's offset. With an offset of 100 and a field at 12.5 the entry says
    // 112.5. A camera shift is deliberately not added, since the worker must believe the nominal
    // place.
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
        // The board is drawn once and each field is cut from that drawing before any worker
        // starts, so the workers only read the pictures. The shift moves the cut but not the
        // Entry, which is how a camera standing off its place is imitated.
        const BoardPicture picture = board.Render(setup.optics.pixelsPerMm);
        std::vector<Bitmap24> pictures;
        for (const DemoField &f : fields)
            pictures.push_back(DemoFieldPicture(setup, picture, f.x + pictureShiftX, f.y + pictureShiftY));
        if (paint)
            for (size_t i = 0; i < fields.size(); ++i)
                paint(fields[i], pictures[i]);
        // New workers are made for each call, so no state of a worker survives from one
        // InspectBoard to the next; only the tables do. Tests about what a worker keeps between
        // runs therefore create and hold their own tDoVision.
        std::vector<std::unique_ptr<tDoVision>> workers;
        for (int i = 0; i < threads; ++i) {
            workers.push_back(std::make_unique<tDoVision>(i));
            // Each worker needs its lists and its result tables before the first ProcessField. The
            // code tables may be null, in which case the run engine's are used.
            workers.back()->TakeComponentLists(components, windows);
            workers.back()->SetResultTables(&yjng, &frameNg, &jtNg);
            workers.back()->SetCodeTables(codeTables.first, codeTables.second);
        }
        // A single worker normally runs right here on the calling thread, so no message pump is
        // needed. With useThreads even one worker goes to the pool below, which lets a test
        // compare one thread with four over the same cross-thread path.
        if (threads == 1 && !useThreads) {
            for (size_t i = 0; i < fields.size(); ++i)
                workers[0]->ProcessField(static_cast<int>(i), Entry(fields[i]), pictures[i]);
            return;
        }
        // Each post-increment hands out an index exactly once, so no field is inspected twice or
        // skipped. With three fields and four threads the threads draw 0, 1, 2 and 3; the one that
        // draws 3 ends at once, and the others end at their next draw.
        std::atomic<size_t> next{0};
        std::atomic<int> running{threads};
        // Declared after the counters and the workers so that it is destroyed first: the jthread
        // destructors join, and only then do the objects go that the thread bodies hold by
        // reference.
        std::vector<std::jthread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                for (size_t i = next++; i < fields.size(); i = next++)
                    workers[t]->ProcessField(static_cast<int>(i), Entry(fields[i]), pictures[i]);
                --running;
            });
        // Joining straight away would deadlock, since a worker waits for this thread to serve its
        // record calls. The loop keeps serving them until the last worker has counted itself out;
        // the short sleep keeps it from spinning.
        while (running.load() > 0) {
            UiPump::ProcessPendingMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Walks the whole table with its cursor and leaves it at the end. A test that wants to read a
    // single record afterwards must call First or Locate again.
    std::vector<FrameRow> FrameRows()
    {
        std::vector<FrameRow> rows;
        for (frameNg.First(); !frameNg.Eof(); frameNg.Next()) {
            FrameRow r;
            frameNg.GetIds(r.yjid, r.yjidd);
            double xmm = 0, ymm = 0;
            frameNg.GetDeviation0(r.dx0, r.dy0, r.dAngle0, r.cy, r.ngType);
            QString loc, bzname;
            int width = 0, height = 0;
            frameNg.GetWindow(loc, bzname, width, height, r.angle, xmm, ymm);
            frameNg.GetNGResult(r.ngResult);
            // The body picture field alone decides this: an empty BzImg counts as a record without
            // pictures.
            r.hasPictures = !frameNg.GetFieldValue(QStringLiteral("BzImg")).toByteArray().isEmpty();
            rows.push_back(r);
        }
        return rows;
    }
    // Reads the component records the same way, again leaving the cursor at the end of the table.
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
            // Rows without a positive component id are left out, so the size of the result counts
            // real components only.
            if (r.yjid > 0)
                rows.push_back(r);
        }
        return rows;
    }
    int ComponentCount() { return components.RecordCount(); }
    // A component's id is its part's place in the parts list plus one, so the third part has YJID
    // 3. The pointer difference relies on FindPart returning a pointer into that same list. An
    // unknown name gives 0, which no component record in CompRows can have.
    int YjidOf(const std::string &name)
    {
        const BoardPart *part = setup.board.FindPart(name);
        return part ? static_cast<int>(part - setup.board.parts.data()) + 1 : 0;
    }
    // Parts of the board by kind, the first of each distinct standard.
    std::vector<std::string> ThreeChips()
    {
        std::vector<std::string> names;
        // Takes chips in board order and stops collecting at three. A board with fewer gives a
        // shorter list, so the first test checks the size before it indexes the names.
        for (const BoardPart &p : setup.board.parts)
            if (p.kind == BoardPartKind::Chip && names.size() < 3)
                names.push_back(p.name);
        return names;
    }

    DemoSetup setup;
    TempFolder dir;
    std::unique_ptr<TSideDataManage> doc;
    std::vector<int> partField;
    std::vector<DemoField> fields;
    // True sends even a single worker through the thread pool of InspectBoard.
    bool useThreads = false;
    // Where the workers store board codes; null: the run engine's.
    std::pair<TdsMarkQuoteNG *, BoardCodeItems *> codeTables{nullptr, nullptr};
    // The camera stands this far (mm) from where the positions say.
    double pictureShiftX = 0;
    double pictureShiftY = 0;
    // Drawn into each field picture before it is inspected.
    std::function<void(const DemoField &field, Bitmap24 &picture)> paint;
};

// A good board gives no record with review on; a missing, a shifted and a bridged component give
// exactly their three component records with an NG name each, and their window records.
TEST_F(DoVisionTest, DefectiveComponentsAreExactlyTheNgRecords)
{
    // The good board comes first and must leave both tables empty. That is why the tables need no
    // clearing before the defective board, and why its records can only come from the three
    // defects.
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
        // Two separate conditions: a record must not claim "OK", and it must not leave the name
        // blank either.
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
    // The window records must belong to the same three components, so neither table may report a
    // part that the other leaves out.
    EXPECT_EQ(ngWindows, ng);
}

// One and four threads write the same records, compared as sets keyed by component and window.
TEST_F(DoVisionTest, SameRecordsOnOneAndFourThreads)
{
    // With review off every window leaves a record, good or bad, so the comparison covers the
    // whole board and not just the three defective chips.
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
        // InspectBoard adds to the tables it is given. Without clearing them the second run would
        // find the first run's rows still there and the one-record check below would fail.
        frameNg.EmptyTable();
        yjng.EmptyTable();
        InspectBoard(board, threadCounts[k]);
        // emplace reports false when the key already exists, so a window written twice, for
        // instance by two threads, is noticed here instead of quietly overwriting the first
        // record.
        for (const FrameRow &r : FrameRows())
            EXPECT_TRUE(runs[k].emplace(std::make_pair(r.yjid, r.yjidd), r).second)
                << "one record per window";
        for (const CompRow &r : CompRows())
            comps[k][r.yjid] = r.firstNg;
    }
    // Guards the comparisons that follow: two runs that both recorded nothing would also be equal,
    // so the first must have named every component.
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
    // Each case gives the review mode, SavePass, and whether everything is expected or only the
    // missing chip. Modes 1 and 2 both keep only what failed, and SavePass turns mode 2 back into
    // a full record.
    const struct
    {
        int review;
        bool savePass;
        bool all;
    } cases[] = {{0, false, true}, {1, false, false}, {2, false, false}, {2, true, true}};
    for (const auto &c : cases) {
        // Shows both settings as one number: review 2 with SavePass appears as 21, review 2
        // without it as 20.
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
                // The comparison adds 1 or 0, so ng counts the components named with the text of
                // S3022, which only the missing chip may carry.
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
        // The pictures depend on the review mode alone. In the case with review 2 and SavePass
        // every window is recorded, yet none of the records may hold pictures.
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
    // Locate moves the cursor to the component, and the Edit and Post that follow act on that row.
    // The mask is set before InspectBoard, because the workers take their component list there.
    ASSERT_TRUE(components.Locate(QStringLiteral("YJID"), masked));
    components.Edit();
    components.SetStudyPauseMask(QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("Y"));
    components.Post();
    VirtualBoard board = setup.board;
    // The masked part is also missing from the board, so it would certainly fail if it were
    // inspected. Its absence from the records can then only come from the mask.
    board.SetDefect(names[0], BoardDefect::Missing);
    InspectBoard(board, 1);
    for (const CompRow &r : CompRows())
        EXPECT_NE(r.yjid, masked);
    for (const FrameRow &r : FrameRows())
        EXPECT_NE(r.yjid, masked);
    // Review is off, so every other component must still be recorded; exactly one is absent.
    EXPECT_EQ(static_cast<int>(CompRows().size()), ComponentCount() - 1);
}

// A window whose standard pictures cannot be loaded is never counted good: it gets a failing
// record with a clear verdict, and its component an NG record, whether the standards come from the
// worker's copy (unattended run) or from the program's table.
TEST_F(DoVisionTest, WindowWithoutStandardFails)
{
    const std::vector<std::string> names = ThreeChips();
    const int yjid = YjidOf(names[0]);
    // The filter narrows the table to the windows of this component, so the edit hits the right
    // one. It must be lifted again before the inspection, or the workers would be given this
    // single window as the whole board.
    windows.SetFilter(QStringLiteral("YJID=%1").arg(yjid));
    ASSERT_EQ(windows.RecordCount(), 1);
    windows.Edit();
    // Points the window at a picture id that has no standard, so there is nothing for the check to
    // load.
    windows.SetFieldValue(QStringLiteral("ImgID"), 99999);
    windows.Post();
    windows.SetFilter(QString());
    for (const bool unattended : {true, false}) {
        SCOPED_TRACE(unattended ? "worker's copy" : "program's table");
        gUnattendedRun = unattended;
        yjng.EmptyTable();
        frameNg.EmptyTable();
        // The board is the good one. Any failing record can thus only stem from the window that
        // has no standard, and there must be exactly one per table.
        InspectBoard(setup.board, 1);
        const std::vector<CompRow> comps = CompRows();
        ASSERT_EQ(comps.size(), 1u);
        EXPECT_EQ(comps[0].yjid, yjid);
        EXPECT_EQ(comps[0].firstNg, TheMessageTable().Text(QStringLiteral("S3028")));
        const std::vector<FrameRow> frames = FrameRows();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].yjid, yjid);
        EXPECT_EQ(frames[0].ngType, QString::fromLatin1(kNoStandardVerdict));
        EXPECT_EQ(frames[0].ngResult, TheMessageTable().Text(QStringLiteral("S3028")));
        // FrameRows has left the cursor at the end, so the record is looked up again before its
        // position is read.
        ASSERT_TRUE(frameNg.Locate(QStringLiteral("YJID"), yjid));
        double jtPx = 0, jtPy = 0;
        frameNg.GetJtPxPy(jtPx, jtPy);
        EXPECT_GT(jtPx, 0) << "the window's place in its field picture";
        EXPECT_GT(jtPy, 0);
    }
}

// A window whose standard rows are all switched off is left out on purpose: no check and no record,
// even when its part is missing.
TEST_F(DoVisionTest, WindowWithStandardSwitchedOffIsNotInspected)
{
    const std::vector<std::string> names = ThreeChips();
    const int yjid = YjidOf(names[0]);
    windows.SetFilter(QStringLiteral("YJID=%1").arg(yjid));
    ASSERT_EQ(windows.RecordCount(), 1);
    // Read while the filter is still set, because the current row is only certain to belong to
    // this component as long as the filter holds.
    const int imgId = windows.GetFieldValue(QStringLiteral("ImgID")).toInt();
    windows.SetFilter(QString());
    gdsStandardImg->SetFilter(QString());
    ASSERT_TRUE(gdsStandardImg->Locate(QStringLiteral("ImgID"), imgId));
    QString name, isBody, kind, isPublic, needInspect;
    gdsStandardImg->GetImgInfo(name, isBody, kind, isPublic, needInspect);
    gdsStandardImg->Edit();
    // Only the last value changes; the other four are written back as they were read, since the
    // call sets them all together.
    gdsStandardImg->SetImgInfo(name, isBody, kind, isPublic, QStringLiteral("N"));
    ASSERT_TRUE(gdsStandardImg->Post());
    gStandardsModified = true;

    // With the part missing, a window that was checked after all would fail and leave a record
    // even with review on.
    VirtualBoard board = setup.board;
    board.SetDefect(names[0], BoardDefect::Missing);
    InspectBoard(board, 1);
    for (const CompRow &r : CompRows())
        EXPECT_NE(r.yjid, yjid);
    EXPECT_TRUE(FrameRows().empty());
}

// A worker takes fresh copies of the program's standard tables only when they changed; otherwise
// the next run inspects against the copies it holds.
TEST_F(DoVisionTest, StandardCopiesRefreshedOnlyWhenChanged)
{
    const std::vector<std::string> names = ThreeChips();
    const int yjid = YjidOf(names[0]);
    windows.SetFilter(QStringLiteral("YJID=%1").arg(yjid));
    const int imgId = windows.GetFieldValue(QStringLiteral("ImgID")).toInt();
    windows.SetFilter(QString());
    VirtualBoard board = setup.board;
    board.SetDefect(names[0], BoardDefect::Missing);
    const BoardPicture picture = board.Render(setup.optics.pixelsPerMm);

    // One worker serves both cases, because the copies under test belong to the worker. A new one
    // for each case would have no older copy to fall back on.
    tDoVision worker(0);
    worker.SetResultTables(&yjng, &frameNg, &jtNg);
    // The first take happens with the flag set, so the worker holds the standard while it is still
    // switched on. The program's row is changed only after that.
    gStandardsModified = true;
    worker.TakeComponentLists(components, windows);
    // The program's standard of the part is switched off after the worker took its copies.
    gdsStandardImg->SetFilter(QString());
    ASSERT_TRUE(gdsStandardImg->Locate(QStringLiteral("ImgID"), imgId));
    QString name, isBody, kind, isPublic, needInspect;
    gdsStandardImg->GetImgInfo(name, isBody, kind, isPublic, needInspect);
    gdsStandardImg->Edit();
    gdsStandardImg->SetImgInfo(name, isBody, kind, isPublic, QStringLiteral("N"));
    ASSERT_TRUE(gdsStandardImg->Post());

    // In the unchanged case the worker still holds the enabled standard, checks the window and
    // reports the missing chip: one record. In the changed case it copies the row that is now
    // switched off, leaves the window out and records nothing. The order counts, because the
    // second case discards the old copy.
    const struct
    {
        bool changed;
        bool inspected;
    } cases[] = {{false, true}, {true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.changed ? "changed" : "unchanged");
        gStandardsModified = c.changed;
        worker.TakeComponentLists(components, windows);
        yjng.EmptyTable();
        frameNg.EmptyTable();
        for (size_t i = 0; i < fields.size(); ++i)
            worker.ProcessField(static_cast<int>(i), Entry(fields[i]),
                                DemoFieldPicture(setup, picture, fields[i].x, fields[i].y));
        const std::vector<CompRow> comps = CompRows();
        EXPECT_EQ(comps.size(), c.inspected ? 1u : 0u);
        if (c.inspected && !comps.empty()) {
            EXPECT_EQ(comps[0].yjid, yjid);
        }
    }
}

// Position mode 2 moves each inspected component and its windows in the program by the mean
// measured offset of its windows; mode 0 moves nothing.
TEST_F(DoVisionTest, PositionModeTwoMovesComponentByMeanOffset)
{
    // Good windows must leave records here, since the measured offset is read from them.
    gNgReviewMode = 0;
    // The two shifts together put the camera 0.15 mm off, as the square root of 0.12² + 0.09².
    // That is well above the 0.05 mm asked for below, so the test cannot pass on a measurement
    // near zero.
    pictureShiftX = 0.12;
    pictureShiftY = -0.09;
    const int yjid = YjidOf(ThreeChips()[1]);
    // Reads the component's place from the program itself, not from the lists of the run. An
    // assertion that fails inside the lambda ends only the lambda and leaves the caller's values
    // at their initial 0.
    const auto position = [&](double &x, double &y) {
        ASSERT_TRUE(doc->NcCompM->Locate(QStringLiteral("YJID"), yjid));
        doc->NcCompM->GetXmmYmm(x, y);
    };
    double x0 = 0, y0 = 0;
    position(x0, y0);

    // Mode 0 runs first under the same camera shift. The position must stay exactly equal, which
    // also keeps x0 and y0 valid as the starting point for mode 2.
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
    // Keeps the offset of the last matching window. It can stand for the mean because a component
    // with a single window has that window's offset as its mean.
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
    // The component's window must have moved along with it. It is compared with the component's
    // old centre, so the check also requires that the window sat on that centre before.
    ASSERT_TRUE(doc->NcCompD->Locate(QStringLiteral("YJID"), yjid));
    double wx = 0, wy = 0;
    doc->NcCompD->GetXmmYmm(wx, wy);
    EXPECT_NEAR(wx - x0, dx, 1e-6) << "the body window sits on the component centre";
    EXPECT_NEAR(wy - y0, dy, 1e-6);
}

// Each field uses the mark entry as the program holds it when the field is inspected, not as it
// was when the lists were taken: the motion thread may locate the board in between.
TEST_F(DoVisionTest, FieldUsesMarkEntryOfItsInspection)
{
    // Kept so that the right transform can be put in for either case and restored after the loop.
    const Tzbzh located = doc->Marks[0].Transform;
    Tzbzh wrong;
    // A transform set without any marks, its offset wrong by 5 mm in each direction. Windows
    // placed through it land far from their parts and fail.
    wrong.SetFromMarks(nullptr, nullptr, nullptr, nullptr, 0, setup.boardOffsetX + 5.0,
                       setup.boardOffsetY - 5.0, 0);
    const BoardPicture picture = setup.board.Render(setup.optics.pixelsPerMm);
    const struct
    {
        const char *name;
        bool wrongAtLists;
        bool ng;
    } cases[] = {{"located after the lists", true, false}, {"moved after the lists", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        yjng.EmptyTable();
        frameNg.EmptyTable();
        // The transform is swapped around TakeComponentLists: one value while the lists are taken,
        // the other before the first field. In the first case a worker that kept the early value
        // would report failures on a good board; in the second it would report nothing. Passing
        // both requires the value at inspection time.
        doc->Marks[0].Transform = c.wrongAtLists ? wrong : located;
        tDoVision worker(0);
        worker.TakeComponentLists(components, windows);
        worker.SetResultTables(&yjng, &frameNg, &jtNg);
        doc->Marks[0].Transform = c.wrongAtLists ? located : wrong;
        for (size_t i = 0; i < fields.size(); ++i)
            worker.ProcessField(static_cast<int>(i), Entry(fields[i]),
                                DemoFieldPicture(setup, picture, fields[i].x, fields[i].y));
        if (c.ng) {
            EXPECT_GT(yjng.RecordCount(), 0);
        } else {
            EXPECT_EQ(yjng.RecordCount(), 0);
            EXPECT_EQ(frameNg.RecordCount(), 0);
        }
    }
    doc->Marks[0].Transform = located;
}

// With relocation by the field's own mark, a camera standing off its place still finds every
// window where it is: the measured offsets vanish, and the progress text gives the mark's
// difference. Without it the windows are measured off by the camera's error.
TEST_F(DoVisionTest, FieldMarkRelocatesWindows)
{
    // Review is off so that good windows also leave their measured offsets, on which both cases
    // are judged.
    gNgReviewMode = 0;
    const double ppm = setup.optics.pixelsPerMm;
    const BoardPicture picture = setup.board.Render(ppm);
    // Each field's mark: the good picture of the part nearest its centre.
    TdsJtData &jt = *doc->MarkJT0;
    int taught = 0;
    // Teaches one mark per position row: find the field with that id, choose a part it inspects,
    // cut the part's picture from the unshifted field and store it with its board position.
    for (jt.First(); !jt.Eof(); jt.Next()) {
        int id = 0;
        jt.GetJt(id);
        const DemoField *field = nullptr;
        for (const DemoField &f : fields)
            if (f.jt == id)
                field = &f;
        ASSERT_NE(field, nullptr);
        const BoardPart *nearest = nullptr;
        // Only parts that partField assigns to this field are considered. The strict comparison
        // keeps the earlier part when two are equally near the centre.
        for (size_t i = 0; i < setup.board.parts.size(); ++i) {
            const BoardPart &p = setup.board.parts[i];
            if (partField[i] == id &&
                (!nearest || std::hypot(p.x - field->x, p.y - field->y) <
                                 std::hypot(nearest->x - field->x, nearest->y - field->y)))
                nearest = &p;
        }
        // A field without parts of its own gets no mark and is not counted in taught.
        if (!nearest)
            continue;
        const Bitmap24 good = DemoFieldPicture(setup, picture, field->x, field->y);
        double px = 0, py = 0;
        // The cutting position is worked out for the field at its nominal place, so the taught
        // picture and the board position stored with it belong together.
        doc->Marks[0].Transform.BoardToPixel(good.Width(), good.Height(), nearest->x, nearest->y,
                                             Entry(*field).X, Entry(*field).Y, px, py);
        // The whole part with its leads and a margin, so the template has edges to match.
        const double along = std::max(nearest->lengthMm, nearest->leadsPerSide * nearest->pitchMm);
        const double across = nearest->widthMm + 2 * nearest->leadLengthMm;
        // The template is a square around the longer extent plus 1 mm. For a part 2.0 mm long and
        // 1.2 mm wide without leads, at 20 pixels per mm, that is (2.0 + 1.0) × 20 = 60 pixels a
        // side.
        const int side = static_cast<int>((std::max(along, across) + 1.0) * ppm);
        Bitmap24 templ;
        CutRotatedWindow(good, templ, side, px, py, 0, 1, 1, side);
        jt.Edit();
        jt.SetImg(templ);
        jt.SetMarkPosition(nearest->x, nearest->y, 0.6, false);
        ASSERT_TRUE(jt.Post());
        ++taught;
    }
    ASSERT_EQ(taught, static_cast<int>(fields.size()));

    // Whole pixels, so the pictures are not resampled.
    const double shiftX = 8 / ppm, shiftY = -5 / ppm;
    // The same shifted pictures are inspected twice and only the program's relocation flag
    // differs. It is set before the worker takes its lists, and both tables are emptied so that
    // each case judges its own records.
    for (const bool relocate : {false, true}) {
        SCOPED_TRACE(relocate ? "relocated" : "not relocated");
        doc->JTInnerFlag = relocate;
        frameNg.EmptyTable();
        yjng.EmptyTable();
        tDoVision worker(0);
        worker.TakeComponentLists(components, windows);
        worker.SetResultTables(&yjng, &frameNg, &jtNg);
        QString progress;
        for (size_t i = 0; i < fields.size(); ++i) {
            const Bitmap24 field =
                DemoFieldPicture(setup, picture, fields[i].x + shiftX, fields[i].y + shiftY);
            worker.ProcessField(static_cast<int>(i), Entry(fields[i]), field);
            EXPECT_EQ(worker.FieldMarkFound(), relocate);
            // Each pass overwrites the text, so the checks below see the one for the last field,
            // which is why they expect the same number on both sides of the slash.
            progress = worker.ShowProgress(static_cast<int>(i + 1), static_cast<int>(fields.size()), field);
        }
        const std::vector<FrameRow> frames = FrameRows();
        ASSERT_EQ(static_cast<int>(frames.size()), windows.RecordCount());
        double worst = 0, sum = 0;
        for (const FrameRow &r : frames) {
            worst = std::max(worst, std::hypot(r.dx0, r.dy0));
            sum += std::hypot(r.dx0, r.dy0);
        }
        const double mean = sum / static_cast<double>(frames.size());
        // With relocation the worst window counts, so every window must be back in place. Without
        // it the mean offset must match the camera's error of 8 and 5 pixels, about 9.43 pixels in
        // length, or 0.47 mm at 20 pixels per mm.
        if (relocate) {
            EXPECT_LT(worst, 0.05);
            EXPECT_LT(worker.FieldMarkDifference(), 20);
            EXPECT_TRUE(progress.startsWith(QStringLiteral("Cell %1/%1").arg(fields.size())))
                << progress.toStdString();
            EXPECT_TRUE(progress.contains(QStringLiteral("Inner location"))) << progress.toStdString();
        } else {
            EXPECT_NEAR(mean, std::hypot(shiftX, shiftY), 0.05);
            EXPECT_EQ(progress, QStringLiteral("Cell %1/%1").arg(fields.size()));
        }
    }
}

// The field picture is shown with the progress text only in study mode 1 or 5 with pause mode 1.
TEST_F(DoVisionTest, ProgressShowsFieldPictureWithoutLearningOrPausing)
{
    // Both conditions are needed: studies 1 and 5 show the picture with pause 1, other studies do
    // not, and study 1 stops showing it with pause 0 or 2.
    const struct
    {
        int study, pause;
        bool shown;
    } cases[] = {{1, 1, true}, {5, 1, true}, {0, 1, false}, {2, 1, false}, {1, 0, false}, {1, 2, false}};
    const Bitmap24 picture(64, 48);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.study << "/" << c.pause);
        gStudyMode = c.study;
        gPauseMode = c.pause;
        QString shownText;
        int shownWidth = 0;
        RunHooks hooks;
        hooks.ShowFieldPictureAndStatus = [&](const Bitmap24 &p, const QString &text) {
            shownWidth = p.Width();
            shownText = text;
        };
        // The hook holds references to the locals of this pass, so it is removed straight after
        // the call, before those locals go out of scope.
        SetRunHooks(std::move(hooks));
        tDoVision worker(0);
        const QString text = worker.ShowProgress(3, 12, picture);
        SetRunHooks({});
        EXPECT_EQ(text, QStringLiteral("Cell 3/12"));
        // The text is returned in every case. When the hook was not called, shownText and
        // shownWidth keep their initial values, empty and 0, and that is the proof that nothing
        // was shown.
        EXPECT_EQ(shownText, c.shown ? text : QString());
        EXPECT_EQ(shownWidth, c.shown ? 64 : 0);
    }
}

// The angle difference of a window record is between the window's angle and the angle the check
// measured, so good parts at 0 and at 90 degrees both differ by 0.
TEST_F(DoVisionTest, AngleDifferenceAgainstMeasuredAngle)
{
    gNgReviewMode = 0;
    InspectBoard(setup.board, 1);
    const std::vector<FrameRow> frames = FrameRows();
    ASSERT_EQ(static_cast<int>(frames.size()), windows.RecordCount());
    std::set<int> angles;
    for (const FrameRow &r : frames) {
        SCOPED_TRACE(testing::Message() << r.yjid << "/" << r.yjidd << " at " << r.angle);
        // The angle difference is only meaningful for a window that passed, so another verdict
        // ends the test at once.
        ASSERT_EQ(r.ngType, QStringLiteral("OK"));
        EXPECT_EQ(r.dAngle0, 0);
        angles.insert(r.angle);
    }
    // Without parts at both angles the zero differences would say nothing about turned windows, so
    // the board must supply at least one of each.
    EXPECT_TRUE(angles.count(0) && angles.count(90)) << "parts at both angles";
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
        // The standard is about to change its kind and limit, which would make every other
        // component using it fail too. Those components are masked, so the single record expected
        // at the end belongs to this one. The window filter is set and lifted for each component
        // in turn.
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
    // The first two values are written back as read; only the third is tightened.
    gdsStandardImg->SetDpDdpDpxs(dp, ddp, 0.02);
    gdsStandardImg->Post();
    gStandardsModified = true;

    VirtualBoard board = setup.board;
    board.SetDefect(names[0], BoardDefect::Missing);
    InspectBoard(board, 1);
    const std::vector<CompRow> comps = CompRows();
    // The rest of the board is either good or masked, so one record remains, and its LOC was
    // replaced although the component itself is a chip with a name of its own.
    ASSERT_EQ(comps.size(), 1u);
    EXPECT_EQ(comps[0].yjid, yjid);
    EXPECT_EQ(comps[0].loc, QStringLiteral("BADBLOCK"));
}

// On a colour-ring side a band whose measured colour is nearest to another ring value is
// "RING NG" even though its difference is small; nearest to its own value it is OK and, with review
// on, leaves no record.
TEST_F(DoVisionTest, ColourRingNearestOtherValueIsRingNg)
{
    const std::string part = ThreeChips()[0];
    const int yjid = YjidOf(part);
    const BoardPart &bp = *setup.board.FindPart(part);
    const double ppm = setup.optics.pixelsPerMm;
    // OpenCV orders the channels blue, green, red. The ring parameters and ring values below list
    // the same colour from the other end, as 200, 90, 40.
    const cv::Scalar bgr(40, 90, 200);
    // A band painted on the part's body, 40 x 30 pixels.
    paint = [&](const DemoField &f, Bitmap24 &picture) {
        double px = 0, py = 0;
        doc->Marks[0].Transform.BoardToPixel(picture.Width(), picture.Height(), bp.x, bp.y, Entry(f).X,
                                             Entry(f).Y, px, py);
        // Fields that do not show the part's centre stay unpainted. Where the centre is visible
        // but close to the edge, OpenCV clips the rectangle at the picture's border.
        if (px < 0 || py < 0 || px >= picture.Width() || py >= picture.Height())
            return;
        cv::Mat view = picture.View();
        cv::rectangle(view, cv::Rect(static_cast<int>(px) - 20, static_cast<int>(py) - 15, 40, 30), bgr,
                      cv::FILLED);
    };
    // The taught picture has the same plain colour and, at 16 × 10, fits well inside the painted
    // 40 × 30 band, so the window sees nothing but the band.
    Bitmap24 band(16, 10);
    band.View().setTo(bgr);
    int standardId = 0;
    ASSERT_TRUE(components.Locate(QStringLiteral("YJID"), yjid));
    components.GetStandardID(standardId);
    gdsStandardImg->SetFilter(QString());
    gdsStandardImg->AppendNewImage();
    // The row just appended owns the highest picture id, so MaxImgID has to be read before another
    // picture is added.
    const int ringImg = gdsStandardImg->MaxImgID;
    gdsStandardImg->SetImgIdStandardId(ringImg, standardId);
    gdsStandardImg->SetImgInfo(QStringLiteral("Item001"), QStringLiteral("N"), QStringLiteral("RING"),
                               QStringLiteral("N"), QStringLiteral("Y"));
    gdsStandardImg->SetColorParams(0, 2, 0, 100, 0, 0, 0, 0, 0, 0, 0);
    gdsStandardImg->SetDxDyJd(0.1, 0.1, 10);
    gdsStandardImg->SetDpDdpDpxs(1, 0, 25);
    gdsStandardImg->SetWidth1Height1(band.Width(), band.Height());
    gdsStandardImg->SetCachedImage(band, QStringLiteral("RING"));
    gdsStandardImg->SetColorRingParams(200, 90, 40, 10, QStringLiteral("N"), QStringLiteral("1"));
    ASSERT_TRUE(gdsStandardImg->Post());
    windows.Append();
    // The window number 1000 identifies the added window again when its record is checked at the
    // end.
    windows.SetYjidYjidd(yjid, 1000);
    windows.SetWindowInfo(QStringLiteral("N"), QStringLiteral("RING"), QStringLiteral("Y"),
                          QStringLiteral("N"), QStringLiteral("Item001"), ringImg);
    windows.SetSizeAngle(band.Width(), band.Height(), 0);
    windows.SetXmmYmm(bp.x, bp.y);
    ASSERT_TRUE(windows.Post());
    doc->AppliModelID = 2;

    // The band measures 200, 90, 40. Value "2" at 201, 91, 41 is one step away in each channel,
    // value "1" at 0, 0, 0 is far off, so the nearest is always "2". A standard expecting "1" must
    // therefore fail and one expecting "2" must pass.
    const struct
    {
        const char *expected;
        bool ng;
    } cases[] = {{"1", true}, {"2", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        ASSERT_TRUE(gdsStandardImg->Locate(QStringLiteral("ImgID"), ringImg));
        gdsStandardImg->Edit();
        // The taught colour stays the same in both cases; only the last argument, the ring value
        // the standard stands for, changes.
        gdsStandardImg->SetColorRingParams(200, 90, 40, 10, QStringLiteral("N"),
                                           QString::fromLatin1(c.expected));
        gdsStandardImg->Post();
        yjng.EmptyTable();
        frameNg.EmptyTable();
        const BoardPicture picture = setup.board.Render(ppm);
        // Value "2" is one step from the band's colour, value "1" far from it.
        const std::vector<tColorRingValue> values = {{0, 0, 0, QStringLiteral("1")},
                                                     {201, 91, 41, QStringLiteral("2")}};
        tDoVision worker(0);
        worker.TakeComponentLists(components, windows);
        worker.SetResultTables(&yjng, &frameNg, &jtNg);
        worker.SetColorRingValues(values);
        for (size_t i = 0; i < fields.size(); ++i) {
            Bitmap24 field = DemoFieldPicture(setup, picture, fields[i].x, fields[i].y);
            // This test drives its own worker, because InspectBoard does not set ring values. The
            // painting that InspectBoard would have done is therefore called here.
            paint(fields[i], field);
            worker.ProcessField(static_cast<int>(i), Entry(fields[i]), field);
        }
        if (!c.ng) {
            EXPECT_EQ(yjng.RecordCount(), 0);
            EXPECT_EQ(frameNg.RecordCount(), 0);
            continue;
        }
        ASSERT_EQ(frameNg.RecordCount(), 1);
        frameNg.First();
        int id = 0, idd = 0;
        frameNg.GetIds(id, idd);
        EXPECT_EQ(id, yjid);
        EXPECT_EQ(idd, 1000);
        double dx0 = 0, dy0 = 0, dAngle0 = 0, cy = 0;
        QString ngType, ngResult;
        frameNg.GetDeviation0(dx0, dy0, dAngle0, cy, ngType);
        frameNg.GetNGResult(ngResult);
        EXPECT_EQ(ngType, QStringLiteral("RING NG"));
        EXPECT_NEAR(cy, 1.0, 0.01);
        EXPECT_EQ(ngResult, TheMessageTable().Text(QStringLiteral("S3022")));
        ASSERT_EQ(yjng.RecordCount(), 1);
        yjng.First();
        double mmvsp1 = 0;
        yjng.GetMmvsp1(mmvsp1);
        // The record carries the scale of the picture, in pixels per millimetre, exactly as the
        // program has it.
        EXPECT_EQ(mmvsp1, ppm);
    }
}

// A CODE window locates its standard in the field picture, decodes it with its standard's code
// settings and stores the code on its mark's board record; it writes no result record of its own.
// Blocks of another side of the program do not make the records per block.
TEST_F(DoVisionTest, CodeWindowStoresBoardCode)
{
    ASSERT_EQ(setup.board.codes.size(), 2u);
    const BoardCode &symbol = setup.board.codes[1];
    ASSERT_EQ(symbol.kind, BoardCodeKind::DataMatrix);
    const double ppm = setup.optics.pixelsPerMm;
    const BoardPicture picture = setup.board.Render(ppm);
    // The field that shows the symbol nearest its centre, and the symbol's picture there.
    const DemoField *field = nullptr;
    double best = 1e9, px = 0, py = 0;
    // The symbol can be visible in several fields. The one that shows it nearest the picture's
    // centre is chosen, so that the square cut around it is least likely to run over the edge; px
    // and py keep the symbol's place in that field.
    for (const DemoField &f : fields) {
        double x = 0, y = 0;
        doc->Marks[0].Transform.BoardToPixel(setup.optics.width, setup.optics.height, symbol.x, symbol.y,
                                             Entry(f).X, Entry(f).Y, x, y);
        const double off = std::hypot(x - setup.optics.width / 2.0, y - setup.optics.height / 2.0);
        if (off < best) {
            best = off;
            field = &f;
            px = x;
            py = y;
        }
    }
    ASSERT_NE(field, nullptr);
    // The cut is a square of 7 mm, which makes 140 pixels at 20 pixels per mm.
    const int side = static_cast<int>(7.0 * ppm);
    Bitmap24 standard;
    CutRotatedWindow(DemoFieldPicture(setup, picture, field->x, field->y), standard, side, px, py, 0, 1, 1,
                     side);

    int standardId = 0;
    ASSERT_TRUE(components.Locate(QStringLiteral("YJID"), 1));
    components.GetStandardID(standardId);
    gdsStandardImg->SetFilter(QString());
    gdsStandardImg->AppendNewImage();
    const int codeImg = gdsStandardImg->MaxImgID;
    // The code picture is attached to the standard of component 1, so no standard of its own has
    // to be created.
    gdsStandardImg->SetImgIdStandardId(codeImg, standardId);
    gdsStandardImg->SetImgInfo(QStringLiteral("Code"), QStringLiteral("N"), QStringLiteral("CODE"),
                               QStringLiteral("N"), QStringLiteral("Y"));
    gdsStandardImg->SetDxDyJd(0.5, 0.5, 0);
    gdsStandardImg->SetWidth1Height1(standard.Width(), standard.Height());
    // Read by the Data Matrix decoder (code type 7) without a code reader (code group -1).
    gdsStandardImg->SetFieldValue(QStringLiteral("SHORTFZ"), -1);
    gdsStandardImg->SetBGjzBGfcOverflowLen(1.5, 15, 7);
    gdsStandardImg->SetCachedImage(standard, QStringLiteral("CODE"));
    ASSERT_TRUE(gdsStandardImg->Post());
    gStandardsModified = true;
    // The ids of the board's parts run from 1 to the component count, so adding 100 keeps clear of
    // them. It is worked out before the new component is appended, which would raise the count.
    const int yjid = ComponentCount() + 100;
    components.Append();
    components.SetYJID(yjid);
    components.SetStandardID(standardId);
    components.SetSizeAngleName(side, side, 0, QStringLiteral("CODE"), QStringLiteral("CODE1"));
    // Assigns the component to the chosen field. The taught picture was cut from that field, so
    // the symbol is certain to be visible there.
    components.SetJt0(field->jt);
    components.SetXmmYmm(symbol.x, symbol.y);
    components.SetMarkID(0);
    components.SetMmvsp1(ppm);
    components.SetStudyPauseMask(QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"));
    components.SetSideName(doc->SideName);
    ASSERT_TRUE(components.Post());
    windows.Append();
    windows.SetYjidYjidd(yjid, 1000);
    windows.SetWindowInfo(QStringLiteral("N"), QStringLiteral("CODE"), QStringLiteral("Y"),
                          QStringLiteral("N"), QStringLiteral("CODE1"), codeImg);
    windows.SetSizeAngle(side, side, 0);
    windows.SetXmmYmm(symbol.x, symbol.y);
    ASSERT_TRUE(windows.Post());

    // The second pass builds on the first: the code component stays as it is, and the blocks are
    // moved to another side on top of that. The result must not change.
    for (const bool blocksElsewhere : {false, true}) {
        SCOPED_TRACE(blocksElsewhere);
        if (blocksElsewhere) {
            // Every block lies on another side, block 5 among them; the code component names it as
            // its block all the same.
            ASSERT_NE(gdsBlock, nullptr);
            const QString otherSide =
                doc->SideName == QLatin1String("B") ? QStringLiteral("C") : QStringLiteral("B");
            gdsBlock->SetFilter(QString());
            for (gdsBlock->First(); !gdsBlock->Eof(); gdsBlock->Next()) {
                gdsBlock->Edit();
                gdsBlock->SetSideName(otherSide);
                ASSERT_TRUE(gdsBlock->Post());
            }
            gdsBlock->Append();
            gdsBlock->SetBlockID(5);
            gdsBlock->SetSideName(otherSide);
            gdsBlock->SetRectAngle(0, 10, 0, 10, 0);
            ASSERT_TRUE(gdsBlock->Post());
            ASSERT_TRUE(components.Locate(QStringLiteral("YJID"), yjid));
            components.Edit();
            components.SetBlockID(5);
            ASSERT_TRUE(components.Post());
        }
        yjng.EmptyTable();
        frameNg.EmptyTable();
        TdsMarkQuoteNG records;
        BoardRecordInput input;
        input.boardTime = DateTimeFromQt(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));
        input.side = doc->SideName;
        // One mark gives one board record, and the code component refers to that mark by index 0.
        input.marks = {{0, 0, 0, 10, 10}};
        ASSERT_EQ(CreateBoardRecordRows(input, records), 1);
        BoardCodeItems items;
        // Must be set before InspectBoard, which passes the two pointers on to each worker it
        // creates. Both tables are new in each pass, so a code found in them was read in that
        // pass.
        codeTables = {&records, &items};

        gNgReviewMode = 1;
        InspectBoard(setup.board, 1);
        records.First();
        // The decoded text must arrive in both places: in the board record and as the last code
        // among the code items.
        EXPECT_EQ(records.GetFieldValue(QStringLiteral("PcbBarcode")).toString(),
                  QString::fromStdString(symbol.content));
        EXPECT_EQ(items.lastCode, QString::fromStdString(symbol.content));
        for (const FrameRow &r : FrameRows())
            EXPECT_NE(r.yjid, yjid);
        for (const CompRow &r : CompRows())
            EXPECT_NE(r.yjid, yjid);
    }
}

// Study mode 0 learns every window that passed into the program's standard, on the user-interface
// thread; study mode 1 learns nothing.
TEST_F(DoVisionTest, PassedWindowsLearnedByStudyMode)
{
    // Returns the number of learned pictures per standard picture id. The filter is cleared first,
    // so no standard is left out of the comparison.
    const auto samples = [&] {
        std::map<int, int> counts;
        gdsStandardImg->SetFilter(QString());
        for (gdsStandardImg->First(); !gdsStandardImg->Eof(); gdsStandardImg->Next()) {
            int img = 0, standardId = 0, qty = 0;
            QString ngType;
            gdsStandardImg->GetImgIdStandardId(img, standardId);
            gdsStandardImg->GetStudyQtyNgType(qty, ngType);
            counts[img] = qty;
        }
        return counts;
    };
    // Several windows can share one standard picture, and each of them may add a sample to it, so
    // the expected growth has to be counted per picture.
    std::map<int, int> windowsPerImage;
    for (windows.First(); !windows.Eof(); windows.Next())
        ++windowsPerImage[windows.GetFieldValue(QStringLiteral("ImgID")).toInt()];
    gPauseMode = 1;
    gUnattendedRun = false;
    // Study 1 runs first, while the program is still untouched, and must leave the counts as they
    // are. Study 0 then changes the standards, so the order cannot be turned round without
    // carrying learned samples into the other case.
    for (const int study : {1, 0}) {
        SCOPED_TRACE(study);
        gStudyMode = study;
        const std::map<int, int> before = samples();
        InspectBoard(setup.board, 1);
        const std::map<int, int> after = samples();
        int learned = 0;
        for (const auto &[img, qty] : before) {
            const int used = windowsPerImage.count(img) ? windowsPerImage[img] : 0;
            // With study 0 the count grows by one for each window using the picture but stops at
            // 125: 3 samples and 8 windows give 11, while 120 samples and 8 windows give 125.
            EXPECT_EQ(after.at(img), study == 0 ? std::min(qty + used, 125) : qty) << img;
            learned += after.at(img) - qty;
        }
        if (study == 0) {
            // If the standards were already full, the check per picture would pass without
            // anything being learned. At least half as many samples as there are windows must
            // really have been added.
            EXPECT_GE(learned, windows.RecordCount() / 2);
        }
    }
}

// A window that needs the operator is offered until the learning side takes it, with the number
// of pictures its standard has seen; with no taker registered it is taken at once.
TEST_F(DoVisionTest, OperatorWindowsOfferedUntilTaken)
{
    // Pause mode 0 needs the operator for every window, even a good one, so the whole board goes
    // through the offer.
    gPauseMode = 0;
    gUnattendedRun = false;
    RunHooks hooks;
    std::vector<int> offered;
    int refusals = 0;
    hooks.OfferLearnRecord = [&](const tLearnOffer &o) {
        EXPECT_NE(o.field, nullptr);
        EXPECT_FALSE(o.window.IsEmpty());
        // The program's standards learned from several different pictures each.
        EXPECT_GT(o.learnedPictures, 1);
        EXPECT_EQ(o.learnedPictures, o.rec.StudyQty);
        // refusals counts all offers, taken or not. Even calls are refused and odd ones accepted,
        // so a single worker offers each window exactly twice; this gives the total of twice the
        // window count below.
        if (refusals++ % 2 == 0)
            return false; // the slot is still occupied
        offered.push_back(o.yjidd);
        return true;
    };
    SetRunHooks(std::move(hooks));
    InspectBoard(setup.board, 1);
    SetRunHooks({});
    EXPECT_EQ(static_cast<int>(offered.size()), windows.RecordCount());
    EXPECT_EQ(refusals, 2 * windows.RecordCount());
    // The window numbers are unique on this board, so a set as large as the list proves that no
    // window was taken twice.
    EXPECT_EQ(std::set<int>(offered.begin(), offered.end()).size(), offered.size());

    frameNg.EmptyTable();
    // The hooks are empty now. A worker that went on waiting for a taker would never return from
    // this call.
    InspectBoard(setup.board, 1);
    EXPECT_EQ(frameNg.RecordCount(), 0) << "the good board stays without records";
}

// Windows that are not OK become learn rows while an offline debugging session is linked or in
// study mode 5 (learning after the test); otherwise none is written.
TEST_F(DoVisionTest, NotOkWindowsBecomeLearnRows)
{
    const std::string part = ThreeChips()[0];
    VirtualBoard board = setup.board;
    board.SetDefect(part, BoardDefect::Missing);
    const int studyQty = gStudyQty.load();
    gStudyQty = 0; // nothing learned automatically
    const struct
    {
        const char *name;
        bool debugSession;
        int study;
        bool rows;
    } cases[] = {{"debugging session", true, 1, true},
                 {"study after the test", false, 5, true},
                 {"neither", false, 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gDebugSessionActive = c.debugSession;
        gStudyMode = c.study;
        // Only the two cases with study 1 run unattended; study 5 is tested as an attended run.
        gUnattendedRun = c.study == 1;
        std::vector<std::pair<int, QString>> rows;
        RunHooks hooks;
        hooks.AppendLearnRow = [&](const tLearnOffer &o) {
            rows.emplace_back(o.yjid, o.resultText);
            EXPECT_FALSE(o.window.IsEmpty());
        };
        SetRunHooks(std::move(hooks));
        frameNg.EmptyTable();
        yjng.EmptyTable();
        InspectBoard(board, 1);
        SetRunHooks({});
        if (c.rows) {
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].first, YjidOf(part));
            EXPECT_NE(rows[0].second, QStringLiteral("OK"));
        } else {
            EXPECT_TRUE(rows.empty());
        }
        // Learning is separate from reporting: the missing chip gives its one component record
        // whether or not a learn row was written.
        EXPECT_EQ(yjng.RecordCount(), 1) << "the records do not change";
    }
    gDebugSessionActive = false;
    gStudyQty = studyQty;
}

// With the field pictures kept in the result and review on, a reported component keeps its place
// in the field picture instead of its own picture, and the field picture is stored once.
TEST_F(DoVisionTest, FieldPictureKeptWithTheResult)
{
    gJtImgFromNgTable = true;
    const std::string part = ThreeChips()[0];
    VirtualBoard board = setup.board;
    board.SetDefect(part, BoardDefect::Missing);
    InspectBoard(board, 1);
    // Set back before the assertions, because a failing ASSERT leaves the test at once and
    // TearDown does not touch this flag.
    gJtImgFromNgTable = false;
    ASSERT_EQ(yjng.RecordCount(), 1);
    yjng.First();
    QByteArray jpeg;
    EXPECT_FALSE(yjng.GetBaseImgJpeg(jpeg));
    double jtPx = 0, jtPy = 0, dctJd = 0;
    yjng.GetJtPxPyDctJd(jtPx, jtPy, dctJd);
    EXPECT_GT(jtPx, 0);
    EXPECT_GT(jtPy, 0);
    int jt = 0;
    yjng.GetJt(jt);
    // The record names the field that inspects the part, which links it to the one stored field
    // picture checked below.
    EXPECT_EQ(jt, partField[static_cast<size_t>(YjidOf(part) - 1)]);
    ASSERT_EQ(jtNg.RecordCount(), 1);
    jtNg.First();
    Bitmap24 stored;
    ASSERT_TRUE(jtNg.GetJtImg(stored));
    EXPECT_EQ(stored.Width(), setup.optics.width);
    EXPECT_EQ(jtNg.GetFieldValue(QStringLiteral("JtID")).toInt(), jt);
}

// The window decisions of the run mode.
TEST(VisionDecisions, PauseStudyPositionAndReview)
{
    // Each row gives the modes, the window's outcome and the four decisions. Position 1 counts
    // only a passed window while position 2 counts a failed one too. Study 3 needs the window's
    // own flag before it asks the operator. A failed window of a kind that cannot be learned, such
    // as "SILK NG", is never offered, only reported.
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
        // One column drives both window flags, since a row has either its study mode or its pause
        // mode respond to them.
        in.windowStudy = c.flag;
        in.windowPause = c.flag;
        // The standard holds 3 of the 5 pictures wanted, so the limit on automatic learning does
        // not stand in the way and the modes alone decide.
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
    // The limit itself does not stop the run; only a larger range does. At a threshold of 18 a
    // range of 18 goes on and 18.5 stops.
    in.errorRange = 18;
    EXPECT_FALSE(NeedsOperator(in));
    in.errorRange = 18.5;
    EXPECT_TRUE(NeedsOperator(in));
}

// The learn data of a board with two missing chips, gathered by the vision side and saved by the
// run engine: in study mode 5 a StudyData file whose rows hold those windows' values and a queue
// entry with NG count 2; during an offline-debug session the .ln and .jt pair, both complete when
// the "DEBUG:4" notice naming their stamp reaches the station on 127.0.0.1.
class LearnDataTest : public DoVisionTest
{
protected:
    // The base setup runs first, since it opens the document. The present global tables and
    // application path are remembered only after that, then replaced by tables of this fixture and
    // a folder inside the temporary one, so no test writes outside it.
    void SetUp() override
    {
        DoVisionTest::SetUp();
        learnBefore = gdsLearn;
        jtBefore = gdsJt;
        appPathBefore = gAppPath;
        learn.CreateTable();
        jt.CreateTable();
        gdsLearn = &learn;
        gdsJt = &jt;
        gAppPath = dir.file("app");
        QDir().mkpath(gAppPath);
        studyQty = gStudyQty.load();
        gStudyQty = 0;
        names = ThreeChips();
        board = setup.board;
        for (int i = 0; i < 2; ++i)
            board.SetDefect(names[i], BoardDefect::Missing);
    }
    // The globals are restored before the base closes the document, because learn and jt belong to
    // this object and must not be reachable through them once it is gone.
    void TearDown() override
    {
        gdsLearn = learnBefore;
        gdsJt = jtBefore;
        gAppPath = appPathBefore;
        gStudyQty = studyQty;
        gDebugFolder.clear();
        DoVisionTest::TearDown();
    }

    // The learn rows of a table against the board's window records of the two chips.
    void ExpectRowsOfTheMissingChips(TdsLearn &rows)
    {
        // Serves for the rows in memory and for rows loaded back from a file. A failed ASSERT ends
        // only this helper, not the test that called it.
        ASSERT_EQ(rows.RecordCount(), 2);
        std::map<std::pair<int, int>, FrameRow> records;
        // Both tables describe the same inspection, so each learn row must find its window record
        // under the same pair of component and window number.
        for (const FrameRow &r : FrameRows())
            records[{r.yjid, r.yjidd}] = r;
        std::set<int> yjids;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            int yjid = 0, yjidd = 0, jtId = 0;
            rows.GetYjidYjidd(yjid, yjidd);
            rows.GetJTID(jtId);
            SCOPED_TRACE(yjid);
            yjids.insert(yjid);
            ASSERT_EQ(records.count({yjid, yjidd}), 1u) << "a learn row of a window that has no record";
            const FrameRow &record = records[{yjid, yjidd}];
            double curJd = 0, curDx = 0, curDy = 0, curCy = 0, curWcfw = 0;
            rows.GetCurResult(curJd, curDx, curDy, curCy, curWcfw);
            EXPECT_NEAR(curDx, record.dx0, 1e-3);
            EXPECT_NEAR(curDy, record.dy0, 1e-3);
            EXPECT_NEAR(curCy, record.cy, 1e-3);
            QString compName, loc, kind;
            rows.GetNames(compName, loc, kind);
            EXPECT_FALSE(compName.isEmpty());
            EXPECT_FALSE(kind.isEmpty());
            int standardId = 0, imgId = 0, gp = 0, length = 0, dotJd = 0;
            rows.GetStandardRefs(standardId, imgId, gp, length, dotJd);
            EXPECT_GT(standardId, 0);
            EXPECT_GT(imgId, 0);
            EXPECT_GT(length, 0);
            Bitmap24 ysDct, dcImage, bzImage;
            EXPECT_TRUE(rows.GetImages(ysDct, dcImage, bzImage));
            EXPECT_FALSE(ysDct.IsEmpty());
            EXPECT_FALSE(bzImage.IsEmpty());
            int w1 = 0, h1 = 0;
            double pxM = 0, pyM = 0, pxD = 0, pyD = 0;
            rows.GetPositions(w1, h1, pxM, pyM, pxD, pyD);
            EXPECT_GT(w1, 0);
            EXPECT_GT(h1, 0);
            EXPECT_GT(pxD, 0);
            EXPECT_GT(pyD, 0);
            double mmvsp1 = 0;
            rows.GetYjMmvsp1(mmvsp1);
            EXPECT_GT(mmvsp1, 0);
            // The field stored with the row must be the one that inspects the part; ids start at 1
            // and partField at 0.
            EXPECT_EQ(jtId, partField[static_cast<size_t>(yjid - 1)]);
        }
        EXPECT_EQ(yjids, (std::set<int>{YjidOf(names[0]), YjidOf(names[1])}));
    }

    TdsLearn learn;
    TdsJt jt;
    TdsLearn *learnBefore = nullptr;
    TdsJt *jtBefore = nullptr;
    QString appPathBefore;
    int studyQty = 0;
    std::vector<std::string> names;
    // The setup is only filled in SetUp, so the board is assigned again there before the defects
    // are added.
    VirtualBoard board = setup.board;
};

// Two workers gather the learn rows, then the engine writes them to a file and adds a queue entry.
// The rows are checked after reading the file back, so the test covers what was really saved and
// not only the table in memory.
TEST_F(LearnDataTest, StudyAfterTestQueuesTheBoard)
{
    gStudyMode = 5;
    gUnattendedRun = false;
    InspectBoard(board, 2);
    EXPECT_EQ(jt.RecordCount(), 0) << "field pictures are kept only for offline debugging";
    tThreadManage engine(1);
    std::vector<int> posts;
    RunHooks hooks;
    hooks.PostLearnForm = [&](int m) { posts.push_back(m); };
    SetRunHooks(std::move(hooks));
    QString error;
    EXPECT_TRUE(engine.SaveLearnData(&error)) << error.toStdString();
    SetRunHooks({});
    ASSERT_EQ(engine.LearnQueueCount(), 1);
    // The entries of the queue are numbered from 1, so 1 is the first and here the only one.
    const tLearnQueue &entry = engine.LearnQueueEntry(1);
    EXPECT_EQ(entry.ngCount, 2);
    EXPECT_FALSE(entry.checked);
    EXPECT_EQ(QFileInfo(entry.fileName).dir().dirName(), QStringLiteral("StudyData"));
    EXPECT_EQ(QFileInfo(entry.fileName).fileName().size(), 11);
    EXPECT_EQ(posts, std::vector<int>{WM_LEARN_QUEUE});
    const QStringList files = QDir(QDir(gAppPath).filePath("StudyData")).entryList(QDir::Files);
    // The folder must hold exactly the file named by the queue entry.
    EXPECT_EQ(files, QStringList{QFileInfo(entry.fileName).fileName()}) << "no temporary file is left";

    TdsLearn back;
    ASSERT_TRUE(back.LoadFromFile(entry.fileName));
    ExpectRowsOfTheMissingChips(back);
}

// The hook that sends the notice also lists the debug folder at that moment, which shows whether
// both files existed before the station heard of them. The test itself plays the station with a
// UDP socket on the local host.
TEST_F(LearnDataTest, DebugSessionWritesBothFilesBeforeTheNotice)
{
    gDebugSessionActive = true;
    gDebugFolder = dir.file("debug");
    QDir().mkpath(gDebugFolder);
    InspectBoard(board, 1);
    ExpectRowsOfTheMissingChips(learn);
    // A set, because two missing chips in the same field share one field picture: then one is
    // expected, otherwise two.
    std::set<int> learnFields;
    for (learn.First(); !learn.Eof(); learn.Next()) {
        int id = 0;
        learn.GetJTID(id);
        learnFields.insert(id);
    }
    EXPECT_EQ(jt.RecordCount(), static_cast<int>(learnFields.size())) << "one field picture per position";

    QUdpSocket station;
    // Port 0 lets the system choose a free port, so the test cannot collide with another program;
    // the number is read back afterwards.
    ASSERT_TRUE(station.bind(QHostAddress::LocalHost, 0));
    const quint16 port = station.localPort();
    tThreadManage engine(1);
    QStringList filesAtNotice;
    RunHooks hooks;
    hooks.SendOfflineLink = [&](const QString &text) {
        filesAtNotice = QDir(gDebugFolder).entryList(QDir::Files);
        QUdpSocket link;
        // The hook reports success only if the whole text was sent. Bytes and characters can be
        // compared because Latin-1 uses one byte for each character.
        return link.writeDatagram(text.toLatin1(), QHostAddress::LocalHost, port) == text.size();
    };
    SetRunHooks(std::move(hooks));
    EXPECT_TRUE(engine.SaveLearnData());
    SetRunHooks({});
    EXPECT_EQ(engine.LearnQueueCount(), 0) << "the station learns, not this machine";

    ASSERT_TRUE(station.waitForReadyRead(2000));
    QByteArray datagram(static_cast<int>(station.pendingDatagramSize()), '\0');
    station.readDatagram(datagram.data(), datagram.size());
    const QStringList parts = QString::fromLatin1(datagram).split(',');
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0], QStringLiteral("DEBUG:4"));
    EXPECT_EQ(parts[1], QStringLiteral("2"));
    const QString stamp = parts[2];
    EXPECT_EQ(stamp.size(), 11);
    // The listing comes sorted by name, so the .jt file stands before the .ln file. Both carry the
    // stamp from the notice, and nothing else may lie in the folder.
    EXPECT_EQ(filesAtNotice, (QStringList{stamp + ".jt", stamp + ".ln"}));

    TdsLearn backLearn;
    ASSERT_TRUE(backLearn.LoadFromFile(QDir(gDebugFolder).filePath(stamp + ".ln")));
    ExpectRowsOfTheMissingChips(backLearn);
    TdsJt backJt;
    ASSERT_TRUE(backJt.LoadFromFile(QDir(gDebugFolder).filePath(stamp + ".jt")));
    // The saved field pictures must match the fields of the learn rows: the same number, each with
    // a known id and the full width of a camera picture.
    ASSERT_EQ(backJt.RecordCount(), static_cast<int>(learnFields.size()));
    for (backJt.First(); !backJt.Eof(); backJt.Next()) {
        int id = 0;
        double xmm = 0, ymm = 0;
        backJt.GetJtIdPos(id, xmm, ymm);
        EXPECT_EQ(learnFields.count(id), 1u);
        EXPECT_GT(xmm, 0);
        Bitmap24 field;
        ASSERT_TRUE(backJt.GetImg(field));
        EXPECT_EQ(field.Width(), setup.optics.width);
    }
}

} // namespace
