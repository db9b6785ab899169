// The field view's turning, copy, paste, batch paste and pad size commands on the demonstration
// program in the simulated machine, with their windows (angle, batch paste, pad size).
#include "editor/FieldViewEditing.h"
#include "editor/FrameCanvas.h"
#include "editor/FrmCopyComponent.h"
#include "editor/FrmModifyAngle.h"
#include "editor/FrmSetPad.h"
#include "editor/ProgramSetRules.h"
#include "foundation/core/UiDispatcher.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsProgMain.h"
#include "tests/editor/FieldViewFixture.h"
#include "vision/Zbzh.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QPointF CentreOf(const TFrameModel &frame)
{
    return {frame.Left + frame.Width / 2.0, frame.Top + frame.Height / 2.0};
}

// (x, y) turned about the pivot by angle degrees, counter-clockwise with y pointing up.
QPointF Turned(QPointF point, QPointF pivot, double angle)
{
    const double a = angle * M_PI / 180, dx = point.x() - pivot.x(), dy = pivot.y() - point.y();
    return {pivot.x() + dx * std::cos(a) - dy * std::sin(a),
            pivot.y() - (dx * std::sin(a) + dy * std::cos(a))};
}

// Every mark block of the side gets the board area (x1, y1)-(x2, y2), read without a transform.
void SetMarkAreas(double x1, double y1, double x2, double y2)
{
    TSideDataManage &doc = *gSideDataManage;
    for (TMarkData &mark : doc.Marks) {
        if (!mark.Used() || mark.SideName != doc.SideName)
            continue;
        mark.zbx0 = x1;
        mark.zby0 = y1;
        mark.zbx1 = x2 - x1;
        mark.zby1 = y2 - y1;
        mark.Found = false;
    }
}

QString PreCharOf(const QString &typeId)
{
    AllRows all(*gdsCompType);
    return gdsCompType->Locate(QStringLiteral("CompTypeId"), typeId, loCaseInsensitive)
               ? gdsCompType->GetFieldValue(QStringLiteral("PreChar")).toString()
               : QString();
}

// Answers the next modal window with the given steps.
template <typename Dialog> void WhenModal(const std::function<void(Dialog &)> &steps)
{
    QTimer::singleShot(0, [steps] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget()))
            steps(*dialog);
    });
}

// The pad window on screen (a closed one may wait for its deferred delete).
TFrmSetPad *OpenPad(TFrmAoiFov &view)
{
    for (TFrmSetPad *pad : view.findChildren<TFrmSetPad *>())
        if (pad->isVisible())
            return pad;
    return nullptr;
}

} // namespace

// The angle window: "顺90度" gives 270 on 0 and 0 on 90; "逆90度" and "180度" add their tags; a
// preset sets the box to its index x 45; the box sets the new frame; Confirm hands back its angle.
TEST(FrmModifyAngleForm, ButtonsPresetsAndResult)
{
    TFrmModifyAngle dialog;
    EXPECT_EQ(dialog.FraOld->width1(), 100);
    EXPECT_EQ(dialog.FraOld->height1(), 50);
    EXPECT_EQ(dialog.FraNew->Left, 50);
    EXPECT_EQ(dialog.FraNew->Top, 50);
    const struct
    {
        int start;
        QPushButton *button;
        int result;
    } cases[] = {
        {0, dialog.Btn270, 270}, {90, dialog.Btn270, 0}, {300, dialog.Btn90, 30}, {10, dialog.Btn180, 190}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        dialog.SetStartAngle(c.start);
        EXPECT_EQ(dialog.FraOld->Fx(), c.start);
        c.button->click();
        EXPECT_EQ(dialog.FraNew->Fx(), c.result);
        EXPECT_EQ(dialog.SpeAngle->value(), c.result);
        EXPECT_EQ(dialog.FraOld->Fx(), c.start);
    }
    dialog.RdgAngle->button(3)->click();
    EXPECT_EQ(dialog.SpeAngle->value(), 135);
    EXPECT_EQ(dialog.FraNew->Fx(), 135);
    dialog.SpeAngle->setValue(17);
    EXPECT_EQ(dialog.FraNew->Fx(), 17);
    dialog.BtnConfirm->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ResultAngle(), 17);
}

// Three selected unlinked frames set to 30 in the angle window each turn by 30 about their own
// centre; the window starts at 0 with the count in its tag; Cancel turns nothing.
TEST(FieldViewTurn, UnlinkedFramesTurnAboutTheirOwnCentres)
{
    WithComponents(2, [](TFrmAoiFov &view, std::vector<int> ids) {
        UnlinkAll(view);
        std::vector<TFrameModel *> frames = {&BodyOf(view, ids[0]), PinOf(view, ids[0]),
                                             &BodyOf(view, ids[1])};
        std::vector<QPointF> centres;
        std::vector<int> angles;
        for (TFrameModel *frame : frames) {
            frame->WriteFocusMode(2);
            centres.push_back(CentreOf(*frame));
            angles.push_back(frame->Fx());
        }
        int tag = -1, start = -1;
        WhenModal<TFrmModifyAngle>([&](TFrmModifyAngle &dialog) {
            tag = dialog.property("tag").toInt();
            start = dialog.SpeAngle->value();
            dialog.SpeAngle->setValue(30);
            dialog.BtnConfirm->click();
        });
        view.ActModifyAngle->trigger();
        EXPECT_EQ(tag, 3);
        EXPECT_EQ(start, 0);
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(frames[i]->Fx(), (angles[i] + 30) % 360);
            EXPECT_NEAR(CentreOf(*frames[i]).x(), centres[i].x(), 1.0);
            EXPECT_NEAR(CentreOf(*frames[i]).y(), centres[i].y(), 1.0);
        }
        WhenModal<TFrmModifyAngle>([](TFrmModifyAngle &dialog) {
            dialog.SpeAngle->setValue(90);
            dialog.BtnCancel->click();
        });
        view.ActModifyAngle->trigger();
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(frames[i]->Fx(), (angles[i] + 30) % 360);

        // One frame: the window starts at its angle and the frame takes the chosen angle.
        ClearFocus(view);
        frames[0]->WriteFocusMode(2);
        WhenModal<TFrmModifyAngle>([&](TFrmModifyAngle &dialog) {
            start = dialog.SpeAngle->value();
            dialog.SpeAngle->setValue(200);
            dialog.BtnConfirm->click();
        });
        view.ActModifyAngle->trigger();
        EXPECT_EQ(start, (angles[0] + 30) % 360);
        EXPECT_EQ(frames[0]->Fx(), 200);

        ClearFocus(view);
        view.ActModifyAngle->trigger();
        EXPECT_TRUE(LastTimed("S1371"));
        view.RotateSelection(90);
        EXPECT_TRUE(LastTimed("S1371"));
    });
}

// Two selected linked components turned by 90 both turn about the centre of the first handled,
// the last component of the panel; a linked pin alone is not an item of its own.
TEST(FieldViewTurn, LinkedComponentsShareTheFirstTurningPoint)
{
    WithComponents(2, [](TFrmAoiFov &view, std::vector<int> ids) {
        SetImageIds(ids[0], 7);
        SetImageIds(ids[1], 7);
        FieldFrames::ShowCompFramesInView(false);
        ClearFocus(view);
        const std::vector<int> order = CompsOnView(view);
        const auto first =
            std::find_if(order.rbegin(), order.rend(), [&](int id) { return id == ids[0] || id == ids[1]; });
        ASSERT_NE(first, order.rend());
        int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
        for (TFrameModel *frame : FramesOf(view, *first)) {
            FieldFrames::UpdateFrameBounds(*frame);
            left = std::min(left, frame->Left);
            top = std::min(top, frame->Top);
            right = std::max(right, frame->Left + frame->Width);
            bottom = std::max(bottom, frame->Top + frame->Height);
        }
        const QPointF pivot((left + right) / 2.0, (top + bottom) / 2.0);
        std::vector<std::pair<TFrameModel *, QPointF>> before;
        for (int id : {ids[0], ids[1]})
            for (TFrameModel *frame : FramesOf(view, id)) {
                frame->WriteFocusMode(2);
                before.emplace_back(frame, CentreOf(*frame));
            }
        view.RotateSelection(90);
        for (const auto &[frame, centre] : before) {
            const QPointF expected = Turned(centre, pivot, 90);
            EXPECT_NEAR(CentreOf(*frame).x(), expected.x(), 1.5) << frame->YJIDD;
            EXPECT_NEAR(CentreOf(*frame).y(), expected.y(), 1.5) << frame->YJIDD;
        }
    });
}

// The main window's buttons: "顺90度" turns by 270, the free turn by 360 minus the angle box, the
// rotate-all button turns the selection about its joint centre by 360 minus the box.
TEST(FieldViewTurn, MainWindowButtons)
{
    WithComponents(2, [](TFrmAoiFov &view, std::vector<int> ids) {
        UnlinkAll(view);
        TFrameModel &body = BodyOf(view, ids[0]);
        body.WriteFx(0);
        body.WriteFocusMode(2);
        FrmMain->Btn270->click();
        EXPECT_EQ(body.Fx(), 270);
        FrmMain->Btn90->click();
        EXPECT_EQ(body.Fx(), 0);
        FrmMain->SpeAngle->setValue(30);
        FrmMain->BtnRotateFree->click();
        EXPECT_EQ(body.Fx(), 330);

        ClearFocus(view);
        TFrameModel &a = BodyOf(view, ids[0]);
        TFrameModel &b = BodyOf(view, ids[1]);
        a.WriteFocusMode(2);
        b.WriteFocusMode(2);
        int cx = 0, cy = 0, bodyAngle = 0;
        FieldFrames::GetFramesCentre(-1, view.FramePanel(), cx, cy, bodyAngle);
        const QPointF ca = CentreOf(a), cb = CentreOf(b);
        const int fa = a.Fx(), fb = b.Fx();
        FrmMain->SpeAngle->setValue(90);
        FrmMain->BtnRotateWhole->click();
        EXPECT_EQ(a.Fx(), (fa + 270) % 360);
        EXPECT_EQ(b.Fx(), (fb + 270) % 360);
        const QPointF ea = Turned(ca, QPointF(cx, cy), 270), eb = Turned(cb, QPointF(cx, cy), 270);
        EXPECT_NEAR(CentreOf(a).x(), ea.x(), 1.5);
        EXPECT_NEAR(CentreOf(a).y(), ea.y(), 1.5);
        EXPECT_NEAR(CentreOf(b).x(), eb.x(), 1.5);
        EXPECT_NEAR(CentreOf(b).y(), eb.y(), 1.5);
    });
}

// Copy of two components whose windows have no body row: the paste reference is the window with
// the smallest Xmm; the automatic draw is enabled once the buffer holds components; no selected
// body gives S1371.
TEST(FieldViewCopy, ReferenceWithoutBodyRows)
{
    WithComponents(2, [](TFrmAoiFov &view, std::vector<int> ids) {
        EXPECT_FALSE(view.ActAutoDrawFrame->isEnabled());
        ClearFocus(view);
        PinOf(view, ids[0])->WriteFocusMode(2);
        view.ActCopy->trigger();
        EXPECT_TRUE(LastTimed("S1371"));
        EXPECT_EQ(view.ClipComps().RecordCount(), 0);

        double smallest = 1e300;
        std::vector<double> smallestYs;
        int windows = 0;
        for (int id : {ids[0], ids[1]}) {
            AllRows all(Windows());
            for (Windows().First(); !Windows().Eof(); Windows().Next()) {
                if (Windows().GetFieldValue(kYjid).toInt() != id)
                    continue;
                Windows().Edit();
                Windows().SetFieldValue(QStringLiteral("IsBody"), QStringLiteral("N"));
                Windows().Post();
                double x = 0, y = 0;
                Windows().GetXmmYmm(x, y);
                if (x < smallest) {
                    smallest = x;
                    smallestYs = {y};
                } else if (x == smallest) {
                    smallestYs.push_back(y);
                }
                ++windows;
            }
        }
        BodyOf(view, ids[0]).WriteFocusMode(2);
        BodyOf(view, ids[1]).WriteFocusMode(2);
        view.ActCopy->trigger();
        EXPECT_EQ(view.ClipComps().RecordCount(), 2);
        EXPECT_EQ(view.ClipWindows().RecordCount(), windows);
        EXPECT_DOUBLE_EQ(view.PasteReference().x(), smallest);
        // Windows of equal Xmm may come in either order.
        EXPECT_TRUE(std::count(smallestYs.begin(), smallestYs.end(), view.PasteReference().y()) == 1);
        EXPECT_TRUE(view.ActAutoDrawFrame->isEnabled());
        EXPECT_TRUE(gNcFollow.load());
    });
}

// Paste at the mouse point: a copy whose new centre lies outside every mark area is skipped, the
// others get new ids, their windows, the found mark and names from the type's prefix counter, and
// are selected.
TEST(FieldViewPaste, SkipsCopiesOutsideTheMarksAndNamesByPrefix)
{
    WithComponents(3, [](TFrmAoiFov &view, std::vector<int> ids) {
        TSideDataManage &doc = *gSideDataManage;
        ClearFocus(view);
        for (int i = 0; i < 3; ++i)
            BodyOf(view, ids[static_cast<size_t>(i)]).WriteFocusMode(2);
        view.ActCopy->trigger();
        ASSERT_EQ(view.ClipComps().RecordCount(), 3);
        const QPointF ref = view.PasteReference();

        const FieldViewStore::FieldGeometry field = view.CurrentField();
        const int mx = field.width / 2 + 40, my = field.height / 2 - 30;
        view.ImgMainMouseMove({}, mx, my);
        double tx = 0, ty = 0;
        doc.Marks[static_cast<size_t>(doc.CurrentMark)].Transform.PixelToBoard(
            field.width, field.height, mx, my, field.centreX, field.centreY, tx, ty);
        // The new centres, in buffer order; the area holds all but the one farthest from the first.
        std::vector<QPointF> centres;
        std::vector<int> oldIds;
        std::vector<QString> types;
        {
            TdsNcCompM &clip = view.ClipComps();
            for (clip.First(); !clip.Eof(); clip.Next()) {
                double x = 0, y = 0;
                int id = 0;
                QString type;
                clip.GetXmmYmm(x, y);
                clip.GetYJID(id);
                clip.GetCompTypeID(type);
                centres.emplace_back(tx + x - ref.x(), ty + y - ref.y());
                oldIds.push_back(id);
                types.push_back(type);
            }
        }
        size_t outside = 1;
        const auto distance = [&](size_t i) {
            return std::hypot(centres[i].x() - centres[0].x(), centres[i].y() - centres[0].y());
        };
        if (distance(2) > distance(1))
            outside = 2;
        const size_t inside = 3 - outside;
        const double x1 = std::min(centres[0].x(), centres[inside].x()) - 0.05;
        const double y1 = std::min(centres[0].y(), centres[inside].y()) - 0.05;
        const double x2 = std::max(centres[0].x(), centres[inside].x()) + 0.05;
        const double y2 = std::max(centres[0].y(), centres[inside].y()) + 0.05;
        SetMarkAreas(x1, y1, x2, y2);
        ASSERT_LT(doc.FindMarkContaining(-1, centres[outside].x(), centres[outside].y(), 0, 0), 0);
        ASSERT_GE(doc.FindMarkContaining(-1, centres[0].x(), centres[0].y(), 0, 0), 0);

        const int highest = gdsProgMain->YJID();
        const int comps = Comps().RecordCount();
        const QString prefix = PreCharOf(types[0]);
        view.ActPaste->trigger();
        ASSERT_EQ(Comps().RecordCount(), comps + 2);
        EXPECT_EQ(gdsProgMain->YJID(), highest + 2);
        QStringList names;
        for (int k = 0; k < 2; ++k) {
            const int id = highest + 1 + k;
            const size_t source = k == 0 ? 0 : inside;
            SCOPED_TRACE(id);
            ASSERT_TRUE(CompExists(id));
            EXPECT_NEAR(CompField(id, "Xmm").toDouble(), centres[source].x(), 1e-9);
            EXPECT_NEAR(CompField(id, "Ymm").toDouble(), centres[source].y(), 1e-9);
            EXPECT_EQ(CompField(id, "LOC"), CompField(id, "CompName"));
            EXPECT_EQ(WindowCount(id), WindowCount(oldIds[source]));
            EXPECT_GE(CompField(id, "MarkID").toInt(), 0);
            names << CompField(id, "LOC").toString();
            for (TFrameModel *frame : FramesOf(view, id))
                EXPECT_EQ(frame->FocusMode(), 2);
        }
        if (types[0] == types[inside]) {
            ASSERT_TRUE(names[0].startsWith(prefix));
            EXPECT_EQ(names[1].mid(prefix.size()).toInt(), names[0].mid(prefix.size()).toInt() + 1);
        }
        EXPECT_TRUE(gNcFollow.load());
    });
}

// The batch paste window: 1 x 1 gives S3364; 2 x 2 of a component copied from cell (1, 1) makes
// three components with the suffixes 0102, 0201 and 0202; a cell outside every mark block makes
// nothing and the count says so; the P2 label shows the counts and the Set buttons read the stage.
TEST(FrmCopyComponentForm, GridPasteCellsAndRefusals)
{
    WithComponents(1, [](TFrmAoiFov &view, std::vector<int> ids) {
        const int comp = ids[0];
        ClearFocus(view);
        BodyOf(view, comp).WriteFocusMode(2);
        view.ActCopy->trigger();
        const double x = CompField(comp, "Xmm").toDouble(), y = CompField(comp, "Ymm").toDouble();
        const QString loc = CompField(comp, "LOC").toString();
        SetMarkAreas(x - 1, y - 1, x + 12, y + 12);

        view.ActBatchPaste->trigger();
        auto *window = view.findChild<TFrmCopyComponent *>(QStringLiteral("FrmCopyComponent"));
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isModal());
        EXPECT_EQ(window->SERow->value(), 2);
        EXPECT_EQ(window->SECol->value(), 2);
        window->SERow->setValue(3);
        EXPECT_TRUE(window->LblP2->text().contains(QStringLiteral("3")));

        double sx = 0, sy = 0;
        gMotion->GetXY(2, sx, sy);
        window->BtnSet2Click();
        EXPECT_EQ(window->Edt2->text(),
                  ProgramSetRules::FormatMm(sx) + QStringLiteral(",") + ProgramSetRules::FormatMm(sy));

        window->SERow->setValue(1);
        window->SECol->setValue(1);
        const int comps = Comps().RecordCount();
        window->BtnOK->click();
        EXPECT_TRUE(LastTimed("S3364"));
        EXPECT_EQ(Comps().RecordCount(), comps);

        window->X1 = x;
        window->Y1 = y;
        window->X2 = x + 5;
        window->Y2 = y + 4;
        window->SERow->setValue(2);
        window->SECol->setValue(2);
        EXPECT_DOUBLE_EQ(window->RowPitch(), 4);
        EXPECT_DOUBLE_EQ(window->ColPitch(), 5);
        EXPECT_EQ(window->LblRow->text(), QStringLiteral("4"));
        const int highest = gdsProgMain->YJID();
        window->BtnOK->click();
        EXPECT_EQ(TimedTexts().back(), QStringLiteral("3") + TheMessageTable().Text(QStringLiteral("S2112")));
        ASSERT_EQ(Comps().RecordCount(), comps + 3);
        const struct
        {
            const char *suffix;
            double dx, dy;
        } cells[] = {{"0102", 5, 0}, {"0201", 0, 4}, {"0202", 5, 4}};
        for (int k = 0; k < 3; ++k) {
            const int id = highest + 1 + k;
            SCOPED_TRACE(cells[k].suffix);
            EXPECT_EQ(CompField(id, "LOC").toString(), loc + QString::fromLatin1(cells[k].suffix));
            EXPECT_EQ(CompField(id, "CompName").toString(), loc + QString::fromLatin1(cells[k].suffix));
            EXPECT_NEAR(CompField(id, "Xmm").toDouble(), x + cells[k].dx, 1e-9);
            EXPECT_NEAR(CompField(id, "Ymm").toDouble(), y + cells[k].dy, 1e-9);
            EXPECT_EQ(CompField(id, "MarkID"), CompField(comp, "MarkID"));
            EXPECT_EQ(WindowCount(id), WindowCount(comp));
        }
        EXPECT_TRUE(gNcFollow.load());

        // Cells of column 2 outside every mark block (their 1 x 1 mm square reaches x + 6): one
        // component, and the count says one.
        SetMarkAreas(x - 1, y - 1, x + 5.5, y + 12);
        const int before = Comps().RecordCount();
        window->BtnOK->click();
        EXPECT_EQ(Comps().RecordCount(), before + 1);
        EXPECT_EQ(TimedTexts().back(), QStringLiteral("1") + TheMessageTable().Text(QStringLiteral("S2112")));
        EXPECT_EQ(CompField(gdsProgMain->YJID(), "LOC").toString(), loc + QStringLiteral("0201"));

        window->BtnClose->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(view.findChild<TFrmCopyComponent *>(QStringLiteral("FrmCopyComponent")));
    });
}

// Row numbers above 99 repeat the suffixes.
TEST(FrmCopyComponentForm, CellSuffixes)
{
    EXPECT_EQ(FieldViewEditing::CellSuffix(1, 1), QStringLiteral("0101"));
    EXPECT_EQ(FieldViewEditing::CellSuffix(2, 3), QStringLiteral("0203"));
    EXPECT_EQ(FieldViewEditing::CellSuffix(100, 1), QStringLiteral("0001"));
    EXPECT_EQ(FieldViewEditing::CellSuffix(999, 1000), QStringLiteral("9900"));
}

// Pad size of a ChipR without a stored pad: the box starts from Width1 x Height1 (at the view's
// resolution), Cancel keeps PadWidth and PadHeight; OK stores the box rescaled to the component's
// resolution; the wait ends when the application ends; an unlinked component gives S3063.
TEST(FieldViewPadSize, StartCancelOkAndQuit)
{
    WithComponents(1, [](TFrmAoiFov &view, std::vector<int> ids) {
        const int comp = ids[0];
        SetCompField(comp, "CompTypeId", QStringLiteral("ChipR"));
        SetCompField(comp, "PadWidth", 0);
        SetCompField(comp, "PadHeight", 0);
        SetCompField(comp, "StandardID", 1);
        const double ppm = gPixelsPerMm.load();
        SetCompField(comp, "mmvsp1", ppm * 2);
        SetCompField(comp, "Width1", 60);
        SetCompField(comp, "Height1", 40);
        ClearFocus(view);
        BodyOf(view, comp).WriteFocusMode(2);

        int boxWidth = 0, boxHeight = 0;
        QString shownWidth;
        bool boxShown = false;
        QTimer::singleShot(0, [&] {
            auto *pad = OpenPad(view);
            if (!pad)
                return;
            boxWidth = view.MarkBox->width1();
            boxHeight = view.MarkBox->height1();
            boxShown = view.MarkBox->Visible;
            shownWidth = pad->Edt_Width->text();
            pad->BtnCancel->click();
        });
        view.NSetPadClick();
        EXPECT_EQ(view.PadDialogCount, 1);
        EXPECT_EQ(boxWidth, 30);
        EXPECT_EQ(boxHeight, 20);
        EXPECT_TRUE(boxShown);
        EXPECT_EQ(shownWidth, ProgramSetRules::FormatMm(60 / (ppm * 2)));
        EXPECT_FALSE(view.MarkBox->Visible);
        EXPECT_EQ(CompField(comp, "PadWidth").toInt(), 0);
        EXPECT_EQ(CompField(comp, "PadHeight").toInt(), 0);

        QTimer::singleShot(0, [&] {
            if (auto *pad = OpenPad(view)) {
                view.MarkBox->WriteWidth1(35);
                view.MarkBox->WriteHeight1(12);
                pad->BtnOK->click();
            }
        });
        view.NSetPadClick();
        EXPECT_EQ(view.PadDialogCount, 2);
        EXPECT_EQ(CompField(comp, "PadWidth").toInt(), 70);
        EXPECT_EQ(CompField(comp, "PadHeight").toInt(), 24);

        // A stored pad is where the next sizing starts.
        QTimer::singleShot(0, [&] {
            boxWidth = view.MarkBox->width1();
            UiDispatcher::BeginShutdown();
        });
        view.NSetPadClick();
        UiDispatcher::Restart();
        EXPECT_EQ(boxWidth, 35);
        EXPECT_EQ(view.PadDialogCount, 0);
        EXPECT_FALSE(view.MarkBox->Visible);
        EXPECT_EQ(CompField(comp, "PadWidth").toInt(), 70);
        if (auto *pad = OpenPad(view))
            pad->close();

        SetCompField(comp, "StandardID", 0);
        view.NSetPadClick();
        EXPECT_TRUE(LastTimed("S3063"));
        SetCompField(comp, "StandardID", 1);
        SetCompField(comp, "CompTypeId", QStringLiteral("SOP"));
        const size_t before = TimedTexts().size();
        view.NSetPadClick();
        EXPECT_EQ(TimedTexts().size(), before);
        EXPECT_FALSE(OpenPad(view));
    });
}

// The pad window's counter: 1 after closing or Cancel (Escape too), 2 after OK; closing frees it.
TEST(FrmSetPadForm, CounterByButton)
{
    const struct
    {
        const char *how;
        int count;
    } cases[] = {{"close", 1}, {"cancel", 1}, {"escape", 1}, {"ok", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        int counter = 0;
        QPointer<TFrmSetPad> pad = new TFrmSetPad(counter);
        pad->show();
        const QString how = QString::fromLatin1(c.how);
        if (how == QLatin1String("close"))
            pad->close();
        else if (how == QLatin1String("cancel"))
            pad->BtnCancel->click();
        else if (how == QLatin1String("escape"))
            pad->reject();
        else
            pad->BtnOK->click();
        EXPECT_EQ(counter, c.count);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(pad.isNull());
    }
}
