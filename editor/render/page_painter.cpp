/*
 * Composes a page spread from back to front: background, objects, spine shade, the blank half of a
 * cover, then the selection. MakeBackgroundCache renders the background ahead of time and
 * ComposePage copies the invalid part back from it, so cache and buffer must share one coordinate
 * system. The two bitmap pictures are built on first use and kept in function statics.
 * ComposeSnapshot relies on an earlier paint having left background and shade in the buffer.
 */
#include "page_painter.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <cstdlib>

#include "document/geometry.h"
#include "document/text_box_archive.h"
#include "render/text_box_layout.h"
#include "platform/qstring_path.h"
#include "render/picture_cache.h"

namespace editor {
namespace {

constexpr int kShadeWidth = 176;
constexpr int kShadeCentre = 88;

QImage MakeSpineShade() {
    const QImage source = QImage(QStringLiteral(":/qbkmakerctl/bitmap203.bmp"))
                              .convertToFormat(QImage::Format_RGB32);
    QImage shade(kShadeWidth, 1, QImage::Format_ARGB32);
    for (int j = 0; j < kShadeWidth; ++j) {
        // Integer steps, taken left to right: j = 88 gives alpha 255, j = 44 gives 255 - 50 * 255
        // / 100 = 128, and j = 0 gives 0. Column 88 is not the exact middle of 176 columns, so the
        // right end, j = 175, stops at 6.
        const int alpha = 255 - (std::abs(j - kShadeCentre) * 200 / kShadeWidth * 255 / 100);
        // Columns beyond the bitmap's width count as white, also when it did not load and its
        // width is 0, so the shade keeps its full size.
        const QRgb colour = j < source.width() ? source.pixel(j, 0) : qRgb(255, 255, 255);
        shade.setPixel(j, 0, qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha));
    }
    return shade;
}

QImage MakeHandlePicture() {
    QImage handle = QImage(QStringLiteral(":/qbkmakerctl/bitmap207.bmp"))
                        .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < handle.height(); ++y)
        for (int x = 0; x < handle.width(); ++x)
            if (handle.pixel(x, y) == 0xFFFF00FFu) handle.setPixel(x, y, 0);
    return handle;
}

}  // namespace

const QImage& SpineShade() {
    static const QImage shade = MakeSpineShade();
    return shade;
}

const QImage& HandlePicture() {
    static const QImage handle = MakeHandlePicture();
    return handle;
}

QImage ReadPictureFrame(const QString& path, int frame) {
    PathImageReader picture(path);
    return ReadFrame(picture.Reader(), frame);
}

QImage MakeBackgroundCache(const BookPage& page, const QString& backgroundImage,
                           PictureCache* pictures) {
    QImage cache(SpreadWidth, SpreadHeight, QImage::Format_RGB32);
    cache.fill(Qt::white);
    if (page.pageKind == kPageContent && !backgroundImage.isEmpty() &&
        platform::IsRegularFileAt(backgroundImage)) {
        QPainter painter(&cache);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The invalid QSize() asks the cache for the picture's own size; the painter does the
        // stretching. A picture that cannot be decoded is null and draws nothing, which leaves the
        // page white.
        painter.drawImage(QRect(0, 0, SpreadWidth, SpreadHeight),
                          pictures != nullptr ? pictures->Picture(backgroundImage, 0, QSize())
                                              : ReadPictureFrame(backgroundImage, 0));
    }
    return cache;
}

void DrawSpineShade(QPainter& painter) {
    painter.drawImage(QRect(HalfWidth - kShadeWidth / 2, 0, kShadeWidth, SpreadHeight),
                      SpineShade());
}

void FillBlankHalf(QPainter& painter, const BookPage& page, QRgb color) {
    if (page.pageKind == kPageFrontCover)
        painter.fillRect(QRect(0, 0, HalfWidth, SpreadHeight), QColor::fromRgb(color));
    else if (page.pageKind == kPageBackCover)
        painter.fillRect(QRect(HalfWidth, 0, HalfWidth, SpreadHeight), QColor::fromRgb(color));
}

void ComposePage(QPainter& buffer, const PageScene& scene, const QRect& invalid, DrawHost& host) {
    buffer.save();
    buffer.setClipRect(invalid);
    // Source mode replaces the old pixels instead of blending with them. SourceOver must be back
    // before the objects draw, or their transparent pixels would wipe out the background.
    buffer.setCompositionMode(QPainter::CompositionMode_Source);
    buffer.drawImage(invalid, scene.backgroundCache, invalid);
    buffer.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const auto& object : scene.page.objects) object->Draw(buffer, invalid, host);
    DrawSpineShade(buffer);
    FillBlankHalf(buffer, scene.page, scene.controlColor);
    if (scene.selection != nullptr) scene.selection->DrawSelection(buffer);
    if (scene.editingMarks) {
        for (const auto& object : scene.page.objects) {
            const auto* box = dynamic_cast<const CTextBoxArchive*>(object.get());
            if (box == nullptr) continue;
            const QRect area = box->textPart.Rect();
            // The mark reaches about 6 pixels past the corner, so the area is widened by 8 for
            // this test. It comes first because BoxTextOverflows lays the text out again.
            if (invalid.intersects(area.adjusted(-8, -8, 8, 8)) && BoxTextOverflows(box->textPart))
                DrawOverflowMark(buffer, area);
        }
    }
    buffer.restore();
}

void ComposeSnapshot(QPainter& buffer, const PageScene& scene, const QRect& clipRect,
                     DrawHost& host) {
    buffer.save();
    for (const auto& object : scene.page.objects) object->Draw(buffer, clipRect, host);
    FillBlankHalf(buffer, scene.page, scene.controlColor);
    if (scene.selection != nullptr) scene.selection->DrawSelection(buffer);
    buffer.restore();
}

}  // namespace editor
