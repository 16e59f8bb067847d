#include "text_box_archive.h"

namespace editor {

QRect CTextBoxArchive::MoveBy(QPoint delta) {
    textPart.x = static_cast<std::int16_t>(textPart.x + delta.x());
    textPart.y = static_cast<std::int16_t>(textPart.y + delta.y());
    return picture.MoveBy(delta);
}

bool CTextBoxArchive::ResizeBy(int cornerIndex, QPoint delta, QRect& invalidRect) {
    picture.ResizeBy(cornerIndex, delta, invalidRect);
    const int w = picture.width, h = picture.height;
    textPart.x = static_cast<std::int16_t>(picture.x + EvenUp(w * textLeftPct / 100));
    textPart.y = static_cast<std::int16_t>(picture.y + EvenUp(h * textTopPct / 100));
    textPart.width = static_cast<std::int16_t>(EvenUp(w * textWidthPct / 100));
    textPart.height = static_cast<std::int16_t>(EvenUp(h * textHeightPct / 100));
    return false;
}

void CTextBoxArchive::ClearLink() {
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
    picture.x = static_cast<std::int16_t>(textPart.x - EvenUp(picture.width * textLeftPct / 100));
    picture.y = static_cast<std::int16_t>(textPart.y - EvenUp(picture.height * textTopPct / 100));
    textPart.width = static_cast<std::int16_t>(newTextWidth);
    textPart.height = static_cast<std::int16_t>(newTextHeight);
    UpdateGeometry();
}

void CTextBoxArchive::SetFrameColor(std::int32_t colorRef) {
    if (picture.SetRecolor(0, colorRef)) frameColor = colorRef;
}

void CTextBoxArchive::SetBackColor(std::int32_t colorRef) {
    if (picture.SetRecolor(1, colorRef)) backColor = colorRef;
}

}  // namespace editor
