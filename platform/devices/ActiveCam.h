#pragma once
// Our stand-in for the line camera's acquisition control and the simulated camera behind it. The
// driver sets the control's properties, hooks its frame event and, inside the event, takes the
// current frame as a packed device-independent bitmap: a 40-byte header, then the pixel rows
// bottom-up, 3 bytes per pixel (blue, green, red). While Acquire is on, the simulated camera shows
// the picture it was given at the Rate in frames per second; the event runs on the thread that
// owns the control (it needs that thread's event loop), or at once through FireFrame.

#include <QTimer>

#include <opencv2/core.hpp>

#include <cstdint>
#include <functional>
#include <vector>

class ActiveCam
{
public:
    static constexpr int kFrameWidth = 1280;
    static constexpr int kHeaderBytes = 40;

    ActiveCam();
    ~ActiveCam();
    ActiveCam(const ActiveCam &) = delete;
    ActiveCam &operator=(const ActiveCam &) = delete;

    // Properties of the control.
    int Camera = 0;
    int Mode = 0;
    int Shutter = 0;
    int Gain = 0;
    bool Asynch = false;
    int Bayer = 0;
    int BayerLayout = 0;
    bool Display = false;
    double Rate() const { return m_rate; }
    void SetRate(double framesPerSecond);
    bool Acquire() const { return m_acquire; }
    void SetAcquire(bool on);

    // The frame event.
    std::function<void()> OnFrameAcquired;

    // The current frame as a packed bitmap; null before the first frame. Valid until the next frame.
    const uint8_t *GetDIB() const { return m_dib.empty() ? nullptr : m_dib.data(); }

    // The simulated camera. The picture (8-bit BGR, or grey) is shown centred on a white field of
    // kFrameWidth x frame rows, cut where it is larger. Frames taken so far count the events raised.
    void SetPicture(const cv::Mat &picture);
    void SetFrameRows(int rows);
    int FrameRows() const { return m_rows; }
    // Takes one frame now and raises the event, as the running camera does at each tick.
    void FireFrame();
    int FramesTaken() const { return m_framesTaken; }

private:
    void TakeFrame();
    void Restart();

    double m_rate = 30.0;
    bool m_acquire = false;
    int m_rows = 960;
    int m_framesTaken = 0;
    cv::Mat m_picture;
    std::vector<uint8_t> m_dib;
    QTimer m_timer;
};

// A code symbol as the camera would see it: the modules of a symbol (rows of dark flags, as
// VirtualBoard::EncodeSymbol gives them) drawn black on white, modulePixels wide each and
// barRows high for a single-row symbol, with a white margin of quietModules modules.
cv::Mat SymbolPicture(const std::vector<std::vector<bool>> &modules, int modulePixels, int barRows,
                      int quietModules = 10);
