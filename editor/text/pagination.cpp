/*
 * Turns a book's text and its margin, font and direction settings into spreads of one or two text
 * blocks. Paginate runs the chain: MeasureSettings works out how much a half page holds,
 * SplitIntoBlocks cuts the text into ranges of that size, and LayOutBlocks copies each range into
 * a placed block. The ranges are offsets into the text, so LayOutBlocks needs the same text that
 * was split.
 */
#include "pagination.h"

#include <algorithm>
#include <cmath>

#include "document/geometry.h"
#include "document/text_archive.h"

namespace editor {

QRect HalfPageTextArea(const BookDocument& book) {
    return QRect(book.leftMargin, book.topMargin, HalfWidth - book.rightMargin - book.leftMargin,
                 SpreadHeight - book.bottomMargin - book.topMargin);
}

// The division drops a part line: height 590, line height 20 and line space 5 give a pitch of 25,
// 23 lines and a height of 460.
QSize MeasuringArea(QSize area, int lineHeight, int lineSpace, TextFlow flow) {
    // A pitch below one pixel (a negative line space) is taken as one.
    const int pitch = std::max(lineSpace + lineHeight, 1);
    if (flow == TextFlow::Lines) return QSize(area.width(), lineHeight * (area.height() / pitch));
    return QSize(lineHeight * (area.width() / pitch), area.height());
}

TextMeasure MeasureSettings(const BookDocument& book) {
    TextMeasure measure;
    measure.font = MakeFont(book.textFontFamily, book.textFontSize, book.textFontStyle);
    // The line height the text blocks are drawn with (render/object_drawing.cpp).
    measure.lineHeight = LinePixels(measure.font);
    measure.flow = book.readingDirection != 0 ? TextFlow::Lines : TextFlow::Columns;
    const QSize area = HalfPageTextArea(book).size();
    measure.area = MeasuringArea(area, measure.lineHeight, book.textLineSpace, measure.flow);
    // The count starts from the full area, since LinesFitting adds the line space itself; the
    // shrunk measure.area would lose that space twice.
    measure.lines =
        LinesFitting(measure.flow == TextFlow::Lines ? area.height() : area.width(),
                     measure.lineHeight, book.textLineSpace);
    return measure;
}

std::vector<TextLine> SplitIntoBlocks(const QString& text, const TextMeasure& measure,
                                      int maxBlocks) {
    std::vector<TextLine> blocks;
    const int size = static_cast<int>(text.size());
    const double extent =
        measure.flow == TextFlow::Lines ? measure.area.width() : measure.area.height();
    int at = 0;
    while (at < size && (maxBlocks < 0 || static_cast<int>(blocks.size()) < maxBlocks)) {
        // No block is longer than kMeasureChunk characters, even where the half page has room for
        // more.
        const QString chunk = text.mid(at, kMeasureChunk);
        const auto lines = BreakLines(chunk, measure.font, measure.flow, extent, measure.lines);
        const int fitted = lines.empty() ? 0 : lines.back().End();
        // With no fitted line the block still takes one character, or at would stand still and the
        // loop would not end.
        const int length = std::max(fitted, 1);
        blocks.push_back({at, length});
        at += length;
    }
    return blocks;
}

std::vector<std::unique_ptr<BookPage>> LayOutBlocks(const QString& text,
                                                    const std::vector<TextLine>& blocks,
                                                    const BookDocument& book) {
    std::vector<std::unique_ptr<BookPage>> spreads;
    const bool horizontal = book.readingDirection != 0;
    // One more than the half page, cut to an even number, rounds the size up: margins 20 and 21
    // leave 399 of 440 and give 400.
    const int width = ((441 - book.rightMargin - book.leftMargin) / 2) * 2;
    const int height = ((631 - book.bottomMargin - book.topMargin) / 2) * 2;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const bool even = k % 2 == 0;
        if (even) spreads.push_back(std::make_unique<BookPage>(kPageContent));
        BookPage& spread = *spreads.back();
        auto block = std::make_unique<CTextArchive>();
        block->fontFace = book.textFontFamily;
        block->fontSize = book.textFontSize;
        block->fontStyle = book.textFontStyle;
        block->alignment = static_cast<std::uint8_t>(book.textFormat);
        block->fontColor = book.textFontColor;
        block->lineSpace = book.textLineSpace;
        block->direction = book.readingDirection;
        // Horizontal books fill left then right, vertical ones right then left.
        const bool leftHalf = even == horizontal;
        block->x = static_cast<std::int16_t>(book.leftMargin + (leftHalf ? 0 : HalfWidth));
        block->y = static_cast<std::int16_t>(book.topMargin);
        block->width = static_cast<std::int16_t>(width);
        block->height = static_cast<std::int16_t>(height);
        block->dcMode = false;
        block->text = text.mid(blocks[k].start, blocks[k].length);
        spread.Append(std::move(block));
        // An odd block overwrites the 0 its even partner set, so 0 remains just on a last spread
        // with one block.
        spread.fillState = even ? 0 : 2;
    }
    return spreads;
}

std::vector<std::unique_ptr<BookPage>> Paginate(const QString& text, const BookDocument& book,
                                                int maxBlocks) {
    if (text.isEmpty()) return {};
    return LayOutBlocks(text, SplitIntoBlocks(text, MeasureSettings(book), maxBlocks), book);
}

}  // namespace editor
