/*
 * Carries one run from preparation to result: Execute fills the engine's tables, WaitVisionIdle
 * makes the visit and then drains the image and vision threads, and RunFinished closes the run
 * afterwards. For one position VisitFields moves, posts its index to the image queue and blocks in
 * WaitGrabbed until the event comes, then looks at the failed index, the stop request and the
 * pause request. A cancelled dialog clears m_continue, which becomes m_terminated at the end of
 * the visit; the stop token is separate and also skips collecting and saving.
 */
#include "machine/DoMotion.h"

#include "foundation/RunMode.h"
#include "foundation/core/Clock.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/UiDispatcher.h"
#include "machine/DoImage.h"
#include "machine/DoVision.h"
#include "machine/RunState.h"
#include "machine/RunTexts.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "machine/devices/TimeLapse.h"

#include <QLoggingCategory>

#include <chrono>
#include <thread>

Q_DECLARE_LOGGING_CATEGORY(lcEngine)

namespace {
constexpr int kGrabWaitSliceMs = 50;
constexpr int kPauseSleepMs = 10;
constexpr int kDrainSleepMs = 10;
} // namespace

QString tDoMotion::DroppedFrameText(int jtId)
{
    return FormatMessage(RunText("R0001"), {jtId});
}

QString tDoMotion::AxisNotStoppedText()
{
    return RunText("R0002");
}

bool tDoMotion::Sync(const std::function<void()> &call)
{
    return UiDispatcher::Synchronize(call);
}

// m_terminated comes from a cancelled or failed visit, the token from outside; Execute tests the
// token alone where a cancelled run must still be saved.
bool tDoMotion::Terminated() const
{
    return m_terminated || m_stop.stop_requested();
}

void tDoMotion::Execute(std::stop_token stop)
{
    m_stop = stop;
    tThreadManage &e = m_engine;
    // The chain stops at the first call the dispatcher refuses, or when the board is refused after
    // its records are made; nothing is then visited, collected or learned.
    const bool prepared = !stop.stop_requested() && Sync([&e] { e.ClearResults(); }) &&
                          Sync([&e] { e.BuildComponentList(); }) && Sync([&e] { e.CreateBoardRecords(); }) &&
                          !e.BoardRefused() && Sync([&e] { e.BuildFieldList(); });
    if (prepared && !e.m_positions.empty()) {
        WaitVisionIdle();
        // A visit ended by Cancel still has its board collected and saved; a shut-down has not.
        if (!stop.stop_requested()) {
            Sync([&e] { e.CollectResults(); });
            Sync([&e] { e.FinishBoard(); });
            Sync([] {
                const RunHooks &hooks = TheRunHooks();
                const bool refresh =
                    gNgReviewMode.load() == 0 || (hooks.ShowsResultPage && hooks.ShowsResultPage());
                if (refresh && hooks.RefreshResultViews)
                    hooks.RefreshResultViews();
            });
        }
    }
    // Learning after the test, or a debugging session of the offline station.
    if (prepared && !stop.stop_requested() && (gDebugSessionActive.load() || gStudyMode.load() == 5))
        SaveLearnData();
}

void tDoMotion::ReadBoardCodes()
{
    Sync([] {
        if (TheRunHooks().ReadBoardCodes)
            TheRunHooks().ReadBoardCodes();
    });
}

void tDoMotion::SaveLearnData()
{
    Sync([this] {
        if (TheRunHooks().SaveLearnData)
            TheRunHooks().SaveLearnData();
        else
            m_engine.SaveLearnData();
    });
}

// Without a hook the answer is false, so the codes are read before the table moves out.
bool tDoMotion::CodesEnteredByHand()
{
    bool byHand = false;
    Sync([&byHand] { byHand = TheRunHooks().CodesEnteredByHand && TheRunHooks().CodesEnteredByHand(); });
    return byHand;
}

bool tDoMotion::LearningHoldsRun()
{
    if (gStudyMode.load() == 5)
        return false;
    bool holds = false;
    Sync([this, &holds] {
        holds = TheRunHooks().LearningHoldsRun ? TheRunHooks().LearningHoldsRun() : m_engine.LearningHoldsRun();
    });
    return holds;
}

void tDoMotion::VisitFields()
{
    m_continue = true;
    Sync([] {
        if (gMotion)
            gMotion->LightsOn();
    });
    // The planned positions: the image thread writes the actual ones into the engine's list.
    const tJtArray planned = m_engine.m_positions;
    const int n = static_cast<int>(planned.size());
    int failedIndex = -1;
    int failures = 0;
    for (int i = 0; i < n;) {
        if (!MoveTo(planned[i]))
            break;
        // Set before the post, since the image thread may take the message at once and would count
        // from the previous position's start.
        m_engine.m_imageWorker->SetSettleStart(gTimeLapse.Ticks());
        m_engine.m_imageQueue.Post(i == n - 1 ? WM_LAST_FIELD_REACHED : WM_FIELD_REACHED, i);
        if (!WaitGrabbed()) {
            m_continue = false;
            break;
        }
        // Read and cleared in one step: while the index stands, the image thread answers messages
        // without grabbing, so a retake needs it back at -1.
        const int failed = m_engine.m_frameFailed.exchange(-1);
        // Failures at 7, 7 and 3 count 1, 2 and 1: the second at 7 asks the operator, the first at
        // 3 is retaken at once. A failure of the last position is caught here too, as its event
        // comes after the frame wait.
        if (failed >= 0 && failed < n) {
            // No frame came: take the picture again once, then ask the operator each time.
            failures = failed == failedIndex ? failures + 1 : 1;
            failedIndex = failed;
            if (failures >= 2 && !AskContinue(DroppedFrameText(planned[failed].JtID)))
                break;
            i = failed;
            continue;
        }
        if (Terminated())
            break;
        if (m_engine.m_stopWanted.load() && !AskContinue())
            break;
        if (Terminated())
            break;
        if (m_engine.m_pauseRequest.load())
            PauseLoop();
        ++i;
    }
    // The breaks above all lead here, so a cancelled visit also switches the lights off.
    Sync([] {
        if (gMotion)
            gMotion->LightsOff();
    });
    if (!m_continue)
        Terminate();
}

// Continue in a dialog uses up one try and commands the move again from the start. False ends the
// visit: after a Cancel or a refused move m_continue is already false.
bool tDoMotion::MoveTo(const tJtEntry &entry)
{
    for (int tries = 0; tries < kMoveTries; ++tries) {
        bool moved = false;
        bool stopRequested = false;
        Sync([&] {
            if (!gMotion)
                return;
            // Filled and executed within one call on the user-interface thread, so nothing else
            // running there can change the values in between.
            PendingMove &p = gMotion->Pending();
            p.mode = 2;
            p.x = entry.X;
            p.y = entry.Y;
            p.speedDivisor = 1;
            p.showLimitMessage = true;
            gMotion->ExecutePendingMove();
            moved = p.result;
            stopRequested = gMotion->StopRequested();
        });
        if (!moved) {
            if (stopRequested && !Terminated()) {
                if (!AskContinue())
                    return false;
                continue;
            }
            // A refused move (soft limit, card error) ends the visit.
            m_continue = false;
            return false;
        }
        if (Terminated())
            return false;
        TheClock().SleepMs(5);
        const InPosition reached = WaitInPosition();
        if (reached == InPosition::Terminated)
            return false;
        if (reached == InPosition::TimedOut) {
            // An axis that never reports a stop is a failed move, not a position to grab at.
            qCWarning(lcEngine) << "axis did not stop at" << entry.X << entry.Y;
            Sync([] {
                if (gMotion)
                    gMotion->StopXY();
            });
            if (!AskContinue(AxisNotStoppedText()))
                return false;
            continue;
        }
        // A stop wanted during the travel asks the operator, and Continue moves to the same
        // position again instead of accepting where the stage stands.
        if (!m_engine.m_stopWanted.load())
            return true;
        if (!AskContinue())
            return false;
    }
    return true;
}

// Y is asked once X stands, which saves a query while X travels. Without a motion object the stage
// counts as stopped.
bool tDoMotion::StageStopped()
{
    bool movingX = false;
    bool movingY = false;
    Sync([&] {
        if (!gMotion)
            return;
        movingX = gMotion->AxisMoving(gMotion->AxisX(), m_stopReasonX);
        if (!movingX)
            movingY = gMotion->AxisMoving(gMotion->AxisY(), m_stopReasonY);
    });
    return !movingX && !movingY;
}

// Waits in two stages: up to 61 s with the inputs polled, then about 1 s more. A stage that never
// stops gives TimedOut after some 62 s at most; one that stops in the first stage skips the
// second.
tDoMotion::InPosition tDoMotion::WaitInPosition()
{
    const uint32_t t0 = TheClock().TickMs();
    bool stopped = StageStopped();
    while (!stopped) {
        m_engine.PollMachineIO();
        stopped = StageStopped();
        if (Terminated())
            return InPosition::Terminated;
        if (m_stopReasonX != 0 && m_stopReasonY != 0)
            break;
        if (TheClock().TickMs() - t0 > kInPositionMs)
            break;
        TheClock().SleepMs(1);
    }
    const uint32_t t1 = TheClock().TickMs();
    while (!stopped) {
        if (TheClock().TickMs() - t1 > kLastStopMs)
            return InPosition::TimedOut;
        stopped = StageStopped();
        if (Terminated())
            return InPosition::Terminated;
        TheClock().SleepMs(1);
    }
    return InPosition::Reached;
}

// The answer is kept in m_continue too, so a Cancel is still known at the end of VisitFields.
bool tDoMotion::AskContinue(const QString &label)
{
    bool goOn = false;
    Sync([&] {
        goOn = label.isEmpty() ? m_engine.ShowPauseDialog() : m_engine.ShowPauseDialog(label);
        if (gMotion)
            gMotion->LightsOn();
    });
    m_continue = goOn;
    return goOn;
}

// Returning with the request still set makes VisitFields pause again after the next position;
// leaving the loop by break clears the request.
void tDoMotion::PauseLoop()
{
    for (;;) {
        ThreadMessage msg;
        const bool got = m_engine.m_motionQueue.Peek(msg);
        if (Terminated())
            return;
        // Pressed again while paused: one more camera position, then the pause again.
        if (got && msg.message == WM_RUN_PAUSE)
            return;
        // A continue counts only while it stands: one sent before this pause began is stale.
        if (got && msg.message == WM_RUN_CONTINUE && !m_engine.m_pauseRequest.load())
            break;
        if (!m_engine.m_pauseRequest.load())
            return;
        if (gMotion && gMotion->StopRequested() && !AskContinue())
            break;
        m_engine.PollMachineIO();
        TheClock().SleepMs(kPauseSleepMs);
        if (Terminated())
            return;
    }
    m_engine.m_pauseRequest = false;
}

bool tDoMotion::WaitGrabbed()
{
    for (;;) {
        // Waiting in 50 ms slices lets the stall check below run. The event is reset on waking, or
        // the next position would seem grabbed at once.
        if (m_engine.m_grabDone.Wait(m_stop, kGrabWaitSliceMs)) {
            m_engine.m_grabDone.Reset();
            return true;
        }
        if (m_stop.stop_requested())
            return false;
        if (tThreadManage::BeatMs() - m_engine.m_imageBeat.load() > kImageStallMs) {
            qCWarning(lcEngine) << "the image thread does not answer: the visit ends";
            return false;
        }
    }
}

// Does more than wait: it makes the visit, reads the codes, sends the table out and then drains. A
// standard exception on the way is logged and ends this method, and Execute still goes on to
// collect the board.
void tDoMotion::WaitVisionIdle()
{
    if (m_stop.stop_requested())
        return;
    tThreadManage &e = m_engine;
    try {
        VisitFields();
        // Asked once, so the codes are read in just one of the two places, before the move or
        // after it.
        const bool byHand = CodesEnteredByHand();
        if (!byHand)
            ReadBoardCodes();
        if (!m_continue)
            Terminate();
        Sync([&e] { e.AfterTestMove(); });
        // Codes typed in are asked for once the board is on its way out.
        if (byHand)
            ReadBoardCodes();

        // Until the image thread, the stack and the vision threads are done, and the learning
        // windows let the run end. An image thread that stopped answering holds nothing.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrainMs);
        for (;;) {
            if (m_stop.stop_requested() || std::chrono::steady_clock::now() >= until)
                break;
            const bool imageAlive = tThreadManage::BeatMs() - e.m_imageBeat.load() <= kImageStallMs;
            bool busy = imageAlive && (e.m_imageWorker->Busy() || e.m_imageQueue.Size() > 0);
            const bool stacked = !e.m_stack.Empty();
            busy = busy || stacked;
            bool anyOpen = false;
            for (int i = 0; i < e.VisionThreadCount(); ++i) {
                if (e.m_vision[i]->finished.load())
                    continue;
                // A busy thread behind a closed gate could hold the drain up to its limit of ten
                // minutes, so its gate is opened.
                if (e.m_vision[i]->busy.load()) {
                    busy = true;
                    if (!e.m_gate.IsOpen(i))
                        e.m_gate.Open(i);
                }
                anyOpen = anyOpen || e.m_gate.IsOpen(i);
            }
            // Pictures wait but no vision thread is let through: let one through.
            if (stacked && !anyOpen)
                e.ResumeVisionThreads();
            // Asked last: the short circuit spares a call on the user-interface thread in each
            // pass while something else is busy.
            busy = busy || LearningHoldsRun();
            if (!busy)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(kDrainSleepMs));
        }
    } catch (const std::exception &ex) {
        qCWarning(lcEngine) << "end of the visit:" << ex.what();
    }
}

void tDoMotion::RunFinished(tThreadManage &e)
{
    // A second call finds m_running false and does nothing.
    if (!e.m_running.load())
        return;
    if (e.m_motion.joinable())
        e.m_motion.join();
    const uint32_t elapsed = TheClock().TickMs() - e.m_startTick;
    e.m_autoStartArmed = false;
    e.m_running = false;
    // The gate of a thread still busy is left as it is, so its work is not held up.
    for (int i = 0; i < e.VisionThreadCount(); ++i)
        if (!e.m_vision[i]->finished.load() && !e.m_vision[i]->busy.load())
            e.m_gate.Close(i);
    // Comes last, so the hook finds the run already marked as ended.
    if (TheRunHooks().FinishTest)
        TheRunHooks().FinishTest(elapsed);
}
