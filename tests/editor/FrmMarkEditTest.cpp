// The fiducial mark editor on the simulated machine's virtual board (fiducials at (3, 3) and
// (57, 42), a Code 128 symbol): a first block for a side without blocks, fiducials cut from the live
// picture, blocks saved, reloaded and located on a board that lies off its taught place, the saving
// checks, and the code window decoded by both methods.
#include "editor/FrmMarkEdit.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrameCanvas.h"
#include "editor/FrmMiniature.h"
#include "editor/MiniatureState.h"
#include "editor/MyFrame.h"

#include "foundation/core/MessageTable.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsMarkData.h"
#include "machine/RunState.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/machine/BoardScanFixture.h"
#include "tools/demo_generator/DemoProgram.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using MarkEditing::MarkWork;

constexpr double kBoardWidth = 60;
constexpr double kBoardHeight = 45;
// The fiducials of the virtual board, board mm.
constexpr double kF1x = 3, kF1y = 3, kF2x = 57, kF2y = 42;
// The box a fiducial is cut from: 3 mm at 50 px/mm, the disc and its clear ring.
constexpr int kBox = 150;

// The result panel's caption in front of a decoded code, language 2 of the fixture.
const QString kCodePrefix = QStringLiteral("Barcode : ");

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

class MarkEditorTest : public boardscan::BoardScanTest
{
protected:
    void SetUp() override
    {
        boardscan::BoardScanTest::SetUp();
        program = std::make_unique<sidefixture::SideProgram>();
        program->AddSide(QStringLiteral("A"), gSimMachine.boardOffsetX, gSimMachine.boardOffsetY, kBoardWidth,
                         kBoardHeight);
        MarkEditLinks links;
        links.MarkBoxRect = [this] { return box; };
        links.Closed = [this] { ++closed; };
        SetMarkEditLinks(links);
    }
    void TearDown() override
    {
        CloseEditor();
        SetMarkEditLinks({});
        program.reset();
        boardscan::BoardScanTest::TearDown();
    }

    TFrmMarkEdit &Open()
    {
        CloseEditor();
        editor = new TFrmMarkEdit();
        return *editor;
    }
    void CloseEditor()
    {
        if (editor)
            editor->SBCloseClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete editor.data();
    }
    // A MarkData row of another side.
    void AddRowOfSide(const QString &side, int id) const
    {
        TdsMarkData &marks = *gSideDataManage->MarkData;
        marks.Append();
        marks.SetMarkID(id);
        marks.SetSideName(side);
        marks.SetRect(0, 0, 10, 10);
        marks.Post();
        gSideDataManage->AddMark(id);
    }
    // The box centred in the field picture.
    void CentreBox(int width, int height)
    {
        box = QRect(gCameraWidth / 2 - width / 2, gCameraHeight / 2 - height / 2, width, height);
    }
    // Defines fiducial n at board position (x, y): the stage goes there and the box is centred.
    void Teach(int n, double x, double y)
    {
        gMotion->MoveToAndWait(2, x, y);
        CentreBox(kBox, kBox);
        dialogs.Answer(true);
        editor->SetPictureM(n);
    }
    bool AskedFor(const char *id) const
    {
        for (const ScriptedDialogs::Call &call : dialogs.Calls())
            if (call.text == Msg(id))
                return true;
        return false;
    }
    static void StoredMark(int n, double &mx, double &my)
    {
        double ssfw = 0, dmp = 0;
        int xa = 0, xb = 0, na = 0, nb = 0;
        gSideDataManage->MarkData->GetMarkParams(n, mx, my, ssfw, dmp, xa, xb, na, nb);
    }
    // Teaches both fiducials of the board in a new block and saves it.
    void TeachAndSaveBlock()
    {
        Open();
        Teach(1, kF1x, kF1y);
        Teach(2, kF2x, kF2y);
        ASSERT_TRUE(editor->Work().Mark(1).HasTemplate());
        ASSERT_TRUE(editor->Work().Mark(2).HasTemplate());
        ASSERT_TRUE(editor->BtnSaveClick());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(editor.isNull()) << "the editor closes after a save";
    }

    std::unique_ptr<sidefixture::SideProgram> program;
    QPointer<TFrmMarkEdit> editor;
    QRect box;
    int closed = 0;
};

} // namespace

// A side without blocks gets one when the editor opens: the smallest id free over all sides, the
// whole board, a 20 x 20 mm code window; the program's mark array gets the entry.
TEST_F(MarkEditorTest, FirstBlockOfASide)
{
    const struct
    {
        std::vector<int> otherSide;
        int expected;
    } cases[] = {{{}, 0}, {{0, 1, 3}, 2}, {{0, 1, 2}, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        CloseEditor();
        program.reset(); // the fixture's document, then a new one
        program = std::make_unique<sidefixture::SideProgram>();
        program->AddSide(QStringLiteral("B"), gSimMachine.boardOffsetX, gSimMachine.boardOffsetY, 10, 10);
        for (const int id : c.otherSide)
            AddRowOfSide(QStringLiteral("B"), id);
        program->AddSide(QStringLiteral("A"), gSimMachine.boardOffsetX, gSimMachine.boardOffsetY, kBoardWidth,
                         kBoardHeight);
        TFrmMarkEdit &form = Open();
        EXPECT_EQ(gActivity, kActivityMarkEditor);
        const MarkWork &work = form.Work();
        EXPECT_EQ(work.MarkId, c.expected);
        EXPECT_EQ(work.SideName, "A");
        EXPECT_EQ(work.zbx0, 0);
        EXPECT_EQ(work.zby0, 0);
        EXPECT_EQ(work.zbx1, kBoardWidth);
        EXPECT_EQ(work.zby1, kBoardHeight);
        EXPECT_EQ(work.Code.CodeW, 20);
        EXPECT_EQ(work.Code.CodeH, 20);
        EXPECT_TRUE(form.Found()) << "a block without templates is found with the identity";
        EXPECT_TRUE(gSideDataManage->IsMarkValid(c.expected));
        EXPECT_EQ(gSideDataManage->MarkData->RecordCount(), 1) << "filtered to the current side";
        EXPECT_EQ(form.Lbl_RecordDisp->text(), "1/1");
        EXPECT_EQ(form.Edt_PcbWidthMm->text(), "60.00");
        CloseEditor();
        EXPECT_EQ(gActivity, kActivityIdle);
        EXPECT_TRUE(gSideDataManage->MarkData->GetFilter().isEmpty()) << "the filter goes with the editor";
    }
    EXPECT_EQ(closed, 3);
}

// The box a fiducial is cut from: above 350 pixels it is refused with S2404; otherwise its sides
// are made even and the template has that size, centred on the stage position.
TEST_F(MarkEditorTest, TemplateBoxOnTheLivePicture)
{
    Open();
    gMotion->MoveToAndWait(2, kF1x, kF1y);
    const struct
    {
        int w, h;
        bool refused;
        int tw, th;
    } cases[] = {{351, 100, true, 0, 0}, {350, 201, false, 350, 200}, {349, 201, false, 348, 200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.w);
        editor->Work().Mark(1) = MarkEditing::Fiducial();
        CentreBox(c.w, c.h);
        const size_t before = dialogs.Calls().size();
        dialogs.Answer(true).Answer(true);
        editor->SetPictureM(1);
        ASSERT_GT(dialogs.Calls().size(), before);
        EXPECT_EQ(dialogs.Calls()[before].text, Msg("S2061").replace("%s", "1"));
        const MarkEditing::Fiducial &mark = editor->Work().Mark(1);
        if (c.refused) {
            ASSERT_EQ(dialogs.Calls().size(), before + 2);
            EXPECT_EQ(dialogs.Calls()[before + 1].text, Msg("S2404"));
            EXPECT_FALSE(mark.HasTemplate());
            continue;
        }
        EXPECT_EQ(mark.Img.Width(), c.tw);
        EXPECT_EQ(mark.Img.Height(), c.th);
        EXPECT_NEAR(mark.mx, kF1x, 0.05);
        EXPECT_NEAR(mark.my, kF1y, 0.05);
        EXPECT_EQ(mark.MxaNew, 100);
        EXPECT_EQ(mark.MxbNew, 0);
        EXPECT_EQ(mark.mmvsp1, gPixelsPerMm.load());
        while (dialogs.Pending() > 0) // the second answer was for a refusal that did not come
            dialogs.ShowDialog(QString(), kDialogHint, true);
    }
    // "No" to the confirmation changes nothing.
    const MarkEditing::Fiducial before = editor->Work().Mark(2);
    CentreBox(100, 100);
    dialogs.Answer(false);
    editor->SetPictureM(2);
    EXPECT_FALSE(editor->Work().Mark(2).HasTemplate());
    EXPECT_EQ(editor->Work().Mark(2).mx, before.mx);
}

// A block taught on the board, saved and opened again on a board that lies 0.3 mm right and
// 0.2 mm down: both fiducials are found, the transform maps a known board point within 0.05 mm
// and the shown positions are those of the measured frame; a second save maps them back.
TEST_F(MarkEditorTest, TaughtBlockLocatesAfterReload)
{
    ASSERT_NO_FATAL_FAILURE(TeachAndSaveBlock());
    EXPECT_EQ(gBoardMoved.load(), 1);
    EXPECT_EQ(gActivity, kActivityIdle);
    double mx = 0, my = 0;
    StoredMark(1, mx, my);
    EXPECT_NEAR(mx, kF1x, 0.05);
    EXPECT_NEAR(my, kF1y, 0.05);
    EXPECT_EQ(mx, std::nearbyint(mx * 10000) / 10000) << "4 decimals";
    const TMarkData &entry = gSideDataManage->Marks[0];
    EXPECT_FALSE(entry.Mark1.Img.IsEmpty()) << "the program's mark entry follows the table";
    EXPECT_FALSE(entry.Mark2.Img.IsEmpty());

    const double dx = 0.3, dy = -0.2;
    TheSimWorld().SetBoardOffset(gSimMachine.boardOffsetX + dx, gSimMachine.boardOffsetY + dy);
    TFrmMarkEdit &form = Open();
    ASSERT_TRUE(form.Found());
    double px = 0, py = 0;
    form.Record().Transform.BoardToMachine(30, 20, px, py);
    EXPECT_NEAR(px, 30 + dx, 0.05);
    EXPECT_NEAR(py, 20 + dy, 0.05);
    EXPECT_NEAR(form.Work().Mark(1).mx, kF1x + dx, 0.05);
    EXPECT_NEAR(form.Work().Mark(2).my, kF2y + dy, 0.05);
    EXPECT_NEAR(form.Work().zbx0, dx, 0.05) << "the block origin in the measured frame";

    ASSERT_TRUE(form.BtnSaveClick());
    StoredMark(2, mx, my);
    EXPECT_NEAR(mx, kF2x, 0.05);
    EXPECT_NEAR(my, kF2y, 0.05);
    double x0 = 1, y0 = 1, w = 0, h = 0;
    gSideDataManage->MarkData->GetRect(x0, y0, w, h);
    EXPECT_NEAR(x0, 0, 1e-4);
    EXPECT_NEAR(y0, 0, 1e-4);
}

// A block whose fiducials are no longer found (the board lies 5 mm off, beyond the search range)
// is not saved: S2407, the row as it was.
TEST_F(MarkEditorTest, NotFoundAgainIsNotSaved)
{
    ASSERT_NO_FATAL_FAILURE(TeachAndSaveBlock());
    double mx = 0, my = 0;
    StoredMark(1, mx, my);
    TheSimWorld().SetBoardOffset(gSimMachine.boardOffsetX + 5, gSimMachine.boardOffsetY);
    TFrmMarkEdit &form = Open();
    EXPECT_FALSE(form.Found());
    EXPECT_NEAR(form.Work().Mark(1).mx, mx, 1e-9) << "shown unmapped";
    form.Fid[0].dmp->setText(QStringLiteral("25"));
    EXPECT_FALSE(form.BtnSaveClick());
    EXPECT_TRUE(AskedFor("S2407"));
    EXPECT_FALSE(editor.isNull()) << "the editor stays open";
    double ssfw = 0, dmp = 0;
    int xa = 0, xb = 0, na = 0, nb = 0;
    gSideDataManage->MarkData->GetMarkParams(1, mx, my, ssfw, dmp, xa, xb, na, nb);
    EXPECT_EQ(dmp, 20);
}

// A fiducial on the block border is refused with S2405 or S2406; a bad number with S2358.
TEST_F(MarkEditorTest, SavingChecks)
{
    TFrmMarkEdit &form = Open();
    const struct
    {
        int n;
        const char *edit;
        const char *text;
        const char *message;
    } cases[] = {{1, "Edt_zbx0", "3", "S2405"},
                 {2, "Edt_PcbWidthMm", "57", "S2406"},
                 {2, "Edt_PcbHeightMm", "42", "S2406"},
                 {1, "Edt_zby0", "x", "S2358"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        form.BtnNewClick();
        MarkWork &work = form.Work();
        work.Mark(c.n).Img = Bitmap24(20, 20);
        work.Mark(c.n).mx = c.n == 1 ? kF1x : kF2x;
        work.Mark(c.n).my = c.n == 1 ? kF1y : kF2y;
        form.RefreshDisplay();
        form.findChild<QLineEdit *>(QString::fromLatin1(c.edit))->setText(QString::fromLatin1(c.text));
        const int id = work.MarkId;
        EXPECT_FALSE(form.BtnSaveClick());
        EXPECT_TRUE(AskedFor(c.message));
        gSideDataManage->MarkData->Locate(QStringLiteral("MarkId"), id);
        Bitmap24 stored;
        EXPECT_FALSE(gSideDataManage->MarkData->GetMarkImg(c.n, stored) && !stored.IsEmpty()) << "not saved";
    }
    EXPECT_EQ(gActivity, kActivityMarkEditor);
}

// A block without templates is saved without a stage move or a grab, its positions rounded to 4
// decimals and its code length from the leading digits of the length box.
TEST_F(MarkEditorTest, BlockWithoutTemplatesSavesWithoutMoving)
{
    TFrmMarkEdit &form = Open();
    form.Edt_zbx0->setText(QStringLiteral("1.234567"));
    form.Edt_zby0->setText(QStringLiteral("2.345649"));
    form.Edt_PcbWidthMm->setText(QStringLiteral("-30"));
    form.Edt_Codex0->setText(QStringLiteral("5.55555"));
    form.Edt_CodeLength->setText(QStringLiteral("11 digits"));
    double sx = 0, sy = 0;
    gMotion->GetXY(2, sx, sy);
    const int triggers = Triggers();
    ASSERT_TRUE(form.BtnSaveClick());
    EXPECT_EQ(Triggers(), triggers);
    double x = 0, y = 0;
    gMotion->GetXY(2, x, y);
    EXPECT_EQ(x, sx);
    EXPECT_EQ(y, sy);
    TdsMarkData &marks = *gSideDataManage->MarkData;
    double x0 = 0, y0 = 0, w = 0, h = 0;
    marks.GetRect(x0, y0, w, h);
    EXPECT_DOUBLE_EQ(x0, 1.2346);
    EXPECT_DOUBLE_EQ(y0, 2.3456);
    EXPECT_EQ(w, 30) << "sizes as absolute values";
    int codeType = 0, zby3 = 0, jd = 0, na = 0, nb = 0, xa = 0, xb = 0;
    double scaleX = 0, scaleY = 0, cx = 0, cy = 0, cw = 0, ch = 0;
    marks.GetCodeParams(codeType, zby3, jd, na, nb, xa, xb, scaleX, scaleY, cx, cy, cw, ch);
    EXPECT_DOUBLE_EQ(cx, 5.5556);
    EXPECT_EQ(cw, 20);
    int length = 0;
    marks.GetCodeLength(length);
    EXPECT_EQ(length, 11);
}

// The Code 128 window of the board decodes by the first method (linear reader) and by the second
// (Code 128 of the nine symbologies); the code sets the length, "Error" leaves it; the first method
// needs a reader type (S2410) and a window (S2411).
TEST_F(MarkEditorTest, CodeWindowDecodesByBothMethods)
{
    DemoSetup setup = DefaultDemoSetup();
    ASSERT_TRUE(AddCodeWindow(setup, 0));
    const DemoCodeWindow w = setup.codeWindow;
    const QString content = QString::fromStdString(setup.board.codes[0].content);
    TFrmMarkEdit &form = Open();
    form.PcM->setCurrentWidget(form.BarCode);
    EXPECT_FALSE(form.BarcodeBlock->isHidden());
    EXPECT_TRUE(form.MarkBlock->isHidden());
    EXPECT_EQ(form.Work().Code.CodeX0, 20) << "a window without reader starts at (20, 20)";

    form.BtnBarcode->click();
    EXPECT_TRUE(AskedFor("S2410"));
    form.BarCodeTypes[0]->click();
    EXPECT_EQ(form.Work().Code.CodeType, 0);
    form.Edt_CodeW->setText(QStringLiteral("0.001"));
    ASSERT_TRUE(form.ReadEdits());
    form.BtnBarcode->click();
    EXPECT_TRUE(AskedFor("S2411"));

    MarkEditing::CodeWindow &code = form.Work().Code;
    code.CodeX0 = w.x0;
    code.CodeY0 = w.y0;
    code.CodeW = w.width;
    code.CodeH = w.height;
    form.RefreshDisplay();
    form.BtnBarcode->click();
    EXPECT_EQ(form.PanBar->text(), kCodePrefix + content);
    EXPECT_EQ(form.Work().Code.CodeLength, content.size());
    EXPECT_FALSE(form.Work().CodePicture.IsEmpty());
    EXPECT_LE(form.Work().CodePicture.Width(), form.BarCodePanel->width());
    EXPECT_LE(form.Work().CodePicture.Height(), form.BarCodePanel->height());
    EXPECT_TRUE(form.BtnBarcode->isEnabled());
    EXPECT_EQ(gActivity, kActivityMarkEditor) << "the scan leaves the editor's run kind";

    form.CbNewCode->click();
    EXPECT_EQ(form.Work().Code.zby3, 4) << "Code 128 when none was chosen";
    EXPECT_FALSE(form.PNewBarcode->isHidden());
    form.Work().Code.CodeLength = 3;
    form.BtnBarcode->click();
    EXPECT_EQ(form.ResultLabels[3]->text(), content);
    EXPECT_EQ(form.PanBar->text(), kCodePrefix + content);
    EXPECT_EQ(form.Work().Code.CodeLength, content.size());

    // An empty part of the board: the first method gives "Error" and the length stays.
    form.CbNewCode->click();
    code.CodeX0 = 30;
    code.CodeY0 = 20;
    code.CodeW = 4;
    code.CodeH = 4;
    code.CodeLength = 7;
    form.BtnBarcode->click();
    EXPECT_EQ(form.PanBar->text(), kCodePrefix + "Error");
    EXPECT_EQ(form.Work().Code.CodeLength, 7);

    form.CancelBtn->click();
    EXPECT_EQ(form.Work().Code.CodeType, -1);
    EXPECT_EQ(form.Work().Code.zby3, -1);
    EXPECT_EQ(form.Work().Code.CodeW, 0);
    EXPECT_TRUE(form.Work().CodePicture.IsEmpty());
}

// Deleting asks S2370 and takes the row and the program's entry away; record buttons follow.
TEST_F(MarkEditorTest, DeleteAndRecords)
{
    TFrmMarkEdit &form = Open();
    form.BtnNewClick();
    EXPECT_EQ(gSideDataManage->MarkData->RecordCount(), 2);
    EXPECT_EQ(form.Work().MarkId, 1);
    dialogs.Answer(false);
    form.SBDeleteClick();
    EXPECT_EQ(gSideDataManage->MarkData->RecordCount(), 2);
    dialogs.Answer(true);
    form.SBDeleteClick();
    EXPECT_TRUE(AskedFor("S2370"));
    EXPECT_EQ(gSideDataManage->MarkData->RecordCount(), 1);
    EXPECT_FALSE(gSideDataManage->IsMarkValid(1));
    EXPECT_TRUE(form.SBDelete->isEnabled());
    dialogs.Answer(true);
    form.SBDeleteClick();
    EXPECT_EQ(gSideDataManage->MarkData->RecordCount(), 0);
    EXPECT_FALSE(form.SBDelete->isEnabled());
    EXPECT_FALSE(form.BtnSave->isEnabled());
}

// The overview's selection frame is the editor's while it is open: lime, 2 wide, red handles of 6,
// placed on the block and disabled until the block box is checked; moving it moves the block. On
// close the overview gets it back with its own handlers, hidden.
TEST_F(MarkEditorTest, TakesOverTheOverviewFrame)
{
    TFormPublicFunc facade;
    gFormPublicFunc = &facade;
    TFrmMiniature miniature;
    ASSERT_EQ(gFrmMiniature, &miniature);
    Tmyframe *frame = miniature.SltXzk;
    ASSERT_TRUE(frame->OnDblClick);
    ASSERT_TRUE(frame->OnMouseDown);
    const TColor colour = frame->FrameColor();
    const double scale = gMiniatureScale;
    gMiniatureScale = 4;
    miniature.ImgScale->SetPicture(QImage(240, 180, QImage::Format_RGB32));
    const int hb = miniature.ImgScale->Height;
    TFrmMarkEdit &form = Open();
    EXPECT_EQ(frame->FrameColor(), 0x00FF00u);
    EXPECT_EQ(frame->FrameWidth(), 2);
    EXPECT_EQ(frame->FrameboxColor(), 0x0000FFu);
    EXPECT_EQ(frame->FrameboxSize(), 6);
    EXPECT_EQ(frame->FocusMode(), 0);
    EXPECT_FALSE(frame->OnDblClick);
    EXPECT_FALSE(frame->OnMouseDown);
    EXPECT_TRUE(frame->Visible);
    EXPECT_FALSE(frame->Enabled);
    int sx = 0, sy = 0;
    miniature.ScrollPosition(sx, sy);
    const QRect expected = MarkEditing::OverviewFrameRect(4, hb, sx, sy, 0, 0, kBoardWidth, kBoardHeight);
    EXPECT_EQ(frame->Left, expected.left());
    EXPECT_EQ(frame->Top, expected.top());
    EXPECT_EQ(frame->width1(), 240);
    EXPECT_EQ(frame->height1(), 180);
    form.BlockCheckBox->setChecked(true);
    EXPECT_TRUE(frame->Enabled);

    frame->Left += 8;
    ASSERT_TRUE(frame->OnMouseUp);
    frame->OnMouseUp(*frame, MouseButton::Left, ShiftState(), 0, 0);
    EXPECT_NEAR(form.Work().zbx0, 2, 1e-9);
    EXPECT_EQ(form.Edt_zbx0->text(), "2.00");

    CloseEditor();
    EXPECT_TRUE(frame->OnDblClick);
    EXPECT_TRUE(frame->OnMouseDown);
    EXPECT_EQ(frame->FrameColor(), colour);
    EXPECT_FALSE(frame->Visible);
    EXPECT_TRUE(frame->Enabled);
    gMiniatureScale = scale;
    gFormPublicFunc = nullptr;
}

// Without a box handed in, the fiducial is cut from the field view's own box, a frame control, where
// the operator left it and at its size, not from the 50 x 50 box the editor placed last.
TEST_F(MarkEditorTest, TemplateFromTheFieldViewsBox)
{
    TFormPublicFunc facade;
    gFormPublicFunc = &facade;
    TFrameCanvas view(QStringLiteral("PanViewMain"));
    Tmyframe *markBox = Tmyframe::Create(view);
    markBox->SetName(QStringLiteral("MarkBox"));
    facade.SetForm(FacadeForm::FieldView, &view);
    MarkEditLinks links;
    SetMarkEditLinks(links);
    Open();
    gMotion->MoveToAndWait(2, kF1x, kF1y);
    // The box as placed over the fiducial, then dragged right and resized.
    const struct
    {
        int dx, w, h;
    } cases[] = {{0, kBox, kBox}, {50, 100, 120}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dx);
        markBox->WriteWidth1(c.w);
        markBox->WriteHeight1(c.h);
        markBox->Left = gCameraWidth / 2 - c.w / 2 + c.dx;
        markBox->Top = gCameraHeight / 2 - c.h / 2;
        markBox->Visible = true;
        dialogs.Answer(true);
        editor->SetPictureM(1);
        const MarkEditing::Fiducial &mark = editor->Work().Mark(1);
        EXPECT_EQ(mark.Img.Width(), c.w);
        EXPECT_EQ(mark.Img.Height(), c.h);
        EXPECT_EQ(editor->MarkBoxShown().size(), QSize(50, 50)) << "the editor's own box differs";
    }
    CloseEditor();
    gFormPublicFunc = nullptr;
}

// The block and the code window from the stage: the origin after S2363 (S2409 for the code window),
// the size from the origin to the stage after S2364 (absolute values), and the move back to the
// origin typed in the edits.
TEST_F(MarkEditorTest, BlockAndCodeWindowFromTheStage)
{
    TFrmMarkEdit &form = Open();
    for (const bool code : {false, true}) {
        SCOPED_TRACE(code);
        gMotion->MoveToAndWait(2, 40, 30);
        dialogs.Answer(false);
        form.SetOrigin(code);
        EXPECT_TRUE(AskedFor(code ? "S2409" : "S2363"));
        EXPECT_EQ(code ? form.Work().Code.CodeX0 : form.Work().zbx0, 0) << "no: nothing set";
        dialogs.Answer(true);
        form.SetOrigin(code);
        EXPECT_EQ(code ? form.Work().Code.CodeX0 : form.Work().zbx0, 40);
        EXPECT_EQ(code ? form.Work().Code.CodeY0 : form.Work().zby0, 30);
        gMotion->MoveToAndWait(2, 10, 12);
        dialogs.Answer(true);
        form.SetSize(code);
        EXPECT_TRUE(AskedFor("S2364"));
        EXPECT_EQ(code ? form.Work().Code.CodeW : form.Work().zbx1, 30);
        EXPECT_EQ(code ? form.Work().Code.CodeH : form.Work().zby1, 18);
        (code ? form.Edt_Codex0 : form.Edt_zbx0)->setText(QStringLiteral("25.5"));
        form.RetOrigin(code);
        double x = 0, y = 0;
        gMotion->GetXY(2, x, y);
        EXPECT_NEAR(x, 25.5, 1e-6);
        EXPECT_NEAR(y, 30, 1e-6);
    }
}

// The advanced settings get the fiducial's values, its grey high at least 5 and a search picture
// of the template plus the search range on every side; only OK copies them back, never the
// tolerance. Without a template nothing is asked.
TEST_F(MarkEditorTest, AdvancedSettingsHandOver)
{
    int asked = 0;
    bool answer = false;
    MarkAdvancedValues given;
    MarkEditLinks links;
    links.MarkBoxRect = [this] { return box; };
    links.AdvancedDialog = [&](MarkAdvancedValues &values) {
        ++asked;
        given = values;
        values.channelCode = 3;
        values.colorMode = 2;
        values.contrast = 140;
        values.brightness = -12;
        values.low = 40;
        values.high = 200;
        values.tolerance = 77;
        return answer;
    };
    SetMarkEditLinks(links);
    TFrmMarkEdit &form = Open();
    form.Advanced(1);
    EXPECT_EQ(asked, 0);
    Teach(1, kF1x, kF1y);
    form.Work().Mark(1).High = 2;
    form.Work().Mark(1).Dmp = 18;
    form.Advanced(1);
    ASSERT_EQ(asked, 1);
    EXPECT_EQ(given.high, 5);
    EXPECT_EQ(given.tolerance, 18);
    EXPECT_EQ(given.contrast, 100);
    EXPECT_EQ(given.templ.Width(), kBox);
    const int margin = static_cast<int>(std::lround(1.5 * gPixelsPerMm.load()));
    EXPECT_NEAR(given.searchPicture.Width(), kBox + 2 * margin, 2);
    EXPECT_NEAR(given.searchPicture.Height(), kBox + 2 * margin, 2);
    EXPECT_EQ(form.Work().Mark(1).MnaNew, 0) << "cancelled: nothing copied back";
    answer = true;
    form.Advanced(1);
    const MarkEditing::Fiducial &mark = form.Work().Mark(1);
    EXPECT_EQ(mark.MnaNew, 3);
    EXPECT_EQ(mark.MnbNew, 2);
    EXPECT_EQ(mark.MxaNew, 140);
    EXPECT_EQ(mark.MxbNew, -12);
    EXPECT_EQ(mark.Low, 40);
    EXPECT_EQ(mark.High, 200);
    EXPECT_EQ(mark.Dmp, 18) << "the tolerance is never returned";
}
