#include "results/FrmNgCheck.h"

#include "editor/FormPublicFunc.h"
#include "foundation/RunMode.h"
#include "foundation/core/MessageTable.h"
#include "platform/dataset/ClientDataSet.h"
#include "tests/support/FolderDataServer.h"
#include "tests/support/ReviewFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QUdpSocket>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <stdexcept>

// The NG review window offscreen: boards taken into the review list, the board on screen loaded
// from its .NG file with its thumbnail, and the start-up on the embedded SPC database.

namespace {

using reviewfixture::NgComponent;
using reviewfixture::ReviewBoard;

// The window with the steps of later work counted; the save can be made to fail.
class ReviewWindow : public TFrmNgCheck
{
public:
    int saves = 0, defectsShown = 0;
    bool failSave = false;
    bool SaveCurrentBoard() override
    {
        ++saves;
        if (failSave)
            throw std::runtime_error("save failed");
        return true;
    }
    void ShowDefect(bool showPassPanel) override
    {
        ++defectsShown;
        TFrmNgCheck::ShowDefect(showPassPanel);
    }
};

// A board of blocks with two NG components in each block, no bad block, its file and side picture
// written where the review reads them.
void PrepareBoard(ReviewBoard &board, int blocks, const QString &ngRoot, bool picture = true)
{
    board.blocks = blocks;
    int id = 1;
    for (int b = 1; b <= blocks; ++b) {
        board.components.push_back(
            NgComponent{id++, b, QStringLiteral("Missing"), QString(), (b - 1) * 40.0 + 10, 8});
        board.components.push_back(
            NgComponent{id++, b, QStringLiteral("Offset"), QString(), (b - 1) * 40.0 + 25, 20});
    }
    board.Build();
    for (board.mqng.First(); !board.mqng.Eof(); board.mqng.Next()) {
        board.mqng.Edit();
        board.mqng.SetQuantities(10 * board.mqng.RecNo(), 0, 2, 2);
        board.mqng.Post();
    }
    ASSERT_FALSE(board.Write(ngRoot).isEmpty());
    if (picture)
        ASSERT_FALSE(
            reviewfixture::WriteSidePicture(ngRoot, board.aoiName, board.progName + board.side, 320, 240)
                .isEmpty());
}

class FrmNgCheckTest : public ::testing::Test
{
protected:
    TempFolder dir;
    ProgramFolderScope folder{dir.path()};
    int language = gLanguage.load();
    void SetUp() override { gLanguage = 2; }
    void TearDown() override
    {
        SqlConnection::Close(TheDM().AC);
        gLanguage = language;
    }

    QString NgRoot() const { return LoadReviewSettings().NgDataPath; }
    // The window after the settings text was written.
    std::unique_ptr<ReviewWindow> Window(const QByteArray &settings = QByteArray())
    {
        reviewfixture::WriteReviewSettingsFile("[Set]\r\n" + settings);
        auto window = std::make_unique<ReviewWindow>();
        window->InMachineProgram = true;
        return window;
    }
};

// Four blocks: one row per block with one serial when rows are per block, else one row with the
// sums; the counters follow either way.
TEST_F(FrmNgCheckTest, FourBlocksGiveRowsPerBlockOrOneRow)
{
    for (bool perBlock : {true, false}) {
        SCOPED_TRACE(perBlock);
        ReviewBoard board;
        PrepareBoard(board, 4, NgRoot());
        auto w = Window(perBlock ? "MultiRecordViewFlag=1\r\n" : "MultiRecordViewFlag=0\r\n");
        w->AddBoardToReviewList(board.mqng, false);
        w->AddBoardToReviewList(board.mqng, false);
        ASSERT_EQ(w->ReviewList.RecordCount(), perBlock ? 8 : 2);
        w->ReviewList.EnableAfterScroll(false);
        w->ReviewList.EnableBeforeScroll(false);
        w->ReviewList.First();
        for (int row = 1; row <= w->ReviewList.RecordCount(); ++row, w->ReviewList.Next()) {
            int sid = 0, comp = 0, frame = 0, ng = 0;
            bool flag = true, history = true;
            w->ReviewList.GetSID(sid);
            EXPECT_EQ(sid, perBlock ? (row <= 4 ? 1 : 2) : row);
            w->ReviewList.GetMQAngle(flag);
            EXPECT_EQ(flag, perBlock);
            w->ReviewList.GetHistoryRecord(history);
            EXPECT_FALSE(history);
            w->ReviewList.GetQuantities(comp, frame, ng);
            EXPECT_EQ(comp, perBlock ? 10 * ((row - 1) % 4 + 1) : 100);
            EXPECT_EQ(ng, perBlock ? 2 : 8);
            EXPECT_EQ(w->ReviewList.GetFieldValue(QStringLiteral("RelateCode")).toString(),
                      QStringLiteral("456aCorvane123"));
        }
        EXPECT_EQ(w->Counters.BoardTotal, 2);
        EXPECT_EQ(w->Counters.BoardNgFound, 2);
        EXPECT_EQ(w->Counters.BlockTotal, 8);
        EXPECT_EQ(w->Counters.BlockNgFound, 8);
        EXPECT_EQ(w->Counters.CompTotal, 200);
        EXPECT_EQ(w->Counters.NgCompFound, 16);
        EXPECT_EQ(w->CurrentMachineId, QStringLiteral("1"));
    }
}

// A barcode lookup takes only the row of the given block whose code or panel code is the filter,
// with the related code; a board whose every row fails still counts.
TEST_F(FrmNgCheckTest, BarcodeFilterTakesTheBlock)
{
    ReviewBoard board;
    board.barcodes = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")};
    PrepareBoard(board, 3, NgRoot());
    auto w = Window("MultiRecordViewFlag=1\r\n");
    w->AddBoardToReviewList(board.mqng, true, QStringLiteral("A2"), 2, QStringLiteral("REL-9"));
    ASSERT_EQ(w->ReviewList.RecordCount(), 1);
    TDateTime pcbId = 0;
    QString side, code;
    int line = 0, sid = -1;
    bool history = false;
    w->ReviewList.GetBoard(pcbId, side, code, line);
    EXPECT_EQ(code, QStringLiteral("A2"));
    EXPECT_EQ(line, 2);
    EXPECT_EQ(w->ReviewList.GetFieldValue(QStringLiteral("RelateCode")).toString(), QStringLiteral("REL-9"));
    w->ReviewList.GetHistoryRecord(history);
    EXPECT_TRUE(history);
    w->ReviewList.GetSID(sid);
    EXPECT_EQ(sid, 0);
    EXPECT_EQ(w->BoardSerial, 0);
    // Block 3 does not carry code A2.
    w->AddBoardToReviewList(board.mqng, true, QStringLiteral("A2"), 3, QStringLiteral("REL-9"));
    EXPECT_EQ(w->ReviewList.RecordCount(), 1);
    EXPECT_EQ(w->Counters.BoardTotal, 2);
}

// With AutoSave a live board is shown and saved at once; a history board is only added.
TEST_F(FrmNgCheckTest, AutoSaveSavesLiveBoards)
{
    ReviewBoard board;
    PrepareBoard(board, 1, NgRoot());
    auto w = Window("AutoSave=1\r\n");
    w->AddBoardToReviewList(board.mqng, true);
    EXPECT_EQ(w->saves, 0);
    w->ShowBoard();
    const int reads = w->NgFileReads;
    w->AddBoardToReviewList(board.mqng, false);
    EXPECT_EQ(w->saves, 1);
    EXPECT_EQ(w->ReviewList.RecNo(), 2);
    EXPECT_GT(w->NgFileReads, reads);
    EXPECT_TRUE(w->BarcodeEdit->text() == QStringLiteral("SN1"));
}

// A board added to an empty list is shown at once with its first defect current.
TEST_F(FrmNgCheckTest, FirstBoardIsShownWithItsFirstDefect)
{
    ReviewBoard board;
    PrepareBoard(board, 2, NgRoot());
    auto w = Window();
    w->AddBoardToReviewList(board.mqng, false);
    EXPECT_EQ(w->ReviewList.RecordCount(), 1);
    EXPECT_EQ(w->CurrentMachine, QStringLiteral("AOI-1"));
    EXPECT_EQ(w->CurrentProgram, QStringLiteral("BOARD1T"));
    ASSERT_EQ(w->YJNG.RecordCount(), 4);
    EXPECT_EQ(w->YJNG.RecNo(), 1);
    int yjid = 0, standardId = 0, txJd = 0;
    QString loc, compName, item;
    w->YJNG.GetComponent(yjid, standardId, txJd, loc, compName, item);
    EXPECT_EQ(yjid, 1);
    EXPECT_GT(w->defectsShown, 0);
    EXPECT_EQ(w->ComnameEdit->text(), QStringLiteral("R1"));
    EXPECT_TRUE(w->Panels[2]->text().startsWith(QStringLiteral("Current position( 1/1 )")))
        << w->Panels[2]->text().toStdString();
    EXPECT_FALSE(w->ThumbSource.isNull());
    // A second board waits behind the one on screen.
    w->AddBoardToReviewList(board.mqng, false);
    EXPECT_EQ(w->ReviewList.RecNo(), 1);
    EXPECT_EQ(w->Panels[2]->text(), QStringLiteral("Current position( 1/2 )"));
}

// A failing save inside the intake leaves the list's handlers attached and the busy flag clear.
TEST_F(FrmNgCheckTest, FailureInTheIntakeRestoresHandlers)
{
    ReviewBoard board;
    PrepareBoard(board, 1, NgRoot());
    auto w = Window("AutoSave=1\r\n");
    w->failSave = true;
    EXPECT_THROW(w->AddBoardToReviewList(board.mqng, false), std::runtime_error);
    EXPECT_FALSE(w->SaveBusy);
    EXPECT_TRUE(w->Idle);
    EXPECT_TRUE(w->ReviewList.AfterScrollEnabled());
    w->failSave = false;
    w->AddBoardToReviewList(board.mqng, false);
    EXPECT_EQ(w->ReviewList.RecordCount(), 2);
    // The after-scroll handler works again: moving shows the board.
    w->CurrentMachine.clear();
    w->ReviewList.First();
    EXPECT_EQ(w->CurrentMachine, QStringLiteral("AOI-1"));
}

// A per-block row of a board already loaded only changes the block filter.
TEST_F(FrmNgCheckTest, PerBlockRowOfALoadedFileIsOnlyRefiltered)
{
    ReviewBoard board;
    PrepareBoard(board, 2, NgRoot());
    auto w = Window("MultiRecordViewFlag=1\r\n");
    w->AddBoardToReviewList(board.mqng, false);
    ASSERT_EQ(w->NgFileReads, 1);
    EXPECT_TRUE(w->YJNG.GetFilter().contains(QStringLiteral("(MQJD=1)")));
    EXPECT_EQ(w->YJNG.RecordCount(), 2);
    w->ReviewList.Next();
    EXPECT_EQ(w->NgFileReads, 1);
    EXPECT_TRUE(w->YJNG.GetFilter().contains(QStringLiteral("(MQJD=2)")));
    EXPECT_EQ(w->YJNG.RecordCount(), 2);
    EXPECT_TRUE(w->ShapeGroup->isVisibleTo(w.get()));
    // Another board is read again.
    ReviewBoard other;
    other.boardTime = EncodeDateTime(2026, 5, 2, 10, 0, 0);
    PrepareBoard(other, 2, NgRoot());
    w->AddBoardToReviewList(other.mqng, false);
    w->ReviewList.Last();
    EXPECT_EQ(w->NgFileReads, 2);
}

// The thumbnail: a side without width is shown at fit 1 and 1 pixel per millimetre; zoom 0 and 900
// show 1 % and 500 %; NG windows are drawn in the border colour.
TEST_F(FrmNgCheckTest, ThumbnailScaleAndZoom)
{
    ReviewBoard board;
    PrepareBoard(board, 1, NgRoot());
    board.mqng.First();
    board.mqng.Edit();
    board.mqng.SetSideMMWidth(0);
    board.mqng.Post();
    auto w = Window();
    w->AddBoardToReviewList(board.mqng, false);
    EXPECT_EQ(w->ThumbFit, 1);
    EXPECT_EQ(w->Thumb.pxPerMm, 1);
    EXPECT_EQ(w->Thumb.scale, 1);
    EXPECT_EQ(w->ThumbFramed.size(), QSize(320, 240));
    // A window of 30 x 20 field pixels at 20 per millimetre: at (10, 8) mm it covers pixel (10, 232).
    EXPECT_EQ(QColor(w->ThumbFramed.pixel(10, 232)), QColor(Qt::red));
    w->SltBlSpinEdit->setValue(0);
    EXPECT_DOUBLE_EQ(w->Thumb.scale, 0.01);
    w->SltBlSpinEdit->setValue(900);
    EXPECT_DOUBLE_EQ(w->Thumb.scale, 5.0);
    EXPECT_EQ(w->ThumbFramed.width(), 1600);
    // The zoom toggle goes to 500 % and back to the percent before.
    w->SltBlSpinEdit->setValue(250);
    w->ActZoomSltExecute();
    EXPECT_EQ(w->SltBlSpinEdit->value(), 500);
    w->ActZoomSltExecute();
    EXPECT_EQ(w->SltBlSpinEdit->value(), 250);
    // Another border colour draws the windows in it.
    w->SltBlSpinEdit->setValue(100);
    w->SetColours(Qt::blue, Qt::green);
    EXPECT_EQ(QColor(w->ThumbFramed.pixel(10, 232)), QColor(Qt::blue));
    // With a side width the picture is fitted to the box.
    board.mqng.Edit();
    board.mqng.SetSideMMWidth(40);
    board.mqng.Post();
    auto fitted = Window();
    fitted->SltScrollBox->setMinimumSize(0, 0);
    fitted->SltScrollBox->resize(182, 300);
    fitted->AddBoardToReviewList(board.mqng, false);
    EXPECT_DOUBLE_EQ(fitted->Thumb.pxPerMm, 8.0);
    EXPECT_DOUBLE_EQ(fitted->ThumbFit, 0.5);
    EXPECT_EQ(fitted->ThumbFramed.size(), QSize(160, 120));
    // A click on a window makes its component current.
    fitted->YJNG.Last();
    fitted->SelectWindowAt(fitted->Thumb.Point(10, 8).toPoint());
    int yjid = 0, s = 0, a = 0;
    QString loc, name, item;
    fitted->YJNG.GetComponent(yjid, s, a, loc, name, item);
    EXPECT_EQ(yjid, 1);
}

// A board of a machine whose name could leave the NG folder shows an empty view; nothing is read.
TEST_F(FrmNgCheckTest, MachineNameLeavingTheFolderIsRefused)
{
    ReviewBoard safe;
    PrepareBoard(safe, 1, NgRoot());
    ReviewBoard board;
    board.aoiName = QStringLiteral("../x");
    board.blocks = 1;
    board.components = {NgComponent{}};
    board.Build();
    auto w = Window();
    w->AddBoardToReviewList(board.mqng, false);
    EXPECT_EQ(w->ReviewList.RecordCount(), 1);
    EXPECT_EQ(w->NgFileReads, 0);
    EXPECT_EQ(w->YJNG.RecordCount(), 0);
    EXPECT_TRUE(w->ThumbSource.isNull());
    EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/SpcErrorData/../x")).exists());
    w->LoadBoardNgFile(QStringLiteral("AOI-1"), QStringLiteral("../../x"), false);
    EXPECT_EQ(w->NgFileReads, 0);
}

// SendIP.a of the program folder with rows partner addresses.
void WritePartnerList(int rows)
{
    TClientDataSet list;
    list.FieldDefs().Add(QStringLiteral("SPCIP"), ftString, 50);
    list.FieldDefs().Add(QStringLiteral("sid"), ftInteger);
    list.FieldDefs().Add(QStringLiteral("RcvFlag"), ftBoolean);
    ASSERT_TRUE(list.CreateDataSet());
    for (int i = 1; i <= rows; ++i) {
        list.Append();
        list.FieldByName(QStringLiteral("SPCIP"))->SetValue(QStringLiteral("10.0.0.%1").arg(i));
        list.FieldByName(QStringLiteral("sid"))->SetValue(i);
        list.Post();
    }
    ASSERT_TRUE(list.SaveToFile(QDir(gAppPath).filePath(QStringLiteral("SendIP.a"))));
}

// The start-up on an embedded SPC database of its own, in English.
class FrmNgCheckStartup : public ::testing::Test
{
protected:
    int language = gLanguage.load();
    std::unique_ptr<reviewfixture::SpcDatabaseScope> scope;
    void SetUp() override
    {
        gLanguage = 2;
        scope = std::make_unique<reviewfixture::SpcDatabaseScope>();
        ASSERT_TRUE(scope->Connected());
    }
    void TearDown() override
    {
        scope.reset();
        gLanguage = language;
    }
};

// Start-up on the embedded database: panels, captions, the false call and the NG-type buttons.
TEST_F(FrmNgCheckStartup, InitOnTheEmbeddedDatabase)
{
    reviewfixture::SpcDatabaseScope &spc = *scope;
    reviewfixture::WriteReviewSettingsFile("[Set]\r\nSavePass=1\r\nDispTestButton=1\r\n");
    QSqlQuery shift(spc.Database());
    ASSERT_TRUE(shift.prepare(QStringLiteral(
        "INSERT INTO LeveLStucrtD (LeveLID, CbName, BeginDate, EndDate) VALUES (?, ?, ?, ?)")));
    for (const QVariant &value : {QVariant(QStringLiteral("Class")), QVariant(QStringLiteral("Night")),
                                  QVariant(QStringLiteral("12:00:00")), QVariant(QStringLiteral("11:59:59"))})
        shift.addBindValue(value);
    ASSERT_TRUE(shift.exec());
    WritePartnerList(1);
    TFormPublicFunc facade;
    gFormPublicFunc = &facade;
    TFrmNgCheck w;
    w.InMachineProgram = true;
    w.InitNgCheck();
    gFormPublicFunc = nullptr;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("NG Data Browse"));
    EXPECT_EQ(w.CloseBtn->text(), QStringLiteral("Close"));
    EXPECT_EQ(w.FalseCallName, QStringLiteral("False call"));
    EXPECT_EQ(w.NgNameColumn, QStringLiteral("NGNameEn"));
    EXPECT_EQ(w.NgNames.size(), 10);
    EXPECT_EQ(w.NgPageMode, 0);
    EXPECT_FALSE(w.NgTypeButtons[1]->text().isEmpty());
    EXPECT_TRUE(w.NgTypeButtons[9]->isVisibleTo(&w));
    EXPECT_FALSE(w.NgTypeButtons[10]->isVisibleTo(&w));
    EXPECT_FALSE(w.NgTypeLabels[10]->isVisibleTo(&w));
    EXPECT_FALSE(w.SbNext->isVisibleTo(&w));
    EXPECT_TRUE(w.GbFilterNG->isVisibleTo(&w));
    EXPECT_TRUE(w.PButton->isVisibleTo(&w));
    EXPECT_EQ(w.Panels[0]->text(), QStringLiteral("Machine Name:"));
    EXPECT_EQ(w.Panels[1]->text(), QStringLiteral("Programe Name:"));
    EXPECT_EQ(w.Panels[2]->text(), QStringLiteral("Current position( 0/0 )"));
    EXPECT_TRUE(w.Panels[3]->text().startsWith(QStringLiteral("Operator:")));
    EXPECT_EQ(w.Panels[4]->text(), QStringLiteral("File saving path:") + w.NgFolder);
    EXPECT_EQ(w.Panels[5]->text(), QStringLiteral("Working Order:"));
    EXPECT_TRUE(w.Panels[3]->text().endsWith(QStringLiteral(" Night")));
    EXPECT_EQ(w.ShiftName, QStringLiteral("Night"));
    EXPECT_EQ(w.CDSRcvIP->RecordCount(), 1);
    EXPECT_EQ(w.pos(), QPoint(0, 0));
    // A new NG folder ends in a separator, is written to the settings and shown.
    w.SetNgDataFolder(spc.Folder() + QStringLiteral("/ng"));
    EXPECT_EQ(w.NgFolder, spc.Folder() + QStringLiteral("/ng/"));
    EXPECT_EQ(LoadReviewSettings().NgDataPath, spc.Folder() + QStringLiteral("/ng/"));
    EXPECT_EQ(w.Panels[4]->text(), QStringLiteral("File saving path:") + w.NgFolder);
}

// As a review station the window counts the notices of the listed machine and takes its pending
// boards into the review list with the machine's address; the window's end stops the intake.
TEST_F(FrmNgCheckStartup, ReviewStationTakesBoardsFromTheMachine)
{
    reviewfixture::SpcDatabaseScope &spc = *scope;
    const QString machine = QStringLiteral("127.0.0.2");
    QSqlQuery row(spc.Database());
    ASSERT_TRUE(row.prepare(QStringLiteral("INSERT INTO MachineInfo (MacIP, RcvAoiData) VALUES (?, ?)")));
    row.addBindValue(machine);
    row.addBindValue(1);
    ASSERT_TRUE(row.exec()) << row.lastError().text().toStdString();
    FolderDataServer server;
    for (int second : {1, 2}) {
        ReviewBoard board;
        board.barcodes = {QStringLiteral("B%1").arg(second)};
        board.boardTime = EncodeDateTime(2026, 5, 2, 9, 30, second);
        const QString file = board.Write(spc.Folder() + QStringLiteral("/remote/"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        server.files[machine].push_back({QStringLiteral("20260502"), QFileInfo(file).fileName(), f.readAll()});
    }
    SetAppServer(&server);
    {
        TFrmNgCheck w;
        w.IntakePort = 0;
        w.InitNgCheck();
        ASSERT_TRUE(w.Intake);
        ASSERT_TRUE(w.Intake->ServerActive());
        QUdpSocket notice;
        ASSERT_TRUE(notice.bind(QHostAddress(machine), 0));
        w.Intake->ReplyPort = notice.localPort();
        notice.writeDatagram("NGDATA", QHostAddress(QStringLiteral("127.0.0.1")), quint16(w.Intake->ServerPort()));
        QElapsedTimer t;
        t.start();
        while (w.ReviewList.RecordCount() < 2 && t.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(w.ReviewList.RecordCount(), 2);
        for (w.ReviewList.First(); !w.ReviewList.Eof(); w.ReviewList.Next()) {
            QString address;
            w.ReviewList.GetAoiIP(address);
            EXPECT_EQ(address, machine);
        }
        EXPECT_TRUE(w.PendingAoiIP.isEmpty());
        EXPECT_EQ(QDir(w.NgFolder + QStringLiteral("AOI-1/20260502")).entryList(QDir::Files).size(), 2);
    }
    SetAppServer(nullptr);
}

// With the central report on and no central library the start-up stops before the partner list.
TEST_F(FrmNgCheckStartup, CentralLibraryMissingSkipsThePartnerList)
{
    reviewfixture::SpcDatabaseScope &spc = *scope;
    reviewfixture::WriteReviewSettingsFile("[HQM]\r\nHqmFlag=1\r\n");
    WritePartnerList(2);
    TFrmNgCheck w;
    w.InMachineProgram = true;
    w.InitNgCheck();
    EXPECT_FALSE(HqmConnection::HqmConnected());
    EXPECT_EQ(w.CDSRcvIP->RecordCount(), 0);
    EXPECT_EQ(w.FalseCallName, QStringLiteral("False call"));
}

// With language 3 the window font is the Traditional Chinese one at 8 points, with its texts.
TEST_F(FrmNgCheckTest, LanguageThreeFont)
{
    gLanguage = 3;
    auto w = Window();
    w->InitNgCheck();
    EXPECT_EQ(w->font().family(), QStringLiteral("Noto Sans CJK TC"));
    EXPECT_EQ(w->font().pointSize(), 8);
    LanguageFont font;
    ASSERT_TRUE(FontOfLanguage(3, font));
    EXPECT_EQ(font.windowsName, QStringLiteral("PMingLiU"));
    EXPECT_EQ(font.charset, 136);
    EXPECT_EQ(w->Text(QStringLiteral("SID_1")), QStringLiteral("當前位置"));
}

// A connection that fails shows why without the password, and the window still reviews local files.
TEST_F(FrmNgCheckTest, FailedConnectionLeavesTheWindowUsable)
{
    ScriptedDialogs dialogs;
    ReviewBoard board;
    PrepareBoard(board, 1, NgRoot());
    reviewfixture::WriteReviewSettingsFile(
        "[SPCConnect]\r\nServerName=no-such-host.invalid\r\nConFashion=1\r\n"
        "UserName=spc\r\nPassWord=Pw-S3cret-77\r\nDataBaseName=ZEPSPCV1\r\n");
    auto w = std::make_unique<ReviewWindow>();
    w->InMachineProgram = true;
    w->InitNgCheck();
    EXPECT_FALSE(SpcConnection::SpcConnected());
    ASSERT_FALSE(dialogs.Calls().empty());
    for (const auto &call : dialogs.Calls()) {
        EXPECT_FALSE(call.text.contains(QStringLiteral("Pw-S3cret-77"))) << call.text.toStdString();
        EXPECT_FALSE(call.text.contains(QStringLiteral("PWD="), Qt::CaseInsensitive))
            << call.text.toStdString();
    }
    EXPECT_TRUE(w->Panels[0]->text().isEmpty());
    w->AddBoardToReviewList(board.mqng, false);
    EXPECT_EQ(w->YJNG.RecordCount(), 2);
    EXPECT_FALSE(w->ThumbFramed.isNull());
}

// A board handed over through the facade reaches the list, shows the window with its thumbnail
// windows and the block rectangle. With AOI_SCREENSHOT_DIR set the window is saved there.
TEST_F(FrmNgCheckTest, BoardHandedOverThroughTheFacade)
{
    ReviewBoard board;
    PrepareBoard(board, 2, NgRoot());
    auto w = Window("MultiRecordViewFlag=1\r\n");
    TFormPublicFunc facade;
    gFormPublicFunc = &facade;
    const int study = gStudyMode.load();
    gStudyMode = 0;
    ScriptedDialogs dialogs;
    w->InitNgCheck();
    facade.ShowBoardNgReview(board.mqng);
    gFormPublicFunc = nullptr;
    gStudyMode = study;
    ASSERT_EQ(w->ReviewList.RecordCount(), 2);
    EXPECT_TRUE(w->isVisible());
    QCoreApplication::processEvents();
    int red = 0;
    for (int y = 0; y < w->ThumbFramed.height(); ++y)
        for (int x = 0; x < w->ThumbFramed.width(); ++x)
            red += QColor(w->ThumbFramed.pixel(x, y)) == QColor(Qt::red) ? 1 : 0;
    EXPECT_GT(red, 20);
    EXPECT_TRUE(w->ShapeGroup->isVisible());
    // Block 1 of the 80 mm side, at 4 pixels per millimetre: 160 x 120 pixels from the left edge.
    EXPECT_NEAR(w->ShapeGroup->geometry().width(), 160, 1);
    EXPECT_NEAR(w->ShapeGroup->geometry().height(), 120, 1);
    EXPECT_EQ(w->ShapeGroup->geometry().left(), 0);
    if (const QByteArray shots = qgetenv("AOI_SCREENSHOT_DIR"); !shots.isEmpty())
        w->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/ngcheck.png"));
    w->hide();
    // A board handed over once the window is gone reaches nobody.
    gFormPublicFunc = &facade;
    w.reset();
    facade.ShowBoardNgReview(board.mqng);
    gFormPublicFunc = nullptr;
}

} // namespace

namespace {

// The window's save of the board on screen carries the window's false call, computer name, work
// order and repair box, and keeps its state between saves.
TEST_F(FrmNgCheckStartup, SaveBoardResultTakesTheWindowState)
{
    reviewfixture::WriteReviewSettingsFile("[Set]\r\nSaveToDB=1\r\n[LocalData]\r\nWorkingPaper=WO-7\r\n");
    TFrmNgCheck w;
    w.InMachineProgram = true;
    w.InitNgCheck();
    ReviewBoard board;
    PrepareBoard(board, 1, w.NgFolder);
    w.AddBoardToReviewList(board.mqng, false);
    ASSERT_EQ(w.YJNG.RecordCount(), 2);
    // The first component is classed as the false call of the window, the second as a defect.
    {
        AllRows all(w.YJNG);
        for (w.YJNG.First(); !w.YJNG.Eof(); w.YJNG.Next()) {
            int yjid = 0, standardId = 0, txJd = 0;
            QString loc, compName, item;
            w.YJNG.GetComponent(yjid, standardId, txJd, loc, compName, item);
            w.YJNG.Edit();
            w.YJNG.SetNGResult(yjid == 1 ? w.FalseCallName : QStringLiteral("Wrong part"));
            w.YJNG.Post();
        }
    }
    w.RepairChecked = true;
    int ngCount = -1, repaired = -1;
    ASSERT_TRUE(w.SaveBoardResult(1, w.NgFolder + board.aoiName, board.Barcode(1), false, false, 0, ngCount,
                                  repaired, false));
    EXPECT_EQ(ngCount, 1);
    QSqlQuery query(scope->Database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT SpcName, WorkingPaper, RepairFlag, OkNgSum FROM PCBInfoM")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), w.ComputerName);
    EXPECT_EQ(query.value(1).toString(), QStringLiteral("WO-7"));
    EXPECT_EQ(query.value(2).toInt(), 1);
    EXPECT_EQ(query.value(3).toInt(), 1);
    EXPECT_EQ(w.ResultSave->LastProgSent, board.progName);
}

} // namespace
