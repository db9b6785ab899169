/*
 * Serves the image queue: Execute takes one message at a time and falls back to a timed input poll
 * when none waits. A field message passes through HandleField, which grabs, records the stage
 * position, waits for the frame and lets the stitcher hand pictures to PushToStack. The motion
 * thread learns the outcome from the m_grabDone event and the failed index m_frameFailed; for the
 * last position the index must be stored before the event is set. Long waits refresh m_imageBeat,
 * or the motion thread would take this one for dead.
 */
#include "machine/DoImage.h"

#include "foundation/core/Clock.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/UiDispatcher.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/Camera.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "machine/devices/TimeLapse.h"

#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <thread>

Q_DECLARE_LOGGING_CATEGORY(lcEngine)

namespace {
constexpr int kMinSettleMs = 30;
constexpr int kIdlePollMs = 150;
constexpr int kIdleStepMs = 25;
constexpr int kPushRetryMs = 5;
constexpr int kQueueSliceMs = 5;

void SleepReal(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

tDoImage::tDoImage(tThreadManage &engine) : m_engine(engine)
{
    // The first idle poll comes one poll time after creation.
    m_lastPoll = TheClock().TickMs();
    m_lastIdle = m_lastPoll;
}

// Resetting m_stitch here would touch it from a second thread, so a flag is left and HandleField
// does the reset at the next field message.
void tDoImage::PrepareRun(const StitchOptics &optics, uint32_t settleTimeMs)
{
    std::lock_guard lock(m_runMutex);
    m_optics = optics;
    m_settleTimeMs = settleTimeMs;
    m_resetPending = true;
}

void tDoImage::Execute(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        m_engine.m_imageBeat.store(tThreadManage::BeatMs());
        if (!HandleFieldMessage(stop) && !stop.stop_requested())
            IdlePoll();
    }
}

void tDoImage::IdlePoll()
{
    const uint32_t now = TheClock().TickMs();
    // Unsigned subtraction survives the wrap of the tick counter: last poll 4294967290 and now 150
    // give 156, which is past 150 and polls.
    if (now - m_lastPoll > kIdlePollMs) {
        m_engine.PollMachineIO();
        m_lastPoll = TheClock().TickMs();
    } else if (now - m_lastIdle > kIdleStepMs) {
        m_lastIdle = now;
    } else {
        // A real pause: the idle thread must not step a test's manual clock.
        std::this_thread::yield();
        SleepReal(kQueueSliceMs);
    }
}

bool tDoImage::HandleFieldMessage(std::stop_token stop)
{
    ThreadMessage msg;
    if (!m_engine.m_imageQueue.Peek(msg))
        return false;
    if (msg.message != WM_FIELD_REACHED && msg.message != WM_LAST_FIELD_REACHED)
        return true;
    m_busy = true;
    try {
        HandleField(msg, stop);
    } catch (const std::exception &e) {
        qCWarning(lcEngine) << "image thread:" << e.what();
        // The index goes in before the event is set, so the motion thread finds it when it wakes.
        m_engine.m_frameFailed.store(static_cast<int>(msg.lParam));
        SignalGrabbed();
    }
    m_busy = false;
    return true;
}

void tDoImage::HandleField(const ThreadMessage &msg, std::stop_token stop)
{
    StitchOptics optics;
    uint32_t settleTime = 40;
    {
        std::lock_guard lock(m_runMutex);
        if (m_resetPending) {
            m_stitch.Reset();
            m_resetPending = false;
        }
        optics = m_optics;
        settleTime = m_settleTimeMs;
    }
    const bool last = msg.message == WM_LAST_FIELD_REACHED;
    const int index = static_cast<int>(msg.lParam);

    // A failed grab waits for the motion thread to go back to its position; the positions it
    // visited meanwhile are visited again, so their messages are only answered.
    if (m_engine.m_frameFailed.load() >= 0) {
        SignalGrabbed();
        return;
    }

    // The settle time counts from the post, so the message's way here is part of it.
    const double settle = std::max<double>(settleTime, kMinSettleMs);
    // With 40 ms wanted and 12 already gone, 28 remain; a setting of 10 is raised to 30 first.
    const double rest = settle - gTimeLapse.ElapsedMs(m_settleStart.load());
    if (rest > 1)
        gTimeLapse.PreciseDelay(RoundHalfEven(rest));

    bool triggered = false;
    UiDispatcher::Synchronize([&] { triggered = gCamera && gCamera->Trigger(1, gGrabBitmap); });
    if (triggered && gCamera)
        gCamera->AfterTrigger();

    m_currentIndex = index;
    tJtArray positions;
    UiDispatcher::Synchronize([&] {
        tJtArray &entries = m_engine.m_positions;
        if (gMotion && index >= 0 && index < static_cast<int>(entries.size())) {
            if (gShowFovImage.load())
                gMotion->NotifyPositionChanged();
            gMotion->GetXY(2, m_actualX, m_actualY);
            // The vision threads inspect at the position of the grab.
            entries[index].X = m_actualX;
            entries[index].Y = m_actualY;
        }
        // Copied after the write, so the copy holds the actual position and the stitching can read
        // it without touching the shared table.
        positions = entries;
    });
    const bool known = index >= 0 && index < static_cast<int>(positions.size());
    // Has to follow the position read: once released, the stage travels on and GetXY would report
    // a point on the way.
    if (!last)
        SignalGrabbed(); // the motion thread moves on while the frame comes in

    // A failed trigger skips the wait below; a true left from the previous position would then let
    // the old picture pass as this one's.
    m_frameReady = false;
    if (triggered) {
        TheClock().SleepMs(10);
        CameraReady();
        const uint32_t t0 = TheClock().TickMs();
        while (!m_frameReady) {
            m_engine.m_imageBeat.store(tThreadManage::BeatMs());
            TheClock().SleepMs(5);
            CameraReady();
            if (stop.stop_requested())
                return;
            if (TheClock().TickMs() - t0 > kFrameWaitMs)
                break;
        }
    }
    if (!m_frameReady || !known) {
        // The picture in gGrabBitmap is not this position's: never inspect it.
        qCWarning(lcEngine) << "no frame for camera position" << index;
        // Except for the last position the event is already set, so the motion thread reads this
        // index at a later wake: if 5 fails while the stage goes to 6, message 6 is just answered
        // and the stage returns to 5.
        m_engine.m_frameFailed.store(index);
        if (last)
            SignalGrabbed();
        return;
    }

    const int group = positions[index].StitchGroup;
    m_stitch.HandleField(index, group, last, gGrabBitmap, positions, optics,
                         [&](int at, const Bitmap24 &picture) { return PushToStack(at, picture, stop); });
    if (last)
        SignalGrabbed();
}

// The idle poll does not run while a field is handled, so the inputs are polled along with the
// frame.
void tDoImage::CameraReady()
{
    UiDispatcher::Synchronize([this] {
        m_engine.PollMachineIO();
        m_frameReady = gCamera && gCamera->FrameReady();
    });
}

// Has no time limit: it tries again after 5 ms until the engine accepts the picture or a stop
// comes, which gives false.
bool tDoImage::PushToStack(int index, const Bitmap24 &picture, std::stop_token stop)
{
    bool retried = false;
    while (!m_engine.PushImage(index, picture)) {
        if (stop.stop_requested())
            return false;
        retried = true;
        m_engine.m_imageBeat.store(tThreadManage::BeatMs());
        TheClock().SleepMs(kPushRetryMs);
        m_engine.PollMachineIO();
    }
    if (retried)
        UiDispatcher::Synchronize([] {
            if (gMotion)
                gMotion->LightsOn();
        });
    return true;
}

void tDoImage::SignalGrabbed()
{
    m_engine.m_grabDone.Set();
}
