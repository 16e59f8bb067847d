/*
 * Paints a two-page spread of a book and turns mouse and wheel input on it into signals.
 * DrawSpread fits a fixed 880 by 630 area into the target, scales the painter to it and draws each
 * half by its content: blank, cover, picture or text. Text halves are scaled a second time, from
 * device page units to the half. SpreadView only holds what to show (book, spread, highlight,
 * zoom), and each setter asks for a repaint. It turns no pages itself, so whoever receives its
 * signals must call SetSpread.
 */
#include "spread_view.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "reader_layout.h"
#include "reader_texts.h"

namespace reader {
namespace {

const QColor kPaper(0xFB, 0xF8, 0xEF);
// Fills blank halves and whatever a cover leaves free; darkened, it also surrounds the spread in
// the widget.
const QColor kDesk(0x4A, 0x4F, 0x57);
constexpr double kPageMargin = 26;  // around the device page inside a half

// Scales picture to the largest size that fits into while keeping its proportions, then centres
// it. A 100 by 100 picture in a 440 by 630 half becomes 440 by 440 with 95 free above and below.
// An empty picture has no proportions to keep, so the whole target is returned.
QRectF Fitted(QSizeF picture, const QRectF& into) {
    if (picture.isEmpty()) return into;
    const QSizeF size = picture.scaled(into.size(), Qt::KeepAspectRatio);
    return QRectF(into.center().x() - size.width() / 2, into.center().y() - size.height() / 2,
                  size.width(), size.height());
}

// A null image draws nothing, so the colour the caller filled the half with stays visible.
void DrawPicture(QPainter& painter, const QImage& image, const QRectF& half) {
    if (image.isNull()) return;
    painter.drawImage(Fitted(image.size(), half), image);
}

// The book's own font comes first when it names one; the fixed families then stand in for a
// missing font or missing characters. Qt rejects pixel sizes below 1, hence the lower limit.
QFont BookFont(const ReaderBook& book, int pixelSize) {
    QFont font;
    QStringList families;
    if (!book.Attributes().fontName.isEmpty()) families << book.Attributes().fontName;
    families << QStringLiteral("WenQuanYi Micro Hei") << QStringLiteral("DejaVu Sans");
    font.setFamilies(families);
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

// One text page of the device's layout, drawn in the device page's units inside half.
void DrawTextPage(QPainter& painter, ReaderBook& book, int page, const QRectF& half,
                  int highlightStart, int highlightLength) {
    // The extra 12 at the bottom keep the page number clear of the text: in a 630 high half the
    // area ends at 592 and the number's box starts at 598.
    const QRectF area = half.adjusted(kPageMargin, kPageMargin, -kPageMargin, -kPageMargin - 12);
    const QRectF pageRect = Fitted(QSizeF(kDevicePageWidth, kDevicePageHeight), area);
    const double scale = pageRect.width() / kDevicePageWidth;
    const DeviceGeometry& geometry = book.Geometry();
    const QFont font = BookFont(book, book.PixelFontSize());
    const QFontMetricsF metrics(font);
    // The width one Latin letter gets when a run is spaced out below; at least half a unit, even
    // if a is zero.
    const double half_a = std::max(1, geometry.a) / 2.0;
    const bool devicePages = book.DevicePages();

    painter.save();
    painter.translate(pageRect.topLeft());
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(book.Ink());
    const QString& text = book.Text();
    // The wide flag is set only for units from 256 up, and only when layout is not 0. Highlight
    // and glyphs share this function, so the marking always lies exactly behind its character.
    const auto cell = [&](const PlacedCharacter& c, char16_t unit) {
        const Cell at = CharacterCell(c, geometry.layout != 0 && unit >= 256, geometry, devicePages);
        return QRectF(at.x, at.y, at.width, at.height);
    };
    const std::vector<PlacedCharacter> placed = book.PlacePage(page);
    // The highlight is painted before any glyph, since filling afterwards would cover the text.
    if (highlightLength > 0) {
        for (const PlacedCharacter& c : placed) {
            if (c.index >= highlightStart && c.index < highlightStart + highlightLength)
                painter.fillRect(cell(c, text[c.index].unicode()), QColor(0xFF, 0xE0, 0x66));
        }
    }
    const double ascent = metrics.ascent();
    const double glyphHeight = metrics.ascent() + metrics.descent();
    const auto isPlain = [&](const PlacedCharacter& c) {
        const char16_t unit = text[c.index].unicode();
        return unit > 32 && unit < 256;
    };
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const PlacedCharacter& c = placed[i];
        const QChar character = text[c.index];
        // Spaces and control characters leave no ink. A low surrogate was already drawn together
        // with the high one before it.
        if (character.unicode() <= 32 || character.isLowSurrogate()) continue;
        const QRectF box = cell(c, character.unicode());
        // drawText expects the baseline, not the top. In a cell 30 high with ascent 20 and descent
        // 5, the baseline lies 2.5 + 20 = 22.5 below the cell's top.
        const double y = box.top() + (box.height() - glyphHeight) / 2 + ascent;
        if (geometry.layout != 0 && isPlain(c)) {
            // A run of Latin letters is drawn as one word from its first cell, so it reads as a
            // word and still keeps the device's places.
            std::size_t last = i;
            // The run goes on only while characters are on the same line, in adjoining units and
            // plain. A space is not plain, so it ends the word.
            while (last + 1 < placed.size() && placed[last + 1].line == c.line &&
                   placed[last + 1].unit == placed[last].unit + 1 && isPlain(placed[last + 1]))
                ++last;
            QString run;
            for (std::size_t k = i; k <= last; ++k) run.append(text[placed[k].index]);
            // Its letters are spaced to fill the cells the device gives the word.
            const int count = static_cast<int>(last - i + 1);
            // The spare width is shared out per letter: five letters with half_a 12 have 60, so a
            // natural width of 50 gives 2 extra each. The result is negative when the word is too
            // wide.
            const double extra =
                (count * half_a - metrics.horizontalAdvance(run)) / std::max(1, count);
            QFont spaced = font;
            // The limits keep letters from colliding or drifting apart; at 24 pixels they are
            // -2.88 and 7.2. A word that reaches a limit no longer fills its cells exactly.
            spaced.setLetterSpacing(QFont::AbsoluteSpacing,
                                    std::clamp(extra, -0.12 * font.pixelSize(), 0.3 * font.pixelSize()));
            painter.setFont(spaced);
            painter.drawText(QPointF(box.left(), y), run);
            painter.setFont(font);
            // The loop's own increment then moves to the first character after the run.
            i = last;
            continue;
        }
        QString glyph(character);
        // A character outside the basic plane takes two units and must be drawn as one string; the
        // bounds check covers a text that ends in a lone high surrogate.
        if (character.isHighSurrogate() && c.index + 1 < text.size())
            glyph.append(text[c.index + 1]);
        const double advance = metrics.horizontalAdvance(glyph);
        // Wide characters and columns centre each character in its cell.
        const double x = box.center().x() - advance / 2;
        painter.drawText(QPointF(x, y), glyph);
    }
    // Back to the spread's units and the caller's font, because the number below is placed
    // relative to half and not to the device page.
    painter.restore();

    // The page number under the page.
    QFont small = painter.font();
    small.setPixelSize(11);
    painter.setFont(small);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawText(QRectF(half.left(), half.bottom() - kPageMargin - 6, half.width(), 16),
                     Qt::AlignCenter, QString::number(page + 1));
}

// Each special content fills its half and returns; what gets past all four tests is drawn as a
// text page. The highlight matters only there.
void DrawHalf(QPainter& painter, ReaderBook& book, const HalfPage& content, const QRectF& half,
              bool left, int highlightStart, int highlightLength) {
    using Content = HalfPage::Content;
    if (content.content == Content::Blank) {
        painter.fillRect(half, kDesk);
        return;
    }
    if (content.content == Content::Cover) {
        painter.fillRect(half, kDesk);
        if (book.Cover().isNull())
            painter.drawImage(half, MakeCard(book.Summary(), half.size().toSize()));
        else
            DrawPicture(painter, book.Cover(), half);
        return;
    }
    if (content.content == Content::BackCover) {
        painter.fillRect(half, kDesk);
        // Unlike the front cover, a missing back cover gets no card and leaves the plain desk
        // colour.
        DrawPicture(painter, book.BackCover(), half);
        return;
    }
    if (content.content == Content::Picture) {
        painter.fillRect(half, kPaper);
        // A magazine's pages are whole page halves; a picture book's pictures sit on a page.
        DrawPicture(painter, book.Picture(content.page),
                    book.Kind() == BookKind::Magazine
                        ? half
                        : half.adjusted(kPageMargin, kPageMargin, -kPageMargin, -kPageMargin));
        return;
    }
    const QImage& background = left ? book.BackgroundLeft() : book.BackgroundRight();
    if (background.isNull())
        painter.fillRect(half, kPaper);
    else
        painter.drawImage(half, background);
    DrawTextPage(painter, book, content.page, half, highlightStart, highlightLength);
}

}  // namespace

QImage MakeCard(const BookSummary& summary, QSize size) {
    // An image of zero size is null and cannot be painted on, so each side is at least 1.
    QImage card(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // A colour of its own for each book, from its name.
    const QColor colour = QColor::fromHsv(static_cast<int>(qHash(summary.name) % 360), 90, 150);
    card.fill(colour);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Frame, margins and font sizes follow from the width. At 440 wide a unit is 22, the title 35
    // pixels and the lower text 24; the minimums 11 and 9 take over on small cards.
    const double unit = size.width() / 20.0;
    painter.setPen(QPen(colour.lighter(150), std::max(1.0, unit / 4)));
    painter.drawRect(QRectF(unit, unit, size.width() - 2 * unit, size.height() - 2 * unit));
    painter.setPen(Qt::white);
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(std::max(11, static_cast<int>(unit * 1.6)));
    font.setBold(true);
    painter.setFont(font);
    const QRectF inner(2 * unit, 3 * unit, size.width() - 4 * unit, size.height() * 0.5);
    painter.drawText(inner, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, summary.name);
    font.setBold(false);
    font.setPixelSize(std::max(9, static_cast<int>(unit * 1.1)));
    painter.setFont(font);
    const QRectF lower(2 * unit, size.height() * 0.6, size.width() - 4 * unit, size.height() * 0.3);
    painter.drawText(lower, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     (summary.author.isEmpty() ? Tr(Text::NoAuthor) : summary.author) +
                         QStringLiteral("\n\n") + KindName(summary.kind));
    return card;
}

void DrawSpread(QPainter& painter, ReaderBook& book, int index, const QRectF& target,
                int highlightStart, int highlightLength) {
    const auto& spreads = book.Spreads();
    // Returning before save() keeps the painter's state balanced and makes an out-of-range index
    // harmless.
    if (index < 0 || index >= static_cast<int>(spreads.size())) return;
    const QRectF spread = Fitted(QSizeF(kSpreadWidth, kSpreadHeight), target);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(spread.topLeft());
    // From here on all coordinates are in spread pixels. A 1760 by 1300 target gives a scale of 2
    // and a strip of 20 above and below.
    painter.scale(spread.width() / kSpreadWidth, spread.height() / kSpreadHeight);
    const QRectF left(0, 0, kSpreadWidth / 2, kSpreadHeight);
    const QRectF right(kSpreadWidth / 2, 0, kSpreadWidth / 2, kSpreadHeight);
    const Spread& shown = spreads[static_cast<std::size_t>(index)];
    DrawHalf(painter, book, shown.left, left, true, highlightStart, highlightLength);
    DrawHalf(painter, book, shown.right, right, false, highlightStart, highlightLength);
    // The fold between two pages.
    if (shown.left.content != HalfPage::Content::Blank &&
        shown.right.content != HalfPage::Content::Blank) {
        // A soft shadow 28 wide around the middle, from 426 to 454, drawn after both halves so
        // that it darkens their inner edges.
        QLinearGradient fold(kSpreadWidth / 2 - 14, 0, kSpreadWidth / 2 + 14, 0);
        fold.setColorAt(0, QColor(0, 0, 0, 0));
        fold.setColorAt(0.5, QColor(0, 0, 0, 60));
        fold.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(QRectF(kSpreadWidth / 2 - 14, 0, 28, kSpreadHeight), fold);
    }
    painter.restore();
}

SpreadView::SpreadView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Panel_Spread"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
}

// The book is not owned and must stay valid until another or nullptr is set. Spread and highlight
// are reset, so set those after the book; the zoom is kept.
void SpreadView::SetBook(ReaderBook* book) {
    book_ = book;
    spread_ = 0;
    highlightStart_ = -1;
    highlightLength_ = 0;
    update();
}

// The index is stored unchecked; DrawSpread draws nothing for one outside the book.
void SpreadView::SetSpread(int index) {
    spread_ = index;
    update();
}

void SpreadView::SetHighlight(int start, int length) {
    highlightStart_ = start;
    highlightLength_ = length;
    update();
}

// Applies the new zoom to the viewport last given to FitTo. Before the first such call that size
// is empty and the minimum size stays zero.
void SpreadView::SetZoom(double zoom) {
    zoom_ = std::clamp(zoom, 1.0, 4.0);
    FitTo(viewport_);
}

void SpreadView::FitTo(QSize viewport) {
    viewport_ = viewport;
    if (zoom_ <= 1.0 || viewport.isEmpty()) {
        setMinimumSize(0, 0);
    } else {
        // The fitted size is multiplied by the zoom: in an 880 by 630 viewport, zoom 1.5 asks for
        // 1320 by 945.
        const QSizeF fit = QSizeF(kSpreadWidth, kSpreadHeight).scaled(viewport, Qt::KeepAspectRatio);
        setMinimumSize((fit * zoom_).toSize());
    }
    update();
}

// Must use the same margin of 8 and the same fitting as paintEvent, or clicks would no longer
// match the halves on screen.
QRectF SpreadView::SpreadRect() const {
    return Fitted(QSizeF(kSpreadWidth, kSpreadHeight), QRectF(rect()).adjusted(8, 8, -8, -8));
}

void SpreadView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kDesk.darker(140));
    if (book_ != nullptr)
        DrawSpread(painter, *book_, spread_, QRectF(rect()).adjusted(8, 8, -8, -8),
                   highlightStart_, highlightLength_);
}

void SpreadView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QRectF spread = SpreadRect();
    if (!spread.contains(event->position())) return;
    // A click exactly on the middle counts as the right half.
    emit HalfClicked(event->position().x() < spread.center().x());
}

void SpreadView::wheelEvent(QWheelEvent* event) {
    // Zoomed in, the wheel scrolls the page; fitted, it turns pages.
    if (zoom_ > 1.0) {
        // An ignored event passes on to the parent widget, which can then scroll.
        event->ignore();
        return;
    }
    // Fine-grained wheels send less than a notch of 120 at a time, so the rest is carried over:
    // three turns of 50 make 150, which is one step with 30 left.
    wheelRemainder_ += event->angleDelta().y();
    const int steps = wheelRemainder_ / 120;
    wheelRemainder_ -= steps * 120;
    // Qt counts turning away from the user as positive, so the sign is flipped: a delta of -120
    // emits 1, the next page.
    if (steps != 0) emit Wheeled(-steps);
    event->accept();
}

}  // namespace reader
