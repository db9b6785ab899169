#pragma once
// The serial barcode scanner, gReadCode: owns the scanner's port, switches the scanner on and off
// with its trigger texts and reads codes for the settings window; in continuous mode ([Set]
// AutoLoadProg) its receive thread gRcvThread reads the port. The run engine makes it when it is
// made and frees it with itself. User-interface thread unless a line says otherwise.
//
// Port names: "COMn" (with or without the ":" the settings append) is the n-th serial port of this
// computer, /dev/ttyS<n-1>; any other name is taken as a device path. The port is a terminal device
// opened exclusively and driven through termios; the receive thread reads it while the
// user-interface thread writes the trigger texts.

#include "machine/RcvThread.h"
#include "machine/SerialLine.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

struct ScannerSettings;

class TReadCode
{
public:
    static constexpr int kReadBlock = 200; // bytes of one read
    static constexpr int kTimeoutMs = 50;  // read and write time-outs
    static constexpr int kFlushBlock = 500;
    static constexpr int kFlushBlocks = 10;

    // Reads [Sys] of "Spcini.Ini" in the program folder, opens and sets up the port and makes
    // gRcvThread suspended; resumes it at once in continuous mode.
    TReadCode();
    // The same with given settings (tests).
    TReadCode(const ScannerSettings &settings, bool continuous);
    // Closes the port and ends the receive thread.
    ~TReadCode();
    TReadCode(const TReadCode &) = delete;
    TReadCode &operator=(const TReadCode &) = delete;

    // Opens an existing terminal device for reading and writing, exclusively; false when it cannot.
    bool OpenPort(const QString &deviceName);
    // Applies "baud=9600 parity=n data=8 stop=1" to the open port, raw, with the time-outs above;
    // false on a closed port, a text the port cannot take, or a setting the device refuses.
    bool SetupPort(const QString &lineSettings);
    // Closes the port if open, opens and sets it up again; a failed set-up closes it again.
    bool Reopen(const QString &deviceName, const QString &lineSettings);
    void ClosePort();
    bool PortOpen() const;

    // Writes the bytes of text to the port; errors are ignored.
    void WriteText(const QString &text);
    // Write the on-text or the off-text when it is not empty.
    void SendOpenStr();
    void SendCloseStr();
    // Stops a scan: with the line camera as the side's code source it stops the line camera;
    // otherwise, with the port open, the off-text goes out when the scanner is on and the receive
    // thread is asked to stop.
    void StopScan();
    // One read of up to 200 bytes: every complete non-empty code is appended to text followed by a
    // carriage return; when the scanner goes off after each code the off-text follows it.
    void ReadOnce(QString &text);
    // Reads and drops up to ten blocks of 500 bytes, stopping at the first empty read.
    void FlushScanner();

    // Receive thread too: one read of up to 200 bytes, waiting at most 50 ms; empty on a closed port.
    QByteArray Receive();
    bool StopRequested() const { return m_stopRequest.load(); }
    // The flush request, set when a scan starts with flush-before-scan on; taken by the thread.
    void RequestFlush() { m_flushRequest = true; }
    bool TakeFlushRequest() { return m_flushRequest.exchange(false); }

    int CodeCount() const { return m_codeCount.load(); }
    void SetCodeCount(int count) { m_codeCount = count; }
    bool ScannerOn() const { return m_scannerOn.load(); }
    bool ScanRunning() const { return m_scanRunning.load(); }
    bool NeedAgainOpen() const { return m_needAgainOpen; }
    void SetNeedAgainOpen(bool on) { m_needAgainOpen = on; }
    bool FlushBeforeScan() const { return m_flushBeforeScan; }
    void SetFlushBeforeScan(bool on) { m_flushBeforeScan = on; }
    const QString &OpenStr() const { return m_openStr; }
    const QString &CloseStr() const { return m_closeStr; }
    void SetTriggerTexts(const QString &openStr, const QString &closeStr);

    tRcvThread *ReceiveThread() const { return m_thread.get(); }

private:
    void Start(const ScannerSettings &settings, bool continuous);

    TSerialLine m_line;
    std::atomic<int> m_codeCount{0};
    std::atomic<bool> m_scannerOn{false};
    std::atomic<bool> m_scanRunning{false};
    std::atomic<bool> m_stopRequest{false};
    std::atomic<bool> m_flushRequest{false};
    bool m_needAgainOpen = false;
    bool m_flushBeforeScan = false;
    QString m_openStr;
    QString m_closeStr;
    ScanCodeCutter m_cutter; // the codes of ReadOnce
    std::unique_ptr<tRcvThread> m_thread;
};

extern TReadCode *gReadCode;

// The device path of a port name: "COM3" or "COM3:" is /dev/ttyS2, other names stand as given
// (without a trailing ":").
QString ScannerDevicePath(const QString &deviceName);
