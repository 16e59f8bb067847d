// How each kind of page object draws itself and its selection.
#include <algorithm>

#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include "document/image_archive.h"
#include "document/text_archive.h"
#include "document/text_box_archive.h"
#include "render/page_painter.h"
#include "render/text_box_layout.h"
#include "render/text_layout.h"

namespace editor {
namespace {

constexpr QRgb kSelectionGrey = 0xFFA9A9A9;
constexpr int kHandleSize = 16;

// Turns the painter so the picture's own rectangle is centred on the origin.
void PictureTransform(QPainter& painter, const CImageArchive& picture) {
    painter.translate(picture.center);
    if (picture.rotation > 0) painter.rotate(picture.rotation);
}

// The picture with the old colour of each pair replaced by the new one (exact ARGB matches).
QImage Recolored(const QImage& source, const std::array<std::pair<QRgb, QRgb>, 2>& colorMap) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            for (const auto& [from, to] : colorMap)
                if (row[x] == from) {
                    row[x] = to;
                    break;
                }
    }
    return image;
}

}  // namespace

void CImageArchive::Draw(QPainter& painter, const QRect& clipRect, DrawHost& host) {
    QPolygon outline;
    for (const QPoint& p : corners) outline << p;
    // A picture outside the part being drawn is not even read.
    if (!QRegion(outline, Qt::OddEvenFill).intersects(clipRect)) return;
    const bool isAnimated = animated == 1;
    // A recoloured picture keeps its own pixels: its key colours are matched exactly.
    const bool recolored = !isAnimated && recolor;
    QImage image = host.LoadPicture(picturePath, isAnimated ? currentFrame : 0,
                                    recolored ? QSize() : QSize(width, height));
    if (isAnimated) host.StartAnimationTimer();
    if (image.isNull()) return;
    if (recolored) image = Recolored(image, colorMap);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    PictureTransform(painter, *this);
    painter.drawImage(QRect(-((width + 1) / 2), -((height + 1) / 2), width, height), image);
    painter.restore();
}

void CImageArchive::DrawSelection(QPainter& painter) const {
    painter.save();
    PictureTransform(painter, *this);
    const QRectF frame(-width / 2.0, -height / 2.0, width, height);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(kSelectionGrey), 2));
    painter.drawRect(frame);
    painter.setPen(QPen(QColor::fromRgba(kSelectionGrey), 1));
    const QPointF half(kHandleSize / 2.0, kHandleSize / 2.0);
    for (const QPointF& corner :
         {frame.topLeft(), frame.topRight(), frame.bottomRight(), frame.bottomLeft()}) {
        const QRectF handle(corner - half, QSizeF(kHandleSize, kHandleSize));
        painter.drawImage(handle, HandlePicture());
        painter.drawEllipse(handle);
    }
    painter.restore();
}

void CTextArchive::Draw(QPainter& painter, const QRect&, DrawHost&) {
    if (text.isEmpty()) return;
    if (dcMode) {
        // A text box's text, laid out as its editor lays it out.
        DrawBoxText(painter, *this);
        return;
    }
    const QFont font = MakeFont(fontFace, fontSize, fontStyle);
    painter.save();
    painter.setPen(QColor::fromRgb(ArgbFromColorRef(fontColor)));
    // Measured line layout: the lines (or columns) that fit the text rectangle, each the
    // whole-pixel line height high and lineSpace apart, as pagination measured them; the first
    // is always drawn.
    const int lineHeight = LinePixels(font);
    const int pitch = std::max(lineSpace + lineHeight, 1);
    const bool columns = direction == 0;
    const auto flow = columns ? TextFlow::Columns : TextFlow::Lines;
    const auto lines = BlockLines(text, font, flow, QSize(width, height), lineSpace);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int step = static_cast<int>(i) * pitch;
        const QRectF lineRect = columns ? QRectF(x + width - lineHeight - step, y, lineHeight, height)
                                        : QRectF(x, y + step, width, lineHeight);
        DrawTextLine(painter, text, lines[i], font, flow, lineRect, alignment);
    }
    painter.restore();
}

void CTextBoxArchive::Draw(QPainter& painter, const QRect& clipRect, DrawHost& host) {
    picture.Draw(painter, clipRect, host);
    textPart.Draw(painter, clipRect, host);
}

}  // namespace editor
