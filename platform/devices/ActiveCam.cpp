#include "platform/devices/ActiveCam.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void PutLe32(uint8_t *at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutLe16(uint8_t *at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

ActiveCam::ActiveCam()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { FireFrame(); });
}

ActiveCam::~ActiveCam() = default;

void ActiveCam::SetRate(double framesPerSecond)
{
    m_rate = framesPerSecond;
    Restart();
}

void ActiveCam::SetAcquire(bool on)
{
    m_acquire = on;
    Restart();
}

void ActiveCam::Restart()
{
    if (!m_acquire || !(m_rate > 0)) {
        m_timer.stop();
        return;
    }
    m_timer.start(std::max(1, static_cast<int>(std::lround(1000.0 / m_rate))));
}

void ActiveCam::SetPicture(const cv::Mat &picture)
{
    if (picture.empty()) {
        m_picture.release();
        return;
    }
    cv::Mat bgr;
    if (picture.channels() == 1)
        cv::cvtColor(picture, bgr, cv::COLOR_GRAY2BGR);
    else
        bgr = picture.clone();
    bgr.convertTo(m_picture, CV_8UC3);
}

void ActiveCam::SetFrameRows(int rows)
{
    m_rows = std::max(1, rows);
}

void ActiveCam::FireFrame()
{
    TakeFrame();
    ++m_framesTaken;
    if (OnFrameAcquired)
        OnFrameAcquired();
}

void ActiveCam::TakeFrame()
{
    cv::Mat frame(m_rows, kFrameWidth, CV_8UC3, cv::Scalar(255, 255, 255));
    if (!m_picture.empty()) {
        // Centre the picture on the field; whatever lies outside the field is cut.
        const int dx = (kFrameWidth - m_picture.cols) / 2;
        const int dy = (m_rows - m_picture.rows) / 2;
        const cv::Rect target =
            cv::Rect(dx, dy, m_picture.cols, m_picture.rows) & cv::Rect(0, 0, kFrameWidth, m_rows);
        if (!target.empty())
            m_picture(target - cv::Point(dx, dy)).copyTo(frame(target));
    }
    const size_t rowBytes = static_cast<size_t>(kFrameWidth) * 3;
    m_dib.assign(kHeaderBytes + rowBytes * static_cast<size_t>(m_rows), 0);
    uint8_t *header = m_dib.data();
    PutLe32(header, kHeaderBytes);
    PutLe32(header + 4, kFrameWidth);
    PutLe32(header + 8, static_cast<uint32_t>(m_rows));
    PutLe16(header + 12, 1);
    PutLe16(header + 14, 24);
    PutLe32(header + 20, static_cast<uint32_t>(rowBytes * static_cast<size_t>(m_rows)));
    // Bottom-up: the first stored row is the bottom row of the picture.
    for (int i = 0; i < m_rows; ++i)
        std::memcpy(header + kHeaderBytes + rowBytes * static_cast<size_t>(i), frame.ptr(m_rows - 1 - i),
                    rowBytes);
}

cv::Mat SymbolPicture(const std::vector<std::vector<bool>> &modules, int modulePixels, int barRows,
                      int quietModules)
{
    if (modules.empty() || modules.front().empty() || modulePixels < 1)
        return {};
    const int cols = static_cast<int>(modules.front().size());
    const int rows = static_cast<int>(modules.size());
    const int height = rows == 1 ? std::max(1, barRows) : rows * modulePixels;
    const int margin = quietModules * modulePixels;
    cv::Mat picture(height + 2 * margin, cols * modulePixels + 2 * margin, CV_8UC3,
                    cv::Scalar(255, 255, 255));
    for (int r = 0; r < rows; ++r) {
        const int y0 = margin + (rows == 1 ? 0 : r * modulePixels);
        const int h = rows == 1 ? height : modulePixels;
        for (int c = 0; c < cols && c < static_cast<int>(modules[static_cast<size_t>(r)].size()); ++c) {
            if (modules[static_cast<size_t>(r)][static_cast<size_t>(c)])
                picture(cv::Rect(margin + c * modulePixels, y0, modulePixels, h)).setTo(cv::Scalar(0, 0, 0));
        }
    }
    return picture;
}
