// The machine status window on the simulated machine (offscreen): the inputs and their counters,
// the axis boxes of a moving and a stopped axis, the window without a card, the masked
// offline-debug password, the dock round trip in the main window, and that refreshing never writes
// to the machine.
#include "editor/FrmCheck.h"

#include "editor/CheckStatus.h"
#include "editor/FormPublicFunc.h"
#include "editor/FrmMain.h"
#include "foundation/NetHelpers.h"
#include "foundation/core/Clock.h"
#include "foundation/core/MessageTable.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

QColor TextColour(const QLineEdit *box)
{
    return box->palette().color(QPalette::Text);
}

class CheckWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gSimMachine = SimMachineSettings();
        TheSimWorld().Reset();
        card = std::make_unique<tSimMotion>();
        card->SetupAxes(0, 1, 2);
        gMotion = card.get();
        form = std::make_unique<TFrmCheck>(nullptr);
    }
    void TearDown() override
    {
        form.reset();
        gMotion = nullptr;
        card.reset();
        TheSimWorld().Reset();
        NetHelpers::ClearUdpTexts();
    }
    void Refresh(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            form->MotionCardStatusTimer();
    }

    ManualClock clock{1000};
    ScopedClock scopedClock{clock};
    std::unique_ptr<tSimMotion> card;
    std::unique_ptr<TFrmCheck> form;
};

} // namespace

TEST(CheckStatus, Counters)
{
    EXPECT_EQ(NextInputCount(0, true), 1);
    EXPECT_EQ(NextInputCount(7, false), 7);
    EXPECT_EQ(NextInputCount(999999, true), 0);
    EXPECT_EQ(NextInputCount(999999, false), 999999);
    EXPECT_EQ(CheckFlagText(true), QStringLiteral("-1"));
    EXPECT_EQ(CheckFlagText(false), QStringLiteral("0"));
}

TEST(CheckStatus, OfdPasswordMasked)
{
    const struct
    {
        const char *text;
        const char *shown;
    } cases[] = {
        {"OFD:1:\\\\olp\\debug:aoi:secret", "OFD:1:\\\\olp\\debug:aoi:******"},
        {"10.0.0.5: ofd,1,share:user:pw\n10.0.0.5: OFD:2:3", "10.0.0.5: ofd,1,share:user:**\n10.0.0.5: OFD:2:3"},
        {"OFD:1:share:user:", "OFD:1:share:user:"},
        {"OFD:1:share-only", "OFD:1:share-only"},
        {"OFD:2:5", "OFD:2:5"},
        {"DEBUG:1", "DEBUG:1"},
        {"OFD", "OFD"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MaskOfdPassword(QString::fromLatin1(c.text)), QString::fromLatin1(c.shown));
    }
}

// Each input counts while it is held, red, and keeps its count in black once released; the
// emergency box follows the power-OK input the other way round.
TEST_F(CheckWindow, InputsHeldAndReleased)
{
    const struct
    {
        SimInput line;
        bool held; // level of the line while the input is active
        CheckInput input;
        const char *box;
    } cases[] = {
        {SimInput::LightCurtain, true, kCheckLightCurtain, "RzEdit15"},
        {SimInput::PowerOk, false, kCheckEmergencyStop, "RzEdit16"},
        {SimInput::LoadPointButton, true, kCheckLoadPoint, "RzEdit17"},
        {SimInput::TestButton, true, kCheckTest, "RzEdit18"},
        {SimInput::PauseButton, true, kCheckPause, "RzEdit20"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        QLineEdit *box = form->findChild<QLineEdit *>(QString::fromLatin1(c.box));
        ASSERT_TRUE(box);
        EXPECT_EQ(form->InputBox(c.input), box);
        Refresh();
        EXPECT_EQ(box->text(), QStringLiteral("0"));
        EXPECT_EQ(TextColour(box), QColor(Qt::black));
        TheSimWorld().Io().SetInput(c.line, c.held);
        Refresh(3);
        EXPECT_EQ(box->text(), QStringLiteral("3"));
        EXPECT_EQ(TextColour(box), QColor(Qt::red));
        TheSimWorld().Io().SetInput(c.line, !c.held);
        Refresh(2);
        EXPECT_EQ(box->text(), QStringLiteral("3"));
        EXPECT_EQ(TextColour(box), QColor(Qt::black));
        // The other inputs did not count.
        for (int i = 0; i < kCheckInputCount; ++i)
            if (i != c.input)
                EXPECT_EQ(form->InputCount(static_cast<CheckInput>(i)), 0) << i;
        form->SetInputCount(c.input, 0);
    }
}

// A counter held at 999 999 goes round to 0 at the next active refresh.
TEST_F(CheckWindow, CounterWraps)
{
    TheSimWorld().Io().SetInput(SimInput::TestButton, true);
    form->SetInputCount(kCheckTest, 999998);
    Refresh();
    EXPECT_EQ(form->RzEdit18->text(), QStringLiteral("999999"));
    Refresh();
    EXPECT_EQ(form->RzEdit18->text(), QStringLiteral("0"));
    EXPECT_EQ(TextColour(form->RzEdit18), QColor(Qt::red));
}

// A moving axis shows "Moving" in red; stopped at its target it shows "Command Stop" in black and
// its coordinate; a limit reached shows -1 in red.
TEST_F(CheckWindow, AxisBoxes)
{
    ASSERT_TRUE(card->MoveAxis(0, 10, 1));
    Refresh();
    EXPECT_EQ(form->RzEdit7->text(), TheMessageTable().Text(QStringLiteral("S1414")));
    EXPECT_EQ(TextColour(form->RzEdit7), QColor(Qt::red));
    EXPECT_EQ(form->RzEdit13->text(), TheMessageTable().Text(QStringLiteral("S1416")));
    EXPECT_EQ(TextColour(form->RzEdit13), QColor(Qt::black));
    clock.Advance(20000);
    Refresh();
    EXPECT_EQ(form->RzEdit7->text(), TheMessageTable().Text(QStringLiteral("S1416")));
    EXPECT_EQ(TextColour(form->RzEdit7), QColor(Qt::black));
    double x = 0, y = 0;
    card->GetXY(2, x, y);
    EXPECT_EQ(form->RzEdit2->text(), QString::number(x, 'f', 2));
    EXPECT_EQ(form->RzEdit5->text(), QString::number(card->AxisStatus(0)));

    card->JogAxis(0, 1);
    clock.Advance(60000);
    Refresh();
    EXPECT_EQ(form->RzEdit4->text(), QStringLiteral("-1"));
    EXPECT_EQ(TextColour(form->RzEdit4), QColor(Qt::red));
    EXPECT_EQ(form->RzEdit3->text(), QStringLiteral("0"));
    EXPECT_EQ(TextColour(form->RzEdit3), QColor(Qt::black));
}

// Without a card every axis box is black with 0 or 0.00, and the emergency box counts in red.
TEST_F(CheckWindow, NoCard)
{
    gMotion = nullptr;
    Refresh(4);
    for (QLineEdit *box : {form->RzEdit5, form->RzEdit4, form->RzEdit3, form->RzEdit1, form->RzEdit6,
                           form->RzEdit8, form->RzEdit9, form->RzEdit10, form->RzEdit11, form->RzEdit12}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(box->text(), QStringLiteral("0"));
        EXPECT_EQ(TextColour(box), QColor(Qt::black));
    }
    EXPECT_EQ(form->RzEdit2->text(), QStringLiteral("0.00"));
    EXPECT_EQ(form->RzEdit14->text(), QStringLiteral("0.00"));
    EXPECT_EQ(TextColour(form->RzEdit7), QColor(Qt::black));
    EXPECT_EQ(form->RzEdit16->text(), QStringLiteral("4"));
    EXPECT_EQ(TextColour(form->RzEdit16), QColor(Qt::red));
    for (QLineEdit *box : {form->RzEdit15, form->RzEdit17, form->RzEdit18, form->RzEdit20})
        EXPECT_EQ(box->text(), QStringLiteral("0"));
}

// The UDP texts are shown with an OFD 1 password masked and cleared by the clear button.
TEST_F(CheckWindow, UdpTexts)
{
    NetHelpers::AppendReceived(QStringLiteral("10.1.1.2"), QStringLiteral("OFD:1:share:op:topsecret"));
    Refresh();
    EXPECT_TRUE(form->ReceiveText->toPlainText().contains(QStringLiteral("share:op:*********")));
    EXPECT_FALSE(form->ReceiveText->toPlainText().contains(QStringLiteral("topsecret")));
    form->BitBtn1->click();
    Refresh();
    EXPECT_TRUE(form->ReceiveText->toPlainText().isEmpty());
    EXPECT_TRUE(form->SendText->text().isEmpty());
    EXPECT_TRUE(NetHelpers::ReceivedLog().isEmpty());
}

// Refreshing only reads: 600 refreshes with inputs moving leave the output log and the stage alone.
TEST_F(CheckWindow, RefreshWritesNothing)
{
    TheSimWorld().Io().ClearLog();
    double x0 = 0, y0 = 0;
    card->GetXY(2, x0, y0);
    for (int i = 0; i < 600; ++i) {
        TheSimWorld().Io().SetInput(SimInput::TestButton, i % 3 == 0);
        Refresh();
        clock.Advance(100);
    }
    EXPECT_TRUE(TheSimWorld().Io().Log().empty());
    double x1 = 0, y1 = 0;
    card->GetXY(2, x1, y1);
    EXPECT_EQ(x0, x1);
    EXPECT_EQ(y0, y1);
    EXPECT_EQ(form->InputCount(kCheckTest), 200);
}

// In the main window: the page holds the status window; floating hides the tab and the window
// takes the pages' width; docking back shows the tab and makes it current; closing the floating
// window docks it instead. The timer runs while the page is current or the window floats.
TEST(CheckInMainWindow, DockRoundTrip)
{
    ScriptedDialogs dialogs;
    TFormPublicFunc facade;
    gFormPublicFunc = &facade;
    {
        TFrmMain window;
        window.DockWorkForms();
        window.resize(1200, 800);
        window.show();
        ASSERT_TRUE(gFrmCheck);
        QDockWidget *dock = window.WorkDock(MainActions::WorkForm::Check);
        ASSERT_TRUE(dock);
        EXPECT_EQ(dock->widget(), gFrmCheck);
        const int tab = window.PcMain->indexOf(window.TsCheck);
        window.PcMain->setCurrentIndex(0);
        EXPECT_FALSE(gFrmCheck->MotionCardStatus->isActive());
        window.PcMain->setCurrentIndex(tab);
        EXPECT_TRUE(gFrmCheck->MotionCardStatus->isActive());
        EXPECT_EQ(gFrmCheck->MotionCardStatus->interval(), 100);

        gFrmCheck->BtnDock->click();
        EXPECT_TRUE(dock->isFloating());
        EXPECT_FALSE(window.PcMain->isTabVisible(tab));
        EXPECT_EQ(dock->width(), window.PcMain->width());
        EXPECT_TRUE(gFrmCheck->MotionCardStatus->isActive());

        gFrmCheck->BtnDock->click();
        EXPECT_FALSE(dock->isFloating());
        EXPECT_EQ(dock->parentWidget(), window.TsCheck);
        EXPECT_TRUE(window.PcMain->isTabVisible(tab));
        EXPECT_EQ(window.PcMain->currentIndex(), tab);

        gFrmCheck->BtnDock->click();
        ASSERT_TRUE(dock->isFloating());
        QCloseEvent close;
        QCoreApplication::sendEvent(dock, &close);
        EXPECT_FALSE(close.isAccepted());
        EXPECT_FALSE(dock->isFloating());
        EXPECT_TRUE(window.PcMain->isTabVisible(tab));
        window.close();
    }
    EXPECT_FALSE(gFrmCheck);
    gFormPublicFunc = nullptr;
}
