// Panel blocks and shield areas as frames over the board overview of the simulated machine with the
// demo program open: the block window's numbering, sizes, turns, deletes and closing, and the shield
// areas' adding, showing, deleting and the conversions between frames and side millimetres.
#include "editor/FrmBlock.h"

#include "editor/FrameCanvas.h"
#include "editor/FrmCopyComponent.h"
#include "editor/FrmMain.h"
#include "editor/FrmMiniature.h"
#include "editor/MiniatureState.h"
#include "editor/MyFrame.h"
#include "foundation/PublicFunc.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsShield.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsYJNG.h"
#include "machine/RunLists.h"
#include "machine/RunState.h"
#include "tests/e2e/MachineSession.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace {

using e2e::MachineSession;
using What = ScriptedDialogs::What;

void WithProgram(const std::function<void(MachineSession &session)> &scenario)
{
    MachineSession session(1);
    const DemoSetup setup = DefaultDemoSetup();
    ASSERT_TRUE(session.Prepare(setup, setup.board)) << session.Error().toStdString();
    session.Run([&] {
        ASSERT_TRUE(session.OpenProgram());
        ASSERT_TRUE(gFrmMiniature && gdsBlock && gdsShield);
        gEditMode = true;
        scenario(session);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmBlock") && w->isVisible())
                w->close();
    });
    ASSERT_TRUE(session.Started());
}

TFrmBlock *OpenBlocks()
{
    FrmMain->ActEditBlock->trigger();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TFrmBlock *>(w); form && form->isVisible())
            return form;
    return nullptr;
}

void CloseBlocks(TFrmBlock *form)
{
    form->BtnClose->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct BlockRow
{
    int id = 0, angle = 0, ngRate = 0, compQty = 0;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0, w1 = 0, h1 = 0;
};

BlockRow CurrentBlock()
{
    BlockRow r;
    gdsBlock->GetBlockID(r.id);
    gdsBlock->GetRectAngle(r.x0, r.x1, r.y0, r.y1, r.angle);
    gdsBlock->GetNgRateCompQty(r.ngRate, r.compQty);
    gdsBlock->GetWidth1Height1(r.w1, r.h1);
    return r;
}

std::vector<BlockRow> SideBlocks()
{
    std::vector<BlockRow> out;
    for (gdsBlock->First(); !gdsBlock->Eof(); gdsBlock->Next()) {
        QString side;
        gdsBlock->GetSideName(side);
        if (side == gSideDataManage->SideName)
            out.push_back(CurrentBlock());
    }
    return out;
}

int VisibleFrames(const std::vector<Tmyframe *> &frames)
{
    int n = 0;
    for (const Tmyframe *f : frames)
        n += f && f->Visible ? 1 : 0;
    return n;
}

} // namespace

// A side without blocks opens with 60 %; the first block is 20 x 20 mm with number 1, the next one
// added while it is current takes its frame's size; the highlight follows the current row.
TEST(PanelBlocks, FirstBlockAndSizeOfTheCurrent)
{
    WithProgram([](MachineSession &) {
        gTestRunning = true;
        EXPECT_FALSE(OpenBlocks());
        gTestRunning = false;
        TFrmBlock *form = OpenBlocks();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->SpeM->value(), 60);
        EXPECT_EQ(OpenBlocks(), form); // one window at a time
        const double s = gMiniatureScale;
        form->BtnNew->click();
        BlockRow first = CurrentBlock();
        EXPECT_EQ(first.id, 1);
        EXPECT_NEAR(first.x1 - first.x0, 20.0, 1.0 / s);
        EXPECT_NEAR(first.y1 - first.y0, 20.0, 1.0 / s);
        Tmyframe *f1 = gFrmMiniature->BlockFrames().at(1);
        EXPECT_EQ(f1->objectName(), QStringLiteral("fBlock1"));
        f1->WriteWidth1(70);
        f1->WriteHeight1(30);
        gFrmMiniature->StoreBlockFrame(*f1);
        form->BtnNew->click();
        EXPECT_EQ(CurrentBlock().id, 2);
        Tmyframe *f2 = gFrmMiniature->BlockFrames().at(2);
        EXPECT_EQ(f2->width1(), 70);
        EXPECT_EQ(f2->height1(), 30);
        gdsBlock->First();
        EXPECT_EQ(f1->FocusMode(), 1);
        EXPECT_EQ(f2->FocusMode(), 0);
        gdsBlock->Next();
        EXPECT_EQ(f1->FocusMode(), 0);
        EXPECT_EQ(f2->FocusMode(), 1);
    });
}

// Turning by 10 from 80 is refused with S3356; by 0 it stores again. A turned block is stored from
// its bounding box with its own size in mm and is shown back at the same place.
TEST(PanelBlocks, TurnsAndTurnedBlocks)
{
    WithProgram([](MachineSession &session) {
        TFrmBlock *form = OpenBlocks();
        ASSERT_TRUE(form);
        const double s = gMiniatureScale;
        form->BtnNew->click();
        Tmyframe *f = gFrmMiniature->BlockFrames().at(1);
        form->SpeAngle->setValue(30);
        form->SRotate->click();
        BlockRow turned = CurrentBlock();
        EXPECT_EQ(turned.angle, 30);
        EXPECT_NEAR(turned.w1, f->width1() / s, 1e-9);
        EXPECT_NEAR(turned.x1 - turned.x0, f->Width / s, 1e-9);
        EXPECT_NEAR(turned.y1 - turned.y0, f->Height / s, 1e-9);
        const int left = f->Left, top = f->Top, width = f->Width;
        gFrmMiniature->ShowBlockFrames();
        f = gFrmMiniature->BlockFrames().at(1);
        EXPECT_EQ(f->Fx(), 30);
        EXPECT_EQ(f->Left, left);
        EXPECT_EQ(f->Top, top);
        EXPECT_EQ(f->Width, width);

        f->WriteFx(80);
        gFrmMiniature->StoreBlockFrame(*f);
        form->SpeAngle->setValue(10);
        const size_t calls = session.Dialogs().Calls().size();
        form->SRotate->click();
        EXPECT_EQ(CurrentBlock().angle, 80);
        ASSERT_GT(session.Dialogs().Calls().size(), calls);
        EXPECT_EQ(session.Dialogs().Calls().back().text, gPublicFunc.GetMsgText(QStringLiteral("S3356")));
        // A turn by 0 stores the frame's place again.
        f->Left += 8;
        form->SpeAngle->setValue(0);
        form->SRotate->click();
        EXPECT_NEAR(CurrentBlock().x0, f->Left / s, 1e-9);
        EXPECT_EQ(CurrentBlock().angle, 80);
    });
}

// Deleting block 2 of 3 and reopening numbers the rest 1 and 2; closing writes one NgRate into every
// block of the side and recounts the components.
TEST(PanelBlocks, DeleteRenumberAndClose)
{
    WithProgram([](MachineSession &) {
        TFrmBlock *form = OpenBlocks();
        ASSERT_TRUE(form);
        for (int i = 0; i < 3; ++i)
            form->BtnNew->click();
        // Block 1 covers the whole board, so it holds every component of the side.
        Tmyframe *f1 = gFrmMiniature->BlockFrames().at(1);
        f1->Left = 0;
        f1->Top = 0;
        f1->WriteWidth1(gFrmMiniature->ImgScale->Width);
        f1->WriteHeight1(gFrmMiniature->ImgScale->Height);
        gFrmMiniature->StoreBlockFrame(*f1);
        ASSERT_TRUE(gdsBlock->Locate(QStringLiteral("BlockID"), 2));
        form->SBDelete->click();
        EXPECT_FALSE(gFrmMiniature->BlockFrames().at(2)->Visible);
        form->SpeM->setValue(35);
        CloseBlocks(form);
        EXPECT_TRUE(gFrmMiniature->BlockFrames().empty());

        form = OpenBlocks();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->SpeM->value(), 35);
        const std::vector<BlockRow> rows = SideBlocks();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].id, 1);
        EXPECT_EQ(rows[1].id, 2);
        int components = 0;
        for (gSideDataManage->NcCompM->First(); !gSideDataManage->NcCompM->Eof(); gSideDataManage->NcCompM->Next())
            ++components;
        EXPECT_GT(components, 0);
        EXPECT_EQ(rows[0].compQty, components);
        EXPECT_EQ(rows[1].compQty, 0);
        for (const BlockRow &r : rows)
            EXPECT_EQ(r.ngRate, 35);
        EXPECT_EQ(VisibleFrames(gFrmMiniature->BlockFrames()), 2);
    });
}

// The layout follows a change of scale.
TEST(PanelBlocks, LayoutKeptAfterScaleChange)
{
    WithProgram([](MachineSession &) {
        TFrmBlock *form = OpenBlocks();
        ASSERT_TRUE(form);
        form->BtnNew->click();
        const BlockRow row = CurrentBlock();
        const double before = gMiniatureScale;
        gFrmMiniature->EdSltValues->setValue(gFrmMiniature->EdSltValues->value() / 2);
        const double s = gMiniatureScale;
        ASSERT_NE(s, before);
        const Tmyframe *f = gFrmMiniature->BlockFrames().at(1);
        EXPECT_EQ(f->Left, static_cast<int>(std::nearbyint(row.x0 * s)));
        EXPECT_EQ(f->Top, gFrmMiniature->ImgScale->Height - static_cast<int>(std::nearbyint(row.y1 * s)));
        EXPECT_EQ(f->width1(), static_cast<int>(std::nearbyint((row.x1 - row.x0) * s)));
    });
}

// Adding while scrolled stores where the frame is shown; at s = 2 the area is 40 x 40 pixels.
TEST(ShieldAreas, AddWhileScrolled)
{
    WithProgram([](MachineSession &session) {
        gMiniatureScale = 2;
        QScrollArea *box = gFrmMiniature->SbxMiniature;
        box->resize(120, 100);
        gFrmMiniature->PanImage->resize(600, 500);
        box->horizontalScrollBar()->setValue(30);
        box->verticalScrollBar()->setValue(20);
        const int h = box->horizontalScrollBar()->value(), v = box->verticalScrollBar()->value();
        ASSERT_GT(h, 0);
        ASSERT_GT(v, 0);
        session.Dialogs().Answer(false);
        gFrmMiniature->BtnAddShield->click();
        EXPECT_TRUE(gFrmMiniature->ShieldFrames().empty());
        const int rows = gdsShield->RecordCount();
        session.Dialogs().Answer(true);
        gFrmMiniature->BtnAddShield->click();
        ASSERT_EQ(gFrmMiniature->ShieldFrames().size(), 1u);
        EXPECT_EQ(gdsShield->RecordCount(), rows + 1);
        const Tmyframe &f = *gFrmMiniature->ShieldFrames()[0];
        EXPECT_EQ(f.width1(), 40);
        EXPECT_EQ(f.height1(), 40);
        EXPECT_TRUE(f.BitmapEnabled());
        const double H = gFrmMiniature->ImgScale->Height, W = gFrmMiniature->ImgScale->Width;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        gdsShield->GetRect(x0, y0, x1, y1);
        EXPECT_DOUBLE_EQ(x0, (h + std::nearbyint(W / 2)) / 2);
        EXPECT_DOUBLE_EQ(y1, (H - std::nearbyint(H / 2) - v) / 2);
        EXPECT_DOUBLE_EQ(x1 - x0, 20);
        EXPECT_DOUBLE_EQ(y1 - y0, 20);
    });
}

// No rows or the box off: no frames; checking again shows them, at the conversion's place. A frame
// off the left or bottom stores negative coordinates. Delete takes only the first selected frame.
TEST(ShieldAreas, ShowMoveAndDelete)
{
    WithProgram([](MachineSession &) {
        gFrmMiniature->ShowShieldFrames();
        EXPECT_TRUE(gFrmMiniature->ShieldFrames().empty());
        gMiniatureScale = 2;
        const QString side = gFrmMiniature->SideLetter();
        ASSERT_FALSE(side.isEmpty());
        const double rects[][4] = {{10, 10, 30, 20}, {40, 5, 50, 15}, {30, 40, 5, 25}};
        for (const auto &r : rects) {
            gdsShield->Append();
            gdsShield->SetSideName(side);
            gdsShield->SetRect(r[0], r[1], r[2], r[3]);
            gdsShield->Post();
        }
        gFrmMiniature->CDispShield->click(); // off
        EXPECT_TRUE(gFrmMiniature->ShieldFrames().empty());
        gFrmMiniature->CDispShield->click(); // on
        ASSERT_EQ(gFrmMiniature->ShieldFrames().size(), 3u);
        const int H = gFrmMiniature->ImgScale->Height;
        const Tmyframe &a = *gFrmMiniature->ShieldFrames()[0];
        EXPECT_EQ(a.Left, 20);
        EXPECT_EQ(a.Top, H - 40);
        EXPECT_EQ(a.width1(), 40);
        EXPECT_EQ(a.height1(), 20);
        // Swapped corners are shown from the smaller and larger values.
        const Tmyframe &c = *gFrmMiniature->ShieldFrames()[2];
        EXPECT_EQ(c.Left, 10);
        EXPECT_EQ(c.Top, H - 80);

        Tmyframe &b = *gFrmMiniature->ShieldFrames()[1];
        b.Left = -10;
        b.Top = H - 10;
        gFrmMiniature->ShieldFrameMouseUp(b);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_TRUE(gdsShield->Locate(QStringLiteral("SID"), 1));
        gdsShield->GetRect(x0, y0, x1, y1);
        EXPECT_DOUBLE_EQ(x0, -5);
        EXPECT_DOUBLE_EQ(y0, (10.0 - b.height1()) / 2);

        const int rows = gdsShield->RecordCount();
        gFrmMiniature->N1->trigger();
        EXPECT_EQ(gdsShield->RecordCount(), rows);
        gFrmMiniature->ShieldFrames()[2]->WriteFocusMode(1);
        gFrmMiniature->ShieldFrames()[1]->WriteFocusMode(1);
        gFrmMiniature->N1->trigger();
        EXPECT_EQ(gdsShield->RecordCount(), rows - 1);
        EXPECT_FALSE(gdsShield->Locate(QStringLiteral("SID"), 1));
        EXPECT_TRUE(gdsShield->Locate(QStringLiteral("SID"), 2));
        EXPECT_FALSE(gFrmMiniature->ShieldFrames()[1]->Visible);
        EXPECT_TRUE(gFrmMiniature->ShieldFrames()[2]->Visible);
        // Showing again renumbers 0..n-1.
        gFrmMiniature->ShowShieldFrames();
        EXPECT_EQ(gFrmMiniature->ShieldFrames().size(), 2u);
        EXPECT_TRUE(gdsShield->Locate(QStringLiteral("SID"), 1));
    });
}

// Batch add: the reference point is the block's lower-left corner and locked; a 2 x 3 copy makes five
// blocks with ids after the last, shifted by the pitches, and the overview shows all six.
TEST(PanelBlocks, BatchCopyMakesFiveBlocks)
{
    WithProgram([](MachineSession &session) {
        TFrmBlock *form = OpenBlocks();
        ASSERT_TRUE(form);
        form->BtnNew->click();
        const BlockRow source = CurrentBlock();
        form->BtdMarkAdd->click();
        TFrmCopyComponent *copy = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *c = qobject_cast<TFrmCopyComponent *>(w); c && c->isVisible())
                copy = c;
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Mode(), 1);
        EXPECT_FALSE(copy->Edt0->isEnabled());
        EXPECT_FALSE(copy->BtnSet1->isEnabled());
        EXPECT_DOUBLE_EQ(copy->X1, source.x0);
        copy->X2 = source.x0 + 50;
        copy->Y2 = source.y0 + 30;
        copy->SERow->setValue(2);
        copy->SECol->setValue(3);
        copy->BtnOK->click();
        EXPECT_EQ(session.Dialogs().Calls().back().text,
                  gPublicFunc.GetMsgText(QStringLiteral("S3365")).replace(QLatin1String("%d"), QStringLiteral("5")));
        const std::vector<BlockRow> rows = SideBlocks();
        ASSERT_EQ(rows.size(), 6u);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(rows[static_cast<size_t>(i)].id, i + 1);
        // Row 2, column 3 is the last copy.
        EXPECT_NEAR(rows[5].x0, source.x0 + 50, 1e-9);
        EXPECT_NEAR(rows[5].y0, source.y0 + 30, 1e-9);
        EXPECT_NEAR(rows[5].x1 - rows[5].x0, source.x1 - source.x0, 1e-9);
        EXPECT_EQ(VisibleFrames(gFrmMiniature->BlockFrames()), 6);
        copy->close();
    });
}

// An area drawn over a component on the overview takes it out of the run's component list.
TEST(ShieldAreas, ShieldedComponentLeavesTheRun)
{
    WithProgram([](MachineSession &session) {
        TdsNcCompM &comps = *gSideDataManage->NcCompM;
        ASSERT_TRUE(comps.HasRecords());
        comps.First();
        int shieldedId = 0;
        double x = 0, y = 0;
        comps.GetYJID(shieldedId);
        comps.GetXmmYmm(x, y);
        const auto kept = [&] {
            TdsNcCompM m;
            TdsNcCompD d;
            TdsYJNG yjng;
            EXPECT_TRUE(yjng.CreateTable());
            ComponentListInput in{&comps, gSideDataManage->NcCompD.get(), gdsShield, gSideDataManage->SideName, 40,
                                  true};
            BuildComponentLists(in, m, d, yjng);
            std::set<int> ids;
            for (m.First(); !m.Eof(); m.Next()) {
                int id = 0;
                m.GetYJID(id);
                ids.insert(id);
            }
            return ids;
        };
        EXPECT_TRUE(kept().count(shieldedId));
        session.Dialogs().Answer(true);
        gFrmMiniature->BtnAddShield->click();
        ASSERT_EQ(gFrmMiniature->ShieldFrames().size(), 1u);
        // A 4 mm area centred on the component.
        Tmyframe &f = *gFrmMiniature->ShieldFrames()[0];
        const double s = gMiniatureScale;
        f.WriteWidth1(static_cast<int>(std::lround(4 * s)));
        f.WriteHeight1(static_cast<int>(std::lround(4 * s)));
        f.Left = static_cast<int>(std::lround((x - 2) * s));
        f.Top = gFrmMiniature->ImgScale->Height - static_cast<int>(std::lround((y + 2) * s));
        gFrmMiniature->ShieldFrameMouseUp(f);
        EXPECT_FALSE(kept().count(shieldedId));
    });
}
