#include "standards/FrmStandardReg.h"

#include "editor/FrameCanvas.h"
#include "foundation/core/MessageTable.h"
#include "standards/FrmRegColorRing.h"
#include "standards/FrmStandardLink.h"
#include "tests/editor/FieldViewFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void LoadMessages()
{
    TheMessageTable().LoadFromFile(QStringLiteral(AOI_SOURCE_DIR "/data/messages/Messages.tsv"));
}

RegComponent TwoWindows()
{
    RegComponent c;
    c.yjid = 3;
    c.compTypeId = QStringLiteral("ChipR");
    c.compName = QStringLiteral("C3");
    c.loc = QStringLiteral("R3");
    c.mmvsp1 = 50;
    for (int i = 1; i <= 2; ++i) {
        RegWindow w;
        w.yjidd = i;
        w.loc = QStringLiteral("Item00%1").arg(i);
        w.inspectKind = i == 1 ? QStringLiteral("BODY") : QStringLiteral("OTHER");
        w.isBody = i == 1 ? QStringLiteral("Y") : QStringLiteral("N");
        w.width1 = 40;
        w.height1 = 20;
        c.windows.push_back(w);
    }
    return c;
}

// A non-numeric offset in the editor is refused with S2358 and the grid stays on its window.
TEST(FrmStandardReg, BadNumberKeepsGridOnItsRow)
{
    LoadMessages();
    TFrmStandardReg form;
    RegSettings settings;
    form.Model().BuildStandardFromComponent(TwoWindows(), settings);
    form.Model().AttachScrollHandlers(true);
    form.ShowCurrentWindow();
    EXPECT_EQ(form.Model().CurrentWindowId(), 1);
    EXPECT_EQ(form.CB_InspectKind->currentText(), QStringLiteral("BODY"));

    ScriptedDialogs dialogs;
    form.Edt_Dx->setText(QStringLiteral("0,5a"));
    form.Model().WorkD().Next();
    EXPECT_EQ(form.Model().CurrentWindowId(), 1);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, TheMessageTable().Text(QStringLiteral("S2358")));

    // A click on the grid's next row is refused the same way and the grid goes back to its row.
    form.GrdD->setCurrentIndex(form.GrdD->model()->index(1, 0));
    EXPECT_EQ(form.Model().CurrentWindowId(), 1);
    EXPECT_EQ(form.GrdD->currentIndex().row(), 0);
    EXPECT_EQ(dialogs.Calls().size(), 2u);

    form.Edt_Dx->setText(QStringLiteral("0.7"));
    form.Model().WorkD().Next();
    EXPECT_EQ(form.Model().CurrentWindowId(), 2);
    EXPECT_EQ(form.CB_InspectKind->currentText(), QStringLiteral("OTHER"));
    form.Model().WorkD().First();
    EXPECT_EQ(form.Edt_Dx->text(), QStringLiteral("0.7"));
}

// A linked window uncovers PanLink instead of its parameters.
TEST(FrmStandardReg, LinkedWindowShowsLinkPanel)
{
    LoadMessages();
    RegComponent c = TwoWindows();
    c.windows[0].loc = QStringLiteral("Item001");
    c.windows[0].inspectKind = QStringLiteral("OTHER");
    c.windows[0].isBody = QStringLiteral("N");
    TFrmStandardReg form;
    form.show();
    form.Model().BuildStandardFromComponent(c, RegSettings{});
    form.Model().AttachScrollHandlers(true);
    form.ShowCurrentWindow();
    EXPECT_FALSE(form.PanLink->isVisible());
    form.Model().WorkD().Next(); // Item002 links to Item001
    EXPECT_TRUE(form.PanLink->isVisible());
    EXPECT_FALSE(form.PanDetail->isVisible());
}

// The channel and colour-mode codes of a window show on their check boxes and read back the same.
TEST(FrmStandardReg, ChannelCodesRoundTrip)
{
    LoadMessages();
    RegComponent c = TwoWindows();
    c.windows[1].inspectKind = QStringLiteral("SILK"); // NA 4 (green and blue), NB 1
    TFrmStandardReg form;
    form.Model().BuildStandardFromComponent(c, RegSettings{});
    form.Model().WorkD().Next();
    form.ShowCurrentWindow();
    EXPECT_FALSE(form.CkbR->isChecked());
    EXPECT_TRUE(form.CkbG->isChecked());
    EXPECT_TRUE(form.CkbB->isChecked());
    EXPECT_TRUE(form.RbAvgColor->isChecked());
    const WindowParameters p = form.ReadControls();
    EXPECT_EQ(p.NA, 4);
    EXPECT_EQ(p.NB, 1);
    EXPECT_EQ(p.XA, 200);
    EXPECT_EQ(p.XB, 35);
}

// Mean absolute difference of two pictures with b shifted by (dx, dy), over the inner part.
double Difference(const Bitmap24 &a, const Bitmap24 &b, int dx, int dy)
{
    double sum = 0;
    int n = 0;
    for (int y = 4; y < a.Height() - 4; ++y)
        for (int x = 4; x < a.Width() - 4; ++x) {
            const int bx = x + dx, by = y + dy;
            if (bx < 0 || by < 0 || bx >= b.Width() || by >= b.Height())
                continue;
            for (int c = 0; c < 3; ++c)
                sum += std::abs(a.Pixel(x, y)[c] - b.Pixel(bx, by)[c]);
            n += 3;
        }
    return n ? sum / n : std::numeric_limits<double>::max();
}

// On the simulated machine the register command opens the editor on a demo chip; its body window
// is the board's picture under the body frame, within one pixel.
TEST(FrmStandardRegMachine, OpensOnDemoChipWithTheBoardsCut)
{
    WithFieldView([](TFrmAoiFov &view, int yjid) {
        RegisterStandardRegForm();
        TFrameModel &body = BodyOf(view, yjid);
        ClearFocus(view);
        FieldFrames::FocusCompFrames(body);
        const Bitmap24 field = CameraMotion::GrabBitmap();
        Bitmap24 expected;
        FieldFrames::CropFrameImage(field, body, expected);
        const int bodyIdd = body.YJIDD;
        bool seen = false;
        // The editor grabs a field picture while it opens, which lets timers run: wait until it
        // has shown its resolution.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!gFrmStandardReg || gFrmStandardReg->Resolution().checked == 0)
                return;
            poll.stop();
            TFrmStandardReg &form = *gFrmStandardReg;
            seen = true;
            const Bitmap24 window = form.Model().WindowPicture(bodyIdd);
            EXPECT_EQ(window.Width(), expected.Width());
            EXPECT_EQ(window.Height(), expected.Height());
            double best = std::numeric_limits<double>::max();
            int bestX = 99, bestY = 99;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    const double d = Difference(window, expected, dx, dy);
                    if (d < best) {
                        best = d;
                        bestX = dx;
                        bestY = dy;
                    }
                }
            EXPECT_LE(std::abs(bestX), 1);
            EXPECT_LE(std::abs(bestY), 1);
            EXPECT_LT(best, 12);
            EXPECT_EQ(form.Model().WorkD().RecordCount(), static_cast<int>(FramesOf(view, yjid).size()));
            EXPECT_EQ(form.Model().FramesM().Count(), form.Model().WorkD().RecordCount());
            EXPECT_TRUE(form.BtnReg->isEnabled());
            EXPECT_TRUE(form.findChild<QRadioButton *>(QStringLiteral("Rb20"))->isChecked());
            if (const char *dir = std::getenv("AOI_SCREENSHOT_DIR")) {
                for (int language : {1, 2}) {
                    gLanguage = language;
                    form.FormShow();
                    QApplication::processEvents();
                    form.grab().save(QStringLiteral("%1/FrmStandardReg-%2.png")
                                         .arg(QString::fromLocal8Bit(dir))
                                         .arg(language));
                }
                gLanguage = 1;
            }
            form.BtnCloseClick();
        });
        poll.start();
        EXPECT_EQ(view.RegisterStandard(), 0);
        EXPECT_TRUE(seen);
        EXPECT_EQ(gFrmStandardReg, nullptr);
    });
}

// Registering the standard forms again (a second start-up in one process, a test's own
// registration), in any order, keeps one chain in front of the factory that was in force: a library
// refresh reaches that factory exactly once, through no freed factory and no loop, and the main
// window's link window is found whichever factory is in front.
TEST(StandardFormFactories, RegisteringAgainKeepsOneChain)
{
    struct Bottom : IStandardFormFactory
    {
        int refreshes = 0;
        std::unique_ptr<IStandardForm> CreateStandardLink(const StandardLinkSetup &) override { return {}; }
        std::unique_ptr<IStandardForm> CreateStandardReg(const StandardRegSetup &) override { return {}; }
        std::unique_ptr<IStandardForm> CreateColorRing(const ColorRingSetup &) override { return {}; }
        void RefreshStandardLibrary() override { ++refreshes; }
    } bottom;
    SetStandardFormFactory(&bottom);
    const struct
    {
        const char *name;
        void (*install)();
    } steps[] = {{"registration", RegisterStandardRegForm}, {"colour ring", RegisterRegColorRingForm},
                 {"link", InstallStandardLinkForms},        {"registration", RegisterStandardRegForm},
                 {"colour ring", RegisterRegColorRingForm}, {"link", InstallStandardLinkForms},
                 {"registration", RegisterStandardRegForm}, {"link", InstallStandardLinkForms},
                 {"colour ring", RegisterRegColorRingForm}};
    bool linkInstalled = false;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.install();
        linkInstalled = linkInstalled || step.install == InstallStandardLinkForms;
        bottom.refreshes = 0;
        StandardForms::RefreshStandardLibrary();
        EXPECT_EQ(bottom.refreshes, 1);
        // Without an open program the link window's factory answers without opening a window.
        EXPECT_EQ(StandardForms::ShowStandardLink(nullptr), linkInstalled);
    }
    SetStandardFormFactory(nullptr);
}

} // namespace
