#include "vision/ColorBands.h"

#include <QGuiApplication>
#include <QPalette>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

Bitmap24 Flat(int width, int height, const cv::Scalar &color)
{
    Bitmap24 picture(width, height);
    picture.View().setTo(color);
    return picture;
}

} // namespace

// The bands of a drawn resistor are found left to right, one frame each, named by band number.
TEST(ColorBands, DrawnResistorBandsInOrder)
{
    // A beige body on rows 8-31 over a grey board, with four bands on the body.
    Bitmap24 resistor = Flat(160, 40, cv::Scalar(110, 110, 110));
    cv::rectangle(resistor.View(), cv::Rect(0, 8, 160, 24), cv::Scalar(140, 180, 200), cv::FILLED);
    const int starts[] = {20, 55, 90, 125};
    const cv::Scalar colors[] = {cv::Scalar(0, 64, 128), cv::Scalar(0, 0, 0), cv::Scalar(0, 0, 255),
                                 cv::Scalar(0, 128, 0)};
    for (int i = 0; i < 4; ++i)
        cv::rectangle(resistor.View(), cv::Rect(starts[i], 8, 16, 24), colors[i], cv::FILLED);
    const Bitmap24 before = resistor;
    std::vector<RingFrame> frames;
    AddRingFrames(resistor, frames);
    EXPECT_EQ(resistor, before);
    ASSERT_EQ(frames.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const RingFrame &f = frames[i];
        EXPECT_EQ(f.FYJIDD, i + 1);
        EXPECT_EQ(f.name, QStringLiteral("Item00%1").arg(i + 1));
        EXPECT_EQ(f.FInspectKind, QStringLiteral("RING"));
        EXPECT_FALSE(f.Fxenabled);
        EXPECT_EQ(f.height, 32);
        EXPECT_EQ(f.top, 4);
        // The frame reaches 3 pixels beyond the band's dark columns on each side.
        EXPECT_LE(f.left, starts[i]);
        EXPECT_GE(f.left + f.width, starts[i] + 16);
        EXPECT_LT(f.width, 16 + 8);
    }
    // A band narrower than 11 pixels gets no frame, but keeps its number.
    Bitmap24 narrow = before;
    cv::rectangle(narrow.View(), cv::Rect(55, 8, 16, 24), cv::Scalar(140, 180, 200), cv::FILLED);
    cv::rectangle(narrow.View(), cv::Rect(58, 8, 8, 24), cv::Scalar(0, 0, 0), cv::FILLED);
    frames.clear();
    AddRingFrames(narrow, frames);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].name, QStringLiteral("Item003"));
    frames.clear();
    AddRingFrames(Bitmap24(), frames);
    EXPECT_TRUE(frames.empty());
}

// The mean of the marked pixels rejects values beyond twice the deviation once 50 or more are
// marked; below 50 it is the plain mean.
TEST(ColorBands, MaskedMeanRejectsOutliers)
{
    const struct
    {
        int marked;
        double blue;
    } cases[] = {{100, 100.0}, {40, (40 * 100.0 + 5 * 250) / 45}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.marked);
        Bitmap24 picture = Flat(20, 20, cv::Scalar(100, 90, 80));
        Bitmap24 mask = Flat(20, 20, cv::Scalar(255, 255, 255));
        for (int i = 0; i < c.marked + 5; ++i) {
            uint8_t *m = mask.Pixel(i % 20, i / 20);
            m[0] = m[1] = m[2] = 0;
        }
        for (int i = c.marked; i < c.marked + 5; ++i)
            picture.Pixel(i % 20, i / 20)[0] = 250;
        const MeanBgr mean = MaskedMeanColor(true, picture, mask);
        EXPECT_NEAR(mean.blue, c.blue, 1e-9);
        EXPECT_DOUBLE_EQ(mean.green, 90);
        EXPECT_DOUBLE_EQ(mean.red, 80);
    }
    Bitmap24 mask = Flat(5, 5, cv::Scalar(0, 0, 0));
    const MeanBgr none = MaskedMeanColor(false, Flat(5, 5, cv::Scalar(9, 9, 9)), mask);
    EXPECT_DOUBLE_EQ(none.blue, 0);
}

// Band codes map to their colours and font colours; an unknown code gives the button face.
TEST(ColorBands, CodeColours)
{
    const struct
    {
        const char *text;
        QColor background;
        QColor font;
    } cases[] = {{"4", QColor(255, 255, 0), Qt::black},
                 {"2x", QColor(255, 0, 0), Qt::white},
                 {"A", QColor(208, 176, 64), Qt::black},
                 {"Z", QGuiApplication::palette().color(QPalette::Button), Qt::black}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const RingColor color = RingCodeColor(QString::fromLatin1(c.text));
        EXPECT_TRUE(color.hasCode);
        EXPECT_EQ(color.background, c.background);
        EXPECT_EQ(color.font, c.font);
    }
    EXPECT_FALSE(RingCodeColor(QString()).hasCode);
}

// Taught bands are painted over the full height from centre - 0.3 w to centre + 0.4 w, clipped.
TEST(ColorBands, PaintBands)
{
    const Bitmap24 picture = Flat(60, 10, cv::Scalar(1, 1, 1));
    Bitmap24 out;
    PaintRingBands({{QChar('2'), 30, 10}, {QChar('6'), 58, 10}, {QChar('0'), 5, 10}}, 1, picture, out);
    EXPECT_EQ(out.Pixel(26, 0)[2], 1);
    EXPECT_EQ(out.Pixel(27, 9)[2], 255);
    EXPECT_EQ(out.Pixel(34, 5)[2], 255);
    EXPECT_EQ(out.Pixel(35, 5)[2], 1);
    EXPECT_EQ(out.Pixel(59, 0)[0], 255); // clipped at the right edge
    EXPECT_EQ(out.Pixel(5, 0)[0], 1);    // beyond high: not painted
    EXPECT_EQ(picture, Flat(60, 10, cv::Scalar(1, 1, 1)));
}
