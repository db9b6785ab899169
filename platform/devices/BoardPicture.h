#pragma once
// A picture of a whole board at a known resolution, as the simulated camera looks at it: board
// coordinates in mm, x to the right and y upwards, with the picture's bottom-left corner at
// (originX, originY). Pixel centres sit at integer indices.

#include <opencv2/core.hpp>

#include <string>
#include <vector>

struct BoardPicture
{
    cv::Mat image; // 8-bit BGR, top row first
    double pixelsPerMm = 0;
    double originX = 0; // board mm of the picture's bottom-left corner
    double originY = 0;

    bool IsEmpty() const { return image.empty() || pixelsPerMm <= 0; }
    double WidthMm() const { return pixelsPerMm > 0 ? image.cols / pixelsPerMm : 0; }
    double HeightMm() const { return pixelsPerMm > 0 ? image.rows / pixelsPerMm : 0; }
    // Picture pixel (index coordinates) of a board point and back.
    void BoardToPixel(double x, double y, double &px, double &py) const;
    void PixelToBoard(double px, double py, double &x, double &y) const;
};

// Reads a PNG or JPEG board picture. False, with a reason in error and picture unchanged, when the
// name does not end in .png, .jpg or .jpeg, the file cannot be read or decoded, or pixelsPerMm is not
// a positive finite number.
bool LoadBoardPicture(const std::string &fileName, double pixelsPerMm, double originX, double originY,
                      BoardPicture &picture, std::string &error);
// The same from the bytes of a file.
bool DecodeBoardPicture(const std::vector<unsigned char> &bytes, double pixelsPerMm, double originX,
                        double originY, BoardPicture &picture, std::string &error);

// A calibration plate of sizeMm x sizeMm centred on board (0, 0), dark grey, with one bright mark
// at its centre: a disc of 0.3 mm radius with a small square beside it, so the mark has one
// position and one orientation.
BoardPicture CalibrationPlate(double pixelsPerMm, double sizeMm);
