// Outside pixels through the Industrial 2 of 5 decoder: byte 0 holds the options (bit 0 turned
// codes, bit 1 check digit, bit 2 also a copy turned by 12 degrees times bits 3 to 7, read along its
// rows) and byte 1 the picture's width, the rest its grey rows. Whatever is read must be digits only.
#include "platform/vision/Industrial25.h"
#include "platform/vision/CodeDirection.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    VisionLib::Industrial25Options options;
    options.tryTurned = (data[0] & 1) != 0;
    options.checkDigit = (data[0] & 2) != 0;
    const int width = data[1] == 0 ? 1 : data[1];
    const int height = int((size - 2) / width);
    if (height < 1)
        return 0;
    cv::Mat grey(height, width, CV_8UC1);
    std::memcpy(grey.data, data + 2, size_t(width) * height);
    auto digitsOnly = [](const std::vector<std::string> &texts) {
        for (const std::string &text : texts)
            for (const char c : text)
                if (c < '0' || c > '9')
                    std::abort();
    };
    digitsOnly(VisionLib::ReadIndustrial25(grey, options));
    if (data[0] & 4)
        digitsOnly(
            VisionLib::ReadIndustrial25Rows(VisionLib::TurnPicture(grey, 12.0 * (data[0] >> 3)), options));
    return 0;
}
