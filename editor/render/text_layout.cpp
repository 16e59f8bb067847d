/*
 * Splits text into horizontal lines or upright columns and draws them one at a time. BlockLines
 * works out how many fit a box and passes that limit to BreakLines, which picks the breaker for
 * the flow; DrawTextLine then paints one of the resulting ranges. A range is a start and a length
 * in the original text, so drawing needs the same string that was broken. Fonts must be sized in
 * pixels, as MakeFont does, because the column advance and LineHeight read pixelSize().
 */
#include "text_layout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace editor {
namespace {

constexpr char16_t kLineSeparator = u'\x2028';
constexpr char16_t kWordJoiner = u'\x2060';  // zero width, no break

bool IsHardBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// The text as the layout sees it, of the same length: a hard break becomes a line separator
// (a forced break) that ends its line; the CR of CR LF a zero-width joiner before it.
QString ForLayout(const QString& text) {
    // Replacing one character by one keeps the indices equal: "a\r\nb" stays 4 long, and ranges
    // found in the copy fit the original text.
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') out[i] = kWordJoiner;
        else if (IsHardBreak(text[i])) out[i] = kLineSeparator;
    }
    return out;
}

std::vector<TextLine> BreakHorizontal(const QString& text, const QFont& font, double width,
                                      int maxLines) {
    std::vector<TextLine> lines;
    QTextLayout layout(ForLayout(text), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (static_cast<int>(lines.size()) < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // Setting the width decides which characters the line takes, so its length is read
        // afterwards. An empty line ends the loop; a break at the very end of the text therefore
        // adds no line.
        line.setLineWidth(width);
        if (line.textLength() <= 0) break;
        lines.push_back({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    return lines;
}

std::vector<TextLine> BreakVertical(const QString& text, const QFont& font, double height,
                                    int maxLines) {
    // Every upright character takes one em of the column.
    const double advance = std::max(1, font.pixelSize());
    const QString laid = ForLayout(text);
    std::vector<bool> breakBefore(laid.size() + 1, false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, laid);
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary())
        breakBefore[at] = true;

    std::vector<TextLine> columns;
    const int size = static_cast<int>(laid.size());
    int start = 0;
    while (start < size && static_cast<int>(columns.size()) < maxLines) {
        double used = 0;
        int at = start;
        int end = -1;
        while (at < size) {
            const QChar c = laid[at];
            // A surrogate pair is one character of the column: two units, one em.
            const int units = (c.isHighSurrogate() && at + 1 < size) ? 2 : 1;
            if (c == kLineSeparator) {
                end = at + 1;
                break;
            }
            const double step = c == kWordJoiner ? 0 : advance;
            // The test at > start lets a column take one character even when it is shorter than an
            // em; otherwise the column would be empty and start would not move on.
            if (used + step > height && at > start) {
                end = at;
                // Backs up to the nearest allowed break, or cuts right here if there is none. With
                // height 100 and an em of 20, "ab cdef" overflows at index 5, the e; the nearest
                // break is index 3, so this column is "ab " and the next starts at c.
                for (int b = at; b > start; --b)
                    if (breakBefore[b]) {
                        end = b;
                        break;
                    }
                break;
            }
            used += step;
            at += units;
        }
        if (end < 0) end = at;
        columns.push_back({start, end - start});
        start = end;
    }
    return columns;
}

}  // namespace

QFont MakeFont(const QString& face, int cellHeight, int styleBits) {
    QFont font(face);
    font.setWeight((styleBits & 1) ? QFont::Bold : QFont::Normal);
    font.setItalic(styleBits & 2);
    font.setUnderline(styleBits & 4);
    font.setStrikeOut(styleBits & 8);
    const int cell = std::max(cellHeight, 1);
    // A first size, just for measuring; the ratio taken from it sets the final one. With a cell of
    // 24 and ascent plus descent of 1.2 em the font becomes 20 pixels. Without a valid raw font
    // the cell height itself is the size.
    font.setPixelSize(cell);
    // The cell height holds ascent and descent; the em is the part of it the font says.
    const QRawFont raw = QRawFont::fromFont(font);
    const double cellOfEm = raw.isValid() ? (raw.ascent() + raw.descent()) / raw.pixelSize() : 1.0;
    if (cellOfEm > 0) font.setPixelSize(std::max(1, static_cast<int>(std::lround(cell / cellOfEm))));
    return font;
}

double LineHeight(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid() || raw.unitsPerEm() <= 0) return QFontMetricsF(font).lineSpacing();
    // Line spacing in design units, scaled from the em height to the font's size.
    const double scale = raw.unitsPerEm() / raw.pixelSize();
    const double lineSpacing = (raw.ascent() + raw.descent() + raw.leading()) * scale;
    return lineSpacing * font.pixelSize() / raw.unitsPerEm();
}

std::vector<TextLine> BreakLines(const QString& text, const QFont& font, TextFlow flow,
                                 double extent, int maxLines) {
    if (text.isEmpty() || maxLines <= 0) return {};
    return flow == TextFlow::Lines ? BreakHorizontal(text, font, extent, maxLines)
                                   : BreakVertical(text, font, extent, maxLines);
}

int LinePixels(const QFont& font) {
    return std::max(1, static_cast<int>(std::lround(LineHeight(font))));
}

int LinesFitting(int extent, int lineHeight, int lineSpace) {
    // Spacing is counted after the last line too: lines of 18 with a space of 2 fit 5 times into
    // 100 but 4 times into 98. The divisor stays at least 1, even with a negative lineSpace.
    return std::max(extent, 0) / std::max(lineSpace + lineHeight, 1);
}

std::vector<TextLine> BlockLines(const QString& text, const QFont& font, TextFlow flow,
                                 QSize box, int lineSpace) {
    const bool lines = flow == TextFlow::Lines;
    // A box too small for one line still gets one. For columns the roles swap: the width limits
    // their number, the height their length.
    const int fitting =
        std::max(1, LinesFitting(lines ? box.height() : box.width(), LinePixels(font), lineSpace));
    return BreakLines(text, font, flow, lines ? box.width() : box.height(), fitting);
}

void DrawTextLine(QPainter& painter, const QString& text, const TextLine& line, const QFont& font,
                  TextFlow flow, const QRectF& rect, int alignment) {
    // The range includes its line end, which is not drawn: for "ab\r\n" the length drops from 4 to
    // 2.
    int length = line.length;
    while (length > 0 && IsHardBreak(text[line.start + length - 1])) --length;
    const QString shown = text.mid(line.start, length);
    if (shown.isEmpty()) return;
    if (flow == TextFlow::Lines) {
        QTextLayout layout(shown, font);
        QTextOption option;
        // The line is already broken, and a single QTextLine is created here, so wrapping again
        // could drop its end.
        option.setWrapMode(QTextOption::NoWrap);
        option.setAlignment(alignment == 1 ? Qt::AlignHCenter
                            : alignment == 2 ? Qt::AlignRight
                                             : Qt::AlignLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        textLine.setLineWidth(rect.width());
        textLine.setPosition(QPointF(0, 0));
        layout.endLayout();
        layout.draw(&painter, rect.topLeft());
        return;
    }
    // Columns: upright characters one em apart, centred across the column.
    const double advance = std::max(1, font.pixelSize());
    int count = 0;
    for (int i = 0; i < shown.size(); ++i)
        if (!shown[i].isLowSurrogate()) ++count;
    // With a height of 100 and three characters of 20 the slack is 40: centred text starts 20
    // down, far-aligned text 40. Text taller than the rectangle gives a negative slack, and both
    // then start above its top.
    const double slack = rect.height() - count * advance;
    double y = rect.top() + (alignment == 1 ? slack / 2 : alignment == 2 ? slack : 0);
    painter.save();
    painter.setFont(font);
    for (int i = 0; i < shown.size(); ++i) {
        if (shown[i].isLowSurrogate()) continue;
        const int units = shown[i].isHighSurrogate() && i + 1 < shown.size() ? 2 : 1;
        painter.drawText(QRectF(rect.left(), y, rect.width(), advance), Qt::AlignCenter,
                         shown.mid(i, units));
        y += advance;
    }
    painter.restore();
}

}  // namespace editor
