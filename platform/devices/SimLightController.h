#pragma once
// The serial light controller of the simulated machine, on a pseudo-terminal: a port opened on
// DevicePath() talks to it as to the real controller. It takes the controller's commands without
// terminator:
// - a byte with its top bit set lights the groups of its lower bits (group 1 = 8, group 2 = 4,
//   group 3 = 2, group 4 = 1), "E" puts every light off;
// - "TSTAADJ" enters and "Tendadj" leaves adjust mode, "TADJLIX" stores the levels; the first two
//   of these are answered "G" unless silent tries were set;
// - "TADJLIc", "TADJLIb", "TADJLId", "TADJLIa" step the level of group 1, 2, 3, 4 one down, the
//   same in capitals one up (group 1 up is "TADJLIZ").
// Every byte is logged with the time, in ms of the given time source, at which it arrived. Safe
// from any thread.

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class SimLightController
{
public:
    static constexpr int kGroupCount = 4;
    static constexpr int kStartLevel = 128;
    static constexpr int kMaxLevel = 255;

    struct Byte
    {
        unsigned char value = 0;
        double timeMs = 0;
    };

    using TimeSource = std::function<double()>;

    // Opens the pseudo-terminal and starts listening; IsOpen() is false when the system has none.
    // nowMs gives the log times; without one they are ms of the steady clock.
    explicit SimLightController(TimeSource nowMs = {});
    ~SimLightController();
    SimLightController(const SimLightController &) = delete;
    SimLightController &operator=(const SimLightController &) = delete;

    bool IsOpen() const { return m_master >= 0; }
    QString DevicePath() const { return m_devicePath; }

    // The next tries answerable commands go unanswered.
    void SetSilentTries(int tries) { m_silentTries = tries; }
    // Returns once every byte sent so far has been taken in and nothing more arrived for 10 ms;
    // false after timeoutMs of real time.
    bool WaitIdle(int timeoutMs = 1000) const;

    std::vector<Byte> Log() const;
    QByteArray Received() const; // the logged bytes alone
    std::vector<QString> Commands() const; // the text commands in the order they came
    void ClearLog();

    // The lit mask as the last lights-on byte set it (0 after "E" and at start).
    int LitMask() const;
    bool GroupLit(int group) const; // group 1..4
    int Level(int group) const;     // group 1..4; the start level until stepped
    bool AdjustMode() const;
    int StoreCount() const; // "TADJLIX" received

private:
    void Run();
    void Take(unsigned char byte, double timeMs);
    void Command(const QByteArray &text);
    void Reply(const char *text);

    TimeSource m_now;
    int m_master = -1;
    int m_slave = -1;
    QString m_devicePath;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_silentTries{0};
    mutable std::mutex m_lock; // held while bytes are read and taken in
    std::vector<Byte> m_log;
    std::vector<QString> m_commands;
    QByteArray m_pending; // a text command being received
    int m_litMask = 0;
    std::array<int, kGroupCount> m_levels{};
    bool m_adjustMode = false;
    int m_stores = 0;
    std::thread m_thread;
};
