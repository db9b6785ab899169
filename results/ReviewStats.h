#pragma once
// The figures of the review's statistics: the counters the review keeps since the last reset, the
// texts shown for them, the central report's "HQMINFO," notice and the count of the upload timer.
// Headless; the review window shows and sends them.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The counters of the review's statistics.
struct NgReviewCounters
{
    int BoardTotal = 0, BoardNgFound = 0, BlockTotal = 0, BlockNgFound = 0, CompTotal = 0, NgCompFound = 0;
    // Confirmed by the operator: NG components, boards and blocks with at least one.
    int NgCompConfirmed = 0, BoardNgConfirmed = 0, BlockNgConfirmed = 0;
};

// Which boards the panel counts: none, the blocks (small boards) or the panels (big boards).
enum class StatsBoardView { None, Small, Big };

// The texts of the statistics panel.
struct ReviewStatsTexts
{
    int Boards = 0, NgBoards = 0;
    QString TotalQty, OkQty, NgQty; // Lbl_TotalQty, LBL_OkQty, Lbl_NGQty
    QString BoardPassRate;          // Lbm_ztl
    QString NgCompConfirmed;        // Lbl_NgCompQty
    QString NgRate;                 // Lbl_NgRate
    bool NgRateRed = false;         // above NgOverTheMark
    QString CompTotal;              // Lbl_TotalCompQty
    QString Ppm;                    // Llbl_ppm
    QString NgCompFound;            // Lbl_NgCompQty1
    QString CompPassRate;           // Lbl_yjztl
    QString FalseCallRate;          // LblFalseRate
};

// The panel's figures. Small: boards are blocks, NG boards the confirmed ones when dispOkNgPcb and
// multiRecordView are both on, else those found. Big: boards are panels, NG boards the confirmed
// ones when dispOkNgPcb is on and multiRecordView off, else those found.
ReviewStatsTexts ComputeReviewStats(const NgReviewCounters &counters, StatsBoardView view, bool dispOkNgPcb,
                                    bool multiRecordView, double ngOverTheMark);
// confirmed x 1000000 / total rounded to the nearest integer, halves to even; 0 for no total.
qint64 PpmOf(qint64 confirmed, qint64 total);
// value as "####0.00" (decimals 2) or "####0.0000" (decimals 4), followed by "%".
QString PercentText(double value, int decimals);

// "HQMINFO," and the nine values: machine id, program, start of the counts, boards, OK, NG, board
// pass rate, confirmed NG components, NG rate; no trailing separator.
QString HqmInfoText(const QString &machineId, const QString &program, const QString &statStart,
                    const ReviewStatsTexts &texts);
// The port of the central report's notice.
constexpr int kHqmInfoPort = 6302;

// The minute count of the central upload: every interval-th tick gives the day to upload, today,
// or yesterday when the tick falls on 00:00.
class UploadTicker
{
public:
    std::optional<QDate> Tick(const QDateTime &now, int interval);
    void Reset() { m_ticks = 0; }
    int Ticks() const { return m_ticks; }

private:
    int m_ticks = 0;
};
