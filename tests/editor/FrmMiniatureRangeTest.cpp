// The ROI window in the main window of the simulated machine with a program open: opened from the
// overview and the main menu, its panels following the options, its refusals and messages, the
// end point found by matching the start picture on a board with two identical groups of components,
// and the copy and the deletes written into the program.
#include "editor/FrmMiniatureRange.h"

#include "editor/FrmAoiFov.h"
#include "editor/FrmMain.h"
#include "editor/FrmMiniature.h"
#include "editor/MiniatureState.h"
#include "editor/MyFrame.h"
#include "foundation/CameraMotion.h"
#include "foundation/PublicFunc.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/RunState.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "tests/e2e/MachineSession.h"
#include "tests/support/CalibratedLens.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace {

using e2e::MachineSession;
using What = ScriptedDialogs::What;

constexpr double kPitch = 25.0; // group B is group A moved this far along x

QString Text(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// Two marks and two identical groups of four chips, nothing else printed, so a picture of one group
// matches the other exactly. Group B is group A moved by kPitch along x, or (turned) group A turned
// by 180 degrees about kTurnCentre. R1 is polarized, so a turned group looks turned.
constexpr double kTurnCentreX = 24.5, kTurnCentreY = 14.5;

DemoSetup TwoGroupSetup(bool turned = false)
{
    DemoSetup setup = DefaultDemoSetup();
    VirtualBoard board;
    board.widthMm = setup.board.widthMm;
    board.heightMm = setup.board.heightMm;
    board.marks = setup.board.marks;
    const struct
    {
        const char *name;
        double x, y, angle;
    } groupA[] = {{"R1", 10, 12, 0}, {"C1", 14, 12, 90}, {"R2", 10, 17, 0}, {"C2", 15, 17, 0}};
    for (int shift = 0; shift < 2; ++shift) {
        for (const auto &a : groupA) {
            BoardPart p;
            p.name = std::string(a.name, 1) + std::to_string((a.name[1] - '0') + 10 * shift);
            p.kind = BoardPartKind::Chip;
            p.polarized = a.name == std::string("R1");
            p.x = a.x;
            p.y = a.y;
            p.angleDeg = a.angle;
            if (shift && turned) {
                p.x = 2 * kTurnCentreX - a.x;
                p.y = 2 * kTurnCentreY - a.y;
                p.angleDeg = a.angle + 180;
            } else if (shift) {
                p.x += kPitch;
            }
            board.parts.push_back(p);
        }
    }
    setup.board = board;
    return setup;
}

struct CompRow
{
    int yjid = 0, mark = -1, jd = 0;
    double x = 0, y = 0;
    QString loc;
};

// The current side's components by LOC.
std::map<QString, CompRow> Components()
{
    std::map<QString, CompRow> out;
    TdsNcCompM &comps = *gSideDataManage->NcCompM;
    for (comps.First(); !comps.Eof(); comps.Next()) {
        CompRow r;
        comps.GetYJID(r.yjid);
        comps.GetMarkID(r.mark);
        comps.GetXmmYmm(r.x, r.y);
        int w = 0, h = 0;
        QString name;
        comps.GetSizeAngleName(w, h, r.jd, name, r.loc);
        out[r.loc] = r;
    }
    return out;
}

int WindowCount()
{
    TdsNcCompD &windows = *gSideDataManage->NcCompD;
    AllRows all(windows);
    int count = 0;
    for (windows.First(); !windows.Eof(); windows.Next())
        ++count;
    return count;
}

TFrmMiniatureRange *OpenWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TFrmMiniatureRange *>(w); form && form->isVisible())
            return form;
    return nullptr;
}

int OpenWindows()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += qobject_cast<TFrmMiniatureRange *>(w) && w->isVisible() ? 1 : 0;
    return count;
}

void Choose(QGroupBox *group, int index)
{
    auto *radio = group->findChild<QRadioButton *>(group->objectName() + QString::number(index));
    ASSERT_TRUE(radio);
    radio->click();
}

// The stage at side position (x, y) with a fresh picture in the field view.
void MoveAndGrab(double x, double y)
{
    gMotion->MoveToAndWait(2, x, y);
    CameraMotion::GrabToFovView(200, 1);
}

// The messages asked since index from.
std::vector<ScriptedDialogs::Call> CallsSince(const ScriptedDialogs &dialogs, size_t from)
{
    const auto &calls = dialogs.Calls();
    return {calls.begin() + static_cast<std::ptrdiff_t>(std::min(from, calls.size())), calls.end()};
}

bool Asked(const ScriptedDialogs &dialogs, size_t from, What what, const QString &text)
{
    for (const auto &c : CallsSince(dialogs, from))
        if (c.what == what && c.text.contains(text))
            return true;
    return false;
}

// Runs the scenario on the simulated machine with the program of setup open, the table over its
// first block and the ROI window opened from the main menu.
void WithRoiWindow(const DemoSetup &setup,
                   const std::function<void(TFrmMiniatureRange &form, MachineSession &session)> &scenario)
{
    MachineSession session(1);
    ASSERT_TRUE(session.Prepare(setup, setup.board)) << session.Error().toStdString();
    session.Run([&] {
        ASSERT_TRUE(session.OpenProgram());
        ASSERT_TRUE(gFrmMiniature && gFrmAoiFov);
        gBoardMoved = 0;
        gEditMode = true;
        // A calibrated lens at the simulated camera's resolution.
        const CalibratedLens lens(setup.optics.pixelsPerMm);
        if (gMiniatureScale <= 0)
            gMiniatureScale = 4;
        MoveAndGrab(20, 20);
        FrmMain->ActEditNcCompOperate->trigger();
        TFrmMiniatureRange *form = OpenWindow();
        ASSERT_TRUE(form);
        scenario(*form, session);
        if (OpenWindow())
            OpenWindow()->close();
    });
    ASSERT_TRUE(session.Started());
}

} // namespace

// The window opens from the main menu and from the overview's button, one at a time, and shows the
// current block; closing it hides the mark box and gives the overview its frame back.
TEST(RoiWindow, OpensOnceFromMenuAndOverview)
{
    WithRoiWindow(DefaultDemoSetup(), [](TFrmMiniatureRange &form, MachineSession &session) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("ROI Operation"));
        EXPECT_EQ(form.CurrentMark(), 0);
        EXPECT_EQ(form.ItemIndex(form.RGArea), 1);
        EXPECT_FALSE(Asked(session.Dialogs(), 0, What::Dialog, Text("S2452")));
        // The frame shows the block (the whole board) on the thumbnail, not to be moved.
        const Tmyframe &frame = *gFrmMiniature->SltXzk;
        const double s = gMiniatureScale;
        EXPECT_TRUE(frame.Visible);
        EXPECT_FALSE(frame.Enabled);
        EXPECT_EQ(frame.width1(), static_cast<int>(std::nearbyint(gSideDataManage->PcbWidthMm * s)));
        EXPECT_EQ(frame.Left, 0);
        EXPECT_EQ(frame.Top, 0);
        // "Operate the data inside the ROI" gives the frame to the user.
        Choose(form.RGArea, 0);
        EXPECT_TRUE(frame.Enabled);

        FrmMain->ActEditNcCompOperate->trigger();
        gFrmMiniature->BitBtn1->click();
        EXPECT_EQ(OpenWindows(), 1);
        form.BtnCancel->click();
        EXPECT_EQ(OpenWindows(), 0);
        EXPECT_FALSE(gFrmAoiFov->MarkBox->Visible);
        EXPECT_TRUE(gFrmMiniature->SltXzk->Enabled);

        gFrmMiniature->BitBtn1->click();
        ASSERT_TRUE(OpenWindow());
        EXPECT_EQ(OpenWindows(), 1);
    });
}

// The panels follow the options; a turn chosen with "Input data" switches to "Locate image".
TEST(RoiWindow, PanelsFollowTheOptions)
{
    WithRoiWindow(DefaultDemoSetup(), [](TFrmMiniatureRange &form, MachineSession &) {
        Choose(form.RGFunction, 0);
        Choose(form.RGPitch, 2);
        EXPECT_TRUE(form.GBInput->isVisibleTo(&form));
        EXPECT_FALSE(form.GBPic->isVisibleTo(&form));
        EXPECT_FALSE(gFrmAoiFov->MarkBox->Visible);

        Choose(form.RGWay, 1);
        EXPECT_EQ(form.ItemIndex(form.RGPitch), 0);
        EXPECT_FALSE(form.GBInput->isVisibleTo(&form));
        EXPECT_TRUE(form.GBPic->isVisibleTo(&form));
        EXPECT_TRUE(gFrmAoiFov->MarkBox->Visible);

        Choose(form.RGPitch, 1);
        EXPECT_FALSE(gFrmAoiFov->MarkBox->Visible);
        Choose(form.RGFunction, 2);
        EXPECT_FALSE(form.PanOption->isVisibleTo(&form));
        EXPECT_FALSE(gFrmAoiFov->MarkBox->Visible);
    });
}

// The refusals and messages of the window; none of them changes the program.
TEST(RoiWindow, RefusalsAndMessages)
{
    WithRoiWindow(DefaultDemoSetup(), [](TFrmMiniatureRange &form, MachineSession &session) {
        ScriptedDialogs &dialogs = session.Dialogs();
        const auto before = Components();
        const int windowsBefore = WindowCount();

        // All data with "Delete components out of  ROI".
        size_t from = dialogs.Calls().size();
        Choose(form.RGArea, 2);
        Choose(form.RGFunction, 3);
        form.BtnConfirm->click();
        EXPECT_TRUE(Asked(dialogs, from, What::Dialog, Text("S2488")));

        // A typed offset that is not a number.
        from = dialogs.Calls().size();
        Choose(form.RGFunction, 0);
        Choose(form.RGPitch, 2);
        form.edit1->setText(QStringLiteral("1,5x"));
        form.BtnConfirm->click();
        EXPECT_TRUE(Asked(dialogs, from, What::TimedMessage, Text("S2106")));

        // The end point asked for first, then no pictures, then no end picture.
        Choose(form.RGPitch, 0);
        from = dialogs.Calls().size();
        form.Button4->click();
        EXPECT_TRUE(Asked(dialogs, from, What::Dialog, Text("S2130")));
        from = dialogs.Calls().size();
        form.BtnConfirm->click();
        EXPECT_TRUE(Asked(dialogs, from, What::TimedMessage, Text("S2107")));
        form.Button3->click();
        EXPECT_FALSE(form.StartPicture().IsEmpty());
        from = dialogs.Calls().size();
        form.BtnConfirm->click();
        EXPECT_TRUE(Asked(dialogs, from, What::TimedMessage, Text("S2108")));

        // "Locate by cross" with no body frame chosen.
        Choose(form.RGPitch, 1);
        TFramePanel &panel = gFrmAoiFov->FramePanel();
        for (int i = 0; i < panel.Count(); ++i)
            panel.At(i).WriteFocusMode(0);
        from = dialogs.Calls().size();
        form.Button3->click();
        EXPECT_TRUE(Asked(dialogs, from, What::Dialog, Text("S2457")));

        const auto after = Components();
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(WindowCount(), windowsBefore);
    });
}

// The range frame over group A only: 7..20 by 8..21 mm on the thumbnail.
void FrameOverGroupA()
{
    const double s = gMiniatureScale;
    const int sideHeight = static_cast<int>(std::nearbyint(gSideDataManage->PcbHeightMm * s));
    Tmyframe &frame = *gFrmMiniature->SltXzk;
    frame.Left = static_cast<int>(std::nearbyint(7 * s));
    frame.Top = sideHeight - static_cast<int>(std::nearbyint(21 * s));
    frame.WriteWidth1(static_cast<int>(std::nearbyint(13 * s)));
    frame.WriteHeight1(static_cast<int>(std::nearbyint(13 * s)));
}

// On a board with two identical groups the start picture taken over group A is found over group B
// by matching (turned by 180 degrees for a turned group B), though the stage stands off by a
// fraction of a millimetre: the pitch comes out within 0.05 mm, and the copy of group A with a
// suffix lands on group B, at its angles, with new ids in the block.
TEST(RoiWindow, CopyOntoTheOtherGroupByMatching)
{
    const struct
    {
        const char *name;
        bool turned;
        int way;
        double endX, endY; // where group A's start point lies in group B
    } cases[] = {
        {"moved", false, 0, 12 + kPitch, 12},
        {"turned 180", true, 2, 2 * kTurnCentreX - 12, 2 * kTurnCentreY - 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WithRoiWindow(TwoGroupSetup(c.turned), [&c](TFrmMiniatureRange &form, MachineSession &session) {
            ScriptedDialogs &dialogs = session.Dialogs();
            Choose(form.RGArea, 0);
            Choose(form.RGFunction, 1);
            Choose(form.RGWay, c.way);
            Choose(form.RGPitch, 0);
            ASSERT_TRUE(gFrmAoiFov->MarkBox->Visible);
            // A 5 x 4 mm box whose centre, with its corner at the picture centre, lies 2.5 mm right
            // of and 2 mm below the field centre: over R1 and C1 with the stage at (9.5, 14).
            Tmyframe &box = *gFrmAoiFov->MarkBox;
            box.WriteWidth1(250);
            box.WriteHeight1(200);
            box.Repaint();
            MoveAndGrab(12 - 2.5, 12 + 2);
            form.Button3->click();
            ASSERT_FALSE(form.StartPicture().IsEmpty());
            EXPECT_EQ(form.StartPicture().Width(), 250);
            EXPECT_EQ(form.StartMark(), 0);
            EXPECT_NEAR(form.StartPoint().x(), 12, 0.05);
            EXPECT_NEAR(form.StartPoint().y(), 12, 0.05);

            MoveAndGrab(c.endX - 2.5 + 0.33, c.endY + 2 - 0.27);
            form.Button4->click();
            ASSERT_FALSE(form.EndPicture().IsEmpty());
            EXPECT_EQ(form.EndMark(), 0);
            EXPECT_NEAR(form.EndPoint().x() - form.StartPoint().x(), c.endX - 12, 0.05);
            EXPECT_NEAR(form.EndPoint().y() - form.StartPoint().y(), c.endY - 12, 0.05);
            // The mark box now stands over the end picture, off the start's place as the stage was.
            EXPECT_EQ(box.width1(), 250);
            EXPECT_EQ(box.height1(), 200);
            EXPECT_NEAR(box.Left + box.Width / 2.0, 939 - 0.33 * 50, 1.5);
            EXPECT_NEAR(box.Top + box.Height / 2.0, 718 - 0.27 * 50, 1.5);

            FrameOverGroupA();
            const auto before = Components();
            ASSERT_EQ(before.size(), 8u);
            const int windowsBefore = WindowCount();
            dialogs.Answer(true).Answer(true, QStringLiteral("-B"));
            const size_t from = dialogs.Calls().size();
            form.BtnConfirm->click();
            EXPECT_TRUE(Asked(dialogs, from, What::Dialog, Text("S2343")));
            EXPECT_TRUE(Asked(dialogs, from, What::TimedMessage, QStringLiteral("4") + Text("S2112")));
            EXPECT_FALSE(dialogs.WaitWindowShown());

            const auto after = Components();
            ASSERT_EQ(after.size(), 12u);
            EXPECT_EQ(WindowCount(), windowsBefore + 4);
            for (const char *name : {"R1", "C1", "R2", "C2"}) {
                SCOPED_TRACE(name);
                const QString loc = QString::fromLatin1(name);
                const QString target = loc.left(1) + QString::number(loc.mid(1).toInt() + 10);
                ASSERT_TRUE(after.count(loc + QStringLiteral("-B")));
                const CompRow &copy = after.at(loc + QStringLiteral("-B"));
                EXPECT_NEAR(copy.x, before.at(target).x, 0.05);
                EXPECT_NEAR(copy.y, before.at(target).y, 0.05);
                EXPECT_EQ(copy.jd, before.at(target).jd);
                EXPECT_EQ(copy.mark, 0);
                for (const auto &[l, row] : before)
                    EXPECT_NE(row.yjid, copy.yjid);
                // The source stays where it was.
                EXPECT_DOUBLE_EQ(after.at(loc).x, before.at(loc).x);
            }
        });
    }
}

// Deleting inside the frame takes group A with its windows; deleting outside it takes the rest.
TEST(RoiWindow, DeleteInsideAndOutsideTheFrame)
{
    const struct
    {
        int function;
        const char *kept;
    } cases[] = {{2, "R11"}, {3, "R1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.function);
        WithRoiWindow(TwoGroupSetup(), [&c](TFrmMiniatureRange &form, MachineSession &session) {
            ScriptedDialogs &dialogs = session.Dialogs();
            Choose(form.RGArea, 0);
            Choose(form.RGFunction, c.function);
            FrameOverGroupA();
            const int windowsBefore = WindowCount();

            // No at the question deletes nothing.
            dialogs.Answer(false);
            form.BtnConfirm->click();
            EXPECT_EQ(Components().size(), 8u);

            dialogs.Answer(true);
            const size_t from = dialogs.Calls().size();
            form.BtnConfirm->click();
            EXPECT_TRUE(Asked(dialogs, from, What::Dialog, Text("S2113")));
            EXPECT_TRUE(Asked(dialogs, from, What::TimedMessage, QStringLiteral("4") + Text("S2114")));
            const auto after = Components();
            EXPECT_EQ(after.size(), 4u);
            EXPECT_TRUE(after.count(QString::fromLatin1(c.kept)));
            EXPECT_EQ(WindowCount(), windowsBefore - 4);
        });
    }
}

// A typed offset moves every component of the current block exactly once, asked with S2304; No
// moves nothing.
TEST(RoiWindow, TypedOffsetMovesTheCurrentBlock)
{
    WithRoiWindow(DefaultDemoSetup(), [](TFrmMiniatureRange &form, MachineSession &session) {
        ScriptedDialogs &dialogs = session.Dialogs();
        Choose(form.RGArea, 1);
        Choose(form.RGFunction, 0);
        Choose(form.RGPitch, 2);
        form.edit1->setText(QStringLiteral("1.5"));
        form.Edit2->setText(QStringLiteral("-2"));
        const auto before = Components();
        dialogs.Answer(false);
        form.BtnConfirm->click();
        for (const auto &[loc, row] : Components())
            EXPECT_DOUBLE_EQ(row.x, before.at(loc).x) << loc.toStdString();

        dialogs.Answer(true);
        const size_t from = dialogs.Calls().size();
        form.BtnConfirm->click();
        EXPECT_TRUE(Asked(dialogs, from, What::Dialog, Text("S2304")));
        EXPECT_TRUE(Asked(dialogs, from, What::TimedMessage, QString::number(before.size()) + Text("S2112")));
        const auto after = Components();
        ASSERT_EQ(after.size(), before.size());
        for (const auto &[loc, row] : after) {
            SCOPED_TRACE(loc.toStdString());
            EXPECT_NEAR(row.x, before.at(loc).x + 1.5, 1e-9);
            EXPECT_NEAR(row.y, before.at(loc).y - 2, 1e-9);
        }
        EXPECT_TRUE(form.RGFunction->isEnabled());
        EXPECT_TRUE(form.BtnConfirm->isEnabled());
    });
}
