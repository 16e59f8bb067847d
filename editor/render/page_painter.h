// Painting a page: a function of the page, given any QPainter (the control's compose buffer, or
// a test's QImage).
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>

#include "document/book_page.h"
#include "render/picture_cache.h"

class QPainter;

namespace editor {

// The spine shade: row 0 of bitmap 203 (176 pixels), each pixel with its colour and alpha
// 255 − (|j − 88| × 200 / 176 × 255 / 100), integer arithmetic.
const QImage& SpineShade();
// Bitmap 207, the 25 × 25 handle button, with its magenta background transparent.
const QImage& HandlePicture();

// Time frame `frame` of a picture file; a null image when it cannot be decoded.
QImage ReadPictureFrame(const QString& path, int frame);

// The background of a page: white, with the background picture (when the file exists)
// stretched over the spread of a content page. Cover pages never show it. The picture comes
// from pictures at its own size when given, else from its file.
QImage MakeBackgroundCache(const BookPage& page, const QString& backgroundImage,
                           PictureCache* pictures = nullptr);

// What composing a page needs besides the page.
struct PageScene {
    const BookPage& page;
    const QImage& backgroundCache;
    QRgb controlColor;             // the blank half of cover pages
    const CQBKObject* selection;   // drawn with its frame and handles; may be null
    bool editingMarks = false;     // the editor's own marks (text that does not fit); never in
                                   // pictures of the book
};

// One paint of the invalid rectangle on the compose buffer: the rectangle is restored from the
// background, then the page's objects are drawn in list order, the spine shade, the blank half
// of a cover page and the selection. Painting is clipped to the invalid rectangle, so the rest
// of the buffer keeps what earlier paints left there.
void ComposePage(QPainter& buffer, const PageScene& scene, const QRect& invalid, DrawHost& host);

// The snapshot composition of book output, on the buffer as the last paint left it: the objects
// once more (clipRect passed to them as the part being drawn), the blank cover half and the
// selection. The background is not restored and the spine shade not drawn again.
void ComposeSnapshot(QPainter& buffer, const PageScene& scene, const QRect& clipRect,
                     DrawHost& host);

// The spine shade stretched over (352, 0, 176, 630), centred on the spine.
void DrawSpineShade(QPainter& painter);
// The left half of a front cover page or the right half of a back cover page, in color.
void FillBlankHalf(QPainter& painter, const BookPage& page, QRgb color);

}  // namespace editor
