// paginator.h -- the page layout the reading device uses for text books: the enciphered
// text read block by block, and the pages of one font size found one at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "book_cipher.h"
#include "platform/file_io.h"

namespace ombrevix {

// The page the device lays text out on, in its units.
constexpr int kPageWidth = 552;
constexpr int kPageHeight = 728;
// The device's three font sizes, in the order their page offsets are stored.
constexpr int kIndexedFontSizes[3] = {24, 26, 38};

// Characters kept together when wrapping in layout 1: digits, letters and - _ . ' " ( ) , `.
bool IsWordCharacter(char16_t unit);

// Reads the UTF-16 units of an enciphered text (whole cipher blocks from offset base of the
// file: a book's stored text read where it lies) by byte position, deciphering a chunk of
// blocks at a time. Each chunk is one positioned read (the file's position is left alone).
class EncipheredText {
public:
    EncipheredText(platform::File& file, std::int64_t length, std::int64_t base = 0);
    std::int64_t Length() const { return length_; }
    // True once a read failed; the paginator then stops.
    bool Failed() const { return failed_; }

    // The deciphered bytes from an even position below Length() - 1 to the end of the chunk
    // that holds it: the first byte of the window lies at position. Null after a read failure.
    const std::uint8_t* Window(std::int64_t position, std::int64_t& windowEnd) {
        if (position < chunkStart_ || position + 2 > chunkEnd_) Load(position);
        if (failed_) return nullptr;
        windowEnd = chunkEnd_;
        return &bytes_[static_cast<std::size_t>(position - chunkStart_)];
    }

private:
    void Load(std::int64_t position);

    platform::File& file_;
    std::int64_t length_;
    std::int64_t base_;
    std::int64_t chunkStart_ = 0;
    std::int64_t chunkEnd_ = 0;
    std::vector<std::uint8_t> bytes_;  // the deciphered chunk
    // The chunk deciphered before it, kept so that paginators walking the text side by side
    // (the three font sizes) decipher each chunk once.
    std::int64_t previousStart_ = 0;
    std::int64_t previousEnd_ = 0;
    std::vector<std::uint8_t> previous_;
    BookCipher cipher_;
    bool keyed_ = false;
    bool failed_ = false;
};

// Lays out one page at a time. Layout 0 fills lines of 728 div b characters, 552 div a lines
// to a page; layout 1 fills lines of 1104 div a units (characters from 256 up are two units
// wide), 728 div b lines to a page, and keeps words together. A line or page that would hold
// nothing (pitches of 0 or less, or larger than the page) holds one; every page holds at least
// one character, so paginating always ends.
class Paginator {
public:
    explicit Paginator(EncipheredText& text) : text_(text) {}

    // Advances position (a byte offset into the text) to the end of the page that starts there.
    // False when position is at or past the end of the text, or the text cannot be read.
    bool NextPage(std::int64_t& position, int a, int b, int layout);

private:
    // Each lays out the page starting at start and returns where it ends.
    std::int64_t LayoutLines(std::int64_t start, int a, int b);
    std::int64_t LayoutWords(std::int64_t start, int a, int b);

    EncipheredText& text_;
};

// The page start offsets of the whole text for character pitch a and line pitch b; nothing
// when the text cannot be read.
std::optional<std::vector<std::int32_t>> PageStarts(EncipheredText& text, int a, int b, int layout);

// The page starts for several pitch pairs {a, b} at once, the same as PageStarts for each: the
// paginators walk the text side by side, a chunk at a time, so it is read and deciphered once.
std::optional<std::vector<std::vector<std::int32_t>>> PageStartsSideBySide(
    EncipheredText& text, const std::vector<std::pair<int, int>>& pitches, int layout);

}  // namespace ombrevix
