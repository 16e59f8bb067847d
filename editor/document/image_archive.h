// A picture on a page: its rectangle, rotation, handles, link, colour remap and animation.
#pragma once

#include <QRgb>
#include <array>
#include <utility>
#include <vector>

#include "geometry.h"
#include "qbk_object.h"

namespace editor {

class CImageArchive : public CQBKObject {
public:
    // Key colours of the frame pictures text boxes use: pair 1 the frame, pair 2 the background.
    static constexpr QRgb kFrameKeyColor = 0xFF24211D;
    static constexpr QRgb kBackKeyColor = 0xFFDDDDDC;

    std::int16_t x = 0, y = 0;  // top-left corner of the unrotated rectangle
    std::int16_t width = 0, height = 0;
    std::int16_t rotation = 0;  // degrees clockwise; below 1 means no rotation
    LinkFields link;
    QString picturePath;  // read through the control's picture cache at draw
    std::int16_t naturalWidth = 0, naturalHeight = 0;  // pixel size of the file, 0 if undecodable
    bool recolor = false;
    std::array<std::pair<QRgb, QRgb>, 2> colorMap{{{kFrameKeyColor, kFrameKeyColor},
                                                  {kBackKeyColor, kBackKeyColor}}};
    // After rotation; corners, handles and zones go top-left, top-right, bottom-right,
    // bottom-left.
    Quad corners{};
    QPoint center;
    std::array<Quad, 4> rotateZones{};
    std::array<Quad, 4> cornerHandles{};
    // Animation: frameEnds[i] is the sum of the delays of frames 0 to i, in hundredths of a
    // second.
    std::int16_t animated = 0;
    std::int32_t frameCount = 0;
    std::int32_t currentFrame = 0;
    std::int32_t tickCount = 0;
    std::vector<std::int32_t> frameEnds;

    // Drawn in render/object_drawing.cpp.
    void Draw(QPainter& painter, const QRect& clipRect, DrawHost& host) override;
    void DrawSelection(QPainter& painter) const override;
    std::int16_t GetKind() const override { return kKindPicture; }
    std::int16_t RotateTo(int startRotation, int startAngle, QPoint point,
                          QRect& invalidRect) override;
    bool HitTest(QPoint point) const override;
    QRect MoveBy(QPoint delta) override;
    bool ResizeBy(int cornerIndex, QPoint delta, QRect& invalidRect) override;
    int HitRotateZone(QPoint point) const override;
    int HitCornerHandle(QPoint point) const override;
    void UpdateGeometry() override;
    QRect GetBounds() const override;
    std::int16_t GetLink(QString& url, std::int16_t& page) const override {
        return link.Get(url, page);
    }
    std::int16_t GetLinkKind() const override { return link.linkKind; }
    void ClearLink() override { link.Clear(); }

    // Reads the pixel size and the time frames of picturePath: natural size (0 × 0 when the
    // file cannot be decoded) and, when it has a second frame, the animation fields.
    void ProbePicture();

    // Recolouring: a colour c >= 0 (Windows colour value) becomes the new colour of its key
    // pair and switches recolouring on; a negative one leaves the pair alone. Answers whether
    // the pair changed.
    bool SetRecolor(int pair, std::int32_t colorRef);

    // One tick of the animation timer: counts the tick or moves to the next frame. Answers true
    // when the frame shown changed.
    bool AdvanceAnimation();

    // The unrotated rectangle.
    QRect Rect() const { return QRect(x, y, width, height); }
};

}  // namespace editor
