#pragma once
// One serial line of this computer: a terminal device opened exclusively and driven raw through
// termios, with the 50 ms read and write time-outs the serial services use. The scanner's receive
// thread reads a line while the user-interface thread writes to it, so reads and writes share a
// lock that opening, setting up and closing take exclusively.
//
// Port names: "COMn" (with or without a trailing ":") is the n-th serial port of this computer,
// /dev/ttyS<n-1>; any other name is taken as a device path (so tests open a pseudo-terminal).

#include <QByteArray>
#include <QString>

#include <atomic>
#include <shared_mutex>

// The serial settings of a device-control text.
struct SerialDefinition
{
    int baud = 0;     // 0: unchanged
    char parity = 0;  // 'n', 'e', 'o', 'm', 's'; 0: unchanged
    int dataBits = 0; // 5..8; 0: unchanged
    int stopBits = 0; // 10 = 1, 15 = 1.5, 20 = 2; 0: unchanged
};
// Parses "key=value" pairs separated by blanks (keys baud, parity, data, stop, case-insensitive).
// False for an empty text, an unknown key or a value out of range; result is then untouched.
bool ParseSerialDefinition(const QString &definition, SerialDefinition &result);

// The device path of a port name: "COMn" or "COMn:" is the device named for it in the port table
// (ReadSerialDeviceNames), by default /dev/ttyS<n-1>; other names stand as given (without a
// trailing ":").
QString SerialDevicePath(const QString &deviceName);
// Reads the port table: section [SerialPorts] of an ini file, keys "COM1", "COM2", ... with a
// device path each ("COM1=/dev/ttyUSB0"). Replaces the table; a missing file or section empties it.
void ReadSerialDeviceNames(const QString &iniFile);

class TSerialLine
{
public:
    static constexpr int kTimeoutMs = 50;

    // What a line does with 1.5 stop bits on more than 5 data bits, which a terminal cannot carry.
    enum class OneAndHalfStop { Refuse, AsTwo };

    TSerialLine() = default;
    ~TSerialLine() { Close(); }
    TSerialLine(const TSerialLine &) = delete;
    TSerialLine &operator=(const TSerialLine &) = delete;

    // Closes the line if open, then opens an existing terminal device for reading and writing,
    // exclusively; false when it cannot (the line is then closed).
    bool Open(const QString &deviceName);
    void Close();
    bool IsOpen() const { return m_open.load(); }
    // Applies a device-control text to the open line, raw; false on a closed line, a text that does
    // not parse, or a setting the device refuses. 1.5 stop bits where they cannot be carried are
    // refused or, with AsTwo, sent as 2 with a warning in the log.
    bool Setup(const QString &definition, OneAndHalfStop oneAndHalf = OneAndHalfStop::Refuse);
    // Whatever arrives within 50 ms, at most maxBytes; empty on a closed line or an error.
    QByteArray Read(int maxBytes) const;
    // Reads and drops up to blocks reads of blockBytes, stopping at the first empty read.
    void Drain(int blockBytes, int blocks) const;
    // Writes all bytes, giving up after 50 ms; errors are ignored. Nothing on a closed line.
    void Write(const QByteArray &bytes) const;

private:
    void CloseLocked();
    QByteArray ReadLocked(int maxBytes) const;

    mutable std::shared_mutex m_lock; // shared: read, write; exclusive: open, set up, close
    int m_fd = -1;
    std::atomic<bool> m_open{false};
};
