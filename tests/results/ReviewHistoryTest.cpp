/*
 * Each test stores boards as result files and, for barcode lookups, as rows of PcbInfoM, calls a
 * method of History and reads the outcome back from ReviewList, from the folders or from the
 * recorded dialogs. The fixture's scope supplies the database, the folder and the dialog answers;
 * the window works on top of it and is built by Window once the settings file is written.
 * LocalFile and RowTimes use the window, so Window has to run before them. Times are compared as
 * text to the second. The receipt test goes further and reads the page size out of the PDF it
 * printed.
 */
#include "results/FrmNgCheck.h"
#include "results/FrmReviewHistory.h"
#include "results/ReviewPrint.h"

#include "foundation/core/MessageTable.h"
#include "tests/support/ReviewFixtures.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

#include <gtest/gtest.h>

// Boards of the past found by barcode in the embedded SPC database and fetched from a machine's
// share, the review list's popup menu and the colours of reviewed rows.

namespace {

using reviewfixture::NgComponent;
using reviewfixture::ReviewBoard;

TEST(ReviewRowColour, ByRepairState)
{
    // A colour that the function has no reason to choose itself, so a match shows that the
    // caller's text colour was handed through.
    const QColor text(10, 20, 30);
    struct Row
    {
        bool reviewed;
        int confirmed, repaired;
        QColor expected;
    };
    // With 3 confirmed, 2 repaired gives red and 3 or 4 give green, so the change lies at
    // equality. A confirmed count of -1 has to be caught like 0 before the comparison: 0 repaired
    // is not below -1, and the row would turn green.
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

// A board of one NG component and no bad block, tested at time.
void OneComponentBoard(ReviewBoard &board, TDateTime time)
{
    // Time and components are set before Build, which makes the tables from them. The quantities
    // go straight into the current row of mqng afterwards, between Edit and Post, so a caller that
    // wants another program name must set it before calling this.
    board.boardTime = time;
    board.components = {NgComponent{1, 1}};
    board.Build();
    board.mqng.First();
    board.mqng.Edit();
    board.mqng.SetQuantities(10, 0, 1, 1);
    board.mqng.Post();
}

// Reports each save as done without storing anything, so steps that depend on a successful save go
// on and the tests see only what the history functions did to the list and the files.
class HistoryWindow : public TFrmNgCheck
{
public:
    bool SaveCurrentBoard() override { return true; }
};

// The scope lives for the whole test, while the window can be built several times within it with
// different settings. Rows stored in the database therefore outlast a window, and a test that
// builds a second one must clear them itself.
class ReviewHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Message texts are compared word for word further down, so the language is fixed for the
        // test and TearDown puts the previous value back.
        gLanguage = 2;
        scope = std::make_unique<reviewfixture::SpcDatabaseScope>();
        ASSERT_TRUE(scope->Connected());
        shareRoot = scope->Folder() + QStringLiteral("/share/");
    }
    void TearDown() override
    {
        // The window works on the scope's database and folder and therefore goes first. Both
        // resets also hold when SetUp stopped early, since resetting an empty pointer does
        // nothing.
        window.reset();
        scope.reset();
        gLanguage = language;
    }
    // Each settings line passed in must end with its own line break, because the [ShareMap] header
    // is appended directly behind it. The reference returned is valid until the next call or until
    // window is reset.
    HistoryWindow &Window(const QByteArray &settings = QByteArray())
    {
        // The file must exist before the window is initialised, or the settings and the mapping of
        // AOI-1 to its folder below shareRoot would come too late.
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
        // The board keeps the fixture's default machine and program. The machine argument reaches
        // the database row only, not the path of the file on the share.
        ReviewBoard board;
        board.barcodes = {barcode};
        OneComponentBoard(board, time);
        // A failed assertion here leaves this helper only; the calling test carries on and then
        // fails at its own checks.
        if (writeShare)
            ASSERT_FALSE(board.Write(shareRoot).isEmpty());
        QSqlQuery q(scope->Database());
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO PcbInfoM (PCBID, PcbBarcode, ImgPath, UserID, AOIName, "
                                             "ProgName, OkNgSum) VALUES (?, ?, ?, ?, ?, ?, ?)")));
        // The placeholders are positional, so the order of these calls must stay that of the
        // column list. ImgPath receives PANEL- and the barcode, and UserID receives U1; the
        // barcode test looks for both values later.
        q.addBindValue(DateTimeToQt(time));
        q.addBindValue(barcode);
        q.addBindValue(QStringLiteral("PANEL-") + barcode);
        q.addBindValue(QStringLiteral("U1"));
        q.addBindValue(machine);
        q.addBindValue(board.progName);
        q.addBindValue(okNgSum);
        ASSERT_TRUE(q.exec());
    }
    // Reads the time of each row in list order. The walk moves the cursor and leaves it at the
    // end, so a test that needs a certain row must position the list again afterwards.
    QList<TDateTime> RowTimes()
    {
        QList<TDateTime> times;
        // With the scroll events on, every step of the walk would make the window react as if the
        // operator had changed rows.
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
    // A time that passed through a file or the database need not come back equal to the last bit,
    // so comparisons use its text in whole seconds.
    static QString Second(TDateTime t) { return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), t); }
    QString LocalFile(TDateTime time) const
    {
        // Setting the time alone is enough, because the boards of Tested keep the same default
        // machine and program and so get the same relative path.
        ReviewBoard board;
        board.boardTime = time;
        return window->NgFolder + board.RelativePath();
    }

    // Read when the fixture is constructed, which is before SetUp changes the global.
    int language = gLanguage.load();
    std::unique_ptr<reviewfixture::SpcDatabaseScope> scope;
    std::unique_ptr<HistoryWindow> window;
    QString shareRoot;
};

// The three times lie on different days, so their order is beyond doubt and their files go into
// separate day folders.
const TDateTime kFirst = EncodeDateTime(2026, 5, 1, 8, 0, 0);
const TDateTime kSecond = EncodeDateTime(2026, 5, 2, 9, 0, 0);
const TDateTime kThird = EncodeDateTime(2026, 5, 3, 10, 0, 0);

TEST_F(ReviewHistoryTest, BarcodeTestedThreeTimes)
{
    HistoryWindow &w = Window();
    // Stored out of order on purpose: the newest is neither the first nor the last row inserted,
    // so a lookup that relied on insertion order would pick the wrong board.
    for (TDateTime t : {kSecond, kThird, kFirst})
        Tested(QStringLiteral("SN9"), t, 0);
    // Only the newest, fetched from the share.
    EXPECT_EQ(w.History->FindBoardByBarcode(QStringLiteral(",SN9"), false), 1);
    ASSERT_EQ(w.ReviewList.RecordCount(), 1);
    EXPECT_EQ(Second(RowTimes().front()), Second(kThird));
    // The file was written to the share only, so its presence under the NG folder shows that the
    // lookup copied it.
    EXPECT_TRUE(QFileInfo(LocalFile(kThird)).isFile());
    bool history = false;
    w.ReviewList.GetHistoryRecord(history);
    EXPECT_TRUE(history);
    EXPECT_EQ(w.ReviewList.GetFieldValue(QStringLiteral("RelateCode")).toString(), QStringLiteral("U1"));
    // Reviewed rows go first; then all three, newest first.
    w.ReviewList.Edit();
    w.ReviewList.SetFlag(true);
    w.ReviewList.Post();
    // The second argument decides how much is taken: false brought one of the three boards above,
    // true brings all of them.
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
    // With 0 confirmed the planted text stays in place and, being no result file, adds no row.
    // With 2 the share's file replaces it and one row appears.
    for (int okNgSum : {0, 2}) {
        SCOPED_TRACE(okNgSum);
        HistoryWindow &w = Window();
        // Both rounds share one database, so the row of the first round would otherwise be found
        // again in the second.
        QSqlQuery(scope->Database()).exec(QStringLiteral("DELETE FROM PcbInfoM"));
        Tested(QStringLiteral("SN5"), kSecond, okNgSum);
        const QString local = LocalFile(kSecond);
        // Nothing has been fetched at this time yet in the first round, so the day folder may not
        // exist and opening the file for writing would fail.
        QDir().mkpath(QFileInfo(local).absolutePath());
        QFile::remove(local);
        {
            // The inner block closes the file before the lookup, so the text is on the disk and no
            // handle is in the way of a replacement.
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
        // Assigning a new window in the next round would construct it before the old one is
        // destroyed; the reset keeps the two from existing together.
        window.reset();
    }
}

TEST_F(ReviewHistoryTest, MachineNameLeavingTheFolderIsRefused)
{
    HistoryWindow &w = Window();
    // The row exists in the database, so the lookup does find the barcode; it is the machine name
    // that must stop it. No share file is written, as the name would not lead to one.
    Tested(QStringLiteral("SN7"), kSecond, 1, QStringLiteral("../x"), false);
    EXPECT_EQ(w.History->FindBoardByBarcode(QStringLiteral(",SN7"), false), 0);
    EXPECT_EQ(w.ReviewList.RecordCount(), 0);
    // NgFolder ends with a slash, so this is the folder that the name would have reached beside
    // it.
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
    // The list runs newest first, so the second row is the board of kSecond. After N1 the boards
    // of kThird and kFirst remain, which is why kFirst is expected at index 1.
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
    // Cleared first, so that the true expected below can come only from the renaming.
    w.ClassifiedChanged = false;
    // The answer has to be queued before the click, because the handler asks for it while it runs.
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

// Days 1 to 3, 08:00:00 to 17:00:00: the board of 12:00:00 on day 2 is taken, those of 07:59:59
// and the one of day 4 are not; the same range again adds nothing.
TEST_F(ReviewHistoryTest, HistoryLoadByDateAndTime)
{
    HistoryWindow &w = Window();
    struct Board
    {
        TDateTime time;
        QString program;
        bool taken;
    };
    // The time limits hold for each day and not for the span as a whole: day 3 at 07:59:59 lies
    // between the first and the last moment and is still left out. Both limits belong to the
    // range, so 08:00:00 and 17:00:00 are in and 17:00:01 is out.
    const Board boards[] = {
        {EncodeDateTime(2026, 3, 2, 12, 0, 0), QStringLiteral("BOARD1"), true},
        {EncodeDateTime(2026, 3, 1, 8, 0, 0), QStringLiteral("BOARD1"), true},
        {EncodeDateTime(2026, 3, 3, 17, 0, 0), QStringLiteral("BOARD1"), true},
        {EncodeDateTime(2026, 3, 1, 7, 59, 59), QStringLiteral("BOARD1"), false},
        {EncodeDateTime(2026, 3, 3, 7, 59, 59), QStringLiteral("BOARD1"), false},
        {EncodeDateTime(2026, 3, 2, 17, 0, 1), QStringLiteral("BOARD1"), false},
        {EncodeDateTime(2026, 3, 4, 12, 0, 0), QStringLiteral("BOARD1"), false},
        {EncodeDateTime(2026, 3, 2, 13, 0, 0), QStringLiteral("OTHER"), true},
    };
    for (const Board &b : boards) {
        ReviewBoard board;
        board.progName = b.program;
        // The program name is set before this call, because Build runs inside it.
        OneComponentBoard(board, b.time);
        // The files go directly into the NG folder, as this load reads neither the share nor the
        // database.
        ASSERT_FALSE(board.Write(w.NgFolder).isEmpty());
    }
    // An unreadable file is passed over.
    {
        // Machine, day and program in the path fit the range, so only the content can keep this
        // file out. The day folder exists already, since the boards of 2 March were written
        // before.
        QFile bad(w.NgFolder + QStringLiteral("AOI-1/20260302/6_BOARD1_02 110000000.NG"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a result file");
    }
    HistoryRange range;
    range.startDate = QStringLiteral("20260301");
    range.endDate = QStringLiteral("20260303");
    range.startTime = QStringLiteral("080000");
    range.endTime = QStringLiteral("170000");
    range.machine = QStringLiteral("AOI-1");
    // Lower case on purpose: it has to match the files of BOARD1.
    range.program = QStringLiteral("board1");
    EXPECT_EQ(w.History->LoadHistory(range), 3);
    EXPECT_EQ(w.ReviewList.RecordCount(), 3);
    bool history = false;
    w.ReviewList.GetHistoryRecord(history);
    EXPECT_TRUE(history);
    EXPECT_EQ(w.History->LoadHistory(range), 0);
    EXPECT_EQ(w.ReviewList.RecordCount(), 3);
    // Without a program every program of the range.
    range.program.clear();
    // Only the board of OTHER at 13:00 is new. The three of BOARD1 fall into the range again but
    // are already listed, so the list grows from 3 to 4.
    EXPECT_EQ(w.History->LoadHistory(range), 1);
    EXPECT_EQ(w.ReviewList.RecordCount(), 4);
    // A machine name that leaves the folder loads nothing.
    range.machine = QStringLiteral("..");
    EXPECT_EQ(w.History->LoadHistory(range), 0);
}

// The page size of a PDF in mm, read from its media box.
QSizeF PdfPageMm(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened or holds no matching box gives a default QSizeF, which is -1 by
    // -1 and fails the size checks of the caller.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = file.readAll();
    const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    // Latin-1 turns each byte into one character, so binary parts of the PDF cannot upset the
    // search.
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(pdf));
    if (!m.hasMatch())
        return {};
    // PDF lengths are in points of 1/72 inch. A width of 227 points gives 227 * 25.4 / 72 = 80.08
    // mm, which lies within the tolerance used for 80 mm.
    return {m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72};
}

TEST_F(ReviewHistoryTest, PrintOfTheConfirmedDefects)
{
    for (bool withPicture : {false, true}) {
        SCOPED_TRACE(withPicture);
        HistoryWindow &w = Window(withPicture ? "NgPrintImg=1\r\n" : "NgPrintImg=0\r\n");
        ReviewBoard board;
        for (int i = 1; i <= 6; ++i)
            board.components.push_back(NgComponent{i, 1, QStringLiteral("Missing"), QString(), 5.0 * i, 8});
        board.Build();
        board.mqng.First();
        board.mqng.Edit();
        board.mqng.SetQuantities(10, 0, 6, 6);
        board.mqng.Post();
        ASSERT_FALSE(board.Write(w.NgFolder).isEmpty());
        ASSERT_FALSE(reviewfixture::WriteSidePicture(w.NgFolder, board.aoiName, board.progName + board.side, 320, 240)
                         .isEmpty());
        w.AddBoardToReviewList(board.mqng, false);
        // All six components must be loaded, or the classification loop below would not reach its
        // false call and its empty result.
        ASSERT_EQ(w.YJNG.RecordCount(), 6);
        const QString pdf = scope->Folder() + QStringLiteral("/receipt.pdf");
        // Nothing confirmed: SID_18, no page.
        EXPECT_FALSE(w.History->BPrintClick(pdf));
        EXPECT_EQ(scope->Dialogs().Calls().back().text, QStringLiteral("No NG found, cannot print."));
        // Four defects, one false call, one unclassified.
        int n = 0;
        for (w.YJNG.First(); !w.YJNG.Eof(); w.YJNG.Next(), ++n) {
            w.YJNG.Edit();
            // Rows 0 to 3 become defects, row 4 the false call and row 5 stays empty, so the
            // receipt has four entries although the board has six.
            w.YJNG.SetNGResult(n < 4 ? QStringLiteral("Missing") : n == 4 ? w.FalseCallName : QString());
            w.YJNG.Post();
        }
        ASSERT_TRUE(w.History->BPrintClick(pdf));
        // Runs only on request and checks nothing; the picture goes into the folder named by the
        // environment variable.
        if (qEnvironmentVariableIsSet("AOI_SCREENSHOT")) {
            // The same receipt painted into a picture, to look at.
            ReceiptContent content;
            content.barcode = QStringLiteral("SN1");
            for (int i = 1; i <= 4; ++i)
                content.defects << ReceiptDefect{QStringLiteral("R%1").arg(i), QStringLiteral("Missing"), 5.0 * i, 8};
            if (withPicture) {
                content.sidePicture = QImage(320, 240, QImage::Format_RGB32);
                content.sidePicture.fill(QColor(30, 90, 30));
                content.sideMmWidth = 40;
            }
            // The picture has 96 pixels to the inch: 80 mm make 302.4 pixels, rounded up to 303,
            // and a length of 45 mm makes 170.
            QImage page(303, int(ReceiptLengthMm(4, withPicture) / 25.4 * 96), QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter painter(&page);
            PaintReceipt(painter, content);
            painter.end();
            page.save(qEnvironmentVariable("AOI_SCREENSHOT") + QStringLiteral("/receipt-%1.png").arg(withPicture));
        }
        const QSizeF page = PdfPageMm(pdf);
        // The media box is written in whole points (0.35 mm).
        EXPECT_NEAR(page.width(), 80, 0.2);
        // Four defects without a picture need 45 mm; with the picture the page is 297 mm long.
        EXPECT_NEAR(page.height(), withPicture ? 297 : 45, 0.2);
        window.reset();
    }
    EXPECT_DOUBLE_EQ(ReceiptLengthMm(4, false), 45);
    EXPECT_DOUBLE_EQ(ReceiptPictureScale(QSize(1200, 600), 4, 1122), 0.5);
    // Here the height sets the scale: 1122 - 76 - 100 leaves 946 for a picture 2000 high, which
    // gives 0.473. The picture in the line before is only 600 high and would fit, yet it is
    // halved, so its height is not what limits it.
    EXPECT_DOUBLE_EQ(ReceiptPictureScale(QSize(300, 2000), 4, 1122), (1122.0 - 76 - 100) / 2000);
}

} // namespace
