/*
 * Checks the component offset, copy, turn and delete operations, first as plain geometry and then
 * on a small program held in memory. The fixture adds components with two windows each under
 * running numbers, a test calls one operation, and the tables are read back into plain structs for
 * comparison. Expected ids rest on the counters being zeroed before the first component is added,
 * so the order of the adding calls matters. Later tests turn a pixel frame into a range in
 * millimetres and back, check which panels and refusals follow from the options, and search for a
 * turned picture inside a larger one.
 */
#include "editor/RoiOperations.h"

#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/RandomPicture.h"
#include "vision/BitmapPrimitives.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <cstring>
#include <map>
#include <set>

using namespace RoiOps;

namespace {

// One component row as read back; jd is its angle in degrees. The size and the second name are
// left out because no test compares them.
struct Comp
{
    int yjid, mark;
    double x, y;
    int jd;
    QString loc;
};

// Both x borders come before the y borders, so Rect(10, 20, 5, 15) spans x 10..20 and y 5..15. The
// corners are stored as given, without sorting.
RoiRange Rect(double x0, double x1, double y0, double y1)
{
    RoiRange range;
    range.Area = RoiArea::InsideRoi;
    range.x0 = x0;
    range.x1 = x1;
    range.y0 = y0;
    range.y1 = y1;
    return range;
}

// Holds the program that the table tests change. Components are numbered from 1 in the order they
// are added, and the tests use these numbers directly as keys.
class RoiProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prog.AddSide(QStringLiteral("A"), 0, 0, 200, 100);
        // Both counters hold the last number given out. Starting from 0, component n gets the
        // windows 2n - 1 (centre) and 2n (1 mm to the right), which the later checks on ids and on
        // odd or even numbers depend on.
        gdsProgMain->SetYJID(0);
        prog.doc().SetMaxYJIDD(0);
    }

    // A component with one window at its centre and one 1 mm to its right.
    void AddComp(int mark, double x, double y, int jd = 0, const QString &loc = QStringLiteral("R1"),
                 const QString &side = QStringLiteral("A"))
    {
        TdsNcCompM &comps = *prog.doc().NcCompM;
        // The counter is raised before it is read, so it names the newest component afterwards. A
        // copy has to continue from here, or its number would collide with an existing one.
        gdsProgMain->SetYJID(gdsProgMain->YJID() + 1);
        const int yjid = gdsProgMain->YJID();
        comps.Append();
        comps.SetYJID(yjid);
        comps.SetSideName(side);
        comps.SetMarkID(mark);
        comps.SetXmmYmm(x, y);
        comps.SetSizeAngleName(40, 20, jd, loc, loc);
        comps.SetMmvsp1(50);
        comps.Post();
        TdsNcCompD &windows = *prog.doc().NcCompD;
        for (double offset : {0.0, 1.0}) {
            prog.doc().SetMaxYJIDD(prog.doc().MaxYJIDD() + 1);
            windows.Append();
            windows.SetYjidYjidd(yjid, prog.doc().MaxYJIDD());
            windows.SetXmmYmm(x + offset, y);
            windows.SetSizeAngle(10, 6, jd);
            windows.Post();
        }
    }

    // Reads the components of both sides, keyed by yjid. A number given twice would overwrite its
    // entry, so the size checks in the tests also reveal duplicates.
    std::map<int, Comp> Comps()
    {
        std::map<int, Comp> out;
        TdsNcCompM &comps = *prog.doc().NcCompM;
        AllRows all(comps);
        for (comps.First(); !comps.Eof(); comps.Next()) {
            Comp c{};
            comps.GetYJID(c.yjid);
            comps.GetMarkID(c.mark);
            comps.GetXmmYmm(c.x, c.y);
            int w = 0, h = 0;
            QString name;
            // AddComp writes the same text to both names; only the second one is kept, as this is
            // where a copy's suffix is checked.
            comps.GetSizeAngleName(w, h, c.jd, name, c.loc);
            out[c.yjid] = c;
        }
        return out;
    }

    // yjid links the window to its component, while yjidd is the window's own number, counted
    // across the components.
    struct Window
    {
        int yjid, yjidd;
        double x, y;
        int jd;
    };
    // Returns a list in table order instead of a map, so that two windows with the same yjidd both
    // stay visible to the duplicate check.
    std::vector<Window> Windows()
    {
        std::vector<Window> out;
        TdsNcCompD &windows = *prog.doc().NcCompD;
        AllRows all(windows);
        for (windows.First(); !windows.Eof(); windows.Next()) {
            Window w{};
            windows.GetYjidYjidd(w.yjid, w.yjidd);
            windows.GetXmmYmm(w.x, w.y);
            int ww = 0, hh = 0;
            windows.GetSizeAngle(ww, hh, w.jd);
            out.push_back(w);
        }
        return out;
    }

    sidefixture::SideProgram prog;
};

} // namespace

// A turn takes the point's distance from the start, u = 10 - 5 = 5 and v = 20 - 17 = 3, turns it
// clockwise and adds it to the end. Turn90 gives (100 + 3, 52 - 5), Turn180 (100 - 5, 52 - 3) and
// Turn270 (100 - 3, 52 + 5). Every row sets dx, dy, start and end alike, which shows that turns
// ignore dx and dy and that Movement ignores the two points.
TEST(RoiMovePoint, FourWays)
{
    struct Row
    {
        RoiWay way;
        double x, y;
    } const rows[] = {
        {RoiWay::Movement, 13, 18}, // (10, 20) + (3, -2)
        {RoiWay::Turn90, 103, 47},  // u 5, v 3 about (5, 17) onto (100, 52)
        {RoiWay::Turn180, 95, 49},
        {RoiWay::Turn270, 97, 57},
    };
    for (const Row &row : rows) {
        RoiMove move;
        move.Way = row.way;
        move.dx = 3;
        move.dy = -2;
        move.StartX = 5;
        move.StartY = 17;
        move.EndX = 100;
        move.EndY = 52;
        double x = 10, y = 20;
        MovePoint(move, x, y);
        EXPECT_DOUBLE_EQ(x, row.x) << static_cast<int>(row.way);
        EXPECT_DOUBLE_EQ(y, row.y) << static_cast<int>(row.way);
    }
}

// The turn is subtracted from the angle and the result wrapped into 0..359: 45 - 180 = -135
// becomes 225, and 0 - 90 becomes 270.
TEST(RoiMovePoint, TurnedAngles)
{
    EXPECT_EQ(TurnedAngle(0, RoiWay::Turn90), 270);
    EXPECT_EQ(TurnedAngle(0, RoiWay::Movement), 0);
    EXPECT_EQ(TurnedAngle(90, RoiWay::Turn90), 0);
    EXPECT_EQ(TurnedAngle(45, RoiWay::Turn180), 225);
    EXPECT_EQ(TurnedAngle(300, RoiWay::Turn270), 30);
}

// The second argument of InRoi is the block of the point. It decides alone for CurrentMark, while
// InsideRoi looks at the position only and counts points on the border as inside.
TEST(RoiInRoi, RangesAndBorders)
{
    RoiRange range = Rect(10, 20, 5, 15);
    struct Row
    {
        double x, y;
        bool in;
    } const rows[] = {{10, 5, true},       {20, 15, true},     {15, 10, true},     {9.999, 10, false},
                      {20.001, 10, false}, {15, 4.999, false}, {15, 15.001, false}};
    for (const Row &row : rows)
        EXPECT_EQ(InRoi(range, 3, row.x, row.y), row.in) << row.x << "," << row.y;
    // The rectangle stays set, so (15, 10) still lies inside it and is refused purely because
    // block 3 is not block 2.
    range.Area = RoiArea::CurrentMark;
    range.CurrentMark = 2;
    EXPECT_TRUE(InRoi(range, 2, 500, 500));
    EXPECT_FALSE(InRoi(range, 3, 15, 10));
    range.Area = RoiArea::AllData;
    EXPECT_TRUE(InRoi(range, -1, -500, 500));
    // The corners are not reordered: a reversed rectangle holds nothing.
    range.Area = RoiArea::InsideRoi;
    std::swap(range.x0, range.x1);
    EXPECT_FALSE(InRoi(range, 3, 15, 10));
}

TEST_F(RoiProgram, CopyWithEmptySuffixKeepsLocAndNumbersEveryWindow)
{
    prog.AddMarkRow(0, 0, 0, 200, 100);
    AddComp(0, 10, 10, 0, QStringLiteral("C1"));
    AddComp(0, 30, 10, 0, QStringLiteral("C2"));
    AddComp(0, 10, 10, 0, QStringLiteral("B1"), QStringLiteral("B")); // another side
    RoiRange range;
    range.Area = RoiArea::AllData;
    RoiMove move;
    move.dx = 50;
    move.dy = 5;
    // The result counts components, not windows. The component on side B is not copied even though
    // the range is AllData. The last argument, -1, means that no fixed block is given.
    EXPECT_EQ(OffsetOrCopy(prog.doc(), range, move, true, QString(), -1), 2);

    const auto comps = Comps();
    ASSERT_EQ(comps.size(), 5u);
    EXPECT_EQ(gdsProgMain->YJID(), 5);
    EXPECT_EQ(comps.at(4).loc, QStringLiteral("C1"));
    EXPECT_DOUBLE_EQ(comps.at(4).x, 60);
    EXPECT_DOUBLE_EQ(comps.at(4).y, 15);
    EXPECT_EQ(comps.at(5).loc, QStringLiteral("C2"));
    EXPECT_DOUBLE_EQ(comps.at(1).x, 10); // the source stays
    std::set<int> yjidds;
    int copied = 0;
    // The three sources own windows 1..6, so the two copies must get 7..10. Reusing a source's
    // window number would make the insert fail.
    for (const Window &w : Windows()) {
        EXPECT_TRUE(yjidds.insert(w.yjidd).second) << w.yjidd;
        if (w.yjid >= 4) {
            ++copied;
            EXPECT_GT(w.yjidd, 6);
        }
    }
    EXPECT_EQ(copied, 4);
    EXPECT_EQ(prog.doc().MaxYJIDD(), 10);
}

TEST_F(RoiProgram, CopyNeverVisitsItsOwnRowsAndAddsTheSuffix)
{
    prog.AddMarkRow(0, 0, 0, 200, 100);
    AddComp(0, 10, 10, 0, QStringLiteral("C1"));
    const RoiRange range = Rect(0, 100, 0, 100);
    RoiMove move;
    // The copy lands at (11, 10), still within 0..100. A walk that also met freshly appended rows
    // would copy the copy and return more than 1.
    move.dx = 1; // the copy lands inside the range again
    EXPECT_EQ(OffsetOrCopy(prog.doc(), range, move, true, QStringLiteral("-A"), -1), 1);
    const auto comps = Comps();
    ASSERT_EQ(comps.size(), 2u);
    EXPECT_EQ(comps.at(2).loc, QStringLiteral("C1-A"));
}

// The component sits exactly on the start point, so its centre lands on the end point (50, 50).
// Its second window at (11, 10) has u = 1 and v = 0 and goes to (50, 49): windows turn about the
// same point as their component, not about their own centres.
TEST_F(RoiProgram, TurnBy90ChangesComponentAndWindowAngles)
{
    prog.AddMarkRow(0, 0, 0, 200, 100);
    AddComp(0, 10, 10, 0);
    RoiRange range;
    range.Area = RoiArea::CurrentMark;
    range.CurrentMark = 0;
    RoiMove move;
    move.Way = RoiWay::Turn90;
    move.StartX = 10;
    move.StartY = 10;
    move.EndX = 50;
    move.EndY = 50;
    EXPECT_EQ(OffsetOrCopy(prog.doc(), range, move, false, QString(), -1), 1);
    const auto comps = Comps();
    EXPECT_EQ(comps.at(1).jd, 270);
    EXPECT_DOUBLE_EQ(comps.at(1).x, 50);
    EXPECT_DOUBLE_EQ(comps.at(1).y, 50);
    for (const Window &w : Windows()) {
        EXPECT_EQ(w.jd, 270);
        EXPECT_DOUBLE_EQ(w.x, 50);
    }
    // The window 1 mm right of the centre is now 1 mm below it.
    const auto windows = Windows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_DOUBLE_EQ(windows[1].y, 49);
}

// The moves add up on one component, so each step starts where the last one ended: x goes 10, 15,
// 20, 120, then y goes 10, 210, 410. Changing an early move shifts the later positions and may
// change the block they fall in.
TEST_F(RoiProgram, MarkOfMovedComponent)
{
    AddComp(-1, 10, 10);
    RoiRange range;
    range.Area = RoiArea::AllData;
    RoiMove move;
    move.dx = 5;
    // No block at all on the side: -1.
    EXPECT_EQ(OffsetOrCopy(prog.doc(), range, move, false, QString(), -1), 1);
    EXPECT_EQ(Comps().at(1).mark, -1);

    // A block holding the moved component, and a fixed block winning over it.
    prog.AddMarkRow(0, 100, 0, 100, 100);
    prog.AddMarkRow(1, 0, 0, 50, 50);
    EXPECT_EQ(OffsetOrCopy(prog.doc(), range, move, false, QString(), -1), 1);
    EXPECT_EQ(Comps().at(1).mark, 1);
    move.dx = 100; // at 120, 10: inside block 0
    EXPECT_EQ(OffsetOrCopy(prog.doc(), range, move, false, QString(), -1), 1);
    EXPECT_EQ(Comps().at(1).mark, 0);
    move.dx = 0;
    move.dy = 200; // outside every block: the side's first
    EXPECT_EQ(OffsetOrCopy(prog.doc(), range, move, false, QString(), -1), 1);
    EXPECT_EQ(Comps().at(1).mark, 0);
    // The fixed block 1 is taken although the component, now at y 410, lies far outside it.
    EXPECT_EQ(OffsetOrCopy(prog.doc(), range, move, false, QString(), 1), 1);
    EXPECT_EQ(Comps().at(1).mark, 1);
}

TEST_F(RoiProgram, OffsetOnTableSortedByXmmMovesEachOnce)
{
    prog.AddMarkRow(0, 0, 0, 1000, 100);
    for (int i = 0; i < 8; ++i)
        AddComp(0, 10.0 * i, 10);
    // Xmm is both the sort key and the value being changed. The row at 0 moves to 15 and lands
    // behind the one at 10, so a walk along the live order would step on to 20 and miss it.
    prog.doc().NcCompM->SetIndexFieldNames(QStringLiteral("Xmm"));
    RoiRange range;
    range.Area = RoiArea::AllData;
    RoiMove move;
    move.dx = 15; // every moved row passes the next one in the order
    EXPECT_EQ(OffsetOrCopy(prog.doc(), range, move, false, QString(), -1), 8);
    for (const auto &[id, c] : Comps())
        EXPECT_DOUBLE_EQ(c.x, 10.0 * (id - 1) + 15) << id;
    // Component n started at 10 * (n - 1). Windows with an even number began 1 mm to the right, so
    // they end up 16 mm from that start and the odd ones 15 mm.
    for (const Window &w : Windows())
        EXPECT_NEAR(w.x - 10.0 * (w.yjid - 1), 15 + (w.yjidd % 2 == 0 ? 1 : 0), 1e-9) << w.yjidd;
}

TEST_F(RoiProgram, DeleteInsideAndOutsideCount)
{
    prog.AddMarkRow(0, 0, 0, 200, 100);
    AddComp(0, 10, 10);
    AddComp(0, 20, 20); // on the border
    AddComp(0, 60, 60);
    AddComp(0, 70, 70);
    AddComp(0, 80, 80);
    AddComp(0, 10, 10, 0, QStringLiteral("B1"), QStringLiteral("B"));
    // Component 6 on side B also lies at (10, 10), inside this rectangle. It is this first call
    // that shows deletion keeping to the current side.
    RoiRange range = Rect(0, 20, 0, 20);
    EXPECT_EQ(DeleteComponents(prog.doc(), range, true), 2);
    auto comps = Comps();
    EXPECT_EQ(comps.size(), 4u);
    EXPECT_FALSE(comps.count(1));
    EXPECT_FALSE(comps.count(2));
    for (const Window &w : Windows())
        EXPECT_GT(w.yjid, 2);

    range.x1 = 65;
    range.y1 = 65;
    // With false the components outside the range go: those at 70 and 80 are deleted, and the one
    // at 60 stays within 0..65.
    EXPECT_EQ(DeleteComponents(prog.doc(), range, false), 2);
    comps = Comps();
    ASSERT_EQ(comps.size(), 2u);
    EXPECT_TRUE(comps.count(3));
    EXPECT_TRUE(comps.count(6)); // the other side is left alone
    EXPECT_EQ(Windows().size(), 4u);
    // A filter left on the table would hide rows from whatever reads it next.
    EXPECT_TRUE(prog.doc().NcCompM->GetFilter().isEmpty());
}

TEST_F(RoiProgram, RangeFromTheFrame)
{
    prog.AddMarkRow(0, 0, 0, 100, 50);
    RoiRange range;
    range.Area = RoiArea::InsideRoi;
    RoiFrame frame;
    // At 2 px/mm on a 100 px high side: x 10..30 mm, y 5..25 mm.
    frame.Left = 16;
    frame.ScrollX = 4;
    frame.Width1 = 40;
    frame.Top = 40;
    frame.ScrollY = 10;
    frame.Height1 = 40;
    // The frame's left edge is (16 + 4) / 2 = 10 mm and its right edge (20 + 40) / 2 = 30 mm.
    // Picture rows count downwards, so the top is (100 - 50) / 2 = 25 mm and the bottom (100 - 90)
    // / 2 = 5 mm. The range then lies 0.5 mm further out in x and 0.5 mm further in in y.
    ASSERT_TRUE(ComputeRoi(prog.doc(), frame, 2, 100, range));
    EXPECT_DOUBLE_EQ(range.x0, 9.5);
    EXPECT_DOUBLE_EQ(range.x1, 30.5);
    EXPECT_DOUBLE_EQ(range.y0, 5.5);
    EXPECT_DOUBLE_EQ(range.y1, 24.5);

    // Through the transform of a found block.
    TMarkData &block = prog.doc().Marks[0];
    block.Found = true;
    block.Transform.SetIdentity();
    block.Transform.Inv[2] = -1; // machine to board: x - 1
    ASSERT_TRUE(ComputeRoi(prog.doc(), frame, 2, 100, range));
    EXPECT_DOUBLE_EQ(range.x0, 8.5);
    EXPECT_DOUBLE_EQ(range.x1, 29.5);

    // Reaching 3 mm or more past the block: refused, the range unchanged.
    frame.Width1 = 2 * 96;
    const RoiRange before = range;
    EXPECT_FALSE(ComputeRoi(prog.doc(), frame, 2, 100, range));
    EXPECT_DOUBLE_EQ(range.x1, before.x1);
    // Other ranges need no frame.
    range.Area = RoiArea::AllData;
    EXPECT_TRUE(ComputeRoi(prog.doc(), frame, 2, 100, range));
}

// The panels shown for each option, and a turn never keeping "Input data".
TEST(RoiControls, PanelsForTheOptions)
{
    // The pitch column is the user's choice and shown is what remains after the update. The input
    // panel follows shown, not pitch, and the picture panel is its opposite. The Mark box needs
    // LocateImage together with Offset or Copy, so deleting hides it.
    const struct
    {
        RoiFunction function;
        RoiWay way;
        RoiPitch pitch;
        RoiPitch shown;
        bool options, input, picture, markBox;
    } rows[] = {
        {RoiFunction::Offset, RoiWay::Movement, RoiPitch::InputData, RoiPitch::InputData, true, true, false,
         false},
        {RoiFunction::Copy, RoiWay::Turn90, RoiPitch::InputData, RoiPitch::LocateImage, true, false, true,
         true},
        {RoiFunction::Offset, RoiWay::Turn270, RoiPitch::InputData, RoiPitch::LocateImage, true, false, true,
         true},
        {RoiFunction::Copy, RoiWay::Movement, RoiPitch::LocateImage, RoiPitch::LocateImage, true, false, true,
         true},
        {RoiFunction::Offset, RoiWay::Turn180, RoiPitch::LocateCross, RoiPitch::LocateCross, true, false,
         true, false},
        {RoiFunction::Delete, RoiWay::Movement, RoiPitch::LocateImage, RoiPitch::LocateImage, false, false,
         true, false},
        {RoiFunction::DeleteOutside, RoiWay::Movement, RoiPitch::InputData, RoiPitch::InputData, false, true,
         false, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(r.function) << static_cast<int>(r.way) << static_cast<int>(r.pitch));
        const RoiControls c = UpdateControls(r.function, r.way, r.pitch);
        EXPECT_EQ(c.Pitch, r.shown);
        EXPECT_EQ(c.OptionsVisible, r.options);
        EXPECT_EQ(c.InputVisible, r.input);
        EXPECT_EQ(c.PictureVisible, r.picture);
        EXPECT_EQ(c.MarkBoxVisible, r.markBox);
    }
}

// Confirm is refused without a current block for "current Mark", and for deleting outside the ROI
// when all data is taken.
TEST(RoiConfirm, Refusals)
{
    // A mark of -1 stands for no current block, and an empty refusal means that Confirm goes
    // ahead.
    const struct
    {
        RoiArea area;
        RoiFunction function;
        int mark;
        const char *refusal;
    } rows[] = {
        {RoiArea::CurrentMark, RoiFunction::Offset, -1, "S2452"},
        {RoiArea::CurrentMark, RoiFunction::Delete, 0, ""},
        {RoiArea::AllData, RoiFunction::DeleteOutside, 0, "S2488"},
        {RoiArea::AllData, RoiFunction::DeleteOutside, -1, "S2488"},
        {RoiArea::AllData, RoiFunction::Delete, -1, ""},
        {RoiArea::InsideRoi, RoiFunction::DeleteOutside, -1, ""},
    };
    for (const auto &r : rows)
        EXPECT_EQ(ConfirmRefusal(r.area, r.function, r.mark), QString::fromLatin1(r.refusal))
            << static_cast<int>(r.area) << static_cast<int>(r.function) << r.mark;
}

// The frame of "current Mark" covers the block's area on the thumbnail; the other ranges cover the
// side from the thumbnail's origin; "inside the ROI" leaves the frame where the user put it.
TEST_F(RoiProgram, FramePlacedForTheRange)
{
    prog.AddMarkRow(0, 10, 5, 40, 20);
    RoiFrame frame;
    frame.ScrollX = 3;
    frame.ScrollY = 2;
    // At 2 px/mm the block of 40 x 20 mm at (10, 5) covers 80 x 40 px. Its left is 10 * 2 less the
    // scroll of 3. Its top is measured from the upper edge of the 200 px picture, hence the height
    // and the 5 * 2 px below the block are subtracted along with the scroll.
    ASSERT_TRUE(PlaceRoiFrame(prog.doc(), RoiArea::CurrentMark, 0, 2, 200, frame));
    EXPECT_EQ(frame.Width1, 80);
    EXPECT_EQ(frame.Height1, 40);
    EXPECT_EQ(frame.Left, 20 - 3);
    EXPECT_EQ(frame.Top, 200 - 40 - 10 - 2);

    // No current block: the frame keeps its place.
    RoiFrame kept;
    kept.Left = 7;
    EXPECT_FALSE(PlaceRoiFrame(prog.doc(), RoiArea::CurrentMark, -1, 2, 200, kept));
    EXPECT_EQ(kept.Left, 7);
    EXPECT_FALSE(PlaceRoiFrame(prog.doc(), RoiArea::InsideRoi, 0, 2, 200, kept));

    RoiFrame side;
    ASSERT_TRUE(PlaceRoiFrame(prog.doc(), RoiArea::AllData, -1, 2, 200, side));
    EXPECT_EQ(side.Width1, 400);
    EXPECT_EQ(side.Height1, 200);
    EXPECT_EQ(side.Left, 0);
    EXPECT_EQ(side.Top, 0);
}

// The start picture is found turned in the search window for every way; the shown end picture is
// the start picture again and the offset is the match's from the window centre.
TEST(RoiEndMatch, TurnedStartPictureFound)
{
    std::mt19937 rng(63);
    const Bitmap24 start = RandomPicture(rng, 40, 30);
    // The number is cast to RoiWay below, so the enumerators must keep the order of no turn, 90,
    // 180 and 270 degrees.
    for (int quarter = 0; quarter < 4; ++quarter) {
        SCOPED_TRACE(quarter);
        Bitmap24 turned;
        CopyBitmap24(start, turned);
        if (quarter)
            RotateBitmap(turned, 360 - 90 * quarter); // clockwise on the board and on the picture
        Bitmap24 search = RandomPicture(rng, 100, 100);
        CopyPicture24(turned, search, 20, 35);
        EndMatch match;
        ASSERT_TRUE(MatchEndPicture(search, start, static_cast<RoiWay>(quarter), match));
        // Unturned, the 40 x 30 picture would be centred at (30, 35), so a match at (20, 35) gives
        // -10 and 0. After a quarter turn it measures 30 x 40 and is centred at (35, 30), which
        // gives -15 and 5.
        EXPECT_DOUBLE_EQ(match.Dx, 20 - (100 - turned.Width()) / 2.0);
        EXPECT_DOUBLE_EQ(match.Dy, 35 - (100 - turned.Height()) / 2.0);
        ASSERT_EQ(match.Shown.Width(), start.Width());
        ASSERT_EQ(match.Shown.Height(), start.Height());
        // Comparing row by row covers just the three bytes of each pixel and leaves out any
        // padding at the row ends.
        for (int y = 0; y < start.Height(); ++y)
            ASSERT_EQ(std::memcmp(match.Shown.Row(y), start.Row(y), 3 * static_cast<size_t>(start.Width())),
                      0);
    }
    EndMatch none;
    // A search picture no larger than the start picture and an empty start picture both end in
    // false.
    EXPECT_FALSE(MatchEndPicture(Bitmap24(40, 30), start, RoiWay::Movement, none));
    EXPECT_FALSE(MatchEndPicture(Bitmap24(100, 100), Bitmap24(), RoiWay::Movement, none));
}
