#pragma once
// The decoder of the line-camera reader: takes the frames of gAvt's ring in order, reads them with
// the image decoder of the side's code type and hands the texts to the user-interface thread, which
// shows them in the test window or stores them in gCodeList. While gAvt's stop flag is set the
// thread sleeps until Resume or Terminate.

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class Bitmap24;
class tAvt;

class tGetBarcodeThread
{
public:
    // Starts the thread on avt, which must outlive it.
    explicit tGetBarcodeThread(tAvt &avt);
    // Terminates the thread and waits for it.
    ~tGetBarcodeThread();
    tGetBarcodeThread(const tGetBarcodeThread &) = delete;
    tGetBarcodeThread &operator=(const tGetBarcodeThread &) = delete;

    void Resume();
    void Terminate();
    bool Finished() const { return m_finished.load(); }

private:
    void Execute();
    void DecodeNext();
    // Sleeps while the stop flag is set; false when terminated.
    bool WaitWhileStopped();

    tAvt &m_avt;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_terminated{false};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

// The code of one frame by code type (1..6 bar codes, 7..9 data codes); empty when nothing was read
// or the type is none of these.
QString DecodeLineCameraFrame(Bitmap24 &frame, int codeType);
