// text_book.h -- what the picture-book readers and the tests need from the text-book unit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "book_header.h"

namespace ombrevix {

// Decodes a text file's bytes into the book's text: UTF-16LE after FF FE, strict UTF-8 after
// EF BB BF, else code page 950 on a 0x0404 system and 936 on any other; the text ends at its
// first NUL. keepMark keeps the byte-order mark as a leading U+FEFF (the eBook writer).
std::u16string DecodeBookText(std::string_view bytes, bool keepMark);

// The reader's multibyte form of a book's text. writer and traditional come from the text
// parameter block, system is the reading machine's language; olderVersion marks books of 104
// and below. Nothing for a combination the readers do not know.
std::optional<std::string> ReaderMultibyteText(std::u16string_view text, std::uint16_t writer,
                                               std::uint16_t system, int traditional,
                                               bool olderVersion);

// GetData (utf16 false) and NewGetData (utf16 true) on a text book whose header was read:
// count bytes of the stored text from offset go to outputPath. The bytes read, 0 on failure.
int ReadBookText(const BookHeader& header, const std::filesystem::path& bookPath,
                 const std::filesystem::path& outputPath, int offset, int count, bool utf16);

}  // namespace ombrevix
