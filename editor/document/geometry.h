// Page geometry shared by the page objects: quadrilaterals, rotation, rounding and colours.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <array>
#include <cstdint>

namespace editor {

// A spread is two halves of 440 × 630 pixels side by side.
constexpr int SpreadWidth = 880;
constexpr int SpreadHeight = 630;
constexpr int HalfWidth = SpreadWidth / 2;

// Four points, clockwise from the top-left one before rotation.
using Quad = std::array<QPoint, 4>;

// The smallest even number not below v for v >= 0: ((v + 1) / 2) × 2, truncating.
constexpr int EvenUp(int v) { return ((v + 1) / 2) * 2; }

// Windows colour value 0x00BBGGRR (top byte ignored) as opaque ARGB 0xFFRRGGBB.
constexpr QRgb ArgbFromColorRef(std::int32_t colorRef) {
    const auto c = static_cast<std::uint32_t>(colorRef);
    return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}

// A rectangle from its edges, right and bottom excluded as in a Windows RECT.
inline QRect RectFromEdges(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

// The upright rectangle of a picture turned by degrees that, once turned about its centre,
// covers place: place itself, or for a quarter turn (90 or 270) the other way round about the
// same centre.
inline QRect QuarterTurnedPlace(const QRect& place, int degrees) {
    if (((degrees % 180) + 180) % 180 != 90) return place;
    return QRect(place.x() + (place.width() - place.height()) / 2,
                 place.y() + (place.height() - place.width()) / 2, place.height(), place.width());
}

// Even-odd test of the pixel at p against a quadrilateral. The pixel's centre is tested, so an
// upright square covers its left and top edges and leaves its right and bottom edges out, as a
// polygon region does.
bool QuadContains(const Quad& quad, QPoint p);

// The bounding box of the points, right and bottom excluded.
QRect BoundsOf(const Quad& quad);

// Turns p about centre by degrees (clockwise on the screen), rounding each coordinate by adding
// 0.5 and truncating toward zero.
QPoint RotatePoint(QPoint p, QPoint centre, double degrees);

// The angle of the pointer p seen from centre: atan(dy / dx) in whole degrees (truncated), plus
// 180 right of the centre, so between -89 and 269. Straight above the centre it is 90, straight
// below 270 (the same direction as -90), on the centre 0.
int PointerAngle(QPoint p, QPoint centre);

}  // namespace editor
