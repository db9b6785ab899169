#pragma once
// The serial ports of the machine by index 0 to 5, with the commands of the serial light controller,
// which is always port 1. One instance, gScm, made by the machine program's main block before any
// other service and kept until the process ends (the offline station makes none). No lock: the
// ports are used from the user-interface thread only.
//
// Device names are the system's own ("COM1", a trailing ":" ignored) or a device path of this
// computer ("/dev/ttyS0"); a name that names no serial device simply fails to open.
//
// The light controller takes ASCII commands without terminator: one byte (channel mask + 128)
// lights the channels of the mask, "E" puts every light off, "TSTAADJ" / "TADJLIX" / "Tendadj"
// enter adjust mode, store the brightness and leave adjust mode, and "TADJLI" with a channel letter
// steps one channel darker (lower case) or brighter (upper case). It answers "G" to the first two.

#include "machine/SerialLine.h"
#include "machine/devices/MachineState.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>

class TScm : public ISerialLight
{
public:
    static constexpr int kPortCount = 6;
    static constexpr int kLightPort = 1;
    static constexpr int kQueueSize = 256;
    static constexpr int kTimeoutMs = TSerialLine::kTimeoutMs;
    static constexpr int kReadBlock = 80;
    static constexpr int kMaxAdjustSends = 10;
    static constexpr int kAdjustPauseMs = 100;

    // Registers itself as the serial light controller of the motion card while it lives.
    TScm();
    ~TScm() override; // closes every open port
    TScm(const TScm &) = delete;
    TScm &operator=(const TScm &) = delete;

    // Opens the device for reading and writing, exclusively. False for an index outside 0..5 (the
    // slot is then left as it was) or when the device cannot be opened (the slot is then closed).
    bool OpenPort(int index, const QString &deviceName);
    void ClosePort(int index);
    bool PortOpen(int index) const;
    // Applies a device-control text such as "baud=9600 parity=n data=8 stop=1" to an open port,
    // raw, with 50 ms read and write time-outs. 1.5 stop bits the line cannot carry become 2, with
    // a warning in the log. False on a closed port, a bad index, an unknown key or value, or when
    // the device refuses a setting.
    bool SetupPort(int index, const QString &definition);
    // One read of at most 80 bytes, returning within 50 ms; one character per byte. Empty on a
    // closed port or a bad index, without touching any device.
    QString ReadText(int index) const;
    // Writes the bytes of the text (one byte per character) to an open port; errors are ignored.
    void WriteText(int index, const QString &text) const;

    // Light controller on port 1.
    void LightOn(int channelMask, int mode) override; // one byte (mask + mode - 128) mod 256
    void LightOff() override;                         // "E"
    // Steps a channel darker or brighter min(10, max(1, count)) times, 100 ms after each send.
    void AdjustLight(int channel, bool up, int count) const;
    // The reply of port index is exactly "G".
    bool AckReceived(int index) const;
    static bool ChannelBit(int mask, int channel);

private:
    std::array<std::unique_ptr<TSerialLine>, kPortCount> m_ports;
};

extern TScm *gScm;

// The command that steps a light channel one step darker or brighter ("TADJLIc", upper case
// brighter, channel 1 brighter as "TADJLIZ"; any channel but 1..4 as channel "a").
QString AdjustLightCommand(int channel, bool up);
// The one byte of the lights-on command.
char LightOnByte(int channelMask, int mode);
