#pragma once
// Plane geometry shared by the document and the helper object.

#include <QPoint>
#include <vector>

// True when the point lies inside the closed polygon (even-odd rule on the crossings of a ray to the
// right; points on a border count by the half-open spans of the edges).
bool PointInPolygon(const QPoint &point, const std::vector<QPoint> &vertices);
