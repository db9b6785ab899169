// The form facade on the real main window: the window registers itself, and every control the
// facade reaches by name is there and changes as the operator sees it.
#include "editor/FormPublicFunc.h"
#include "editor/FrmMain.h"
#include "tests/editor/FormPublicFuncFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include "foundation/core/MessageTable.h"
#include "machine/RunState.h"

#include <QAction>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {
QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

class FacadeMainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gFormPublicFunc = &facade;
        window = std::make_unique<TFrmMain>();
    }
    void TearDown() override
    {
        window.reset();
        gFormPublicFunc = nullptr;
        gTotalTestSeconds = 0;
    }

    ScriptedDialogs dialogs;
    TFormPublicFunc facade;
    std::unique_ptr<TFrmMain> window;
};
} // namespace

// Every action, page and panel the facade names exists on the main window under that name.
TEST_F(FacadeMainWindowTest, ControlsTheFacadeNamesExist)
{
    ASSERT_EQ(facade.Form(FacadeForm::Main), window.get());
    for (const char *name : facadefixture::kMainActionNames)
        EXPECT_NE(window->findChild<QAction *>(QString::fromLatin1(name)), nullptr) << name;
    for (const char *name : {"PcMain", "TsResult", "ResultPanel", "BtbStopDebug", "BtbCancelDebug"})
        EXPECT_NE(window->findChild<QObject *>(QString::fromLatin1(name)), nullptr) << name;
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("SbMainPanel%1").arg(i)),
                  window->SbMainPanels[i]);
}

// The facade's changes show on the main window's own members.
TEST_F(FacadeMainWindowTest, ChangesShowOnTheWindow)
{
    facade.EnableMainMenu(false);
    EXPECT_FALSE(window->ActFile->isEnabled());
    EXPECT_FALSE(window->ActOther->isEnabled());
    EXPECT_FALSE(window->PcMain->isEnabled());
    EXPECT_TRUE(window->ActTest->isEnabled());
    facade.EnableMainMenu(true);
    EXPECT_TRUE(window->ActFile->isEnabled());

    facade.SetResultText(Msg("S1518"), Qt::red);
    EXPECT_EQ(window->ResultPanel->text(), Msg("S1518"));
    EXPECT_EQ(window->ResultPanel->palette().color(QPalette::WindowText), QColor(Qt::red));

    gTotalTestSeconds = 3599;
    facade.FinishTest(0);
    EXPECT_EQ(window->StatusPanelText(3),
              Msg("S2456").replace("%.2f", "0.00") + "  " + Msg("S3337") + "59" + Msg("S3339"));
    EXPECT_EQ(window->SbMainPanels[3]->property("designWidth").toInt(), 300);
    EXPECT_EQ(window->ResultPanel->text(), Msg("S1452"));
    EXPECT_EQ(gActivity.load(), kActivityIdle);

    facade.SetOfflineDebugUi(false);
    EXPECT_FALSE(window->ActTest->isEnabled());
    EXPECT_FALSE(window->BtbStopDebug->isHidden());
    facade.SetOfflineDebugUi(true);
    EXPECT_TRUE(window->ActTest->isEnabled());
}

// A panel the facade widens takes its share of the window: the panels still fit in the window's
// width, so the window is never widened past the screen by a status text.
TEST_F(FacadeMainWindowTest, WidenedPanelKeepsThePanelsInTheWindow)
{
    window->resize(760, 600);
    window->show();
    const int before = window->SbMainPanels[3]->maximumWidth();
    facade.FinishTest(1500);
    int total = 0;
    for (QLabel *panel : window->SbMainPanels)
        total += panel->maximumWidth();
    EXPECT_LE(total, window->width());
    EXPECT_LE(window->minimumSizeHint().width(), window->width());
    EXPECT_GT(window->SbMainPanels[3]->maximumWidth(), before);
}

// The window freed, the facade forgets it.
TEST_F(FacadeMainWindowTest, FreedWindowIsForgotten)
{
    window.reset();
    EXPECT_EQ(facade.Form(FacadeForm::Main), nullptr);
    facade.EnableMainMenu(false);
    facade.SetResultText("x", Qt::black);
}
