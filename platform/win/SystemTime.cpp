/*
 * Sets the clock by running timedatectl, and keeps an atomic pointer through which a replacement
 * setter takes over from the built-in one.
 */
#include "platform/win/SystemTime.h"

#include <QProcess>
#include <atomic>

bool TimedatectlTimeSetter::SetLocalTime(const QDateTime &localTime)
{
    QProcess process;
    // Arguments go as a list, never through a shell.
    process.start(QStringLiteral("timedatectl"),
                  {QStringLiteral("set-time"), localTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    // A tool that fails to start or takes longer than 10 s counts as failure, as does a non-zero
    // exit code.
    if (!process.waitForFinished(10000))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

namespace {
std::atomic<ISystemTimeSetter *> gSetter{nullptr};
}

ISystemTimeSetter &TheSystemTimeSetter()
{
    static TimedatectlTimeSetter defaultSetter;
    ISystemTimeSetter *setter = gSetter.load();
    return setter ? *setter : defaultSetter;
}

void SetSystemTimeSetter(ISystemTimeSetter *setter)
{
    gSetter.store(setter);
}
