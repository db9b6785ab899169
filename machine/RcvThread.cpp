/*
 * Runs the scanner's receive loop on its own thread. Each round parks if suspended, flushes on
 * request, reads bytes through the reader, cuts them into codes and posts new ones to the
 * user-interface thread. One mutex and condition variable carry suspend, resume and terminate, and
 * the port is read outside that lock.
 */
#include "machine/RcvThread.h"

#include "foundation/core/UiDispatcher.h"
#include "machine/ReadCode.h"
#include "machine/RunState.h"

#include <chrono>

tRcvThread *gRcvThread = nullptr;
QString gLastScannedCode;

namespace {
constexpr int kLoopSleepMs = 20;
constexpr int kTestRunningSleepMs = 100;
} // namespace

QStringList ScanCodeCutter::Feed(const QByteArray &bytes)
{
    QStringList codes;
    for (const char c : bytes) {
        if (c == '\n')
            continue;
        // Text is decoded only at the carriage return, so a UTF-8 character split between two
        // reads stays whole. "AB\r\nCD" yields "AB" and keeps "CD" waiting.
        if (c != '\r') {
            m_code.append(c);
            continue;
        }
        codes.append(QString::fromUtf8(m_code).trimmed());
        m_code.clear();
    }
    return codes;
}

tRcvThread::tRcvThread(TReadCode &reader, bool continuous) : m_reader(reader), m_continuous(continuous)
{
    gRcvThread = this;
    m_thread = std::thread([this] { Execute(); });
}

tRcvThread::~tRcvThread()
{
    // The flag is set before the wake-up, so a parked thread leaves its loop and the join can
    // return.
    Terminate();
    Resume();
    if (m_thread.joinable())
        m_thread.join();
    if (gRcvThread == this)
        gRcvThread = nullptr;
}

void tRcvThread::Resume()
{
    std::lock_guard lock(m_mutex);
    m_suspended = false;
    m_changed.notify_all();
}

void tRcvThread::Suspend()
{
    std::unique_lock lock(m_mutex);
    m_suspended = true;
    m_changed.notify_all();
    // Must not be called from the receive thread itself, which would wait here for its own
    // parking.
    m_changed.wait(lock, [this] { return m_parked || m_terminated.load(); });
}

bool tRcvThread::Suspended() const
{
    std::lock_guard lock(m_mutex);
    return m_suspended;
}

void tRcvThread::Terminate()
{
    std::lock_guard lock(m_mutex);
    m_terminated = true;
    m_changed.notify_all();
}

void tRcvThread::Execute()
{
    while (!m_terminated) {
        {
            std::unique_lock lock(m_mutex);
            if (m_reader.StopRequested())
                m_suspended = true;
            if (m_suspended) {
                m_parked = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return !m_suspended || m_terminated.load(); });
                m_parked = false;
                if (m_terminated)
                    break;
            }
        }
        if (m_reader.TakeFlushRequest())
            m_reader.FlushScanner();
        try {
            Receive();
        } catch (...) {
            // A failed receive is dropped; the next round reads again.
        }
        Pause(kLoopSleepMs);
        if (m_continuous && gTestRunning.load())
            Pause(kTestRunningSleepMs);
    }
}

void tRcvThread::Receive()
{
    const QByteArray bytes = m_reader.Receive();
    for (const QString &code : m_cutter.Feed(bytes)) {
        // Only a direct repeat is dropped: A, A, B, A gives A, B, A.
        if (!m_continuous || code.isEmpty() || code == m_lastCode)
            continue;
        m_lastCode = code;
        UiDispatcher::Post([shared = m_shared, code] {
            shared->lastCode = code;
            shared->codes.append(code);
            gLastScannedCode = code;
        });
    }
}

void tRcvThread::Pause(int ms)
{
    std::unique_lock lock(m_mutex);
    // Waiting on the condition instead of sleeping lets Suspend and Terminate cut the pause short.
    m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                       [this] { return m_terminated.load() || m_suspended; });
}
