/*
 * Runs a scan from the start of acquisition until the list of board codes is full.
 * StartAcquisition sizes gCodeList, resets the counters and wakes the decoder; each frame event
 * then fills a ring slot, TakeFrame hands the slots on in order, and StoreCode fills the list and
 * stops the scan at its last entry. framesAcquired and lastDecoded are the two ends of the ring:
 * framesAcquired - 1 - lastDecoded frames are waiting. The scan number travels with each frame, so
 * a text decoded late cannot land in a newer scan's list.
 */
#include "machine/Avt.h"

#include "foundation/StartupData.h"
#include "foundation/core/Clock.h"
#include "foundation/core/NumberText.h"
#include "foundation/core/Paths.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/SideDataManage.h"
#include "machine/BoardCodes.h"
#include "machine/GetBarcodeThread.h"
#include "platform/devices/ActiveCam.h"
#include "platform/ini/IniFile.h"

#include <QFileInfo>

#include <QLoggingCategory>

#include <algorithm>
#include <cstring>

Q_DECLARE_LOGGING_CATEGORY(lcLineCamera)

tAvt *gAvt = nullptr;
tGetBarcodeThread *gGetBarcodeThread = nullptr;

namespace {

constexpr int kDefaultRows = 960;

// Assembled byte by byte, so neither alignment nor host byte order matters: 00 05 00 00 gives
// 1280.
uint32_t ReadLe32(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// The next number after a code read as a positive integer; step 1 counts up, other steps down.
bool StepCode(const QString &code, int step, QString &next)
{
    bool ok = false;
    const qlonglong value = code.toLongLong(&ok);
    // Text that is no number, zero and negative values end a run of codes. Stepping down from "1"
    // still gives "0", which cannot be stepped again.
    if (!ok || value <= 0)
        return false;
    // The number is written back without leading zeros: "0099" counted up becomes "100".
    next = QString::number(step == 1 ? value + 1 : value - 1);
    return true;
}

} // namespace

tAvt::tAvt()
{
    // One row is only a placeholder; CopyFrame gives a slot its real height when the first frame
    // reaches it.
    for (Bitmap24 &slot : m_ring)
        slot.SetSize(kFrameWidth, 1);
    gCodesReceived = false;
    if (gBarCodeImgHeight.load() <= 50)
        gBarCodeImgHeight = kDefaultRows;
}

tAvt::~tAvt() = default;

void tAvt::OpenCamera()
{
    m_control = std::make_unique<ActiveCam>();
    m_control->OnFrameAcquired = [this] { OnFrameAcquired(); };
    m_control->Camera = 0;
    m_control->Mode = 6;
    m_control->SetRate(30.0);
    m_control->Shutter = 30;
    m_control->Gain = 10;
    m_control->Asynch = true;
    m_control->Bayer = 2;
    m_control->BayerLayout = 1;
    m_control->Display = false;
    cameraOpened = true;
}

void tAvt::StartAcquisition()
{
    if (scanRunning || !cameraOpened || !m_control)
        return;
    scanRunning = true;
    // With a fixed code count and a complete list already received, the scan is only marked as
    // running: the list stays and the camera is not started.
    if (codeCount > 0 && gCodesReceived.load())
        return;
    int slotCount = codeCount;
    if (slotCount == 0 && gSideDataManage)
        slotCount = gSideDataManage->GetCodeCount();
    slotCount = std::max(1, slotCount);
    gCodeList.assign(static_cast<size_t>(slotCount), QString());
    {
        // Without the lock, a take in progress could write its old frame number after the reset.
        // With lastDecoded back at 7, the new scan's frames 0 to 7 would never count as waiting.
        std::lock_guard lock(m_takeMutex);
        framesAcquired = 0;
        lastDecoded = -1;
        ++m_scan;
    }
    m_lastFilled = -1;
    stopFlag = false;
    if (gGetBarcodeThread)
        gGetBarcodeThread->Resume();
    // Comes last, so the list, the counters and the decoder are ready before the first frame
    // event.
    m_control->SetAcquire(true);
}

void tAvt::StopAcquisition()
{
    if (m_control)
        m_control->SetAcquire(false);
    // The ring counters stay as they are, so frames may still be taken after this; StoreCode drops
    // their texts because scanRunning is false.
    stopFlag = true;
    droppedFrames = 0;
    decoderWaits = 0;
    decodedCount = 0;
    scanRunning = false;
}

void tAvt::SetShutter(int n)
{
    if (m_control)
        m_control->Shutter = n;
}

void tAvt::SetGain(int n)
{
    if (m_control)
        m_control->Gain = n;
}

void tAvt::FreeControl()
{
    m_control.reset();
    cameraOpened = false;
}

void tAvt::OnFrameAcquired()
{
    const int k = framesAcquired.load();
    // With nothing decoded (lastDecoded = -1), frame 4 gives 5 and is kept, frame 5 gives 6 and is
    // dropped. A dropped frame does not advance k, so the numbering has no gaps.
    if (k - lastDecoded.load() > kRingSize - 1) {
        ++droppedFrames;
        return;
    }
    const int slot = k % kRingSize;
    const uint32_t started = TheClock().TickMs();
    try {
        CopyFrame(slot);
    } catch (const std::exception &error) {
        // The frame is lost but still counted, so the decoder moves past its slot.
        qCWarning(lcLineCamera) << "frame copy failed:" << error.what();
    }
    copyTimeMs = static_cast<int>(TheClock().TickMs() - started);
    if (displayFlag.load())
        ShowStatistics(k);
    // Published after the copy: the decoder takes slot k only once it sees k + 1 frames.
    framesAcquired.store(k + 1);
}

void tAvt::CopyFrame(int slot)
{
    const uint8_t *dib = m_control ? m_control->GetDIB() : nullptr;
    if (!dib)
        return;
    // Offsets 4, 8 and 14 are the width, height and bit count of a BITMAPINFOHEADER. A top-down
    // bitmap has a negative height and is refused by the check on frameRows.
    const int width = static_cast<int>(ReadLe32(dib + 4));
    const int frameRows = static_cast<int>(ReadLe32(dib + 8));
    const int bits = dib[14] | dib[15] << 8;
    if (width != kFrameWidth || bits != 24 || frameRows < 1) {
        qCWarning(lcLineCamera) << "frame skipped: not a" << kFrameWidth << "pixel 24-bit frame";
        return;
    }
    const int rows = gBarCodeImgHeight.load();
    Bitmap24 &target = m_ring[static_cast<size_t>(slot)];
    if (target.Width() != kFrameWidth || target.Height() != rows)
        target.SetSize(kFrameWidth, rows);
    // The frame's rows run bottom-up, so its first row is the slot's last line. A frame shorter
    // than the slot fills the lower lines; the lines above keep what they had.
    const size_t rowBytes = static_cast<size_t>(kFrameWidth) * 3;
    // A row of 1280 pixels takes 3840 bytes, a multiple of four, so the rows follow each other
    // without padding.
    const uint8_t *pixels = dib + ActiveCam::kHeaderBytes;
    const int copied = std::min(rows, frameRows);
    for (int i = 0; i < copied; ++i)
        std::memcpy(target.Row(rows - 1 - i), pixels + rowBytes * static_cast<size_t>(i), rowBytes);
}

void tAvt::ShowStatistics(int k)
{
    if (!display)
        return;
    // This is the slot after the one just filled, so the picture lags: k = 7 fills slot 1 and
    // shows slot 2, last written for frame 2.
    display->ShowFrame(m_ring[static_cast<size_t>((k + 1) % kRingSize)]);
    if (decodedCount.load() % 5 != 0)
        return;
    display->ShowCaption(QStringLiteral("snap:") + QString::number(copyTimeMs.load()) +
                         QStringLiteral("codetime:") + QString::number(decodeTimeMs.load()) +
                         QStringLiteral(" SnapWait:") + QString::number(droppedFrames.load()) +
                         QStringLiteral(" GetCodeWait:") + QString::number(decoderWaits.load()) +
                         QStringLiteral("fps:") + QString::number(decodeRate.load()));
}

bool tAvt::TakeFrame(Bitmap24 &work, int &scan)
{
    std::lock_guard lock(m_takeMutex);
    const int acquired = framesAcquired.load();
    // With 4 frames acquired and lastDecoded at 2, frame 3 is taken; the next call finds 4 >= 4
    // and returns false.
    const int next = lastDecoded.load() + 1;
    if (acquired == 0 || next >= acquired)
        return false;
    // The copy comes before lastDecoded moves on, because that store is what lets the writer reuse
    // ring space.
    work = m_ring[static_cast<size_t>(next % kRingSize)];
    lastDecoded.store(next);
    scan = m_scan.load();
    return true;
}

void tAvt::StoreCode(const QString &text, int scan)
{
    if (scan != m_scan.load() || !scanRunning || text.isEmpty())
        return;
    const int length = gSideCodeLength.load();
    if (length > 0 && text.length() != length)
        return;
    // A label seen in several frames must fill only one entry; codes filled in by stepping are
    // caught here as well.
    if (std::find(gCodeList.begin(), gCodeList.end(), text) != gCodeList.end())
        return;
    const int slotCount = static_cast<int>(gCodeList.size());
    ++m_lastFilled;
    if (m_lastFilled >= slotCount)
        return;
    gCodeList[static_cast<size_t>(m_lastFilled)] = text;
    const int step = gSideCodeStep.load();
    QString next;
    QString previous = text;
    // With three entries and step 1, reading "1001" also fills in "1002" and "1003", so one label
    // completes the list. Step 0 leaves the other entries to be read.
    while (step > 0 && m_lastFilled + 1 < slotCount && StepCode(previous, step, next)) {
        gCodeList[static_cast<size_t>(++m_lastFilled)] = next;
        previous = next;
    }
    if (m_lastFilled == slotCount - 1) {
        gCodesReceived = true;
        StopAcquisition();
    }
}

void OpenLineCameraReader()
{
    if (gAvt)
        return;
    gAvt = new tAvt();
    gAvt->OpenCamera();
    gAvt->stopFlag = true; // the decoder sleeps until the first scan
    gGetBarcodeThread = new tGetBarcodeThread(*gAvt);
}

void CloseLineCameraReader()
{
    if (gGetBarcodeThread) {
        if (gAvt)
            gAvt->stopFlag = true;
        gGetBarcodeThread->Terminate();
        // The decoder may be waiting for the user-interface thread: serve it while waiting.
        tGetBarcodeThread *thread = gGetBarcodeThread;
        UiPump::WaitUntil([thread] { return thread->Finished(); }, 10000, 10);
        delete thread;
        gGetBarcodeThread = nullptr;
    }
    // The decoder was built on *gAvt, so the reader is deleted only after the thread object.
    if (gAvt) {
        gAvt->FreeControl();
        delete gAvt;
        gAvt = nullptr;
    }
}

bool SetLineCameraRows(const QString &text)
{
    int rows = 0;
    if (!TextToInt(text, rows) || rows < 50 || rows > kDefaultRows)
        return false;
    // Applies from the next frame on, as CopyFrame resizes each slot that has another height.
    gBarCodeImgHeight = rows;
    const QString ini = AppFile(QStringLiteral("Spcini.Ini"));
    if (QFileInfo(ini).isFile())
        TIniFile(ini).WriteInteger(QStringLiteral("Set"), QStringLiteral("BarCodeImgHeight"), rows);
    return true;
}

void StopLineCameraScan()
{
    if (gAvt)
        gAvt->StopAcquisition();
}

void ResetLineCameraCodeCount()
{
    // A count of 0 also gets past StartAcquisition's early return, so the next scan builds a new
    // list even when codes were already received.
    if (gAvt)
        gAvt->codeCount = 0;
}
