/*
 * Holds six serial lines that exist from construction, open or not, so an index in range can be
 * used without a null check. Calls with a bad index or a closed port do nothing or return an empty
 * or false result. The light commands all go through port 1, and the object withdraws as light
 * controller before it closes its ports.
 */
#include "machine/Scm.h"

#include "machine/devices/TimeLapse.h"

#include <algorithm>

TScm *gScm = nullptr;

TScm::TScm()
{
    for (auto &port : m_ports)
        port = std::make_unique<TSerialLine>();
    SetSerialLightController(this);
}

TScm::~TScm()
{
    // Withdraws only its own registration, so a controller set later stays in place.
    if (SerialLightController() == this)
        SetSerialLightController(nullptr);
    for (int i = 0; i < kPortCount; ++i)
        ClosePort(i);
}

bool TScm::OpenPort(int index, const QString &deviceName)
{
    if (index < 0 || index >= kPortCount)
        return false;
    return m_ports[index]->Open(deviceName);
}

void TScm::ClosePort(int index)
{
    if (index >= 0 && index < kPortCount)
        m_ports[index]->Close();
}

bool TScm::PortOpen(int index) const
{
    return index >= 0 && index < kPortCount && m_ports[index]->IsOpen();
}

bool TScm::SetupPort(int index, const QString &definition)
{
    if (!PortOpen(index))
        return false;
    return m_ports[index]->Setup(definition, TSerialLine::OneAndHalfStop::AsTwo);
}

QString TScm::ReadText(int index) const
{
    if (!PortOpen(index))
        return {};
    return QString::fromLatin1(m_ports[index]->Read(kReadBlock));
}

void TScm::WriteText(int index, const QString &text) const
{
    if (PortOpen(index))
        m_ports[index]->Write(text.toLatin1());
}

char LightOnByte(int channelMask, int mode)
{
    // The % operator keeps the sign, hence the added 256: mask 5 with mode 0 gives -123, then 133,
    // which is 128 + 5.
    return static_cast<char>(((channelMask + mode - 128) % 256 + 256) % 256);
}

void TScm::LightOn(int channelMask, int mode)
{
    if (PortOpen(kLightPort))
        m_ports[kLightPort]->Write(QByteArray(1, LightOnByte(channelMask, mode)));
}

void TScm::LightOff()
{
    WriteText(kLightPort, QStringLiteral("E"));
}

QString AdjustLightCommand(int channel, bool up)
{
    static const char letters[] = {'c', 'b', 'd', 'a'};
    // Channel 2 up gives "TADJLIB" and channel 1 down gives "TADJLIc".
    const char letter = channel >= 1 && channel <= 4 ? letters[channel - 1] : 'a';
    if (up)
        return channel == 1 ? QStringLiteral("TADJLIZ") : QStringLiteral("TADJLI") + QChar::fromLatin1(letter).toUpper();
    return QStringLiteral("TADJLI") + QChar::fromLatin1(letter);
}

void TScm::AdjustLight(int channel, bool up, int count) const
{
    const QString command = AdjustLightCommand(channel, up);
    // A count of 0 still sends once and 25 sends ten times, which adds up to about a second of
    // pauses for the caller.
    const int sends = std::min(kMaxAdjustSends, std::max(1, count));
    for (int i = 0; i < sends; ++i) {
        WriteText(kLightPort, command);
        gTimeLapse.PreciseDelay(kAdjustPauseMs);
    }
}

bool TScm::AckReceived(int index) const
{
    // Makes a single read, so a reply that comes later or carries extra bytes counts as no
    // acknowledgement.
    return ReadText(index) == QLatin1String("G");
}

bool TScm::ChannelBit(int mask, int channel)
{
    // Mask 5 has channels 1 and 3 set; the limit of 31 keeps the sign bit out.
    if (channel < 1 || channel > 31)
        return false;
    return (mask >> (channel - 1)) & 1;
}
