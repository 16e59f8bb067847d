// What a book holds beyond its header fields, found through the library's exports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qbk {

struct PageIndexCounts {
    std::int32_t size24 = 0, size26 = 0, size38 = 0;
};

struct BookFacts {
    int version = -1;
    int material = 0;
    // Text books.
    std::string fontName;
    int fontSize = 0, lineSpace = 0, characterSpace = 0, displayMode = 0;
    std::optional<PageIndexCounts> pageIndex;
    // Picture books: the number of pages; text books: the stored text bytes.
    int contentLength = 0;
    // Sizes in bytes of what the book carries (nothing = absent).
    std::optional<std::uintmax_t> cover, backCover, backgroundLeft, backgroundRight, music;
    int musicType = 0;
};

// Gathers the facts of a book whose header reads as a book (GetQBKVersion >= 0).
BookFacts GatherFacts(const std::string& bookPath);

// Opens a book for reading: its version, or nothing after printing why it cannot be read (no
// such file, a folder, not a book, a damaged book).
std::optional<int> OpenBook(const std::string& bookPath);

// Why a book whose header reads is damaged (cut short, a header field out of range, parts
// running past the end), or nothing when it is whole.
std::optional<std::string> BookDamage(const std::string& bookPath);

// The page index of a text book, read from the stored text's start.
std::optional<PageIndexCounts> ReadPageIndex(const std::string& bookPath, int version);

// The extension of the music type (1 mp3, 2 wma, 3 mid; else "bin").
const char* MusicExtension(int musicType);

}  // namespace qbk
