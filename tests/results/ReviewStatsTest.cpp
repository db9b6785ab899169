// The figures of the review's statistics without a display: texts, PPM rounding, the board view,
// the "HQMINFO," text and the upload tick count on a manual clock.

#include "results/ReviewStats.h"

#include <gtest/gtest.h>

namespace {

// Fills counters by hand, runs them through ComputeReviewStats and compares the texts, so rounding
// and the choice of counters are checked without a window. Components leaves the board and block
// counters at their defaults, and tests that need board figures set them on top. The upload ticker
// gets its time as an argument, so half an hour passes in one loop. PpmOf and HqmInfoText are also
// called directly.
NgReviewCounters Components(int total, int found, int confirmed)
{
    NgReviewCounters c;
    c.CompTotal = total;
    c.NgCompFound = found;
    c.NgCompConfirmed = confirmed;
    return c;
}

} // namespace

// With zero totals there is nothing to divide by, so the rates are fixed texts without decimals:
// "100%" here, against "80.00%" once boards are counted.
TEST(ReviewStats, AfterAResetTheFixedTextsShow)
{
    const ReviewStatsTexts t = ComputeReviewStats(NgReviewCounters(), StatsBoardView::Big, false, false, 101);
    EXPECT_EQ(t.BoardPassRate, QStringLiteral("100%"));
    EXPECT_EQ(t.CompPassRate, QStringLiteral("100%"));
    EXPECT_EQ(t.NgRate, QStringLiteral("0%"));
    EXPECT_EQ(t.Ppm, QStringLiteral("0"));
    EXPECT_EQ(t.FalseCallRate, QStringLiteral("0"));
    for (const QString &count : {t.TotalQty, t.OkQty, t.NgQty, t.NgCompConfirmed, t.CompTotal, t.NgCompFound})
        EXPECT_EQ(count, QStringLiteral("0"));
    EXPECT_FALSE(t.NgRateRed);
}

TEST(ReviewStats, RatesAndPpm)
{
    // Board pass rate: (10 - 2) / 10 gives 80.00%, with two decimals. The component counters stay
    // untouched here, as the two groups of rates are worked out separately.
    NgReviewCounters boards;
    boards.BoardTotal = 10;
    boards.BoardNgFound = 2;
    const ReviewStatsTexts b = ComputeReviewStats(boards, StatsBoardView::Big, false, false, 101);
    EXPECT_EQ(b.BoardPassRate, QStringLiteral("80.00%"));
    EXPECT_EQ(b.OkQty, QStringLiteral("8"));
    EXPECT_EQ(b.NgQty, QStringLiteral("2"));

    // The NG rate takes confirmed components, 3 / 2000 = 0.1500%, which is also 1500 PPM. False
    // calls are those found but not confirmed, (5 - 3) / 2000 = 0.1000%. The component pass rate
    // counts from those found, (2000 - 5) / 2000 = 99.7500%.
    const ReviewStatsTexts c = ComputeReviewStats(Components(2000, 5, 3), StatsBoardView::Big, false, false, 101);
    EXPECT_EQ(c.NgRate, QStringLiteral("0.1500%"));
    EXPECT_EQ(c.Ppm, QStringLiteral("1500"));
    EXPECT_EQ(c.FalseCallRate, QStringLiteral("0.1000%"));
    EXPECT_EQ(c.CompPassRate, QStringLiteral("99.7500%"));
}

TEST(ReviewStats, PpmHalvesGoToEven)
{
    // 1 / 400000 is exactly 2.5 PPM and goes to 2, 7.5 goes to 8 and 12.5 to 12; rounding halves
    // up would give 3 and 13. A total of 0 gives 0 even with 7 confirmed.
    const struct
    {
        qint64 confirmed, total, ppm;
    } cases[] = {{1, 400000, 2}, {3, 400000, 8}, {5, 400000, 12}, {1, 3, 333333}, {2, 3, 666667}, {0, 10, 0},
                 {7, 0, 0}, {2000, 2000, 1000000}};
    for (const auto &c : cases)
        EXPECT_EQ(PpmOf(c.confirmed, c.total), c.ppm) << c.confirmed << "/" << c.total;
}

// Which counters the board figures take, by the view and the two settings.
TEST(ReviewStats, BoardViewTable)
{
    NgReviewCounters c;
    c.BoardTotal = 10;
    c.BoardNgFound = 4;
    c.BoardNgConfirmed = 3;
    c.BlockTotal = 40;
    c.BlockNgFound = 6;
    c.BlockNgConfirmed = 5;
    const struct
    {
        // The six counters all differ, so a wrong pick shows in the result. Confirmed NG replaces
        // found NG in the small view only with both flags on, and in the big view only with
        // dispOkNg on and multiRecord off.
        StatsBoardView view;
        bool dispOkNg, multiRecord;
        int boards, ng;
    } cases[] = {
        {StatsBoardView::Small, false, false, 40, 6}, {StatsBoardView::Small, true, false, 40, 6},
        {StatsBoardView::Small, false, true, 40, 6},  {StatsBoardView::Small, true, true, 40, 5},
        {StatsBoardView::Big, false, false, 10, 4},   {StatsBoardView::Big, true, false, 10, 3},
        {StatsBoardView::Big, false, true, 10, 4},    {StatsBoardView::Big, true, true, 10, 4},
        {StatsBoardView::None, true, false, 0, 0},    {StatsBoardView::None, false, true, 0, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.view) << k.dispOkNg << k.multiRecord);
        const ReviewStatsTexts t = ComputeReviewStats(c, k.view, k.dispOkNg, k.multiRecord, 101);
        EXPECT_EQ(t.Boards, k.boards);
        EXPECT_EQ(t.NgBoards, k.ng);
        EXPECT_EQ(t.OkQty, QString::number(k.boards - k.ng));
    }
}

TEST(ReviewStats, NgRateTurnsRedAboveTheMark)
{
    // The mark is in percent, like the displayed rate: 3 of 2000 is 0.15, so a mark of 101 can't
    // be exceeded.
    const auto red = [](double mark) {
        return ComputeReviewStats(Components(2000, 5, 3), StatsBoardView::Big, false, false, mark).NgRateRed;
    };
    EXPECT_TRUE(red(0.1));
    EXPECT_FALSE(red(0.15)); // equal is not above
    EXPECT_FALSE(red(101));
}

TEST(ReviewStats, HqmInfoText)
{
    NgReviewCounters c = Components(2000, 5, 3);
    c.BoardTotal = 10;
    c.BoardNgFound = 2;
    const ReviewStatsTexts t = ComputeReviewStats(c, StatsBoardView::Big, false, false, 101);
    // After the time come boards, OK, NG and board pass rate, then confirmed NG components and
    // their rate, taken from the finished texts with their decimals and percent signs.
    EXPECT_EQ(HqmInfoText(QStringLiteral("7"), QStringLiteral("PROG1T"), QStringLiteral("2024-03-05 08:09:10"), t),
              QStringLiteral("HQMINFO,7,PROG1T,2024-03-05 08:09:10,10,8,2,80.00%,3,0.1500%"));
}

// Interval 10 on a clock of one tick a minute from 23:41: uploads at 23:50 (today) and at 00:00
// (the day before), then at 00:10 (the new day).
TEST(ReviewStats, UploadEveryIntervalTicks)
{
    UploadTicker ticker;
    const QDate day(2024, 3, 5);
    QDateTime now(day, QTime(23, 41));
    QList<QPair<QString, QDate>> uploads;
    // Thirty ticks run from 23:41 to 00:10, so the last one is itself an upload and leaves the
    // tick count at 0.
    for (int minute = 0; minute < 30; ++minute, now = now.addSecs(60))
        if (const auto upload = ticker.Tick(now, 10))
            uploads.append({now.toString(QStringLiteral("hh:mm")), *upload});
    const QList<QPair<QString, QDate>> expected = {
        {QStringLiteral("23:50"), day}, {QStringLiteral("00:00"), day}, {QStringLiteral("00:10"), day.addDays(1)}};
    EXPECT_EQ(uploads, expected);
    EXPECT_EQ(ticker.Ticks(), 0);
    // Interval 1 (or less) uploads at every tick.
    UploadTicker every;
    EXPECT_TRUE(every.Tick(now, 1).has_value());
    EXPECT_TRUE(every.Tick(now, 0).has_value());
}
