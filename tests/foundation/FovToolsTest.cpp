#include "foundation/FieldViewLink.h"
#include "foundation/FovTools.h"
#include "foundation/FrameModel.h"
#include "foundation/PublicFunc.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgSide.h"

#include <gtest/gtest.h>

namespace {
struct RecordingView : IFieldView
{
    TFramePanel panel;
    // One list takes the cursor, tool and drawing calls together, so comparing it checks their
    // order too.
    QStringList calls;
    void ShowPicture(const Bitmap24 &) override {}
    void DrawCrosshair() override {}
    TFramePanel &FramePanel() override { return panel; }
    bool ShowCompsBoxChecked() override { return false; }
    void SetShowCompsBox(bool) override {}
    void SetBusyCursor(bool busy) override { calls << (busy ? "busy" : "idle"); }
    int PictureWidth() override { return 100; }
    int PictureHeight() override { return 100; }
    void HoldSelectTool() override { calls << "select"; }
    void EndDrawing() override { calls << "end"; }
    void SetToolsEnabled(bool enabled) override { calls << (enabled ? "tools on" : "tools off"); }
};

struct RecordingEditor : IEditorLink
{
    // Starts true so that the later false can only come from DisableFovTools.
    bool showComponents = true;
    bool ShowComponentsChecked() override { return showComponents; }
    void SetShowComponents(bool checked) override { showComponents = checked; }
    bool EditMode() override { return true; }
    bool TestRunning() override { return false; }
    bool BoardMoved() override { return false; }
    void RunMarkCorrection() override {}
    void CheckSideModeButton(const QString &) override {}
};
} // namespace

// Around a long operation the view's tools go off with its frames freed, and come back on.
TEST(FovTools, DisableAndEnable)
{
    RecordingView view;
    RecordingEditor editor;
    for (int i = 0; i < 3; ++i)
        TFrameModel::Create(view.panel);
    SetFieldView(&view);
    SetEditorLink(&editor);
    FovTools::DisableFovTools();
    EXPECT_EQ(view.panel.Count(), 0);
    EXPECT_FALSE(editor.showComponents);
    EXPECT_EQ(view.calls, (QStringList{"select", "end", "busy", "idle", "tools off"}));
    // Without this the next comparison would still hold the five calls of the disabling.
    view.calls.clear();
    FovTools::EnableFovTools();
    EXPECT_EQ(view.calls, (QStringList{"tools on", "end"}));
    SetFieldView(nullptr);
    SetEditorLink(nullptr);
    FovTools::DisableFovTools();   // no view registered: nothing happens
}

// A point is on the board from 0 to the board's width and height inclusive, of the current side.
TEST(FovTools, IsPointOnBoard)
{
    EXPECT_FALSE(FovTools::IsPointOnBoard(1, 1));   // no program open
    TSideDataManage doc(QStringLiteral("/nonexistent/none.Dat"));
    doc.ProgSide = std::make_unique<TdsProgSide>();
    ASSERT_TRUE(doc.ProgSide->CreateTable());
    doc.ProgSide->Append();
    // The corner at (5, 5) shows that points count from the board's own corner: (0, 0) is on, and
    // 120.001 is off although 5 + 120 = 125.
    ASSERT_TRUE(doc.ProgSide->SetBoardRect(5, 5, 120, 80, false));
    ASSERT_TRUE(doc.ProgSide->Post());
    // Set only after the ASSERTs, which leave the body on failure and would skip the reset below.
    gSideDataManage = &doc;
    const struct { double x, y; bool on; } cases[] = {
        {0, 0, true}, {120, 80, true}, {60, 40, true}, {120.001, 10, false}, {-0.001, 10, false}, {10, -1, false},
        {10, 80.5, false}};
    for (const auto &c : cases)
        EXPECT_EQ(gPublicFunc.IsPointOnBoard(c.x, c.y), c.on) << c.x << "," << c.y;
    gSideDataManage = nullptr;
}
