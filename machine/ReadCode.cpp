#include "machine/ReadCode.h"

#include "foundation/StartupData.h"
#include "foundation/core/Paths.h"
#include "machine/Avt.h"
#include "machine/BoardCodes.h"
#include "machine/ScannerSettings.h"
#include "machine/Scm.h"

#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <mutex>

#include <asm/termbits.h>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

TReadCode *gReadCode = nullptr;

namespace {

using SteadyClock = std::chrono::steady_clock;

int RemainingMs(SteadyClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return static_cast<int>(std::max<int64_t>(0, left.count()));
}

// Raw mode: no line editing, echo, signals or translation of carriage returns.
void MakeRaw(termios2 &t)
{
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | INPCK);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

// The line settings into t; false for a combination a serial line cannot carry (1.5 stop bits go
// only with 5 data bits, where the line sends them for the two-stop setting).
bool ApplyDefinition(const SerialDefinition &d, termios2 &t)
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
        tcflag_t code = BOTHER;
        for (const auto &r : rates) {
            if (r.baud == d.baud)
                code = r.code;
        }
        t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
        t.c_cflag |= code;
        t.c_ispeed = static_cast<speed_t>(d.baud);
        t.c_ospeed = static_cast<speed_t>(d.baud);
    }
    if (d.dataBits > 0) {
        static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
        t.c_cflag = (t.c_cflag & ~CSIZE) | sizes[d.dataBits - 5];
    }
    if (d.parity != 0) {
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
        if (d.stopBits == 15 && (t.c_cflag & CSIZE) != CS5)
            return false;
        if (d.stopBits == 10)
            t.c_cflag &= ~CSTOPB;
        else
            t.c_cflag |= CSTOPB;
    }
    return true;
}

} // namespace

QString ScannerDevicePath(const QString &deviceName)
{
    QString name = deviceName.trimmed();
    while (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(name);
    if (m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    return name;
}

TReadCode::TReadCode()
{
    Start(ReadScannerSettings(AppFile(QStringLiteral("Spcini.Ini"))), gAutoLoadProg.load());
}

TReadCode::TReadCode(const ScannerSettings &settings, bool continuous)
{
    Start(settings, continuous);
}

void TReadCode::Start(const ScannerSettings &settings, bool continuous)
{
    if (!gReadCode)
        gReadCode = this;
    m_needAgainOpen = settings.needAgainOpen;
    m_flushBeforeScan = settings.flushBeforeScan;
    m_openStr = settings.openStr;
    m_closeStr = settings.closeStr;
    gSideCodeStep = settings.codeAutoAdd;
    Reopen(settings.deviceName + QLatin1Char(':'), settings.comConfig);
    m_thread = std::make_unique<tRcvThread>(*this, continuous);
    if (continuous)
        m_thread->Resume();
}

TReadCode::~TReadCode()
{
    ClosePort();
    m_thread.reset();
    if (gReadCode == this)
        gReadCode = nullptr;
}

bool TReadCode::OpenPort(const QString &deviceName)
{
    std::unique_lock lock(m_portLock);
    CloseLocked();
    const QString path = ScannerDevicePath(deviceName);
    if (path.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Only a terminal device, and only one user of it at a time.
    if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_portOpen = true;
    return true;
}

bool TReadCode::SetupPort(const QString &lineSettings)
{
    std::unique_lock lock(m_portLock);
    if (m_fd < 0)
        return false;
    SerialDefinition wanted;
    if (!ParseSerialDefinition(lineSettings, wanted))
        return false;
    termios2 t{};
    if (::ioctl(m_fd, TCGETS2, &t) != 0)
        return false;
    MakeRaw(t);
    if (!ApplyDefinition(wanted, t))
        return false;
    // The kernel's queues are fixed in size; the 50 ms time-outs are kept by Receive and WriteText.
    if (::ioctl(m_fd, TCSETS2, &t) != 0)
        return false;
    ::ioctl(m_fd, TCFLSH, TCIOFLUSH);
    return true;
}

bool TReadCode::Reopen(const QString &deviceName, const QString &lineSettings)
{
    ClosePort();
    if (!OpenPort(deviceName))
        return false;
    if (SetupPort(lineSettings))
        return true;
    ClosePort();
    return false;
}

void TReadCode::ClosePort()
{
    std::unique_lock lock(m_portLock);
    CloseLocked();
    m_cutter.Clear();
}

void TReadCode::CloseLocked()
{
    if (m_fd >= 0) {
        // The exclusive mark stays on the device while anyone else holds it open; clear it, so the
        // port can be opened again.
        ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
    }
    m_fd = -1;
    m_portOpen = false;
}

bool TReadCode::PortOpen() const
{
    return m_portOpen.load();
}

void TReadCode::WriteText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::shared_lock lock(m_portLock);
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
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, RemainingMs(deadline)) <= 0)
            return;
    }
}

void TReadCode::SendOpenStr()
{
    if (m_openStr.isEmpty())
        return;
    WriteText(m_openStr);
    m_scannerOn = true;
}

void TReadCode::SendCloseStr()
{
    if (m_closeStr.isEmpty())
        return;
    WriteText(m_closeStr);
    m_scannerOn = false;
}

void TReadCode::StopScan()
{
    if (gBarcodeMode.load() == kCodesFromLineCamera) {
        StopLineCameraScan();
        return;
    }
    if (!PortOpen())
        return;
    if (m_scannerOn.load())
        SendCloseStr();
    m_scannerOn = false;
    m_scanRunning = false;
    m_stopRequest = true;
}

QByteArray TReadCode::Receive()
{
    std::shared_lock lock(m_portLock);
    return ReadLocked(kReadBlock);
}

QByteArray TReadCode::ReadLocked(int maxBytes)
{
    QByteArray out;
    if (m_fd < 0)
        return out;
    // Like a total read time-out: whatever came within 50 ms, at most maxBytes.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kTimeoutMs);
    char buffer[kFlushBlock];
    while (out.size() < maxBytes) {
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || !(p.revents & POLLIN))
            break;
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

void TReadCode::ReadOnce(QString &text)
{
    for (const QString &code : m_cutter.Feed(Receive())) {
        if (code.isEmpty())
            continue;
        text += code + QLatin1Char('\r');
        if (m_needAgainOpen)
            SendCloseStr();
    }
}

void TReadCode::FlushScanner()
{
    std::shared_lock lock(m_portLock);
    for (int i = 0; i < kFlushBlocks; ++i) {
        if (ReadLocked(kFlushBlock).isEmpty())
            break;
    }
}

void TReadCode::SetTriggerTexts(const QString &openStr, const QString &closeStr)
{
    m_openStr = openStr;
    m_closeStr = closeStr;
}
