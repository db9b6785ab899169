/*
 * Copies the rows of a test run into the summary table, in GRR mode stamping each with operator,
 * trial, part and brightness. AddToSummary drives the rest: it fixes the trial once, so all rows
 * of one run share it, then numbers the parts row by row. The run's current row is restored
 * afterwards.
 */
#include "results/ResultSummary.h"

#include "foundation/core/Rounding.h"
#include "foundation/store/dsFrameNG.h"
#include "vision/Bitmap24.h"
#include "vision/BitmapStatistics.h"

#include <cmath>

namespace ResultSummary {

QString PartText(int counter)
{
    // The offset of 100 supplies the leading zero: 101 gives "01" and 110 gives "10".
    return QString::number(counter).mid(1, 2);
}

double Brightness(const Bitmap24 &test)
{
    return std::nearbyint(MeanBrightness(test) / 3.0 * 100.0) / 100.0;
}

int NextTrial(TdsFrameNG &summary, const QString &operatorName)
{
    if (!summary.Locate(QStringLiteral("NGResult"), operatorName))
        return 1;
    int trial = 0;
    QString op;
    // Expects an operator's rows to stand together: the walk stops at the first other name and
    // continues from the last trial read.
    for (; !summary.Eof() && summary.GetNGResult(op) && op == operatorName; summary.Next())
        summary.GetMQJD(trial);
    return trial + 1;
}

Report AddToSummary(TdsFrameNG &run, TdsFrameNG &summary, const Choice &choice, bool autoTest)
{
    Report report;
    if (!run.Active() || !summary.Active() || (autoTest && run.RecordCount() > 100)) {
        report.outcome = Outcome::Refused;
        return report;
    }
    run.SetIndexFieldNames(kGrrOrder);
    if (run.RecordCount() == 0)
        return report;
    TBookmark at = run.GetBookmark();
    const bool afterScroll = run.AfterScrollEnabled();
    run.EnableControls(false);
    run.EnableAfterScroll(false);

    report.trial = choice.autoGrr ? NextTrial(summary, choice.operatorName) : choice.trialNo;
    int counter = 100;
    for (run.First(); !run.Eof(); run.Next()) {
        // Automatic numbering runs 101, 102 and so on, and GRR mode stops after 110, the tenth
        // part. Otherwise every row gets the chosen part.
        counter = choice.autoGrr ? counter + 1 : choice.part + 100;
        if (choice.grrMode && counter > 110)
            break;
        const QString part = PartText(counter);
        Bitmap24 standard, test;
        run.GetImages(standard, test);
        double jtPx = 0, jtPy = 0;
        run.GetJtPxPy(jtPx, jtPy);
        summary.Append();
        summary.CopyRecordFrom(run);
        if (choice.grrMode) {
            // These follow CopyRecordFrom, so that the copied values do not overwrite them.
            summary.SetNGResult(choice.operatorName);
            summary.SetMQJD(report.trial);
            summary.SetFieldValue(QStringLiteral("BzName"), part);
            summary.SetJtPxPy(Brightness(test), jtPy);
        }
        summary.Post();
        report.parts.push_back(part);
    }

    run.EnableControls(true);
    run.EnableAfterScroll(afterScroll);
    run.GotoBookmark(at, true);
    report.outcome = Outcome::Added;
    return report;
}

} // namespace ResultSummary
