/*
 * Drives the automatic light adjustments by measuring, asking the rules for a step and applying it
 * through the caller's callbacks, and keeps the date of the last adjustment. RunSourceAdjust holds
 * its caller until it ends and lets window messages run during its waits, while SerialAutoTick
 * does a single round and leaves the repetition to the caller.
 */
#include "machine/LightTestRuns.h"

#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/Clock.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgSide.h"

#include "foundation/store/dsMachine.h"
#include <QDateTime>

namespace LightTest {

namespace {

double ElapsedMs(int64_t start)
{
    Clock &clock = TheClock();
    return static_cast<double>(clock.Counter() - start) * 1000.0 /
           static_cast<double>(clock.CounterFrequency());
}

} // namespace

bool ConfirmAdjustMode(const QString &userType)
{
    if (!MayAdjust(userType)) {
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QStringLiteral("S2298")));
        return false;
    }
    return gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(QStringLiteral("S2170")) + QStringLiteral("?"),
                                  kDialogYesNo);
}

int ProgramApplicationMode()
{
    int mode = 0;
    if (gSideDataManage && gSideDataManage->ProgSide)
        gSideDataManage->ProgSide->GetAppliModelID(mode);
    return mode;
}

TDateTime AdjustNow()
{
    return DateTimeFromQt(QDateTime::currentDateTime());
}

TDateTime StoredAdjustDate()
{
    TDateTime date = MissingAdjustDate();
    if (!gdsMachine)
        return MissingAdjustDate();
    gdsMachine->First();
    // After a failed read date is not used, whatever the call may have left in it.
    if (!gdsMachine->GetMmvsp2(date))
        return MissingAdjustDate();
    return date;
}

void StoreAdjustDate(TDateTime now)
{
    if (!gdsMachine)
        return;
    gdsMachine->First();
    // The first call that fails ends the chain; Cancel then drops the begun edit and the
    // configuration is not saved.
    if (!gdsMachine->Edit() || !gdsMachine->SetMmvsp2(now) || !gdsMachine->Post()) {
        gdsMachine->DataSet().Cancel();
        return;
    }
    SaveSysConfigure();
}

void PumpedWait(int ms)
{
    UiPump::ProcessPendingMessages();
    TheClock().SleepMs(ms);
    // Messages that came in during the sleep are handled here, so a press of the stop button is
    // known before the caller's next stopRequested.
    UiPump::ProcessPendingMessages();
}

AdjustEnd RunSourceAdjust(const SourceAdjustIo &io, int lightGroup, const std::array<double, 3> &targets,
                          double groupTarget)
{
    // The group stage has no time limit: it ends when the value lies within tolerance or on a
    // stop. With the target at 50, blue is accepted from 47 to 53 and green from 48.5 to 51.5.
    if (lightGroup == 0 || lightGroup == 1) {
        const bool onBlue = lightGroup == 0;
        io.setLightOn(8);
        for (;;) {
            PumpedWait(kSourceRoundMs);
            if (io.stopRequested())
                return AdjustEnd::Stopped;
            const MeanColor mean = io.measure();
            const Step step = GroupStageStep(onBlue ? mean.blue : mean.green, groupTarget, onBlue ? 3 : 1.5);
            if (step == Step::None)
                break;
            io.applyPattern(step == Step::Up ? kGroupUpCode : kGroupDownCode);
        }
        io.setLightOn(onBlue ? 15 : 7);
    }

    const int64_t coarseStart = TheClock().Counter();
    for (;;) {
        PumpedWait(kSourceRoundMs);
        if (io.stopRequested())
            return AdjustEnd::Stopped;
        const ChannelStep step = CoarseStep(io.measure(), targets);
        if (step.step == Step::None)
            break;
        io.applyPattern(step.Code());
        // Tested after the step, so at least one round runs. Running out of time is no failure;
        // the fine stage follows all the same.
        if (ElapsedMs(coarseStart) >= kCoarseSeconds * 1000.0)
            break;
    }

    // The fine stage has its own start time, so time spent in the coarse stage does not shorten
    // it.
    const int64_t fineStart = TheClock().Counter();
    for (;;) {
        PumpedWait(kSourceRoundMs);
        if (io.stopRequested())
            return AdjustEnd::Stopped;
        const FineDecision decision = FineStep(io.measure(), targets);
        if (decision.finished)
            break;
        if (decision.step.step != Step::None)
            io.applyPattern(decision.step.Code());
        if (ElapsedMs(fineStart) >= kFineSeconds * 1000.0)
            break;
        PumpedWait(kSourceGapMs);
    }
    // Reached both when the fine rule is satisfied and when its time has run out.
    return AdjustEnd::ByItself;
}

// A group marked done is not measured again until a tick without any step clears the marks. With
// groups 1 and 2 on and only 2 too dark, the first tick marks 1, steps 2 and returns false. Later
// ticks measure only 2, and the one that finds it within its band returns true. With no group on,
// the result is true at once.
bool SerialAutoTick(const std::array<bool, 4> &on, const std::array<int, 4> &standards,
                    std::array<bool, 4> &done, const std::function<double(int group)> &measure,
                    const std::function<void(int group, bool up)> &step)
{
    bool stepped = false;
    for (int i = 0; i < 4; ++i) {
        if (!on[i] || done[i])
            continue;
        const int group = i + 1;
        const Step s = SerialAutoStep(standards[i], measure(group));
        if (s == Step::None) {
            done[i] = true;
            continue;
        }
        step(group, s == Step::Up);
        stepped = true;
    }
    if (!stepped)
        done.fill(false);
    return !stepped;
}

} // namespace LightTest
