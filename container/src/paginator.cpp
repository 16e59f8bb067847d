// paginator.cpp -- the device's two page layouts over the enciphered text.
#include "paginator.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ombrevix {
namespace {

constexpr std::size_t kChunkBlocks = 16384;  // 256 KB deciphered at a time
constexpr int kWordLimit = 100;              // a longer run of word characters is broken anyway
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

// How many of the first `most` UTF-16 units at bytes (little-endian) are wide (from 256 up: a
// high byte that is not 0). The first one is known to be wide.
std::int64_t WideRun(const std::uint8_t* bytes, std::int64_t most) {
    std::int64_t run = 1;
#if defined(__SSE2__)
    // Eight units at a time: the high bytes (the odd ones) that are 0 end the run.
    const __m128i zero = _mm_setzero_si128();
    for (; run + 8 <= most; run += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * run));
        const unsigned narrow =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(units, zero))) & 0xAAAAu;
        if (narrow != 0) return run + std::countr_zero(narrow) / 2;
    }
#endif
    while (run < most && bytes[2 * run + 1] != 0) ++run;
    return run;
}

// How many lines (or characters, or units) of the given pitch fit in an extent; at least one.
int Capacity(int extent, int pitch) { return pitch <= 0 ? 1 : std::max(1, extent / pitch); }

}  // namespace

bool IsWordCharacter(char16_t unit) { return unit < 256 && kWordCharacterTable[unit]; }

EncipheredText::EncipheredText(platform::File& file, std::int64_t length, std::int64_t base)
    : file_(file), length_(std::max<std::int64_t>(length, 0)), base_(base) {}

void EncipheredText::Load(std::int64_t position) {
    if (failed_ || position < 0 || position + 2 > length_) {
        failed_ = true;
        return;
    }
    if (!keyed_ && !(keyed_ = cipher_.SetBookKey())) {
        failed_ = true;
        return;
    }
    // The chunk before this one may hold the position; it is deciphered already.
    std::swap(bytes_, previous_);
    std::swap(chunkStart_, previousStart_);
    std::swap(chunkEnd_, previousEnd_);
    if (position >= chunkStart_ && position + 2 <= chunkEnd_) return;
    // Whole blocks from the one holding position (the text may end inside the last block).
    chunkStart_ = position / kCipherBlockSize * kCipherBlockSize;
    const std::int64_t wanted =
        std::min<std::int64_t>(kChunkBlocks * kCipherBlockSize, length_ - chunkStart_);
    const std::size_t blocks = static_cast<std::size_t>((wanted + 15) / 16);
    // The buffer keeps its size from chunk to chunk; only what the file does not fill is zeroed.
    bytes_.resize(blocks * kCipherBlockSize);
    const std::int64_t got = file_.ReadAt(bytes_.data(), bytes_.size(), base_ + chunkStart_);
    if (got >= 0 && static_cast<std::size_t>(got) < bytes_.size())
        std::fill(bytes_.begin() + got, bytes_.end(), std::uint8_t{0});
    if (got < wanted || !cipher_.DecipherBlocks(bytes_.data(), blocks)) {
        failed_ = true;
        chunkStart_ = chunkEnd_ = previousStart_ = previousEnd_ = 0;
        return;
    }
    chunkEnd_ = chunkStart_ + wanted;
}

bool Paginator::NextPage(std::int64_t& position, int a, int b, int layout) {
    // A position inside a character starts at that character.
    const std::int64_t start = std::max<std::int64_t>(position, 0) & ~std::int64_t{1};
    if (start + 2 > text_.Length()) return false;
    const std::int64_t end = layout == 0 ? LayoutLines(start, a, b) : LayoutWords(start, a, b);
    if (text_.Failed()) return false;
    // A page that holds nothing still takes one character, so the next page starts later.
    position = end > start ? end : start + 2;
    return true;
}

std::int64_t Paginator::LayoutLines(std::int64_t position, int a, int b) {
    const int lineCharacters = Capacity(kPageHeight, b);
    const int pageLines = Capacity(kPageWidth, a);
    const std::int64_t end = text_.Length();
    int lines = 0;
    int characters = 0;
    while (position + 2 <= end) {
        std::int64_t windowEnd = 0;
        const std::uint8_t* bytes = text_.Window(position, windowEnd);
        if (bytes == nullptr) return position;
        const std::int64_t limit = std::min(windowEnd, end);
        for (; position + 2 <= limit; bytes += 2) {
            const auto unit = static_cast<char16_t>(bytes[0] | bytes[1] << 8);
            position += 2;
            if (unit == kCarriageReturn) continue;
            if (unit == kLineFeed || ++characters == lineCharacters) {
                ++lines;
                characters = 0;
                if (lines >= pageLines) return position;  // the page ends after this character
            }
        }
    }
    return end;
}

namespace {

// The state of one page in layout 1. Characters before placed are on the page; the word
// characters from placed up to the reading position wait to be placed as one word.
struct WordPage {
    int lineUnits;
    int pageLines;
    int lines = 1;
    int used = 0;
    std::int64_t placed;

    // Starts a new line; false when the page is full (the page then ends at placed).
    bool NewLine() {
        if (lines + 1 > pageLines) return false;
        ++lines;
        used = 0;
        return true;
    }

    // Places the pending word before scan (all its characters are one unit wide).
    bool PlaceWord(std::int64_t scan) {
        const int length = static_cast<int>((scan - placed) / 2);
        if (used + length <= lineUnits) {
            used += length;
            placed = scan;
            return true;
        }
        // A word that does not fit moves to the next line, unless it is as long as a word can
        // be; either way the characters that overflow a line start the next one.
        if (length < kWordLimit && !NewLine()) return false;
        for (int i = 0; i < length; ++i) {
            if (used + 1 > lineUnits && !NewLine()) return false;
            ++used;
            placed += 2;
        }
        return true;
    }

    // Places one character that is no word character; false when the page ends before it.
    bool Place(char16_t unit) {
        if (unit == kLineFeed) {
            // A full line lets the line feed start the next line; otherwise the line is marked
            // full and the next character starts it, so two line feeds make one line break.
            if (used >= lineUnits) {
                if (!NewLine()) return false;
            } else {
                used = lineUnits;
            }
        } else if (unit != kCarriageReturn) {
            const int width = unit < 256 ? 1 : 2;
            if (used + width > lineUnits && !NewLine()) return false;
            used += width;
        }
        placed += 2;
        return true;
    }
};

}  // namespace

std::int64_t Paginator::LayoutWords(std::int64_t start, int a, int b) {
    WordPage page{Capacity(2 * kPageWidth, a), Capacity(kPageHeight, b), 1, 0, start};
    const std::int64_t end = text_.Length();
    std::int64_t scan = start;  // the next character to read
    while (scan + 2 <= end) {
        // Walk the deciphered chunk that holds scan directly.
        std::int64_t windowEnd = 0;
        const std::uint8_t* window = text_.Window(scan, windowEnd);
        if (window == nullptr) return page.placed;
        // at holds the unit at scan; units start before stop - 1.
        const std::uint8_t* at = window;
        const std::uint8_t* const stop = window + (std::min(windowEnd, end) - scan);
        while (stop - at >= 2) {
            if (at[1] != 0) {
                // A wide character (from 256 up: never a word character, line feed or carriage
                // return) takes two units. After any pending word, as many as the line still
                // holds are placed at once; one that does not fit starts the next line.
                // Line after line while the run goes on.
                if (scan > page.placed && !page.PlaceWord(scan)) return page.placed;
                for (;;) {
                    int room = (page.lineUnits - page.used) / 2;
                    if (room <= 0) {
                        if (!page.NewLine()) return page.placed;
                        room = std::max(1, page.lineUnits / 2);  // a line takes one at least
                    }
                    const std::int64_t most = std::min<std::int64_t>(room, (stop - at) / 2);
                    const std::int64_t run = WideRun(at, most);
                    page.used += 2 * static_cast<int>(run);
                    scan += 2 * run;
                    at += 2 * run;
                    page.placed = scan;
                    if (run < room || stop - at < 2 || at[1] == 0) break;
                }
            } else if (kWordCharacterTable[at[0]] && scan - page.placed < 2 * kWordLimit) {
                scan += 2;  // one more character of the pending word
                at += 2;
            } else {
                if (scan > page.placed && !page.PlaceWord(scan)) return page.placed;
                if (!page.Place(at[0])) return page.placed;
                scan += 2;
                at += 2;
            }
        }
    }
    return scan == page.placed || page.PlaceWord(scan) ? end : page.placed;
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

std::optional<std::vector<std::vector<std::int32_t>>> PageStartsSideBySide(
    EncipheredText& text, const std::vector<std::pair<int, int>>& pitches, int layout) {
    Paginator paginator(text);
    std::vector<std::vector<std::int32_t>> starts(pitches.size());
    std::vector<std::int64_t> positions(pitches.size(), 0);
    std::vector<bool> ended(pitches.size(), false);
    constexpr auto kStride = static_cast<std::int64_t>(kChunkBlocks * kCipherBlockSize);
    std::size_t running = pitches.size();
    // Each paginator in turn lays out the pages that start before the horizon; then the
    // horizon moves on by a chunk.
    for (std::int64_t horizon = kStride; running > 0 && !text.Failed(); horizon += kStride) {
        for (std::size_t i = 0; i < pitches.size(); ++i) {
            while (!ended[i] && positions[i] < horizon) {
                const std::int64_t start = positions[i];
                if (!paginator.NextPage(positions[i], pitches[i].first, pitches[i].second, layout)) {
                    ended[i] = true;
                    --running;
                    break;
                }
                starts[i].push_back(static_cast<std::int32_t>(start));
            }
        }
    }
    if (text.Failed()) return std::nullopt;
    return starts;
}

}  // namespace ombrevix
