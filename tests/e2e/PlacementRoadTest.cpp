// The road of a board the project has not seen: design data in, the board's empty program made as
// the operator makes it (a customer, File > New, the side with its board size and board picture in
// the program settings window), its two fiducials taught in the mark editor from the live picture,
// the placement file imported with the main window's CAD import wizard (through-hole parts moved
// from pad 1 to their bodies), the imported frames fitted to the parts and the camera positions
// planned, one standard registered per part number from the live picture with the registration
// editor (ICs with a window a lead, generated in the IC pin analysis dialog; polarised parts with
// the polarity check; a part larger than one field refused and left not inspected), then boards
// with defects inspected and each defect checked in the NG list by name and position. Run on the
// simulated machine with its camera noise, light drift and sub-pixel settling, with 1 and 4 vision
// threads, on a small board (every footprint class, placement file as CSV) and a large one (ASCII
// position file).

#include "editor/CadImport.h"
#include "editor/CadPlacement.h"
#include "editor/FrameCanvas.h"
#include "editor/FrmAoiFov.h"
#include "editor/FrmCADImport.h"
#include "editor/FrmCADImport2.h"
#include "editor/FrmCADImport3.h"
#include "editor/FrmCADImport4.h"
#include "editor/FrmFileNew.h"
#include "editor/FrmMarkEdit.h"
#include "editor/FrmProgType.h"
#include "editor/FrmProgramSet.h"
#include "editor/MiniatureState.h"
#include "editor/MyFrame.h"
#include "editor/FrmNcData.h"
#include "foundation/FieldFrames.h"
#include "foundation/StandardHelpers.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsYJNG.h"
#include "foundation/store/dsFrameNG.h"
#include "machine/DoVision.h"
#include "machine/ThreadManage.h"
#include "platform/devices/SimWorld.h"
#include "standards/FrmLearn.h"
#include "standards/FrmStandardReg.h"
#include "standards/FrmStandardRegIc.h"
#include "standards/StandardRegModel.h"
#include "tests/editor/FieldViewFixture.h"
#include "tools/demo_generator/DemoProgram.h"
#include "tools/demo_generator/PlacementBoard.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <map>
#include <set>

namespace {

using e2e::MachineSession;
using namespace field_view_fixture;

constexpr int kTeachingBoards = 2;

// The offsets the operator enters per part number in the import's last step: placement point to
// body centre in the part's own frame, read off each footprint's drawing (pad 1 for through-hole
// parts, nothing for surface-mount ones).
CadPlacement::BodyOffsets BodyOffsetsOf(const PlacementBoard &board, bool byFootprint = false)
{
    CadPlacement::BodyOffsets out;
    for (const Placement &p : board.parts) {
        double dx = 0, dy = 0;
        Pad1ToBodyCentre(p.footprint, 0, dx, dy);
        if (dx != 0 || dy != 0)
            out[QString::fromStdString(byFootprint ? p.footprint : p.value).toUpper()] = QPointF(dx, dy);
    }
    return out;
}

// The main window's "Import CAD" wizard as the operator drives it: the file, comma (CSV) or space
// (ASCII), the roles location, part number (the value column, or the footprint column where values
// do not tell parts apart), X, Y and angle, the body offsets typed into the last step's grid, Finish.
// S2070 is answered by the caller's script. True when the wizard closed on Finish.
bool ImportWithWizard(const QString &placementFile, bool csv, const CadPlacement::BodyOffsets &offsets,
                      bool byFootprint = false)
{
    bool finished = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TFrmCADImport *>(w); form && form->isVisible()) {
                form->LoadCadFile(placementFile);
                form->CheckBox4->setChecked(!csv);
                form->CheckBox3->setChecked(csv);
                form->SpBtnDataSet->click();
                TFrmCADImport2 &step2 = *form->Step2();
                const std::pair<int, int> roles[] = {{0, CadImport::kRoleLocation},
                                                     {byFootprint ? 2 : 1, CadImport::kRoleItem},
                                                     {3, CadImport::kRoleX},
                                                     {4, CadImport::kRoleY},
                                                     {5, CadImport::kRoleAngle}};
                for (const auto &[column, role] : roles)
                    step2.AssignColumnRole(column, role);
                step2.Button3->click();
                form->Step3()->Button3->click();
                QTableWidget &grid = *form->Step4()->GrdBodyOffset;
                for (int row = 0; row < grid.rowCount(); ++row) {
                    const auto it = offsets.find(grid.item(row, 0)->text());
                    if (it == offsets.end())
                        continue;
                    grid.item(row, 1)->setText(QString::number(it->second.x(), 'f', 2));
                    grid.item(row, 2)->setText(QString::number(it->second.y(), 'f', 2));
                }
                form->Step4()->Button6->click();
                finished = !form->isVisible();
                if (form->isVisible())
                    form->reject();
                return;
            }
    });
    FrmMain->ActFileImportCad->trigger();
    return finished;
}

// The rest of the import through the wizard: every part checked to sit on its body, each body
// window sized over its footprint (the operator drags the imported frames, 80 x 60 pixels, over
// the parts; here written as the frame's mouse-up writes them), the camera positions made with the
// main window's "optimise camera" action and the board located again.
void FitImportedParts(const PlacementBoard &board, const DemoSetup &setup)
{
    const double ppm = setup.optics.pixelsPerMm;
    TdsNcCompM &comps = Comps();
    TdsNcCompD &windows = Windows();
    std::map<int, std::pair<int, int>> sizeOf;
    {
        AllRows all(comps);
        for (comps.First(); !comps.Eof(); comps.Next()) {
            const Placement *part = board.Find(comps.GetFieldValue(QStringLiteral("LOC")).toString().toStdString());
            ASSERT_TRUE(part);
            // On its body, through-hole parts too (the file places them at pad 1).
            double x = 0, y = 0;
            comps.GetXmmYmm(x, y);
            EXPECT_NEAR(x, part->x, 0.05) << part->ref;
            EXPECT_NEAR(y, part->y, 0.05) << part->ref;
            int w = 0, h = 0;
            PlacementWindowSize(QString::fromStdString(part->footprint), ppm, setup.windowMarginMm, w, h);
            int w1 = 0, h1 = 0, jd = 0;
            QString name, loc;
            comps.GetSizeAngleName(w1, h1, jd, name, loc);
            comps.Edit();
            comps.SetSizeAngleName(w, h, jd, name, loc);
            ASSERT_TRUE(comps.Post());
            sizeOf[comps.GetFieldValue(kYjid).toInt()] = {w, h};
        }
    }
    AllRows all(windows);
    for (windows.First(); !windows.Eof(); windows.Next()) {
        const auto it = sizeOf.find(windows.GetFieldValue(kYjid).toInt());
        ASSERT_NE(it, sizeOf.end());
        windows.Edit();
        windows.SetSizeAngle(it->second.first, it->second.second, windows.GetFieldValue(QStringLiteral("Jd")).toInt());
        ASSERT_TRUE(windows.Post());
    }
    tSession->Dialogs().Answer(true); // S2302: plan the camera positions
    FrmMain->ActEditOptimizeCamera->trigger();
    // The planning leaves the board to be located again, as the operator then does.
    FrmMain->ActEditMarkCheckExecute();
    ASSERT_EQ(gBoardMoved.load(), 0);
}

// The component ids by reference and their part numbers.
struct ProgramParts
{
    std::map<QString, int> idOf;
    std::map<QString, std::vector<int>> byPartNumber; // in component order
};

ProgramParts ReadProgramParts()
{
    ProgramParts p;
    TdsNcCompM &comps = Comps();
    AllRows all(comps);
    for (comps.First(); !comps.Eof(); comps.Next()) {
        const int id = comps.GetFieldValue(kYjid).toInt();
        const QString loc = comps.GetFieldValue(QStringLiteral("LOC")).toString();
        p.idOf[loc] = id;
        p.byPartNumber[comps.GetFieldValue(QStringLiteral("CADBzName")).toString()].push_back(id);
    }
    return p;
}

// Brings the component under the camera with its frames on the field view.
bool ShowComponent(TFrmAoiFov &view, int yjid)
{
    const CompRow row = ReadComp(yjid);
    TSideDataManage &doc = *gSideDataManage;
    const int markId = row.markId >= 0 ? row.markId : doc.FirstMarkOfSide();
    double mx = row.xmm, my = row.ymm;
    if (doc.IsMarkValid(markId))
        doc.Marks[static_cast<size_t>(markId)].Transform.BoardToMachine(row.xmm, row.ymm, mx, my);
    gMotion->MoveToAndWait(2, mx, my);
    CameraMotion::GrabToFovView(200, 1);
    gEditMode = true;
    FrmMain->ActEditViewComp->setChecked(true);
    FieldFrames::ShowCompFramesInView(false);
    return !FramesOf(view, yjid).empty();
}

// Registers a standard of the component from the editor as the operator does: its frames selected,
// the editor opened, the windows worked on (beforeRegister, when given), "Register" pressed, the
// editor closed. The new standard id, 0 when refused.
int RegisterFromEditor(TFrmAoiFov &view, int yjid, QString &refusal,
                       const std::function<void(TFrmStandardReg &)> &beforeRegister = {})
{
    ClearFocus(view);
    FieldFrames::FocusCompFrames(BodyOf(view, yjid));
    int newId = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!gFrmStandardReg || gFrmStandardReg->Resolution().checked == 0)
            return;
        poll.stop();
        TFrmStandardReg &form = *gFrmStandardReg;
        if (form.BtnReg->isEnabled()) {
            if (beforeRegister)
                beforeRegister(form);
            form.BtnReg->click();
            newId = form.NewStandardId();
        }
        form.BtnCloseClick();
    });
    poll.start();
    const size_t asked = tSession->Dialogs().Calls().size();
    view.RegisterStandard();
    const auto &calls = tSession->Dialogs().Calls();
    refusal = calls.size() > asked ? calls.back().text : QString();
    return newId;
}

// The footprints inspected by lead windows: gull-wing and through-hole leads on two or four sides.
bool HasLeadWindows(const FootprintShape &shape)
{
    return shape.leadsPerSide > 0 && shape.sides >= 2;
}

// Where the operator draws a lead's window in the standard picture (the part at angle 0 about the
// picture's centre, y down, ppm pixels per mm), read off the footprint's drawing: across the lead
// its pad and 0.1 mm either side (at most 0.45 pitch, so that neighbours never overlap), along it
// from 0.3 mm inside the body to 0.1 mm past the pad's end. start is the corner on the body's side,
// end the one at the lead's tip: the drag runs outward, as the lead does.
struct LeadWindowPlace
{
    QPointF start, end;
    int angle = 0; // of the window, pointing from the body to the lead's tip (counter-clockwise, y up)
    QPointF Centre() const { return (start + end) / 2; }
};

LeadWindowPlace LeadWindowOf(const FootprintShape &shape, const FootprintLead &lead, QSizeF picture, double ppm)
{
    const double halfL = shape.bodyL / 2, halfW = shape.bodyW / 2;
    // The lead leaves the body across v (two-sided parts, the QFP's upper and lower rows) or along u.
    const bool acrossV = std::fabs(lead.padV) - halfW >= std::fabs(lead.padU) - halfL;
    const double sign = (acrossV ? lead.padV : lead.padU) < 0 ? -1 : 1;
    const double padAt = std::fabs(acrossV ? lead.padV : lead.padU);
    const double leadAt = std::fabs(acrossV ? lead.leadV : lead.leadU);
    const double inner = (acrossV ? halfW : halfL) - 0.3;
    const double outer = std::max(padAt + (acrossV ? lead.padDv : lead.padDu) / 2,
                                  leadAt + (acrossV ? lead.leadDv : lead.leadDu) / 2) +
                         0.1;
    const double half = std::min(std::max(acrossV ? lead.padDu : lead.padDv, acrossV ? lead.leadDu : lead.leadDv) / 2 + 0.1,
                                  0.45 * shape.pitch);
    const double across = acrossV ? lead.padU : lead.padV;
    // Part frame (u right, v up) to picture pixels.
    const auto toPicture = [&](double u, double v) {
        return QPointF((picture.width() - 1) / 2.0 + u * ppm, (picture.height() - 1) / 2.0 - v * ppm);
    };
    const auto point = [&](double alongNormal, double acrossOffset) {
        return acrossV ? toPicture(across + acrossOffset, sign * alongNormal)
                       : toPicture(sign * alongNormal, across + acrossOffset);
    };
    const int angle = acrossV ? (sign < 0 ? 270 : 90) : (sign < 0 ? 180 : 0);
    return {point(inner, -half), point(outer, half), angle};
}

double MeanGrey(const Bitmap24 &picture, QPointF at, int radius)
{
    const cv::Rect box = cv::Rect(static_cast<int>(std::lround(at.x())) - radius,
                                  static_cast<int>(std::lround(at.y())) - radius, 2 * radius + 1, 2 * radius + 1) &
                         cv::Rect(0, 0, picture.Width(), picture.Height());
    if (box.area() == 0)
        return 0;
    const cv::Scalar m = cv::mean(picture.View()(box));
    return (m[0] + m[1] + m[2]) / 3;
}

// The lead windows generated as the operator does in the registration editor: "IC脚分析定义"
// opens the IC pin analysis dialog on the standard picture; there one window is dragged over
// lead 1, "Add" set to the other leads, the copies found with "Auto Frame with Appointed
// Component", then OK; the editor keeps them as its IC windows. Every lead must get one window, the
// copies linked to the first.
void GenerateLeadWindows(TFrmStandardReg &form, const FootprintShape &shape)
{
    StandardRegModel &model = form.Model();
    const Bitmap24 &picture = model.StandardPicture();
    const double ppm = model.RegPixelsPerMm;
    ASSERT_FALSE(picture.IsEmpty());
    const QSizeF size(picture.Width(), picture.Height());
    const std::vector<FootprintLead> leads = FootprintLeads(shape);
    ASSERT_GE(leads.size(), 3u);
    // The picture as the operator sees it: pin 1's dot where the footprint's drawing has it, and
    // not at the mirrored place.
    {
        const double minSide = std::min(shape.bodyL, shape.bodyW);
        const double u = std::clamp(leads.front().padU, -shape.bodyL / 2 + 0.2 * minSide, shape.bodyL / 2 - 0.2 * minSide);
        const double v = -shape.bodyW / 2 + 0.22 * minSide;
        const QPointF centre((size.width() - 1) / 2, (size.height() - 1) / 2);
        const int r = std::max(1, static_cast<int>(0.06 * minSide * ppm));
        EXPECT_GT(MeanGrey(picture, centre + QPointF(u * ppm, -v * ppm), r),
                  MeanGrey(picture, centre + QPointF(u * ppm, v * ppm), r) + 60)
            << "pin 1's dot not where the drawing has it";
    }
    const LeadWindowPlace first = LeadWindowOf(shape, leads.front(), size, ppm);
    struct Made
    {
        QPointF centre;
        int width1, height1, fx;
        QString name, link;
    };
    std::vector<Made> made;
    bool shown = false;
    int drawn = 0;
    QTimer hand;
    hand.setInterval(5);
    QObject::connect(&hand, &QTimer::timeout, [&] {
        TFrmStandardRegIc *dialog = gFrmStandardRegIc;
        if (!dialog || !dialog->isVisible())
            return;
        hand.stop();
        shown = true;
        QWidget *pan = dialog->PanM;
        const QPoint start = first.start.toPoint(), end = first.end.toPoint();
        QTest::mousePress(pan, Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(end), QPointF(pan->mapToGlobal(end)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pan, &move);
        QTest::mouseRelease(pan, Qt::LeftButton, {}, end);
        drawn = static_cast<int>(dialog->VisibleFrames().size());
        dialog->SpeM->setValue(static_cast<int>(leads.size()) - 1);
        dialog->BtnGen->click();
        for (const Tmyframe *f : dialog->VisibleFrames())
            made.push_back({QPointF(f->Left + f->Width / 2.0, f->Top + f->Height / 2.0), f->width1(), f->height1(),
                            f->Fx(), f->Name, f->HelpKeyword});
        dialog->BtnConfirm->click();
    });
    hand.start();
    form.BtnGenIcPin->click();
    hand.stop();
    ASSERT_TRUE(shown) << "the IC pin analysis dialog did not open";
    ASSERT_EQ(drawn, 1);
    ASSERT_EQ(made.size(), leads.size());
    // Each lead has its window, pointing from the body to the lead's tip as the first one does; the
    // first registers the picture, the copies link to it.
    const int tolerance = static_cast<int>(std::lround(0.1 * ppm));
    std::set<size_t> taken;
    for (size_t k = 0; k < leads.size(); ++k) {
        const LeadWindowPlace place = LeadWindowOf(shape, leads[k], size, ppm);
        const QPointF want = place.Centre();
        size_t hit = made.size();
        for (size_t i = 0; i < made.size(); ++i)
            if (std::fabs(made[i].centre.x() - want.x()) <= tolerance && std::fabs(made[i].centre.y() - want.y()) <= tolerance)
                hit = i;
        ASSERT_LT(hit, made.size()) << "no window on lead " << k + 1 << " at " << want.x() << ", " << want.y();
        EXPECT_TRUE(taken.insert(hit).second) << "lead " << k + 1;
        EXPECT_EQ(made[hit].fx, place.angle) << "lead " << k + 1;
        EXPECT_EQ(made[hit].link, hit == 0 ? QStringLiteral("Register") : QStringLiteral("Link to:") + made[0].name)
            << "lead " << k + 1;
    }
    // The editor's windows: the body window and one IC window a lead.
    TdsStandardImg &images = model.WorkImg();
    int icWindows = 0;
    {
        AllRows all(images);
        for (images.First(); !images.Eof(); images.Next())
            if (images.GetFieldValue(QStringLiteral("InspectKind")).toString() == QLatin1String("IC"))
                ++icWindows;
    }
    EXPECT_EQ(icWindows, static_cast<int>(leads.size()));
}

// The text of the last message the program showed, for a failure's explanation.
std::string LastMessage()
{
    const auto &calls = tSession->Dialogs().Calls();
    return calls.empty() ? std::string() : calls.back().text.toStdString();
}

// The board's empty program made as the operator makes it: the customer added in the customer
// window, "新建程序" with the program's name and that customer, OK; then the program settings window with the new side's origin and board
// size, OK, and its board picture made when the window offers it.
void NewProgramThroughWindows(const QString &name, const QString &customer, const DemoSetup &setup)
{
    // A fresh machine has no customer yet: one is added in the customer window.
    bool saved = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TFrmProgType *>(w); form && form->isVisible()) {
                form->BtnNew->click();
                QTest::keyClicks(form->EdTypeName, customer);
                form->BtnSave->click();
                saved = form->Saved();
                form->BtnClose->click();
                if (form->isVisible())
                    form->reject();
                return;
            }
    });
    FrmMain->ActFileProgType->trigger();
    ASSERT_TRUE(saved) << LastMessage();
    bool confirmed = false;
    QString chosen;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TFrmFileNew *>(w); form && form->isVisible()) {
                QTest::keyClicks(form->EdProgName, name);
                form->DBLCType->setCurrentIndex(form->DBLCType->findText(customer));
                chosen = form->DBLCType->currentText();
                form->BtnConfirm->click();
                confirmed = !form->isVisible();
                if (form->isVisible())
                    form->reject();
                return;
            }
    });
    FrmMain->ActFileNew->trigger();
    ASSERT_TRUE(confirmed) << "customer '" << chosen.toStdString() << "': " << LastMessage();
    ASSERT_TRUE(gProgramOpen.load());
    ASSERT_EQ(gProgName, name);

    FrmMain->ActEditProgSetingExecute();
    QPointer<TFrmProgramSet> set = FrmMain->findChild<TFrmProgramSet *>(QStringLiteral("FrmProgramSet"));
    ASSERT_TRUE(set && set->isVisible()) << LastMessage();
    ASSERT_TRUE(set->NewSideMode());
    ASSERT_FALSE(set->CBSide->currentText().isEmpty());
    const auto typed = [](QLineEdit *box, double mm) {
        box->clear();
        QTest::keyClicks(box, QString::number(mm, 'f', 3));
    };
    typed(set->Edt_zbx0, setup.boardOffsetX);
    typed(set->Edt_zby0, setup.boardOffsetY);
    typed(set->Edt_PcbWidthMm, setup.board.widthMm);
    typed(set->Edt_PcbHeightMm, setup.board.heightMm);
    tSession->Dialogs().Answer(true); // S2337: make the side's board picture
    set->BtnConfirm->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(set) << LastMessage();
    ASSERT_TRUE(gSideDataManage && !gSideDataManage->SideName.isEmpty());
    double x0 = 0, y0 = 0, w = 0, h = 0;
    bool inner = false;
    gSideDataManage->ProgSide->GetBoardRect(x0, y0, w, h, inner);
    EXPECT_NEAR(x0, setup.boardOffsetX, 0.001);
    EXPECT_NEAR(y0, setup.boardOffsetY, 0.001);
    EXPECT_NEAR(w, setup.board.widthMm, 0.001);
    EXPECT_NEAR(h, setup.board.heightMm, 0.001);
    EXPECT_TRUE(gMiniatureScale > 0 && !gMiniatureBitmap.IsEmpty()) << "the side's board picture";
}

// The two fiducials taught in the mark editor from the live picture as the operator does: the stage
// over each fiducial, the field view's box dragged over the disc and its clear ring, "Define Mark"
// answered yes, then Save; the mark check then locates the board on the new templates, and the
// board transform must put the board where the simulated machine holds it.
void TeachFiducialsInMarkEditor(const std::vector<BoardMark> &marks, double ppm)
{
    ASSERT_EQ(marks.size(), 2u);
    FrmMain->ActEditSetMark->trigger();
    QPointer<TFrmMarkEdit> editor = TFrmMarkEdit::Instance();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(gFrmAoiFov && gFrmAoiFov->MarkBox);
    // Where the simulated machine holds a board point, in the stage's board coordinates.
    const auto onStage = [](double bx, double by) {
        double ox = 0, oy = 0, zx = 0, zy = 0;
        TheSimWorld().BoardOffset(ox, oy);
        gMotion->BoardToMachine(2, 0, 0, zx, zy);
        return std::pair{bx + ox - zx, by + oy - zy};
    };
    for (int n = 1; n <= 2; ++n) {
        const BoardMark &mark = marks[static_cast<size_t>(n - 1)];
        const auto [sx, sy] = onStage(mark.x, mark.y);
        gMotion->MoveToAndWait(2, sx, sy);
        CameraMotion::GrabToFovView(200, 1);
        const int side = 2 * static_cast<int>(std::lround(1.5 * mark.diameterMm * ppm));
        Tmyframe &box = *gFrmAoiFov->MarkBox;
        box.WriteWidth1(side);
        box.WriteHeight1(side);
        box.Left = gCameraWidth.load() / 2 - side / 2;
        box.Top = gCameraHeight.load() / 2 - side / 2;
        box.Visible = true;
        box.Repaint();
        tSession->Dialogs().Answer(true); // S2061: define the mark
        editor->SetPictureM(n);
        ASSERT_TRUE(editor->Work().Mark(n).HasTemplate()) << "fiducial " << n;
        EXPECT_NEAR(editor->Work().Mark(n).mx, sx, 0.05) << "fiducial " << n;
        EXPECT_NEAR(editor->Work().Mark(n).my, sy, 0.05) << "fiducial " << n;
    }
    const size_t asked = tSession->Dialogs().Calls().size();
    ASSERT_TRUE(editor->BtnSaveClick())
        << (tSession->Dialogs().Calls().size() > asked ? tSession->Dialogs().Calls().back().text.toStdString() : "");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The main window's mark check locates the board on the templates just taught.
    FrmMain->ActEditMarkCheckExecute();
    ASSERT_EQ(gBoardMoved.load(), 0);
    TSideDataManage &doc = *gSideDataManage;
    const int markId = doc.FirstMarkOfSide();
    ASSERT_TRUE(doc.IsMarkValid(markId));
    const TMarkData &located = doc.Marks[static_cast<size_t>(markId)];
    ASSERT_TRUE(located.Found);
    for (const auto &[bx, by] : {std::pair{marks[0].x, marks[0].y}, std::pair{marks[1].x, marks[1].y},
                                 std::pair{(marks[0].x + marks[1].x) / 2, (marks[0].y + marks[1].y) / 2}}) {
        double mx = 0, my = 0;
        located.Transform.BoardToMachine(bx, by, mx, my);
        const auto [sx, sy] = onStage(bx, by);
        EXPECT_NEAR(mx, sx, 0.05) << "board point " << bx << ", " << by;
        EXPECT_NEAR(my, sy, 0.05) << "board point " << bx << ", " << by;
    }
}

// A part larger than one field: the registration refuses it by name, and each of its components
// (every one tried in the editor) comes out masked, shown as such in the component list.
void RefusedAsTooBig(TFrmAoiFov &view, const std::vector<int> &ids, const QString &firstRefusal,
                     std::set<QString> &notInspected)
{
    const QString tooBig = TheMessageTable().Text(QStringLiteral("S1703"));
    for (size_t i = 0; i < ids.size(); ++i) {
        const int id = ids[i];
        const QString loc = CompField(id, "LOC").toString();
        QString refusal = firstRefusal;
        if (i > 0) {
            ASSERT_TRUE(ShowComponent(view, id));
            EXPECT_EQ(RegisterFromEditor(view, id, refusal), 0) << loc.toStdString();
        }
        EXPECT_EQ(refusal, tooBig + QStringLiteral("[") + loc + QStringLiteral("]"));
        EXPECT_EQ(CompField(id, "Mask").toString(), QStringLiteral("Y")) << loc.toStdString();
        notInspected.insert(loc);
    }
    ASSERT_TRUE(gFrmNcData);
    const QAbstractItemModel *list = gFrmNcData->GrdM->model();
    int maskColumn = -1;
    for (int c = 0; list && c < list->columnCount(); ++c)
        if (list->headerData(c, Qt::Horizontal).toString().compare(QLatin1String("Mask"), Qt::CaseInsensitive) == 0)
            maskColumn = c;
    ASSERT_GE(maskColumn, 0);
    EXPECT_FALSE(gFrmNcData->GrdM->isColumnHidden(maskColumn));
}

// A shifted IC is caught by its lead windows: on the last board every lead window of the component
// came out NG ("IC NG"). Its first NG name is theirs, unless its body window fails as well and
// names it first.
void ExpectCalledByLeadWindows(int yjid, const Placement &part)
{
    TdsFrameNG &windows = gThreadManage->FrameNG();
    int leadWindows = 0, called = 0;
    for (windows.First(); !windows.Eof(); windows.Next()) {
        int id = 0, idd = 0;
        windows.GetIds(id, idd);
        QString loc, name, result, ngType;
        int width = 0, height = 0, angle = 0;
        double x = 0, y = 0, dx = 0, dy = 0, da = 0, cy = 0;
        windows.GetWindow(loc, name, width, height, angle, x, y);
        windows.GetNGResult(result);
        windows.GetDeviation0(dx, dy, da, cy, ngType);
        if (id != yjid || !loc.startsWith(QLatin1String("IC")))
            continue;
        ++leadWindows;
        if (ngType == QLatin1String("IC NG"))
            ++called;
    }
    const int leads = static_cast<int>(FootprintLeads(*FindFootprint(part.footprint)).size());
    EXPECT_EQ(leadWindows, leads) << part.ref;
    EXPECT_EQ(called, leads) << part.ref << ": lead windows NG";
}

struct BoardFigures
{
    int found = 0, missed = 0, falseCalls = 0;
};

// One row of the NG list: the component's first NG name and where the list puts it (board mm).
struct NgEntry
{
    QString name;
    double x = 0, y = 0;
};

// The NG components of the last board by reference.
std::map<QString, NgEntry> NgOfBoard()
{
    std::map<QString, NgEntry> out;
    TdsYJNG &table = gThreadManage->YJNG();
    for (table.First(); !table.Eof(); table.Next()) {
        int id = 0, sid = 0, angle = 0;
        QString loc, name, item;
        NgEntry e;
        table.GetComponent(id, sid, angle, loc, name, item);
        table.GetFirstNGName(e.name);
        table.GetPosition(e.x, e.y);
        if (id > 0 && !e.name.isEmpty() && e.name != QLatin1String("OK"))
            out[loc] = e;
    }
    return out;
}

// Whether the part's pads are the same when it is turned by 180 degrees: then a reversed part sits
// on its own pads and only its polarity mark is out of place.
bool SameWhenTurned(const FootprintShape &shape)
{
    const std::vector<FootprintLead> leads = FootprintLeads(shape);
    for (const FootprintLead &l : leads) {
        bool found = false;
        for (const FootprintLead &m : leads)
            found = found || (std::fabs(l.padU + m.padU) < 0.01 && std::fabs(l.padV + m.padV) < 0.01);
        if (!found)
            return false;
    }
    return true;
}

// The first NG name of a defect part, by the ranking of NG names (Wrong part first): a part reversed
// on its own pads fails its body window's polarity check ("Polarity"); any other defect fails the body
// window's comparison ("Wrong part"), whatever its lead windows say.
QString NgNameOf(PlacementDefect defect, const Placement &part)
{
    const bool reversedOnItsPads =
        defect == PlacementDefect::ReversedPolarity && SameWhenTurned(*FindFootprint(part.footprint));
    return TheMessageTable().Text(reversedOnItsPads ? QStringLiteral("S3023") : QStringLiteral("S3022"));
}

struct RoadCase
{
    const char *name;
    bool csv;
    int threads;
    bool byFootprint = false; // the footprint column as part number (the values repeat across footprints)
};

void PrintTo(const RoadCase &c, std::ostream *os)
{
    *os << c.name << ", " << c.threads << " thread(s)";
}

class PlacementRoad : public ::testing::TestWithParam<RoadCase>
{
};

TEST_P(PlacementRoad, ProgrammedTaughtAndInspected)
{
    const RoadCase rc = GetParam();
    const PlacementBoard good = rc.csv ? SmallPlacementBoard() : LargePlacementBoard();
    DemoSetup setup = DefaultDemoSetup();
    setup.board.widthMm = good.widthMm;
    setup.board.heightMm = good.heightMm;
    setup.board.marks = good.marks;
    const double ppm = setup.optics.pixelsPerMm;

    MachineSession session(rc.threads);
    tSession = &session;
    ASSERT_TRUE(session.Prepare(DefaultDemoSetup(), DefaultDemoSetup().board)) << session.Error().toStdString();
    // The design data: the placement file as the design tool exports it.
    const QString placementFile = session.Folder().path() + (rc.csv ? QStringLiteral("/board.csv") : QStringLiteral("/board.pos"));
    QString error;
    ASSERT_TRUE(WritePlacementFile(placementFile, rc.csv ? PlacementCsv(good) : PlacementAscii(good), error))
        << error.toStdString();
    const BoardPicture goodPicture = good.Render(ppm);

    std::map<std::string, BoardFigures> figures;
    std::set<QString> notRegistered;
    session.Run([&] {
        TheSimWorld().SetBoardPicture(goodPicture);
        // The board's empty program: File > New, then its side in the program settings window.
        ASSERT_NO_FATAL_FAILURE(NewProgramThroughWindows(QStringLiteral("BOARD1"), QStringLiteral("ROAD"), setup));
        ASSERT_TRUE(gFrmAoiFov);
        TFrmAoiFov &view = *gFrmAoiFov;
        RegisterStandardRegForm();
        ASSERT_NO_FATAL_FAILURE(TeachFiducialsInMarkEditor(good.marks, ppm));
        // The placement file through the import wizard, the imported frames fitted to the parts and
        // the camera positions planned.
        session.Dialogs().Answer(true); // S2070: replace the side's components
        ASSERT_TRUE(ImportWithWizard(placementFile, rc.csv, BodyOffsetsOf(good, rc.byFootprint), rc.byFootprint));
        ASSERT_EQ(ReadProgramParts().idOf.size(), good.parts.size());
        FitImportedParts(good, setup);

        // One standard per part number, registered from its first component and linked to the rest.
        const ProgramParts parts = ReadProgramParts();
        for (const auto &[partNumber, ids] : parts.byPartNumber) {
            SCOPED_TRACE(partNumber.toStdString());
            ASSERT_TRUE(ShowComponent(view, ids.front()));
            QString refusal;
            const Placement *part = good.Find(CompField(ids.front(), "LOC").toString().toStdString());
            ASSERT_TRUE(part);
            const FootprintShape *shape = FindFootprint(part->footprint);
            ASSERT_TRUE(shape);
            // A polarised part gets "Polarity" and "Check angle" on its body window, so that a part
            // turned by 180 degrees fails as reversed; leaded parts get one window per lead.
            const int standardId = RegisterFromEditor(view, ids.front(), refusal, [shape](TFrmStandardReg &form) {
                if (shape->polarized) {
                    form.C_JX->setChecked(true);
                    form.C_JDYZ->setChecked(true);
                }
                if (HasLeadWindows(*shape))
                    GenerateLeadWindows(form, *shape);
            });
            if (standardId <= 0) {
                RefusedAsTooBig(view, ids, refusal, notRegistered);
                continue;
            }
            if (ids.size() > 1)
                StandardHelpers::LinkStandardToComps(ProgramStandardTables(),
                                                     ProgramCompTables(),
                                                     std::vector<int>(ids.begin() + 1, ids.end()), standardId,
                                                     TheStandardHelperHost());
        }
        gEditMode = false;
        // Teaching: good boards inspected with study on; the windows that fail open the learning
        // window one at a time and the operator studies each, the others learn by themselves.
        gNgReviewMode = 0;
        gSavePass = false;
        gStudyMode = 0;
        gPauseMode = 2;
        int studied = 0;
        QTimer operatorHand;
        int lastWindow = -1;
        QObject::connect(&operatorHand, &QTimer::timeout, [&] {
            TFrmLearn *form = gFrmLearn;
            if (!form || !form->isVisible() || !form->isModal())
                return;
            if (form->LearnRecord().YJIDD == lastWindow)
                return;
            if (!form->StudyAct->isEnabled()) {
                form->CloseAct->trigger();
                return;
            }
            lastWindow = form->LearnRecord().YJIDD;
            form->LearnAutoCheck->setChecked(true);
            form->BtnStudy->click();
            ++studied;
        });
        operatorHand.start(5);
        for (int board = 0; board < kTeachingBoards; ++board) {
            lastWindow = -1;
            ASSERT_TRUE(session.InspectBoard(120000)) << MachineSession::ResultText();
        }
        operatorHand.stop();
        std::printf("[ road ] %s board: %d windows studied in the learning window\n", rc.name, studied);
        gNgReviewMode = 2;
        gStudyMode = 1;
        gPauseMode = 1;

        // The boards: good, one defect of each kind, bare.
        PlacementBoard defects = good;
        const std::vector<std::pair<std::string, PlacementDefect>> wanted =
            rc.csv ? std::vector<std::pair<std::string, PlacementDefect>>{{"R1", PlacementDefect::Missing},
                                                                           {"C1", PlacementDefect::Shifted},
                                                                           {"C3", PlacementDefect::Turned},
                                                                           {"U2", PlacementDefect::SolderBridge},
                                                                           {"Q1", PlacementDefect::ReversedPolarity},
                                                                           {"U3", PlacementDefect::ReversedPolarity},
                                                                           {"U1", PlacementDefect::Shifted}}
                   : std::vector<std::pair<std::string, PlacementDefect>>{{"R1", PlacementDefect::Missing},
                                                                           {"C1", PlacementDefect::Shifted},
                                                                           {"C2", PlacementDefect::Turned},
                                                                           {"U2", PlacementDefect::SolderBridge},
                                                                           {"Q1", PlacementDefect::ReversedPolarity},
                                                                           {"U4", PlacementDefect::ReversedPolarity},
                                                                           {"U3", PlacementDefect::Shifted}};
        for (const auto &[ref, defect] : wanted)
            ASSERT_TRUE(defects.SetDefect(ref, defect)) << ref;
        const struct
        {
            const char *name;
            BoardPicture picture;
        } boards[] = {{"good", goodPicture}, {"defects", defects.Render(ppm)}, {"bare", good.RenderBare(ppm)}};
        for (const auto &b : boards) {
            SCOPED_TRACE(b.name);
            TheSimWorld().SetBoardPicture(b.picture);
            ASSERT_TRUE(session.InspectBoard(120000)) << MachineSession::ResultText();
            const std::map<QString, NgEntry> ng = NgOfBoard();
            std::set<QString> expected;
            const std::string which = b.name;
            if (which == "defects")
                for (const auto &[ref, defect] : wanted)
                    expected.insert(QString::fromStdString(ref));
            if (which == "bare")
                for (const Placement &p : good.parts)
                    expected.insert(QString::fromStdString(p.ref));
            for (const QString &ref : notRegistered)
                expected.erase(ref);
            BoardFigures &f = figures[which];
            for (const QString &ref : expected) {
                if (ng.count(ref))
                    ++f.found;
                else
                    ++f.missed;
                EXPECT_TRUE(ng.count(ref)) << ref.toStdString() << " (" << good.Find(ref.toStdString())->footprint
                                           << ") not called";
            }
            for (const auto &[ref, entry] : ng) {
                if (!expected.count(ref)) {
                    ++f.falseCalls;
                    ADD_FAILURE() << ref.toStdString() << " called " << entry.name.toStdString();
                    continue;
                }
                // Listed where the part is, so that the operator finds it on the board.
                const Placement *part = good.Find(ref.toStdString());
                EXPECT_NEAR(entry.x, part->x, 0.05) << ref.toStdString();
                EXPECT_NEAR(entry.y, part->y, 0.05) << ref.toStdString();
            }
            if (which == "defects") {
                for (const auto &[ref, defect] : wanted) {
                    const auto called = ng.find(QString::fromStdString(ref));
                    if (called == ng.end())
                        continue;
                    const Placement &part = *good.Find(ref);
                    std::printf("[ road ] %s board: %s (%s) %s called \"%s\"\n", rc.name, ref.c_str(),
                                part.footprint.c_str(), PlacementDefectName(defect),
                                called->second.name.toUtf8().constData());
                    if (defect == PlacementDefect::Shifted && HasLeadWindows(*FindFootprint(part.footprint))) {
                        ExpectCalledByLeadWindows(parts.idOf.at(QString::fromStdString(ref)), part);
                        continue;
                    }
                    EXPECT_EQ(called->second.name, NgNameOf(defect, part)) << ref;
                }
            }
            for (const QString &ref : notRegistered)
                EXPECT_FALSE(ng.count(ref)) << ref.toStdString() << " is not inspected yet called NG";
        }
    });
    ASSERT_TRUE(session.Started());
    std::printf("[ road ] %s board, %zu parts, %d thread(s), %zu not inspected (larger than a field):", rc.name,
                good.parts.size(), rc.threads, notRegistered.size());
    for (const char *b : {"good", "defects", "bare"})
        std::printf(" %s found %d missed %d false %d;", b, figures[b].found, figures[b].missed, figures[b].falseCalls);
    std::printf("\n");
}

INSTANTIATE_TEST_SUITE_P(Boards, PlacementRoad,
                         ::testing::Values(RoadCase{"small", true, 1}, RoadCase{"small", true, 4},
                                           RoadCase{"large", false, 1, true}, RoadCase{"large", false, 4, true}),
                         [](const auto &info) {
                             return std::string(info.param.name) + std::to_string(info.param.threads) + "Threads";
                         });

// The import wizard of the main window reads both placement files of the small board into its
// empty program: every part with its value as part number, surface-mount parts at the file's
// position; through-hole parts, which the file places at pad 1, on their body centres through the
// body offsets entered per part number, turned with each part.
TEST(PlacementImport, WizardReadsBothFormats)
{
    const PlacementBoard good = SmallPlacementBoard();
    for (const bool csv : {true, false}) {
        SCOPED_TRACE(csv ? "CSV" : "ASCII");
        DemoSetup setup = DefaultDemoSetup();
        setup.board.widthMm = good.widthMm;
        setup.board.heightMm = good.heightMm;
        setup.board.marks = good.marks;
        MachineSession session(1);
        tSession = &session;
        ASSERT_TRUE(session.Prepare(DefaultDemoSetup(), DefaultDemoSetup().board)) << session.Error().toStdString();
        const QString text = csv ? PlacementCsv(good) : PlacementAscii(good);
        const QString placementFile = session.Folder().path() + (csv ? QStringLiteral("/board.csv") : QStringLiteral("/board.pos"));
        QString error;
        ASSERT_TRUE(WritePlacementFile(placementFile, text, error)) << error.toStdString();
        const BoardPicture picture = good.Render(setup.optics.pixelsPerMm);
        ASSERT_TRUE(WritePlacementProgram(setup, picture, {}, session.ProgramFile(), error)) << error.toStdString();
        bool finished = false;
        std::map<QString, std::pair<QPointF, QString>> placed;
        session.Run([&] {
            TheSimWorld().SetBoardPicture(picture);
            ASSERT_TRUE(session.OpenProgram());
            FrmMain->ActEditMarkCheckExecute();
            ASSERT_EQ(gBoardMoved.load(), 0);
            session.Dialogs().Answer(true); // S2070: replace the side's components
            finished = ImportWithWizard(placementFile, csv, BodyOffsetsOf(good));
            TdsNcCompM &comps = Comps();
            AllRows all(comps);
            for (comps.First(); !comps.Eof(); comps.Next()) {
                double x = 0, y = 0;
                comps.GetXmmYmm(x, y);
                placed[comps.GetFieldValue(QStringLiteral("LOC")).toString()] = {
                    QPointF(x, y), comps.GetFieldValue(QStringLiteral("CADBzName")).toString()};
            }
        });
        ASSERT_TRUE(session.Started());
        EXPECT_TRUE(finished);
        const std::vector<Placement> rows = ReadPlacementText(text);
        ASSERT_EQ(placed.size(), rows.size());
        int throughHole = 0;
        for (const Placement &row : rows) {
            SCOPED_TRACE(row.ref);
            const auto it = placed.find(QString::fromStdString(row.ref));
            ASSERT_NE(it, placed.end());
            const Placement *part = good.Find(row.ref);
            ASSERT_TRUE(part);
            if (part->x != row.x || part->y != row.y)
                ++throughHole;
            // On the body centre, through the located fiducials: within the measuring of the marks.
            EXPECT_NEAR(it->second.first.x(), part->x, 0.05);
            EXPECT_NEAR(it->second.first.y(), part->y, 0.05);
            EXPECT_EQ(it->second.second, QString::fromStdString(row.value).toUpper()); // part numbers in capitals
        }
        EXPECT_EQ(throughHole, 7); // the file does place the through-hole parts at pad 1
    }
}

} // namespace
