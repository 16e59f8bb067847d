/*
 * Does the integer-pixel maths for shapes that may be turned: hit test, bounding box, rotation of
 * a point and pointer angle. All are pure functions in screen coordinates, where y grows
 * downwards. Doubles appear only inside a calculation; results go back to whole pixels.
 */
#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace editor {

// An edge counts only if its ends lie on different sides of py, so horizontal edges are skipped
// and yj - yi is never zero.
bool QuadContains(const Quad& quad, QPoint p) {
    const double px = p.x() + 0.5;
    const double py = p.y() + 0.5;
    bool inside = false;
    for (std::size_t i = 0, j = quad.size() - 1; i < quad.size(); j = i++) {
        const double xi = quad[i].x(), yi = quad[i].y();
        const double xj = quad[j].x(), yj = quad[j].y();
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

QRect BoundsOf(const Quad& quad) {
    int left = quad[0].x(), right = left, top = quad[0].y(), bottom = top;
    for (const QPoint& p : quad) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return RectFromEdges(left, top, right, bottom);
}

// With y downwards, (10, 0) turned 90 degrees about (0, 0) gives (0, 10).
QPoint RotatePoint(QPoint p, QPoint centre, double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    const double dx = p.x() - centre.x(), dy = p.y() - centre.y();
    const double x = centre.x() + dx * c - dy * s;
    const double y = centre.y() + dx * s + dy * c;
    return QPoint(static_cast<int>(x + 0.5), static_cast<int>(y + 0.5));
}

// Left is 0 and angles grow clockwise; dx = dy = 10 gives 45 + 180 = 225.
int PointerAngle(QPoint p, QPoint centre) {
    const int dx = p.x() - centre.x();
    const int dy = p.y() - centre.y();
    if (dx == 0) return dy < 0 ? 90 : dy > 0 ? 270 : 0;
    const int angle = static_cast<int>(std::atan(static_cast<double>(dy) / dx) * 180.0 / std::numbers::pi);
    return dx > 0 ? angle + 180 : angle;
}

}  // namespace editor
