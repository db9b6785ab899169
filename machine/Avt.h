#pragma once
// The line-camera barcode reader. tAvt owns the camera's acquisition control and a ring of six frame
// bitmaps: the frame event (user-interface thread) copies each frame into slot number mod 6, and
// the decoder thread (tGetBarcodeThread) takes the slots in order and reads their codes into
// gCodeList. The writer never runs more than five frames ahead of the reader; a frame that would
// overrun the ring is dropped. The codes are stored on the user-interface thread, so gCodeList is
// only ever written there. One instance, gAvt, made by the main window when [Set]
// "OpenCameraScanCode" is on.

#include "vision/Bitmap24.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class ActiveCam;
class tGetBarcodeThread;

// The test window's view of a running scan: the frame picture, the statistics caption and the
// decoded texts. Called on the user-interface thread.
class AvtDisplay
{
public:
    virtual ~AvtDisplay() = default;
    virtual void ShowFrame(const Bitmap24 &frame) = 0;
    virtual void ShowCaption(const QString &caption) = 0;
    virtual void AddText(const QString &text) = 0;
};

class tAvt
{
public:
    static constexpr int kRingSize = 6;
    static constexpr int kFrameWidth = 1280;

    tAvt();
    ~tAvt();
    tAvt(const tAvt &) = delete;
    tAvt &operator=(const tAvt &) = delete;

    void OpenCamera();
    void StartAcquisition();
    void StopAcquisition();
    void SetShutter(int n);
    void SetGain(int n);
    void FreeControl();
    ActiveCam *Control() const { return m_control.get(); }

    // The control's frame event: the frame goes into the ring unless the ring is full.
    void OnFrameAcquired();
    // For the decoder: copies the next waiting slot into work and counts it as taken; false when
    // no frame waits. scan tells which scan the frame belongs to.
    bool TakeFrame(Bitmap24 &work, int &scan);
    // Stores a decoded text in gCodeList by the side's length and code step rules (user-interface
    // thread). A text of an earlier scan, or of a scan that has ended, is left alone.
    void StoreCode(const QString &text, int scan);

    bool cameraOpened = false;
    bool scanRunning = false;
    int codeCount = 0; // codes per board; 0 = the code windows of the current side

    const Bitmap24 &Slot(int i) const { return m_ring[static_cast<size_t>(i)]; }
    int LastFilled() const { return m_lastFilled; }
    int Scan() const { return m_scan.load(); }

    std::atomic<int> framesAcquired{0};
    std::atomic<int> lastDecoded{-1};
    std::atomic<int> decodedCount{0};
    std::atomic<int> droppedFrames{0};
    std::atomic<int> decoderWaits{0};
    std::atomic<int> copyTimeMs{0};
    std::atomic<int> decodeTimeMs{0};
    std::atomic<double> decodeRate{0};
    std::atomic<uint32_t> startTick{0};
    std::atomic<bool> stopFlag{false};
    std::atomic<bool> displayFlag{false};
    // Set by the test window while it is open; user-interface thread only.
    AvtDisplay *display = nullptr;

private:
    void CopyFrame(int slot);
    void ShowStatistics(int k);

    std::unique_ptr<ActiveCam> m_control;
    std::array<Bitmap24, kRingSize> m_ring;
    std::mutex m_takeMutex; // the decoder's take against a scan's reset of the counters
    std::atomic<int> m_scan{0};
    int m_lastFilled = -1;
};

extern tAvt *gAvt;
extern tGetBarcodeThread *gGetBarcodeThread;

// The main window's start and end of the reader: create gAvt, open its camera and start the
// decoder; stop the decoder, wait for it (at most 10 s, serving the user-interface thread), free
// the control and the reader. Both do nothing when there is nothing to do.
void OpenLineCameraReader();
void CloseLineCameraReader();

// The test window's frame height: an integer from 50 to 960 becomes gBarCodeImgHeight and, when
// <app>/Spcini.Ini exists, [Set] BarCodeImgHeight; false (nothing changed) for any other text.
bool SetLineCameraRows(const QString &text);

// Stops a running line-camera scan (the serial reader's StopScan with code source 3).
void StopLineCameraScan();
// After a program or side change: the next scan takes its code count from the current side.
void ResetLineCameraCodeCount();
