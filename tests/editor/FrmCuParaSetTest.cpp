// The copper parameter dialog on a real program document: its opening values, the preview, the save
// into the chosen side with the copper reference reloaded, and a save that fails.
#include "editor/FrmCuParaSet.h"

#include "editor/FrmAoiFov.h"
#include "editor/FrmMain.h"
#include "editor/MyFrame.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/store/dsProgSide.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "platform/devices/SimWorld.h"
#include "tests/e2e/MachineSession.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

Bitmap24 Uniform(int width, int height, int r, int g, int b)
{
    Bitmap24 picture(width, height);
    picture.View().setTo(cv::Scalar(b, g, r));
    return picture;
}

int RedPixels(const Bitmap24 &picture)
{
    int count = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const uint8_t *p = picture.Pixel(x, y);
            count += (p[0] == 0 && p[1] == 0 && p[2] == 255) ? 1 : 0;
        }
    return count;
}

class CopperDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prog.AddSide(QStringLiteral("A"), 0, 0, 100, 100);
        prog.AddSide(QStringLiteral("B"), 0, 0, 100, 100);
        TdsProgSide &sides = *prog.doc().ProgSide;
        sides.First();
        sides.Edit();
        sides.SetCopperParams(10, 20, 30, 7.6, 3.2);
        sides.Post();
        prog.doc().ApplyCurrentSide();
    }
    void TearDown() override
    {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Open()
    {
        window = new TFrmCuParaSet();
        window->show();
    }

    ScriptedDialogs dialogs;
    sidefixture::SideProgram prog;
    QPointer<TFrmCuParaSet> window;
};

} // namespace

TEST_F(CopperDialog, OpensWithTheCurrentSideValues)
{
    Open();
    EXPECT_EQ(window->CBSide->currentText(), "A");
    EXPECT_EQ(window->ScbCuFgyz->value(), 8);
    EXPECT_EQ(window->ScbAreaFz->value(), 3);
    EXPECT_EQ(window->EdR->text(), "10");
    EXPECT_EQ(window->EdG->text(), "20");
    EXPECT_EQ(window->EdB->text(), "30");
    EXPECT_FALSE(window->isModal());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
}

// The preview paints the pixels near the sample's mean; moving the bar previews again.
TEST_F(CopperDialog, PreviewFollowsTheTolerance)
{
    Open();
    Bitmap24 sample = Uniform(10, 10, 100, 100, 100);
    for (int x = 0; x < 10; ++x) {
        uint8_t *p = sample.Pixel(x, 0);
        p[0] = p[1] = p[2] = 200;
    }
    window->ScbCuFgyz->setValue(0);
    window->SetSample(sample);
    EXPECT_EQ(RedPixels(window->Preview()), 0); // the mean (110) is no pixel's colour
    window->ScbCuFgyz->setValue(10);
    EXPECT_EQ(RedPixels(window->Preview()), 90);
    window->ScbCuFgyz->setValue(255);
    EXPECT_EQ(RedPixels(window->Preview()), 100);
    EXPECT_EQ(window->EdR->text(), "110");
}

// Saving with side B chosen writes B's row, leaves the table on B and reloads the copper reference.
TEST_F(CopperDialog, SaveIntoTheChosenSide)
{
    Open();
    window->SetSample(Uniform(8, 8, 60, 70, 80));
    window->ScbCuFgyz->setValue(12);
    window->CBSide->setCurrentText(QStringLiteral("B"));
    ASSERT_TRUE(window->BtnSaveCuParaClick());
    TdsProgSide &sides = *prog.doc().ProgSide;
    QString name;
    ASSERT_TRUE(sides.GetSideName(name));
    EXPECT_EQ(name, "B");
    double r = 0, g = 0, b = 0, fz = 0, area = 0;
    ASSERT_TRUE(sides.GetCopperParams(r, g, b, fz, area));
    EXPECT_EQ(r, 60);
    EXPECT_EQ(g, 70);
    EXPECT_EQ(b, 80);
    EXPECT_EQ(fz, 12);
    EXPECT_EQ(area, 3);
    const CopperReference &ref = prog.doc().CopperRef;
    EXPECT_EQ(ref.CuR, 60);
    EXPECT_EQ(ref.CuFZ, 12);
    sides.First();
    ASSERT_TRUE(sides.GetCopperParams(r, g, b, fz, area));
    EXPECT_EQ(r, 10) << "side A keeps its values";
    EXPECT_TRUE(dialogs.Calls().empty());
}

// A side without a row cannot be saved: the user is told and the dialog stays open.
TEST_F(CopperDialog, FailedSaveIsShownAndTheDialogStays)
{
    Open();
    window->CBSide->setCurrentText(QStringLiteral("D"));
    EXPECT_FALSE(window->BtnSaveCuParaClick());
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls().front().kind, kDialogError);
    EXPECT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
}

// On the simulated machine, opened from the main window: the mark box over the live picture of a
// plain area of the virtual board, its sample within 1 of the board's colour there, and the saved values in
// the copper reference at once.
TEST(CopperDialogInMachine, SamplesTheBoardAndSavesAtOnce)
{
    const DemoSetup setup = DefaultDemoSetup();
    e2e::MachineSession session(1);
    ASSERT_TRUE(session.Prepare(setup, setup.board)) << session.Error().toStdString();
    session.Run([&] {
        ASSERT_TRUE(session.OpenProgram());
        TSideDataManage &doc = *gSideDataManage;
        ASSERT_TRUE(gMotion);
        // A plain area of the board picture, 2 mm wide, away from the parts.
        const auto picture = TheSimWorld().Board();
        ASSERT_TRUE(picture && !picture->IsEmpty());
        double plainX = -1, plainY = -1;
        cv::Scalar board;
        for (double y = 2; y < picture->HeightMm() - 8 && plainX < 0; y += 1)
            for (double x = 2; x < picture->WidthMm() - 8 && plainX < 0; x += 1) {
                double px = 0, py = 0;
                picture->BoardToPixel(x, y, px, py);
                const int side = static_cast<int>(2 * picture->pixelsPerMm);
                const cv::Rect area(static_cast<int>(px) - side / 2, static_cast<int>(py) - side / 2, side,
                                    side);
                if ((area & cv::Rect(0, 0, picture->image.cols, picture->image.rows)) != area)
                    continue;
                cv::Scalar mean, deviation;
                cv::meanStdDev(picture->image(area), mean, deviation);
                if (deviation[0] < 2 && deviation[1] < 2 && deviation[2] < 2) {
                    plainX = x;
                    plainY = y;
                    board = mean;
                }
            }
        ASSERT_GE(plainX, 0) << "no plain area on the board";
        // The mark box sits 200 pixels right of and below the field's top-left corner at scroll 0;
        // its centre is (240, 240) pixels from there.
        gFrmAoiFov->ScbViewMain->horizontalScrollBar()->setValue(0);
        gFrmAoiFov->ScbViewMain->verticalScrollBar()->setValue(0);
        const double ppm = TheSimWorld().Optics().pixelsPerMm;
        const int width = gCameraWidth.load();
        const int height = gCameraHeight.load();
        gMotion->MoveToAndWait(2, plainX - (240 - (width / 2.0 - 0.5)) / ppm,
                               plainY + (240 - (height / 2.0 - 0.5)) / ppm);
        ASSERT_TRUE(gPublicFunc.GrabToFovView(2000, 3));
        QAction *realTime = FrmMain->ActOtherShowPicRealTime;
        realTime->setChecked(false);

        FrmMain->ActEditCuPara->setEnabled(true);
        FrmMain->ActEditCuPara->trigger();
        QPointer<TFrmCuParaSet> window = FrmMain->findChild<TFrmCuParaSet *>();
        ASSERT_TRUE(window);
        Tmyframe &box = *gFrmAoiFov->MarkBox;
        EXPECT_TRUE(box.Visible);
        EXPECT_EQ(box.width1(), 80);
        EXPECT_EQ(box.height1(), 80);
        EXPECT_EQ(box.Left, gFrmAoiFov->ScbViewMain->horizontalScrollBar()->value() + 200);
        EXPECT_TRUE(realTime->isChecked());

        window->BtnImgDefClick();
        EXPECT_TRUE(realTime->isChecked()) << "the real-time display comes back after the cut";
        ASSERT_FALSE(window->Sample().IsEmpty());
        const CopperReference &sampled = window->Reference();
        EXPECT_NEAR(sampled.CuB, board[0], 1.0);
        EXPECT_NEAR(sampled.CuG, board[1], 1.0);
        EXPECT_NEAR(sampled.CuR, board[2], 1.0);

        window->ScbCuFgyz->setValue(17);
        ASSERT_TRUE(window->BtnSaveCuParaClick());
        EXPECT_EQ(doc.CopperRef.CuR, sampled.CuR);
        EXPECT_EQ(doc.CopperRef.CuG, sampled.CuG);
        EXPECT_EQ(doc.CopperRef.CuB, sampled.CuB);
        EXPECT_EQ(doc.CopperRef.CuFZ, 17);
        double r = 0, g = 0, b = 0, fz = 0, area = 0;
        ASSERT_TRUE(doc.ProgSide->GetCopperParams(r, g, b, fz, area));
        EXPECT_EQ(r, sampled.CuR);
        EXPECT_EQ(fz, 17);

        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window);
        EXPECT_FALSE(box.Visible);
        EXPECT_EQ(box.FrameWidth(), 2);
        EXPECT_FALSE(realTime->isChecked()) << "the action has its state from before the dialog";
    });
}
