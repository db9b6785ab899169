/*
 * Checks the part-number list and the quarter turn of the CAD link step on a small side program.
 * The fixture writes components and their windows into the document's tables; the tests then call
 * CadLink and read the result from the list or from the same tables. Ids come from the counter in
 * gdsProgMain, which ties windows to their component.
 */
#include "editor/CadLinkBz.h"

#include "foundation/store/dsCad.h"
#include "machine/RunState.h"
#include "tests/foundation/store/SideProgramFixture.h"

#include <gtest/gtest.h>

namespace {

class CadLinkList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prog.AddSide(QStringLiteral("'"), 0, 0, 100, 50);
        // Restarts the counter so that component ids begin at 1.
        gdsProgMain->SetYJID(0);
    }
    // Takes the next id, stores it back in the counter and returns it for AddWindow and
    // TurnComponents. A standardId of 0 makes the component unlinked.
    int AddComp(const QString &side, const QString &cadName, int standardId, double x = 10, double y = 20)
    {
        TdsNcCompM &comps = *prog.doc().NcCompM;
        const int id = gdsProgMain->YJID() + 1;
        gdsProgMain->SetYJID(id);
        comps.Append();
        comps.SetYJID(id);
        comps.SetSideName(side);
        comps.SetSizeAngleName(10, 10, 0, QStringLiteral("C%1").arg(id), QStringLiteral("C%1").arg(id));
        comps.SetXmmYmm(x, y);
        comps.SetStandardID(standardId);
        comps.SetCADBzName(cadName);
        comps.Post();
        return id;
    }
    // The position is in board coordinates, not relative to the component.
    void AddWindow(int compId, int yjidd, double x, double y, int jd)
    {
        TdsNcCompD &windows = *prog.doc().NcCompD;
        windows.Append();
        windows.SetYjidYjidd(compId, yjidd);
        windows.SetXmmYmm(x, y);
        windows.SetSizeAngle(10, 10, jd);
        windows.Post();
    }

    sidefixture::SideProgram prog;
};

} // namespace

// One row per part number of the side (a side named by a quote is data in the filter), unlinked first; the
// state comes from the part number's first component.
TEST_F(CadLinkList, PartNumbersUnlinkedFirst)
{
    const QString side = QStringLiteral("'");
    AddComp(side, QStringLiteral("P2"), 3);
    AddComp(side, QStringLiteral("P1"), 0);
    AddComp(side, QStringLiteral("P2"), 0);
    AddComp(side, QStringLiteral("P0"), 7);
    AddComp(side, QString(), 0);
    AddComp(QStringLiteral("B"), QStringLiteral("PB"), 0);
    // Filter and index are set on a copy, so the document's own table keeps its order and view.
    TdsNcCompM copy;
    copy.DataSet().CopyDataFrom(prog.doc().NcCompM->DataSet());
    ASSERT_TRUE(copy.SetFilter(CadLink::CadComponentFilter(side)));
    copy.SetIndexFieldNames(QStringLiteral("CADBzName"));
    TdsCad1 list;
    // Three rows are listed, but the result is 2, matching the linked P0 and P2.
    EXPECT_EQ(CadLink::BuildPartNumberList(copy, list), 2);
    QStringList rows;
    for (list.First(); !list.Eof(); list.Next()) {
        QString name, state;
        list.GetCADBzName(name);
        list.GetLinkStus(state);
        rows << name + QLatin1Char(':') + state;
    }
    // P2's first component in index order is the linked one.
    EXPECT_EQ(rows, (QStringList{"P1:N", "P0:Y", "P2:Y"}));
}

// A quarter turn moves each window 90 degrees anticlockwise about its component's centre.
TEST_F(CadLinkList, QuarterTurnAboutTheCentre)
{
    const int id = AddComp(QStringLiteral("'"), QStringLiteral("P1"), 0, 10, 20);
    AddWindow(id, 1, 13, 20, 0);
    AddWindow(id, 2, 10, 18, 270);
    CadLink::TurnComponents({id}, nullptr);
    TdsNcCompD &windows = *prog.doc().NcCompD;
    const struct
    {
        int yjidd;
        double x, y;
        int jd;
    } expected[] = {{1, 10, 23, 90}, {2, 12, 20, 0}};
    // Window 1 lies (3, 0) from the centre and goes to (0, 3); window 2 goes from (0, -2) to (2,
    // 0), and its 270 + 90 wraps to 0.
    for (const auto &e : expected) {
        ASSERT_TRUE(windows.Locate(QStringLiteral("YJIDD"), e.yjidd));
        double x = 0, y = 0;
        windows.GetXmmYmm(x, y);
        EXPECT_DOUBLE_EQ(x, e.x);
        EXPECT_DOUBLE_EQ(y, e.y);
        EXPECT_EQ(windows.GetFieldValue(QStringLiteral("Jd")).toInt(), e.jd);
    }
    // The component's own angle turns along with its windows.
    ASSERT_TRUE(prog.doc().NcCompM->Locate(QStringLiteral("YJID"), id));
    EXPECT_EQ(prog.doc().NcCompM->GetFieldValue(QStringLiteral("Jd")).toInt(), 90);
}
