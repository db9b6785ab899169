#include "machine/Scm.h"

#include <QSerialPort>
#include <QStringList>

TScm *gScm = nullptr;

TScm::TScm() = default;

TScm::~TScm()
{
    for (int i = 0; i < kPortCount; ++i)
        ClosePort(i);
}

bool TScm::OpenPort(int index, const QString &deviceName)
{
    if (index < 0 || index >= kPortCount)
        return false;
    ClosePort(index);
    if (deviceName.isEmpty())
        return false;
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(deviceName);
    if (!port->open(QIODevice::ReadWrite))
        return false;
    m_ports[index] = std::move(port);
    return true;
}

void TScm::ClosePort(int index)
{
    if (index < 0 || index >= kPortCount || !m_ports[index])
        return;
    m_ports[index]->close();
    m_ports[index].reset();
}

bool TScm::PortOpen(int index) const
{
    return index >= 0 && index < kPortCount && m_ports[index] && m_ports[index]->isOpen();
}

bool TScm::SetupPort(int index, const QString &definition)
{
    if (!PortOpen(index))
        return false;
    SerialDefinition wanted;
    if (!ParseSerialDefinition(definition, wanted))
        return false;
    QSerialPort &port = *m_ports[index];
    port.setReadBufferSize(kQueueSize);
    bool ok = true;
    if (wanted.baud > 0)
        ok = port.setBaudRate(wanted.baud) && ok;
    if (wanted.parity != 0) {
        QSerialPort::Parity parity = QSerialPort::NoParity;
        switch (wanted.parity) {
        case 'e':
            parity = QSerialPort::EvenParity;
            break;
        case 'o':
            parity = QSerialPort::OddParity;
            break;
        case 'm':
            parity = QSerialPort::MarkParity;
            break;
        case 's':
            parity = QSerialPort::SpaceParity;
            break;
        default:
            break;
        }
        ok = port.setParity(parity) && ok;
    }
    if (wanted.dataBits > 0)
        ok = port.setDataBits(static_cast<QSerialPort::DataBits>(wanted.dataBits)) && ok;
    if (wanted.stopBits > 0) {
        const QSerialPort::StopBits stop = wanted.stopBits == 20   ? QSerialPort::TwoStop
                                           : wanted.stopBits == 15 ? QSerialPort::OneAndHalfStop
                                                                   : QSerialPort::OneStop;
        ok = port.setStopBits(stop) && ok;
    }
    return ok;
}

bool ParseSerialDefinition(const QString &definition, SerialDefinition &result)
{
    SerialDefinition parsed;
    const QStringList pairs = definition.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pairs.isEmpty())
        return false;
    for (const QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return false;
        const QString key = pair.left(eq).toLower();
        const QString value = pair.mid(eq + 1).toLower();
        bool number = false;
        if (key == QLatin1String("baud")) {
            const int baud = value.toInt(&number);
            if (!number || baud <= 0)
                return false;
            parsed.baud = baud;
        } else if (key == QLatin1String("parity")) {
            if (value.size() != 1 || !QStringLiteral("neoms").contains(value[0]))
                return false;
            parsed.parity = value[0].toLatin1();
        } else if (key == QLatin1String("data")) {
            const int bits = value.toInt(&number);
            if (!number || bits < 5 || bits > 8)
                return false;
            parsed.dataBits = bits;
        } else if (key == QLatin1String("stop")) {
            if (value == QLatin1String("1"))
                parsed.stopBits = 10;
            else if (value == QLatin1String("1.5"))
                parsed.stopBits = 15;
            else if (value == QLatin1String("2"))
                parsed.stopBits = 20;
            else
                return false;
        } else {
            return false;
        }
    }
    result = parsed;
    return true;
}
