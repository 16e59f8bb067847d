// A text box: a frame picture with a text area inside it.
#pragma once

#include "image_archive.h"
#include "text_archive.h"

namespace editor {

// The frame pictures are drawn in two key colours; the box replaces them by the host's colours
// through the picture's colour map. The text area follows the picture by percentages of its
// size. Text boxes do not rotate.
class CTextBoxArchive : public CQBKObject {
public:
    CImageArchive picture;
    CTextArchive textPart;
    // Size and offset of the text area in percent of the picture's size.
    std::int32_t textWidthPct = 0, textHeightPct = 0;
    std::int32_t textLeftPct = 0, textTopPct = 0;
    std::int32_t frameColor = 0x001D2124;  // Windows colour values given by the host
    std::int32_t backColor = 0x00DCDDDD;

    CTextBoxArchive() { textPart.dcMode = true; }

    // The picture part, then the text part (render/object_drawing.cpp).
    void Draw(QPainter& painter, const QRect& clipRect, DrawHost& host) override;
    void DrawSelection(QPainter& painter) const override { picture.DrawSelection(painter); }
    std::int16_t GetKind() const override { return kKindTextBox; }
    bool HitTest(QPoint point) const override { return picture.HitTest(point); }
    // Moves the text area and the picture together.
    QRect MoveBy(QPoint delta) override;
    // Resizes the picture and lays the text area out again; always answers false.
    bool ResizeBy(int cornerIndex, QPoint delta, QRect& invalidRect) override;
    int HitCornerHandle(QPoint point) const override { return picture.HitCornerHandle(point); }
    void UpdateGeometry() override { picture.UpdateGeometry(); }
    QRect GetBounds() const override { return picture.GetBounds(); }
    std::int16_t GetLink(QString& url, std::int16_t& page) const override {
        return picture.GetLink(url, page);
    }
    std::int16_t GetLinkKind() const override { return picture.GetLinkKind(); }
    void ClearLink() override;

    // Grows (or shrinks) the frame around the text area, which keeps its place and takes the
    // new size.
    void FitFrameToText(int newTextWidth, int newTextHeight);
    // The frame FitFrameToText would give for a text area of that size (nothing changes).
    QRect FrameForText(int textWidth, int textHeight) const;
    // Grows the text area towards wanted (neither side shrinks) as far as its frame stays
    // within page; a frame already past an edge grows no further past it. True when it grew.
    bool GrowTextArea(QSize wanted, const QRect& page);

    // Host colours; a negative value leaves that colour alone.
    void SetFrameColor(std::int32_t colorRef);
    void SetBackColor(std::int32_t colorRef);
};

}  // namespace editor
