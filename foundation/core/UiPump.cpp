/*
 * Builds waiting on one loop that tests a condition, pumps events and sleeps; Delay uses it with a
 * condition that never holds.
 */
#include "foundation/core/UiPump.h"

#include "foundation/core/Clock.h"
#include "foundation/core/UiDispatcher.h"

#include <QCoreApplication>

namespace UiPump {

void ProcessPendingMessages()
{
    if (QCoreApplication::instance() && UiDispatcher::IsUiThread())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool WaitUntil(const std::function<bool()> &done, int timeoutMs, int pollMs)
{
    Clock &clock = TheClock();
    const uint32_t start = clock.TickMs();
    for (;;) {
        if (done())
            return true;
        // The condition is asked once more at the deadline, in case it has just come true.
        if (timeoutMs >= 0 && clock.TickMs() - start >= static_cast<uint32_t>(timeoutMs))
            return done();
        ProcessPendingMessages();
        // Sleeping at least 1 ms keeps a zero pollMs from spinning.
        clock.SleepMs(pollMs > 0 ? pollMs : 1);
    }
}

void Delay(int ms)
{
    WaitUntil([] { return false; }, ms, 1);
}

} // namespace UiPump
