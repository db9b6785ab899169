/*
 * Decides by matrix type which images the vision layer accepts, one or three channels of 8 bits,
 * and smooths accepted ones with a box filter whose OpenCV failures come out as VisionError.
 */
#include "platform/vision/ImageOps.h"

#include "platform/vision/VisionError.h"

#include <opencv2/imgproc.hpp>

#include <string>

namespace VisionLib {

bool IsGreyImage(const cv::Mat &image)
{
    return !image.empty() && image.type() == CV_8UC1;
}

bool IsColorImage(const cv::Mat &image)
{
    return !image.empty() && image.type() == CV_8UC3;
}

void RequireByteImage(const cv::Mat &image, const char *operatorName)
{
    if (!IsGreyImage(image) && !IsColorImage(image))
        throw VisionError(std::string(operatorName) + ": needs a non-empty 8-bit grey or colour image");
}

cv::Mat MeanImage(const cv::Mat &image, int width, int height)
{
    RequireByteImage(image, "MeanImage");
    if (width < 1 || height < 1)
        throw VisionError("MeanImage: mask size must be at least 1 x 1");
    cv::Mat out;
    try {
        // The anchor (-1, -1) centres the window; this border mode mirrors about the edge pixel
        // without repeating it, so a row a b c continues with b beyond a.
        cv::blur(image, out, cv::Size(width, height), cv::Point(-1, -1), cv::BORDER_REFLECT_101);
    } catch (const cv::Exception &e) {
        throw VisionError(std::string("MeanImage: ") + e.what());
    }
    return out;
}

} // namespace VisionLib
