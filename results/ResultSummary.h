#pragma once
// "Add To Summary" of the test-result window without the window: the run's window results copied
// into the window's summary table, in Gauge R&R mode with the study's keys in result fields
// (NGResult the operator, MQJD the trial, BzName the two-digit part, JtPx the test picture's
// brightness).

#include <QString>

#include <vector>

class Bitmap24;
class TdsFrameNG;

namespace ResultSummary {

// The order of the run's results and of the study's lookups.
inline const QString kGrrOrder = QStringLiteral("NGResult;MQJD;BzName");

// The choice of the window's boxes.
struct Choice
{
    bool grrMode = false;                       // CkbGrr
    bool autoGrr = false;                       // CkbGrrAuto
    QString operatorName = QStringLiteral("A"); // CboOperator
    int trialNo = 1;                            // CboTrialNo
    int part = 1;                               // CboPart
};

enum class Outcome { Refused, NoRows, Added };

struct Report
{
    Outcome outcome = Outcome::NoRows;
    int trial = 0;
    std::vector<QString> parts; // the part text of each added row
};

// The part text of a part counter: its second and third digit ("01" for 101).
QString PartText(int counter);
// The test picture's mean of R + G + B per pixel divided by 3, to 2 decimals.
double Brightness(const Bitmap24 &test);
// The next trial of the operator: the MQJD of the summary's rows of that operator read on from the
// first of them, while they keep the operator, plus 1; 1 when it has none.
int NextTrial(TdsFrameNG &summary, const QString &operatorName);

// Adds the run's results to the summary. Refused while automatic testing with more than 100
// results; the run's table is sorted by kGrrOrder and returns to its current row, its grid and
// scroll handler detached meanwhile. In GRR mode no part beyond 10 is added.
Report AddToSummary(TdsFrameNG &run, TdsFrameNG &summary, const Choice &choice, bool autoTest);

} // namespace ResultSummary
