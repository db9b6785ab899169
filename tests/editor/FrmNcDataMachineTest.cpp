// The component data window docked in the main window of the simulated machine with the demo
// program open: stage moves to the components and camera positions, the whole offset under the
// camera, and the standard picture and tolerance boxes of the current window.

#include "editor/FrmNcData.h"

#include "editor/NcDataRules.h"
#include "editor/ProgramFileActions.h"
#include "foundation/ImageHelpers.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "machine/ThreadManage.h"
#include "tests/editor/FieldViewFixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <map>

using namespace field_view_fixture;

namespace {

constexpr double kStageTolerance = 0.01; // mm; the stage ends on whole pulses

// The data page active and the data window on it.
TFrmNcData &DataWindow()
{
    // The page is switched first and gFrmNcData is read after it, so every caller works with the
    // window of a current data page.
    FrmMain->PcMain->setCurrentWidget(FrmMain->TsData);
    EXPECT_TRUE(gFrmNcData);
    return *gFrmNcData;
}

// Reads with the same first argument, 2, that the tests pass to MoveToAndWait, so a read position
// can be compared with a commanded one.
void StagePosition(double &x, double &y)
{
    gMotion->GetXY(2, x, y);
}

// Where the window has to send the stage for the current component: its window's position for a
// Jt0 of 0 or less, through the component's mark when that is valid.
void ExpectedTarget(double &mx, double &my)
{
    // Works on the current rows of both tables: a caller has to stand on the right component, and
    // for a Jt0 of 0 or less on the right window, before calling.
    TSideDataManage &doc = *gSideDataManage;
    int markId = -1, jt0 = 0;
    double x = 0, y = 0;
    Comps().GetMarkID(markId);
    Comps().GetJt0(jt0);
    Comps().GetXmmYmm(x, y);
    if (jt0 <= 0)
        Windows().GetXmmYmm(x, y);
    // Without a valid mark the board position is itself the expected machine position;
    // BoardToMachine replaces it otherwise.
    mx = x;
    my = y;
    if (doc.IsMarkValid(markId))
        doc.Marks[static_cast<size_t>(markId)].Transform.BoardToMachine(x, y, mx, my);
}

// The owner is kept beside the position so that a test can look up the component's batch later and
// decide whether this window had to move.
struct WindowAt
{
    int owner = 0;
    double x = 0, y = 0;
};

// Every window by YJIDD with its component and position.
std::map<int, WindowAt> WindowPositions()
{
    std::map<int, WindowAt> out;
    // The guard lives until the return, so the walk covers the windows of all components and not
    // just those of the current one.
    AllRows all(Windows());
    for (Windows().First(); !Windows().Eof(); Windows().Next()) {
        int id = 0;
        WindowAt w;
        Windows().GetYjidYjidd(w.owner, id);
        Windows().GetXmmYmm(w.x, w.y);
        out[id] = w;
    }
    return out;
}

// Gives the field's index in the component data set, which the sort test passes on as the clicked
// grid column. Case is ignored; an unknown field gives -1.
int ColumnOf(const char *field)
{
    TClientDataSet &data = Comps().DataSet();
    for (int i = 0; i < data.FieldCount(); ++i)
        if (data.Fields(i)->FieldName().compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// Walks the components with the navigator and compares the stage with ExpectedTarget after each
// step. The component whose JT0 is set to 0 covers the branch that goes to the window's position
// instead of the component's.
TEST(NcDataOnTheMachine, AutoMoveSendsTheStageToEveryComponent)
{
    WithFieldView([](TFrmAoiFov &, int) {
        TFrmNcData &form = DataWindow();
        Comps().First();
        form.CkbNcAutoMove->setChecked(true);
        // Auto move and gNcFollow exclude each other here: ticking the box clears the flag, and
        // unticking it at the end has to set it again.
        EXPECT_FALSE(gNcFollow.load());
        const int count = Comps().RecordCount();
        ASSERT_GE(count, 3);
        // One component reached at its window.
        Comps().Next();
        int secondId = 0;
        Comps().GetYJID(secondId);
        SetCompField(secondId, "JT0", 0);
        Comps().First();
        std::map<int, int> reached;
        // Step 0 clicks nothing, so the stage must already stand at the first component. Each
        // later step needs one click to move both the current row and the stage.
        for (int step = 0; step < count; ++step) {
            if (step > 0)
                form.NvgNext->click();
            int yjid = 0;
            Comps().GetYJID(yjid);
            double wantX = 0, wantY = 0, x = 0, y = 0;
            ExpectedTarget(wantX, wantY);
            StagePosition(x, y);
            EXPECT_NEAR(x, wantX, kStageTolerance) << "component " << yjid;
            EXPECT_NEAR(y, wantY, kStageTolerance) << "component " << yjid;
            // Counting by YJID proves that the clicks really advance: with 3 components, a click
            // that stays on the same row leaves 2 keys after 3 steps, and the size check fails
            // even though every position matched.
            ++reached[yjid];
        }
        EXPECT_EQ(static_cast<int>(reached.size()), count);
        form.CkbNcAutoMove->setChecked(false);
        EXPECT_TRUE(gNcFollow.load());
    });
}

TEST(NcDataOnTheMachine, GotoCurrentReachesAJt0ZeroComponentAtItsWindow)
{
    WithFieldView([](TFrmAoiFov &view, int yjid) {
        TFrmNcData &form = DataWindow();
        ASSERT_GE(WindowCount(yjid), 1);
        SetCompField(yjid, "JT0", 0);
        ASSERT_TRUE(Comps().Locate(kYjid, yjid));
        // The current window away from the component's own position.
        Windows().Last();
        int owner = 0, windowId = 0;
        Windows().GetYjidYjidd(owner, windowId);
        double wx = 0, wy = 0;
        Windows().GetXmmYmm(wx, wy);
        // 1.5 mm is 150 times the stage tolerance, so a move to the window's former position
        // cannot pass for the right one.
        SetWindowField(windowId, "Xmm", wx + 1.5);
        // ExpectedTarget reads the current rows, so both are located again after the edit. The
        // component comes first because the windows in reach depend on it.
        ASSERT_TRUE(Comps().Locate(kYjid, yjid));
        ASSERT_TRUE(Windows().Locate(kYjidd, windowId));
        // Parks the stage elsewhere, so that a click without any move is not mistaken for a
        // success.
        gMotion->MoveToAndWait(2, 5, 5);
        double wantX = 0, wantY = 0, x = 0, y = 0;
        ExpectedTarget(wantX, wantY);
        form.BtnNcGotoCurrent->click();
        StagePosition(x, y);
        EXPECT_NEAR(x, wantX, kStageTolerance);
        EXPECT_NEAR(y, wantY, kStageTolerance);
        // The component's frames are in focus on the rebuilt view.
        std::vector<TFrameModel *> frames = FramesOf(view, yjid);
        // An empty list would let the loop below pass without checking a single frame.
        ASSERT_FALSE(frames.empty());
        for (TFrameModel *frame : frames)
            EXPECT_EQ(frame->FocusMode(), 2);
    });
}

// Splits the components into two batches by Jt90, puts the camera a known distance from one
// component's body window, and expects the batch with Jt90 0 to shift by exactly that distance
// together with its windows, while the other batch stays.
TEST(NcDataOnTheMachine, WholeOffsetOnAnXmmSortMovesTheBatchOnceUnderTheCamera)
{
    WithFieldView([](TFrmAoiFov &view, int yjid) {
        TFrmNcData &form = DataWindow();
        // The last two components come from another CAD batch; the rest were made by hand (0).
        std::map<int, std::pair<double, double>> before;
        // The map is ordered by YJID, so the walk order is kept separately; "the last two" refers
        // to this order.
        std::vector<int> ids;
        {
            AllRows all(Comps());
            for (Comps().First(); !Comps().Eof(); Comps().Next()) {
                int id = 0;
                double x = 0, y = 0;
                Comps().GetYJID(id);
                Comps().GetXmmYmm(x, y);
                before[id] = {x, y};
                ids.push_back(id);
            }
        }
        // Four components are the least that leave two in each batch.
        ASSERT_GE(ids.size(), 4u);
        // With 5 components, indexes 3 and 4 get batch 7 and indexes 0 to 2 get batch 0.
        for (size_t i = 0; i < ids.size(); ++i)
            SetCompField(ids[i], "Jt90", i + 2 >= ids.size() ? 7 : 0);
        const std::map<int, WindowAt> windowsBefore = WindowPositions();
        // Under a sort on Xmm, changing Xmm can move a row within the order. A walk that edits as
        // it goes could then meet a component twice or skip it, which the exact offsets checked
        // below would reveal.
        form.GrdMTitleClick(ColumnOf("Xmm"));
        ASSERT_TRUE(Comps().Locate(kYjid, yjid));
        // The camera 2 mm right of and 1 mm above the reference component's body window.
        double bodyX = 0, bodyY = 0;
        ASSERT_TRUE(NcDataRules::BodyWindowPosition(Windows(), yjid, bodyX, bodyY));
        ASSERT_TRUE(Comps().Locate(kYjid, yjid));
        int markId = -1;
        Comps().GetMarkID(markId);
        TSideDataManage &doc = *gSideDataManage;
        // The camera's target is chosen in board coordinates and taken through the mark when there
        // is a valid one; otherwise the board values serve as machine values.
        double mx = bodyX + 2, my = bodyY + 1;
        if (doc.IsMarkValid(markId))
            doc.Marks[static_cast<size_t>(markId)].Transform.BoardToMachine(bodyX + 2, bodyY + 1, mx, my);
        gMotion->MoveToAndWait(2, mx, my);
        double px = 0, py = 0, bx = 0, by = 0;
        // The stage ends on whole pulses, so the offset is computed from where it really stopped.
        // Taking the nominal 2 and 1 mm could fail the 1e-6 comparisons below by the rounding
        // alone.
        StagePosition(px, py);
        bx = px;
        by = py;
        if (doc.IsMarkValid(markId))
            doc.Marks[static_cast<size_t>(markId)].Transform.MachineToBoard(px, py, bx, by);
        const double dx = bx - bodyX, dy = by - bodyY;

        // Answering No must leave the data alone. The first component belongs to the batch that
        // would move, so its unchanged Xmm shows it.
        tSession->Dialogs().Answer(false);
        form.BtnNcWholeMove->click();
        EXPECT_EQ(CompField(ids.front(), "Xmm").toDouble(), before[ids.front()].first);

        tSession->Dialogs().Answer(true);
        form.BtnNcWholeMove->click();
        // The question has to name the side whose components are about to move.
        EXPECT_TRUE(tSession->Dialogs().Calls().back().text.contains(doc.SideName));
        for (size_t i = 0; i < ids.size(); ++i) {
            const bool inBatch = i + 2 < ids.size();
            const auto [x0, y0] = before[ids[i]];
            EXPECT_NEAR(CompField(ids[i], "Xmm").toDouble(), x0 + (inBatch ? dx : 0), 1e-6) << ids[i];
            EXPECT_NEAR(CompField(ids[i], "Ymm").toDouble(), y0 + (inBatch ? dy : 0), 1e-6) << ids[i];
        }
        for (const auto &[id, w] : WindowPositions()) {
            // The owner's batch decides for a window, so windows must follow their component and
            // not their own order in the table.
            const bool inBatch = CompField(w.owner, "Jt90").toInt() == 0;
            // The lookup throws for a YJIDD that was not there before, so a window added by the
            // move fails the test too.
            const WindowAt &was = windowsBefore.at(id);
            EXPECT_NEAR(w.x, was.x + (inBatch ? dx : 0), 1e-6) << "window " << id;
            EXPECT_NEAR(w.y, was.y + (inBatch ? dy : 0), 1e-6) << "window " << id;
        }
        // The sort the user chose stays, the filter is gone and the frames are back on the view.
        EXPECT_EQ(Comps().DataSet().IndexFieldNames(), QStringLiteral("Xmm;YJID"));
        EXPECT_TRUE(Comps().GetFilter().isEmpty());
        EXPECT_FALSE(FramesOf(view, yjid).empty());
    });
}

TEST(NcDataOnTheMachine, ToCameraPositionMovesTheStage)
{
    WithFieldView([](TFrmAoiFov &, int) {
        TFrmNcData &form = DataWindow();
        TdsJtData &positions = *gSideDataManage->MarkJT0;
        ASSERT_TRUE(positions.HasRecords());
        positions.Last();
        double x = 0, y = 0, sx = 0, sy = 0;
        // These positions are compared with the stage directly, without a mark transform, unlike
        // those of the components.
        positions.GetXmmYmm(x, y);
        // Moves 7 and 3 mm away first, so the action has a distance to cover on both axes.
        gMotion->MoveToAndWait(2, x + 7, y + 3);
        form.NToPosition->trigger();
        StagePosition(sx, sy);
        EXPECT_NEAR(sx, x, kStageTolerance);
        EXPECT_NEAR(sy, y, kStageTolerance);
    });
}

TEST(NcDataOnTheMachine, StandardPictureAndLimitBoxesOfTheCurrentWindow)
{
    WithFieldView([](TFrmAoiFov &, int) {
        TFrmNcData &form = DataWindow();
        form.PcPicture->setCurrentWidget(form.TsStdLib);
        // The first component with a standard and a window with an image.
        int imgId = 0;
        for (Comps().First(); !Comps().Eof() && imgId == 0; Comps().Next()) {
            int standardId = 0;
            Comps().GetStandardID(standardId);
            if (standardId <= 0)
                continue;
            for (Windows().First(); !Windows().Eof(); Windows().Next()) {
                bool jx = false, need = false, body = false;
                QString kind, loc;
                Windows().GetWindowFlags(jx, need, body, kind, loc, imgId);
                if (imgId > 0)
                    break;
            }
            // Leaves before the loop's Next runs. Ending through the loop condition instead would
            // first make the following component current, and the found image would no longer
            // belong to the current rows.
            if (imgId > 0)
                break;
        }
        ASSERT_GT(imgId, 0);
        form.ShowComponentData();
        EXPECT_FALSE(form.LblStandardName->text().isEmpty());
        EXPECT_FALSE(form.ImgM->pixmap().isNull());
        ASSERT_TRUE(gdsStandardD->Locate(QStringLiteral("ImgID"), imgId));
        TdsStandardImg &image = *gdsStandardImg;
        double dx = 0, dy = 0, jd = 0;
        image.GetDxDyJd(dx, dy, jd);
        EXPECT_EQ(form.Edt_Dx->text(), ProgramFileActions::NcNumber(dx));
        EXPECT_EQ(form.Edt_Dy->text(), ProgramFileActions::NcNumber(dy));
        EXPECT_FALSE(form.ImgD->pixmap().isNull());

        struct Row
        {
            double dpxs;
            bool scaled; // DDP1 the limit and DP1 the limit / DPXS, else DP1 the limit with 1 and DDP1 "0"
        } const rows[] = {{2, true}, {0, false}};
        // Both cases write DPXS into the picture's row and refresh the window. With DPXS 2, a
        // limit of 30 shows 30 in DDP1 and 30 / 2 = 15 in DP1. DPXS 0 cannot be a divisor, so the
        // limit is computed with 1 and goes to DP1.
        for (const Row &row : rows) {
            double dp = 0, ddp = 0, dpxs = 0;
            image.GetDpDdpDpxs(dp, ddp, dpxs);
            image.Edit();
            image.SetFieldValue(QStringLiteral("DPXS"), row.dpxs);
            ASSERT_TRUE(image.Post());
            form.ShowWindowData();
            double tyFz = 0;
            int shortFx = 0, shortFz = 0, studyQty = 0;
            QString ngType, name, isBody, kind, isPublic, need;
            image.GetTyFzShortFxFz(tyFz, shortFx, shortFz);
            image.GetStudyQtyNgType(studyQty, ngType);
            image.GetImgInfo(name, isBody, kind, isPublic, need);
            // Uses the values read back from the row, so the expectation follows whatever the demo
            // data holds instead of fixed numbers.
            const double limit = ImageHelpers::GetInspectLimit(kind, studyQty, shortFz, row.scaled ? row.dpxs : 1,
                                                               ddp, dp);
            EXPECT_EQ(form.Edt_DPXS->text(), ProgramFileActions::NcNumber(row.dpxs));
            EXPECT_EQ(form.Edt_StudyQty->text(), QString::number(studyQty));
            if (row.scaled) {
                EXPECT_EQ(form.Edt_DDP1->text(), ProgramFileActions::NcNumber(limit));
                EXPECT_EQ(form.Edt_DP1->text(), ProgramFileActions::NcNumber(limit / row.dpxs));
            } else {
                EXPECT_EQ(form.Edt_DP1->text(), ProgramFileActions::NcNumber(limit));
                EXPECT_EQ(form.Edt_DDP1->text(), QStringLiteral("0"));
            }
        }

        // The standard link window open: no pictures, no boxes.
        gUI.linkWindowOpen = true;
        form.ShowComponentData();
        form.ShowWindowData();
        // The flag is global, so it is put back as soon as the two refreshes are done.
        gUI.linkWindowOpen = false;
        EXPECT_TRUE(form.ImgM->pixmap().isNull());
        EXPECT_TRUE(form.LblStandardName->text().isEmpty());
        EXPECT_TRUE(form.ImgD->pixmap().isNull());
        EXPECT_TRUE(form.Edt_Dx->text().isEmpty());
    });
}

TEST(NcDataOnTheMachine, TextsFollowTheLanguage)
{
    WithFieldView([](TFrmAoiFov &, int) {
        TFrmNcData &form = DataWindow();
        struct Row
        {
            int language;
            const char *purge, *toCell;
        } const rows[] = {{2, "Purge", "To Cell"}, {1, "整理", "到镜头位置"}};
        // Language 2 is applied first and 1 second to the same open window, so the second pass
        // succeeds only if texts already set are replaced.
        for (const Row &row : rows) {
            FrmMain->ApplyLanguageTexts(row.language);
            // The table holds UTF-8 text; reading it as Latin-1 would garble the Chinese captions.
            EXPECT_EQ(form.BtnPurge->text(), QString::fromUtf8(row.purge));
            EXPECT_EQ(form.NToPosition->text(), QString::fromUtf8(row.toCell));
        }
    });
}
