#include "editor/CadPlacement.h"

#include "foundation/HqmConnection.h"
#include "foundation/PublicFunc.h"
#include "foundation/PublicHqm.h"
#include "foundation/PublicLibrary.h"
#include "foundation/SqlConnection.h"
#include "foundation/StartupData.h"
#include "foundation/core/Paths.h"
#include "foundation/store/dsCad.h"
#include "machine/RunState.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/LocalStandardTables.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestCentralLibrary.h"
#include "vision/Bitmap24.h"

#include <QDir>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <map>

namespace {

struct Comp
{
    QString loc, cadItem;
    double x, y;
    int jd, jt90, standardId, markId, id;
};

class CadFinish : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prog.AddSide(QStringLiteral("A"), 0, 0, 100, 50);
        prog.AddMarkRow(0, 0, 0, 60, 50);
        prog.AddMarkRow(1, 60, 0, 40, 50);
        gdsProgMain->SetYJID(0);
        gProgramOpen = true;
        gPixelsPerMm = 20.0;
        gPubSaveStudyData = false;
    }
    void TearDown() override { gProgramOpen = false; }

    // A standard of the program with one body image and window.
    int AddStandard(const QString &item)
    {
        TdsStandardM &m = *gdsStandardM;
        const int id = ++m.MaxStandardID;
        m.AppendRow();
        m.SetStandardID(id);
        m.SetTypeNameItem(QStringLiteral("R"), QStringLiteral("R0603-00%1").arg(id), item);
        m.SetWidthHeight(40, 20);
        m.SetMmvsp1(20.0);
        m.SetImage(Bitmap24(40, 20));
        m.Post();
        return id;
    }

    std::vector<Comp> Comps()
    {
        std::vector<Comp> out;
        TdsNcCompM &comps = *prog.doc().NcCompM;
        AllRows all(comps);
        for (comps.First(); !comps.Eof(); comps.Next()) {
            Comp c;
            int w = 0, h = 0;
            QString name;
            comps.GetSizeAngleName(w, h, c.jd, name, c.loc);
            comps.GetXmmYmm(c.x, c.y);
            comps.GetJt90(c.jt90);
            comps.GetMarkID(c.markId);
            c.standardId = comps.GetFieldValue(QStringLiteral("StandardID")).toInt();
            c.id = comps.GetFieldValue(QStringLiteral("YJID")).toInt();
            c.cadItem = comps.GetFieldValue(QStringLiteral("CADBzName")).toString();
            out.push_back(c);
        }
        return out;
    }
    std::map<QString, Comp> ByLoc()
    {
        std::map<QString, Comp> out;
        for (const Comp &c : Comps())
            out[c.loc] = c;
        return out;
    }

    static void Fill(TdsCad1 &rows,
                     const std::vector<std::tuple<const char *, const char *, double, double, int>> &v)
    {
        rows.CreateTable();
        for (const auto &[item, loc, x, y, jd] : v) {
            rows.Append();
            rows.SetRow(QString::fromUtf8(item), QString::fromLatin1(loc), QString(), x, y, jd);
            rows.Post();
        }
    }

    sidefixture::SideProgram prog;
    ScriptedDialogs dialogs;
};

} // namespace

// Every row inside a mark block becomes one component of the batch with one body window, at the
// row's place moved by the drag offset; rows outside every block are skipped.
TEST_F(CadFinish, ComponentsOfTheBatchAtTheirPlaces)
{
    TdsCad1 rows;
    Fill(rows, {{"P1", "R1", 10, 10, 90},
                {"P1", "R2", 70, 20, 450},
                {"P2", "U3", 120, 20, 0},
                {"P2", "", 30, 5, 0}});
    CadPlacement::FinishOptions options;
    options.dx = 1.5;
    options.dy = -2;
    dialogs.Answer(false); // keep the side's components
    ASSERT_TRUE(CadPlacement::FinishCadImport(rows, options));
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, gPublicFunc.GetMsgText(QStringLiteral("S2070")));
    const auto comps = Comps();
    ASSERT_EQ(comps.size(), 3u);
    const auto byLoc = ByLoc();
    EXPECT_DOUBLE_EQ(byLoc.at(QStringLiteral("R1")).x, 11.5);
    EXPECT_DOUBLE_EQ(byLoc.at(QStringLiteral("R1")).y, 8);
    EXPECT_EQ(byLoc.at(QStringLiteral("R1")).jd, 90);
    EXPECT_EQ(byLoc.at(QStringLiteral("R1")).markId, 0);
    EXPECT_EQ(byLoc.at(QStringLiteral("R2")).markId, 1);
    EXPECT_EQ(byLoc.at(QStringLiteral("R2")).jd, 90);
    EXPECT_EQ(byLoc.count(QStringLiteral("U3")), 0u);
    for (const Comp &c : comps) {
        EXPECT_EQ(c.jt90, 1);
        EXPECT_FALSE(c.loc.isEmpty()); // a generated name for the row without a location
    }
    TdsNcCompD &windows = *prog.doc().NcCompD;
    AllRows all(windows);
    ASSERT_EQ(windows.RecordCount(), 3);
    for (windows.First(); !windows.Eof(); windows.Next()) {
        EXPECT_EQ(windows.GetFieldValue(QStringLiteral("IsBody")).toString(), QStringLiteral("Y"));
        EXPECT_EQ(windows.GetFieldValue(QStringLiteral("InspectKind")).toString(), QStringLiteral("OTHER"));
        EXPECT_EQ(windows.GetFieldValue(QStringLiteral("LOC")).toString(), QStringLiteral("Item0Body"));
        EXPECT_EQ(windows.GetFieldValue(QStringLiteral("Width1")).toInt(), 80);
    }
}

// No to S2070 keeps the old components next to the new ones, and a second import's batch is one
// higher; Yes replaces the side's components.
TEST_F(CadFinish, KeepOrReplaceAndBatchNumbers)
{
    TdsCad1 rows;
    Fill(rows, {{"P1", "R1", 10, 10, 0}, {"P1", "R2", 20, 10, 0}});
    dialogs.Answer(false);
    ASSERT_TRUE(CadPlacement::FinishCadImport(rows, {}));
    dialogs.Answer(false);
    ASSERT_TRUE(CadPlacement::FinishCadImport(rows, {}));
    std::vector<int> batches;
    for (const Comp &c : Comps())
        batches.push_back(c.jt90);
    EXPECT_EQ(batches, (std::vector<int>{1, 1, 2, 2}));

    dialogs.Answer(true);
    ASSERT_TRUE(CadPlacement::FinishCadImport(rows, {}));
    batches.clear();
    for (const Comp &c : Comps())
        batches.push_back(c.jt90);
    EXPECT_EQ(batches, (std::vector<int>{1, 1}));
}

// Part numbers differing in case form one group linked to the program's standard of the group's
// part number; rows without one sort first and stay unlinked; an unknown part number stays unlinked.
TEST_F(CadFinish, GroupsLinkedByPartNumber)
{
    const int r10k = AddStandard(QStringLiteral("R-10K"));
    const int c1u = AddStandard(QStringLiteral("C-1U"));
    TdsCad1 rows;
    Fill(rows, {{"r-10k", "R2", 20, 10, 0},
                {"C-1U", "C1", 30, 10, 0},
                {"", "X1", 40, 10, 0},
                {"R-10K", "R1", 10, 10, 0},
                {"NONE", "N1", 50, 10, 0},
                {"", "X2", 45, 10, 0}});
    dialogs.Answer(false);
    ASSERT_TRUE(CadPlacement::FinishCadImport(rows, {}));
    const auto byLoc = ByLoc();
    ASSERT_EQ(byLoc.size(), 6u);
    EXPECT_EQ(byLoc.at(QStringLiteral("R1")).standardId, r10k);
    EXPECT_EQ(byLoc.at(QStringLiteral("R2")).standardId, r10k);
    EXPECT_EQ(byLoc.at(QStringLiteral("C1")).standardId, c1u);
    EXPECT_EQ(byLoc.at(QStringLiteral("X1")).standardId, 0);
    EXPECT_EQ(byLoc.at(QStringLiteral("X2")).standardId, 0);
    EXPECT_EQ(byLoc.at(QStringLiteral("N1")).standardId, 0);
    // The components keep their CAD part number as written.
    EXPECT_EQ(byLoc.at(QStringLiteral("R2")).cadItem, QStringLiteral("r-10k"));
}

// A part number's body offset moves each of its rows to the body centre, turned with the row (a
// through-hole part placed at pad 1); other part numbers stay at their places. The offset counts
// before the mark blocks: a pad-1 point outside every block whose body lies inside is kept.
TEST_F(CadFinish, BodyOffsetTurnsWithThePart)
{
    const struct
    {
        int angle;
        double x, y; // expected body centre of a part at (20, 20) with offset (3, 1)
    } cases[] = {{0, 23, 21}, {90, 19, 23}, {180, 17, 19}, {270, 21, 17}, {450, 19, 23}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        dialogs.Answer(true); // replace the side's components
        TdsCad1 rows;
        Fill(rows,
             {{"dip-8", "U1", 20, 20, c.angle}, {"R", "R1", 20, 20, c.angle}, {"DIP-8", "U2", 58, 20, 0}});
        CadPlacement::FinishOptions options;
        options.bodyOffsets[QStringLiteral("DIP-8")] = QPointF(3, 1);
        ASSERT_TRUE(CadPlacement::FinishCadImport(rows, options));
        const auto byLoc = ByLoc();
        ASSERT_EQ(byLoc.count(QStringLiteral("U1")), 1u);
        EXPECT_NEAR(byLoc.at(QStringLiteral("U1")).x, c.x, 1e-9);
        EXPECT_NEAR(byLoc.at(QStringLiteral("U1")).y, c.y, 1e-9);
        EXPECT_DOUBLE_EQ(byLoc.at(QStringLiteral("R1")).x, 20);
        EXPECT_DOUBLE_EQ(byLoc.at(QStringLiteral("R1")).y, 20);
        // U2's pad 1 lies in block 0, its body at 61 in block 1.
        ASSERT_EQ(byLoc.count(QStringLiteral("U2")), 1u);
        EXPECT_EQ(byLoc.at(QStringLiteral("U2")).markId, 1);
        // The body window sits with its component.
        TdsNcCompD &windows = *prog.doc().NcCompD;
        AllRows all(windows);
        for (windows.First(); !windows.Eof(); windows.Next())
            if (windows.GetFieldValue(QStringLiteral("YJID")).toInt() == byLoc.at(QStringLiteral("U1")).id) {
                EXPECT_NEAR(windows.GetFieldValue(QStringLiteral("Xmm")).toDouble(), c.x, 1e-9);
                EXPECT_NEAR(windows.GetFieldValue(QStringLiteral("Ymm")).toDouble(), c.y, 1e-9);
            }
    }
}

// The part's stored body centre: a component of the part number (CAD part number or Item, case
// ignored) whose body window lies off its placement point gives the offset in the part's frame;
// one whose body sits on its point, or no component, gives none.
TEST_F(CadFinish, StoredBodyOffsetOfAPartNumber)
{
    TdsCad1 rows;
    Fill(rows, {{"DIP-8", "U1", 20, 20, 90}, {"R", "R1", 30, 20, 0}});
    dialogs.Answer(false);
    ASSERT_TRUE(CadPlacement::FinishCadImport(rows, {}));
    QPointF offset(7, 7);
    EXPECT_FALSE(CadPlacement::StoredBodyOffset(QStringLiteral("DIP-8"), offset));
    EXPECT_FALSE(CadPlacement::StoredBodyOffset(QStringLiteral("NONE"), offset));
    EXPECT_EQ(offset, QPointF(7, 7));
    // The body window of U1 dragged onto the body: 2 mm down and 3 mm right on the board is (-2, -3)
    // in the frame of a part turned by 90 degrees.
    TdsNcCompD &windows = *prog.doc().NcCompD;
    const int u1 = ByLoc().at(QStringLiteral("U1")).id;
    {
        AllRows all(windows);
        for (windows.First(); !windows.Eof(); windows.Next())
            if (windows.GetFieldValue(QStringLiteral("YJID")).toInt() == u1) {
                ASSERT_TRUE(windows.Edit());
                windows.SetXmmYmm(23, 18);
                windows.Post();
            }
    }
    // The windows follow the current component, which is another one.
    ASSERT_TRUE(prog.doc().NcCompM->Locate(QStringLiteral("LOC"), QStringLiteral("R1")));
    ASSERT_TRUE(CadPlacement::StoredBodyOffset(QStringLiteral("dip-8"), offset));
    EXPECT_NEAR(offset.x(), -2, 1e-9);
    EXPECT_NEAR(offset.y(), -3, 1e-9);
    // Turned back with the part, the offset reaches the stored body again.
    const QPointF body = CadPlacement::BodyCentreOf(20, 20, 90, offset);
    EXPECT_NEAR(body.x(), 23, 1e-9);
    EXPECT_NEAR(body.y(), 18, 1e-9);
    EXPECT_FALSE(CadPlacement::StoredBodyOffset(QStringLiteral("R"), offset));
}

namespace {

class CadFinishLibrary : public CadFinish
{
protected:
    void SetUp() override
    {
        CadFinish::SetUp();
        ASSERT_TRUE(library.Open(prog.dir.path()));
    }
    void TearDown() override
    {
        library.Close();
        CadFinish::TearDown();
    }

    TestCentralLibrary library;
};

} // namespace

// With auto-link, a part number the program lacks is fetched from the public library through the
// part-number links, imported under the part number and linked; a quote in it is data.
TEST_F(CadFinishLibrary, FetchesLinkedPublicStandard)
{
    const QString item = QStringLiteral("O'BRIEN-1");
    const QString customer = CadPlacement::CustomerOfProgram();
    const QString kind = CadPlacement::BoardKindOfSide();
    {
        // Upload one standard of another program under the part number.
        LocalStandardTables tables;
        TdsStandardM &m = tables.m;
        m.AppendRow();
        m.SetStandardID(1);
        m.SetTypeNameItem(QStringLiteral("R"), QStringLiteral("R0603-001"), item);
        m.SetWidthHeight(40, 20);
        m.SetMmvsp1(20.0);
        m.SetImage(Bitmap24(40, 20));
        m.Post();
        int standardId = 1;
        ASSERT_TRUE(PublicLibrary::UploadStandardsToHqm(m, tables.d, false, item, standardId, customer, kind,
                                                        tables.img));
    }
    ASSERT_EQ(gdsStandardM->RecordCount(), 0);
    TdsCad1 rows;
    Fill(rows, {{"O'BRIEN-1", "R1", 10, 10, 0}, {"O'BRIEN-1", "R2", 20, 10, 0}});
    CadPlacement::FinishOptions options;
    options.autoLink = true;
    dialogs.Answer(false);
    ASSERT_TRUE(CadPlacement::FinishCadImport(rows, options));
    ASSERT_EQ(gdsStandardM->RecordCount(), 1);
    gdsStandardM->First();
    EXPECT_EQ(gdsStandardM->GetFieldValue(QStringLiteral("Item")).toString(), item);
    const int id = gdsStandardM->GetFieldValue(QStringLiteral("StandardID")).toInt();
    EXPECT_NE(id, 0);
    for (const Comp &c : Comps())
        EXPECT_EQ(c.standardId, id) << c.loc.toStdString();
}
