#pragma once
// Code symbols for the reader tests, dark on light: 2/5 Industrial drawn here (ZXing's writer has
// no such type), the other types from ZXing's writer. Header only, for the suites that link OpenCV
// and ZXing.

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace code_symbols {

constexpr uint8_t kDark = 25;
constexpr uint8_t kLight = 230;

// Bar and space widths of a 2/5 Industrial symbol in narrow widths (wide = ratio), first bar first:
// the digits are carried by the bars, every space is narrow.
inline std::vector<double> Industrial25Widths(const std::string &digits, double ratio)
{
    static const char *const patterns[] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                           "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    std::vector<double> widths = {ratio, 1, ratio, 1, 1, 1};
    for (const char d : digits)
        for (const char *p = patterns[d - '0']; *p; ++p) {
            widths.push_back(*p == 'w' ? ratio : 1);
            widths.push_back(1);
        }
    for (const double w : {ratio, 1.0, 1.0, 1.0, ratio})
        widths.push_back(w);
    return widths;
}

// The symbol with narrow elements module pixels wide and quiet modules of light on either side;
// an edge that falls inside a pixel shades it by the part it covers.
inline cv::Mat DrawIndustrial25(const std::string &digits, double module, int height, double ratio = 3,
                                int quiet = 10)
{
    const std::vector<double> widths = Industrial25Widths(digits, ratio);
    double total = 2.0 * quiet;
    for (const double w : widths)
        total += w;
    const int columns = int(std::ceil(total * module - 1e-9));
    std::vector<double> cover(columns, 0.0);
    double x = quiet * module;
    for (size_t i = 0; i < widths.size(); ++i) {
        const double end = x + widths[i] * module;
        if (i % 2 == 0)
            for (int c = int(std::floor(x)); c < columns && c < end; ++c)
                cover[c] += std::min(end, c + 1.0) - std::max(x, double(c));
        x = end;
    }
    cv::Mat image(height, columns, CV_8UC1);
    for (int c = 0; c < columns; ++c)
        image.col(c).setTo(cv::Scalar(std::lround(kLight - cover[c] * (kLight - kDark))));
    return image;
}

// A symbol from ZXing's writer, module pixels per module, height pixels tall (its own height in
// modules when 0), with margin modules of light around it.
inline cv::Mat DrawSymbol(ZXing::BarcodeFormat format, const std::string &text, int module, int height = 0,
                          int margin = 0)
{
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(0).encode(text, 0, 0);
    cv::Mat small(bits.height(), bits.width(), CV_8UC1);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            small.at<uint8_t>(y, x) = bits.get(x, y) ? kDark : kLight;
    cv::Mat big;
    cv::resize(small, big, cv::Size(small.cols * module, height > 0 ? height : small.rows * module), 0, 0,
               cv::INTER_NEAREST);
    if (margin == 0)
        return big;
    cv::Mat framed;
    cv::copyMakeBorder(big, framed, margin * module, margin * module, margin * module, margin * module,
                       cv::BORDER_CONSTANT, cv::Scalar(kLight));
    return framed;
}

inline void AddNoise(cv::Mat &image, double sigma, int seed)
{
    cv::Mat noise(image.size(), CV_16SC1), wide;
    cv::RNG rng(seed);
    rng.fill(noise, cv::RNG::NORMAL, 0, sigma);
    image.convertTo(wide, CV_16SC1);
    wide += noise;
    wide.convertTo(image, CV_8UC1);
}

} // namespace code_symbols
