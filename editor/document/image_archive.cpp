/*
 * Keeps a picture's placement, hit areas and animation clock in step. The unrotated rectangle and
 * the rotation are the source; UpdateGeometry derives the corners, centre, handles and zones from
 * them, and the hit tests and GetBounds read only those derived values. MoveBy, ResizeBy and
 * RotateTo change the source, derive again and report the union of old and new bounds, so code
 * that sets the fields directly must call UpdateGeometry itself. Separately, ProbePicture fills
 * the frame times that AdvanceAnimation counts through.
 */
#include "image_archive.h"

#include <QImageReader>
#include <algorithm>

#include "platform/qstring_path.h"

namespace editor {
namespace {

constexpr int kHandleHalf = 8;      // corner handles are 16 × 16, centred on the corner
constexpr int kZoneOutside = 20;    // rotation zones reach 20 pixels out ...
constexpr int kZoneInside = 8;      // ... and 8 pixels in
// A handle turned by 45 degrees reaches about 8 × 1.414 = 11.3 pixels from its corner, which 12
// still covers.
constexpr int kBoundsMargin = 12;   // room for handles around the bounding box

Quad Square(int left, int top, int right, int bottom) {
    return {QPoint(left, top), QPoint(right, top), QPoint(right, bottom), QPoint(left, bottom)};
}

}  // namespace

// Starts from the upright rectangle on each call, so rounding errors of earlier rotations do not
// add up.
void CImageArchive::UpdateGeometry() {
    const int left = x, top = y, right = x + width, bottom = y + height;
    corners = Square(left, top, right, bottom);
    // Odd sizes round up: a width of 5 puts the centre 3 pixels from the left edge.
    center = QPoint(x + (width + 1) / 2, y + (height + 1) / 2);
    for (std::size_t i = 0; i < 4; ++i) {
        const QPoint c = corners[i];
        cornerHandles[i] =
            Square(c.x() - kHandleHalf, c.y() - kHandleHalf, c.x() + kHandleHalf, c.y() + kHandleHalf);
    }
    rotateZones[0] = Square(left - kZoneOutside, top - kZoneOutside, left + kZoneInside,
                            top + kZoneInside);
    rotateZones[1] = Square(right - kZoneInside, top - kZoneOutside, right + kZoneOutside,
                            top + kZoneInside);
    rotateZones[2] = Square(right - kZoneInside, bottom - kZoneInside, right + kZoneOutside,
                            bottom + kZoneOutside);
    rotateZones[3] = Square(left - kZoneOutside, bottom - kZoneInside, left + kZoneInside,
                            bottom + kZoneOutside);
    if (rotation >= 1) {
        auto turn = [&](Quad& quad) {
            for (QPoint& p : quad) p = RotatePoint(p, center, rotation);
        };
        turn(corners);
        for (Quad& quad : cornerHandles) turn(quad);
        for (Quad& quad : rotateZones) turn(quad);
    }
}

QRect CImageArchive::GetBounds() const {
    return BoundsOf(corners).adjusted(-kBoundsMargin, -kBoundsMargin, kBoundsMargin, kBoundsMargin);
}

bool CImageArchive::HitTest(QPoint point) const { return QuadContains(corners, point); }

// Answers the corner number from 1 to 4 that ResizeBy takes, or 0 for no hit; where handles
// overlap on a small picture, the lowest number wins.
int CImageArchive::HitCornerHandle(QPoint point) const {
    for (int i = 0; i < 4; ++i)
        if (QuadContains(cornerHandles[i], point)) return i + 1;
    return 0;
}

// Upright, each zone contains the whole handle of its corner, so a hit here does not rule out a
// handle hit.
int CImageArchive::HitRotateZone(QPoint point) const {
    for (int i = 0; i < 4; ++i)
        if (QuadContains(rotateZones[i], point)) return i + 1;
    return 0;
}

QRect CImageArchive::MoveBy(QPoint delta) {
    const QRect before = GetBounds();
    x = static_cast<std::int16_t>(x + delta.x());
    y = static_cast<std::int16_t>(y + delta.y());
    center += delta;
    UpdateGeometry();
    return before.united(GetBounds());
}

// The edges opposite the dragged ones stay put. On a refusal the fields are unchanged and
// invalidRect is empty.
bool CImageArchive::ResizeBy(int cornerIndex, QPoint delta, QRect& invalidRect) {
    invalidRect = QRect();
    if (cornerIndex < 1 || cornerIndex > 4) return false;
    // The corner's place after rotation decides which two edges it drags.
    const QPoint g = corners[cornerIndex - 1];
    // For a 100 × 100 picture at (0, 0) turned by 90 degrees, corner 1 sits at (100, 0), right of
    // and above the centre (50, 50), so it is quadrant 2 and drags the right and top edges.
    const int gx = g.x(), gy = g.y(), cx = center.x(), cy = center.y();
    const int quadrant = gx < cx ? (gy < cy ? 1 : 4) : (gy < cy ? 2 : 3);
    int left = x, top = y, right = x + width, bottom = y + height;
    const int dx = delta.x(), dy = delta.y();
    switch (quadrant) {
        case 1:
            left += dx;
            top += dy;
            break;
        case 2:
            right += dx;
            top += gx == cx ? -dy : dy;
            break;
        case 3:
            right += dx;
            bottom += (gx == cx || gy == cy) ? -dy : dy;
            break;
        default:
            left += dx;
            bottom += gy == cy ? -dy : dy;
            break;
    }
    if (left >= right || top >= bottom) return false;  // never empty or inverted
    const QRect before = GetBounds();
    x = static_cast<std::int16_t>(left);
    y = static_cast<std::int16_t>(top);
    width = static_cast<std::int16_t>(right - left);
    height = static_cast<std::int16_t>(bottom - top);
    UpdateGeometry();
    invalidRect = before.united(GetBounds());
    return true;
}

// Turns by how far the pointer has moved round the centre since startAngle, added to
// startRotation, so repeated calls in one drag do not accumulate. The answer is the pointer's
// angle, not the new rotation.
std::int16_t CImageArchive::RotateTo(int startRotation, int startAngle, QPoint point,
                                     QRect& invalidRect) {
    const int angle = PointerAngle(point, center);
    const QRect before = GetBounds();
    // Adding 360 before the second remainder keeps the result in 0 to 359: 60 + 10 - 100 = -30
    // becomes 330.
    rotation = static_cast<std::int16_t>(((angle + startRotation - startAngle) % 360 + 360) % 360);
    UpdateGeometry();
    invalidRect = before.united(GetBounds());
    return static_cast<std::int16_t>(angle);
}

void CImageArchive::ProbePicture() {
    // Opened by the bytes of its name: QImageReader(path) would miss a name that is not UTF-8.
    const auto file = platform::OpenFileForReading(picturePath);
    // The reader does not own the device, so file has to outlive it.
    QImageReader reader(file.get());
    const QSize size = reader.size();
    naturalWidth = static_cast<std::int16_t>(size.isValid() ? size.width() : 0);
    naturalHeight = static_cast<std::int16_t>(size.isValid() ? size.height() : 0);

    // Cleared before the early return, so a still picture keeps no frames from an earlier animated
    // one.
    animated = 0;
    frameCount = 0;
    currentFrame = 0;
    tickCount = 0;
    frameEnds.clear();
    // A picture with a time frame at index 1 is animated.
    if (!reader.supportsAnimation() || reader.imageCount() < 2) return;
    animated = 1;
    frameCount = reader.imageCount();
    // A running sum: delays of 100 and 50 ms store 10 and 15. A negative delay counts as 0, and
    // reading stops at the first frame that fails to decode.
    std::int32_t end = 0;
    while (reader.canRead() && !reader.read().isNull()) {
        // The delay after the frame just read, in milliseconds; the file keeps hundredths.
        end += std::max(reader.nextImageDelay(), 0) / 10;
        frameEnds.push_back(end);
    }
}

// Here pair is an index, 0 or 1. Only the replacement colour changes; the key colour in first
// stays as the one to look for.
bool CImageArchive::SetRecolor(int pair, std::int32_t colorRef) {
    if (colorRef < 0 || pair < 0 || pair > 1) return false;
    recolor = true;
    colorMap[pair].second = ArgbFromColorRef(colorRef);
    return true;
}

// With frameEnds {10, 15}, ten calls count up to 10, the eleventh shows frame 1, five more reach
// 15 and the next returns to frame 0.
bool CImageArchive::AdvanceAnimation() {
    // Also catches a picture without frame times, where frameEnds is empty.
    if (currentFrame < 0 || currentFrame >= static_cast<std::int32_t>(frameEnds.size())) {
        currentFrame = 0;
        return false;
    }
    if (tickCount != frameEnds[currentFrame]) {
        ++tickCount;
        return false;
    }
    const bool lastEnded = currentFrame + 1 == static_cast<std::int32_t>(frameEnds.size());
    currentFrame = currentFrame + 1 >= frameCount ? 0 : currentFrame + 1;
    // The ends are sums from frame 0, so the count runs on across frames and restarts only after
    // the last end.
    if (lastEnded) tickCount = 0;
    return true;
}

}  // namespace editor
