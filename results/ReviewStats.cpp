/*
 * Turns the review's counters into the texts of the statistics panel, and those texts into the
 * central report's notice. ComputeReviewStats selects the board figures by view first, because the
 * quantities and the board pass rate are built from them; the component figures do not depend on
 * the view. HqmInfoText reuses the finished texts, so the notice carries the same rounding as the
 * panel. UploadTicker is separate and is the only part here that keeps state between calls.
 */
#include "results/ReviewStats.h"

#include <QStringList>

qint64 PpmOf(qint64 confirmed, qint64 total)
{
    // Also keeps the division below from a zero divisor.
    if (total <= 0)
        return 0;
    const qint64 scaled = confirmed * 1000000;
    qint64 quotient = scaled / total;
    // Twice the remainder against total decides the rounding without floating point. 1 of 2000000
    // leaves exactly half over quotient 0, which is even and stays 0; 3 of 2000000 leaves half
    // over 1, which is odd and becomes 2.
    const qint64 twice = 2 * (scaled % total);
    if (twice > total || (twice == total && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

QString PercentText(double value, int decimals)
{
    return QString::number(value, 'f', decimals) + QLatin1Char('%');
}

ReviewStatsTexts ComputeReviewStats(const NgReviewCounters &c, StatsBoardView view, bool dispOkNgPcb,
                                    bool multiRecordView, double ngOverTheMark)
{
    // With view None neither branch runs: both counts stay 0 and the board pass rate reads "100%".
    ReviewStatsTexts t;
    // 1
    if (view == StatsBoardView::Small) {
        t.Boards = c.BlockTotal;
        t.NgBoards = dispOkNgPcb && multiRecordView ? c.BlockNgConfirmed : c.BlockNgFound;
    } else if (view == StatsBoardView::Big) {
        t.Boards = c.BoardTotal;
        t.NgBoards = dispOkNgPcb && !multiRecordView ? c.BoardNgConfirmed : c.BoardNgFound;
    }
    // 3
    t.TotalQty = QString::number(t.Boards);
    t.NgQty = QString::number(t.NgBoards);
    t.OkQty = QString::number(t.Boards - t.NgBoards);
    t.CompTotal = QString::number(c.CompTotal);
    t.NgCompFound = QString::number(c.NgCompFound);
    // 4
    t.BoardPassRate = t.Boards == 0 ? QStringLiteral("100%")
                                    : PercentText((t.Boards - t.NgBoards) * 100.0 / t.Boards, 2);
    // 5
    t.NgCompConfirmed = QString::number(c.NgCompConfirmed);
    // 6, 7
    if (c.CompTotal > 0) {
        // For 1000 components, 8 found and 2 confirmed: NG rate 0.2000%, ppm 2000, pass rate
        // 99.2000%, false calls 0.6000%.
        const double rate = c.NgCompConfirmed * 100.0 / c.CompTotal;
        t.NgRate = PercentText(rate, 4);
        // Compares the unrounded rate, and strictly: a rate equal to the mark is not red.
        t.NgRateRed = rate > ngOverTheMark;
        t.Ppm = QString::number(PpmOf(c.NgCompConfirmed, c.CompTotal));
        t.CompPassRate = PercentText((c.CompTotal - c.NgCompFound) * 100.0 / c.CompTotal, 4);
        t.FalseCallRate = PercentText((c.NgCompFound - c.NgCompConfirmed) * 100.0 / c.CompTotal, 4);
    } else {
        t.NgRate = QStringLiteral("0%");
        t.Ppm = QStringLiteral("0");
        t.CompPassRate = QStringLiteral("100%");
        t.FalseCallRate = QStringLiteral("0");
    }
    return t;
}

QString HqmInfoText(const QString &machineId, const QString &program, const QString &statStart,
                    const ReviewStatsTexts &t)
{
    // The receiver gets values without names, so their order is the format.
    return QStringLiteral("HQMINFO,") + QStringList{machineId, program, statStart, t.TotalQty, t.OkQty, t.NgQty,
                                                    t.BoardPassRate, t.NgCompConfirmed, t.NgRate}
                                            .join(QLatin1Char(','));
}

std::optional<QDate> UploadTicker::Tick(const QDateTime &now, int interval)
{
    // With interval 3 the first two ticks give nothing and the third gives a day; an interval of 1
    // or less gives one on every tick.
    if (++m_ticks < interval)
        return std::nullopt;
    m_ticks = 0;
    const QTime time = now.time();
    // The whole minute counts as midnight: 00:00:30 still gives yesterday, 00:01:00 gives today.
    return time.hour() == 0 && time.minute() == 0 ? now.date().addDays(-1) : now.date();
}
