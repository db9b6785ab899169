// The side flag editor: the flag read from and written to the side row, the on-board check, and the
// editor on the simulated machine: opened from the menu with the machine busy, taught over the
// demonstration board's print, closed, and then recognised by the document's side recognition.
#include "editor/FrmProgFlag.h"

#include "editor/FrmAoiFov.h"
#include "editor/FrmMain.h"
#include "editor/MyFrame.h"
#include "editor/ProgFlagRules.h"
#include "foundation/CameraMotion.h"
#include "foundation/PublicFunc.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgSide.h"
#include "machine/RunState.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "tests/e2e/MachineSession.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/CalibratedLens.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace ProgFlagRules;
using e2e::MachineSession;
using What = ScriptedDialogs::What;

namespace {

QString Text(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

bool Asked(const ScriptedDialogs &dialogs, size_t from, What what, const QString &text)
{
    const auto &calls = dialogs.Calls();
    for (size_t i = from; i < calls.size(); ++i)
        if (calls[i].what == what && calls[i].text.contains(text))
            return true;
    return false;
}

Bitmap24 Grey(int width, int height, uint8_t value)
{
    Bitmap24 b(width, height);
    b.View().setTo(cv::Scalar(value, value, value));
    return b;
}

TFrmProgFlag *OpenEditor()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TFrmProgFlag *>(w); form && form->isVisible())
            return form;
    return nullptr;
}

struct StoredFlag
{
    double mx = 0, my = 0, range = 0, dmp = 0;
    int xa = 0, xb = 0, na = 0, nb = 0;
    bool mask = false;
    Bitmap24 img;
    double mmvsp1 = 0;
};

StoredFlag ReadStored(const TdsProgSide &side)
{
    StoredFlag f;
    side.GetMarkParams(f.mx, f.my, f.range, f.dmp, f.xa, f.xb, f.na, f.nb, f.mask);
    side.GetImg(f.img);
    side.GetMmvsp1(f.mmvsp1);
    return f;
}

} // namespace

// A stored flag counts as undefined only when both X and Y are 0: then its values take the defaults
// and its template stays; any other flag is read as stored.
TEST(SideFlagRules, UndefinedOnlyAtTheOrigin)
{
    const struct
    {
        double x, y;
        bool reset;
    } cases[] = {{0, 5, false}, {4, 0, false}, {0, 0, true}, {12.5, 7.25, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        sidefixture::SideProgram prog;
        prog.AddSide(QStringLiteral("A"), 0, 0, 60, 45);
        TdsProgSide &side = *prog.doc().ProgSide;
        ASSERT_TRUE(side.Edit());
        side.SetMarkParams(c.x, c.y, 2.5, 33, 140, -20, 3, 1, true);
        side.SetImg(Grey(12, 10, 90));
        side.SetMmvsp1(40);
        ASSERT_TRUE(side.Post());

        FlagWork work;
        ASSERT_TRUE(ReadFlag(side, work));
        EXPECT_EQ(work.SideName, QStringLiteral("A"));
        EXPECT_EQ(work.Flag.Img.Width(), 12);
        EXPECT_DOUBLE_EQ(work.Flag.mmvsp1, 40);
        EXPECT_DOUBLE_EQ(work.Flag.mx, c.x);
        EXPECT_DOUBLE_EQ(work.Flag.my, c.y);
        EXPECT_DOUBLE_EQ(work.Flag.MarkSSFWmm, c.reset ? 1.5 : 2.5);
        EXPECT_DOUBLE_EQ(work.Flag.Dmp, c.reset ? 20 : 33);
        EXPECT_EQ(work.Flag.MxaNew, c.reset ? 100 : 140);
        EXPECT_EQ(work.Flag.MxbNew, c.reset ? 0 : -20);
        EXPECT_EQ(work.Flag.MnaNew, c.reset ? 0 : 3);
        EXPECT_EQ(work.Flag.MnbNew, c.reset ? 0 : 1);
        EXPECT_EQ(work.Mask, !c.reset);
    }
}

// The flag written back is read back field for field, template and resolution included.
TEST(SideFlagRules, WrittenAndReadBack)
{
    sidefixture::SideProgram prog;
    prog.AddSide(QStringLiteral("A"), 0, 0, 60, 45);
    TdsProgSide &side = *prog.doc().ProgSide;
    FlagWork work;
    work.Flag.mx = 9.5;
    work.Flag.my = 7.25;
    work.Flag.MarkSSFWmm = 2;
    work.Flag.Dmp = 15;
    work.Flag.MxaNew = 120;
    work.Flag.MxbNew = 10;
    work.Flag.MnaNew = 2;
    work.Flag.MnbNew = 1;
    work.Flag.Img = Grey(20, 16, 200);
    work.Flag.mmvsp1 = 50;
    work.Mask = true;
    ASSERT_TRUE(WriteFlag(side, work));
    const StoredFlag s = ReadStored(side);
    EXPECT_DOUBLE_EQ(s.mx, 9.5);
    EXPECT_DOUBLE_EQ(s.my, 7.25);
    EXPECT_DOUBLE_EQ(s.range, 2);
    EXPECT_DOUBLE_EQ(s.dmp, 15);
    EXPECT_EQ(s.xa, 120);
    EXPECT_EQ(s.xb, 10);
    EXPECT_EQ(s.na, 2);
    EXPECT_EQ(s.nb, 1);
    EXPECT_TRUE(s.mask);
    EXPECT_EQ(s.img, work.Flag.Img);
    EXPECT_DOUBLE_EQ(s.mmvsp1, 50);
}

// The board's borders belong to it; the edits are read all or nothing; a template taught at another
// resolution is shown scaled.
TEST(SideFlagRules, BoardEditsAndShownSize)
{
    const struct
    {
        double x, y;
        bool in;
    } points[] = {{60, 45, true}, {0, 0, true}, {60.001, 10, false}, {-0.001, 10, false}, {30, 45.01, false}};
    for (const auto &p : points)
        EXPECT_EQ(PointInBoard(p.x, p.y, 60, 45), p.in) << p.x << ", " << p.y;

    MarkEditing::Fiducial flag;
    EXPECT_TRUE(ReadEdits(QStringLiteral("120.6"), QStringLiteral("-3.4"), QStringLiteral("2"),
                          QStringLiteral("18.5"), flag));
    EXPECT_EQ(flag.MxaNew, 121);
    EXPECT_EQ(flag.MxbNew, -3);
    EXPECT_DOUBLE_EQ(flag.Dmp, 18.5);
    EXPECT_FALSE(
        ReadEdits(QStringLiteral("90"), QStringLiteral("0"), QStringLiteral("x"), QStringLiteral("5"), flag));
    EXPECT_EQ(flag.MxaNew, 121);
    EXPECT_DOUBLE_EQ(flag.Dmp, 18.5);

    EXPECT_EQ(ShownBoxSize(QSize(40, 30), 50, 25), QSize(80, 60));
    EXPECT_EQ(ShownBoxSize(QSize(40, 30), 50, 50), QSize(40, 30));
    EXPECT_EQ(ShownBoxSize(QSize(40, 30), 50, 0), QSize(40, 30));
}

// Without a program the editor says "NO Program" and closes, giving the machine back.
TEST(SideFlagEditor, NoProgram)
{
    ScriptedDialogs dialogs;
    auto *form = new TFrmProgFlag;
    EXPECT_EQ(gActivity.load(), kActivitySideFlag);
    form->show();
    EXPECT_TRUE(Asked(dialogs, 0, What::TimedMessage, Text("S1554")));
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(gActivity.load(), kActivityIdle);
    EXPECT_FALSE(OpenEditor());
}

// On the simulated machine: the menu opens the editor with the machine busy (no test starts), a flag
// off the board is refused, a bad number at closing saves nothing, a flag taught over the board's
// print and closed is written once and found by the side recognition, and "到Flag位置" brings the
// stage back to it.
TEST(SideFlagEditor, TaughtClosedAndRecognised)
{
    const DemoSetup setup = DefaultDemoSetup();
    MachineSession session(1);
    ASSERT_TRUE(session.Prepare(setup, setup.board)) << session.Error().toStdString();
    session.Run([&] {
        ASSERT_TRUE(session.OpenProgram());
        const CalibratedLens lens(setup.optics.pixelsPerMm);
        ScriptedDialogs &dialogs = session.Dialogs();
        TdsProgSide &side = *gSideDataManage->ProgSide;
        const StoredFlag before = ReadStored(side);
        gBoardMoved = 0;
        gMotion->MoveToAndWait(2, -5, -5);
        CameraMotion::GrabToFovView(200, 1);

        FrmMain->ActEditProgFlag->trigger();
        TFrmProgFlag *form = OpenEditor();
        ASSERT_TRUE(form);
        EXPECT_EQ(gActivity.load(), kActivitySideFlag);
        EXPECT_FALSE(FrmMain->ActEditProgFlag->isEnabled());
        Tmyframe &box = *gFrmAoiFov->MarkBox;
        EXPECT_TRUE(box.Visible);
        EXPECT_EQ(box.width1(), 50);
        EXPECT_FALSE(session.PressTest());

        // Off the board.
        size_t from = dialogs.Calls().size();
        dialogs.Answer(true);
        form->SetPictureM1->click();
        EXPECT_TRUE(Asked(dialogs, from, What::Dialog, Text("S2342")));
        EXPECT_FALSE(form->Work().Flag.HasTemplate());

        // Over the start of the print "ZEP DEMO" (bottom-left at 6, 6, 2 mm high).
        box.WriteWidth1(120);
        box.WriteHeight1(100);
        box.Left = gCameraWidth / 2 - 60;
        box.Top = gCameraHeight / 2 - 50;
        gMotion->MoveToAndWait(2, 7.2, 7);
        CameraMotion::GrabToFovView(200, 1);
        dialogs.Answer(true);
        form->SetPictureM1->click();
        ASSERT_TRUE(form->Work().Flag.HasTemplate());
        EXPECT_EQ(form->Work().Flag.Img.Width(), 120);
        EXPECT_NEAR(form->Work().Flag.mx, 7.2, 0.05);
        EXPECT_NEAR(form->Work().Flag.my, 7, 0.05);

        // A bad number at closing: the warning, nothing saved, the editor stays.
        form->Edt_Dmp->setText(QStringLiteral("abc"));
        from = dialogs.Calls().size();
        form->BtnClose->click();
        EXPECT_TRUE(Asked(dialogs, from, What::Dialog, Text("S2358")));
        EXPECT_DOUBLE_EQ(ReadStored(side).mx, before.mx);
        ASSERT_EQ(OpenEditor(), form);

        form->Edt_Dmp->setText(QStringLiteral("25"));
        form->BtnClose->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(OpenEditor());
        EXPECT_EQ(gActivity.load(), kActivityIdle);
        EXPECT_TRUE(FrmMain->ActEditProgFlag->isEnabled());
        EXPECT_FALSE(gFrmAoiFov->MarkBox->Visible);
        const StoredFlag stored = ReadStored(side);
        EXPECT_NEAR(stored.mx, 7.2, 0.05);
        EXPECT_DOUBLE_EQ(stored.dmp, 25);
        EXPECT_EQ(stored.img.Width(), 120);
        EXPECT_DOUBLE_EQ(stored.mmvsp1, setup.optics.pixelsPerMm);

        // The document's side recognition finds the taught flag on the board.
        gMotion->MoveToAndWait(2, 30, 30);
        EXPECT_TRUE(gSideDataManage->CheckSideFlag(false, false));

        // Opened again, the editor goes to the flag at once.
        gMotion->MoveToAndWait(2, 40, 30);
        FrmMain->ActEditProgFlag->trigger();
        ASSERT_TRUE(OpenEditor());
        double x = 0, y = 0;
        gMotion->GetXY(2, x, y);
        EXPECT_NEAR(x, stored.mx, 0.01);
        EXPECT_NEAR(y, stored.my, 0.01);
        EXPECT_EQ(gFrmAoiFov->MarkBox->width1(), 120);
        // "取消Flag": No keeps the flag, Yes drops it to the defaults; "取消" then saves nothing.
        TFrmProgFlag &again = *OpenEditor();
        dialogs.Answer(false);
        from = dialogs.Calls().size();
        again.Button1a->click();
        EXPECT_TRUE(Asked(dialogs, from, What::Dialog, Text("S2140")));
        EXPECT_TRUE(again.Work().Flag.HasTemplate());
        dialogs.Answer(true);
        again.Button1a->click();
        EXPECT_FALSE(again.Work().Flag.HasTemplate());
        EXPECT_DOUBLE_EQ(again.Work().Flag.mx, 0);
        EXPECT_EQ(again.Edt_Dmp->text(), QStringLiteral("20"));
        again.BtnCancel->click();
        EXPECT_DOUBLE_EQ(ReadStored(side).mx, stored.mx);
        EXPECT_EQ(ReadStored(side).img.Width(), 120);
    });
    ASSERT_TRUE(session.Started());
}
