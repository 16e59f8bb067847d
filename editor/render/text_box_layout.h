// The text of a text box, laid out one way wherever it is measured, typed or drawn: the inline
// editor's document (font, alignment, no margin, lines wrapped at the text area's width at word
// boundaries, inside a word only when the word alone is wider). So the box grows by exactly
// the height its lines take, and what is typed is what the page shows.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;
class QTextDocument;

namespace editor {

class CTextArchive;
class CTextBoxArchive;

// The stored text as the edit takes it: soft breaks (U+FFFF) removed, since the edit wraps by
// itself; CR LF, a lone CR, LF and the line separator each one paragraph break ("\n").
QString BoxEditText(QString stored);

// Sets a document up as the inline editor's: font, alignment (0 left, 1 centre, 2 right), no
// margin, word wrapping; the width is the document's text width.
void SetUpBoxDocument(QTextDocument& document, const QFont& font, int alignment);

// The font of a text area (its face, cell height and style bits).
QFont BoxFont(const CTextArchive& text);

// What an edit text needs at a width: the height of its lines in whole pixels (one line at
// least, also for no text), and the width of its widest piece that cannot be broken (a word).
struct BoxTextNeeds {
    int height = 0;
    int widestWord = 0;
};
BoxTextNeeds MeasureBoxText(const QString& editText, const QFont& font, int alignment, int width);

// The stored form of a laid-out document: its visual lines, hard breaks CR LF, wraps U+FFFF.
QString StoredBoxText(const QTextDocument& laidOut);

// Draws a text area's stored text in its colour: lines end at its soft and hard breaks only (no
// further wrapping), in the editor's line heights, top-aligned, clipped to the area.
void DrawBoxText(QPainter& painter, const CTextArchive& text);

// True when the area's stored text, drawn so, needs more height or width than the area has.
bool BoxTextOverflows(const CTextArchive& text);

// The page a box grows within: the half of the spread its text area starts in, full height.
QRect PageOfBox(const CTextBoxArchive& box);

// Grows the box (never shrinks it) so that editText fits its text area: wider when a word is
// wider than the area, taller for the lines; the frame never passes the page's edge (a frame
// already past it grows no further that way). Text that still does not fit overflows. True when
// the box changed.
bool FitBoxToText(CTextBoxArchive& box, const QString& editText);

// FitBoxToText for the box's own text, then the stored text's soft breaks laid out anew for
// its font and width. True when the box or its text changed.
bool FitBoxAndRewrap(CTextBoxArchive& box);

// The size a new box's text area needs for its font: at least one line high and four cells
// wide (a title in a large font does not start by breaking its words).
QSize MinimumTextArea(const CTextArchive& text);

// The mark of text that does not fit, drawn on the text area's bottom-right corner in the
// editor's view only.
void DrawOverflowMark(QPainter& painter, const QRect& textArea);

}  // namespace editor
