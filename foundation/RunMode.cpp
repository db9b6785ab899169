/*
 * Holds the run-mode settings as atomics and turns them into one status text. RunModeStatusText
 * joins three parts, each built from its own mode, and ShowRunModeStatus hands the result to the
 * registered sink. Setting an atomic does not refresh the display; ShowRunModeStatus must be
 * called after it, as ResetRunMode does.
 */
#include "foundation/RunMode.h"

#include "foundation/core/MessageTable.h"

std::atomic<int> gStudyMode{1};
std::atomic<int> gStudyQty{100};
std::atomic<int> gStudyCompQty{0};
std::atomic<int> gPauseMode{1};
std::atomic<int> gPauseCompQty{0};
std::atomic<int> gPauseErrorRange{18};
std::atomic<bool> gLoopTest{false};
std::atomic<int> gNgReviewMode{2};
std::atomic<int> gPositionMode{0};
std::atomic<bool> gInspectAgain{false};
std::atomic<bool> gDeriveFirst{false};
std::atomic<bool> gBatchStudy{false};

namespace RunMode {
namespace {
RunMode::StatusSink gSink;

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

QString StudyPart()
{
    QString part;
    switch (gStudyMode.load()) {
    case 0: part = Msg("S2278"); break;
    // Returns before the batch prefix is added, so batch study is not shown while study is off.
    case 1: return QStringLiteral(" ");
    case 2: part = Msg("S2279"); break;
    case 3: part = Msg("S2280"); break;
    case 4: part = Msg("S2281"); break;
    case 5: part = Msg("S2559"); break;
    default: return QString();
    }
    if (gBatchStudy.load())
        part = Msg("S2458") + QStringLiteral(" + ") + part;
    return part;
}

QString PausePart()
{
    switch (gPauseMode.load()) {
    case 0: return Msg("S2159");
    case 2: return Msg("S2160");
    case 3: return Msg("S2161");
    case 4: return Msg("S2162");
    case 5: return gPauseCompQty.load() > 0 ? Msg("S2162") + QString::number(gPauseCompQty.load()) + QLatin1Char(' ')
                                            : QString();
    default: return QString();
    }
}

QString PositionPart()
{
    switch (gPositionMode.load()) {
    case 1: return Msg("S2163");
    case 2: return Msg("S2164");
    default: return QString();
    }
}
} // namespace

// The values repeat the initial ones above and must be changed together with them.
void ResetRunMode()
{
    gStudyMode = 1;
    gStudyQty = 100;
    gStudyCompQty = 0;
    gPauseMode = 1;
    gPauseCompQty = 0;
    gPauseErrorRange = 18;
    gLoopTest = false;
    gNgReviewMode = 2;
    gPositionMode = 0;
    gInspectAgain = false;
    gDeriveFirst = false;
    ShowRunModeStatus();
}

// With the defaults the text is three blanks: one from StudyPart and the two separators.
QString RunModeStatusText()
{
    return StudyPart() + QLatin1Char(' ') + PausePart() + QLatin1Char(' ') + PositionPart();
}

void SetStatusSink(StatusSink sink)
{
    gSink = std::move(sink);
}

void ShowRunModeStatus()
{
    // Until a sink is registered the call does nothing.
    if (gSink)
        gSink(RunModeStatusText());
}

} // namespace RunMode
