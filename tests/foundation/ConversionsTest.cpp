/*
 * Pins down the edge cases of the small conversion helpers: rounding, angles, flags, stamps,
 * contrast, outlines and texts, mostly through tables of input and expected output. Those tests
 * keep no state between them. The run-mode test at the end differs: it drives process-wide mode
 * variables, receives the status text through a sink, and has to put both back when it is done.
 */
#include "foundation/Conversions.h"
#include "foundation/RunMode.h"
#include "foundation/core/MessageTable.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Conversions;

// Rounding to decimals goes through the decimal text of the value.
TEST(ConversionsTest, RoundDecimals)
{
    // Exact ties such as 7.5 and -2.25 round away from zero. 2.675 gives 2.67 because the nearest
    // double lies just below it, while the double for 0.005 lies just above and gives 0.01.
    const struct { int digits; double x; double out; } cases[] = {
        {2, 3.14159, 3.14}, {0, 7.4, 7}, {0, 7.5, 8}, {1, -2.25, -2.3}, {2, 2.675, 2.67}, {3, 1e20, 1e20},
        {2, 0.004, 0.0}, {2, 0.005, 0.01}, {30, 1.5, 1.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_DOUBLE_EQ(RoundDecimals(c.digits, c.x), c.out);
    }
}

// Angles: normalising every int to 0..359, differences to the nearest turn or half turn.
TEST(ConversionsTest, Angles)
{
    // The remainder in C++ keeps the sign, so negative input needs a turn added: -3601 leaves -1,
    // which becomes 359. INT_MIN has no positive counterpart in int; its remainder is -128, hence
    // 232.
    const struct { int in; int out; } norms[] = {
        {-90, 270},         {725, 5},        {-3600, 0},      {0, 0},
        {359, 359},         {360, 0},        {-3601, 359},    {-7205, 355},
        {INT_MIN + 1, 233}, {INT_MIN, 232}, {INT_MAX, 127}, {INT_MAX - 127, 0}};
    for (const auto &c : norms)
        EXPECT_EQ(NormAngle(c.in), c.out) << c.in;
    // The first field picks whole turns (360) or half turns (180). Ties go to the even multiple:
    // 180 is half a turn and stays 180, but 540 is one and a half turns, so two are taken off and
    // -180 remains.
    const struct { bool full; double a, b, out; } diffs[] = {
        {true, 350, 10, -20}, {false, 100, 0, -80}, {true, 10, 350, 20}, {true, 180, 0, 180}, {false, 90, 0, 90},
        {false, 270, 0, -90}, {true, 540, 0, -180}};
    for (const auto &c : diffs)
        EXPECT_DOUBLE_EQ(AngleDiff(c.full, c.a, c.b), c.out) << c.a << " " << c.b;
}

// Small conversions as the callers rely on them.
TEST(ConversionsTest, FlagsBitsAndKinds)
{
    EXPECT_TRUE(IsYes(QStringLiteral("Y")));
    EXPECT_FALSE(IsYes(QStringLiteral("y")));
    EXPECT_FALSE(IsYes(QStringLiteral("Yes")));
    EXPECT_EQ(BoolToYN(true), QStringLiteral("Y"));
    EXPECT_EQ(BoolToYN(false), QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(MinMax(QStringLiteral("max"), 1, 2), 2);
    EXPECT_DOUBLE_EQ(MinMax(QStringLiteral("MiN"), 1, 2), 1);
    // An unknown word gives the same result as min.
    EXPECT_DOUBLE_EQ(MinMax(QStringLiteral("avg"), 1, 2), 1);
    EXPECT_TRUE(TestBit(1, 1));
    EXPECT_FALSE(TestBit(1, 2));
    // Bits are numbered from 1, so the value 4 has bit 3 set.
    EXPECT_TRUE(TestBit(4, 3));
    EXPECT_TRUE(TestBit(4, 35));   // bit numbers wrap modulo 32
    EXPECT_TRUE(TestBit(static_cast<int>(0x80000000u), 32));
    EXPECT_EQ(VarToIntDef(QVariant(), 5), 5);
    // The fraction is dropped here, but 2.5 alone does not tell truncation from rounding to even.
    EXPECT_EQ(VarToIntDef(QVariant(2.5), 5), 2);
    EXPECT_DOUBLE_EQ(VarToFloatDef(QVariant(QStringLiteral("x")), 1.5), 1.5);
    EXPECT_EQ(VarToStrDef(QVariant(), QStringLiteral("d")), QStringLiteral("d"));
    int a = 1, b = 2;
    SwapInt(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(MinInt(a, b), 1);
}

// The result file stamp and the contrast scroll mapping both ways.
TEST(ConversionsTest, StampAndContrast)
{
    const TDateTime t = EncodeDateTime(2024, 3, 7, 9, 5, 4, 12);
    // The parts are the length of the name, the name, the two-digit day, then hours, minutes,
    // seconds and milliseconds run together. Year and month do not appear, so stamps can recur in
    // another month.
    EXPECT_EQ(MakeStampName(QStringLiteral("BOARD1"), t), QStringLiteral("6_BOARD1_07 090504012"));
    EXPECT_EQ(MakeStampName(QString(), t), QStringLiteral("0__07 090504012"));
    // Below zero ten scroll steps make one unit of contrast, above zero one step does. Halves
    // round to even: -5 is 99.5 and gives 100, -15 is 98.5 and gives 98.
    const struct { int scroll; int contrast; } cases[] = {{-1000, 0}, {-500, 50}, {-5, 100}, {-15, 98}, {0, 100}, {150, 250}};
    for (const auto &c : cases)
        EXPECT_EQ(ContrastFromScroll(c.scroll), c.contrast) << c.scroll;
    // The way back is not an exact inverse: scroll -5 gives contrast 100, which returns to 0.
    const struct { double contrast; int scroll; } back[] = {{100, 0}, {250, 150}, {50, -500}, {0, -1000}, {99.95, 0}};
    for (const auto &c : back)
        EXPECT_EQ(ContrastToScroll(c.contrast), c.scroll) << c.contrast;
}

// Points on edges and vertices of a block outline follow the half-open rule.
TEST(ConversionsTest, PointInPolygon)
{
    const std::vector<QPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    // Points on the edges at x = 0 and y = 0 count as inside, those at x = 10 and y = 10 as
    // outside, so two adjoining blocks never both claim a point on their shared edge.
    const struct { QPoint p; bool inside; } cases[] = {
        {{5, 5}, true},  {{0, 5}, true},   {{10, 5}, false}, {{5, 0}, true}, {{5, 10}, false},
        {{0, 0}, true},  {{10, 10}, false}, {{-1, 5}, false}, {{11, 5}, false}, {{5, -1}, false}};
    for (const auto &c : cases)
        EXPECT_EQ(PointInPolygon(c.p, square), c.inside) << c.p.x() << "," << c.p.y();
    // This outline does not repeat its first point as the square does; the closing edge is
    // implied.
    const std::vector<QPoint> triangle = {{0, 0}, {10, 0}, {0, 10}};
    EXPECT_TRUE(PointInPolygon({2, 2}, triangle));
    EXPECT_FALSE(PointInPolygon({6, 6}, triangle));
    EXPECT_FALSE(PointInPolygon({1, 1}, {}));
}

// Names and texts: bad file characters, cutting after the last dot, tree node texts.
TEST(ConversionsTest, TextHelpers)
{
    EXPECT_TRUE(HasBadFileChars(QStringLiteral("it's")));
    EXPECT_TRUE(HasBadFileChars(QStringLiteral("a/b")));
    EXPECT_TRUE(HasBadFileChars(QStringLiteral("a|b")));
    EXPECT_FALSE(HasBadFileChars(QString()));
    EXPECT_FALSE(HasBadFileChars(QStringLiteral("BOARD-01_A")));
    EXPECT_EQ(CutAfterLast(QStringLiteral("a.b.c"), QLatin1Char('.')), QStringLiteral("a.b."));
    EXPECT_EQ(CutAfterLast(QStringLiteral("abc"), QLatin1Char('.')), QString());
    QString id = QStringLiteral("keep"), caption = QStringLiteral("keep");
    // Without a NUL character in the text the id keeps its old value.
    SplitTreeNodeText(QStringLiteral("plain"), id, caption);
    EXPECT_EQ(id, QStringLiteral("keep"));
    // The caption stands before the NUL and the id after it.
    SplitTreeNodeText(QStringLiteral("Priority") + QChar(0) + QStringLiteral("0000"), id, caption);
    EXPECT_EQ(caption, QStringLiteral("Priority"));
    EXPECT_EQ(id, QStringLiteral("0000"));
}

// The run-mode status after a reset is three blanks; batch study prefixes the study part.
TEST(RunModeTest, StatusTexts)
{
    TheMessageTable().SetActiveLanguage(2);
    gBatchStudy = false;
    QString shown;
    // The sink holds a reference to the local string, so it must be detached before the test
    // returns.
    RunMode::SetStatusSink([&](const QString &text) { shown = text; });
    gStudyMode = 0;
    RunMode::ResetRunMode();
    EXPECT_EQ(gStudyMode.load(), 1);
    EXPECT_EQ(gNgReviewMode.load(), 2);
    EXPECT_EQ(gPauseErrorRange.load(), 18);
    EXPECT_EQ(shown, QStringLiteral("   "));
    const QString study = TheMessageTable().Text(QStringLiteral("S2278"));
    const QString batch = TheMessageTable().Text(QStringLiteral("S2458"));
    // With an empty text the comparisons below could not show whether the study part is present.
    ASSERT_FALSE(study.isEmpty());
    gStudyMode = 0;
    gBatchStudy = true;
    gPauseMode = 5;
    gPauseCompQty = 3;
    gPositionMode = 2;
    EXPECT_EQ(RunMode::RunModeStatusText(), batch + QStringLiteral(" + ") + study + QLatin1Char(' ') +
                                                TheMessageTable().Text(QStringLiteral("S2162")) + QStringLiteral("3  ") +
                                                TheMessageTable().Text(QStringLiteral("S2164")));
    // gPauseMode is still 5 here, so a quantity of 0 is enough to drop the pause text; the
    // separating blanks stay.
    gPauseCompQty = 0;
    gPositionMode = 0;
    EXPECT_EQ(RunMode::RunModeStatusText(), batch + QStringLiteral(" + ") + study + QStringLiteral("  "));
    gBatchStudy = false;
    RunMode::ResetRunMode();
    RunMode::SetStatusSink(nullptr);
}
