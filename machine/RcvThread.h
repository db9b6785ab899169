#pragma once
// The serial scanner's receive thread, gRcvThread: in continuous mode it reads the scanner's port,
// cuts the bytes into codes at carriage returns and appends each new code to its list on the
// user-interface thread. Made suspended by TReadCode and joined by it; it parks itself when the
// reader's stop request is set and waits there until resumed.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class TReadCode;

// Cuts a byte stream into codes: line feeds are dropped, a carriage return ends a code, which is
// trimmed. Bytes after the last carriage return wait for the next feed.
class ScanCodeCutter
{
public:
    // The completed codes of bytes, empty ones included.
    QStringList Feed(const QByteArray &bytes);
    void Clear() { m_code.clear(); }

private:
    QByteArray m_code; // the code being assembled
};

class tRcvThread
{
public:
    // continuous: the codes go to the continuous-mode list. The thread starts suspended.
    tRcvThread(TReadCode &reader, bool continuous);
    // Terminates and joins the thread; gRcvThread is cleared.
    ~tRcvThread();
    tRcvThread(const tRcvThread &) = delete;
    tRcvThread &operator=(const tRcvThread &) = delete;

    void Resume();
    // Parks the thread at the top of its loop and returns once it is parked.
    void Suspend();
    bool Suspended() const;
    void Terminate();

    // User-interface thread: the codes read in continuous mode and the last of them.
    const QStringList &ContinuousCodes() const { return m_shared->codes; }
    QString LastCode() const { return m_shared->lastCode; }

private:
    // What the posted appends reach; it outlives the thread when an append is still queued.
    struct SharedList
    {
        QStringList codes;
        QString lastCode;
    };

    void Execute();
    void Receive();
    // Waits ms unless terminated or suspended meanwhile.
    void Pause(int ms);

    TReadCode &m_reader;
    const bool m_continuous;
    ScanCodeCutter m_cutter;
    QString m_lastCode; // the thread's own copy, to drop a repeat
    std::shared_ptr<SharedList> m_shared = std::make_shared<SharedList>();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_suspended = true;
    bool m_parked = false;
    std::atomic<bool> m_terminated{false};
    std::thread m_thread;
};

extern tRcvThread *gRcvThread;
// The last code scanned in continuous mode (user-interface thread).
extern QString gLastScannedCode;
