/*
 * Counts the polygon edges crossed by a ray running right from the point and flips the result at
 * each crossing.
 */
#include "foundation/core/Geometry.h"

bool PointInPolygon(const QPoint &point, const std::vector<QPoint> &vertices)
{
    bool inside = false;
    const size_t n = vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const QPoint &p1 = vertices[i];
        const QPoint &p2 = vertices[(i + 1) % n];
        // The half-open test counts a vertex once where the outline passes through it, and it
        // skips horizontal edges, so the division below has a non-zero divisor.
        const bool spans = (p1.y() <= point.y() && point.y() < p2.y()) || (p2.y() <= point.y() && point.y() < p1.y());
        if (!spans)
            continue;
        const double crossX =
            p1.x() + static_cast<double>(p2.x() - p1.x()) * (point.y() - p1.y()) / static_cast<double>(p2.y() - p1.y());
        if (crossX > point.x())
            inside = !inside;
    }
    return inside;
}
