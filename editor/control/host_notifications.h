// The three notifications the control posts to its parent widget, and the blocks of the first
// two.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

#include "platform/qt/window_message.h"

class QWidget;

namespace editor {

class CQBKObject;
class CTextBoxArchive;

// A text box was opened in the editor or selected; the first parameter points to a
// TextBoxFontBlock, the second is 0.
constexpr std::uint32_t WM_TEXTBOX_FONT = platform::kWmUser + 30;  // 1054
// A press in link mode; the first parameter points to a TagLinkBlock, or is 0 when the pressed
// object has no external link. The second is 0.
constexpr std::uint32_t WM_TAG_LINK = platform::kWmUser + 31;  // 1055
// Book output advanced: posted by SaveMagQBK after each page snapshot (each content spread,
// then the front and the back cover) and by SaveTextQBK after each of its two cover
// snapshots. The first parameter is the snapshots done (1 to the total), the second the total
// of the call; the last message of a call carries the total in both. No block: nothing to
// free. The control lets pending events other than user input (paints, timers, posted
// messages) through after each post, so the host can show it; the host must not call the
// control while it handles this message.
constexpr std::uint32_t WM_OUTPUT_PROGRESS = platform::kWmUser + 32;  // 1056

// Both blocks are little-endian and allocated with std::malloc: the receiver owns a block once
// it is posted and releases it with std::free.
struct TextBoxFontBlock {
    char16_t fontFace[16];  // UTF-16, NUL-padded
    std::int32_t fontColor;
    std::int16_t fontSize;
    std::int16_t fontStyle;
    std::int16_t alignment;
    std::int16_t zero;
    std::int32_t frameColor;
    std::int32_t backColor;
};
static_assert(sizeof(TextBoxFontBlock) == 52);
static_assert(offsetof(TextBoxFontBlock, fontColor) == 32);
static_assert(offsetof(TextBoxFontBlock, fontSize) == 36);
static_assert(offsetof(TextBoxFontBlock, alignment) == 40);
static_assert(offsetof(TextBoxFontBlock, frameColor) == 44);
static_assert(offsetof(TextBoxFontBlock, backColor) == 48);

struct TagLinkBlock {
    std::int16_t linkKind;  // always 2 (an external link)
    std::int16_t zero;
    char16_t linkUrl[200];  // UTF-16, NUL-padded; at most 199 units carried
};
static_assert(sizeof(TagLinkBlock) == 404);
static_assert(offsetof(TagLinkBlock, linkUrl) == 4);

// The font block of a text box: its text part's face, colour, size, style and alignment, and
// the box's frame and background colours. Null when memory is short.
TextBoxFontBlock* NewTextBoxFontBlock(const CTextBoxArchive& box);
// A link block for an external address. Null when memory is short.
TagLinkBlock* NewTagLinkBlock(const QString& url);

// Posts WM_TEXTBOX_FONT for box to host. Nothing is allocated without a host.
void PostTextBoxFont(QWidget* host, const CTextBoxArchive& box);
// Posts WM_TAG_LINK to host: with the object's address when it has an external link,
// otherwise with no block (object may be null).
void PostTagLink(QWidget* host, const CQBKObject* object);
// Posts WM_OUTPUT_PROGRESS (done of total) to host, then processes the pending events except
// user input. Without a host nothing is posted, but the events are processed all the same.
void PostOutputProgress(QWidget* host, int done, int total);

}  // namespace editor
