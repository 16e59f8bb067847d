// The notifications the page editor posts to the main window, and their blocks. The editor
// allocates each block with malloc; the receiver owns it once posted and frees it.
#pragma once

#include <QString>
#include <cstdint>

#include "platform/qt/window_message.h"

namespace maker {

constexpr std::uint32_t WM_TEXTBOX_FONT = platform::kWmUser + 30;  // 1054
constexpr std::uint32_t WM_TAG_LINK = platform::kWmUser + 31;      // 1055
// A book being written advanced: the first parameter is the pages done, the second the total
// (the last message carries the total in both). No block. The editor is inside its output call
// while this is handled and must not be called.
constexpr std::uint32_t WM_OUTPUT_PROGRESS = platform::kWmUser + 32;  // 1056

constexpr std::size_t kTextBoxFontBlockSize = 52;
constexpr std::size_t kTagLinkBlockSize = 404;

// The 52-byte block of WM_TEXTBOX_FONT (little-endian).
struct TextBoxFontBlock {
    QString FontName;          // bytes 0-31, UTF-16, at most 15 units before the terminator
    std::uint32_t FontColor;   // 32-35
    std::int16_t FontSize;     // 36-37
    std::int16_t FontStyle;    // 38-39
    std::int16_t FontAlign;    // 40-41 (a text-book cover uses the low byte)
    std::uint32_t FrmColor;    // 44-47
    std::uint32_t BkColor;     // 48-51
};
TextBoxFontBlock ReadTextBoxFontBlock(const void* block);

// The 404-byte block of WM_TAG_LINK: kind 1 a page of the book, 2 an address; the text is
// zero-terminated UTF-16 of at most 200 units.
struct TagLinkBlock {
    std::int16_t Kind;
    QString Text;
};
TagLinkBlock ReadTagLinkBlock(const void* block);

}  // namespace maker
