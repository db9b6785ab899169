#pragma once
// The picture model of the whole system: 24-bit pixels in the byte order blue, green, red, rows
// addressed top row first. A value type over a cv::Mat of CV_8UC3: copying a Bitmap24 copies the
// pixels, so a picture handed to another thread or cached is never changed behind its owner's
// back; View() gives a cv::Mat header on the same pixels for code that works without copies.
// The bottom-up, 4-byte-padded row layout matters only where a bitmap's own stream is written.

#include <opencv2/core.hpp>

#include <cstdint>

class Bitmap24
{
public:
    Bitmap24() = default;
    // A black picture; a width or height below 1 gives an empty picture.
    Bitmap24(int width, int height);
    // Takes the pixels of mat (shared, not copied); a mat of another type is converted to 8-bit BGR.
    explicit Bitmap24(const cv::Mat &mat);

    Bitmap24(const Bitmap24 &other);
    Bitmap24 &operator=(const Bitmap24 &other);
    Bitmap24(Bitmap24 &&other) noexcept = default;
    Bitmap24 &operator=(Bitmap24 &&other) noexcept = default;

    int Width() const { return m_mat.cols; }
    int Height() const { return m_mat.rows; }
    bool IsEmpty() const { return m_mat.cols < 1 || m_mat.rows < 1; }

    // New size with black pixels (the old content is dropped).
    void SetSize(int width, int height);

    uint8_t *Row(int y) { return m_mat.ptr<uint8_t>(y); }
    const uint8_t *Row(int y) const { return m_mat.ptr<uint8_t>(y); }
    uint8_t *Pixel(int x, int y) { return m_mat.ptr<uint8_t>(y) + 3 * x; }
    const uint8_t *Pixel(int x, int y) const { return m_mat.ptr<uint8_t>(y) + 3 * x; }

    // The pixels as an OpenCV matrix (8-bit, three channels, BGR), shared with this bitmap.
    cv::Mat &View() { return m_mat; }
    const cv::Mat &View() const { return m_mat; }

    bool operator==(const Bitmap24 &other) const;
    bool operator!=(const Bitmap24 &other) const { return !(*this == other); }

private:
    cv::Mat m_mat;
};
