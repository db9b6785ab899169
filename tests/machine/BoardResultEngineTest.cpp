// The run engine's board result steps: the records made from the open program, the save of the
// board's files with the review hand-over, the "NGDATA" notice, and a board that cannot be saved.
#include "foundation/NetHelpers.h"
#include "foundation/ProgramOpen.h"
#include "foundation/StartupData.h"
#include "foundation/core/AppServer.h"
#include "foundation/core/Clock.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsBlock.h"
#include "machine/BoardFiles.h"
#include "machine/PartnerLink.h"
#include "tests/machine/BoardResultTables.h"
#include "tests/machine/EngineFixture.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <set>

using namespace boardtables;
using enginefixture::EngineTest;

namespace {

class RecordingAppServer : public IAppServer
{
public:
    bool IsConnected() const override { return true; }
    bool Connect(const QString &) override { return true; }
    bool InsertPath(const QString &date, const QString &fileName) override
    {
        calls.push_back({date, fileName});
        return true;
    }
    std::vector<std::pair<QString, QString>> calls;
};

// The board-result warnings logged while it lives.
class BoardLog
{
public:
    BoardLog()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&Handler);
    }
    ~BoardLog()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList &Lines() const { return m_lines; }

private:
    static void Handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (s_lines && type == QtWarningMsg && context.category &&
            QByteArray(context.category) == QByteArray("aoi.machine.board"))
            s_lines->append(text);
    }
    inline static QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

class BoardResultEngineTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        savedApp = gAppPath;
        savedComputer = gComputerName;
        gAppPath = dir.path();
        gComputerName = QStringLiteral("AOI-3");
        gProgName = QStringLiteral("Board7");
        gNgFolderPath = dir.file(QStringLiteral("NG"));
        gCsvPath = dir.file(QStringLiteral("Csv"));
        QDir().mkpath(gCsvPath);
        gSaveCsv = true;
        gCsvFormat = 1;
        gNgSaveProgNameDir = false;
        gNgReviewMode = 2;
        RunHooks &hooks = TheRunHooks();
        hooks.SetResultText = [this](const QString &text, const QColor &colour) {
            resultTexts.push_back(text);
            resultColours.push_back(colour);
        };
        hooks.ShowBoardNgReview = [this](TdsMarkQuoteNG &records) {
            reviewed.push_back(records.RecordCount());
            reviewedCode = records.GetFieldValue(QStringLiteral("PcbBarcode")).toString();
        };
        Engine(1);
    }
    void TearDown() override
    {
        gSideDataManage = nullptr;
        doc.reset();
        gAppPath = savedApp;
        gComputerName = savedComputer;
        gProgName.clear();
        gNgFolderPath.clear();
        gCsvPath.clear();
        gSaveCsv = false;
        gCsvFormat = 0;
        gNgReviewMode = 2;
        SetPartnerPort(kPartnerPort);
        gPartnerHost.clear();
        SetAppServer(nullptr);
        EngineTest::TearDown();
    }

    // Board records of blocks 1 and 2 keyed from the engine's board time, with NG components;
    // the first block's record holds the code given.
    void FillEngineBoard(const QString &code = QStringLiteral("SN-1"), int firstFrameQty = 0)
    {
        engine->CreateBoardRecords();
        BoardFixture board;
        BoardRecordInput in;
        in.boardTime = engine->BoardTime();
        in.side = QStringLiteral("A");
        in.progName = gProgName;
        in.blocks = {{1, QStringLiteral("A"), 0, 0, 50, 40, 50, 10},
                     {2, QStringLiteral("A"), 50, 0, 100, 40, 50, 10}};
        CreateBoardRecordRows(in, board.mqng);
        board.mqng.First();
        board.mqng.Edit();
        TDateTime pcbId = 0;
        QString side, oldCode;
        int lineId = 0;
        board.mqng.GetBoard(pcbId, side, oldCode, lineId);
        board.mqng.SetBoard(pcbId, side, code, lineId);
        board.mqng.SetQuantities(10, firstFrameQty, 1, 1);
        board.mqng.Post();
        board.AddRecord(11, 1, 1, QStringLiteral("Wrong part"), {QStringLiteral("BODY NG")});
        board.AddRecord(21, 2, 2, QStringLiteral("Missing"), {QStringLiteral("HOLE NG")});
        engine->MQNG().CopyDataFrom(board.mqng);
        engine->YJNG().CopyDataFrom(board.yjng);
        engine->FrameNG().CopyDataFrom(board.frameNg);
    }
    QString DateFolder() const { return FormatDateTime(QStringLiteral("yyyymmdd"), engine->BoardTime()); }
    QString NgFile() const { return NgFileName(gProgName, engine->BoardTime()); }

    // An empty program with blocks on sides A and B, side A current.
    void OpenProgram(const std::vector<int> &blocksOfA)
    {
        gSideDataManage = nullptr;
        doc.reset();
        const QString file = dir.file(QStringLiteral("Data/Board7.Dat"));
        QDir().mkpath(dir.file(QStringLiteral("Data")));
        ASSERT_TRUE(CreateProgramFile(file));
        doc = std::make_unique<TSideDataManage>(file);
        ASSERT_TRUE(gProgramOpen.load());
        gSideDataManage = doc.get();
        doc->SideName = QStringLiteral("A");
        doc->PcbWidthMm = 120;
        doc->AppliModelID = 1;
        ASSERT_NE(gdsBlock, nullptr);
        auto addBlock = [](int id, const QString &side) {
            gdsBlock->Append();
            gdsBlock->SetBlockID(id);
            gdsBlock->SetSideName(side);
            gdsBlock->SetRectAngle(id * 10.0, id * 10.0 + 8, 1, 9, 0);
            gdsBlock->SetNgRateCompQty(50, 4);
            gdsBlock->Post();
        };
        for (int id : blocksOfA)
            addBlock(id, QStringLiteral("A"));
        addBlock(7, QStringLiteral("B"));
        TMarkData mark;
        mark.MarkID = 3;
        mark.SideName = QStringLiteral("A");
        mark.zbx0 = 2;
        mark.zby0 = 4;
        mark.zbx1 = 100;
        mark.zby1 = 60;
        doc->Marks.assign(4, TMarkData());
        doc->Marks[3] = mark;
    }

    TempFolder dir;
    QString savedApp, savedComputer;
    std::unique_ptr<TSideDataManage> doc;
    std::vector<QString> resultTexts;
    std::vector<QColor> resultColours;
    std::vector<int> reviewed;
    QString reviewedCode;
};

} // namespace

// The records of the open program's side: one per block keyed 10 ms per block number from the
// board time, the entered code as panel code (and forgotten); with one code for the panel one
// record per mark entry over its area.
TEST_F(BoardResultEngineTest, RecordsFromProgram)
{
    OpenProgram({1, 2});
    int forgotten = 0;
    TheRunHooks().GetCodeOfBoard = [] { return QStringLiteral("PANEL-9"); };
    TheRunHooks().ForgetCodeOfBoard = [&] { ++forgotten; };
    engine->CreateBoardRecords();
    EXPECT_FALSE(engine->BoardRefused());
    EXPECT_EQ(forgotten, 1);
    EXPECT_EQ(DateTimeToQt(engine->BoardTime()).time().msec(), 0);
    TdsMarkQuoteNG &mqng = engine->MQNG();
    ASSERT_EQ(mqng.RecordCount(), 2);
    mqng.First();
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        TDateTime pcbId = 0;
        QString side, code, big, relate;
        int line = 0, type = 0;
        mqng.GetBoard(pcbId, side, code, line);
        mqng.GetRelateCode(big, relate, type);
        EXPECT_EQ(line, id);
        EXPECT_EQ(DateTimeToQt(pcbId), DateTimeToQt(engine->BoardTime()).addMSecs(10 * id));
        EXPECT_EQ(code, BoardTimeCode(engine->BoardTime()));
        EXPECT_EQ(big, QStringLiteral("PANEL-9"));
        EXPECT_EQ(side, QStringLiteral("A"));
        EXPECT_DOUBLE_EQ(mqng.GetFieldValue(QStringLiteral("SideMMWidth")).toDouble(), 120);
        EXPECT_EQ(mqng.GetFieldValue(QStringLiteral("AppliModelID")).toInt(), 1);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        mqng.GetArea(x0, y0, x1, y1);
        EXPECT_DOUBLE_EQ(x0, id * 10.0);
        EXPECT_DOUBLE_EQ(x1, id * 10.0 + 8);
        mqng.Next();
    }

    doc->InputRelateCode = true;
    engine->CreateBoardRecords();
    ASSERT_EQ(mqng.RecordCount(), 1);
    mqng.First();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    mqng.GetArea(x0, y0, x1, y1);
    EXPECT_EQ(mqng.GetFieldValue(QStringLiteral("LineId")).toInt(), 3);
    EXPECT_DOUBLE_EQ(x1, 102);
    EXPECT_DOUBLE_EQ(y1, 64);
}

// A side with block number 100 would give two blocks the same key: the board is refused with a
// message, no record is made and nothing is saved.
TEST_F(BoardResultEngineTest, BlockNumber100Refused)
{
    OpenProgram({1, 100});
    engine->CreateBoardRecords();
    EXPECT_TRUE(engine->BoardRefused());
    EXPECT_EQ(engine->MQNG().RecordCount(), 0);
    ASSERT_EQ(resultTexts.size(), 1u);
    EXPECT_TRUE(resultTexts[0].contains(QLatin1String("100")));
    EXPECT_EQ(resultColours[0], QColor(Qt::red));
    engine->CollectResults();
    engine->FinishBoard();
    EXPECT_TRUE(FilesUnder(dir.file(QStringLiteral("NG"))).isEmpty());
    EXPECT_TRUE(reviewed.empty());

    OpenProgram({1, 99});
    engine->CreateBoardRecords();
    EXPECT_FALSE(engine->BoardRefused());
}

// Without review no .NG file and no CSV file are written and no review is started.
TEST_F(BoardResultEngineTest, ReviewOffWritesNothing)
{
    gNgReviewMode = 0;
    FillEngineBoard();
    engine->FinishBoard();
    EXPECT_TRUE(FilesUnder(dir.path()).filter(QStringLiteral(".NG")).isEmpty());
    EXPECT_TRUE(FilesUnder(dir.file(QStringLiteral("Csv"))).isEmpty());
    EXPECT_TRUE(reviewed.empty());
    EXPECT_FALSE(engine->HasUnsavedBoard());
}

// The local review: the .NG file in <NG>/<computer>/<date>/, a CSV file per record named by its
// code (a code that would leave the folder names it by the board time instead), the records
// handed to the review window and MQNG closed afterwards.
TEST_F(BoardResultEngineTest, LocalReviewSavesAndHandsOver)
{
    FillEngineBoard(QStringLiteral("../x"));
    engine->FinishBoard();
    EXPECT_EQ(FilesUnder(dir.file(QStringLiteral("NG"))),
              QStringList{QStringLiteral("AOI-3/") + DateFolder() + QLatin1Char('/') + NgFile()});
    const QString timeCode = BoardTimeCode(engine->BoardTime());
    // Block 2 keeps the board time as its code too: the second record's file has a counter.
    EXPECT_EQ(FilesUnder(dir.file(QStringLiteral("Csv"))),
              (QStringList{timeCode + QStringLiteral(".CSV"), timeCode + QStringLiteral("_2.CSV")}));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("x.CSV"))));
    ASSERT_EQ(reviewed.size(), 1u);
    EXPECT_EQ(reviewed[0], 2);
    EXPECT_FALSE(engine->MQNG().Active());
    EXPECT_TRUE(resultTexts.empty());
    EXPECT_FALSE(engine->HasUnsavedBoard());
}

// Boards that start within one second still get board times of their own, so the second does not
// replace the first board's result file.
TEST_F(BoardResultEngineTest, BoardsWithinOneSecondKeepTheirFiles)
{
    std::set<QString> names;
    QDateTime last;
    for (int board = 0; board < 3; ++board) {
        FillEngineBoard();
        const QDateTime time = DateTimeToQt(engine->BoardTime());
        EXPECT_EQ(time.time().msec(), 0);
        if (board > 0) {
            EXPECT_GT(time, last);
        }
        last = time;
        engine->FinishBoard();
        names.insert(NgFile());
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(FilesUnder(dir.file(QStringLiteral("NG"))).size(), 3);
}

// The test time goes on the first record that is not a bad block.
TEST_F(BoardResultEngineTest, TestTimeOnFirstGoodRecord)
{
    const struct
    {
        int firstFrameQty;
        int timedLine;
    } cases[] = {{0, 1}, {6, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.firstFrameQty);
        FillEngineBoard(QStringLiteral("SN-1"), c.firstFrameQty);
        ManualClock clock(engine->StartTick() + 4250);
        {
            ScopedClock scoped(clock);
            ASSERT_TRUE(engine->SaveResults());
        }
        TdsMarkQuoteNG &mqng = engine->MQNG();
        mqng.First();
        while (!mqng.Eof()) {
            const int line = mqng.GetFieldValue(QStringLiteral("LineId")).toInt();
            double seconds = -1;
            mqng.GetTestTime(seconds);
            if (line == c.timedLine)
                EXPECT_DOUBLE_EQ(seconds, 4.25);
            else
                EXPECT_NE(seconds, 4.25);
            mqng.Next();
        }
    }
}

// A result folder that cannot be made is reported on the result panel, nothing is written or
// handed over, and the board stays in memory until the operator saves it again.
TEST_F(BoardResultEngineTest, UnwritableFolderReportedAndSavedAgain)
{
    const QString blocker = dir.write(QStringLiteral("NG"), "a file where the folder should be");
    FillEngineBoard();
    const TDateTime boardTime = engine->BoardTime();
    {
        BoardLog log;
        engine->FinishBoard();
        // The log names the folder that could not be made.
        ASSERT_EQ(log.Lines().size(), 1);
        EXPECT_TRUE(log.Lines()[0].contains(QDir::toNativeSeparators(blocker)));
    }
    ASSERT_EQ(resultTexts.size(), 1u);
    EXPECT_TRUE(resultTexts[0].startsWith(TheMessageTable().Text(QStringLiteral("S2366"))));
    EXPECT_EQ(resultColours[0], QColor(Qt::red));
    EXPECT_TRUE(reviewed.empty());
    EXPECT_TRUE(engine->HasUnsavedBoard());
    EXPECT_TRUE(FilesUnder(dir.file(QStringLiteral("Csv"))).isEmpty());

    // Still blocked: reported again, still kept.
    EXPECT_FALSE(engine->SaveBoardAgain());
    EXPECT_EQ(resultTexts.size(), 2u);
    EXPECT_TRUE(engine->HasUnsavedBoard());

    // The next run starts; the kept board is not touched by it.
    engine->ClearResults();
    ASSERT_TRUE(QFile::remove(blocker));
    EXPECT_TRUE(engine->SaveBoardAgain());
    EXPECT_FALSE(engine->HasUnsavedBoard());
    const QString saved =
        dir.file(QStringLiteral("NG/AOI-3/") + FormatDateTime(QStringLiteral("yyyymmdd"), boardTime) +
                 QLatin1Char('/') + NgFileName(gProgName, boardTime));
    EXPECT_TRUE(QFileInfo::exists(saved));
    ASSERT_EQ(reviewed.size(), 1u);
    EXPECT_EQ(reviewed[0], 2);
    EXPECT_EQ(FilesUnder(dir.file(QStringLiteral("Csv"))).size(), 2);
    EXPECT_FALSE(engine->SaveBoardAgain());
}

// Every board that cannot be saved waits, in order and on disk: three failing boards in a row all
// wait (the result panel says how many), a restart of the engine finds them again, and saving
// again writes each board's own file and hands them to review oldest first. A discarded board
// is gone for good.
TEST_F(BoardResultEngineTest, FailingBoardsAllWaitAcrossRestart)
{
    const QString blocker = dir.write(QStringLiteral("NG"), "a file where the folder should be");
    std::vector<TDateTime> times;
    for (int board = 1; board <= 3; ++board) {
        SCOPED_TRACE(board);
        FillEngineBoard(QStringLiteral("SN-%1").arg(board));
        times.push_back(engine->BoardTime());
        engine->FinishBoard();
        EXPECT_EQ(engine->WaitingBoardCount(), board);
        ASSERT_EQ(resultTexts.size(), static_cast<size_t>(board));
        EXPECT_TRUE(resultTexts.back().endsWith(QStringLiteral(" (%1)").arg(board)));
    }
    EXPECT_EQ(QDir(tThreadManage::WaitingBoardsFolder()).entryList(QDir::Files).size(), 3);

    // A restart: the new engine has all three waiting.
    engine.reset();
    Engine(1);
    EXPECT_EQ(engine->WaitingBoardCount(), 3);
    EXPECT_TRUE(engine->HasUnsavedBoard());

    ASSERT_TRUE(QFile::remove(blocker));
    std::vector<QString> reviewedCodes;
    TheRunHooks().ShowBoardNgReview = [&](TdsMarkQuoteNG &records) {
        records.First();
        reviewedCodes.push_back(records.GetFieldValue(QStringLiteral("PcbBarcode")).toString());
    };
    EXPECT_TRUE(engine->SaveBoardAgain());
    EXPECT_EQ(engine->WaitingBoardCount(), 0);
    EXPECT_EQ(reviewedCodes, (std::vector<QString>{"SN-1", "SN-2", "SN-3"}));
    for (TDateTime time : times)
        EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("NG/AOI-3/") +
                                               FormatDateTime(QStringLiteral("yyyymmdd"), time) +
                                               QLatin1Char('/') + NgFileName(gProgName, time))));
    EXPECT_TRUE(QDir(tThreadManage::WaitingBoardsFolder()).entryList(QDir::Files).isEmpty());

    // Two more fail; the operator discards the older one, the newer one still waits after a restart.
    ASSERT_TRUE(QDir(dir.file(QStringLiteral("NG"))).removeRecursively());
    dir.write(QStringLiteral("NG"), "blocked again");
    FillEngineBoard(QStringLiteral("SN-4"));
    engine->FinishBoard();
    FillEngineBoard(QStringLiteral("SN-5"));
    engine->FinishBoard();
    EXPECT_TRUE(engine->DiscardWaitingBoard());
    engine.reset();
    Engine(1);
    ASSERT_EQ(engine->WaitingBoardCount(), 1);
    ASSERT_TRUE(QFile::remove(dir.file(QStringLiteral("NG"))));
    reviewedCodes.clear();
    EXPECT_TRUE(engine->SaveBoardAgain());
    EXPECT_EQ(reviewedCodes, (std::vector<QString>{"SN-5"}));
    EXPECT_FALSE(engine->DiscardWaitingBoard());
}

// A panel without codes: every record keeps the board time as its code, yet each gets a CSV file
// of its own with only its components' windows.
TEST_F(BoardResultEngineTest, PanelWithoutCodesOneCsvPerBoard)
{
    FillEngineBoard();
    const QString timeCode = BoardTimeCode(engine->BoardTime());
    TdsMarkQuoteNG &mqng = engine->MQNG();
    mqng.First();
    TDateTime pcbId = 0;
    QString side, code;
    int lineId = 0;
    mqng.GetBoard(pcbId, side, code, lineId);
    mqng.Edit();
    mqng.SetBoard(pcbId, side, timeCode, lineId);
    mqng.Post();
    engine->FinishBoard();
    const QStringList files = FilesUnder(dir.file(QStringLiteral("Csv")));
    ASSERT_EQ(files, (QStringList{timeCode + QStringLiteral(".CSV"), timeCode + QStringLiteral("_2.CSV")}));
    const QString first = QString::fromUtf8(ReadAll(dir.file(QStringLiteral("Csv/") + files[0])));
    const QString second = QString::fromUtf8(ReadAll(dir.file(QStringLiteral("Csv/") + files[1])));
    EXPECT_TRUE(first.contains(QLatin1String(",11,L11,")));
    EXPECT_FALSE(first.contains(QLatin1String(",21,")));
    EXPECT_TRUE(second.contains(QLatin1String(",21,")));
    EXPECT_FALSE(second.contains(QLatin1String(",11,L11,")));
}

// Review over the network: the file goes to <program folder>/ErrorData/, is registered with the
// application server, and then "NGDATA" reaches the partner.
TEST_F(BoardResultEngineTest, NgDataNoticeAfterRegistration)
{
    QUdpSocket receiver;
    ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
    SetPartnerPort(receiver.localPort());
    gPartnerHost = QStringLiteral("127.0.0.1");
    RecordingAppServer server;
    SetAppServer(&server);
    gNgReviewMode = 1;
    FillEngineBoard();
    engine->FinishBoard();

    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("ErrorData/") + NgFile())));
    ASSERT_EQ(server.calls.size(), 1u);
    EXPECT_EQ(server.calls[0].first, DateFolder());
    EXPECT_EQ(server.calls[0].second, NgFile());
    EXPECT_TRUE(reviewed.empty());
    ASSERT_TRUE(receiver.hasPendingDatagrams() || receiver.waitForReadyRead(3000));
    EXPECT_EQ(receiver.receiveDatagram().data(), QByteArray("NGDATA"));
}

// The "NGDATA" notice is sent once more when the first send fails, and not a third time; the
// partner on 127.0.0.1 receives exactly the datagrams that were sent.
TEST_F(BoardResultEngineTest, NgDataNoticeSentOnceMore)
{
    const struct
    {
        const char *name;
        std::vector<bool> fails; // per attempt: the send fails before anything leaves
        bool sent;
        int attempts;
        int received;
    } cases[] = {
        {"first send works", {false}, true, 1, 1},
        {"first send fails", {true, false}, true, 2, 1},
        {"both sends fail", {true, true}, false, 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QUdpSocket receiver;
        ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
        SetPartnerPort(receiver.localPort());
        gPartnerHost = QStringLiteral("127.0.0.1");
        int attempts = 0;
        const bool sent = SendNgDataNotice([&](const QString &text) {
            const bool fail = attempts < static_cast<int>(c.fails.size()) && c.fails[attempts];
            ++attempts;
            return !fail && SendToPartner(text);
        });
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(attempts, c.attempts);
        QList<QByteArray> datagrams;
        while (receiver.waitForReadyRead(c.received > datagrams.size() ? 3000 : 200))
            while (receiver.hasPendingDatagrams())
                datagrams << receiver.receiveDatagram().data();
        EXPECT_EQ(datagrams, QList<QByteArray>(c.received, QByteArray("NGDATA")));
    }
    // No partner address at all: both sends fail and the caller hears of it.
    gPartnerHost.clear();
    const QString savedBroadcast = gBroadcastAddress;
    gBroadcastAddress.clear();
    EXPECT_FALSE(SendNgDataNotice());
    gBroadcastAddress = savedBroadcast;
}

// The CSV files follow the switches: written only with "SaveCsv" on, format 1 and a CSV folder;
// the .NG file is written in every case.
TEST_F(BoardResultEngineTest, CsvOnlyWithItsSwitches)
{
    const struct
    {
        const char *name;
        bool saveCsv;
        int format;
        bool folder;
        bool written;
    } cases[] = {
        {"all on", true, 1, true, true},
        {"SaveCsv off", false, 1, true, false},
        {"another format", true, 2, true, false},
        {"no CSV folder", true, 1, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.file(QStringLiteral("Csv"))).removeRecursively();
        QDir(dir.file(QStringLiteral("NG"))).removeRecursively();
        QDir().mkpath(dir.file(QStringLiteral("Csv")));
        gSaveCsv = c.saveCsv;
        gCsvFormat = c.format;
        gCsvPath = c.folder ? dir.file(QStringLiteral("Csv")) : QString();
        FillEngineBoard(QStringLiteral("SN-5"));
        engine->FinishBoard();
        EXPECT_EQ(FilesUnder(dir.file(QStringLiteral("Csv"))).contains(QStringLiteral("SN-5.CSV")),
                  c.written);
        EXPECT_EQ(FilesUnder(dir.file(QStringLiteral("NG"))).size(), 1);
    }
}

// Two boards with the same code: the second board's CSV file replaces the first one's.
TEST_F(BoardResultEngineTest, SameCodeTwiceReplacesCsv)
{
    const QString csv = dir.file(QStringLiteral("Csv/SN-1.CSV"));
    FillEngineBoard(QStringLiteral("SN-1"));
    engine->FinishBoard();
    ASSERT_TRUE(QFileInfo::exists(csv));
    EXPECT_TRUE(QString::fromUtf8(ReadAll(csv)).contains(QLatin1String(",11,L11,")));

    FillEngineBoard(QStringLiteral("SN-1"));
    // The second board's component of block 1 has another reference.
    ASSERT_TRUE(engine->YJNG().Locate(QStringLiteral("YJID"), 11));
    engine->YJNG().Edit();
    engine->YJNG().SetComponent(11, 0, 0, QStringLiteral("C99"), QStringLiteral("R11"),
                                QStringLiteral("Item11"));
    engine->YJNG().Post();
    engine->FinishBoard();
    const QString text = QString::fromUtf8(ReadAll(csv));
    EXPECT_TRUE(text.contains(QLatin1String(",11,C99,")));
    EXPECT_FALSE(text.contains(QLatin1String(",11,L11,")));
    EXPECT_EQ(text.count(QStringLiteral("Product name,")), 1);
}

// A .NG file that cannot be put in place is reported as a failed save, with the reason in the log;
// nothing is handed over and the board is kept until it is saved again.
TEST_F(BoardResultEngineTest, NgFileNotWrittenReportedAndKept)
{
    FillEngineBoard();
    // A folder, not empty, where the file should go: the finished file cannot take its name.
    const QString relative = QStringLiteral("NG/AOI-3/") + DateFolder() + QLatin1Char('/') + NgFile();
    const QString target = dir.file(relative);
    dir.write(relative + QStringLiteral("/keep"), "x");
    {
        BoardLog log;
        engine->FinishBoard();
        ASSERT_FALSE(log.Lines().isEmpty());
        EXPECT_TRUE(log.Lines().join(QLatin1Char('\n')).contains(NgFile()));
    }
    ASSERT_EQ(resultTexts.size(), 1u);
    EXPECT_TRUE(resultTexts[0].startsWith(TheMessageTable().Text(QStringLiteral("S3012"))));
    EXPECT_TRUE(reviewed.empty());
    EXPECT_TRUE(engine->HasUnsavedBoard());
    EXPECT_TRUE(QFileInfo(target).isDir());

    ASSERT_TRUE(QDir(target).removeRecursively());
    EXPECT_TRUE(engine->SaveBoardAgain());
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_EQ(reviewed.size(), 1u);
    // Only the finished file is left in its folder.
    EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files), QStringList{NgFile()});
}
