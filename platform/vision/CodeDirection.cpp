#include "platform/vision/CodeDirection.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace VisionLib {

CodeDirection FindCodeDirection(const cv::Mat &picture)
{
    CodeDirection direction;
    if (picture.rows < 5 || picture.cols < 5)
        return direction;
    // Smoothing first takes out the sharp corners of the edges, whose gradients lean to the axes.
    cv::Mat grey;
    cv::GaussianBlur(picture, grey, cv::Size(5, 5), 1.0, 1.0, cv::BORDER_REPLICATE);
    // Every fourth row is enough for a direction. The five-point derivative keeps its gain up to
    // the fine stripes of narrow bars; the three-point one loses gain there the more, the steeper
    // the stripes cross an axis, which bends the direction by degrees. Sums run in 32 bits over
    // stretches short enough not to overflow (derivatives scaled by a quarter), so they vectorise.
    constexpr int kStretch = 1024;
    double xx = 0, yy = 0, xy = 0;
    for (int y = 2; y + 2 < grey.rows; y += 4) {
        const uint8_t *up2 = grey.ptr<uint8_t>(y - 2), *up = grey.ptr<uint8_t>(y - 1),
                      *row = grey.ptr<uint8_t>(y), *down = grey.ptr<uint8_t>(y + 1),
                      *down2 = grey.ptr<uint8_t>(y + 2);
        for (int from = 2; from + 2 < grey.cols; from += kStretch) {
            const int to = std::min(from + kStretch, grey.cols - 2);
            int32_t sxx = 0, syy = 0, sxy = 0;
            for (int x = from; x < to; ++x) {
                const int gx = (8 * (row[x + 1] - row[x - 1]) - (row[x + 2] - row[x - 2])) / 4;
                const int gy = (8 * (down[x] - up[x]) - (down2[x] - up2[x])) / 4;
                sxx += gx * gx;
                syy += gy * gy;
                sxy += gx * gy;
            }
            xx += sxx;
            yy += syy;
            xy += sxy;
        }
    }
    const double energy = xx + yy;
    if (energy <= 0)
        return direction;
    double angle = 0.5 * std::atan2(2 * xy, xx - yy) * 180 / CV_PI;
    if (angle < 0)
        angle += 180;
    direction.angle = angle >= 180 ? 0 : angle;
    direction.coherence = std::hypot(xx - yy, 2 * xy) / energy;
    return direction;
}

ScanPicture TurnPicture(const cv::Mat &grey, double angle)
{
    const double radians = angle * CV_PI / 180, c = std::abs(std::cos(radians)),
                 s = std::abs(std::sin(radians));
    const int width = int(std::ceil(grey.cols * c + grey.rows * s));
    const int height = int(std::ceil(grey.cols * s + grey.rows * c));
    cv::Mat turn =
        cv::getRotationMatrix2D(cv::Point2f((grey.cols - 1) / 2.f, (grey.rows - 1) / 2.f), angle, 1);
    turn.at<double>(0, 2) += (width - grey.cols) / 2.0;
    turn.at<double>(1, 2) += (height - grey.rows) / 2.0;
    ScanPicture picture;
    cv::warpAffine(grey, picture.grey, turn, cv::Size(width, height), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::mean(grey));
    cv::Mat back;
    cv::invertAffineTransform(turn, back);
    const double *m = back.ptr<double>(0), *n = back.ptr<double>(1);
    picture.spans.resize(height);
    for (int v = 0; v < height; ++v) {
        // Source column and row along the row v: m[0] * u + cx and n[0] * u + cy.
        double from = 0, to = width - 1;
        auto limit = [&](double slope, double offset, double high) {
            const double low = 1;
            high -= 2;
            if (std::abs(slope) < 1e-12) {
                if (offset < low || offset > high)
                    to = -1;
                return;
            }
            double a = (low - offset) / slope, b = (high - offset) / slope;
            if (a > b)
                std::swap(a, b);
            from = std::max(from, a);
            to = std::min(to, b);
        };
        limit(m[0], m[1] * v + m[2], grey.cols);
        limit(n[0], n[1] * v + n[2], grey.rows);
        const int start = int(std::ceil(from)), end = int(std::floor(to)) + 1;
        picture.spans[v] = start < end ? cv::Range(start, end) : cv::Range(0, 0);
    }
    return picture;
}

} // namespace VisionLib
