// The program document's side, mark, component and block operations on its tables: the mark array,
// areas and their borders, components refused outside their mark, blocks by rectangle and by point
// table, the board-code count and the side counts.
#include "foundation/core/MessageTable.h"
#include "foundation/store/MarkSearch.h"
#include "foundation/store/dsNameMaxID.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using sidefixture::SideProgram;

namespace {

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

int BlockOfComponent(TSideDataManage &doc, int yjid)
{
    EXPECT_TRUE(doc.NcCompM->Locate(QStringLiteral("YJID"), yjid));
    int blockId = -2;
    doc.NcCompM->GetBlockID(blockId);
    return blockId;
}

void AddBlock(int blockId, const QString &side, double x0, double y0, double x1, double y1, int angle,
              double width1 = 0, double height1 = 0)
{
    gdsBlock->Append();
    gdsBlock->SetBlockID(blockId);
    gdsBlock->SetSideName(side);
    gdsBlock->SetRectAngle(x0, x1, y0, y1, angle);
    gdsBlock->SetWidth1Height1(width1, height1);
    gdsBlock->SetNgRateCompQty(7, 0);
    gdsBlock->Post();
}

} // namespace

// The rectangle test takes its borders and corners in any order.
TEST(RectInsideRect, BordersAndCornerOrder)
{
    const struct
    {
        double o[4], i[4];
        bool inside;
    } cases[] = {
        {{0, 0, 10, 10}, {0, 0, 10, 10}, true},          {{10, 10, 0, 0}, {2, 8, 8, 2}, true},
        {{0, 0, 10, 10}, {10.001, 5, 10.001, 5}, false}, {{0, 0, 10, 10}, {-0.001, 5, 3, 5}, false},
        {{0, 0, 10, 10}, {5, 10, 5, 10}, true},          {{0, 0, 10, 10}, {5, 5, 5, 10.001}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.i[0] << " " << c.i[1] << " " << c.i[2] << " " << c.i[3]);
        EXPECT_EQ(RectInsideRect(c.o[0], c.o[1], c.o[2], c.o[3], c.i[0], c.i[1], c.i[2], c.i[3]), c.inside);
    }
}

// Deleting the highest mark shrinks the array by exactly one entry, even with an unused entry below
// it; deleting a lower one only marks it unused; ids past the end are ignored.
TEST(SideMarks, AddAndDeleteKeepTheArray)
{
    SideProgram p;
    p.AddSide(QStringLiteral("A"), 10, 20, 100, 80);
    TSideDataManage &doc = p.doc();
    doc.AddMark(0);
    doc.AddMark(3);
    ASSERT_EQ(doc.Marks.size(), 4u);
    EXPECT_TRUE(doc.IsMarkValid(0));
    EXPECT_FALSE(doc.IsMarkValid(1));
    EXPECT_TRUE(doc.IsMarkValid(3));
    EXPECT_EQ(doc.Marks[3].SideName, QStringLiteral("A"));
    EXPECT_FALSE(doc.Marks[3].Found);

    doc.DeleteMark(7);
    EXPECT_EQ(doc.Marks.size(), 4u);
    doc.DeleteMark(3);
    EXPECT_EQ(doc.Marks.size(), 3u);
    EXPECT_FALSE(doc.IsMarkValid(2));
    EXPECT_TRUE(doc.IsMarkValid(0));
    doc.DeleteMark(0);
    EXPECT_EQ(doc.Marks.size(), 3u);
    EXPECT_FALSE(doc.IsMarkValid(0));
    EXPECT_EQ(doc.FirstMarkOfSide(), -1);
}

// Marks of other sides and unused entries never hold a rectangle; the hint wins when it holds it.
TEST(SideMarks, FindMarkContainingPrefersTheHint)
{
    SideProgram p;
    p.AddSide(QStringLiteral("A"), 0, 0, 100, 80);
    p.AddMarkRow(0, 0, 0, 50, 50);
    p.AddMarkRow(1, 0, 0, 100, 80);
    TSideDataManage &doc = p.doc();
    doc.Marks[0].SideName = QStringLiteral("B");
    EXPECT_EQ(doc.FirstMarkOfSide(), 1);
    EXPECT_EQ(doc.FindMarkContaining(0, 10, 10, 5, 5), 1);
    p.AddMarkRow(2, 5, 5, 20, 20);
    EXPECT_EQ(doc.FindMarkContaining(2, 10, 10, 5, 5), 2);
    EXPECT_EQ(doc.FindMarkContaining(2, 10, 10, 20, 5), 1);
    EXPECT_EQ(doc.FindMarkContaining(-1, 90, 70, 20, 5), -1);

    // A found mark's area is given in machine mm.
    double xs[2] = {0, 100}, ys[2] = {0, 80}, mx[2] = {3, 103}, my[2] = {-2, 78};
    ASSERT_TRUE(doc.Marks[1].Transform.SetFromMarks(xs, ys, mx, my, 2, 0, 0, 0));
    doc.Marks[1].Found = true;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(doc.GetMarkArea(1, x1, y1, x2, y2));
    EXPECT_NEAR(x1, 3, 1e-9);
    EXPECT_NEAR(y1, -2, 1e-9);
    EXPECT_NEAR(x2, 103, 1e-9);
    EXPECT_NEAR(y2, 78, 1e-9);
    EXPECT_FALSE(doc.GetMarkArea(5, x1, y1, x2, y2));
}

// A component exactly on its mark area's border is added; 0.001 mm outside it is refused with S2372
// and nothing is appended. A found mark maps the machine position to the board first.
TEST(SideComponents, MarkAreaBorders)
{
    const struct
    {
        double x, y;
        bool found; // the mark moved by (1, -1)
        bool accepted;
    } cases[] = {
        {10, 20, false, true},      {60, 60, false, true},      {9.999, 30, false, false},
        {30, 60.001, false, false}, {60.001, 20, false, false}, {11, 19, true, true},
        {10, 20, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.found);
        ScriptedDialogs dialogs;
        SideProgram p;
        p.AddSide(QStringLiteral("A"), 0, 0, 100, 80);
        p.AddMarkRow(0, 10, 20, 50, 40);
        TSideDataManage &doc = p.doc();
        if (c.found) {
            double xs[2] = {0, 100}, ys[2] = {0, 80}, mx[2] = {1, 101}, my[2] = {-1, 79};
            ASSERT_TRUE(doc.Marks[0].Transform.SetFromMarks(xs, ys, mx, my, 2, 0, 0, 0));
            doc.Marks[0].Found = true;
        }
        gdsProgMain->SetYJID(5);
        const int result = doc.AddComponent(QStringLiteral("R"), 20, 10, 90, 1, QStringLiteral("R7"),
                                            QStringLiteral("CAD1"), 0, c.x, c.y);
        if (c.accepted) {
            EXPECT_EQ(result, 0);
            ASSERT_EQ(doc.NcCompM->RecordCount(), 1);
            doc.NcCompM->First();
            int yjid = 0, w = 0, h = 0, angle = 0, jt90 = 0, markId = -1;
            QString name, loc, side, study, pause, mask;
            double x = 0, y = 0;
            doc.NcCompM->GetYJID(yjid);
            doc.NcCompM->GetSizeAngleName(w, h, angle, name, loc);
            doc.NcCompM->GetXmmYmm(x, y);
            doc.NcCompM->GetJt90(jt90);
            doc.NcCompM->GetMarkID(markId);
            doc.NcCompM->GetSideName(side);
            doc.NcCompM->GetStudyPauseMask(study, pause, mask);
            EXPECT_EQ(yjid, 5);
            EXPECT_EQ(w, 20);
            EXPECT_EQ(angle, 90);
            EXPECT_EQ(name, QStringLiteral("R7"));
            EXPECT_EQ(loc, QStringLiteral("R7"));
            EXPECT_NEAR(x, c.found ? c.x - 1 : c.x, 1e-9);
            EXPECT_NEAR(y, c.found ? c.y + 1 : c.y, 1e-9);
            EXPECT_EQ(jt90, 1);
            EXPECT_EQ(markId, 0);
            EXPECT_EQ(side, QStringLiteral("A"));
            EXPECT_EQ(study + pause + mask, QStringLiteral("NNN"));
            EXPECT_TRUE(dialogs.Calls().empty());
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(doc.NcCompM->RecordCount(), 0);
            ASSERT_EQ(dialogs.Calls().size(), 1u);
            EXPECT_EQ(dialogs.Calls()[0].what, ScriptedDialogs::What::TimedMessage);
            EXPECT_EQ(dialogs.Calls()[0].text, Msg("S2372"));
        }
    }
}

// A component of an unused mark is refused without a message; a window of a negative mark is
// never appended; a component without a name gets the next of its prefix's counter.
TEST(SideComponents, InvalidMarkAndNewNames)
{
    ScriptedDialogs dialogs;
    SideProgram p;
    p.AddSide(QStringLiteral("A"), 0, 0, 100, 80);
    p.AddMarkRow(0, 0, 0, 100, 80);
    TSideDataManage &doc = p.doc();
    EXPECT_EQ(doc.AddComponent(QStringLiteral("R"), 1, 1, 0, 0, QString(), QString(), 4, 1, 1), -1);
    doc.AddComponentWindow(-1, 5, 5, 0, 1, false, QStringLiteral("SILK"), true, false, QStringLiteral("L"),
                           QString(), 1, 1);
    EXPECT_EQ(doc.NcCompD->RecordCount(), 0);
    EXPECT_TRUE(dialogs.Calls().empty());

    gdsNameMaxID->RaiseMaxID(QStringLiteral("COMP"), QString(), 41);
    ASSERT_EQ(doc.AddComponent(QStringLiteral("X"), 1, 1, 0, 0, QString(), QString(), 0, 1, 1), 0);
    QString name, loc;
    int w = 0, h = 0, a = 0;
    doc.NcCompM->GetSizeAngleName(w, h, a, name, loc);
    EXPECT_EQ(name, QStringLiteral("0042"));

    gdsProgMain->SetYJID(3);
    doc.SetMaxYJIDD(9);
    doc.AddComponentWindow(0, 30, 12, 90, 4, true, QStringLiteral("CHIP"), true, false, QStringLiteral("L1"),
                           QStringLiteral("hint"), 20, 30);
    doc.NcCompD->SetMaster(nullptr, QString());
    ASSERT_EQ(doc.NcCompD->RecordCount(), 1);
    doc.NcCompD->First();
    int yjid = 0, yjidd = 0, imgId = 0;
    QString jx, kind, need, body, wloc;
    doc.NcCompD->GetYjidYjidd(yjid, yjidd);
    doc.NcCompD->GetWindowInfo(jx, kind, need, body, wloc, imgId);
    EXPECT_EQ(yjid, 3);
    EXPECT_EQ(yjidd, 9);
    EXPECT_EQ(jx + need + body, QStringLiteral("YYN"));
    EXPECT_EQ(kind, QStringLiteral("CHIP"));
    EXPECT_EQ(imgId, 4);
}

// A component exactly on an unrotated block's border belongs to no block; a rotated block takes
// the points of its turned rectangle, not those of its bounding box; every block gets its count and
// keeps its NG rate; components of other sides are untouched.
TEST(SideBlocks, AssignByRectangleAndPointTable)
{
    SideProgram p;
    p.AddSide(QStringLiteral("A"), 0, 0, 200, 100);
    TSideDataManage &doc = p.doc();
    // Block 1: 0..50 x 0..40. Block 2: bounding box 100..150 x 0..50, turned by 45 degrees with
    // Height1 = 20 * sqrt(2): corners (100, 20), (130, 50), (150, 30), (120, 0).
    AddBlock(1, QStringLiteral("A"), 0, 0, 50, 40, 0);
    AddBlock(2, QStringLiteral("A"), 100, 0, 150, 50, 45, 0, 20 * std::sqrt(2.0));
    AddBlock(3, QStringLiteral("B"), 0, 0, 200, 100, 0);
    const struct
    {
        int yjid;
        double x, y;
        const char *side;
        int block;
    } comps[] = {
        {1, 25, 20, "A", 1},  {2, 50, 20, "A", -1},  {3, 25, 40, "A", -1}, {4, 0.001, 0.001, "A", 1},
        {5, 125, 25, "A", 2}, {6, 102, 48, "A", -1}, {7, 148, 2, "A", -1}, {8, 25, 20, "B", -2},
    };
    for (const auto &c : comps) {
        doc.NcCompM->Append();
        doc.NcCompM->SetYJID(c.yjid);
        doc.NcCompM->SetSideName(QString::fromLatin1(c.side));
        doc.NcCompM->SetXmmYmm(c.x, c.y);
        doc.NcCompM->SetBlockID(-2);
        doc.NcCompM->Post();
    }
    doc.AssignBlocks(QStringLiteral("A"));
    for (const auto &c : comps) {
        SCOPED_TRACE(c.yjid);
        EXPECT_EQ(BlockOfComponent(doc, c.yjid), c.block);
    }
    EXPECT_EQ(doc.NcCompM->GetFilter(), QString());
    EXPECT_EQ(gdsBlock->GetFilter(), QString());
    const struct
    {
        int block, count;
    } counts[] = {{1, 2}, {2, 1}, {3, 0}};
    for (const auto &c : counts) {
        SCOPED_TRACE(c.block);
        ASSERT_TRUE(gdsBlock->Locate(QStringLiteral("BlockID"), c.block));
        int ngRate = 0, qty = -1;
        gdsBlock->GetNgRateCompQty(ngRate, qty);
        EXPECT_EQ(qty, c.count);
        EXPECT_EQ(ngRate, 7);
    }
}

// The NC data window's links are detached while blocks are assigned and attached again afterwards.
TEST(SideBlocks, NcDataLinksDetachedMeanwhile)
{
    SideProgram p;
    p.AddSide(QStringLiteral("A"), 0, 0, 200, 100);
    AddBlock(1, QStringLiteral("A"), 0, 0, 50, 40, 0);
    std::vector<bool> links;
    MarkSearchBindings bindings;
    bindings.SetNcDataLinks = [&](bool attached) { links.push_back(attached); };
    SetMarkSearchBindings(bindings);
    p.doc().AssignBlocks(QStringLiteral("A"));
    SetMarkSearchBindings({});
    EXPECT_EQ(links, (std::vector<bool>{false, true}));
}

// Board codes: the side's blocks unless related codes are input or the side has none; then its
// marks, and the MarkData filter stays on the side.
TEST(SideCodes, GetCodeCountBranches)
{
    const struct
    {
        bool relateCode;
        int blocksOfSide;
        int expected;
    } cases[] = {{false, 2, 2}, {false, 0, 3}, {true, 2, 3}, {true, 0, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.relateCode << " " << c.blocksOfSide);
        SideProgram p;
        p.AddSide(QStringLiteral("A"), 0, 0, 100, 80);
        TSideDataManage &doc = p.doc();
        doc.ProgSide->Edit();
        doc.ProgSide->SetInputRelateCode(c.relateCode);
        doc.ProgSide->Post();
        for (int i = 0; i < 3; ++i)
            p.AddMarkRow(i, 0, 0, 10, 10);
        doc.SideName = QStringLiteral("B");
        p.AddMarkRow(3, 0, 0, 10, 10);
        doc.SideName = QStringLiteral("A");
        for (int i = 0; i < c.blocksOfSide; ++i)
            AddBlock(i + 1, QStringLiteral("A"), 0, 0, 10, 10, 0);
        AddBlock(9, QStringLiteral("B"), 0, 0, 10, 10, 0);
        EXPECT_EQ(doc.GetCodeCount(), c.expected);
        if (c.relateCode || c.blocksOfSide == 0) {
            EXPECT_EQ(doc.MarkData->GetFilter(), QStringLiteral("SideName = 'A'"));
        }
    }
}

// Camera positions, components and their windows are counted for the current side only.
TEST(SideCounts, CountSideItems)
{
    SideProgram p;
    p.AddSide(QStringLiteral("A"), 0, 0, 100, 80);
    TSideDataManage &doc = p.doc();
    const struct
    {
        int yjid;
        const char *side;
        int windows;
    } comps[] = {{1, "A", 2}, {2, "B", 3}, {3, "A", 1}};
    int yjidd = 0;
    for (const auto &c : comps) {
        doc.NcCompM->Append();
        doc.NcCompM->SetYJID(c.yjid);
        doc.NcCompM->SetSideName(QString::fromLatin1(c.side));
        doc.NcCompM->Post();
        for (int w = 0; w < c.windows; ++w) {
            doc.NcCompD->Append();
            doc.NcCompD->SetYjidYjidd(c.yjid, ++yjidd);
            doc.NcCompD->Post();
        }
    }
    for (const char *side : {"A", "B", "A", "A"}) {
        doc.MarkJT0->Append();
        doc.MarkJT0->SetSideName(QString::fromLatin1(side));
        doc.MarkJT0->Post();
    }
    int positions = 0, components = 0, windows = 0;
    doc.CountSideItems(positions, components, windows);
    EXPECT_EQ(positions, 3);
    EXPECT_EQ(components, 2);
    EXPECT_EQ(windows, 3);
    EXPECT_EQ(doc.NcCompM->GetFilter(), QString());
}

// Applying a side reads its geometry and settings; a row of an older layout ends the settings at
// the first missing field and still sets the side.
TEST(SideApply, ReadsGeometryAndSettings)
{
    SideProgram p;
    p.AddSide(QStringLiteral("A"), 12, 34, 150, 90);
    TSideDataManage &doc = p.doc();
    doc.ProgSide->Edit();
    doc.ProgSide->SetAppliModelID(2);
    doc.ProgSide->SetYJOfsetPercent(2);
    doc.ProgSide->SetInputRelateCode(true);
    doc.ProgSide->SetCodeLength(12);
    doc.ProgSide->Post();
    int shown = 0, moved = 0;
    MarkSearchBindings bindings;
    bindings.ShowSideInfo = [&] { ++shown; };
    bindings.SetBoardMoved = [&] { ++moved; };
    SetMarkSearchBindings(bindings);
    doc.CurrentMark = 4;
    doc.ApplyCurrentSide();
    SetMarkSearchBindings({});
    EXPECT_EQ(doc.SideName, QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(doc.zbx0, 12);
    EXPECT_DOUBLE_EQ(doc.PcbHeightMm, 90);
    EXPECT_EQ(doc.AppliModelID, 2);
    EXPECT_EQ(doc.OffsetPercent, 50);
    EXPECT_TRUE(doc.InputRelateCode);
    EXPECT_EQ(doc.CodeLength, 12);
    EXPECT_EQ(doc.CurrentMark, -1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(moved, 1);
}
