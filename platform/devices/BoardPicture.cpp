#include "platform/devices/BoardPicture.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>

void BoardPicture::BoardToPixel(double x, double y, double &px, double &py) const
{
    px = (x - originX) * pixelsPerMm - 0.5;
    py = image.rows - (y - originY) * pixelsPerMm - 0.5;
}

void BoardPicture::PixelToBoard(double px, double py, double &x, double &y) const
{
    x = originX + (px + 0.5) / pixelsPerMm;
    y = originY + (image.rows - py - 0.5) / pixelsPerMm;
}

namespace {

bool ValidGeometry(double pixelsPerMm, double originX, double originY, std::string &error)
{
    if (!std::isfinite(pixelsPerMm) || pixelsPerMm <= 0) {
        error = "pixels per mm must be a positive number";
        return false;
    }
    if (!std::isfinite(originX) || !std::isfinite(originY)) {
        error = "origin must be a finite position";
        return false;
    }
    return true;
}

} // namespace

bool DecodeBoardPicture(const std::vector<unsigned char> &bytes, double pixelsPerMm, double originX,
                        double originY, BoardPicture &picture, std::string &error)
{
    if (!ValidGeometry(pixelsPerMm, originX, originY, error))
        return false;
    if (bytes.empty()) {
        error = "empty picture file";
        return false;
    }
    cv::Mat image;
    try {
        image = cv::imdecode(bytes, cv::IMREAD_COLOR);
    } catch (const cv::Exception &e) {
        error = std::string("picture cannot be decoded: ") + e.what();
        return false;
    }
    if (image.empty() || image.type() != CV_8UC3) {
        error = "picture cannot be decoded";
        return false;
    }
    picture.image = image;
    picture.pixelsPerMm = pixelsPerMm;
    picture.originX = originX;
    picture.originY = originY;
    return true;
}

bool LoadBoardPicture(const std::string &fileName, double pixelsPerMm, double originX, double originY,
                      BoardPicture &picture, std::string &error)
{
    std::string lower = fileName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto endsWith = [&](const std::string &suffix) {
        return lower.size() >= suffix.size() &&
               lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (!endsWith(".png") && !endsWith(".jpg") && !endsWith(".jpeg")) {
        error = "board picture must be a PNG or JPEG file: " + fileName;
        return false;
    }
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        error = "board picture cannot be opened: " + fileName;
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (!DecodeBoardPicture(bytes, pixelsPerMm, originX, originY, picture, error)) {
        error += ": " + fileName;
        return false;
    }
    return true;
}

BoardPicture CalibrationPlate(double pixelsPerMm, double sizeMm)
{
    BoardPicture plate;
    const int side = std::max(1, static_cast<int>(std::lround(sizeMm * pixelsPerMm)));
    plate.image = cv::Mat(side, side, CV_8UC3, cv::Scalar::all(60));
    plate.pixelsPerMm = pixelsPerMm;
    plate.originX = -side / pixelsPerMm / 2;
    plate.originY = -side / pixelsPerMm / 2;
    double cx = 0, cy = 0;
    plate.BoardToPixel(0, 0, cx, cy);
    const cv::Point centre(static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)));
    cv::circle(plate.image, centre, static_cast<int>(std::lround(0.3 * pixelsPerMm)), cv::Scalar::all(220),
               cv::FILLED, cv::LINE_AA);
    const int square = static_cast<int>(std::lround(0.15 * pixelsPerMm));
    const cv::Point corner = centre + cv::Point(static_cast<int>(std::lround(0.35 * pixelsPerMm)),
                                                -static_cast<int>(std::lround(0.5 * pixelsPerMm)));
    cv::rectangle(plate.image, cv::Rect(corner.x, corner.y, square, square), cv::Scalar::all(220), cv::FILLED);
    return plate;
}
