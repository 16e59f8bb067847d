// paginator.cpp -- the device's two page layouts over the enciphered text.
#include "paginator.h"

#include <algorithm>
#include <array>

namespace ombrevix {
namespace {

constexpr std::size_t kChunkBlocks = 4096;  // 64 KB deciphered at a time
constexpr int kWordLimit = 100;             // a longer run of word characters is broken anyway
constexpr char16_t kLineFeed = 10;
constexpr char16_t kCarriageReturn = 13;

constexpr std::array<bool, 256> MakeWordCharacterTable() {
    std::array<bool, 256> table{};
    for (int c = '0'; c <= '9'; ++c) table[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) table[c] = true;
    for (char c : {'-', '_', '.', '\'', '"', '(', ')', ',', '`'})
        table[static_cast<unsigned char>(c)] = true;
    return table;
}

constexpr std::array<bool, 256> kWordCharacterTable = MakeWordCharacterTable();

// How many lines (or characters, or units) of the given pitch fit in an extent; at least one.
int Capacity(int extent, int pitch) { return pitch <= 0 ? 1 : std::max(1, extent / pitch); }

}  // namespace

bool IsWordCharacter(char16_t unit) { return unit < 256 && kWordCharacterTable[unit]; }

EncipheredText::EncipheredText(platform::File& file, std::int64_t length)
    : file_(file), length_(std::max<std::int64_t>(length, 0)) {}

char16_t EncipheredText::Load(std::int64_t position) {
    if (failed_ || position < 0 || position + 2 > length_) return 0;
    if (!keyed_) {
        keyed_ = cipher_.SetBookKey();
        if (!keyed_) {
            failed_ = true;
            return 0;
        }
    }
    // Whole blocks from the one holding position (the text may end inside the last block).
    chunkStart_ = position / kCipherBlockSize * kCipherBlockSize;
    const std::int64_t wanted =
        std::min<std::int64_t>(kChunkBlocks * kCipherBlockSize, length_ - chunkStart_);
    const std::size_t blocks = static_cast<std::size_t>((wanted + 15) / 16);
    bytes_.assign(blocks * kCipherBlockSize, 0);
    if (!file_.Seek(chunkStart_) || file_.Read(bytes_.data(), bytes_.size()) < wanted ||
        !cipher_.DecipherBlocks(bytes_.data(), blocks)) {
        failed_ = true;
        chunkStart_ = chunkEnd_ = 0;
        return 0;
    }
    chunkEnd_ = chunkStart_ + wanted;
    units_.resize(static_cast<std::size_t>(wanted / 2));
    for (std::size_t i = 0; i < units_.size(); ++i)
        units_[i] = static_cast<char16_t>(bytes_[2 * i] | bytes_[2 * i + 1] << 8);
    return units_[static_cast<std::size_t>((position - chunkStart_) / 2)];
}

bool Paginator::NextPage(std::int64_t& position, int a, int b, int layout) {
    // A position inside a character starts at that character.
    std::int64_t at = std::max<std::int64_t>(position, 0) & ~std::int64_t{1};
    if (at + 2 > text_.Length()) return false;
    const std::int64_t start = at;
    if (layout == 0)
        LayoutLines(at, a, b);
    else
        LayoutWords(at, a, b);
    if (text_.Failed()) return false;
    // A page that holds nothing still takes one character, so the next page starts later.
    position = at > start ? at : start + 2;
    return true;
}

void Paginator::LayoutLines(std::int64_t& position, int a, int b) {
    const int lineCharacters = Capacity(kPageHeight, b);
    const int pageLines = Capacity(kPageWidth, a);
    const std::int64_t end = text_.Length();
    int lines = 0;
    int characters = 0;
    while (position + 2 <= end) {
        const char16_t unit = text_.UnitAt(position);
        position += 2;
        if (unit == kCarriageReturn) continue;
        if (unit == kLineFeed || ++characters == lineCharacters) {
            ++lines;
            characters = 0;
            if (lines >= pageLines) return;  // the page ends after this character
        }
    }
    position = end;
}

void Paginator::LayoutWords(std::int64_t& position, int a, int b) {
    const int lineUnits = Capacity(2 * kPageWidth, a);
    const int pageLines = Capacity(kPageHeight, b);
    const std::int64_t end = text_.Length();
    int lines = 1;
    int used = 0;
    int wordLength = 0;  // word characters read ahead of position, not yet placed

    // Starts a new line; false when the page is full (the page then ends before position).
    const auto newLine = [&] {
        if (lines + 1 > pageLines) return false;
        ++lines;
        used = 0;
        return true;
    };
    // Places the pending word (all its characters are one unit wide).
    const auto placeWord = [&] {
        const int length = wordLength;
        wordLength = 0;
        if (length == 0) return true;
        if (used + length <= lineUnits) {
            used += length;
            position += 2 * static_cast<std::int64_t>(length);
            return true;
        }
        // A word that does not fit moves to the next line, unless it is as long as a word can
        // be; either way the characters that overflow a line start the next one.
        if (length < kWordLimit && !newLine()) return false;
        for (int i = 0; i < length; ++i) {
            if (used + 1 > lineUnits && !newLine()) return false;
            ++used;
            position += 2;
        }
        return true;
    };

    while (position + 2 * static_cast<std::int64_t>(wordLength) + 2 <= end) {
        const char16_t unit = text_.UnitAt(position + 2 * static_cast<std::int64_t>(wordLength));
        if (IsWordCharacter(unit) && wordLength < kWordLimit) {
            ++wordLength;
            continue;
        }
        if (!placeWord()) return;
        if (unit == kLineFeed) {
            // A full line lets the line feed start the next line; otherwise the line is marked
            // full and the next character starts it, so two line feeds make one line break.
            if (used >= lineUnits) {
                if (!newLine()) return;
            } else {
                used = lineUnits;
            }
        } else if (unit != kCarriageReturn) {
            const int width = unit < 256 ? 1 : 2;
            if (used + width > lineUnits && !newLine()) return;
            used += width;
        }
        position += 2;
    }
    if (!placeWord()) return;
    position = end;
}

std::optional<std::vector<std::int32_t>> PageStarts(EncipheredText& text, int a, int b,
                                                    int layout) {
    Paginator paginator(text);
    std::vector<std::int32_t> starts;
    std::int64_t position = 0;
    for (;;) {
        const std::int64_t start = position;
        if (!paginator.NextPage(position, a, b, layout)) break;
        starts.push_back(static_cast<std::int32_t>(start));
    }
    if (text.Failed()) return std::nullopt;
    return starts;
}

}  // namespace ombrevix
