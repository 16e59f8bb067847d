// Fonts, line heights and the cutting of text into lines or columns, shared by the drawing of
// text blocks and by pagination so that what is measured is what is drawn.
#pragma once

#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>
#include <vector>

class QPainter;

namespace editor {

// The font of a logical font description: face, cell height in pixels (ascent + descent, as a
// Windows font height), style bits (bold, italic, underline, strike-out).
QFont MakeFont(const QString& face, int cellHeight, int styleBits);

// The family's line spacing × em size / em height, from the font's design units, in pixels.
double LineHeight(const QFont& font);

// The whole-pixel height of a line (or width of a column) of the font: text is measured and
// drawn with this one line height, so both agree on how many lines fit.
int LinePixels(const QFont& font);

// How many lines (or columns) of lineHeight pixels fit across extent pixels when each takes
// lineHeight + lineSpace (a pitch below one pixel counts as one). May be 0.
int LinesFitting(int extent, int lineHeight, int lineSpace);

// One line (or column) of a text: the characters [start, start + length). A line ends at a
// word boundary (inside a word only when the word alone is longer than the line) or after a
// hard break (CR LF, CR or LF), which belongs to the line.
struct TextLine {
    int start = 0;
    int length = 0;
    int End() const { return start + length; }
};

// How lines run: horizontal lines top to bottom, or vertical columns of upright characters,
// right to left.
enum class TextFlow { Lines, Columns };

// Cuts text greedily into at most maxLines lines of extent pixels (the line width, or the
// column height for columns). A line always takes at least one character.
std::vector<TextLine> BreakLines(const QString& text, const QFont& font, TextFlow flow,
                                 double extent, int maxLines);

// The lines (or columns) of a text block of size box as it is drawn: the text broken at the
// box's width (or the column height) into the lines that fit across it, at least one.
std::vector<TextLine> BlockLines(const QString& text, const QFont& font, TextFlow flow,
                                 QSize box, int lineSpace);

// Draws one line of text in rect with the alignment along the line (0 near, 1 centre, 2 far);
// hard breaks are not drawn.
void DrawTextLine(QPainter& painter, const QString& text, const TextLine& line, const QFont& font,
                  TextFlow flow, const QRectF& rect, int alignment);

}  // namespace editor
