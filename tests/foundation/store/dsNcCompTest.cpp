/*
 * Checks the typed getters and setters of two tables, TdsNcCompD for windows and TdsNcCompM for
 * components. A row is written by CreateTable, Append or Edit, the setters and then Post, after
 * which the getters read the current row. The scaled getters and setters also depend on the global
 * gPixelsPerMm, so the tests that use them set it through a scoped object that restores it.
 */
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"

#include <gtest/gtest.h>

namespace {
// Sets the camera resolution for one test and puts the old one back.
class ScopedPixelsPerMm
{
public:
    // The old value is saved in the initialiser, before the body overwrites the global; the other
    // way round the destructor would put back the new value.
    explicit ScopedPixelsPerMm(double value) : m_old(gPixelsPerMm) { gPixelsPerMm = value; }
    // Runs as well when a failed ASSERT leaves the test early, so the changed resolution does not
    // reach later tests.
    ~ScopedPixelsPerMm() { gPixelsPerMm = m_old; }

private:
    double m_old;
};

// Creates the table itself and leaves its single posted row current, so a getter can follow at
// once.
void AddWindow(TdsNcCompD &windows, int width, int height, int jd)
{
    ASSERT_TRUE(windows.CreateTable());
    windows.Append();
    ASSERT_TRUE(windows.SetSizeAngle(width, height, jd));
    ASSERT_TRUE(windows.Post());
}

// The name R0001 and location R12 are fixed here, and the scaled getter test expects exactly these
// back.
void AddComponent(TdsNcCompM &components, int width, int height, int jd)
{
    ASSERT_TRUE(components.CreateTable());
    components.Append();
    ASSERT_TRUE(
        components.SetSizeAngleName(width, height, jd, QStringLiteral("R0001"), QStringLiteral("R12")));
    ASSERT_TRUE(components.Post());
}
} // namespace

// Window sizes stored at resolution R are read at the current resolution; R equal to it gives the
// stored sizes, R not above 0 gives false with the stored sizes.
TEST(NcCompD, SizeAngleScaled)
{
    // A size is read as stored x current / R: 41 x 50 / 25 = 82, and 41 x 50 / 100 = 20.5, which
    // goes to 20. In the last case 30 x 66.67 / 50 = 40.002 gives 40.
    const struct
    {
        double current, r;
        int width, height;
        bool result;
        int expectedWidth, expectedHeight;
    } cases[] = {
        {50, 50, 41, 33, true, 41, 33},  {50, 0, 41, 33, false, 41, 33},  {50, -25, 41, 33, false, 41, 33},
        {50, 25, 41, 33, true, 82, 66},  {50, 100, 41, 33, true, 20, 16}, // 20.5 and 16.5 to even
        {66.67, 50, 30, 3, true, 40, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.r);
        // Declared inside the loop, so the global is put back after each case before the next one
        // sets it.
        ScopedPixelsPerMm resolution(c.current);
        TdsNcCompD windows;
        AddWindow(windows, c.width, c.height, 90);
        // Zeroed so that the cases returning false also prove that the getter filled in the stored
        // sizes.
        int width = 0, height = 0, jd = 0;
        EXPECT_EQ(windows.GetSizeAngleScaled(width, height, c.r, jd), c.result);
        EXPECT_EQ(width, c.expectedWidth);
        EXPECT_EQ(height, c.expectedHeight);
        // The angle is passed through unscaled, also where the result is false.
        EXPECT_EQ(jd, 90);
    }
}

// Writing rescales from the current resolution to R with halves to even (101 x 25 / 50 = 50.5 -> 50).
TEST(NcCompD, SetSizeAngleScaledRoundsHalfToEven)
{
    // Writing turns the factor round: stored = given x R / current. Both halves go to the even
    // neighbour, one down and one up: 101 gives 50.5 and is stored as 50, 103 gives 51.5 and is
    // stored as 52.
    const struct
    {
        double current, r;
        int width, height;
        int storedWidth, storedHeight;
    } cases[] = {{50, 25, 101, 103, 50, 52}, {50, 50, 41, 33, 41, 33}, {50, 100, 41, 33, 82, 66}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        ScopedPixelsPerMm resolution(c.current);
        TdsNcCompD windows;
        ASSERT_TRUE(windows.CreateTable());
        windows.Append();
        ASSERT_TRUE(windows.SetSizeAngleScaled(c.width, c.height, 45, c.r));
        ASSERT_TRUE(windows.Post());
        int width = 0, height = 0, jd = 0;
        // Read with the plain getter, which does no scaling, so the numbers are those really held
        // in the row.
        ASSERT_TRUE(windows.GetSizeAngle(width, height, jd));
        EXPECT_EQ(width, c.storedWidth);
        EXPECT_EQ(height, c.storedHeight);
        EXPECT_EQ(jd, 45);
    }
}

// A current resolution of 0 gives no integer size: the scaled write stores nothing and fails.
TEST(NcCompD, SetSizeAngleScaledWithoutResolutionWritesNothing)
{
    // The current resolution is the divisor when writing, so 30 x 25 / 0 has no finite value to
    // round.
    ScopedPixelsPerMm resolution(0);
    TdsNcCompD windows;
    AddWindow(windows, 10, 20, 0);
    // Edit state is entered first so that the refusal below comes from the resolution and not from
    // the check for edit state.
    ASSERT_TRUE(windows.Edit());
    EXPECT_FALSE(windows.SetSizeAngleScaled(30, 40, 90, 25));
    ASSERT_TRUE(windows.Post());
    int width = 0, height = 0, jd = 0;
    ASSERT_TRUE(windows.GetSizeAngle(width, height, jd));
    EXPECT_EQ(width, 10);
    // The angle needs no scaling, yet it too stays at 0 instead of 90: the write is all or
    // nothing.
    EXPECT_EQ(jd, 0);
}

// The component's scaled getter gives the plain getter's result: a non-positive R leaves the sizes
// as stored and still gives true.
TEST(NcCompM, SizeAngleNameScaled)
{
    const struct
    {
        double r;
        int expectedWidth, expectedHeight;
    } cases[] = {{0, 41, 33}, {-1, 41, 33}, {50, 41, 33}, {25, 82, 66}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.r);
        ScopedPixelsPerMm resolution(50);
        TdsNcCompM components;
        AddComponent(components, 41, 33, 180);
        int width = 0, height = 0, jd = 0;
        QString name, loc;
        // GetSizeAngleScaled of the window table returns false for an R of 0 or -1, while this
        // getter returns true, so callers cannot treat the two results alike.
        EXPECT_TRUE(components.GetSizeAngleNameScaled(width, height, c.r, jd, name, loc));
        EXPECT_EQ(width, c.expectedWidth);
        EXPECT_EQ(height, c.expectedHeight);
        EXPECT_EQ(jd, 180);
        EXPECT_EQ(name, QStringLiteral("R0001"));
        EXPECT_EQ(loc, QStringLiteral("R12"));
    }
    // With no row to read, the getter does return false and leaves the caller's 7 in place.
    TdsNcCompM empty;
    ASSERT_TRUE(empty.CreateTable());
    int width = 7, height = 7, jd = 7;
    QString name, loc;
    EXPECT_FALSE(empty.GetSizeAngleNameScaled(width, height, 25, jd, name, loc));
    EXPECT_EQ(width, 7);
}

// Jg is true only for "Y" exactly; the setter writes "Y" or "N".
TEST(NcCompM, JgFlag)
{
    const struct
    {
        const char *stored;
        bool expected;
    } cases[] = {{"Y", true}, {"y", false}, {"", false}, {"N", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        TdsNcCompM components;
        ASSERT_TRUE(components.CreateTable());
        components.Append();
        // Written straight to the field because SetJg stores only "Y" or "N" and could not produce
        // "y" or an empty text.
        components.SetFieldValue(QStringLiteral("Jg"), QString::fromLatin1(c.stored));
        ASSERT_TRUE(components.Post());
        // Starts at the opposite of the expected value, so a getter that wrote nothing would fail
        // the check.
        bool jg = !c.expected;
        ASSERT_TRUE(components.GetJg(jg));
        EXPECT_EQ(jg, c.expected);
    }
    TdsNcCompM components;
    ASSERT_TRUE(components.CreateTable());
    for (bool value : {true, false}) {
        components.Append();
        ASSERT_TRUE(components.SetJg(value));
        ASSERT_TRUE(components.Post());
        // The row just posted is still current, so each pass reads its own row although both rows
        // share one table.
        EXPECT_EQ(components.GetFieldValue(QStringLiteral("Jg")).toString(),
                  QLatin1String(value ? "Y" : "N"));
    }
}

// A getter on an empty table leaves every output as it was; a setter outside edit state writes
// nothing and fails.
TEST(NcCompM, GuardsOnEmptyTableAndBrowseState)
{
    TdsNcCompM components;
    ASSERT_TRUE(components.CreateTable());
    double x = 1.5, y = 2.5;
    QString type = QStringLiteral("keep");
    EXPECT_FALSE(components.GetXmmYmm(x, y));
    EXPECT_FALSE(components.GetCompTypeID(type));
    EXPECT_DOUBLE_EQ(x, 1.5);
    EXPECT_EQ(type, QStringLiteral("keep"));
    components.Append();
    ASSERT_TRUE(components.SetXmmYmm(10, 20));
    ASSERT_TRUE(components.Post());
    // Post has ended the edit state, so this write must be refused; the 10 and 20 read next show
    // that 30 and 40 were not stored.
    EXPECT_FALSE(components.SetXmmYmm(30, 40));
    ASSERT_TRUE(components.GetXmmYmm(x, y));
    EXPECT_DOUBLE_EQ(x, 10);
    EXPECT_DOUBLE_EQ(y, 20);
}

// Every component field group comes back from its getter.
TEST(NcCompM, FieldsRoundTrip)
{
    // The integers written below all differ, so a getter that read another integer field's column
    // would return a wrong number.
    TdsNcCompM c;
    ASSERT_TRUE(c.CreateTable());
    c.Append();
    ASSERT_TRUE(c.SetCompTypeID(QStringLiteral("RES")));
    ASSERT_TRUE(c.SetStandardID(14));
    ASSERT_TRUE(c.SetYJID(300));
    ASSERT_TRUE(c.SetJt0(0));
    ASSERT_TRUE(c.SetJt90(6));
    ASSERT_TRUE(c.SetStudyPauseMask(QStringLiteral("N"), QStringLiteral("Y"), QStringLiteral("N")));
    ASSERT_TRUE(c.SetItem(QStringLiteral("PN-1")));
    ASSERT_TRUE(c.SetMarkID(2));
    ASSERT_TRUE(c.SetCADBzName(QStringLiteral("R0402-001")));
    ASSERT_TRUE(c.SetSideName(QStringLiteral("B")));
    ASSERT_TRUE(c.SetMmvsp1(66.67));
    ASSERT_TRUE(c.SetPadSize(8, 9));
    ASSERT_TRUE(c.SetBlockID(3));
    ASSERT_TRUE(c.SetCodeType(1));
    ASSERT_TRUE(c.Post());
    QString type, study, pause, mask, item, cad, side;
    // Jt0 is stored as 0, so its variable starts at -1; the others start at 0 because their stored
    // values are not 0.
    int standard = 0, yjid = 0, jt0 = -1, jt90 = 0, mark = 0, padW = 0, padH = 0, block = 0, code = 0;
    double mmvsp1 = 0;
    ASSERT_TRUE(c.GetCompTypeID(type));
    ASSERT_TRUE(c.GetStandardID(standard));
    ASSERT_TRUE(c.GetYJID(yjid));
    ASSERT_TRUE(c.GetJt0(jt0));
    ASSERT_TRUE(c.GetJt90(jt90));
    ASSERT_TRUE(c.GetStudyPauseMask(study, pause, mask));
    ASSERT_TRUE(c.GetItem(item));
    ASSERT_TRUE(c.GetMarkID(mark));
    ASSERT_TRUE(c.GetCADBzName(cad));
    ASSERT_TRUE(c.GetSideName(side));
    ASSERT_TRUE(c.GetMmvsp1(mmvsp1));
    ASSERT_TRUE(c.GetPadSize(padW, padH));
    ASSERT_TRUE(c.GetBlockID(block));
    ASSERT_TRUE(c.GetCodeType(code));
    EXPECT_EQ(type, QStringLiteral("RES"));
    EXPECT_EQ(standard, 14);
    EXPECT_EQ(yjid, 300);
    EXPECT_EQ(jt0, 0);
    EXPECT_EQ(jt90, 6);
    EXPECT_EQ(study + pause + mask, QStringLiteral("NYN"));
    EXPECT_EQ(item, QStringLiteral("PN-1"));
    EXPECT_EQ(mark, 2);
    EXPECT_EQ(cad, QStringLiteral("R0402-001"));
    EXPECT_EQ(side, QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(mmvsp1, 66.67);
    EXPECT_EQ(padW, 8);
    EXPECT_EQ(padH, 9);
    EXPECT_EQ(block, 3);
    EXPECT_EQ(code, 1);
}

// The window flags read as texts and as Booleans ("Y" only), each from its own field.
TEST(NcCompD, WindowInfoAndFlags)
{
    TdsNcCompD d;
    ASSERT_TRUE(d.CreateTable());
    d.Append();
    // The third text is "N" between two "Y" flags, so a mix-up with its neighbours changes both
    // the joined text and the Booleans below.
    ASSERT_TRUE(d.SetWindowInfo(QStringLiteral("Y"), QStringLiteral("OCV"), QStringLiteral("N"),
                                QStringLiteral("Y"), QStringLiteral("U3"), 77));
    ASSERT_TRUE(d.SetYjidYjidd(5, 51));
    ASSERT_TRUE(d.SetXmmYmm(3.5, 4.5));
    ASSERT_TRUE(d.SetStandardIDD(9));
    ASSERT_TRUE(d.SetHint(QStringLiteral("h")));
    ASSERT_TRUE(d.Post());
    QString jx, kind, need, body, loc;
    int img = 0;
    ASSERT_TRUE(d.GetWindowInfo(jx, kind, need, body, loc, img));
    EXPECT_EQ(jx + kind + need + body + loc, QStringLiteral("YOCVNYU3"));
    EXPECT_EQ(img, 77);
    // Each flag starts at the opposite of what is expected, so all three must be written by the
    // getter.
    bool fJx = false, fNeed = true, fBody = false;
    QString fKind, fLoc;
    int fImg = 0;
    ASSERT_TRUE(d.GetWindowFlags(fJx, fNeed, fBody, fKind, fLoc, fImg));
    EXPECT_TRUE(fJx);
    EXPECT_FALSE(fNeed);
    EXPECT_TRUE(fBody);
    EXPECT_EQ(fKind, QStringLiteral("OCV"));
    EXPECT_EQ(fLoc, QStringLiteral("U3"));
    EXPECT_EQ(fImg, 77);
    int yjid = 0, yjidd = 0, standardIdd = 0;
    double x = 0, y = 0;
    // Neither text is set on this row. The getter still succeeds and replaces the "x" with an
    // empty text, unlike a getter on an empty table, which leaves its outputs alone.
    QString study = QStringLiteral("x"), pause = QStringLiteral("x");
    ASSERT_TRUE(d.GetYjidYjidd(yjid, yjidd));
    ASSERT_TRUE(d.GetXmmYmm(x, y));
    ASSERT_TRUE(d.GetStandardIDD(standardIdd));
    ASSERT_TRUE(d.GetStudyPause(study, pause));
    EXPECT_EQ(yjid, 5);
    EXPECT_EQ(yjidd, 51);
    EXPECT_DOUBLE_EQ(x, 3.5);
    EXPECT_DOUBLE_EQ(y, 4.5);
    EXPECT_EQ(standardIdd, 9);
    EXPECT_TRUE(study.isEmpty());
    EXPECT_EQ(d.GetFieldValue(QStringLiteral("Hint")).toString(), QStringLiteral("h"));
}
