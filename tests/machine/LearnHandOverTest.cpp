#include "tests/machine/EngineFixture.h"

#include "foundation/StartupData.h"
#include "foundation/core/Paths.h"
#include "foundation/store/dsLearn.h"
#include "machine/DoVision.h"
#include "platform/dataset/ClientDataSet.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>

#include <map>

using namespace enginefixture;

namespace {
tLearnElement RecordOf(int yjidd)
{
    tLearnElement r;
    InitLearnRecord(r);
    r.YJID = 100 + yjidd;
    r.YJIDD = yjidd;
    r.DImgName = QStringLiteral("W%1").arg(yjidd);
    r.DcImage = Bitmap24(4 + yjidd, 3);
    r.DcImage.Pixel(0, 0)[0] = static_cast<uint8_t>(yjidd);
    return r;
}

void PumpUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && std::chrono::steady_clock::now() < until) {
        UiPump::ProcessPendingMessages();
        SleepMs(1);
    }
}
} // namespace

class LearnHandOverTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        gBatchStudy = false;
    }
    void TearDown() override
    {
        gBatchStudy = false;
        gStudyMode = 1;
        gPauseMode = 1;
        gSavePass = false;
        EngineTest::TearDown();
    }
};

// Four vision threads that need the operator at once (pause mode 1, study mode 0) each wait until
// the slot takes their record; the learning window, told by a queued call, takes them one at a
// time, and every record arrives once and whole.
TEST_F(LearnHandOverTest, SimultaneousOffersReachTheWindowOneAtATime)
{
    gPauseMode = 1;
    gStudyMode = 0;
    tThreadManage &e = Engine(1);
    std::vector<tLearnElement> taken;
    int posts = 0;
    std::atomic<int> accepted{0};
    int mostAhead = 0; // records accepted beyond those taken
    TheRunHooks().LearnFormShowing = [] { return false; };
    TheRunHooks().PostLearnForm = [&](int message) {
        EXPECT_EQ(message, WM_LEARN_RECORD);
        ++posts;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                tLearnElement r;
                // A repeated notice for a record already taken finds nothing.
                if (e.TakeLearnRecord(r))
                    return;
                EXPECT_TRUE(e.LearnSlotFree());
                taken.push_back(r);
                mostAhead = std::max(mostAhead, accepted.load() - static_cast<int>(taken.size()));
            },
            Qt::QueuedConnection);
    };

    std::vector<std::jthread> threads;
    for (int i = 1; i <= 4; ++i)
        threads.emplace_back([&, i](std::stop_token stop) {
            if (tDoVision::HandOverLearnRecord(e, RecordOf(i), stop))
                ++accepted;
        });
    PumpUntil([&] { return accepted.load() == 4 && e.LearnSlotFree(); });
    PumpUntil([&] { return taken.size() == 4; }, 200);
    threads.clear();

    EXPECT_EQ(accepted.load(), 4);
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_LE(mostAhead, 0) << "a record was accepted before the one before it was taken";
    EXPECT_GE(posts, 4);
    std::map<int, int> seen;
    for (const tLearnElement &r : taken) {
        ++seen[r.YJIDD];
        EXPECT_EQ(r.YJID, 100 + r.YJIDD);
        EXPECT_EQ(r.DImgName, QStringLiteral("W%1").arg(r.YJIDD));
        EXPECT_EQ(r.DcImage, RecordOf(r.YJIDD).DcImage);
    }
    EXPECT_EQ(seen, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
}

// An occupied slot refuses a second record and keeps the first; release frees it without a copy;
// a take from a free slot reports that nothing was pending and leaves the output alone.
TEST_F(LearnHandOverTest, SlotKeepsOneRecord)
{
    tThreadManage &e = Engine(1);
    EXPECT_TRUE(e.LearnSlotFree());
    EXPECT_FALSE(e.OfferLearnRecord(RecordOf(1)));
    EXPECT_TRUE(e.OfferLearnRecord(RecordOf(2)));
    tLearnElement out = RecordOf(9);
    EXPECT_FALSE(e.TakeLearnRecord(out));
    EXPECT_EQ(out.YJIDD, 1);
    EXPECT_TRUE(e.TakeLearnRecord(out));
    EXPECT_EQ(out.YJIDD, 1);
    EXPECT_FALSE(e.OfferLearnRecord(RecordOf(3)));
    e.ReleaseLearnRecord();
    EXPECT_TRUE(e.LearnSlotFree());
    EXPECT_TRUE(e.TakeLearnRecord(out));
    EXPECT_EQ(out.YJIDD, 1);
}

// The learning window is told only while it is not showing; the batch window is not told while it
// shows a full grid or a disabled confirm button, and is told again once rows are taken. Without
// a window to take it the waiting record is let go, so no vision thread waits for ever.
TEST_F(LearnHandOverTest, NotifyLearnFormByWindowState)
{
    const struct
    {
        const char *name;
        bool batch;
        bool showing;
        bool gridFull;
        bool confirmEnabled;
        bool posted;
    } cases[] = {
        {"learning window hidden", false, false, false, true, true},
        {"learning window showing", false, true, false, true, false},
        {"batch window hidden, grid full", true, false, true, true, true},
        {"batch window showing, grid full", true, true, true, true, false},
        {"batch window showing, rows taken", true, true, false, true, true},
        {"batch window showing, confirm off", true, true, false, false, false},
    };
    tThreadManage &e = Engine(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gBatchStudy = c.batch;
        std::vector<int> learnPosts, batchPosts;
        RunHooks &hooks = TheRunHooks();
        hooks.LearnFormShowing = [&] { return c.showing; };
        hooks.BatchFormShowing = [&] { return c.showing; };
        hooks.BatchGridFull = [&] { return c.gridFull; };
        hooks.BatchConfirmEnabled = [&] { return c.confirmEnabled; };
        hooks.PostLearnForm = [&](int m) { learnPosts.push_back(m); };
        hooks.PostBatchForm = [&](int m) { batchPosts.push_back(m); };
        e.ReleaseLearnRecord();
        ASSERT_FALSE(e.OfferLearnRecord(RecordOf(1)));
        e.NotifyLearnForm();
        const std::vector<int> &posts = c.batch ? batchPosts : learnPosts;
        EXPECT_TRUE((c.batch ? learnPosts : batchPosts).empty());
        if (c.posted)
            EXPECT_EQ(posts, std::vector<int>{c.batch ? WM_BATCH_LEARN_RECORD : WM_LEARN_RECORD});
        else
            EXPECT_TRUE(posts.empty());
        EXPECT_FALSE(e.LearnSlotFree()) << "the record waits for the window";
    }

    TheRunHooks().PostLearnForm = nullptr;
    TheRunHooks().PostBatchForm = nullptr;
    for (bool batch : {false, true}) {
        gBatchStudy = batch;
        e.ReleaseLearnRecord();
        ASSERT_FALSE(e.OfferLearnRecord(RecordOf(1)));
        e.NotifyLearnForm();
        EXPECT_TRUE(e.LearnSlotFree());
    }
}

// The queue counts from 1. Index 0 hands out the entry after the last one handed out and nothing
// after the last entry; an explicit index hands out that entry even when it was checked, with its
// checked flag as it was; an index past the count gives nothing.
TEST_F(LearnHandOverTest, LearnQueueHandsOutEntries)
{
    tThreadManage &e = Engine(1);
    EXPECT_EQ(e.LearnQueueCount(), 0);
    for (int i = 1; i <= 3; ++i)
        e.AddLearnQueueEntry(QStringLiteral("/s/%1").arg(i), i * 2);
    EXPECT_EQ(e.UncheckedLearnQueueCount(), 3);

    const struct
    {
        int index;
        bool found;
        const char *file;
        bool checkedBefore;
        int cursorAfter;
        int unchecked;
    } steps[] = {
        {0, true, "/s/1", false, 1, 2}, {0, true, "/s/2", false, 2, 1}, {0, true, "/s/3", false, 3, 0},
        {0, false, "", false, 3, 0},    {3, true, "/s/3", true, 3, 0},  {4, false, "", false, 3, 0},
        {2, true, "/s/2", true, 2, 0},  {0, true, "/s/3", true, 3, 0},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(testing::Message() << "index " << s.index << " cursor " << e.LearnQueueCursor());
        QString file = QStringLiteral("untouched");
        uint32_t tick = 0;
        bool checked = false;
        EXPECT_EQ(e.NextLearnQueueEntry(s.index, file, tick, checked), s.found);
        if (s.found) {
            EXPECT_EQ(file, QString::fromLatin1(s.file));
            EXPECT_EQ(checked, s.checkedBefore);
        } else {
            EXPECT_EQ(file, QStringLiteral("untouched"));
        }
        EXPECT_EQ(e.LearnQueueCursor(), s.cursorAfter);
        EXPECT_EQ(e.UncheckedLearnQueueCount(), s.unchecked);
    }

    TClientDataSet table;
    e.FillLearnQueueTable(table);
    ASSERT_EQ(table.RecordCount(), 3);
    table.First();
    for (int i = 1; i <= 3; ++i, table.Next()) {
        EXPECT_EQ(table.FieldByName("LearnQueueID")->AsInteger(), i);
        EXPECT_EQ(table.FieldByName("NgQty")->AsInteger(), i * 2);
        EXPECT_TRUE(table.FieldByName("CheckFlag")->AsBoolean());
        EXPECT_GT(table.FieldByName("TestTime")->AsFloat(), 40000.0);
    }

    e.ClearLearnQueue();
    EXPECT_EQ(e.LearnQueueCount(), 0);
    EXPECT_EQ(e.LearnQueueCursor(), 0);
    QString file;
    uint32_t tick = 0;
    bool checked = false;
    EXPECT_FALSE(e.NextLearnQueueEntry(0, file, tick, checked));
    e.FillLearnQueueTable(table);
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.RecordCount(), 0);
}

// The learning windows change the board's window records: the update keeps the measured offsets,
// takes the new verdict, difference and pictures, and confirms the window good only with
// "SavePass"; the delete removes the row except in study mode 5. A YJID/YJIDD that is not there
// changes no row.
TEST_F(LearnHandOverTest, UpdateAndDeleteWindowRecords)
{
    const Bitmap24 windowPicture(6, 4), ngPicture(5, 3);
    const struct
    {
        const char *name;
        bool savePass;
        QString text;
        QString ngResultAfter;
    } updates[] = {
        {"OK with SavePass", true, "OK", "OK"},
        {"OK without SavePass", false, "OK", "MISSING"},
        {"NG with SavePass", true, "POLARITY NG", "MISSING"},
    };
    for (const auto &u : updates) {
        SCOPED_TRACE(u.name);
        tThreadManage &e = Engine(1);
        TdsFrameNG &t = e.FrameNG();
        for (int yjidd : {1, 2}) {
            t.Append();
            t.SetIds(7, yjidd);
            t.SetDeviation0(0.25 * yjidd, -0.5, 3, 40, QStringLiteral("MISSING"));
            t.SetNGResult(QStringLiteral("MISSING"));
            t.Post();
        }
        gSavePass = u.savePass;
        EXPECT_TRUE(e.UpdateNgRecord(7, 2, ngPicture, windowPicture, u.text, 12.5));
        ASSERT_TRUE(t.Locate("YJID;YJIDD", QVariantList{7, 2}));
        double dx0 = 0, dy0 = 0, dAngle0 = 0, cy = 0;
        QString type, result;
        t.GetDeviation0(dx0, dy0, dAngle0, cy, type);
        t.GetNGResult(result);
        EXPECT_DOUBLE_EQ(dx0, 0.5);
        EXPECT_DOUBLE_EQ(dy0, -0.5);
        EXPECT_DOUBLE_EQ(dAngle0, 3);
        EXPECT_DOUBLE_EQ(cy, 12.5);
        EXPECT_EQ(type, u.text);
        EXPECT_EQ(result, u.ngResultAfter);
        Bitmap24 bz, ng;
        EXPECT_TRUE(t.GetImages(bz, ng));
        EXPECT_EQ(bz.Width(), windowPicture.Width());
        EXPECT_EQ(ng.Width(), ngPicture.Width());

        // The other window is as it was.
        ASSERT_TRUE(t.Locate("YJID;YJIDD", QVariantList{7, 1}));
        t.GetDeviation0(dx0, dy0, dAngle0, cy, type);
        EXPECT_EQ(type, QStringLiteral("MISSING"));
        EXPECT_DOUBLE_EQ(cy, 40);
    }

    const struct
    {
        const char *name;
        int yjid, yjidd, study;
        bool deleted;
    } deletes[] = {
        {"present", 7, 2, 1, true},
        {"present in study mode 5", 7, 2, 5, false},
        {"other window", 7, 3, 1, false},
        {"other component", 8, 2, 1, false},
    };
    for (const auto &d : deletes) {
        SCOPED_TRACE(d.name);
        tThreadManage &e = Engine(1);
        TdsFrameNG &t = e.FrameNG();
        for (int yjidd : {1, 2}) {
            t.Append();
            t.SetIds(7, yjidd);
            t.SetDeviation0(0, 0, 0, 40, QStringLiteral("MISSING"));
            t.Post();
        }
        gStudyMode = d.study;
        EXPECT_EQ(e.DeleteNgRecord(d.yjid, d.yjidd), d.deleted);
        EXPECT_EQ(t.RecordCount(), d.deleted ? 1 : 2);
        EXPECT_EQ(t.Locate("YJID;YJIDD", QVariantList{7, 2}), !d.deleted);
        EXPECT_FALSE(e.UpdateNgRecord(d.yjid == 7 ? 9 : d.yjid, 5, ngPicture, windowPicture, "OK", 1));
        t.First();
        double dx0 = 0, dy0 = 0, dAngle0 = 0, cy = 0;
        QString type;
        t.GetDeviation0(dx0, dy0, dAngle0, cy, type);
        EXPECT_EQ(type, QStringLiteral("MISSING"));
    }
}

// A board without learn rows writes no file and queues nothing, in study mode 5 and during an
// offline-debug session alike; the learning window is not told.
TEST_F(LearnHandOverTest, BoardWithoutLearnRowsSavesNothing)
{
    TempFolder dir;
    const QString appPath = gAppPath;
    gAppPath = dir.path();
    TdsLearn *learnBefore = gdsLearn;
    TdsLearn learn;
    learn.CreateTable();
    gdsLearn = &learn;
    gDebugFolder = dir.file("debug");
    QDir().mkpath(gDebugFolder);
    tThreadManage &e = Engine(1);
    int posts = 0;
    TheRunHooks().PostLearnForm = [&](int) { ++posts; };
    TheRunHooks().SendOfflineLink = [&](const QString &) {
        ++posts;
        return true;
    };
    gStudyMode = 5;
    for (bool debug : {false, true}) {
        gDebugSessionActive = debug;
        EXPECT_TRUE(e.SaveLearnData());
    }
    gDebugSessionActive = false;
    EXPECT_EQ(e.LearnQueueCount(), 0);
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(QDir(dir.file("StudyData")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(gDebugFolder).entryList(QDir::Files).isEmpty());
    gdsLearn = learnBefore;
    gAppPath = appPath;
    gDebugFolder.clear();
}

// During an offline-debug session without the link's folder nothing is written (not into the
// working folder either) and the station is not told; the failure is reported.
TEST_F(LearnHandOverTest, DebugSessionWithoutFolderSavesNothing)
{
    TempFolder dir;
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    TdsLearn *learnBefore = gdsLearn;
    TdsLearn learn;
    learn.CreateTable();
    learn.Append();
    learn.SetJTID(1);
    learn.Post();
    gdsLearn = &learn;
    gDebugFolder.clear();
    tThreadManage &e = Engine(1);
    int sent = 0;
    TheRunHooks().SendOfflineLink = [&](const QString &) {
        ++sent;
        return true;
    };
    gDebugSessionActive = true;
    QString error;
    EXPECT_FALSE(e.SaveLearnData(&error));
    gDebugSessionActive = false;
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(e.LearnQueueCount(), 0);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    QDir::setCurrent(cwd);
    gdsLearn = learnBefore;
}

// The learn record copies every value and its own pictures; freeing it leaves the copy intact.
TEST(LearnRecord, CopyIsWholeAndIndependent)
{
    tLearnElement a = RecordOf(3);
    a.BzImage = Bitmap24(8, 8);
    a.YsDct = Bitmap24(9, 9);
    a.JtBmp = Bitmap24(20, 10);
    a.bfhFootFree = true;
    a.CuAreaResult = 1.5;
    a.pyD = 33;
    tLearnElement b;
    InitLearnRecord(b);
    CopyLearnRecord(a, b);
    EXPECT_EQ(b.DcImage, a.DcImage);
    EXPECT_EQ(b.JtBmp.Width(), 20);
    EXPECT_TRUE(b.bfhFootFree);
    EXPECT_DOUBLE_EQ(b.CuAreaResult, 1.5);
    EXPECT_DOUBLE_EQ(b.pyD, 33);
    a.DcImage.Pixel(0, 0)[0] = 200;
    EXPECT_NE(b.DcImage, a.DcImage) << "the copy owns its pixels";
    FreeLearnRecord(a);
    EXPECT_TRUE(a.JtBmp.IsEmpty());
    EXPECT_FALSE(b.JtBmp.IsEmpty());
    EXPECT_EQ(b.YJIDD, 3);
}
