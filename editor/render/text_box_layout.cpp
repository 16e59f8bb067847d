/*
 * Converts a text box's text between two forms, and measures and draws it through one
 * QTextDocument setup. The edit form has paragraph breaks alone and is wrapped at the box's width;
 * the stored form also records where those wraps fell, as soft breaks. FitBoxAndRewrap runs the
 * full cycle: strip the soft breaks, grow the box, wrap at the resulting width, write the new
 * breaks. That order matters, since breaks found before growing would belong to the old width.
 * DrawBoxText and BoxTextOverflows share the unwrapped layout of the stored lines, so they agree
 * on what fits.
 */
#include "text_box_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "document/geometry.h"
#include "document/text_box_archive.h"
#include "render/page_painter.h"
#include "render/text_layout.h"

namespace editor {
namespace {

// The stored text with every line end, soft or hard, a paragraph break.
QString ShownText(const CTextArchive& text) {
    QString shown = text.text;
    // Soft breaks must become line ends before BoxEditText runs, since it removes them and would
    // join the wrapped lines into one.
    shown.replace(QChar(CTextArchive::kSoftBreak), QStringLiteral("\n"));
    return BoxEditText(shown);
}

// Lays editText out at width, wrapping its lines as the editor does, or (for the stored text,
// whose lines end where the editor wrapped them) only at its line ends.
void LayOut(QTextDocument& document, const QString& editText, const QFont& font, int alignment,
            int width, bool wrap = true) {
    SetUpBoxDocument(document, font, alignment);
    if (!wrap) {
        QTextOption option = document.defaultTextOption();
        option.setWrapMode(QTextOption::NoWrap);
        document.setDefaultTextOption(option);
    }
    document.setPlainText(editText);
    // The width matters without wrapping too, as the lines are aligned within it. The lower bound
    // keeps out -1, which Qt takes as no fixed width.
    document.setTextWidth(std::max(width, 1));
}

int HeightOf(const QTextDocument& document) {
    // The small subtraction absorbs floating-point noise: 40.0000001 gives 40, while 40.2 gives
    // 41.
    return std::max(1, static_cast<int>(std::ceil(document.size().height() - 1e-6)));
}

int WidestWord(const QString& editText, const QFont& font) {
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& paragraph : editText.split(u'\n')) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, paragraph);
        qsizetype from = 0;
        for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary()) {
            if (at <= from) continue;
            // A break opportunity lies after the space, so the piece is trimmed to measure the
            // word alone.
            widest = std::max(widest, metrics.horizontalAdvance(paragraph.mid(from, at - from).trimmed()));
            from = at;
        }
    }
    // One spare pixel on top of rounding up: a word of 40.2 asks for 42. A text without words asks
    // for 0.
    return static_cast<int>(std::ceil(widest)) + (widest > 0 ? 1 : 0);
}

}  // namespace

QString BoxEditText(QString stored) {
    stored.remove(QChar(CTextArchive::kSoftBreak));
    // The pair goes first: if lone CRs were replaced before it, CR LF would turn into two breaks.
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    stored.replace(u'\r', u'\n');
    stored.replace(QChar::LineSeparator, u'\n');
    return stored;
}

void SetUpBoxDocument(QTextDocument& document, const QFont& font, int alignment) {
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    option.setAlignment(alignment == kAlignCenter ? Qt::AlignHCenter
                        : alignment == kAlignFar  ? Qt::AlignRight
                                                  : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
}

QFont BoxFont(const CTextArchive& text) { return MakeFont(text.fontFace, text.fontSize, text.fontStyle); }

BoxTextNeeds MeasureBoxText(const QString& editText, const QFont& font, int alignment, int width) {
    QTextDocument document;
    LayOut(document, editText, font, alignment, width);
    return {HeightOf(document), WidestWord(editText, font)};
}

QString StoredBoxText(const QTextDocument& laidOut) {
    QString result;
    QAbstractTextDocumentLayout* layout = laidOut.documentLayout();
    for (QTextBlock block = laidOut.begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block);  // the layout may be lazy
        const QTextLayout& lines = *block.layout();
        const QString text = block.text();
        const int count = lines.lineCount();
        for (int i = 0; i < count; ++i) {
            const QTextLine line = lines.lineAt(i);
            // The line's range includes its trailing spaces, so "hello world" wrapped after the
            // space is stored as "hello ", U+FFFF, "world", and removing the soft break gives the
            // paragraph back unchanged.
            result += text.mid(line.textStart(), line.textLength());
            if (i + 1 < count) result += QChar(CTextArchive::kSoftBreak);
        }
        if (count == 0) result += text;
        if (block.next().isValid()) result += QStringLiteral("\r\n");
    }
    return result;
}

void DrawBoxText(QPainter& painter, const CTextArchive& text) {
    if (text.text.isEmpty()) return;
    QTextDocument document;
    LayOut(document, ShownText(text), BoxFont(text), text.alignment, text.width, /*wrap=*/false);
    painter.save();
    painter.translate(text.x, text.y);
    const QRectF area(0, 0, text.width, text.height);
    // Intersecting keeps a clip the caller has set instead of replacing it. The area starts at (0,
    // 0), so the translation has to come first.
    painter.setClipRect(area, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, QColor::fromRgb(ArgbFromColorRef(text.fontColor)));
    context.clip = area;
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

bool BoxTextOverflows(const CTextArchive& text) {
    if (text.text.isEmpty()) return false;
    QTextDocument document;
    LayOut(document, ShownText(text), BoxFont(text), text.alignment, text.width, /*wrap=*/false);
    // Lines below the area or a line wider than it (a box made narrower without its editor).
    return HeightOf(document) > text.height || document.size().width() > text.width + 0.5;
}

QRect PageOfBox(const CTextBoxArchive& box) {
    // Where the text area starts decides: x = HalfWidth already counts as the right page, and a
    // box crossing the spine from the left belongs to the left one.
    const bool left = box.textPart.x < HalfWidth;
    return QRect(left ? 0 : HalfWidth, 0, HalfWidth, SpreadHeight);
}

bool FitBoxToText(CTextBoxArchive& box, const QString& editText) {
    CTextArchive& text = box.textPart;
    const QFont font = BoxFont(text);
    const QRect page = PageOfBox(box);
    bool changed = false;
    BoxTextNeeds needs = MeasureBoxText(editText, font, text.alignment, text.width);
    // Width comes before height, because a wider area may wrap into fewer lines; the height is
    // measured again before it is used. text is a reference into the box, so it shows the size
    // after growing.
    if (needs.widestWord > text.width) {
        changed = box.GrowTextArea(QSize(needs.widestWord, text.height), page);
        if (changed) needs = MeasureBoxText(editText, font, text.alignment, text.width);
    }
    // GrowTextArea stands to the left of || so that it still runs when the width has already
    // changed.
    if (needs.height > text.height)
        changed = box.GrowTextArea(QSize(text.width, needs.height), page) || changed;
    return changed;
}

bool FitBoxAndRewrap(CTextBoxArchive& box) {
    CTextArchive& text = box.textPart;
    const QString editText = BoxEditText(text.text);
    const bool grew = FitBoxToText(box, editText);
    QTextDocument document;
    LayOut(document, editText, BoxFont(text), text.alignment, text.width);
    const QString stored = StoredBoxText(document);
    const bool rewrapped = stored != text.text;
    text.text = stored;
    return grew || rewrapped;
}

QSize MinimumTextArea(const CTextArchive& text) {
    const QFont font = BoxFont(text);
    return QSize(4 * std::max<int>(text.fontSize, 1),
                 MeasureBoxText(QString(), font, text.alignment, std::max<int>(text.width, 1)).height);
}

void DrawOverflowMark(QPainter& painter, const QRect& textArea) {
    constexpr int kSize = 11;
    // QRect::right() and bottom() name the last pixel inside, hence the + 1 for the edge. For an
    // area whose last column is 99 the mark spans 94.5 to 105.5.
    const QRectF mark(textArea.right() + 1 - kSize / 2.0, textArea.bottom() + 1 - kSize / 2.0, kSize,
                      kSize);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0xD0, 0x10, 0x10), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(mark.adjusted(0, 0, -1, -1));
    const QPointF c = mark.center() - QPointF(0.5, 0.5);
    painter.drawLine(QPointF(c.x() - 3, c.y()), QPointF(c.x() + 3, c.y()));
    painter.drawLine(QPointF(c.x(), c.y() - 3), QPointF(c.x(), c.y() + 3));
    painter.restore();
}

}  // namespace editor
