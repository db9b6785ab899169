#include "editor/NcDataRules.h"

#include "foundation/ImageHelpers.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsProgMain.h"
#include "tests/foundation/store/SideProgramFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace NcDataRules;

namespace {

struct Comp
{
    int yjid = 0, mark = -1, standard = 0, jt90 = 0;
    double x = 0, y = 0;
    QString loc, study, pause, mask;
};

class NcDataProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prog.AddSide(QStringLiteral("A"), 0, 0, 200, 100);
        prog.AddMarkRow(0, 0, 0, 100, 100);
        prog.AddMarkRow(1, 100, 0, 100, 100);
        gdsProgMain->SetYJID(0);
        prog.doc().SetMaxYJIDD(0);
    }

    // A component of batch jt90 with a body window at its centre and a second window 1 mm right.
    int AddComp(const QString &loc, double x, double y, int jt90, int standardId = 1, int mark = 0,
                const QString &side = QStringLiteral("A"))
    {
        TdsNcCompM &comps = *prog.doc().NcCompM;
        gdsProgMain->SetYJID(gdsProgMain->YJID() + 1);
        const int yjid = gdsProgMain->YJID();
        comps.Append();
        comps.SetYJID(yjid);
        comps.SetSideName(side);
        comps.SetMarkID(mark);
        comps.SetXmmYmm(x, y);
        comps.SetSizeAngleName(40, 20, 0, loc, loc);
        comps.SetJt90(jt90);
        comps.SetStandardID(standardId);
        comps.SetStudyPauseMask(QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("Y"));
        comps.Post();
        TdsNcCompD &windows = *prog.doc().NcCompD;
        for (double offset : {0.0, 1.0}) {
            prog.doc().SetMaxYJIDD(prog.doc().MaxYJIDD() + 1);
            windows.Append();
            windows.SetYjidYjidd(yjid, prog.doc().MaxYJIDD());
            windows.SetWindowInfo(QStringLiteral("N"), QStringLiteral("BODY"), QStringLiteral("Y"),
                                  offset == 0.0 ? QStringLiteral("Y") : QStringLiteral("N"), loc, 0);
            windows.SetXmmYmm(x + offset, y);
            windows.Post();
        }
        return yjid;
    }

    // A window of a component that does not exist.
    void AddOrphanWindow(int yjid)
    {
        TdsNcCompD &windows = *prog.doc().NcCompD;
        prog.doc().SetMaxYJIDD(prog.doc().MaxYJIDD() + 1);
        windows.Append();
        windows.SetYjidYjidd(yjid, prog.doc().MaxYJIDD());
        windows.Post();
    }

    std::map<int, Comp> Comps()
    {
        std::map<int, Comp> out;
        TdsNcCompM &comps = *prog.doc().NcCompM;
        AllRows all(comps);
        for (comps.First(); !comps.Eof(); comps.Next()) {
            Comp c;
            comps.GetYJID(c.yjid);
            comps.GetMarkID(c.mark);
            comps.GetXmmYmm(c.x, c.y);
            comps.GetStandardID(c.standard);
            comps.GetJt90(c.jt90);
            comps.GetStudyPauseMask(c.study, c.pause, c.mask);
            int w = 0, h = 0, jd = 0;
            QString name;
            comps.GetSizeAngleName(w, h, jd, name, c.loc);
            out[c.yjid] = c;
        }
        return out;
    }

    struct Window
    {
        int yjid = 0, yjidd = 0;
        double x = 0, y = 0;
    };
    std::vector<Window> Windows()
    {
        std::vector<Window> out;
        TdsNcCompD &windows = *prog.doc().NcCompD;
        AllRows all(windows);
        for (windows.First(); !windows.Eof(); windows.Next()) {
            Window w;
            windows.GetYjidYjidd(w.yjid, w.yjidd);
            windows.GetXmmYmm(w.x, w.y);
            out.push_back(w);
        }
        return out;
    }

    QString CurrentLoc()
    {
        int w = 0, h = 0, jd = 0;
        QString name, loc;
        prog.doc().NcCompM->GetSizeAngleName(w, h, jd, name, loc);
        return loc;
    }

    sidefixture::SideProgram prog;
};

} // namespace

TEST_F(NcDataProgram, FindExactOrPartial)
{
    AddComp(QStringLiteral("R10"), 10, 10, 0);
    AddComp(QStringLiteral("C5"), 20, 10, 0);
    AddComp(QStringLiteral("c12"), 30, 10, 0);
    TdsNcCompM &comps = *prog.doc().NcCompM;
    struct Row
    {
        QString text;
        bool exact, found;
        QString loc;
    } const rows[] = {
        {QStringLiteral("C5"), true, true, QStringLiteral("C5")},
        {QStringLiteral("  c12 "), true, true, QStringLiteral("c12")},
        {QStringLiteral("c5"), true, false, QStringLiteral("R10")},  // case differs: no move
        {QStringLiteral("c5"), false, true, QStringLiteral("C5")},   // partial ignores case
        {QStringLiteral("C1"), false, true, QStringLiteral("c12")},  // begins with
        {QStringLiteral("C1"), true, false, QStringLiteral("R10")},
        {QStringLiteral("   "), false, false, QStringLiteral("R10")},
        {QStringLiteral("X"), false, false, QStringLiteral("R10")},
    };
    for (const Row &row : rows) {
        comps.First();
        EXPECT_EQ(FindComponent(comps, row.text, row.exact), row.found) << row.text.toStdString();
        EXPECT_EQ(CurrentLoc(), row.loc) << row.text.toStdString();
    }
}

TEST_F(NcDataProgram, EachFlagButtonChangesOnlyItsFlag)
{
    AddComp(QStringLiteral("R1"), 10, 10, 0);
    AddComp(QStringLiteral("R2"), 20, 10, 0);
    TdsNcCompM &comps = *prog.doc().NcCompM;
    struct Row
    {
        NcFlag flag;
        bool on;
        const char *study, *pause;
    } const rows[] = {
        {NcFlag::Study, true, "Y", "N"},
        {NcFlag::Pause, true, "Y", "Y"},
        {NcFlag::Study, false, "N", "Y"},
        {NcFlag::Pause, false, "N", "N"},
    };
    comps.Last();
    for (const Row &row : rows) {
        EXPECT_EQ(SetAllFlags(comps, row.flag, row.on), 2);
        EXPECT_EQ(CurrentLoc(), QStringLiteral("R2")); // the current row stays
        for (const auto &[id, c] : Comps()) {
            EXPECT_EQ(c.study, QLatin1String(row.study));
            EXPECT_EQ(c.pause, QLatin1String(row.pause));
            EXPECT_EQ(c.mask, QStringLiteral("Y"));
        }
    }
}

TEST_F(NcDataProgram, DeleteRemovesTheWindowsThenTheComponent)
{
    const int keep = AddComp(QStringLiteral("R1"), 10, 10, 0);
    const int gone = AddComp(QStringLiteral("R2"), 20, 10, 0);
    ASSERT_TRUE(prog.doc().NcCompM->Locate(QStringLiteral("YJID"), gone));
    EXPECT_TRUE(DeleteCurrentComponent(prog.doc()));
    const auto comps = Comps();
    EXPECT_EQ(comps.size(), 1u);
    EXPECT_TRUE(comps.count(keep));
    const auto windows = Windows();
    EXPECT_EQ(windows.size(), 2u);
    for (const Window &w : windows)
        EXPECT_EQ(w.yjid, keep);
}

TEST_F(NcDataProgram, PurgeKeepsLinkedComponentsAndDropsOrphanWindows)
{
    const int linked = AddComp(QStringLiteral("R1"), 10, 10, 0, 3);
    AddComp(QStringLiteral("R2"), 20, 10, 0, 0);
    AddComp(QStringLiteral("R3"), 30, 10, 0, -1);
    AddOrphanWindow(99);
    prog.doc().NcCompM->SetFilter(QStringLiteral("SideName = 'A'"));
    const PurgeCount count = Purge(prog.doc());
    EXPECT_EQ(count.Components, 2);
    EXPECT_EQ(count.Windows, 1);
    const auto comps = Comps();
    ASSERT_EQ(comps.size(), 1u);
    EXPECT_TRUE(comps.count(linked));
    const auto windows = Windows();
    EXPECT_EQ(windows.size(), 2u);
    for (const Window &w : windows)
        EXPECT_EQ(w.yjid, linked);
    EXPECT_EQ(prog.doc().NcCompM->GetFilter(), QStringLiteral("SideName = 'A'"));
}

TEST_F(NcDataProgram, ComponentWithoutCameraPositionIsReachedAtItsWindow)
{
    struct Row
    {
        int jt0;
        double x, y;
    } const rows[] = {{0, 7, 8}, {-1, 7, 8}, {1, 3, 4}, {5, 3, 4}};
    for (const Row &row : rows) {
        double x = 0, y = 0;
        GotoPosition(row.jt0, 3, 4, 7, 8, x, y);
        EXPECT_DOUBLE_EQ(x, row.x) << row.jt0;
        EXPECT_DOUBLE_EQ(y, row.y) << row.jt0;
    }
}

TEST_F(NcDataProgram, BodyWindowOfAComponent)
{
    const int yjid = AddComp(QStringLiteral("R1"), 10, 12, 0);
    double x = 0, y = 0;
    EXPECT_TRUE(BodyWindowPosition(*prog.doc().NcCompD, yjid, x, y));
    EXPECT_DOUBLE_EQ(x, 10);
    EXPECT_DOUBLE_EQ(y, 12);
    EXPECT_FALSE(BodyWindowPosition(*prog.doc().NcCompD, yjid + 5, x, y));
}

// Hand-made components share batch 0; only the reference batch moves, each component exactly once,
// also when the table is sorted by a field the offset changes. The sort order and filter stay.
TEST_F(NcDataProgram, WholeOffsetMovesOnlyTheBatchOnceOnASortedTable)
{
    const int a = AddComp(QStringLiteral("R1"), 10, 10, 2);
    const int b = AddComp(QStringLiteral("R2"), 20, 10, 2);
    const int c = AddComp(QStringLiteral("R3"), 30, 10, 2);
    const int hand = AddComp(QStringLiteral("R4"), 40, 10, 0);
    const int other = AddComp(QStringLiteral("R5"), 50, 10, 2, 1, 0, QStringLiteral("B"));
    for (const QString &index : {QStringLiteral("Xmm;YJID"), QStringLiteral("MarkID;YJID"), QString()}) {
        const auto before = Comps();
        const auto windowsBefore = Windows();
        TdsNcCompM &comps = *prog.doc().NcCompM;
        comps.SetIndexFieldNames(index);
        EXPECT_EQ(WholeOffset(prog.doc(), QStringLiteral("A"), 2, 35, 1), 3) << index.toStdString();
        const auto after = Comps();
        for (int id : {a, b, c}) {
            EXPECT_DOUBLE_EQ(after.at(id).x, before.at(id).x + 35) << index.toStdString();
            EXPECT_DOUBLE_EQ(after.at(id).y, before.at(id).y + 1);
        }
        for (int id : {hand, other}) {
            EXPECT_DOUBLE_EQ(after.at(id).x, before.at(id).x);
            EXPECT_EQ(after.at(id).mark, before.at(id).mark);
        }
        const auto windowsAfter = Windows();
        ASSERT_EQ(windowsAfter.size(), windowsBefore.size());
        std::map<int, Window> byId;
        for (const Window &w : windowsBefore)
            byId[w.yjidd] = w;
        for (const Window &w : windowsAfter) {
            const bool moves = w.yjid == a || w.yjid == b || w.yjid == c;
            EXPECT_DOUBLE_EQ(w.x, byId.at(w.yjidd).x + (moves ? 35 : 0));
        }
        EXPECT_TRUE(comps.GetFilter().isEmpty());
        // Sort the positions back for the next index.
        WholeOffset(prog.doc(), QStringLiteral("A"), 2, -35, -1);
    }
}

TEST_F(NcDataProgram, WholeOffsetTakesTheMarkAtTheNewPosition)
{
    const int near = AddComp(QStringLiteral("R1"), 10, 10, 2);
    const int far = AddComp(QStringLiteral("R2"), 60, 10, 2);
    WholeOffset(prog.doc(), QStringLiteral("A"), 2, 45, 0);
    const auto comps = Comps();
    EXPECT_EQ(comps.at(near).mark, 0); // 55 mm: still in block 0
    EXPECT_EQ(comps.at(far).mark, 1);  // 105 mm: block 1
}

TEST(NcDataCameraPositions, OnlyAHandMadePositionIsDeleted)
{
    TdsJtData positions;
    ASSERT_TRUE(positions.CreateTable());
    for (int jt : {1, 2}) {
        positions.Append();
        positions.SetJt(jt);
        positions.SetManualSet(jt == 2);
        positions.Post();
    }
    positions.First(); // automatic
    EXPECT_FALSE(DeleteCameraPosition(positions));
    EXPECT_EQ(positions.RecordCount(), 2);
    positions.Last(); // by hand
    EXPECT_TRUE(DeleteCameraPosition(positions));
    ASSERT_EQ(positions.RecordCount(), 1);
    int jt = 0;
    positions.First();
    positions.GetJt(jt);
    EXPECT_EQ(jt, 1);
    positions.EmptyTable();
    EXPECT_FALSE(DeleteCameraPosition(positions));
}

TEST(NcDataLimits, BoxesForCoefficientZeroAndTwo)
{
    // Learned figures as a body window holds them; the limit function is the system's own.
    const auto limit = [](double coefficient) {
        return ImageHelpers::GetInspectLimit(QStringLiteral("BODY"), 10, 0, coefficient, 4, 20);
    };
    const LimitBoxes two = LimitBoxesFor(2, limit);
    const double l2 = limit(2);
    EXPECT_EQ(two.DDP1, QString::number(std::round(l2 * 100) / 100));
    EXPECT_EQ(two.DP1, QString::number(std::round(l2 / 2 * 100) / 100));
    EXPECT_EQ(two.DPXS, QStringLiteral("2"));
    const LimitBoxes zero = LimitBoxesFor(0, limit);
    EXPECT_EQ(zero.DP1, QString::number(std::round(limit(1) * 100) / 100));
    EXPECT_EQ(zero.DDP1, QStringLiteral("0"));
    EXPECT_EQ(zero.DPXS, QStringLiteral("0"));
    // A plain limit shows the split.
    const LimitBoxes fixed = LimitBoxesFor(2.5, [](double c) { return 10.0 * c; });
    EXPECT_EQ(fixed.DDP1, QStringLiteral("25"));
    EXPECT_EQ(fixed.DP1, QStringLiteral("10"));
    EXPECT_EQ(fixed.DPXS, QStringLiteral("2.5"));
}

TEST(NcDataTexts, PositionAndSortIndex)
{
    EXPECT_EQ(PositionText(3, 12), QStringLiteral("3 Of 12"));
    EXPECT_EQ(SortIndex(QStringLiteral("Xmm")), QStringLiteral("Xmm;YJID"));
    EXPECT_EQ(SortIndex(QStringLiteral("YJID")), QStringLiteral("YJID"));
}
