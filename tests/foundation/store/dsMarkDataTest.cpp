/*
 * Covers the table of marks and code windows: which windows count as usable, how float fields are
 * rounded, how the highest id is found while loading, and how the numbered parameters and pictures
 * are kept apart. The load tests write a program file first and then open it again through a
 * second container. A table needs its name and container before it can save or load. The other
 * tests work on one row in memory.
 */
#include "foundation/store/dsMarkData.h"
#include "foundation/store/MulFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// The row is posted before returning, so a caller can add the next one or save straight away.
void AddMark(TdsMarkData &marks, int id, const QString &side)
{
    marks.Append();
    ASSERT_TRUE(marks.SetMarkID(id));
    ASSERT_TRUE(marks.SetSideName(side));
    ASSERT_TRUE(marks.Post());
}

// A program file holding a MarkData stream with the given ids.
void WriteMarks(const QString &file, const std::vector<int> &ids)
{
    // The container is declared before the table that holds a pointer to it. Locals are destroyed
    // in reverse order, so the table goes first.
    TMulFile container(file, true);
    TdsMarkData marks;
    marks.SetTableName(QStringLiteral("MarkData"));
    marks.SetContainer(&container);
    ASSERT_TRUE(marks.CreateTable());
    // With no ids the loop does nothing, but the table is still created and saved. That gives the
    // empty stream one of the load cases needs.
    for (int id : ids)
        AddMark(marks, id, QStringLiteral("A"));
    marks.SaveToContainer();
}

// The three values that decide whether a code window is usable.
struct CodeWindow
{
    int codeType;
    double codeW, codeH;
};

// Stores the window in a fresh table and returns the code type as it reads back. The checks are
// EXPECT and not ASSERT because an ASSERT can't be used in a function that returns a value.
int ReadCodeType(const CodeWindow &window)
{
    TdsMarkData marks;
    EXPECT_TRUE(marks.CreateTable());
    marks.Append();
    EXPECT_TRUE(marks.SetCodeParams(window.codeType, 7, 90, 1, 2, 3, 4, 1.5, 2.5, 10, 20, window.codeW,
                                    window.codeH));
    EXPECT_TRUE(marks.Post());
    // 99 is not an expected result in any case, so an output left unwritten would be noticed.
    int codeType = 99, zby3 = 0, bmJd = 0, na = 0, nb = 0, xa = 0, xb = 0;
    double scaleX = 0, scaleY = 0, x0 = 0, y0 = 0, w = 0, h = 0;
    EXPECT_TRUE(marks.GetCodeParams(codeType, zby3, bmJd, na, nb, xa, xb, scaleX, scaleY, x0, y0, w, h));
    // These hold for unusable windows too: only the code type is replaced by -1, while the size
    // and the other parameters read back as stored.
    EXPECT_EQ(zby3, 7);
    EXPECT_EQ(bmJd, 90);
    EXPECT_EQ(xb, 4);
    EXPECT_DOUBLE_EQ(scaleY, 2.5);
    EXPECT_DOUBLE_EQ(w, window.codeW);
    EXPECT_DOUBLE_EQ(h, window.codeH);
    return codeType;
}
} // namespace

// A code window of an unknown kind or without a usable size reads as code type -1.
TEST(MarkData, CodeParamsMarkUnusableWindow)
{
    const struct
    {
        CodeWindow window;
        // Types 0 and 3 are accepted, 4 and -1 are not. A side of 0.005 or exactly 0.01 is too
        // small even when the other side is 5, while 0.011 on both sides is enough.
        int expected;
    } cases[] = {
        {{0, 5, 5}, 0},      {{3, 5, 5}, 3},     {{4, 5, 5}, -1},        {{-1, 5, 5}, -1},
        {{2, 0.005, 5}, -1}, {{2, 5, 0.01}, -1}, {{2, 0.011, 0.011}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window.codeType);
        SCOPED_TRACE(c.window.codeW);
        EXPECT_EQ(ReadCodeType(c.window), c.expected);
    }
}

// zby3 is stored as a float and read rounded half to even.
TEST(MarkData, CodeParamsRoundZby3)
{
    const struct
    {
        double stored;
        // All three are exact ties: 100.5 goes down and 101.5 goes up, each to the even neighbour,
        // and -0.5 becomes 0.
        int expected;
    } cases[] = {{100.5, 100}, {101.5, 102}, {-0.5, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        TdsMarkData marks;
        ASSERT_TRUE(marks.CreateTable());
        marks.Append();
        // The raw write puts the fraction in the field. The other code fields stay null, and the
        // getter still returns true.
        marks.SetFieldValue(QStringLiteral("zby3"), c.stored);
        ASSERT_TRUE(marks.Post());
        int codeType = 0, zby3 = 0, bmJd = 0, na = 0, nb = 0, xa = 0, xb = 0;
        double scaleX = 0, scaleY = 0, x0 = 0, y0 = 0, w = 0, h = 0;
        ASSERT_TRUE(marks.GetCodeParams(codeType, zby3, bmJd, na, nb, xa, xb, scaleX, scaleY, x0, y0, w, h));
        EXPECT_EQ(zby3, c.expected);
    }
}

// The highest mark id found at load: -1 for an empty stream, else the largest id of all rows; the
// current row stays where the load put it.
TEST(MarkData, LoadAndFindMaxId)
{
    const struct
    {
        std::vector<int> ids;
        // The ids -5 and -2 must give -2. A search that began at -1 and kept the larger value
        // would answer -1 there, so the first row has to set the starting value.
        int expected;
    } cases[] = {{{}, -1}, {{0, 3, 1}, 3}, {{-5, -2}, -2}, {{7}, 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ids.size());
        TempFolder dir;
        const QString file = dir.file(QStringLiteral("P1.Dat"));
        // The writing container is closed when WriteMarks returns, before the file is opened again
        // for reading.
        WriteMarks(file, c.ids);
        TMulFile container(file, false);
        TdsMarkData marks;
        marks.SetTableName(QStringLiteral("MarkData"));
        marks.SetContainer(&container);
        marks.LoadAndFindMaxId();
        EXPECT_EQ(marks.MaxMarkID(), c.expected);
        EXPECT_EQ(marks.RecordCount(), int(c.ids.size()));
        if (!c.ids.empty()) {
            int id = 0;
            // For the ids 0, 3, 1 the largest is in the second row, but the current row must still
            // be the first, with id 0.
            ASSERT_TRUE(marks.GetMarkID(id));
            EXPECT_EQ(id, c.ids.front());
        }
    }
}

// The walk over the rows runs no scroll handler for them and leaves the handler attached.
TEST(MarkData, MaxIdWalkKeepsRowAndHandlers)
{
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("P1.Dat"));
    WriteMarks(file, {4, 9, 2});
    TMulFile container(file, false);
    int scrolls = 0;
    // The handler keeps a reference to the counter, so the counter is declared first and outlives
    // the table.
    TdsMarkData marks(false, [&scrolls](TClientDataSet &) { ++scrolls; });
    marks.SetTableName(QStringLiteral("MarkData"));
    marks.SetContainer(&container);
    marks.LoadAndFindMaxId();
    // Switched on only after the first load, so that the second load can be measured with the
    // handler active.
    marks.EnableAfterScroll(true);
    marks.Last();
    // The count up to here is the base line. A walk that ran the handler for its three rows would
    // exceed it by more than the one call allowed below.
    const int afterMove = scrolls;
    EXPECT_GT(afterMove, 0);
    marks.LoadAndFindMaxId();
    EXPECT_EQ(marks.MaxMarkID(), 9);
    EXPECT_LE(scrolls - afterMove, 1); // at most the load's own move to the first row
    EXPECT_TRUE(marks.AfterScrollEnabled());
    marks.First();
    EXPECT_GT(scrolls, afterMove);
}

// Mark n's parameters use the fields ending in n; MxaNew and MxbNew are read rounded; an n other
// than 1 or 2 reads and writes nothing.
TEST(MarkData, MarkParamsByNumber)
{
    TdsMarkData marks;
    ASSERT_TRUE(marks.CreateTable());
    marks.Append();
    // The eight values count up in the order of the parameters, and mark 2 uses the same ones plus
    // 10, so a mixed-up position or mark number shows.
    ASSERT_TRUE(marks.SetMarkParams(1, 1, 2, 3, 4, 5, 6, 7, 8));
    ASSERT_TRUE(marks.SetMarkParams(2, 11, 12, 13, 14, 15, 16, 17, 18));
    // The number is refused while the row is in edit, so the cause is the number itself and not
    // the state of the table.
    EXPECT_FALSE(marks.SetMarkParams(3, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(marks.SetMarkLowHigh(1, 30, 200));
    ASSERT_TRUE(marks.SetMarkLowHigh(2, 40, 210));
    ASSERT_TRUE(marks.SetMarkMmvsp1(50, 66.67));
    ASSERT_TRUE(marks.SetRect(1.5, 2.5, 30, 40));
    ASSERT_TRUE(marks.SetMask(true));
    ASSERT_TRUE(marks.SetCodeLength(12));
    ASSERT_TRUE(marks.Post());
    // The row was posted above, so it has to be put back into edit before the raw write.
    ASSERT_TRUE(marks.Edit());
    marks.SetFieldValue(QStringLiteral("MxaNew2"), 16.5);
    ASSERT_TRUE(marks.Post());

    const struct
    {
        int n;
        double mx, dmp;
        // Mark 2 expects 16 twice for different reasons: mxa was overwritten with 16.5 and rounds
        // to the even 16, while mxb holds the 16 that was set.
        int mxa, mxb, mnb, low, high;
    } cases[] = {{1, 1, 4, 5, 6, 8, 30, 200}, {2, 11, 14, 16, 16, 18, 40, 210}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        double mx = 0, my = 0, range = 0, dmp = 0;
        int mxa = 0, mxb = 0, mna = 0, mnb = 0, low = 0, high = 0;
        ASSERT_TRUE(marks.GetMarkParams(c.n, mx, my, range, dmp, mxa, mxb, mna, mnb));
        ASSERT_TRUE(marks.GetMarkLowHigh(c.n, low, high));
        EXPECT_DOUBLE_EQ(mx, c.mx);
        EXPECT_DOUBLE_EQ(dmp, c.dmp);
        EXPECT_EQ(mxa, c.mxa);
        EXPECT_EQ(mxb, c.mxb);
        EXPECT_EQ(mnb, c.mnb);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
    double mx = -1, my = -1, range = -1, dmp = -1;
    int mxa = -1, mxb = -1, mna = -1, mnb = -1;
    // 0 is refused on a table that has a row, and the outputs keep their -1.
    EXPECT_FALSE(marks.GetMarkParams(0, mx, my, range, dmp, mxa, mxb, mna, mnb));
    EXPECT_DOUBLE_EQ(mx, -1);

    double m1 = 0, m2 = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool mask = false;
    int length = 0;
    ASSERT_TRUE(marks.GetMarkMmvsp1(m1, m2));
    ASSERT_TRUE(marks.GetRect(x0, y0, x1, y1));
    ASSERT_TRUE(marks.GetMask(mask));
    ASSERT_TRUE(marks.GetCodeLength(length));
    EXPECT_DOUBLE_EQ(m2, 66.67);
    EXPECT_DOUBLE_EQ(x0, 1.5);
    EXPECT_DOUBLE_EQ(y1, 40);
    EXPECT_TRUE(mask);
    EXPECT_EQ(marks.GetFieldValue(QStringLiteral("Mask")).toString(), QStringLiteral("Y"));
    EXPECT_EQ(length, 12);
}

// Mark pictures are kept exactly (a bitmap's own stream); a mark without one reads as no picture.
TEST(MarkData, MarkPictures)
{
    Bitmap24 picture(6, 4);
    picture.Pixel(2, 1)[1] = 200;
    TdsMarkData marks;
    ASSERT_TRUE(marks.CreateTable());
    marks.Append();
    // Only mark 2 gets a picture, so reading mark 1 also shows that the two don't share a field.
    ASSERT_TRUE(marks.SetMarkImg(2, picture));
    ASSERT_TRUE(marks.Post());
    // The first picture starts at 3 x 3, so finding it empty proves that the getter cleared it.
    Bitmap24 first(3, 3), second;
    EXPECT_FALSE(marks.GetMarkImg(1, first));
    EXPECT_TRUE(first.IsEmpty());
    ASSERT_TRUE(marks.GetMarkImg(2, second));
    EXPECT_EQ(second, picture);
}
