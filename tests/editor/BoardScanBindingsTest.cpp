// The board-scan bindings at start-up: the program document and the offline export get the board
// scanner and the tile margin, the run engine its board-code entry, the form facade its single-code
// entry; what was bound before stays, and the release takes the entries back.

#include "editor/BoardScanBindings.h"

#include "editor/FormPublicFunc.h"
#include "foundation/OfflineExport.h"
#include "foundation/store/MarkSearch.h"
#include "machine/CreateSLT.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

class BoardScanBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedMarks = TheMarkSearchBindings();
        savedOffline = TheOfflineExportBindings();
        gFormPublicFunc = &facade;
    }
    void TearDown() override
    {
        ReleaseBoardScanBindings();
        gFormPublicFunc = nullptr;
        SetMarkSearchBindings(savedMarks);
        SetOfflineExportBindings(savedOffline);
        gExpandPixel = 0;
    }

    MarkSearchBindings savedMarks;
    OfflineExportBindings savedOffline;
    TFormPublicFunc facade;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(BoardScanBindingsTest, RegisterAndRelease)
{
    int runKinds = 0;
    MarkSearchBindings marks = TheMarkSearchBindings();
    marks.SetRunKind = [&](int) { ++runKinds; };
    SetMarkSearchBindings(marks);

    int boardsAsked = 0;
    int lengthAsked = -1;
    RegisterBoardScanBindings(
        [&](int boards, QStringList &codes) {
            boardsAsked = boards;
            codes = {"X"};
            return true;
        },
        [&](const Bitmap24 &, int length, const QString &, QString &code) {
            lengthAsked = length;
            code = "TYPED";
            return true;
        });

    const MarkSearchBindings &bound = TheMarkSearchBindings();
    ASSERT_TRUE(bound.ScanSide);
    ASSERT_TRUE(bound.SetRunKind);
    bound.SetRunKind(2);
    EXPECT_EQ(runKinds, 1) << "what was bound before stays";
    // Without a motion card the scanner refuses the side and makes no picture.
    Bitmap24 picture;
    EXPECT_FALSE(bound.ScanSide(0, 0, 10, 10, 0.4, picture));
    EXPECT_TRUE(picture.IsEmpty());

    const OfflineExportBindings &offline = TheOfflineExportBindings();
    ASSERT_TRUE(offline.CreateScanner);
    EXPECT_NE(offline.CreateScanner(), nullptr);
    ASSERT_TRUE(offline.ExpandPixel);
    gExpandPixel = 12;
    EXPECT_EQ(offline.ExpandPixel(), 12);

    QStringList codes;
    EXPECT_TRUE(InputBoardCodes(4, codes));
    EXPECT_EQ(boardsAsked, 4);
    QString code;
    EXPECT_TRUE(facade.AskBarcode(Bitmap24(), 6, "OLD", code));
    EXPECT_EQ(lengthAsked, 6);
    EXPECT_EQ(code, "TYPED");

    ReleaseBoardScanBindings();
    EXPECT_FALSE(InputBoardCodes(4, codes));
    EXPECT_FALSE(facade.Links().InputCode);
}
