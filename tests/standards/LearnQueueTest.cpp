// The learn queue walk in the learning and batch windows and the board selection dialog, on the
// demonstration program: learn files are written in code from records a real vision worker made,
// queued in the real run engine and opened by the windows as they walk.
#include "standards/LearnQueue.h"
#include "foundation/core/Clock.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/store/dsJt.h"
#include "foundation/store/dsLearn.h"
#include "platform/dataset/ClientDataSet.h"
#include "standards/FrmBatchStudy.h"
#include "standards/FrmLearn.h"
#include "standards/FrmSelectLearnQueue.h"
#include "tests/standards/LearnFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using learn_fixture::StandardRow;

QString Text(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

class LearnQueueTest : public learn_fixture::LearnRunFixture
{
protected:
    void SetUp() override
    {
        LearnRunFixture::SetUp();
        // Waits for fresh learn files pass at once.
        SetClock(&clock);
        form = new TFrmLearn();
        gFrmLearn = form;
        gStudyMode = 5;
        gPauseMode = 0;
        gStudyQty = 0;
        failing = Shifted();
    }
    void TearDown() override
    {
        delete form;
        gFrmLearn = nullptr;
        LearnQueue::SetSharedFolderSource({});
        gDebugSessionActive = false;
        SetClock(nullptr);
        LearnRunFixture::TearDown();
    }

    // A learn file of rows copies of record (their YJIDD numbered from 1), as the run writes it.
    QByteArray LearnFileBytes(int rows, const tLearnElement &record)
    {
        TdsLearn learn;
        learn.CreateTable();
        for (int i = 0; i < rows; ++i) {
            tLearnElement r = record;
            r.YJIDD = record.YJIDD + 1000 * i;
            tDoVision::AppendLearnRow(r, learn, nullptr, false, 0, 0);
        }
        const QString path = dir.file(QStringLiteral("scratch.cds"));
        EXPECT_TRUE(learn.SaveToFile(path));
        const QByteArray bytes = ReadAll(path);
        QFile::remove(path);
        return bytes;
    }
    QString QueueBoard(const QString &name, int rows)
    {
        const QString path = dir.write(QStringLiteral("StudyData/") + name, LearnFileBytes(rows, failing));
        engine->AddLearnQueueEntry(path, rows);
        return path;
    }
    void MarkChecked(int entry)
    {
        QString file;
        uint32_t tick = 0;
        bool checked = false;
        ASSERT_TRUE(engine->NextLearnQueueEntry(entry, file, tick, checked));
    }
    // Every selection dialog that opens is answered by choose (a row number; 0 cancels).
    void AnswerSelections(const std::function<int(int opened)> &choose)
    {
        auto *timer = new QTimer(form);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, form, [this, choose] {
            if (!gFrmSelectLearnQueue || !gFrmSelectLearnQueue->isVisible() ||
                gFrmSelectLearnQueue == handled)
                return;
            handled = gFrmSelectLearnQueue.data();
            ++selectionsOpened;
            const int row = choose(selectionsOpened);
            if (row > 0) {
                gFrmSelectLearnQueue->GrdLearnQueue->selectRow(row - 1);
                gFrmSelectLearnQueue->BtnOk->click();
            } else {
                gFrmSelectLearnQueue->BtnCancel->click();
            }
        });
        timer->start();
    }
    void Pump(int times = 20)
    {
        for (int i = 0; i < times; ++i)
            UiPump::ProcessPendingMessages();
    }

    ManualClock clock{100000};
    TFrmLearn *form = nullptr;
    tLearnElement failing;
    QPointer<TFrmSelectLearnQueue> handled;
    int selectionsOpened = 0;
};

// The position of the board in the queue and of the record in its file: "PCB:2/3   NG:1/4".
TEST_F(LearnQueueTest, DisplayShowsBoardAndRecord)
{
    QueueBoard(QStringLiteral("01000000001"), 1);
    QueueBoard(QStringLiteral("01000000002"), 4);
    QueueBoard(QStringLiteral("01000000003"), 1);
    MarkChecked(1);
    form->WMLearnQueue();
    EXPECT_EQ(form->LblDisp->text(), QStringLiteral("PCB:2/3   NG:1/4"));
    EXPECT_EQ(form->LearnTable().RecordCount(), 4);
    EXPECT_TRUE(form->isVisible()) << "a failing record is shown";
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->LearnRecord().YJIDD, failing.YJIDD);
    // Closing goes on with the next record of the board.
    form->close();
    Pump();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->LblDisp->text(), QStringLiteral("PCB:2/3   NG:2/4"));
    EXPECT_EQ(form->LearnRecord().YJIDD, failing.YJIDD + 1000);
}

// Closing walks every record of every board, then the window really closes.
TEST_F(LearnQueueTest, CloseWalksTheWholeQueue)
{
    QueueBoard(QStringLiteral("01000000001"), 2);
    QueueBoard(QStringLiteral("01000000002"), 3);
    form->WMLearnQueue();
    int shown = 0;
    for (int i = 0; i < 10 && form->isVisible(); ++i) {
        ++shown;
        form->close();
        Pump();
    }
    EXPECT_EQ(shown, 5);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->QueueWalk());
    EXPECT_EQ(engine->UncheckedLearnQueueCount(), 0);
}

// A board queued 400 ms ago is opened only when 1000 ms have passed since it was queued; the event
// loop runs meanwhile.
TEST_F(LearnQueueTest, FreshBoardOpenedAfterOneSecond)
{
    const int64_t queued = clock.NowMs();
    QueueBoard(QStringLiteral("01000000001"), 1);
    clock.Advance(400);
    int64_t ranAt = -1;
    bool loadedWhenRan = true;
    QTimer::singleShot(0, form, [&] {
        ranAt = clock.NowMs();
        loadedWhenRan = form->LearnTable().Active() && form->LearnTable().RecordCount() > 0;
    });
    form->WMLearnQueue();
    EXPECT_GE(clock.NowMs(), queued + 1000);
    EXPECT_LT(clock.NowMs(), queued + 1100);
    EXPECT_GE(ranAt, queued + 400);
    EXPECT_LT(ranAt, queued + 1000);
    EXPECT_FALSE(loadedWhenRan);
    EXPECT_EQ(form->LearnTable().RecordCount(), 1);
}

// Pause mode 1 with study mode 1 ends the walk: the queue and the window's tables are emptied.
TEST_F(LearnQueueTest, UnattendedModeEmptiesQueue)
{
    QueueBoard(QStringLiteral("01000000001"), 1);
    QueueBoard(QStringLiteral("01000000002"), 1);
    gPauseMode = 1;
    gStudyMode = 1;
    form->WMLearnQueue();
    EXPECT_EQ(engine->LearnQueueCount(), 0);
    EXPECT_FALSE(form->QueueWalk());
    EXPECT_FALSE(form->isVisible());
}

// At the end of the queue with unchecked boards left before it, S2569 is shown and the selection
// opens; choosing a board walks it.
TEST_F(LearnQueueTest, EndOfQueueAsksToChoose)
{
    QueueBoard(QStringLiteral("01000000001"), 1);
    QueueBoard(QStringLiteral("01000000002"), 2);
    QueueBoard(QStringLiteral("01000000003"), 1);
    MarkChecked(3);
    AnswerSelections([](int) { return 2; });
    form->WMLearnQueue();
    Pump();
    ASSERT_FALSE(dialogs.Calls().empty());
    EXPECT_EQ(dialogs.Calls().front().text, Text("S2569"));
    EXPECT_EQ(dialogs.Calls().front().kind, kDialogHint);
    EXPECT_EQ(selectionsOpened, 1);
    EXPECT_EQ(engine->LearnQueueCursor(), 2);
    EXPECT_EQ(form->LblDisp->text(), QStringLiteral("PCB:2/3   NG:1/2"));
}

// Choosing a board that was studied already asks S2570 with its number; No opens the selection
// again (cancelled here), and nothing of the board is opened.
TEST_F(LearnQueueTest, StudiedBoardChosenAsksAgain)
{
    QueueBoard(QStringLiteral("01000000001"), 1);
    QueueBoard(QStringLiteral("01000000002"), 1);
    MarkChecked(1);
    dialogs.Answer(false);
    AnswerSelections([](int opened) { return opened == 1 ? 1 : 0; });
    form->BtSelectClick();
    Pump();
    EXPECT_EQ(selectionsOpened, 2);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, FormatMessage(Text("S2570"), {1}));
    EXPECT_EQ(dialogs.Calls()[0].kind, kDialogYesNo);
    EXPECT_FALSE(form->LearnTable().Active() && form->LearnTable().RecordCount() > 0);
    EXPECT_FALSE(form->isVisible());
}

// A missing learn file steps on to the next board.
TEST_F(LearnQueueTest, MissingFileStepsOn)
{
    engine->AddLearnQueueEntry(dir.file(QStringLiteral("StudyData/gone")), 3);
    QueueBoard(QStringLiteral("01000000002"), 1);
    form->WMLearnQueue();
    Pump();
    EXPECT_EQ(engine->LearnQueueCursor(), 2);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->LblDisp->text(), QStringLiteral("PCB:2/2   NG:1/1"));
}

// The selection dialog lists the queue with its learned boards in money green; Cancel leaves -1.
TEST_F(LearnQueueTest, SelectionListsQueue)
{
    QueueBoard(QStringLiteral("01000000001"), 1);
    QueueBoard(QStringLiteral("01000000002"), 7);
    MarkChecked(1);
    TFrmSelectLearnQueue dialog;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.GrdLearnQueue->rowCount(), 2);
        EXPECT_EQ(dialog.GrdLearnQueue->item(1, 2)->text(), QStringLiteral("7"));
        EXPECT_EQ(dialog.GrdLearnQueue->item(0, 0)->background().color(), QColor(0xC0, 0xDC, 0xC0));
        EXPECT_NE(dialog.GrdLearnQueue->item(1, 0)->background().color(), QColor(0xC0, 0xDC, 0xC0));
        dialog.BtnCancel->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.ChosenNumber(), -1);
    EXPECT_EQ(dialog.LearnQueueTable().RecordCount(), 2);
}

// An announced stamp must be eleven digits: anything else would name a file outside the shared
// folder and is refused.
TEST_F(LearnQueueTest, DebugStampsChecked)
{
    TempFolder shared;
    LearnQueue::SetSharedFolderSource([&] { return shared.path(); });
    const struct
    {
        const char *stamp;
        bool ok;
    } cases[] = {{"01020304005", true},  {"../../x", false},     {"0102030400", false},
                 {"0102030400a", false}, {"../01020304", false}, {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stamp);
        QString ln, jt;
        EXPECT_EQ(LearnQueue::ResolveLearnFiles(QString::fromLatin1(c.stamp), true, ln, jt), c.ok);
        if (c.ok) {
            EXPECT_EQ(ln, shared.file(QStringLiteral("01020304005.ln")));
            EXPECT_EQ(jt, shared.file(QStringLiteral("01020304005.jt")));
        }
    }
    // In the window a refused stamp is stepped over, even when a file of that name exists.
    gDebugSessionActive = true;
    shared.write(QStringLiteral("../x.ln"), LearnFileBytes(1, failing));
    shared.write(QStringLiteral("01020304005.ln"), LearnFileBytes(2, failing));
    engine->AddLearnQueueEntry(QStringLiteral("../x"), 1);
    engine->AddLearnQueueEntry(QStringLiteral("01020304005"), 2);
    form->WMLearnQueue();
    Pump();
    EXPECT_EQ(engine->LearnQueueCursor(), 2);
    EXPECT_EQ(form->LearnTable().RecordCount(), 2);
    EXPECT_EQ(form->JtTable().RecordCount(), 0) << "no field pictures: an empty table";
}

// A clock whose waiting completes a learn file at a given time, as a copy over the share would.
class CompletingClock : public ManualClock
{
public:
    CompletingClock(int64_t start, int64_t at, std::function<void()> complete)
        : ManualClock(start), m_at(at), m_complete(std::move(complete))
    {
    }
    void SleepMs(int ms) override
    {
        ManualClock::SleepMs(ms);
        if (m_complete && NowMs() >= m_at) {
            m_complete();
            m_complete = nullptr;
        }
    }

private:
    int64_t m_at;
    std::function<void()> m_complete;
};

// A learn file still being completed when it comes up is tried again and loaded once it is whole
// (2 s late); one that never becomes whole is given up after a few seconds.
TEST_F(LearnQueueTest, LateFileStillLoaded)
{
    const QByteArray whole = LearnFileBytes(3, failing);
    const QString path = dir.write(QStringLiteral("StudyData/late"), whole.left(whole.size() / 2));
    CompletingClock clock(0, 2000, [&] { dir.write(QStringLiteral("StudyData/late"), whole); });
    SetClock(&clock);
    TdsLearn learn;
    EXPECT_EQ(LearnQueue::LoadLearnFile(learn, path), LearnQueue::LoadResult::Loaded);
    EXPECT_EQ(learn.RecordCount(), 3);
    EXPECT_GE(clock.NowMs(), 2000);

    dir.write(QStringLiteral("StudyData/cut"), whole.left(100));
    const int64_t start = clock.NowMs();
    EXPECT_EQ(LearnQueue::LoadLearnFile(learn, dir.file(QStringLiteral("StudyData/cut"))),
              LearnQueue::LoadResult::Failed);
    EXPECT_GE(clock.NowMs() - start, LearnQueue::kLoadRetryTotalMs);
    EXPECT_EQ(LearnQueue::LoadLearnFile(learn, dir.file(QStringLiteral("StudyData/none"))),
              LearnQueue::LoadResult::Missing);
    SetClock(&this->clock);
}

// A record that passes is studied at once while its standard has learned fewer pictures than the
// study quantity (the window then shows it, or goes on by itself with "学习自动关闭"), and is
// stepped over otherwise; it is never shown as failing.
TEST_F(LearnQueueTest, PassingRecordStudiedBelowStudyQuantity)
{
    const tLearnElement good = Capture(ShiftedPart(), BoardDefect::None);
    const struct
    {
        int studyQty;
        bool autoClose;
        bool studied;
        bool shown;
    } cases[] = {{125, false, true, true}, {125, true, true, false}, {0, false, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.studyQty << "/" << c.autoClose);
        engine->ClearLearnQueue();
        gStudyQty = c.studyQty;
        form->LearnAutoCheck->setChecked(c.autoClose);
        const StandardRow before = Row(good.ImgId);
        const QString path = dir.write(QStringLiteral("StudyData/good"), LearnFileBytes(1, good));
        engine->AddLearnQueueEntry(path, 1);
        form->WMLearnQueue();
        Pump();
        EXPECT_EQ(Row(good.ImgId).studyQty, before.studyQty + (c.studied ? 1 : 0));
        EXPECT_EQ(form->isVisible(), c.shown);
        if (form->isVisible())
            form->close();
        Pump();
        EXPECT_FALSE(form->isVisible());
    }
}

class BatchQueueTest : public LearnQueueTest
{
protected:
    void SetUp() override
    {
        LearnQueueTest::SetUp();
        batch = new TFrmBatchStudy();
        gFrmBatchStudy = batch;
        gBatchStudy = true;
    }
    void TearDown() override
    {
        delete batch;
        gFrmBatchStudy = nullptr;
        gBatchStudy = false;
        LearnQueueTest::TearDown();
    }
    TFrmBatchStudy *batch = nullptr;
};

// The batch window takes one board's learn file per page, tells from the second board on which
// board it debugs, skips a missing file, and stops at an entry that was checked already.
TEST_F(BatchQueueTest, WalkSkipsMissingAndStopsAtChecked)
{
    QueueBoard(QStringLiteral("01000000001"), 1);
    engine->AddLearnQueueEntry(dir.file(QStringLiteral("StudyData/gone")), 2);
    QueueBoard(QStringLiteral("01000000003"), 3);
    QueueBoard(QStringLiteral("01000000004"), 2);
    QueueBoard(QStringLiteral("01000000005"), 1);
    MarkChecked(4);
    MarkChecked(1); // the walk goes on after entry 1
    batch->WMLearnQueue();
    EXPECT_TRUE(batch->isVisible());
    EXPECT_EQ(batch->LearnData->RecordCount(), 3);
    EXPECT_EQ(engine->LearnQueueCursor(), 3);
    EXPECT_EQ(batch->LblDisp->text(), QStringLiteral("PCB:3/5"));
    ASSERT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(dialogs.Calls()[0].text, FormatMessage(Text("S2571"), {2}));
    EXPECT_EQ(dialogs.Calls()[1].text, FormatMessage(Text("S2571"), {3}));
    EXPECT_EQ(dialogs.Calls()[1].kind, kDialogHint);

    // The next walk stops at the checked entry 4 without opening it; the page is empty, so the
    // window's close query goes on with the queue and takes entry 5's single row.
    batch->LearnData->EmptyDataSet();
    batch->WMLearnQueue();
    EXPECT_EQ(batch->LearnData->RecordCount(), 1);
    EXPECT_EQ(engine->LearnQueueCursor(), 5);
    EXPECT_EQ(engine->UncheckedLearnQueueCount(), 0);
}

// A missing first file is skipped: the page fills from the next board.
TEST_F(BatchQueueTest, MissingFileSkipped)
{
    engine->AddLearnQueueEntry(dir.file(QStringLiteral("StudyData/gone")), 2);
    QueueBoard(QStringLiteral("01000000002"), 2);
    batch->WMLearnQueue();
    EXPECT_EQ(batch->LearnData->RecordCount(), 2);
    EXPECT_EQ(engine->LearnQueueCursor(), 2);
}

} // namespace
