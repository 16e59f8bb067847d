// The attribute records of text: a text book's text, the text box on a text-book cover, and a
// magazine text box. Colours are Windows colour values (red in the low byte).
#pragma once

#include <QString>
#include <cstdint>

namespace maker {

struct TTextDocFont {
    QString FontName;
    std::uint8_t FontSize = 16;
    std::uint32_t FontColor = 0;
    std::uint8_t LineSpace = 0;
    std::uint8_t CharSpace = 0;
    std::uint8_t Horizontal = 1;  // 1 horizontal lines, 0 vertical columns
};

struct TTextDocCoverFont {
    QString FontName;
    std::int32_t FontSize = 16;
    std::uint32_t FontColor = 0;
    std::int32_t FontStyle = 0;
    std::int32_t FontAlign = 0;
};

struct TMagDocFont {
    QString FontName;
    std::int32_t FontSize = 16;
    std::uint32_t FontColor = 0;
    std::int32_t FontStyle = 0;
    std::int32_t FontAlign = 0;
    std::uint32_t BkColor = 0x00FFFFFF;  // text-box background
    std::uint32_t FrmColor = 0;          // text-box frame
};

}  // namespace maker
