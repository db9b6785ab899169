#pragma once
// Reading "2/5 Industrial" bar codes (Industrial 2 of 5): digits only, five bars per digit of which
// two are wide, every space narrow; start bars wide-wide-narrow, stop bars wide-narrow-wide. The
// picture is scanned along rows (and along columns when turned codes are allowed), in both
// directions; a text counts when two scan lines agree on it. Dark bars on a light ground. Each line
// is cut at the grey level of its own edges; a symbol needs light quiet zones inside the picture on
// both sides, so a picture that cuts a symbol reads as nothing rather than as the part it shows.

#include "platform/vision/ScanLine.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace VisionLib {

struct Industrial25Options
{
    bool tryTurned = true;   // also scan columns (codes turned by a quarter)
    bool checkDigit = false; // the last digit is a check digit (weights 3 and 1 from the right), verified
                             // and kept in the text
};

// The texts read from a grey image (CV_8UC1), the one agreed on by most scan lines first; empty when
// nothing was read. Raises VisionError for an image that is not grey.
std::vector<std::string> ReadIndustrial25(const cv::Mat &grey, const Industrial25Options &options);

// As ReadIndustrial25, along the rows only and within each row's span (a turned picture); tryTurned
// is not used. Raises VisionError for an image that is not grey or spans that do not fit its rows.
std::vector<std::string> ReadIndustrial25Rows(const ScanPicture &picture, const Industrial25Options &options);

} // namespace VisionLib
