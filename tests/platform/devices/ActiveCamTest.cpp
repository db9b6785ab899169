// The stand-in line camera delivers its frames as packed bottom-up bitmaps, and while it acquires
// its frames come at its rate through the event loop.
#include "platform/devices/ActiveCam.h"
#include "platform/devices/VirtualBoard.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

uint32_t Le32(const uint8_t *at)
{
    uint32_t value = 0;
    std::memcpy(&value, at, 4);
    return value;
}

const uint8_t *StoredRow(const ActiveCam &camera, int i)
{
    return camera.GetDIB() + ActiveCam::kHeaderBytes + static_cast<size_t>(i) * ActiveCam::kFrameWidth * 3;
}

} // namespace

// The header tells a 1280-pixel, 24-bit frame of the set rows, and the first stored row is the
// picture's bottom row.
TEST(ActiveCam, FrameIsBottomUpBitmap)
{
    ActiveCam camera;
    EXPECT_EQ(camera.GetDIB(), nullptr);
    camera.SetFrameRows(8);
    cv::Mat picture(8, ActiveCam::kFrameWidth, CV_8UC3, cv::Scalar(255, 255, 255));
    picture.row(0).setTo(cv::Scalar(0, 0, 255)); // top: red
    picture.row(7).setTo(cv::Scalar(255, 0, 0)); // bottom: blue
    camera.SetPicture(picture);
    int events = 0;
    camera.OnFrameAcquired = [&] { ++events; };
    camera.FireFrame();

    ASSERT_NE(camera.GetDIB(), nullptr);
    const uint8_t *dib = camera.GetDIB();
    EXPECT_EQ(Le32(dib), 40u);
    EXPECT_EQ(Le32(dib + 4), 1280u);
    EXPECT_EQ(Le32(dib + 8), 8u);
    EXPECT_EQ(dib[14], 24);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(camera.FramesTaken(), 1);
    const uint8_t *first = StoredRow(camera, 0);
    const uint8_t *last = StoredRow(camera, 7);
    EXPECT_EQ((std::array<int, 3>{first[0], first[1], first[2]}), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ((std::array<int, 3>{last[3837], last[3838], last[3839]}), (std::array<int, 3>{0, 0, 255}));
}

// A small picture sits in the middle of a white field; a larger one is cut to the field.
TEST(ActiveCam, PictureCentredOnWhiteField)
{
    const struct
    {
        int width, height;
        int darkRow, darkCol;   // a pixel of the picture in frame coordinates (top row 0)
        int whiteRow, whiteCol; // a pixel outside it, or -1
    } cases[] = {{100, 20, 50, 640, 0, 0}, {2000, 200, 0, 0, -1, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        ActiveCam camera;
        camera.SetFrameRows(100);
        camera.SetPicture(cv::Mat(c.height, c.width, CV_8UC1, cv::Scalar(0)));
        camera.FireFrame();
        const auto pixel = [&](int row, int col) { return StoredRow(camera, 99 - row)[3 * col]; };
        EXPECT_EQ(pixel(c.darkRow, c.darkCol), 0);
        if (c.whiteRow >= 0) {
            EXPECT_EQ(pixel(c.whiteRow, c.whiteCol), 255);
        }
    }
}

// With Acquire on, frames arrive through the event loop; with it off, none come.
TEST(ActiveCam, AcquiresAtItsRateUntilStopped)
{
    ActiveCam camera;
    camera.SetFrameRows(4);
    int events = 0;
    camera.OnFrameAcquired = [&] { ++events; };
    camera.SetRate(100.0);
    camera.SetAcquire(true);
    QElapsedTimer timer;
    timer.start();
    while (events < 3 && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_GE(events, 3);
    camera.SetAcquire(false);
    const int stopped = events;
    timer.restart();
    while (timer.elapsed() < 60)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(events, stopped);
}

// A symbol's modules become black blocks of the module size inside the white margin.
TEST(ActiveCam, SymbolPictureDrawsModules)
{
    const auto modules = VirtualBoard::EncodeSymbol(BoardCodeKind::Code128, "AB12");
    ASSERT_FALSE(modules.empty());
    const cv::Mat picture = SymbolPicture(modules, 2, 30, 10);
    EXPECT_EQ(picture.cols, static_cast<int>(modules.front().size()) * 2 + 40);
    EXPECT_EQ(picture.rows, 30 + 40);
    EXPECT_EQ(picture.at<cv::Vec3b>(0, 0)[0], 255);
    // Code 128 starts with a bar.
    EXPECT_EQ(picture.at<cv::Vec3b>(35, 20)[0], 0);
    EXPECT_TRUE(SymbolPicture({}, 2, 30).empty());
}
