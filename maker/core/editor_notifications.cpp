/*
 * Decodes the editor's raw message blocks by fixed byte offsets; it copies the values out and does
 * not free the block.
 */
#include "editor_notifications.h"

#include <cstring>

namespace maker {
namespace {

// Copies bytes because the address need not be aligned for T, which must be trivially copyable.
template <class T>
T At(const unsigned char* bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);  // the blocks are little-endian, as is this machine
    return value;
}

// Stops at a zero or after maxUnits, so a text without a terminator is not read past its field.
QString Utf16Text(const unsigned char* bytes, std::size_t maxUnits) {
    QString text;
    for (std::size_t i = 0; i < maxUnits; ++i) {
        const char16_t unit = At<char16_t>(bytes, 2 * i);
        if (unit == 0) break;
        text.append(QChar(unit));
    }
    return text;
}

}  // namespace

TextBoxFontBlock ReadTextBoxFontBlock(const void* block) {
    const auto* bytes = static_cast<const unsigned char*>(block);
    return TextBoxFontBlock{Utf16Text(bytes, 16),           At<std::uint32_t>(bytes, 32),
                            At<std::int16_t>(bytes, 36),    At<std::int16_t>(bytes, 38),
                            At<std::int16_t>(bytes, 40),    At<std::uint32_t>(bytes, 44),
                            At<std::uint32_t>(bytes, 48)};
}

TagLinkBlock ReadTagLinkBlock(const void* block) {
    const auto* bytes = static_cast<const unsigned char*>(block);
    // The text starts at byte 4; 200 units of two bytes end exactly at 404, the block's size.
    return TagLinkBlock{At<std::int16_t>(bytes, 0), Utf16Text(bytes + 4, 200)};
}

}  // namespace maker
