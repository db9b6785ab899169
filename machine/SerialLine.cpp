/*
 * Turns port names and setting texts into an opened, configured terminal device and moves bytes
 * through it under time limits. Open resolves its name through SerialDevicePath and the port
 * table, so ReadSerialDeviceNames has to run before Open for the table's entries to count. Setup
 * then parses its text and lays it over the settings the device already has. The calls share the
 * descriptor m_fd, and while it is -1 reads, writes and setup do nothing. Methods ending in Locked
 * expect the caller to hold m_lock already.
 */
#include "machine/SerialLine.h"

#include "platform/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <mutex>

#include <asm/termbits.h>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

int RemainingMs(SteadyClock::time_point deadline)
{
    // A deadline already past gives a negative count, which poll would take as waiting without
    // end, so the result is clamped to 0. Fractions are cut off: 0.9 ms left becomes 0.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return static_cast<int>(std::max<int64_t>(0, left.count()));
}

// Raw mode: no line editing, echo, signals or translation of carriage returns.
void MakeRaw(termios2 &t)
{
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | INPCK);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CREAD turns the receiver on; CLOCAL ignores the modem control lines, so a cable without
    // carrier detect still works.
    t.c_cflag |= CREAD | CLOCAL;
    // With both at 0 a read returns at once with whatever is queued; the waiting is left to poll
    // in ReadLocked.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

// The line settings into t; false for a combination a serial line cannot carry unless told how to
// carry it (1.5 stop bits go only with 5 data bits, where the line sends them for the two-stop
// setting).
bool ApplyDefinition(const SerialDefinition &d, termios2 &t, TSerialLine::OneAndHalfStop oneAndHalf)
{
    if (d.baud > 0) {
        // A standard rate by its code, any other (14400) as a rate of its own.
        static const struct
        {
            int baud;
            tcflag_t code;
        } rates[] = {{50, B50},         {75, B75},         {110, B110},       {134, B134},
                     {150, B150},       {200, B200},       {300, B300},       {600, B600},
                     {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
                     {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
                     {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600}};
        // Stays BOTHER for a rate missing from the table, and the kernel then takes the number
        // from c_ispeed and c_ospeed.
        tcflag_t code = BOTHER;
        for (const auto &r : rates) {
            if (r.baud == d.baud)
                code = r.code;
        }
        // The input rate bits are cleared too, because a code left there by earlier settings could
        // give the two directions different speeds.
        t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
        t.c_cflag |= code;
        t.c_ispeed = static_cast<speed_t>(d.baud);
        t.c_ospeed = static_cast<speed_t>(d.baud);
    }
    if (d.dataBits > 0) {
        // The parser admits only 5 to 8, so 8 picks index 3, CS8; another number would read
        // outside the array.
        static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
        t.c_cflag = (t.c_cflag & ~CSIZE) | sizes[d.dataBits - 5];
    }
    if (d.parity != 0) {
        // Clearing all parity bits is the whole of 'n'. CMSPAR makes the parity bit constant: 1
        // with PARODD (mark), 0 without it (space).
        t.c_cflag &= ~(PARENB | PARODD | CMSPAR);
        if (d.parity == 'e')
            t.c_cflag |= PARENB;
        else if (d.parity == 'o')
            t.c_cflag |= PARENB | PARODD;
        else if (d.parity == 'm')
            t.c_cflag |= PARENB | PARODD | CMSPAR;
        else if (d.parity == 's')
            t.c_cflag |= PARENB | CMSPAR;
    }
    if (d.stopBits > 0) {
        // Tests the size in t, not in d, so this must follow the data bits step; without a data
        // key the size the device already has decides.
        if (d.stopBits == 15 && (t.c_cflag & CSIZE) != CS5) {
            if (oneAndHalf == TSerialLine::OneAndHalfStop::Refuse)
                return false;
            qWarning("Serial line: 1.5 stop bits cannot be set with more than 5 data bits; 2 stop bits used");
        }
        if (d.stopBits == 10)
            t.c_cflag &= ~CSTOPB;
        else
            t.c_cflag |= CSTOPB;
    }
    return true;
}

} // namespace

bool ParseSerialDefinition(const QString &definition, SerialDefinition &result)
{
    SerialDefinition parsed;
    const QStringList pairs = definition.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pairs.isEmpty())
        return false;
    // A repeated key is accepted and the last one wins. "baud=9600 parity=e data=8 stop=1" gives
    // 9600, 'e', 8 and 10.
    for (const QString &pair : pairs) {
        // A blank beside the sign splits the pair, so "baud = 9600" fails here on "baud" alone; an
        // empty key fails too.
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

namespace {

std::mutex gDeviceNamesLock;
QHash<int, QString> gDeviceNames; // COM number -> device path

} // namespace

void ReadSerialDeviceNames(const QString &iniFile)
{
    QHash<int, QString> names;
    if (QFileInfo(iniFile).isFile()) {
        const TIniFile ini(iniFile);
        const QString section = QStringLiteral("SerialPorts");
        static const QRegularExpression key(QStringLiteral("^COM([1-9][0-9]*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
        for (const QString &name : ini.ReadSection(section)) {
            const QRegularExpressionMatch m = key.match(name.trimmed());
            const QString device = ini.ReadString(section, name, QString()).trimmed();
            // Keys such as COM0 or COM01 do not match and are passed over. COM3 and com3 name the
            // same port, and the one inserted last stays.
            if (m.hasMatch() && !device.isEmpty())
                names.insert(m.captured(1).toInt(), device);
        }
    }
    // The file is read before the lock is taken, so a lookup waits only for the assignment and
    // sees either the old table or the new one.
    std::lock_guard lock(gDeviceNamesLock);
    gDeviceNames = names;
}

QString SerialDevicePath(const QString &deviceName)
{
    QString name = deviceName.trimmed();
    while (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(name);
    if (!m.hasMatch())
        return name;
    const int number = m.captured(1).toInt();
    {
        std::lock_guard lock(gDeviceNamesLock);
        const auto named = gDeviceNames.constFind(number);
        if (named != gDeviceNames.constEnd())
            return *named;
    }
    // Without a table entry, "COM3:" has lost its colon above and ends as /dev/ttyS2.
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

bool TSerialLine::Open(const QString &deviceName)
{
    std::unique_lock lock(m_lock);
    CloseLocked();
    const QString path = SerialDevicePath(deviceName);
    if (path.isEmpty())
        return false;
    // O_NONBLOCK keeps the open from waiting for a carrier and leaves the timing to Read and
    // Write; O_NOCTTY keeps the line from becoming the controlling terminal of the process.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Only a terminal device, and only one user of it at a time.
    if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    // Mirrors m_fd for IsOpen, which takes no lock and so does not wait behind a running read.
    m_open = true;
    return true;
}

bool TSerialLine::Setup(const QString &definition, OneAndHalfStop oneAndHalf)
{
    std::unique_lock lock(m_lock);
    if (m_fd < 0)
        return false;
    SerialDefinition wanted;
    if (!ParseSerialDefinition(definition, wanted))
        return false;
    // Starts from the device's current settings, since keys missing from the text must keep their
    // values. A refusal in ApplyDefinition touches only this copy.
    termios2 t{};
    if (::ioctl(m_fd, TCGETS2, &t) != 0)
        return false;
    MakeRaw(t);
    if (!ApplyDefinition(wanted, t, oneAndHalf))
        return false;
    // The kernel's queues are fixed in size; the 50 ms time-outs are kept by Read and Write.
    if (::ioctl(m_fd, TCSETS2, &t) != 0)
        return false;
    ::ioctl(m_fd, TCFLSH, TCIOFLUSH);
    return true;
}

void TSerialLine::Close()
{
    // Waits until running reads and writes release their shared lock, so the descriptor is not
    // closed under them.
    std::unique_lock lock(m_lock);
    CloseLocked();
}

void TSerialLine::CloseLocked()
{
    if (m_fd >= 0) {
        // The exclusive mark stays on the device while anyone else holds it open; clear it, so the
        // port can be opened again.
        ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
    }
    m_fd = -1;
    m_open = false;
}

void TSerialLine::Write(const QByteArray &bytes) const
{
    std::shared_lock lock(m_lock);
    if (m_fd < 0 || bytes.isEmpty())
        return;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kTimeoutMs);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        // EAGAIN means the output queue is full, EINTR that a signal came in; both go on to the
        // wait below, while other errors leave the rest unsent.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, RemainingMs(deadline)) <= 0)
            return;
    }
}

QByteArray TSerialLine::Read(int maxBytes) const
{
    std::shared_lock lock(m_lock);
    return ReadLocked(maxBytes);
}

void TSerialLine::Drain(int blockBytes, int blocks) const
{
    // Held over all the blocks, so Close may wait for several reads. ReadLocked is called because
    // one thread must not lock m_lock twice.
    std::shared_lock lock(m_lock);
    for (int i = 0; i < blocks; ++i) {
        if (ReadLocked(blockBytes).isEmpty())
            break;
    }
}

QByteArray TSerialLine::ReadLocked(int maxBytes) const
{
    QByteArray out;
    if (m_fd < 0 || maxBytes <= 0)
        return out;
    // Like a total read time-out: whatever came within 50 ms, at most maxBytes.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kTimeoutMs);
    char buffer[512];
    while (out.size() < maxBytes) {
        pollfd p{m_fd, POLLIN, 0};
        // The deadline is fixed for the whole call, so each wait gets only what remains of it.
        // Once it has passed, poll gets 0 and still reports bytes already queued.
        const int ready = ::poll(&p, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || !(p.revents & POLLIN))
            break;
        // Keeps to the caller's limit: with maxBytes 600, a full first buffer of 512 leaves 88 for
        // the next pass.
        const size_t want = static_cast<size_t>(std::min<qsizetype>(maxBytes - out.size(), sizeof buffer));
        const ssize_t n = ::read(m_fd, buffer, want);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            break;
        out.append(buffer, n);
    }
    return out;
}
