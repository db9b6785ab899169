/*
 * Runs a worker thread that takes line-camera frames from m_avt, decodes them and passes any text
 * found to the UI thread. Execute loops until Terminate and sleeps while the stop flag is set.
 * Counters and timings go back into m_avt.
 */
#include "machine/GetBarcodeThread.h"

#include "foundation/core/Clock.h"
#include "foundation/core/UiDispatcher.h"
#include "machine/Avt.h"
#include "machine/BoardCodes.h"
#include "vision/CodeReading.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcLineCamera, "aoi.machine.linecamera")

QString DecodeLineCameraFrame(Bitmap24 &frame, int codeType)
{
    QString text;
    try {
        // Types 1 to 6 are linear codes and 7 to 9 matrix codes; both readers get the type less
        // one, so 7 arrives as 6. Other types give an empty text.
        if (codeType >= 1 && codeType <= 6)
            ReadBarcode1D(frame, codeType - 1, text, 0, 20, true);
        else if (codeType >= 7 && codeType <= 9)
            ReadDataCode2D(frame, codeType - 1, text, false);
    } catch (const std::exception &error) {
        qCWarning(lcLineCamera) << "decoding a frame failed:" << error.what();
        text.clear();
    }
    return text;
}

tGetBarcodeThread::tGetBarcodeThread(tAvt &avt) : m_avt(avt), m_thread([this] { Execute(); })
{
}

tGetBarcodeThread::~tGetBarcodeThread()
{
    // Has to come before the join, which would otherwise wait for a loop that never ends.
    Terminate();
    if (m_thread.joinable())
        m_thread.join();
}

void tGetBarcodeThread::Resume()
{
    // Under the lock, so a thread between its look at the stop flag and its wait still wakes.
    std::lock_guard lock(m_mutex);
    m_wake.notify_all();
}

void tGetBarcodeThread::Terminate()
{
    m_terminated = true;
    Resume();
}

bool tGetBarcodeThread::WaitWhileStopped()
{
    std::unique_lock lock(m_mutex);
    // Clear the stop flag before calling Resume, or the thread goes back to sleep.
    m_wake.wait(lock, [this] { return m_terminated.load() || !m_avt.stopFlag.load(); });
    return !m_terminated.load();
}

void tGetBarcodeThread::Execute()
{
    while (!m_terminated.load()) {
        if (m_avt.stopFlag.load() && !WaitWhileStopped())
            break;
        DecodeNext();
    }
    m_finished = true;
}

void tGetBarcodeThread::DecodeNext()
{
    Bitmap24 work;
    int scan = 0;
    if (!m_avt.TakeFrame(work, scan)) {
        TheClock().SleepMs(10);
        ++m_avt.decoderWaits;
        return;
    }
    TheClock().SleepMs(2);
    const uint32_t started = TheClock().TickMs();
    const QString text = DecodeLineCameraFrame(work, gSideCodeType.load());
    const uint32_t now = TheClock().TickMs();
    m_avt.decodeTimeMs = static_cast<int>(now - started);
    const int decoded = ++m_avt.decodedCount;
    // Refreshed at every fifth frame: 50 frames in 2000 ms give 25 per second. The minimum of 1 ms
    // prevents a division by zero.
    if (decoded % 5 == 0) {
        const uint32_t elapsed = std::max<uint32_t>(1, now - m_avt.startTick.load());
        m_avt.decodeRate = decoded * 1000.0 / elapsed;
    }
    if (text.isEmpty())
        return;
    UiDispatcher::Synchronize([this, text, scan] {
        if (m_avt.displayFlag.load()) {
            if (m_avt.display)
                m_avt.display->AddText(text);
            return;
        }
        m_avt.StoreCode(text, scan);
    });
}
