/*
 * Sends one command to the light controller by handing the write, the pause and the
 * acknowledgement check to Handshake, after a read that keeps an older answer from counting for
 * this command.
 */
#include "machine/LightTestSerial.h"

#include "foundation/core/Clock.h"
#include "foundation/core/UiPump.h"
#include "machine/LightTestRules.h"
#include "machine/Scm.h"

namespace LightTest {

bool SendAcknowledged(const TScm &scm, const QString &command)
{
    (void)scm.ReadText(TScm::kLightPort);
    return Handshake([&] { scm.WriteText(TScm::kLightPort, command); },
                     [] {
                         TheClock().SleepMs(kCommandPauseMs);
                         UiPump::ProcessPendingMessages();
                     },
                     [&] { return scm.AckReceived(TScm::kLightPort); }, kCommandTries);
}

} // namespace LightTest
