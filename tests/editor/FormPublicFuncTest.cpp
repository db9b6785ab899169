// The form facade's window setters, its hand-over from worker threads, the NG picture folders, the
// board-code entry and the UDP texts to the partner and the offline-debug link.
#include "editor/FormPublicFunc.h"
#include "editor/RunHooksRegistration.h"
#include "tests/editor/FormPublicFuncFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include "foundation/FrameModel.h"
#include "foundation/NetHelpers.h"
#include "foundation/RunMode.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/dsStdBitmap.h"
#include "machine/BoardFiles.h"
#include "machine/PartnerLink.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "vision/Bitmap24.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <thread>

using facadefixture::Windows;

namespace {
QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

class FacadeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gFormPublicFunc = &facade;
        windows.Register(facade);
    }
    void TearDown() override
    {
        gFormPublicFunc = nullptr;
        gStudyMode = 1;
        gNgReviewMode = 2;
        gNgSaveProgNameDir = false;
        gPartnerHost.clear();
        gTotalTestSeconds = 0;
    }

    TFormPublicFunc facade;
    Windows windows;
    ScriptedDialogs dialogs;
};

// Waits for the datagram text on a shared well-known port, passing over what other programs on
// this computer (parallel test runs of the machine program) send to the same port meanwhile.
bool WaitForText(QUdpSocket &socket, const QByteArray &text, int timeoutMs = 3000)
{
    bool seen = false;
    UiPump::WaitUntil(
        [&] {
            while (!seen && socket.hasPendingDatagrams())
                seen = socket.receiveDatagram().data() == text;
            return seen;
        },
        timeoutMs);
    return seen;
}
} // namespace

// The accumulated test time shows minutes below one hour and hours without minutes at a full hour;
// the run's own seconds show with two decimals and count rounded half to even.
TEST_F(FacadeTest, FinishTestTimeTexts)
{
    const struct
    {
        double totalBefore;
        uint32_t elapsedMs;
        const char *seconds;
        double totalAfter;
        int hours;   // 0: no hour part
        int minutes; // 0: no minute part
    } cases[] = {
        {3599, 0, "0.00", 3599, 0, 59},   {3600, 0, "0.00", 3600, 1, 0}, {3599, 1000, "1.00", 3600, 1, 0},
        {59, 0, "0.00", 59, 0, 0},        {0, 2500, "2.50", 2, 0, 0},    {0, 3500, "3.50", 4, 0, 0},
        {7260, 1234, "1.23", 7261, 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.totalBefore + c.elapsedMs);
        gTotalTestSeconds = c.totalBefore;
        facade.FinishTest(c.elapsedMs);
        EXPECT_EQ(gTotalTestSeconds, c.totalAfter);
        QString expected = Msg("S2456").replace(QStringLiteral("%.2f"), QString::fromLatin1(c.seconds));
        if (c.hours > 0 || c.minutes > 0)
            expected += "  " + Msg("S3337");
        if (c.hours > 0)
            expected += QString::number(c.hours) + Msg("S3338");
        if (c.minutes > 0)
            expected += QString::number(c.minutes) + Msg("S3339");
        EXPECT_EQ(windows.main.Panel(3), expected);
        EXPECT_EQ(windows.main.Label("SbMainPanel3")->maximumWidth(), 300);
    }
}

// "InputCodeBeforeTest" of section "Set" switches the board code before the test on; a missing
// file or key leaves it off.
TEST_F(FacadeTest, InputCodeSetting)
{
    TempFolder dir;
    const struct
    {
        const char *content; // nullptr: no file
        bool on;
    } cases[] = {{"[Set]\r\nInputCodeBeforeTest=1\r\n", true},
                 {"[set]\r\ninputcodebeforetest=1\r\n", true},
                 {"[Set]\r\nInputCodeBeforeTest=0\r\n", false},
                 {"[Other]\r\nInputCodeBeforeTest=1\r\n", false},
                 {nullptr, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content ? c.content : "no file");
        gInputCodeBeforeTest = !c.on;
        const QString file = dir.file("SPCIni.Ini");
        QFile::remove(file);
        if (c.content)
            dir.write("SPCIni.Ini", c.content);
        ReadFormFacadeSettings(file);
        EXPECT_EQ(gInputCodeBeforeTest.load(), c.on);
    }
    gInputCodeBeforeTest = false;
}

// The main menus and the offline-debug switch enable and disable exactly their actions; switching
// debugging on shows the two debug buttons and unchecks the component view.
TEST_F(FacadeTest, MenusAndOfflineDebugSwitch)
{
    facade.EnableMainMenu(false);
    for (const char *name : {"ActMainAbout", "ActFile", "ActEdit", "ActTest0", "ActSystem", "ActMovement",
                             "ActOther", "ActOtherShowPlus", "ActEditViewComp"})
        EXPECT_FALSE(windows.main.Action(name)->isEnabled()) << name;
    EXPECT_FALSE(windows.main.findChild<QWidget *>("PcMain")->isEnabled());
    EXPECT_TRUE(windows.main.Action("ActTest")->isEnabled());
    facade.EnableMainMenu(true);
    EXPECT_TRUE(windows.main.Action("ActFile")->isEnabled());
    EXPECT_TRUE(windows.main.findChild<QWidget *>("PcMain")->isEnabled());

    windows.main.Action("ActEditViewComp")->setChecked(true);
    facade.SetOfflineDebugUi(false);
    for (const char *name : {"ActFile", "ActOtherShowPlus", "ActEditViewComp", "ActTest", "ActCtrStop",
                             "ActTestStep", "ActEditMarkCheck", "ActCtrBackPcbLoadPoint"})
        EXPECT_FALSE(windows.main.Action(name)->isEnabled()) << name;
    EXPECT_TRUE(windows.moveTo->isChecked());
    EXPECT_FALSE(windows.main.Action("ActEditViewComp")->isChecked());
    EXPECT_FALSE(windows.main.findChild<QWidget *>("BtbStopDebug")->isHidden());
    EXPECT_FALSE(windows.main.findChild<QWidget *>("BtbCancelDebug")->isHidden());
    EXPECT_TRUE(windows.main.Action("ActTestSetMode")->isEnabled());
    facade.SetOfflineDebugUi(true);
    EXPECT_TRUE(windows.main.Action("ActTest")->isEnabled());
}

// Caption, result text (also as the page savers' progress text) and the side letter.
TEST_F(FacadeTest, CaptionResultTextAndSide)
{
    FacadeLinks links;
    links.MachineModelName = "ZEP970";
    facade.SetLinks(links);
    facade.SetMainCaption("P1,T1");
    EXPECT_EQ(windows.main.windowTitle(),
              QCoreApplication::applicationName() + "  <ZEP970 Ver 3.0.0 SP2 Build 20120612>P1,T1");
    facade.SetResultText("saving program...50%", Qt::blue);
    EXPECT_EQ(windows.main.Result(), "saving program...50%");
    EXPECT_EQ(windows.main.ResultColour(), QColor(Qt::blue));
    ShowResultText("page 2", Qt::black);
    EXPECT_EQ(windows.main.Result(), "page 2");
    facade.ShowSideLetter("B");
    EXPECT_EQ(windows.side->currentText(), "B");
}

// The overview's boxes give the side change mode (cyclic before automatic) and the barcode shield;
// the engine reads the shield through its hooks.
TEST_F(FacadeTest, OverviewBoxes)
{
    const struct
    {
        bool cyclic, automatic;
        int mode;
    } cases[] = {{false, false, 0}, {false, true, 1}, {true, false, 2}, {true, true, 2}};
    for (const auto &c : cases) {
        windows.OverviewBox("ExchangeSideWhile")->setChecked(c.cyclic);
        windows.OverviewBox("AutoExchangeSide")->setChecked(c.automatic);
        EXPECT_EQ(facade.GetSideChangeMode(), c.mode);
    }
    RunHooks saved = TheRunHooks();
    RegisterRunHooks();
    windows.OverviewBox("CShieldCode")->setChecked(true);
    EXPECT_TRUE(TheRunHooks().IsBarcodeFrameShielded());
    windows.OverviewBox("CShieldCode")->setChecked(false);
    EXPECT_FALSE(TheRunHooks().IsBarcodeFrameShielded());
    SetRunHooks(saved);
}

// The engine's hooks reach the facade: result text, the board code typed before the test, the
// result page, the field picture and the review hand-over.
TEST_F(FacadeTest, RunHooksReachFacade)
{
    RunHooks saved = TheRunHooks();
    SetRunHooks({});
    RegisterRunHooks();
    RunHooks &hooks = TheRunHooks();
    hooks.SetResultText("S1", Qt::green);
    EXPECT_EQ(windows.main.Result(), "S1");
    EXPECT_EQ(windows.main.ResultColour(), QColor(Qt::green));

    gBarcodeBeforeTest = "PCB-7";
    EXPECT_EQ(hooks.GetCodeOfBoard(), "PCB-7");
    hooks.ForgetCodeOfBoard();
    EXPECT_TRUE(gBarcodeBeforeTest.isEmpty());
    EXPECT_TRUE(hooks.GetCodeOfBoard().isEmpty());

    windows.main.show();
    auto *pages = windows.main.findChild<QTabWidget *>("PcMain");
    pages->setCurrentIndex(1);
    EXPECT_TRUE(hooks.ShowsResultPage());
    pages->setCurrentIndex(0);
    EXPECT_FALSE(hooks.ShowsResultPage());

    Bitmap24 picture(8, 6);
    hooks.ShowFieldPictureAndStatus(picture, "Cell 1/4");
    EXPECT_EQ(windows.main.Panel(5), "Cell 1/4");
    EXPECT_EQ(windows.image->pixmap().size(), QSize(8, 6));

    int added = 0;
    FacadeLinks links;
    links.AddBoardToReview = [&](TdsMarkQuoteNG &) { ++added; };
    facade.SetLinks(links);
    TdsMarkQuoteNG board;
    hooks.ShowBoardNgReview(board);
    EXPECT_EQ(added, 1);
    hooks.RefreshResultViews(); // no engine: nothing to bind

    gFormPublicFunc = nullptr;
    hooks.StartTest();
    hooks.FinishTest(10);
    hooks.SetResultText("S2", Qt::red);
    EXPECT_EQ(windows.main.Result(), "S1");
    EXPECT_FALSE(hooks.ShowsResultPage());
    EXPECT_FALSE(hooks.IsBarcodeFrameShielded());
    SetRunHooks(saved);
}

// A vision thread shows its field picture and progress text through the facade; the widgets are
// changed on the user-interface thread while the worker waits.
TEST_F(FacadeTest, FieldPictureFromWorkerThread)
{
    Bitmap24 picture(32, 24);
    picture.View().setTo(cv::Scalar(0, 0, 255));
    std::atomic<bool> done{false};
    std::thread worker([&] {
        facade.ShowFieldPictureAndStatus("Cell 2/9", picture);
        done = true;
    });
    EXPECT_TRUE(UiPump::WaitUntil([&] { return done.load(); }, 3000));
    worker.join();
    EXPECT_EQ(windows.main.Panel(5), "Cell 2/9");
    EXPECT_EQ(windows.main.Label("SbMainPanel5")->maximumWidth(), 200);
    const QImage shown = windows.image->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(32, 24));
    EXPECT_EQ(QColor(shown.pixel(5, 5)), QColor(255, 0, 0));

    facade.ShowMarkBox(10, 20, 30, 40);
    EXPECT_EQ(windows.markBox->geometry(), QRect(10, 20, 30, 40));
    EXPECT_FALSE(windows.markBox->isHidden());
    facade.HideMarkBox();
    EXPECT_TRUE(windows.markBox->isHidden());
}

// A frame placed by the facade takes the angle and the size of the window it stands for, its
// control rectangle is the turned rectangle's bounds at the given place, and it shows in front.
TEST_F(FacadeTest, PlaceFrame)
{
    TFramePanel panel;
    TFrameModel &frame = *TFrameModel::Create(panel);
    TFrameModel::Create(panel); // in front of it
    frame.Visible = false;
    int repaints = 0;
    frame.OnRepaint = [&] { ++repaints; };
    const struct
    {
        int angle, width, height;
        int fx, controlWidth, controlHeight;
    } cases[] = {{0, 60, 30, 0, 60, 30}, {90, 60, 30, 90, 30, 60}, {450, 40, 10, 90, 10, 40}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        facade.PlaceFrame(frame, c.angle, 15, 25, c.width, c.height);
        EXPECT_EQ(frame.Fx(), c.fx);
        EXPECT_EQ(frame.width1(), c.width);
        EXPECT_EQ(frame.height1(), c.height);
        EXPECT_EQ(frame.Width, c.controlWidth);
        EXPECT_EQ(frame.Height, c.controlHeight);
        EXPECT_EQ(frame.Left, 15);
        EXPECT_EQ(frame.Top, 25);
        EXPECT_TRUE(frame.Visible);
        EXPECT_EQ(panel.IndexOf(frame), panel.Count() - 1);
        panel.At(0).BringToFront();
    }
    EXPECT_GT(repaints, 0);
}

// With none of its windows registered (or after they were freed) every operation does nothing.
TEST_F(FacadeTest, AbsentWindowsAreLeftOut)
{
    TFormPublicFunc lone;
    {
        Windows gone;
        gone.Register(lone);
    }
    for (int form = 0; form < static_cast<int>(FacadeForm::Count); ++form)
        EXPECT_EQ(lone.Form(static_cast<FacadeForm>(form)), nullptr);
    lone.EnableMainMenu(false);
    lone.SetMainCaption("P");
    lone.SetResultText("x", Qt::red);
    lone.ShowSideCounts();
    lone.SetOfflineDebugUi(false);
    lone.BindNgCheckButtons();
    lone.ShowMarkBox(1, 2, 3, 4);
    lone.HideMarkBox();
    lone.ShowFieldPicture(Bitmap24(4, 4));
    lone.ShowFieldPictureAndStatus("t", Bitmap24(4, 4));
    lone.FocusComponentFrames(3);
    lone.CenterFieldView();
    lone.ShowSideLetter("A");
    lone.MakeMiniature();
    EXPECT_EQ(lone.GetSideChangeMode(), 0);
    EXPECT_FALSE(lone.IsBarcodeFrameShielded());
    EXPECT_FALSE(lone.CheckSideFlag());
    lone.SetNcDataLinksActive(false);
    EXPECT_FALSE(lone.NcDataLinksActive());
    lone.SetStandardLinksActive(true);
    lone.RefreshResultViews();
    lone.StartTest();
    lone.FinishTest(1500);
    EXPECT_EQ(gActivity.load(), kActivityIdle);
    TdsMarkQuoteNG board;
    lone.ShowBoardNgReview(board);
    EXPECT_TRUE(dialogs.Calls().empty());
}

// The NG review window's buttons run the main window's actions and show only "&".
TEST_F(FacadeTest, NgReviewButtonsRunMainActions)
{
    QWidget review;
    review.setObjectName("FrmNgCheck");
    for (const char *name : {"BtnTest", "BtnStop", "BtnLoad", "BtnMark", "BtnSetting"}) {
        auto *button = new QPushButton(&review);
        button->setObjectName(name);
    }
    facade.SetForm(FacadeForm::NgReview, &review);
    int tests = 0;
    QObject::connect(windows.main.Action("ActTest"), &QAction::triggered, [&] { ++tests; });
    facade.BindNgCheckButtons();
    facade.BindNgCheckButtons();
    auto *button = review.findChild<QPushButton *>("BtnTest");
    button->click();
    EXPECT_EQ(tests, 1);
    EXPECT_EQ(button->text(), "&");
}

// A board handed to review goes to the review window's list; the window shows unless it shows
// already or the study mode learns after the test.
TEST_F(FacadeTest, BoardNgReview)
{
    QWidget review;
    facade.SetForm(FacadeForm::NgReview, &review);
    int added = 0;
    FacadeLinks links;
    links.AddBoardToReview = [&](TdsMarkQuoteNG &) { ++added; };
    facade.SetLinks(links);
    TdsMarkQuoteNG board;
    gStudyMode = 5;
    facade.ShowBoardNgReview(board);
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(review.isHidden());
    gStudyMode = 1;
    std::thread worker([&] { facade.ShowBoardNgReview(board); });
    UiPump::WaitUntil([&] { return added == 2; }, 3000);
    worker.join();
    EXPECT_EQ(added, 2);
    EXPECT_FALSE(review.isHidden());
}

// The NG picture folder: the review station's error folder, or the NG folder with the computer, the
// program when asked and the board's name; made, with its trailing separator. Names that would
// leave the folder are refused and nothing is made.
TEST_F(FacadeTest, NgImageFolder)
{
    TempFolder dir;
    const QString savedApp = gAppPath;
    const QString savedComputer = gComputerName;
    const QString savedProg = gProgName;
    const QString savedRoot = gNgFolderPath;
    gAppPath = dir.path();
    gComputerName = "PC1";
    gProgName = "P1";
    const QString ngRoot = dir.file("NG");
    gNgFolderPath = ngRoot;
    const struct
    {
        int reviewMode;
        bool progLevel;
        const char *name;
        const char *computer;
        const char *prog;
        QString expected; // empty: refused
    } cases[] = {
        {1, false, "20261231", "PC1", "P1", dir.file("ErrorData") + "/"},
        {0, false, "20261231", "PC1", "P1", ngRoot + "/PC1/20261231/"},
        {2, true, "20261231", "PC1", "P1", ngRoot + "/PC1/P1/20261231/"},
        {0, false, "../../etc", "PC1", "P1", QString()},
        {0, false, "", "PC1", "P1", QString()},
        {0, false, "..", "PC1", "P1", QString()},
        {0, false, "20261231", "../PC1", "P1", QString()},
        {0, true, "20261231", "PC1", "../x", QString()},
        {0, false, "20261231", "PC1", "../x", ngRoot + "/PC1/20261231/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gNgReviewMode = c.reviewMode;
        gNgSaveProgNameDir = c.progLevel;
        gComputerName = c.computer;
        gProgName = c.prog;
        const QString folder = facade.GetNgImageFolder(c.name);
        EXPECT_EQ(folder, c.expected);
        if (!c.expected.isEmpty()) {
            EXPECT_TRUE(QFileInfo(folder).isDir());
        }
    }
    EXPECT_FALSE(QFileInfo(dir.file("etc")).exists());
    EXPECT_FALSE(QFileInfo(dir.file("x")).exists());
    // From a worker thread the folder is made on the user-interface thread.
    gComputerName = "PC1";
    QString fromWorker;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        fromWorker = facade.GetNgImageFolder("20270101");
        done = true;
    });
    UiPump::WaitUntil([&] { return done.load(); }, 3000);
    worker.join();
    EXPECT_EQ(fromWorker, ngRoot + "/PC1/20270101/");
    gAppPath = savedApp;
    gComputerName = savedComputer;
    gProgName = savedProg;
    gNgFolderPath = savedRoot;
}

// The board-code entry: OK gives the typed code; cancel gives the old code back.
TEST_F(FacadeTest, AskBarcode)
{
    const struct
    {
        bool ok;
        const char *typed;
        const char *result;
    } cases[] = {{true, "CODE42", "CODE42"}, {false, "CODE42", "OLD1"}};
    for (const auto &c : cases) {
        dialogs.Answer(c.ok, c.typed);
        QString code = "NOW1";
        EXPECT_EQ(facade.AskBarcode(Bitmap24(8, 8), 6, "OLD1", code), c.ok);
        EXPECT_EQ(code, c.result);
        EXPECT_EQ(dialogs.Calls().back().text, QString::fromUtf8("输入条码"));
    }
    FacadeLinks links;
    int length = 0;
    links.InputCode = [&](const Bitmap24 &, int required, const QString &oldCode, QString &code) {
        length = required;
        code = oldCode + "X";
        return true;
    };
    facade.SetLinks(links);
    QString code;
    EXPECT_TRUE(facade.AskBarcode(Bitmap24(8, 8), 12, "OLD1", code));
    EXPECT_EQ(code, "OLD1X");
    EXPECT_EQ(length, 12);
}

// SendToPartner with an empty host sends to gPartnerHost on port 6300; the offline-debug link takes
// the host first and sends to port 6301. Each send clears the received texts first.
TEST_F(FacadeTest, UdpSends)
{
    QUdpSocket partner;
    ASSERT_EQ(PartnerPort(), 6300);
    ASSERT_TRUE(partner.bind(QHostAddress::LocalHost, PartnerPort(), QUdpSocket::ShareAddress));
    // The link's own port may be held by a machine program of a parallel test; the station
    // listens on a free port the sends are moved to.
    EXPECT_EQ(OfflineLinkPort(), kOfflineLinkPort);
    QUdpSocket station;
    ASSERT_TRUE(station.bind(QHostAddress::LocalHost, 0));
    SetOfflineLinkPort(station.localPort());
    gPartnerHost = "127.0.0.1";
    NetHelpers::AppendReceived("peer", "old reply");
    EXPECT_TRUE(facade.SendToPartner("NGDATA", ""));
    EXPECT_TRUE(NetHelpers::ReceivedLog().isEmpty());
    EXPECT_TRUE(WaitForText(partner, "NGDATA"));
    EXPECT_TRUE(facade.SendToPartner("BARCODE", "127.0.0.1"));
    EXPECT_TRUE(WaitForText(partner, "BARCODE"));

    EXPECT_TRUE(facade.SendOfflineLink("127.0.0.1", "DEBUG:4,3,31120000000"));
    EXPECT_TRUE(WaitForText(station, "DEBUG:4,3,31120000000"));
    EXPECT_FALSE(WaitForText(partner, "DEBUG:4,3,31120000000", 100));
    EXPECT_FALSE(facade.SendOfflineLink("", "x"));
    SetOfflineLinkPort(kOfflineLinkPort);
}
