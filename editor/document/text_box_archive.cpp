/*
 * Keeps a text box's frame picture and its text area in step. Resizing changes the picture first
 * and derives the text area from it by percentages; fitting to text goes the other way, scaling
 * the picture by the ratio of new to old text size and placing it around the text area's fixed
 * corner. GrowTextArea tries sizes with FrameForText and applies the result with FitFrameToText.
 */
#include "text_box_archive.h"

#include <algorithm>

namespace editor {

QRect CTextBoxArchive::MoveBy(QPoint delta) {
    textPart.x = static_cast<std::int16_t>(textPart.x + delta.x());
    textPart.y = static_cast<std::int16_t>(textPart.y + delta.y());
    return picture.MoveBy(delta);
}

bool CTextBoxArchive::ResizeBy(int cornerIndex, QPoint delta, QRect& invalidRect) {
    picture.ResizeBy(cornerIndex, delta, invalidRect);
    const int w = picture.width, h = picture.height;
    // Multiplying before dividing matters in integers, where 10 / 100 alone is 0: with w = 405 and
    // textLeftPct = 10, EvenUp gets 40.
    textPart.x = static_cast<std::int16_t>(picture.x + EvenUp(w * textLeftPct / 100));
    textPart.y = static_cast<std::int16_t>(picture.y + EvenUp(h * textTopPct / 100));
    textPart.width = static_cast<std::int16_t>(EvenUp(w * textWidthPct / 100));
    textPart.height = static_cast<std::int16_t>(EvenUp(h * textHeightPct / 100));
    return false;
}

void CTextBoxArchive::ClearLink() {
    // GetLink reports picture's link, but textPart has link fields of its own, so both are
    // cleared.
    picture.ClearLink();
    textPart.ClearLink();
}

void CTextBoxArchive::FitFrameToText(int newTextWidth, int newTextHeight) {
    // An empty text area gives no scale; the frame then keeps its size.
    if (textPart.width != 0)
        picture.width =
            static_cast<std::int16_t>(EvenUp(picture.width * newTextWidth / textPart.width));
    if (textPart.height != 0)
        picture.height =
            static_cast<std::int16_t>(EvenUp(picture.height * newTextHeight / textPart.height));
    // Uses the width just scaled, so the left margin grows with the frame while textPart.x stays.
    picture.x = static_cast<std::int16_t>(textPart.x - EvenUp(picture.width * textLeftPct / 100));
    picture.y = static_cast<std::int16_t>(textPart.y - EvenUp(picture.height * textTopPct / 100));
    // Stored last because the scaling above divides by the old size: a picture 200 wide with text
    // going from 100 to 150 passes 300 to EvenUp.
    textPart.width = static_cast<std::int16_t>(newTextWidth);
    textPart.height = static_cast<std::int16_t>(newTextHeight);
    UpdateGeometry();
}

// Repeats the arithmetic of FitFrameToText; if the two differed, GrowTextArea would check one
// frame and apply another.
QRect CTextBoxArchive::FrameForText(int textWidth, int textHeight) const {
    const int width = textPart.width != 0 ? EvenUp(picture.width * textWidth / textPart.width)
                                          : picture.width;
    const int height = textPart.height != 0 ? EvenUp(picture.height * textHeight / textPart.height)
                                            : picture.height;
    return QRect(textPart.x - EvenUp(width * textLeftPct / 100),
                 textPart.y - EvenUp(height * textTopPct / 100), width, height);
}

bool CTextBoxArchive::GrowTextArea(QSize wanted, const QRect& page) {
    if (textPart.width <= 0 || textPart.height <= 0) return false;
    const QRect now = FrameForText(textPart.width, textPart.height);
    // Right and bottom edges as x + width and y + height.
    const int rightEdge = std::max(page.x() + page.width(), now.x() + now.width());
    const int bottomEdge = std::max(page.y() + page.height(), now.y() + now.height());
    int width = std::max<int>(wanted.width(), textPart.width);
    int height = std::max<int>(wanted.height(), textPart.height);
    // Width and height can be tested apart, since the frame's horizontal extent depends on the
    // text width alone and its vertical extent on the text height alone.
    const auto right = [&](int w) {
        const QRect frame = FrameForText(w, textPart.height);
        return frame.x() + frame.width();
    };
    const auto bottom = [&](int h) {
        const QRect frame = FrameForText(textPart.width, h);
        return frame.y() + frame.height();
    };
    while (width > textPart.width && right(width) > rightEdge) --width;
    while (height > textPart.height && bottom(height) > bottomEdge) --height;
    // The text area itself stays on the page too.
    width = std::min(width, std::max<int>(textPart.width, rightEdge - textPart.x));
    // The inner maximum prevents shrinking: text at y = 100 and 50 high with bottomEdge 140 has
    // room for 40, but the limit stays 50.
    height = std::min(height, std::max<int>(textPart.height, bottomEdge - textPart.y));
    if (width == textPart.width && height == textPart.height) return false;
    FitFrameToText(width, height);
    return true;
}

void CTextBoxArchive::SetFrameColor(std::int32_t colorRef) {
    // When SetRecolor refuses, frameColor keeps its old value. Index 0 is the frame colour, 1 the
    // back colour.
    if (picture.SetRecolor(0, colorRef)) frameColor = colorRef;
}

void CTextBoxArchive::SetBackColor(std::int32_t colorRef) {
    if (picture.SetRecolor(1, colorRef)) backColor = colorRef;
}

}  // namespace editor
