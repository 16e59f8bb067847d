// A block of text on a page: text pages made by pagination and the text part of text boxes.
#pragma once

#include "qbk_object.h"

namespace editor {

// Style bits of fontStyle.
enum FontStyleBits : std::int16_t {
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleUnderline = 4,
    kStyleStrikeOut = 8,
};

// Text alignment of lines (or columns).
enum TextAlignment : std::uint8_t { kAlignNear = 0, kAlignCenter = 1, kAlignFar = 2 };

// In text, CR LF is a hard line break and U+FFFF a soft break where the text box editor wrapped
// a line. Text blocks made by pagination hold no U+FFFF.
class CTextArchive : public CQBKObject {
public:
    static constexpr int kMaxFaceLength = 15;  // the face field holds 16 units with its NUL
    static constexpr char16_t kSoftBreak = u'\xFFFF';

    QString fontFace = QStringLiteral("Arial");
    std::int16_t fontSize = 28;   // cell height in pixels
    std::int16_t fontStyle = 0;   // FontStyleBits
    std::int32_t fontColor = 0;   // Windows colour value
    std::int16_t x = 0, y = 0, width = 430, height = 620;
    std::uint8_t alignment = kAlignNear;
    LinkFields link;
    QString text;
    std::int16_t lineSpace = 0;  // extra pixels between lines or columns
    std::int16_t direction = 1;  // 1 lines top to bottom; 0 columns right to left
    bool dcMode = false;         // text boxes: drawn as plain formatted text

    // Drawn in render/object_drawing.cpp: the measured line layout, or in device-context mode
    // plain formatted text with U+FFFF shown as a line break.
    void Draw(QPainter& painter, const QRect& clipRect, DrawHost& host) override;
    std::int16_t GetKind() const override { return kKindTextBlock; }
    // Inside the text rectangle, right and bottom edges excluded.
    bool HitTest(QPoint point) const override { return Rect().contains(point); }
    std::int16_t GetLink(QString& url, std::int16_t& page) const override {
        return link.Get(url, page);
    }
    std::int16_t GetLinkKind() const override { return link.linkKind; }
    void ClearLink() override { link.Clear(); }

    // Stores a face name cut to what the face field holds.
    void SetFontFace(const QString& face) { fontFace = face.left(kMaxFaceLength); }
    void SetFont(const QString& face, std::int16_t size, std::int32_t color, std::int16_t style,
                 std::int16_t align) {
        SetFontFace(face);
        fontSize = size;
        fontColor = color;
        fontStyle = style;
        alignment = static_cast<std::uint8_t>(align);
    }
    QRect Rect() const { return QRect(x, y, width, height); }
};

}  // namespace editor
