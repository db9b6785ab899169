/*
 * Plays the controller on the master end of a pseudo-terminal. A worker thread polls for bytes,
 * and Take logs each one and either switches the lights at once or collects it into a
 * seven-character command, which Command applies to the levels, the adjust mode or the store count
 * and may answer on the same descriptor. A whole chunk is handled under m_lock, so the query
 * methods never see a half-processed read.
 */
#include "platform/devices/SimLightController.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
constexpr int kCommandLength = 7; // every text command: "T" and six more characters
// Also bounds how long an idle worker takes to notice m_stop, and so how long the destructor waits
// in the join.
constexpr int kPollMs = 20;
constexpr int kQuietMs = 10;

double SteadyMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

SimLightController::SimLightController(TimeSource nowMs) : m_now(nowMs ? std::move(nowMs) : TimeSource(SteadyMs))
{
    m_levels.fill(kStartLevel);
    char name[256] = {};
    // The slave end stays open here as well: on Linux the master reports a hang-up once the last
    // slave is closed, so a client can close and reopen the port without causing one.
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        // With both at -1, IsOpen is false, no thread is started and the destructor has nothing to
        // close.
        m_master = m_slave = -1;
        return;
    }
    // The controller reads bytes as they are, with no line discipline on its side either.
    termios t{};
    if (::tcgetattr(m_master, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_master, TCSANOW, &t);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_devicePath = QString::fromLocal8Bit(name);
    m_thread = std::thread([this] { Run(); });
}

SimLightController::~SimLightController()
{
    // The thread is joined before the descriptors are closed, so it cannot poll or read a closed
    // one.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

void SimLightController::Run()
{
    while (!m_stop.load()) {
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0 || !(p.revents & POLLIN))
            continue;
        // Taken before the read, so that bytes leave the terminal's buffer and reach the log in
        // one step as WaitIdle sees it. The wait in poll happens without the lock.
        std::lock_guard lock(m_lock);
        unsigned char buffer[256];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        // All bytes of one read share this time. The time source runs under m_lock and must not
        // call the locking methods here. A failed read gives -1 and the loop does nothing.
        const double now = m_now();
        for (ssize_t i = 0; i < n; ++i)
            Take(buffer[i], now);
    }
}

bool SimLightController::WaitIdle(int timeoutMs) const
{
    // Bytes written on the device side reach this side a little later, so idle means nothing
    // waiting and nothing arriving for a short quiet time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (IsOpen()) {
        {
            // While this is held the worker cannot sit between reading bytes and handling them, so
            // an empty buffer means that everything read has been processed.
            std::lock_guard lock(m_lock);
            int waiting = 0;
            if (::ioctl(m_master, FIONREAD, &waiting) != 0)
                return false;
            if (waiting == 0) {
                pollfd p{m_master, POLLIN, 0};
                // Zero means the quiet time passed without a byte. Otherwise the lock is released
                // and the short sleep below lets the worker take the byte in before the next
                // check.
                if (::poll(&p, 1, kQuietMs) == 0)
                    return true;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

void SimLightController::Take(unsigned char byte, double timeMs)
{
    m_log.push_back({byte, timeMs});
    // Such a byte takes effect even in the middle of a command and discards the part received:
    // "TAD" followed by 0x8C leaves mask 12, groups 1 and 2.
    if (byte & 0x80) {
        m_pending.clear();
        m_litMask = byte & 0x7F;
        return;
    }
    if (m_pending.isEmpty()) {
        if (byte == 'E')
            m_litMask = 0;
        else if (byte == 'T')
            m_pending.append(static_cast<char>(byte));
        return; // anything else outside a command means nothing to the controller
    }
    // Within a command each byte below 0x80 is text, so an 'E' here does not put the lights off.
    m_pending.append(static_cast<char>(byte));
    if (m_pending.size() == kCommandLength) {
        const QByteArray text = m_pending;
        m_pending.clear();
        Command(text);
    }
}

void SimLightController::Command(const QByteArray &text)
{
    // Recorded before it is interpreted, so commands that match no branch are listed too.
    m_commands.push_back(QString::fromLatin1(text));
    if (text == "TSTAADJ") {
        m_adjustMode = true;
        Reply("G");
    } else if (text == "TADJLIX") {
        // This branch has to come before the "TADJLI" prefix test, which the store command would
        // also pass.
        ++m_stores;
        Reply("G");
    } else if (text == "Tendadj") {
        m_adjustMode = false;
    } else if (text.startsWith("TADJLI")) {
        // Indexed by group minus 1: "TADJLIb" takes group 2 from 128 to 127. Levels stop at 0 and
        // kMaxLevel, and a letter in neither table changes nothing.
        static const char down[kGroupCount] = {'c', 'b', 'd', 'a'};
        static const char up[kGroupCount] = {'Z', 'B', 'D', 'A'};
        const char c = text.at(6);
        for (int g = 0; g < kGroupCount; ++g) {
            if (c == down[g])
                m_levels[g] = std::max(0, m_levels[g] - 1);
            else if (c == up[g])
                m_levels[g] = std::min(kMaxLevel, m_levels[g] + 1);
        }
    }
}

void SimLightController::Reply(const char *text)
{
    // Only the answer is withheld; the mode change or store has already taken place, and commands
    // without an answer use up no try.
    if (m_silentTries.load() > 0) {
        --m_silentTries;
        return;
    }
    // The master is non-blocking, so a full buffer loses the answer instead of stalling the worker
    // while it holds m_lock.
    const ssize_t n = ::write(m_master, text, ::strlen(text));
    (void)n;
}

std::vector<SimLightController::Byte> SimLightController::Log() const
{
    std::lock_guard lock(m_lock);
    return m_log;
}

QByteArray SimLightController::Received() const
{
    std::lock_guard lock(m_lock);
    QByteArray out;
    for (const Byte &b : m_log)
        out.append(static_cast<char>(b.value));
    return out;
}

std::vector<QString> SimLightController::Commands() const
{
    std::lock_guard lock(m_lock);
    return m_commands;
}

void SimLightController::ClearLog()
{
    std::lock_guard lock(m_lock);
    m_log.clear();
    m_commands.clear();
}

int SimLightController::LitMask() const
{
    std::lock_guard lock(m_lock);
    return m_litMask;
}

bool SimLightController::GroupLit(int group) const
{
    if (group < 1 || group > kGroupCount)
        return false;
    // Group 1 is the highest of the four bits: it shifts by 3 and tests 8, group 4 shifts by 0 and
    // tests 1. LitMask locks by itself, so no lock is taken here.
    return (LitMask() >> (kGroupCount - group)) & 1;
}

int SimLightController::Level(int group) const
{
    if (group < 1 || group > kGroupCount)
        return 0;
    std::lock_guard lock(m_lock);
    return m_levels[group - 1];
}

bool SimLightController::AdjustMode() const
{
    std::lock_guard lock(m_lock);
    return m_adjustMode;
}

int SimLightController::StoreCount() const
{
    std::lock_guard lock(m_lock);
    return m_stores;
}
