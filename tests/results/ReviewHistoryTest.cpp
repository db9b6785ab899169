#include "results/FrmNgCheck.h"
#include "results/FrmReviewHistory.h"

#include "foundation/core/MessageTable.h"
#include "tests/support/ReviewFixtures.h"

#include <QCheckBox>
#include <QLabel>
#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

// Boards of the past found by barcode in the embedded SPC database and fetched from a machine's
// share, the review list's popup menu and the colours of reviewed rows.

namespace {

using reviewfixture::NgComponent;
using reviewfixture::ReviewBoard;

TEST(ReviewRowColour, ByRepairState)
{
    const QColor text(10, 20, 30);
    struct Row
    {
        bool reviewed;
        int confirmed, repaired;
        QColor expected;
    };
    const Row rows[] = {
        {false, 3, 0, QColor()},         // not reviewed: the grid's colours
        {true, 0, 0, text},              // reviewed, nothing confirmed
        {true, -1, 0, text},
        {true, 3, 2, QColor(Qt::red)},   // fewer repaired than confirmed
        {true, 3, 3, QColor(0, 160, 0)}, // all repaired
        {true, 3, 4, QColor(0, 160, 0)},
    };
    for (const Row &r : rows)
        EXPECT_EQ(ReviewRowTextColour(r.reviewed, r.confirmed, r.repaired, text), r.expected)
            << r.reviewed << " " << r.confirmed << " " << r.repaired;
}

class HistoryWindow : public TFrmNgCheck
{
public:
    bool SaveCurrentBoard() override { return true; }
};

class ReviewHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gLanguage = 2;
        scope = std::make_unique<reviewfixture::SpcDatabaseScope>();
        ASSERT_TRUE(scope->Connected());
        shareRoot = scope->Folder() + QStringLiteral("/share/");
    }
    void TearDown() override
    {
        window.reset();
        scope.reset();
        gLanguage = language;
    }
    HistoryWindow &Window(const QByteArray &settings = QByteArray())
    {
        reviewfixture::WriteReviewSettingsFile("[Set]\r\n" + settings + "[ShareMap]\r\nAOI-1=" +
                                               shareRoot.toUtf8() + "AOI-1/\r\n");
        window = std::make_unique<HistoryWindow>();
        window->InMachineProgram = true;
        window->InitNgCheck();
        return *window;
    }
    // A test of barcode at time, written on the machine's share and stored in PcbInfoM.
    void Tested(const QString &barcode, TDateTime time, int okNgSum, const QString &machine = QStringLiteral("AOI-1"),
                bool writeShare = true)
    {
        ReviewBoard board;
        board.boardTime = time;
        board.barcodes = {barcode};
        board.components = {NgComponent{1, 1}};
        board.Build();
        board.mqng.First();
        board.mqng.Edit();
        board.mqng.SetQuantities(10, 0, 1, 1);
        board.mqng.Post();
        if (writeShare)
            ASSERT_FALSE(board.Write(shareRoot).isEmpty());
        QSqlQuery q(scope->Database());
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO PcbInfoM (PCBID, PcbBarcode, ImgPath, UserID, AOIName, "
                                             "ProgName, OkNgSum) VALUES (?, ?, ?, ?, ?, ?, ?)")));
        q.addBindValue(DateTimeToQt(time));
        q.addBindValue(barcode);
        q.addBindValue(QStringLiteral("PANEL-") + barcode);
        q.addBindValue(QStringLiteral("U1"));
        q.addBindValue(machine);
        q.addBindValue(board.progName);
        q.addBindValue(okNgSum);
        ASSERT_TRUE(q.exec());
    }
    QList<TDateTime> RowTimes()
    {
        QList<TDateTime> times;
        window->ReviewList.EnableAfterScroll(false);
        window->ReviewList.EnableBeforeScroll(false);
        for (window->ReviewList.First(); !window->ReviewList.Eof(); window->ReviewList.Next()) {
            TDateTime id = 0;
            QString side, code;
            int line = 0;
            window->ReviewList.GetBoard(id, side, code, line);
            times << id;
        }
        window->ReviewList.EnableAfterScroll(true);
        window->ReviewList.EnableBeforeScroll(true);
        return times;
    }
    static QString Second(TDateTime t) { return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), t); }
    QString LocalFile(TDateTime time) const
    {
        ReviewBoard board;
        board.boardTime = time;
        return window->NgFolder + board.RelativePath();
    }

    int language = gLanguage.load();
    std::unique_ptr<reviewfixture::SpcDatabaseScope> scope;
    std::unique_ptr<HistoryWindow> window;
    QString shareRoot;
};

const TDateTime kFirst = EncodeDateTime(2026, 5, 1, 8, 0, 0);
const TDateTime kSecond = EncodeDateTime(2026, 5, 2, 9, 0, 0);
const TDateTime kThird = EncodeDateTime(2026, 5, 3, 10, 0, 0);

TEST_F(ReviewHistoryTest, BarcodeTestedThreeTimes)
{
    HistoryWindow &w = Window();
    for (TDateTime t : {kSecond, kThird, kFirst})
        Tested(QStringLiteral("SN9"), t, 0);
    // Only the newest, fetched from the share.
    EXPECT_EQ(w.History->FindBoardByBarcode(QStringLiteral(",SN9"), false), 1);
    ASSERT_EQ(w.ReviewList.RecordCount(), 1);
    EXPECT_EQ(Second(RowTimes().front()), Second(kThird));
    EXPECT_TRUE(QFileInfo(LocalFile(kThird)).isFile());
    bool history = false;
    w.ReviewList.GetHistoryRecord(history);
    EXPECT_TRUE(history);
    EXPECT_EQ(w.ReviewList.GetFieldValue(QStringLiteral("RelateCode")).toString(), QStringLiteral("U1"));
    // Reviewed rows go first; then all three, newest first.
    w.ReviewList.Edit();
    w.ReviewList.SetFlag(true);
    w.ReviewList.Post();
    EXPECT_EQ(w.History->FindBoardByBarcode(QStringLiteral(",SN9"), true), 3);
    const QList<TDateTime> times = RowTimes();
    ASSERT_EQ(times.size(), 3);
    EXPECT_EQ(Second(times[0]), Second(kThird));
    EXPECT_EQ(Second(times[1]), Second(kSecond));
    EXPECT_EQ(Second(times[2]), Second(kFirst));
    // The panel code kept in ImgPath finds it too; the text without a comma drops its first character.
    w.DeleteReviewRows([] { return true; });
    EXPECT_EQ(w.History->FindBoardByBarcode(QStringLiteral("#PANEL-SN9"), false), 1);
    // Unknown: nothing, no message.
    const size_t calls = scope->Dialogs().Calls().size();
    EXPECT_EQ(w.History->FindBoardByBarcode(QStringLiteral(",NOPE"), false), 0);
    EXPECT_EQ(w.History->FindBoardByBarcode(QString(), false), 0);
    EXPECT_EQ(scope->Dialogs().Calls().size(), calls);
}

// A local copy is used for a board without confirmed NG, fetched again for one with.
TEST_F(ReviewHistoryTest, ConfirmedNgIsFetchedAgain)
{
    for (int okNgSum : {0, 2}) {
        SCOPED_TRACE(okNgSum);
        HistoryWindow &w = Window();
        QSqlQuery(scope->Database()).exec(QStringLiteral("DELETE FROM PcbInfoM"));
        Tested(QStringLiteral("SN5"), kSecond, okNgSum);
        const QString local = LocalFile(kSecond);
        QDir().mkpath(QFileInfo(local).absolutePath());
        QFile::remove(local);
        {
            QFile stale(local);
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
            stale.write("stale local copy");
        }
        w.History->FindBoardByBarcode(QStringLiteral(",SN5"), false);
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes == "stale local copy", okNgSum == 0);
        EXPECT_EQ(w.ReviewList.RecordCount(), okNgSum == 0 ? 0 : 1);
        window.reset();
    }
}

TEST_F(ReviewHistoryTest, MachineNameLeavingTheFolderIsRefused)
{
    HistoryWindow &w = Window();
    Tested(QStringLiteral("SN7"), kSecond, 1, QStringLiteral("../x"), false);
    EXPECT_EQ(w.History->FindBoardByBarcode(QStringLiteral(",SN7"), false), 0);
    EXPECT_EQ(w.ReviewList.RecordCount(), 0);
    EXPECT_FALSE(QDir(w.NgFolder + QStringLiteral("../x")).exists());
}

TEST_F(ReviewHistoryTest, PopupMenu)
{
    HistoryWindow &w = Window();
    for (TDateTime t : {kFirst, kSecond, kThird})
        Tested(QStringLiteral("SN1"), t, 0);
    w.Settings.RsFlag = true;
    ASSERT_EQ(w.History->FindBoardByBarcode(QStringLiteral(",SN1"), true), 3);
    // The middle row reviewed: N1 removes only it.
    w.ReviewList.EnableBeforeScroll(false);
    w.ReviewList.EnableAfterScroll(false);
    w.ReviewList.First();
    w.ReviewList.Next();
    w.ReviewList.Edit();
    w.ReviewList.SetFlag(true);
    w.ReviewList.Post();
    w.ReviewList.EnableBeforeScroll(true);
    w.ReviewList.EnableAfterScroll(true);
    w.History->N1Click();
    QList<TDateTime> times = RowTimes();
    ASSERT_EQ(times.size(), 2);
    EXPECT_EQ(Second(times[1]), Second(kFirst));
    // N3: a new barcode, marked for storing again.
    w.ReviewList.First();
    w.ClassifiedChanged = false;
    scope->Dialogs().Answer(true, QStringLiteral("NEW-1"));
    w.History->N3Click();
    TDateTime id = 0;
    QString side, code;
    int line = 0;
    w.ReviewList.GetBoard(id, side, code, line);
    EXPECT_EQ(code, QStringLiteral("NEW-1"));
    EXPECT_TRUE(w.ClassifiedChanged);
    // N4 answered No keeps the list, Yes empties it and the views.
    scope->Dialogs().Answer(false);
    w.History->N4Click();
    EXPECT_EQ(w.ReviewList.RecordCount(), 2);
    EXPECT_EQ(scope->Dialogs().Calls().back().text, QStringLiteral("Sure to delete all records on the current list?"));
    scope->Dialogs().Answer(true);
    w.History->N4Click();
    EXPECT_EQ(w.ReviewList.RecordCount(), 0);
    EXPECT_EQ(w.YJNG.RecordCount(), 0);
    EXPECT_TRUE(w.PImgMPosi->text().isEmpty());
}

} // namespace
