#pragma once
// The serial ports of the machine by index 0 to 5; port 1 is the light controller. One instance,
// gScm, made by the machine program's main block before any other service and kept until the
// process ends (the offline station makes none). No lock: the ports are used from the
// user-interface thread only.
//
// Device names are the system's own ("COM1") or a device path of this computer ("/dev/ttyS0");
// a name that names no serial device simply fails to open.

#include <QString>

#include <array>
#include <memory>

class QSerialPort;

class TScm
{
public:
    static constexpr int kPortCount = 6;
    static constexpr int kLightPort = 1;
    static constexpr int kQueueSize = 256;
    static constexpr int kTimeoutMs = 50;

    TScm();
    ~TScm(); // closes every open port
    TScm(const TScm &) = delete;
    TScm &operator=(const TScm &) = delete;

    // Opens the device for reading and writing, exclusively. False for an index outside 0..5 (the
    // slot is then left as it was) or when the device cannot be opened (the slot is then closed).
    bool OpenPort(int index, const QString &deviceName);
    void ClosePort(int index);
    bool PortOpen(int index) const;
    // Applies a device-control text such as "baud=9600 parity=n data=8 stop=1" to an open port,
    // with 256-byte queues. False on a closed port, a bad index, an unknown key or value, or when
    // the device refuses a setting.
    bool SetupPort(int index, const QString &definition);

private:
    std::array<std::unique_ptr<QSerialPort>, kPortCount> m_ports;
};

extern TScm *gScm;

// The serial settings of a device-control text, as SetupPort applies them.
struct SerialDefinition
{
    int baud = 0;     // 0: unchanged
    char parity = 0;  // 'n', 'e', 'o', 'm', 's'; 0: unchanged
    int dataBits = 0; // 5..8; 0: unchanged
    int stopBits = 0; // 10 = 1, 15 = 1.5, 20 = 2; 0: unchanged
};
// Parses "key=value" pairs separated by blanks (keys baud, parity, data, stop, case-insensitive).
// False for an empty text, an unknown key or a value out of range.
bool ParseSerialDefinition(const QString &definition, SerialDefinition &result);
