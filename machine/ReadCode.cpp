/*
 * Owns the scanner's serial line and the receive thread that reads from it. Start stores the
 * settings, opens the port and then makes the thread, which runs at once only in continuous mode.
 * Otherwise ReadOnce collects codes through its own cutter. StopScan ends a scan through flags
 * that the thread also polls.
 */
#include "machine/ReadCode.h"

#include "foundation/StartupData.h"
#include "foundation/core/Paths.h"
#include "machine/Avt.h"
#include "machine/BoardCodes.h"
#include "machine/ScannerSettings.h"

TReadCode *gReadCode = nullptr;

QString ScannerDevicePath(const QString &deviceName)
{
    return SerialDevicePath(deviceName);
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
    // The first reader becomes the global one; later ones leave it alone.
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
    // Joins the thread while the members it reads through still exist.
    m_thread.reset();
    if (gReadCode == this)
        gReadCode = nullptr;
}

bool TReadCode::OpenPort(const QString &deviceName)
{
    return m_line.Open(deviceName);
}

bool TReadCode::SetupPort(const QString &lineSettings)
{
    return m_line.Setup(lineSettings);
}

bool TReadCode::Reopen(const QString &deviceName, const QString &lineSettings)
{
    ClosePort();
    if (!OpenPort(deviceName))
        return false;
    if (SetupPort(lineSettings))
        return true;
    // A port that opened but refused its settings is closed again.
    ClosePort();
    return false;
}

void TReadCode::ClosePort()
{
    m_line.Close();
    // Drops a half-received code, which would otherwise join the first bytes after a reopen.
    m_cutter.Clear();
}

bool TReadCode::PortOpen() const
{
    return m_line.IsOpen();
}

void TReadCode::WriteText(const QString &text)
{
    m_line.Write(text.toUtf8());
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
    // Needed because SendCloseStr leaves the flag set when there is no close text.
    m_scannerOn = false;
    m_scanRunning = false;
    // The receive thread sees this at the top of its loop and parks.
    m_stopRequest = true;
}

QByteArray TReadCode::Receive()
{
    return m_line.Read(kReadBlock);
}

void TReadCode::ReadOnce(QString &text)
{
    for (const QString &code : m_cutter.Feed(Receive())) {
        if (code.isEmpty())
            continue;
        // "12\r\r34" adds "12\r" to text: the empty code is skipped and "34" waits for the next
        // read.
        text += code + QLatin1Char('\r');
        if (m_needAgainOpen)
            SendCloseStr();
    }
}

void TReadCode::FlushScanner()
{
    m_line.Drain(kFlushBlock, kFlushBlocks);
}

void TReadCode::SetTriggerTexts(const QString &openStr, const QString &closeStr)
{
    m_openStr = openStr;
    m_closeStr = closeStr;
}
