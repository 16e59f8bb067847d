// Books for the container tests: text books through the writer with defaults a test
// overrides, older-version text books built byte by byte, and small byte helpers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace book_fixtures {

using Bytes = std::vector<std::uint8_t>;

std::int32_t Le32(const Bytes& bytes, std::size_t offset);
void PutLe32(Bytes& bytes, std::size_t offset, std::int32_t value);
// Deciphers (or enciphers) whole 16-byte blocks with the format key.
Bytes Decipher(Bytes blocks);
Bytes Encipher(Bytes blocks);
// The UTF-16LE bytes of a text.
Bytes Utf16Bytes(std::u16string_view text);
std::u16string FromUtf16Bytes(const Bytes& bytes);

// The arguments of TarTxtFile; null paths leave the item out.
struct TextBookArgs {
    std::u16string bookName = u"Book";
    std::u16string author = u"Writer";
    std::u16string fontName = u"SimSun";
    int bookType = 3, readDirection = 1, displayMode = 1, fontSize = 24, traditionalFlag = 0,
        lineSpace = 2, characterSpace = 2;
    const char16_t* cover = nullptr;
    const char16_t* backCover = nullptr;
    const char16_t* backgroundLeft = nullptr;
    const char16_t* backgroundRight = nullptr;
    int musicType = 0;
    const char16_t* music = nullptr;
};

// Writes a text book from the text file with TarTxtFile (or TareBOOKTxtFile).
int WriteTextBook(const std::u16string& textPath, const std::u16string& bookPath,
                  const TextBookArgs& args = {}, bool eBookWriter = false);

// A version 103 or 104 text book as an older writer made it: header, 124- or 128-byte block
// (104: with the cover after it), enciphered text.
Bytes OlderTextBook(int version, std::u16string_view text, std::uint16_t writerLanguage,
                    std::uint16_t traditionalFlag, int displayMode, const Bytes& cover = {});

// Where the text parameter block and the stored text of a version 105 book without music start.
constexpr std::size_t kBlock105 = 348;
std::size_t TextStart105(const Bytes& book);

}  // namespace book_fixtures
