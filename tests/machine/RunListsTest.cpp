#include "machine/RunLists.h"

#include "foundation/store/DM.h"
#include "foundation/store/MarkData.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsShield.h"
#include "foundation/store/dsYJNG.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {
struct Comp
{
    int yjid;
    const char *side;
    double x, y;
    const char *firstKind; // kind of the component's first window
};

void FillComponents(TdsNcCompM &m, TdsNcCompD &d, const std::vector<Comp> &comps)
{
    ASSERT_TRUE(m.CreateTable());
    ASSERT_TRUE(d.CreateTable());
    int yjidd = 100;
    for (const Comp &c : comps) {
        m.Append();
        m.SetYJID(c.yjid);
        m.SetSideName(c.side);
        m.SetXmmYmm(c.x, c.y);
        ASSERT_TRUE(m.Post());
        // The first window carries the kind; a second window of another kind follows.
        for (const char *kind : {c.firstKind, "BODY"}) {
            d.Append();
            d.SetYjidYjidd(c.yjid, yjidd++);
            d.SetWindowInfo("N", kind, "Y", "N", "", 0);
            ASSERT_TRUE(d.Post());
        }
    }
}

void AddShield(TdsShield &shield, const char *side, double x0, double y0, double x1, double y1)
{
    if (!shield.Active()) {
        TClientDataSet empty;
        empty.FieldDefs() = TheDM().CDSShield.FieldDefs();
        ASSERT_TRUE(empty.CreateDataSet());
        ASSERT_TRUE(shield.LoadFromClientDataSet(empty));
    }
    shield.Append();
    shield.SetSideName(side);
    shield.SetRect(x0, y0, x1, y1);
    ASSERT_TRUE(shield.Post());
}

std::set<int> Yjids(TdsNcCompM &m)
{
    std::set<int> ids;
    for (m.First(); !m.Eof(); m.Next()) {
        int id = 0;
        m.GetYJID(id);
        ids.insert(id);
    }
    return ids;
}
} // namespace

// Components of other sides and those strictly inside a shield leave the run; a shielded CODE
// component stays only while the overview's shield-barcode box is unchecked.
TEST(BuildComponentLists, ShieldAndCodeRule)
{
    const std::vector<Comp> comps = {
        {1, "A", 5, 5, "BODY"},   // outside the shield
        {2, "A", 15, 15, "BODY"}, // inside
        {3, "A", 16, 16, "CODE"}, // inside, a code component
        {4, "A", 10, 15, "BODY"}, // on the border: not strictly inside
        {5, "B", 15, 15, "BODY"}, // other side
    };
    const struct
    {
        bool boxChecked;
        std::set<int> kept;
    } cases[] = {
        {false, {1, 3, 4}},
        {true, {1, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.boxChecked);
        TdsNcCompM srcM, m;
        TdsNcCompD srcD, d;
        FillComponents(srcM, srcD, comps);
        TdsShield shield;
        AddShield(shield, "A", 10, 10, 20, 20);
        AddShield(shield, "B", 0, 0, 30, 30); // another side's shield does nothing here
        TdsYJNG yjng;
        ASSERT_TRUE(yjng.CreateTable());
        ComponentListInput in{&srcM, &srcD, &shield, "A", 40, c.boxChecked};
        EXPECT_EQ(BuildComponentLists(in, m, d, yjng), int(c.kept.size()));
        EXPECT_EQ(Yjids(m), c.kept);
        EXPECT_EQ(srcM.RecordCount(), 5); // the document's copy is untouched
        // One record marks the side's shield: YJID -2 at the centre, size in pixels at 40 px/mm.
        ASSERT_EQ(yjng.RecordCount(), 1);
        yjng.First();
        int yjid = 0, std = -1, txJd = -1;
        QString loc, name, item;
        yjng.GetComponent(yjid, std, txJd, loc, name, item);
        EXPECT_EQ(yjid, -2);
        EXPECT_EQ(std, 0);
        double x = 0, y = 0;
        yjng.GetPosition(x, y);
        EXPECT_DOUBLE_EQ(x, 15);
        EXPECT_DOUBLE_EQ(y, 15);
        int w = 0, h = 0;
        yjng.GetSize(w, h);
        EXPECT_EQ(w, 400);
        EXPECT_EQ(h, 400);
    }
}

// Without shields nothing is marked and every component of the side stays; without components
// no shield record is written.
TEST(BuildComponentLists, NoShieldsOrNoComponents)
{
    TdsNcCompM srcM, m;
    TdsNcCompD srcD, d;
    FillComponents(srcM, srcD, {{1, "A", 15, 15, "BODY"}, {2, "B", 1, 1, "BODY"}});
    TdsYJNG yjng;
    ASSERT_TRUE(yjng.CreateTable());
    ComponentListInput in{&srcM, &srcD, nullptr, "A", 50, false};
    EXPECT_EQ(BuildComponentLists(in, m, d, yjng), 1);
    EXPECT_EQ(yjng.RecordCount(), 0);

    TdsShield shield;
    AddShield(shield, "C", 0, 0, 30, 30);
    ComponentListInput other{&srcM, &srcD, &shield, "C", 50, false};
    EXPECT_EQ(BuildComponentLists(other, m, d, yjng), 0);
    EXPECT_EQ(yjng.RecordCount(), 0);
}

namespace {
void AddPosition(TdsJtData &jt, const char *side, int id, double x, double y, int group)
{
    jt.Append();
    jt.SetSideName(side);
    jt.SetJt(id);
    jt.SetXmmYmm(x, y);
    jt.SetCodeYJID(group);
    ASSERT_TRUE(jt.Post());
}

TMarkData Block(int id, const char *side, double x0, double y0, double w, double h)
{
    TMarkData m;
    m.MarkID = id;
    m.SideName = side;
    m.zbx0 = x0;
    m.zby0 = y0;
    m.zbx1 = w;
    m.zby1 = h;
    m.Transform.SetIdentity();
    return m;
}

// The entry whose block holds the point, as the program document answers it.
MarkFinder BlockFinder(const std::vector<TMarkData> &marks)
{
    return [&marks](double x, double y) {
        for (size_t i = 0; i < marks.size(); ++i) {
            const TMarkData &m = marks[i];
            if (m.Used() && m.zbx0 <= x && x <= m.zbx0 + m.zbx1 && m.zby0 <= y && y <= m.zby0 + m.zby1)
                return int(i);
        }
        return -1;
    };
}
} // namespace

// Camera positions come in Jt order, each mapped to machine coordinates by the transform of the
// block that contains it: a block turned by 90 degrees and shifted moves its positions with it.
TEST(BuildFieldEntries, TransformedByRotatedMark)
{
    TdsJtData jt;
    ASSERT_TRUE(jt.CreateTable());
    AddPosition(jt, "A", 3, 60, 10, 0);
    AddPosition(jt, "A", 1, 10, 20, 7);
    AddPosition(jt, "B", 2, 10, 20, 0); // other side
    std::vector<TMarkData> marks = {Block(0, "A", 0, 0, 50, 50), Block(1, "A", 50, 0, 50, 50)};
    // Block 1: turned 90 degrees counter-clockwise about the origin, then shifted by (100, 5).
    const double rad = M_PI / 2;
    marks[1].Transform.Fwd = {std::cos(rad), -std::sin(rad), 100, std::sin(rad), std::cos(rad), 5};
    marks[1].Transform.Angle = 90;

    const tJtArray list = BuildFieldEntries(jt, "A", marks, BlockFinder(marks));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].JtID, 1);
    EXPECT_EQ(list[0].MarkIndex, 0);
    EXPECT_EQ(list[0].StitchGroup, 7);
    EXPECT_DOUBLE_EQ(list[0].X, 10);
    EXPECT_DOUBLE_EQ(list[0].Y, 20);
    EXPECT_EQ(list[1].JtID, 3);
    EXPECT_EQ(list[1].MarkIndex, 1);
    EXPECT_NEAR(list[1].X, 100 - 10, 1e-9);
    EXPECT_NEAR(list[1].Y, 5 + 60, 1e-9);
}

// A position outside every block takes entry 0; when entry 0 is unused the position is dropped.
// A side without positions gives an empty list.
TEST(BuildFieldEntries, UnusedMarkDropsPositionAndEmptySide)
{
    TdsJtData jt;
    ASSERT_TRUE(jt.CreateTable());
    AddPosition(jt, "A", 1, 500, 500, 0);
    const struct
    {
        bool entry0Used;
        size_t count;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto &c : cases) {
        std::vector<TMarkData> marks = {Block(c.entry0Used ? 0 : -1, "A", 0, 0, 10, 10)};
        EXPECT_EQ(BuildFieldEntries(jt, "A", marks, BlockFinder(marks)).size(), c.count);
    }
    std::vector<TMarkData> marks = {Block(0, "A", 0, 0, 10, 10)};
    EXPECT_TRUE(BuildFieldEntries(jt, "Z", marks, BlockFinder(marks)).empty());
}
