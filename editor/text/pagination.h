// Laying a text book's text out into blocks on content spreads.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

#include "document/book_document.h"
#include "render/text_layout.h"

namespace editor {

// Blocks are measured at most this many characters at a time.
constexpr int kMeasureChunk = 2000;

// The text area of a half page from the margins: (left, top) sized
// (440 − right − left) × (630 − bottom − top).
QRect HalfPageTextArea(const BookDocument& book);

// The area the measurement uses: with lines (horizontal) the height becomes
// lineHeight × trunc(height / (lineSpace + lineHeight)); with columns the width does the same.
// The measurement knows nothing of the extra space, so this makes it fit exactly the lines or
// columns that fit when drawn with it.
QSize MeasuringArea(QSize area, int lineHeight, int lineSpace, TextFlow flow);

// How the text settings of a book measure.
struct TextMeasure {
    QFont font;
    int lineHeight = 1;  // rounded to whole pixels
    TextFlow flow = TextFlow::Lines;
    QSize area;          // the measuring area
    int lines = 0;       // lines (or columns) a block holds
};
TextMeasure MeasureSettings(const BookDocument& book);

// Cuts text into blocks that fill one half page each, at most maxBlocks (-1: all). Each block
// takes at least one character, so the cutting always ends.
std::vector<TextLine> SplitIntoBlocks(const QString& text, const TextMeasure& measure,
                                      int maxBlocks = -1);

// The spreads holding the blocks: block k on spread k / 2, the first of a spread on the left
// half of a horizontal book and on the right half of a vertical one. Each block becomes a text
// block with the book's text settings; fillState is 0 after an even block, 2 after an odd one.
std::vector<std::unique_ptr<BookPage>> LayOutBlocks(const QString& text,
                                                    const std::vector<TextLine>& blocks,
                                                    const BookDocument& book);

// All of the above: the content spreads of text (none for an empty text), at most maxBlocks
// blocks (-1: all).
std::vector<std::unique_ptr<BookPage>> Paginate(const QString& text, const BookDocument& book,
                                                int maxBlocks = -1);

}  // namespace editor
