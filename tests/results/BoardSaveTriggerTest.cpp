#include "results/FrmNgCheck.h"

#include "foundation/core/MessageTable.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/MulFile.h"
#include "machine/PartnerLink.h"
#include "platform/dataset/ClientDataSet.h"
#include "results/FrmDispWarning.h"
#include "results/FrmStatsPanel.h"
#include "tests/results/SpcSqlFakes.h"
#include "tests/support/ReviewFixtures.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <algorithm>

// Leaving a board in the review window offscreen: when it is stored, the statistics, the result
// signal, the review row and the partner's "BarCode" notice over UDP on 127.0.0.1.

namespace {

using reviewfixture::NgComponent;
using reviewfixture::ReviewBoard;

bool NextDatagram(QUdpSocket &socket, QByteArray &data, int waitMs = 2000)
{
    if (!UiPump::WaitUntil([&] { return socket.hasPendingDatagrams(); }, waitMs))
        return false;
    data = socket.receiveDatagram().data();
    return true;
}

class BoardSaveTriggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gLanguage = 2;
        // A port of this test's own on 127.0.0.1 and 127.0.0.2, so tests running side by side (or a
        // station on this machine) do not hear each other.
        ASSERT_TRUE(first.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        ASSERT_TRUE(last.bind(QHostAddress(QStringLiteral("127.0.0.2")), first.localPort()));
        SetPartnerPort(first.localPort());
        partnerHost = gPartnerHost;
        scope = std::make_unique<reviewfixture::SpcDatabaseScope>();
        ASSERT_TRUE(scope->Connected());
    }
    void TearDown() override
    {
        window.reset();
        scope.reset();
        SetPartnerPort(kPartnerPort);
        gPartnerHost = partnerHost;
        gLanguage = language;
    }

    // The window after the settings text was written, started on the embedded database.
    TFrmNgCheck &Window(const QByteArray &settings = QByteArray())
    {
        reviewfixture::WriteReviewSettingsFile("[Set]\r\n" + settings);
        window = std::make_unique<TFrmNgCheck>();
        window->InMachineProgram = true;
        window->InitNgCheck();
        return *window;
    }
    // A board of two NG components per block written where the review reads it.
    void Board(ReviewBoard &board, int blocks = 1, const QString &barcode = QString())
    {
        board.blocks = blocks;
        if (!barcode.isEmpty())
            board.barcodes = {barcode};
        for (int b = 1; b <= blocks; ++b) {
            board.components.push_back(NgComponent{2 * b - 1, b, QStringLiteral("Missing"), QString()});
            board.components.push_back(NgComponent{2 * b, b, QStringLiteral("Offset"), QString()});
        }
        board.Build();
        for (board.mqng.First(); !board.mqng.Eof(); board.mqng.Next()) {
            board.mqng.Edit();
            board.mqng.SetQuantities(10, 0, 2, 2);
            board.mqng.Post();
        }
        ASSERT_FALSE(board.Write(window->NgFolder, window->Settings.NgSaveProgNameDir).isEmpty());
    }
    // Classes the components of the board on screen: a defect for the ids given, the false call else.
    void Classify(std::initializer_list<int> defects)
    {
        AllRows all(window->YJNG);
        for (window->YJNG.First(); !window->YJNG.Eof(); window->YJNG.Next()) {
            int yjid = 0, standardId = 0, txJd = 0;
            QString loc, compName, item;
            window->YJNG.GetComponent(yjid, standardId, txJd, loc, compName, item);
            if (yjid <= 0)
                continue;
            window->YJNG.Edit();
            window->YJNG.SetNGResult(std::find(defects.begin(), defects.end(), yjid) != defects.end()
                                         ? QStringLiteral("Wrong part")
                                         : window->FalseCallName);
            window->YJNG.Post();
        }
        window->ClassifiedChanged = true;
    }
    int Rows(const QString &statement)
    {
        QSqlDatabase base = scope->Database();
        return SqlConnection::Count(base, statement, {});
    }
    struct RowState
    {
        bool flag = false;
        int count = -1;
    };
    RowState Row()
    {
        RowState state;
        window->ReviewList.GetFlag(state.flag);
        window->ReviewList.GetOkNgFrameQty(state.count);
        return state;
    }
    void AddPartners(const QStringList &addresses)
    {
        TClientDataSet &partners = *window->CDSRcvIP;
        partners.EmptyDataSet();
        int sid = 1;
        for (const QString &address : addresses) {
            partners.Append();
            partners.FieldByName(QStringLiteral("SPCIP"))->SetAsString(address);
            partners.FieldByName(QStringLiteral("sid"))->SetAsInteger(sid++);
            partners.Post();
        }
    }
    int TimedMessages(const QString &text) { return scope->TimedMessages(text); }

    int language = gLanguage.load();
    QUdpSocket first, last; // the partners at 127.0.0.1 and 127.0.0.2
    QString partnerHost;
    std::unique_ptr<reviewfixture::SpcDatabaseScope> scope;
    std::unique_ptr<TFrmNgCheck> window;
};

// A new board whose defects are all false calls is stored with count 0, marked reviewed, and the
// machine gets a pending "SMG-OK-" signal to the address it came from.
TEST_F(BoardSaveTriggerTest, NewBoardOfFalseCalls)
{
    TFrmNgCheck &w = Window("SendSignal=1\r\n");
    ReviewBoard board;
    Board(board);
    w.PendingAoiIP = QStringLiteral("10.0.0.5");
    w.AddBoardToReviewList(board.mqng, false);
    Classify({});
    ASSERT_TRUE(w.SaveCurrentBoard());
    EXPECT_TRUE(Row().flag);
    EXPECT_EQ(Row().count, 0);
    EXPECT_TRUE(w.SignalPending);
    EXPECT_TRUE(w.SignalOk);
    EXPECT_EQ(w.SignalText, QStringLiteral("SMG-OK-SN1"));
    EXPECT_EQ(w.SignalHost, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM WHERE OkNgSum = 0")), 1);
    EXPECT_EQ(w.Counters.NgCompConfirmed, 0);
    EXPECT_FALSE(w.ClassifiedChanged);
}

// A reviewed board classified again is stored again and moves the confirmed totals by the
// difference; left unchanged it writes nothing and sends nothing.
TEST_F(BoardSaveTriggerTest, ReclassifiedAndUnchangedBoards)
{
    TFrmNgCheck &w = Window("SendAfterBrowse=1\r\nSendSignal=1\r\n");
    QUdpSocket &partner = first;
    gPartnerHost = QStringLiteral("127.0.0.1");
    ReviewBoard board;
    Board(board);
    w.AddBoardToReviewList(board.mqng, false);
    Classify({1});
    ASSERT_TRUE(w.SaveCurrentBoard());
    QByteArray data;
    ASSERT_TRUE(NextDatagram(partner, data));
    EXPECT_EQ(data, "BarCode,SN1");
    EXPECT_EQ(w.SignalText, QStringLiteral("SMG-NG-SN1"));
    EXPECT_EQ(w.Counters.NgCompConfirmed, 1);
    EXPECT_EQ(w.Counters.BoardNgConfirmed, 1);

    const struct
    {
        const char *name;
        std::vector<int> defects; // empty with changed false: left unchanged
        bool changed;
        int confirmed, boards, componentRows;
    } steps[] = {
        {"one more defect", {1, 2}, true, 2, 1, 2},
        {"unchanged", {}, false, 2, 1, 0},
        {"all false calls", {}, true, 0, 0, 0},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        QSqlQuery(scope->Database()).exec(QStringLiteral("DELETE FROM PCBInfoD"));
        QSqlQuery(scope->Database()).exec(QStringLiteral("DELETE FROM PCBInfoM"));
        if (step.changed) {
            if (step.defects.size() == 2)
                Classify({1, 2});
            else
                Classify({});
        }
        ASSERT_TRUE(w.SaveCurrentBoard());
        EXPECT_EQ(w.Counters.NgCompConfirmed, step.confirmed);
        EXPECT_EQ(w.Counters.BoardNgConfirmed, step.boards);
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM")), step.changed ? 1 : 0);
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoD")), step.componentRows);
        EXPECT_EQ(Row().count, step.confirmed);
        EXPECT_FALSE(w.SignalPending) << "only a board seen the first time gets a signal";
        EXPECT_FALSE(NextDatagram(partner, data, 200)) << data.toStdString();
    }
}

// With two partners the notice goes to the first for Space ("1") and to the last for M ("2"); with
// one partner to the partner address; per-block rows name their block.
TEST_F(BoardSaveTriggerTest, PartnerNoticeHosts)
{
    gPartnerHost = QStringLiteral("127.0.0.2");
    const struct
    {
        const char *name;
        QStringList partners;
        const char *key;
        bool perBlock;
        QUdpSocket *receiver;
        QByteArray text;
    } cases[] = {
        {"Space",
         {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")},
         "1",
         false,
         &first,
         "BarCode,C-1"},
        {"M", {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")}, "2", false, &last, "BarCode,C-1"},
        {"one partner", {QStringLiteral("127.0.0.1")}, "1", false, &last, "BarCode,C-1"},
        {"block 3",
         {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")},
         "1",
         true,
         &first,
         "BarCode3,SN3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFrmNgCheck &w = Window(QByteArray("SendAfterBrowse=1\r\n") +
                                (c.perBlock ? "MultiRecordViewFlag=1\r\n" : "MultiRecordViewFlag=0\r\n"));
        AddPartners(c.partners);
        w.NextBoardKey = QString::fromLatin1(c.key);
        ReviewBoard board;
        Board(board, c.perBlock ? 3 : 1, c.perBlock ? QString() : QStringLiteral("C-1"));
        w.AddBoardToReviewList(board.mqng, false);
        if (c.perBlock) {
            w.ReviewList.EnableBeforeScroll(false);
            w.ReviewList.Last();
            w.ReviewList.EnableBeforeScroll(true);
        }
        ASSERT_TRUE(w.SaveCurrentBoard());
        QByteArray data;
        ASSERT_TRUE(NextDatagram(*c.receiver, data));
        EXPECT_EQ(data, c.text);
        QUdpSocket *other = c.receiver == &first ? &last : &first;
        EXPECT_FALSE(NextDatagram(*other, data, 100)) << data.toStdString();
    }
}

// Answering No to the question about an unfinished board while another grid row is clicked keeps
// the grid and the list on the board, and stores nothing; Yes moves on after the save.
TEST_F(BoardSaveTriggerTest, NoToTheQuestionKeepsTheRow)
{
    TFrmNgCheck &w = Window("NextBoardHint=1\r\n");
    ReviewBoard one, two;
    Board(one, 1, QStringLiteral("ONE"));
    two.boardTime = EncodeDateTime(2026, 5, 2, 9, 40, 0);
    Board(two, 1, QStringLiteral("TWO"));
    w.AddBoardToReviewList(one.mqng, false);
    w.AddBoardToReviewList(two.mqng, false);
    w.show();
    ASSERT_EQ(w.ReviewList.RecNo(), 1);
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
    ASSERT_LT(w.YJNG.RecNo(), w.YJNG.RecordCount());

    scope->Dialogs().Answer(false);
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(1, 0));
    EXPECT_EQ(w.ReviewList.RecNo(), 1);
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), 0);
    EXPECT_EQ(w.BarcodeEdit->text(), QStringLiteral("ONE"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM")), 0);
    QStringList questions;
    for (const ScriptedDialogs::Call &call : scope->Dialogs().Calls())
        if (call.what == ScriptedDialogs::What::Dialog)
            questions << call.text;
    EXPECT_EQ(questions, QStringList{w.Text(QStringLiteral("SID_29"))});
    EXPECT_FALSE(w.AskOpen);

    scope->Dialogs().Answer(true);
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(1, 0));
    EXPECT_EQ(w.ReviewList.RecNo(), 2);
    EXPECT_EQ(w.BarcodeEdit->text(), QStringLiteral("TWO"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM WHERE PcbBarcode = 'ONE'")), 1);
}

// With NotDispCheck a stored board leaves the list; when it was the last the views are emptied.
TEST_F(BoardSaveTriggerTest, NotDispCheckRemovesTheLastRow)
{
    TFrmNgCheck &w = Window("NotDispCheck=1\r\n");
    ReviewBoard board;
    Board(board);
    w.AddBoardToReviewList(board.mqng, false);
    ASSERT_GT(w.YJNG.RecordCount(), 0);
    ASSERT_TRUE(w.SaveCurrentBoard());
    EXPECT_EQ(w.ReviewList.RecordCount(), 0);
    EXPECT_TRUE(w.RowDeleted);
    EXPECT_EQ(w.MQNG.RecordCount(), 0);
    EXPECT_EQ(w.YJNG.RecordCount(), 0);
    EXPECT_EQ(w.FrameNG.RecordCount(), 0);
    EXPECT_TRUE(w.YJNG.GetFilter().isEmpty());
    EXPECT_TRUE(w.PImgMPosi->text().isEmpty());
    EXPECT_EQ(w.Panels[2]->text(), w.Text(QStringLiteral("SID_1")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM")), 1);
}

// A board whose rows could not be stored gets no OK signal and stays to be reviewed; the next leave
// stores it without counting its defects twice.
TEST_F(BoardSaveTriggerTest, FailedSaveIsStoredAtTheNextLeave)
{
    TFrmNgCheck &w = Window("SendSignal=1\r\n");
    ReviewBoard board;
    Board(board);
    w.AddBoardToReviewList(board.mqng, false);
    Classify({2});
    const ReviewBoardTables tables{&w.ReviewList, &w.MQNG, &w.YJNG, &w.FrameNG, &w.JtNG};
    w.ResultSave = std::make_unique<BoardResultSave>(
        w.Settings, tables,
        std::make_shared<spcfake::FailingSql>(std::make_shared<DatabaseSpcSql>(TheDM().AC), 3));
    ASSERT_TRUE(w.SaveCurrentBoard());
    EXPECT_FALSE(w.SignalPending);
    EXPECT_FALSE(Row().flag);
    EXPECT_EQ(Row().count, 1);
    EXPECT_EQ(w.Counters.NgCompConfirmed, 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM")), 0);
    EXPECT_EQ(TimedMessages(QStringLiteral("save to db fail!")), 1);

    w.ResultSave = std::make_unique<BoardResultSave>(w.Settings, tables);
    ASSERT_TRUE(w.SaveCurrentBoard());
    EXPECT_TRUE(Row().flag);
    EXPECT_EQ(Row().count, 1);
    EXPECT_EQ(w.Counters.NgCompConfirmed, 1);
    EXPECT_EQ(w.Counters.BoardNgConfirmed, 1);
    EXPECT_TRUE(w.SignalPending);
    EXPECT_EQ(w.SignalText, QStringLiteral("SMG-NG-SN1"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoD")), 1);
    EXPECT_EQ(TimedMessages(QStringLiteral("save to db fail!")), 1);
}

// The explicit save writes the file the review reads (with the program level of NgSaveProgNameDir),
// keeping its field pictures; a file that cannot be written is told.
TEST_F(BoardSaveTriggerTest, SaveButtonRewritesTheFileTheReviewReads)
{
    TFrmNgCheck &w = Window("NgSaveProgNameDir=1\r\n");
    ReviewBoard board;
    board.fieldPictures = true;
    Board(board);
    const QString file = w.NgFolder + board.RelativePath(true);
    w.AddBoardToReviewList(board.mqng, false);
    ASSERT_EQ(w.NgFileReads, 1);
    Classify({1});
    ASSERT_TRUE(w.BSaveClick());
    TdsYJNG read;
    read.SetTableName(QStringLiteral("YJNG"));
    {
        TMulFile container(file, false);
        EXPECT_TRUE(container.StreamExists(QStringLiteral("JtNG")));
        read.SetContainer(&container);
        read.LoadFromContainer();
        read.SetContainer(nullptr);
    }
    ASSERT_TRUE(read.Locate(QStringLiteral("YJID"), 1));
    QString ngResult;
    read.GetNGResult(ngResult);
    EXPECT_EQ(ngResult, QStringLiteral("Wrong part"));
    EXPECT_FALSE(QFileInfo::exists(w.NgFolder + board.RelativePath(false)));

    w.CurrentMachine = QStringLiteral("../x");
    EXPECT_FALSE(w.BSaveClick());
    EXPECT_EQ(TimedMessages(QStringLiteral("Save File fail!")), 1);
}

// Closing the window stores the board on screen and stops the timers.
TEST_F(BoardSaveTriggerTest, CloseStoresTheBoard)
{
    TFrmNgCheck &w = Window();
    ReviewBoard board;
    Board(board);
    w.AddBoardToReviewList(board.mqng, false);
    w.show();
    w.Timer1->start();
    w.close();
    EXPECT_TRUE(Row().flag);
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_FALSE(w.TimerDown->isActive());
    EXPECT_TRUE(w.Idle);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM")), 1);
}

} // namespace

// The same defect on three boards in a row passes SingleOverTheMark 2 at the third save: with
// OpenWarning on the warning list opens once, after which WarningRaised is clear and the mark hidden.
TEST_F(BoardSaveTriggerTest, RaisedWarningOpensTheListOnce)
{
    TFrmNgCheck &w = Window("OpenWarning=1\r\nSingleOverTheMark=2\r\n");
    ReviewBoard board;
    Board(board);
    for (int i = 0; i < 3; ++i)
        w.AddBoardToReviewList(board.mqng, false);
    ASSERT_EQ(w.ReviewList.RecordCount(), 3);
    int opened = 0, rowsShown = 0;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *list = qobject_cast<TFrm_DispWarning *>(QApplication::activeModalWidget())) {
            ++opened;
            rowsShown = list->DBGridEh1->model()->rowCount();
            EXPECT_FALSE(w.Panel15->Lbl_Warning->isHidden());
            list->close();
        }
    });
    closer.start();
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        w.ReviewList.EnableBeforeScroll(false);
        w.ReviewList.DataSet().SetRecNo(row);
        w.ReviewList.EnableBeforeScroll(true);
        w.ShowBoard();
        Classify({1});
        ASSERT_TRUE(w.SaveCurrentBoard());
        EXPECT_EQ(opened, row == 3 ? 1 : 0);
    }
    EXPECT_EQ(rowsShown, 1);
    EXPECT_FALSE(w.WarningRaised);
    EXPECT_TRUE(w.Panel15->Lbl_Warning->isHidden());
    // Saving the same board again without a change raises nothing new.
    ASSERT_TRUE(w.SaveCurrentBoard());
    EXPECT_EQ(opened, 1);
}
