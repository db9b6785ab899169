#pragma once
// Scan lines through bar codes. A line is cut into dark and light runs at the grey level of its
// own strong edges, so the threshold comes from the bars and spaces of a symbol and not from a dark
// board or a bright surround that fills most of the line. A picture to scan may show the original
// picture only in part of each row (a turned copy); the rest never counts as a quiet zone.

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

namespace VisionLib {

struct ScanRun
{
    bool dark;
    int length;
};

// The median of the grey levels halfway across the strong edges of the line (those steeper than a
// quarter of the line's grey range and than minContrast); -1 when the line spans less than
// minContrast grey levels or has fewer than minEdges such edges.
int EdgeThreshold(const uint8_t *line, int length, int minContrast, int minEdges = 4);

// The runs of the line, dark where the grey level is at most the threshold.
std::vector<ScanRun> RunsOf(const uint8_t *line, int length, int threshold);

// A grey picture with, per row, the columns that show the original picture (all when spans is
// empty).
struct ScanPicture
{
    cv::Mat grey;
    std::vector<cv::Range> spans;

    bool Shows(int x, int y) const;
};

// Whether the bar code found from start to stop (the outer edges of its first and last bars) has
// light quiet zones of at least quietNarrows narrow elements before start and after stop, inside
// the part of the picture that shows the original; the narrow width is measured along the code.
bool HasQuietZones(const ScanPicture &picture, cv::Point2f start, cv::Point2f stop, double quietNarrows);

} // namespace VisionLib
