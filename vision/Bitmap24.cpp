/*
 * Holds a picture as 8-bit BGR: grey and BGRA matrices are converted on the way in, copies clone
 * the pixels, and comparison checks sizes before bytes.
 */
#include "vision/Bitmap24.h"

#include <opencv2/imgproc.hpp>

Bitmap24::Bitmap24(int width, int height)
{
    SetSize(width, height);
}

Bitmap24::Bitmap24(const cv::Mat &mat)
{
    if (mat.empty())
        return;
    if (mat.type() == CV_8UC3) {
        m_mat = mat;
    } else if (mat.type() == CV_8UC1) {
        cv::cvtColor(mat, m_mat, cv::COLOR_GRAY2BGR);
    } else if (mat.type() == CV_8UC4) {
        cv::cvtColor(mat, m_mat, cv::COLOR_BGRA2BGR);
    } else {
        cv::Mat eight;
        // Only the depth changes here, and values saturate: a 16-bit grey 300 becomes 255. The
        // second construction then handles the channel count.
        mat.convertTo(eight, CV_8U);
        *this = Bitmap24(eight);
    }
}

Bitmap24::Bitmap24(const Bitmap24 &other) : m_mat(other.m_mat.clone()) {}

Bitmap24 &Bitmap24::operator=(const Bitmap24 &other)
{
    if (this != &other)
        m_mat = other.m_mat.clone();
    return *this;
}

void Bitmap24::SetSize(int width, int height)
{
    if (width < 1 || height < 1)
        m_mat = cv::Mat();
    else
        m_mat = cv::Mat(height, width, CV_8UC3, cv::Scalar(0, 0, 0));
}

bool Bitmap24::operator==(const Bitmap24 &other) const
{
    if (Width() != other.Width() || Height() != other.Height())
        return false;
    if (IsEmpty())
        return true;
    // The largest absolute byte difference is zero only when all pixels match.
    return cv::norm(m_mat, other.m_mat, cv::NORM_INF) == 0;
}
