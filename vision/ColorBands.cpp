/*
 * Finds, measures and paints the colour bands of a resistor picture. AddRingFrames reduces the
 * picture to dark and light columns and turns the dark runs into frames, while PaintRingBands goes
 * the other way and draws known bands in the colours that RingCodeColor looks up. MaskedMeanColor
 * stands apart from both and uses its mask as working storage, so the caller gets it back changed.
 * The functions share no state beyond the constant code table.
 */
#include "vision/ColorBands.h"

#include "foundation/core/Rounding.h"
#include "vision/BitmapFilters.h"
#include "vision/BitmapPrimitives.h"
#include "vision/BitmapStatistics.h"
#include "vision/ColorModes.h"
#include "vision/ShortCheck.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

struct CodeEntry
{
    char code;
    QColor colour;
    bool blackFont;
};

// The digits carry the usual resistor colours, from 0 black and 1 brown to 9 white. The match is
// exact, so a lower-case 'a' does not find 'A'.
const CodeEntry kCodes[] = {
    {'0', QColor(0, 0, 0), false},       {'1', QColor(128, 64, 0), false},
    {'2', QColor(255, 0, 0), false},     {'3', QColor(255, 128, 64), false},
    {'4', QColor(255, 255, 0), true},    {'5', QColor(0, 128, 0), false},
    {'6', QColor(0, 0, 255), false},     {'7', QColor(128, 0, 128), false},
    {'8', QColor(128, 128, 128), false}, {'9', QColor(255, 255, 255), true},
    {'A', QColor(208, 176, 64), true},   {'B', QColor(192, 192, 192), true},
};

// The palette needs a GUI application. Under a plain QCoreApplication, or with no application
// object at all, the cast gives null and a fixed light grey is used.
QColor ButtonFace()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Button);
    return QColor(240, 240, 240);
}

} // namespace

RingColor RingCodeColor(const QString &text)
{
    RingColor result;
    result.background = ButtonFace();
    result.font = Qt::black;
    if (text.isEmpty())
        return result;
    // Set before the lookup, so an unknown code such as "Z" still reports a code.
    result.hasCode = true;
    const QChar code = text.at(0);
    for (const CodeEntry &entry : kCodes) {
        if (code == QLatin1Char(entry.code)) {
            result.background = entry.colour;
            result.font = entry.blackFont ? Qt::black : Qt::white;
            break;
        }
    }
    return result;
}

void AddRingFrames(const Bitmap24 &picture, std::vector<RingFrame> &frames)
{
    if (picture.IsEmpty())
        return;
    Bitmap24 copy = picture;
    // The quarter turn makes columns into rows, because the band profile is taken row by row; the
    // turn by 270 further down undoes it.
    RotateBy90(copy, 90);
    IncreaseSaturation(copy, 1);
    AdjustBrightnessContrast(copy, 3, -2 * MeanBrightness(copy));
    // Type 4 with sub-mode 1 puts the mean of blue and green into all three bytes.
    ConvertChannels(copy, 4, 1);
    int threshold = 0;
    const std::vector<bool> dark = DarkRowsOfProfile(copy, true, threshold, false);
    PaintRows(copy, dark);
    int bands = 0;
    // Counts the starts of dark runs: light, dark, dark, light, dark gives 2.
    for (size_t i = 0; i < dark.size(); ++i)
        if (dark[i] && (i == 0 || !dark[i - 1]))
            ++bands;
    RotateBy90(copy, 270);

    // One row is enough for the scan, since whole columns were painted alike. Bytes are compared
    // with exactly 0 and 255.
    const uint8_t *top = copy.Row(0);
    const int w = copy.Width();
    int position = 0;
    const int frameHeight = RoundHalfEven(0.8 * picture.Height());
    for (int band = 1; band <= bands; ++band) {
        int start = position;
        while (start < w && top[3 * start] != 0)
            ++start;
        if (start == w)
            start = position;
        int end = start;
        while (end < w && top[3 * end] != 255)
            ++end;
        // A search that reaches the right edge falls back to its starting point, which leaves a
        // run of width 0 for the check below to drop.
        if (end == w)
            end = start;
        position = end;
        if (end - start <= 10)
            continue;
        RingFrame frame;
        // Three pixels of margin on each side: a run from 40 up to but not including 60 gives left
        // 37 and width 26. Near the left edge left is held at 0 and the width stays.
        frame.width = end - start + 6;
        frame.height = frameHeight;
        frame.left = std::max(0, start - 3);
        // Centres the frame vertically: a picture 100 high gives a frame of 80 with top 10.
        frame.top = std::max(0, RoundHalfEven((picture.Height() - frameHeight) / 2.0));
        frame.FYJIDD = band;
        frame.name = QStringLiteral("Item%1").arg(band, 3, 10, QLatin1Char('0'));
        frames.push_back(frame);
    }
}

MeanBgr MaskedMeanColor(bool markIsBlack, const Bitmap24 &picture, Bitmap24 &mask)
{
    MeanBgr mean;
    const uint8_t mark = markIsBlack ? 0 : 255;
    const uint8_t other = markIsBlack ? 255 : 0;
    const int w = std::min(picture.Width(), mask.Width());
    const int h = std::min(picture.Height(), mask.Height());
    // Number of marked pixels, kept in step with the mask below. It is the divisor of the mean, so
    // with nothing marked the rounds are skipped and the mean stays 0.
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            n += mask.Pixel(x, y)[0] == mark ? 1 : 0;
    for (int round = 0; round < 3 && n > 0; ++round) {
        double sum[3] = {0, 0, 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (mask.Pixel(x, y)[0] == mark)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += picture.Pixel(x, y)[c];
        const double m[3] = {sum[0] / n, sum[1] / n, sum[2] / n};
        // Stored before this round's outliers are unmarked, so the mask can end with fewer marked
        // pixels than the mean was taken from.
        mean = {m[0], m[1], m[2]};
        if (n < 50)
            break;
        double square[3] = {0, 0, 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (mask.Pixel(x, y)[0] == mark)
                    for (int c = 0; c < 3; ++c)
                        square[c] += (picture.Pixel(x, y)[c] - m[c]) * (picture.Pixel(x, y)[c] - m[c]);
        const double deviation[3] = {std::sqrt(square[0] / n), std::sqrt(square[1] / n),
                                     std::sqrt(square[2] / n)};
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint8_t *mp = mask.Pixel(x, y);
                if (mp[0] != mark)
                    continue;
                const uint8_t *p = picture.Pixel(x, y);
                bool outlier = false;
                // One channel is enough: with mean 100 and deviation 10, a value of 121 is
                // rejected and 120 stays.
                for (int c = 0; c < 3; ++c)
                    outlier = outlier || std::fabs(p[c] - m[c]) > 2 * deviation[c];
                if (outlier) {
                    mp[0] = mp[1] = mp[2] = other;
                    --n;
                }
            }
        }
        if (n < 50)
            break;
    }
    return mean;
}

void PaintRingBands(const std::vector<RingBand> &bands, int high, const Bitmap24 &picture, Bitmap24 &out)
{
    out = picture;
    if (out.IsEmpty())
        return;
    // A high beyond the list is cut to its last index; a negative one paints nothing.
    const int last = std::min(high, static_cast<int>(bands.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        const RingBand &band = bands[i];
        const QColor colour = RingCodeColor(QString(band.code)).background;
        // The painted span is not symmetric: centre 100 and width 20 give columns 94 to 108, both
        // included. A band wholly outside the picture ends with from > to and is skipped.
        const int from = std::max(0, RoundHalfEven(band.centre - 0.3 * band.width));
        const int to = std::min(out.Width() - 1, RoundHalfEven(band.centre + 0.4 * band.width));
        if (from > to)
            continue;
        out.View()(cv::Rect(from, 0, to - from + 1, out.Height()))
            .setTo(cv::Scalar(colour.blue(), colour.green(), colour.red()));
    }
}
