// Camera-field planning of a program: what each component's Jt0 and each side's camera-position rows
// become, which messages the operator sees, and the spreading of flagged components over a grid.
// Working units: 50 pixels per mm, a 1000 x 800 camera picture, so a field is 950 x 760 pixels.
#include "foundation/FovPlanning.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "machine/devices/MachineState.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using FovPlanning::PlanField;
using sidefixture::SideProgram;

namespace {

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

struct Position
{
    int jt = 0;
    double xmm = 0;
    double ymm = 0;
    bool manual = false;
    int codeYjid = 0;
};

class FovPlanningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gPixelsPerMm = 50;
        gCameraWidth = 1000;
        gCameraHeight = 800;
        program = std::make_unique<SideProgram>();
    }
    void TearDown() override { program.reset(); }

    TSideDataManage &doc() { return program->doc(); }

    // A component of width x height pixels (at 50 px/mm) with one body window at (x, y) mm.
    void AddComp(int yjid, const QString &side, double x, double y, int width, int height,
                 bool flagged = false, int jt0 = 0, int markId = 0, bool withWindow = true)
    {
        TdsNcCompM &m = *doc().NcCompM;
        m.Append();
        ASSERT_TRUE(m.SetYJID(yjid));
        ASSERT_TRUE(m.SetSizeAngleName(width, height, 0, QStringLiteral("C%1").arg(yjid),
                                       QStringLiteral("L%1").arg(yjid)));
        ASSERT_TRUE(m.SetSideName(side));
        ASSERT_TRUE(m.SetMmvsp1(50));
        ASSERT_TRUE(m.SetMarkID(markId));
        ASSERT_TRUE(m.SetJt0(jt0));
        ASSERT_TRUE(m.SetJg(flagged));
        ASSERT_TRUE(m.SetXmmYmm(x, y));
        ASSERT_TRUE(m.Post());
        if (!withWindow)
            return;
        TdsNcCompD &d = *doc().NcCompD;
        d.Append();
        ASSERT_TRUE(d.SetYjidYjidd(yjid, yjid * 10));
        ASSERT_TRUE(d.SetXmmYmm(x, y));
        ASSERT_TRUE(d.SetSizeAngle(width, height, 0));
        ASSERT_TRUE(d.SetWindowInfo(QStringLiteral("N"), QStringLiteral("OTHER"), QStringLiteral("Y"),
                                    QStringLiteral("Y"), QString(), 0));
        ASSERT_TRUE(d.Post());
    }
    void AddPosition(const QString &side, int jt, double x, double y, bool manual)
    {
        TdsJtData &p = *doc().MarkJT0;
        p.Append();
        ASSERT_TRUE(p.SetJt(jt));
        ASSERT_TRUE(p.SetXmmYmm(x, y));
        ASSERT_TRUE(p.SetSideName(side));
        ASSERT_TRUE(p.SetManualSet(manual));
        ASSERT_TRUE(p.Post());
    }
    std::map<int, int> Jt0s()
    {
        std::map<int, int> out;
        TdsNcCompM &m = *doc().NcCompM;
        m.SetFilter(QString());
        for (m.First(); !m.Eof(); m.Next()) {
            int yjid = 0, jt0 = 0;
            m.GetYJID(yjid);
            m.GetJt0(jt0);
            out[yjid] = jt0;
        }
        return out;
    }
    std::vector<Position> Positions(const QString &side)
    {
        std::vector<Position> out;
        TdsJtData &p = *doc().MarkJT0;
        p.SetFilter(QStringLiteral("SideName = '%1'").arg(side));
        for (p.First(); !p.Eof(); p.Next()) {
            Position pos;
            p.GetJt(pos.jt);
            p.GetXmmYmm(pos.xmm, pos.ymm);
            p.GetManualSet(pos.manual);
            p.GetCodeYJID(pos.codeYjid);
            out.push_back(pos);
        }
        p.SetFilter(QString());
        std::sort(out.begin(), out.end(), [](const Position &a, const Position &b) { return a.jt < b.jt; });
        return out;
    }
    std::vector<QString> DialogTexts() const
    {
        std::vector<QString> out;
        for (const auto &c : dialogs.Calls())
            if (c.what == ScriptedDialogs::What::Dialog)
                out.push_back(c.text);
        return out;
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<SideProgram> program;
};

} // namespace

// A side without components ends with no camera positions; the positions of other sides stay.
TEST_F(FovPlanningTest, SideWithoutComponentsLosesItsPositions)
{
    program->AddSide(QStringLiteral("B"), 0, 0, 100, 80);
    program->AddMarkRow(0, 0, 0, 100, 80);
    AddComp(1, QStringLiteral("B"), 20, 20, 100, 100);
    program->AddSide(QStringLiteral("T"), 0, 0, 100, 80);
    program->AddMarkRow(1, 0, 0, 100, 80);
    AddPosition(QStringLiteral("T"), 1, 10, 10, false);
    AddPosition(QStringLiteral("T"), 2, 30, 10, true);

    gPublicFunc.PlanFovPaths();

    EXPECT_TRUE(Positions(QStringLiteral("T")).empty());
    ASSERT_EQ(Positions(QStringLiteral("B")).size(), 1u);
    EXPECT_EQ(Jt0s()[1], 1);
    EXPECT_TRUE(DialogTexts().empty());
    EXPECT_FALSE(dialogs.WaitWindowShown());
    bool shownB = false, shownT = false;
    for (const auto &c : dialogs.Calls()) {
        shownB |= c.what == ScriptedDialogs::What::ShowWait && c.text == FormatMessage(Msg("S2153"), {"B"});
        shownT |= c.what == ScriptedDialogs::What::ShowWait && c.text == FormatMessage(Msg("S2153"), {"T"});
    }
    EXPECT_TRUE(shownB);
    EXPECT_TRUE(shownT);
}

// A component as large as a field minus the 0.5 mm margin still gets a field; one pixel more and it
// gets Jt0 0 and the side's count of such components is shown.
TEST_F(FovPlanningTest, ComponentLargerThanAFieldGetsNoField)
{
    const struct
    {
        int width;
        bool fits;
    } cases[] = {{925, true}, {926, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        TearDown();
        ScriptedDialogs local;
        SetUp();
        program->AddSide(QStringLiteral("T"), 0, 0, 100, 80);
        program->AddMarkRow(0, 0, 0, 100, 80);
        AddComp(1, QStringLiteral("T"), 50, 40, c.width, 100, false, 9);
        AddComp(2, QStringLiteral("T"), 80, 40, 100, 100);

        gPublicFunc.PlanFovPaths();

        const auto jt0 = Jt0s();
        EXPECT_EQ(jt0.at(1) > 0, c.fits);
        EXPECT_GT(jt0.at(2), 0);
        std::vector<QString> shown;
        for (const auto &call : local.Calls())
            if (call.what == ScriptedDialogs::What::Dialog)
                shown.push_back(call.text);
        if (c.fits) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(Positions(QStringLiteral("T")).size(), 2u);
        } else {
            EXPECT_EQ(shown, std::vector<QString>{FormatMessage(Msg("S2487"), {"T", 1})});
            EXPECT_EQ(Positions(QStringLiteral("T")).size(), 1u);
        }
    }
}

// A flagged component 2.5 fields wide and one field high gets three fields in a row, numbered one
// after the other and owned by it; the field visited after it moves up by two.
TEST_F(FovPlanningTest, WideFlaggedComponentIsSpreadOverThreeFields)
{
    program->AddSide(QStringLiteral("T"), 0, 0, 150, 80);
    program->AddMarkRow(0, 0, 0, 150, 80);
    AddComp(1, QStringLiteral("T"), 10, 40, 100, 100);
    // 2100 + 25 margin = 2125 pixels = 2.5 x (950 - 100).
    AddComp(2, QStringLiteral("T"), 50, 40, 2100, 100, true);
    AddComp(3, QStringLiteral("T"), 100, 40, 100, 100);

    gPublicFunc.PlanFovPaths();

    const auto jt0 = Jt0s();
    EXPECT_EQ(jt0.at(1), 1);
    EXPECT_EQ(jt0.at(2), 2);
    EXPECT_EQ(jt0.at(3), 5);
    const auto positions = Positions(QStringLiteral("T"));
    ASSERT_EQ(positions.size(), 5u);
    // L = round(2500 - 1062.5) = 1438 (halves to even); the first grid field at L + 475.
    const double xs[] = {1913.0 / 50, (1913.0 + 850) / 50, (1913.0 + 1700) / 50};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Position &p = positions[static_cast<size_t>(k + 1)];
        EXPECT_EQ(p.jt, k + 2);
        EXPECT_DOUBLE_EQ(p.xmm, xs[k]);
        EXPECT_DOUBLE_EQ(p.ymm, 40);
        EXPECT_EQ(p.codeYjid, 2);
        EXPECT_FALSE(p.manual);
    }
    EXPECT_EQ(positions[0].codeYjid, 0);
    EXPECT_EQ(positions[4].codeYjid, 0);
}

// The grid of a flagged component: the columns and rows it needs, the first field at its left and
// upper edge, the others row by row from the top, and every later field moved past the grid.
TEST(FovPlanningSteps, SpreadComponentMakesGridFromUpperLeft)
{
    const struct
    {
        int width, height, nx, ny;
    } cases[] = {{850, 660, 1, 1}, {851, 660, 2, 1}, {2125, 100, 3, 1}, {100, 661, 1, 2}, {1700, 1320, 2, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width * 10000 + c.height);
        int nx = 0, ny = 0;
        FovPlanning::GridSize(c.width, c.height, 950, 760, 50, nx, ny);
        EXPECT_EQ(nx, c.nx);
        EXPECT_EQ(ny, c.ny);
    }

    std::vector<PlanField> fields = {{100, 100, 1}, {2000, 2000, 2}, {5000, 100, 3}};
    // A 1700 x 1320 component centred on (2000, 2000).
    FovPlanning::SpreadComponent(fields, 1, 1150, 1340, 2850, 2660, 950, 760, 50, 7);
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[0], (PlanField{100, 100, 1, false, 0}));
    EXPECT_EQ(fields[1], (PlanField{1625, 2280, 2, false, 7}));
    EXPECT_EQ(fields[2], (PlanField{5000, 100, 6, false, 0}));
    EXPECT_EQ(fields[3], (PlanField{2475, 2280, 3, false, 7}));
    EXPECT_EQ(fields[4], (PlanField{1625, 1620, 4, false, 7}));
    EXPECT_EQ(fields[5], (PlanField{2475, 1620, 5, false, 7}));
}

// A field size no larger than the 2 mm overlap gives no grid rather than a division by zero.
TEST(FovPlanningSteps, DegenerateFieldGivesOneCell)
{
    int nx = 0, ny = 0;
    FovPlanning::GridSize(5000, 5000, 100, 50, 50, nx, ny);
    EXPECT_EQ(nx, 1);
    EXPECT_EQ(ny, 1);
}

// On a side with two mark blocks each block is grouped alone: two components either side of the
// block border get separate fields although one field would hold both, and a too-large component
// of the second block gets no field.
TEST_F(FovPlanningTest, TwoBlocksAreGroupedApart)
{
    program->AddSide(QStringLiteral("T"), 0, 0, 100, 80);
    program->AddMarkRow(0, 0, 0, 50, 80);
    program->AddMarkRow(1, 50, 0, 50, 80);
    AddComp(1, QStringLiteral("T"), 48, 40, 50, 50, false, 0, 0);
    AddComp(2, QStringLiteral("T"), 52, 40, 50, 50, false, 0, 0); // block found from its centre
    AddComp(3, QStringLiteral("T"), 75, 40, 2000, 50, false, 0, 1);

    gPublicFunc.PlanFovPaths();

    const auto jt0 = Jt0s();
    EXPECT_GT(jt0.at(1), 0);
    EXPECT_GT(jt0.at(2), 0);
    EXPECT_NE(jt0.at(1), jt0.at(2));
    EXPECT_EQ(jt0.at(3), 0);
    EXPECT_EQ(Positions(QStringLiteral("T")).size(), 2u);
    EXPECT_EQ(DialogTexts(), std::vector<QString>{FormatMessage(Msg("S2487"), {"T", 1})});
    TdsNcCompM &m = *doc().NcCompM;
    ASSERT_TRUE(m.Locate(QStringLiteral("YJID"), 2));
    int markId = -1;
    m.GetMarkID(markId);
    EXPECT_EQ(markId, 1);
}

// Hand-placed fields keep their positions and their flag; a component inside one takes its number,
// a flagged component inside one still gets a field of its own.
TEST_F(FovPlanningTest, HandPlacedFieldsKeepTheirPositions)
{
    program->AddSide(QStringLiteral("T"), 0, 0, 100, 80);
    program->AddMarkRow(0, 0, 0, 100, 80);
    AddPosition(QStringLiteral("T"), 7, 30, 30, true);
    AddPosition(QStringLiteral("T"), 8, 60, 60, false); // planned again
    AddComp(1, QStringLiteral("T"), 31, 31, 100, 100);
    AddComp(2, QStringLiteral("T"), 80, 20, 100, 100);
    AddComp(3, QStringLiteral("T"), 29, 29, 100, 100, true);

    gPublicFunc.PlanFovPaths();

    const auto positions = Positions(QStringLiteral("T"));
    ASSERT_EQ(positions.size(), 3u);
    const auto jt0 = Jt0s();
    int manualRows = 0;
    for (const Position &p : positions) {
        if (!p.manual)
            continue;
        ++manualRows;
        EXPECT_DOUBLE_EQ(p.xmm, 30);
        EXPECT_DOUBLE_EQ(p.ymm, 30);
        EXPECT_EQ(jt0.at(1), p.jt);
    }
    EXPECT_EQ(manualRows, 1);
    EXPECT_NE(jt0.at(3), jt0.at(1));
    EXPECT_NE(jt0.at(2), jt0.at(1));
    std::vector<int> numbers;
    for (const Position &p : positions)
        numbers.push_back(p.jt);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
}

// Components outside the side (with its 0.5 mm margin) are listed in one warning and keep their old
// Jt0; a component just inside the margin is planned.
TEST_F(FovPlanningTest, ComponentsOutsideTheSideAreReported)
{
    program->AddSide(QStringLiteral("T"), 0, 0, 100, 80);
    program->AddMarkRow(0, 0, 0, 100, 80);
    AddComp(1, QStringLiteral("T"), 50, 40, 100, 100, false, 4);
    AddComp(2, QStringLiteral("T"), 100.5, 40, 100, 100, false, 7);
    AddComp(3, QStringLiteral("T"), 50, -0.6, 100, 100, false, 8);
    AddComp(4, QStringLiteral("T"), -0.4, 40, 100, 100, false, 9);

    gPublicFunc.PlanFovPaths();

    const auto jt0 = Jt0s();
    EXPECT_GT(jt0.at(1), 0);
    EXPECT_EQ(jt0.at(2), 7);
    EXPECT_EQ(jt0.at(3), 8);
    EXPECT_GT(jt0.at(4), 0);
    EXPECT_EQ(DialogTexts(), std::vector<QString>{FormatMessage(Msg("S2441"), {"L2,L3"})});
}

// Planning leaves the filters of the component and camera-position tables and the current side as
// they were.
TEST_F(FovPlanningTest, FiltersAndCurrentSideAreRestored)
{
    program->AddSide(QStringLiteral("B"), 0, 0, 100, 80);
    program->AddMarkRow(0, 0, 0, 100, 80);
    AddComp(1, QStringLiteral("B"), 20, 20, 100, 100);
    program->AddSide(QStringLiteral("T"), 0, 0, 100, 80);
    program->AddMarkRow(1, 0, 0, 100, 80);
    AddComp(2, QStringLiteral("T"), 20, 20, 100, 100, false, 0, 1);
    ASSERT_TRUE(doc().ProgSide->Locate(QStringLiteral("SideName"), QStringLiteral("T")));
    doc().NcCompM->SetFilter(QStringLiteral("YJID = 2"));
    doc().MarkJT0->SetFilter(QStringLiteral("SideName = 'B'"));

    gPublicFunc.PlanFovPaths();

    EXPECT_EQ(doc().NcCompM->GetFilter(), QStringLiteral("YJID = 2"));
    EXPECT_EQ(doc().MarkJT0->GetFilter(), QStringLiteral("SideName = 'B'"));
    QString side;
    doc().ProgSide->GetSideName(side);
    EXPECT_EQ(side, QStringLiteral("T"));
    EXPECT_EQ(doc().SideName, QStringLiteral("T"));
    const auto jt0 = Jt0s();
    EXPECT_EQ(jt0.at(1), 1);
    EXPECT_EQ(jt0.at(2), 1);
}

// The planning of one side on its own: the visiting numbers run from 1 without gaps and every
// planned component's number names one of the fields.
TEST(FovPlanningSteps, PlanSideNumbersFieldsFromOne)
{
    FovPlanning::SideInput in;
    in.FovW = 950;
    in.FovH = 760;
    in.PixelsPerMm = 50;
    in.WidthMm = 200;
    in.HeightMm = 100;
    in.MarkBlocks = {0};
    for (int i = 0; i < 40; ++i) {
        FovPlanning::PlanComponent c;
        c.YJID = i + 1;
        c.Xmm = 5 + (i % 8) * 24;
        c.Ymm = 5 + (i / 8) * 20;
        c.Width = 125;
        c.Height = 125;
        c.MarkID = 0;
        in.Components.push_back(c);
    }
    const FovPlanning::SidePlan plan = FovPlanning::PlanSide(in);
    std::vector<int> orders;
    for (const PlanField &f : plan.Fields)
        orders.push_back(f.Order);
    std::sort(orders.begin(), orders.end());
    for (size_t k = 0; k < orders.size(); ++k)
        EXPECT_EQ(orders[k], static_cast<int>(k) + 1);
    for (int jt : plan.Jt0) {
        EXPECT_GE(jt, 1);
        EXPECT_LE(jt, static_cast<int>(plan.Fields.size()));
    }
    EXPECT_EQ(plan.NoFieldCount, 0);
}

// A component without windows keeps its stored centre and is planned there, instead of being moved
// to the board origin; the component with windows gets its centre from them.
TEST_F(FovPlanningTest, ComponentWithoutWindowsKeepsItsCentre)
{
    program->AddSide(QStringLiteral("T"), 0, 0, 100, 80);
    program->AddMarkRow(0, 0, 0, 100, 80);
    AddComp(1, QStringLiteral("T"), 70, 30, 100, 100, false, 0, 0, false);
    AddComp(2, QStringLiteral("T"), 20, 20, 100, 100);

    gPublicFunc.PlanFovPaths();

    TdsNcCompM &m = *doc().NcCompM;
    ASSERT_TRUE(m.Locate(QStringLiteral("YJID"), 1));
    double x = 0, y = 0;
    m.GetXmmYmm(x, y);
    EXPECT_DOUBLE_EQ(x, 70);
    EXPECT_DOUBLE_EQ(y, 30);
    const auto positions = Positions(QStringLiteral("T"));
    ASSERT_EQ(positions.size(), 2u);
    const auto jt0 = Jt0s();
    ASSERT_GT(jt0.at(1), 0);
    const Position &p = positions[static_cast<size_t>(jt0.at(1) - 1)];
    EXPECT_DOUBLE_EQ(p.xmm, 70);
    EXPECT_DOUBLE_EQ(p.ymm, 30);
}

// A side without any mark block still gets its components covered (one grouping, the path from the
// board origin) rather than reporting every component as too large.
TEST_F(FovPlanningTest, SideWithoutMarkBlocksIsStillPlanned)
{
    program->AddSide(QStringLiteral("T"), 0, 0, 100, 80);
    AddComp(1, QStringLiteral("T"), 10, 10, 100, 100, false, 0, -1);
    AddComp(2, QStringLiteral("T"), 90, 70, 100, 100, false, 0, -1);

    gPublicFunc.PlanFovPaths();

    const auto jt0 = Jt0s();
    EXPECT_EQ(jt0.at(1), 1);
    EXPECT_EQ(jt0.at(2), 2);
    EXPECT_TRUE(DialogTexts().empty());
}
