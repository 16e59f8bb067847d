#include "reader_layout.h"

#include <algorithm>
#include <string_view>

namespace reader {
namespace {

constexpr char16_t kLineFeed = 10;
constexpr char16_t kCarriageReturn = 13;
constexpr int kWordLimit = 100;  // a longer run of Latin characters is broken anyway

bool IsSpace(char16_t unit) { return unit == u' ' || unit == u'\t'; }

// Latin letters, digits and their punctuation: a run of them is one word.
bool IsWordUnit(char16_t unit) { return unit > 32 && unit < 256 && unit != 127; }

int Capacity(int extent, int pitch) { return pitch <= 0 ? 1 : std::max(1, extent / pitch); }

// One piece of a line: a Latin word, or one other character (a surrogate pair is one).
struct Token {
    int start;
    int length;  // in UTF-16 units
    int width;   // in line units
};

struct LineBreaker {
    const char16_t* text;
    int length;
    bool columns;
    int capacity;
    mutable std::vector<Token> tokens;  // the current line's, kept for the next line
    mutable int hangsFrom = -1;         // the first punctuation hanging past the line's end

    int WidthOf(char16_t unit) const { return columns || unit < 256 ? 1 : 2; }

    static bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
    static bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

    Token TokenAt(int at) const {
        const char16_t unit = text[at];
        if (IsWordUnit(unit)) {
            int end = at;
            while (end < length && end - at < kWordLimit && IsWordUnit(text[end])) ++end;
            return {at, end - at, end - at};
        }
        const int units = IsHigh(unit) && at + 1 < length ? 2 : 1;
        return {at, units, WidthOf(unit)};
    }

    // Lays one line out from start; places its characters on line `line` and answers where the
    // next line starts. wrapped tells whether the line follows a wrap (then spaces open it not).
    int Line(int start, bool wrapped, int line, std::vector<PlacedCharacter>* placed,
             bool& endsWrapped) const {
        hangsFrom = -1;
        int at = start;
        if (wrapped)
            while (at < length && IsSpace(text[at])) ++at;
        tokens.clear();
        int used = 0;
        endsWrapped = false;
        int next = length;
        while (at < length) {
            const char16_t unit = text[at];
            if (unit == kCarriageReturn) {
                ++at;
                continue;
            }
            if (unit == kLineFeed) {
                next = at + 1;
                break;
            }
            Token token = TokenAt(at);
            if (used + token.width <= capacity) {
                tokens.push_back(token);
                used += token.width;
                at += token.length;
                continue;
            }
            endsWrapped = true;
            if (tokens.empty()) {
                // A word longer than the line: as much of it as fits (one character at least).
                token.length = token.width = std::max(1, std::min(token.length, capacity));
                tokens.push_back(token);
                next = at + token.length;
                break;
            }
            next = BreakBefore(at);
            break;
        }
        if (placed != nullptr) {
            int unitAt = 0;
            for (const Token& token : tokens) {
                if (token.start >= next) break;
                for (int i = 0; i < token.length; ++i) {
                    if (IsLow(text[token.start + i])) continue;
                    placed->push_back({token.start + i, line, unitAt});
                    unitAt += WidthOf(text[token.start + i]);
                }
            }
            // Closing punctuation that had to hang past the line's end.
            if (hangsFrom >= 0)
                for (int i = hangsFrom; i < next; ++i) placed->push_back({i, line, unitAt++});
        }
        return next;
    }

    // Where the line of tokens ends when the character at `overflow` does not fit: the next
    // line may not begin with closing punctuation, this one may not end with opening
    // punctuation. Earlier tokens move down with the character when they can; a line that
    // would be left empty keeps its closing punctuation hanging past the end instead.
    int BreakBefore(int overflow) const {
        const auto startOf = [&](std::size_t count) {
            return count < tokens.size() ? tokens[count].start : overflow;
        };
        std::size_t keep = tokens.size();
        while (keep > 1 && IsClosingPunctuation(text[startOf(keep)])) --keep;
        if (IsClosingPunctuation(text[startOf(keep)])) {
            // Nothing can move down: the punctuation hangs on this line.
            hangsFrom = overflow;
            int end = overflow;
            while (end < length && IsClosingPunctuation(text[end])) ++end;
            return end;
        }
        while (keep > 1) {
            const Token& last = tokens[keep - 1];
            if (!IsOpeningPunctuation(text[last.start + last.length - 1])) break;
            --keep;
        }
        const int next = startOf(keep);
        tokens.resize(keep);
        return next;
    }
};

}  // namespace

bool IsClosingPunctuation(char16_t unit) {
    static const std::u16string_view kClosing =
        u"。，、．？！：；」』）》〉】〕］｝〗〙〛”’…‥·・ー～ゝゞ々〻ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
        u",.;:!?)]}%";
    return kClosing.find(unit) != std::u16string_view::npos;
}

bool IsOpeningPunctuation(char16_t unit) {
    static const std::u16string_view kOpening = u"「『（《〈【〔［｛〖〘〚“‘([{";
    return kOpening.find(unit) != std::u16string_view::npos;
}

int LayOutReaderPage(const QString& text, int start, const DeviceGeometry& geometry,
                     std::vector<PlacedCharacter>* placed) {
    const int length = static_cast<int>(text.size());
    start = std::max(start, 0);
    if (start >= length) return -1;
    const bool columns = geometry.layout == 0;
    // Columns are written as the maker writes them: characters a apart down a column, columns
    // b apart (the device's own pages swap the two).
    const LineBreaker breaker{
        reinterpret_cast<const char16_t*>(text.utf16()), length, columns,
        columns ? Capacity(kDevicePageHeight, geometry.a) : Capacity(2 * kDevicePageWidth, geometry.a),
        {}};
    const int pageLines = Capacity(columns ? kDevicePageWidth : kDevicePageHeight, geometry.b);
    // A page that starts after a wrap does not open with the wrap's spaces either.
    bool wrapped = start > 0 && text[start - 1] != QChar(kLineFeed);
    int position = start;
    for (int line = 0; line < pageLines && position < length; ++line) {
        bool endsWrapped = false;
        position = breaker.Line(position, wrapped, line, placed, endsWrapped);
        wrapped = endsWrapped;
    }
    return position > start ? position : start + 1;
}

Cell CharacterCell(const PlacedCharacter& placed, bool wide, const DeviceGeometry& geometry,
                   bool devicePages) {
    if (geometry.layout == 0) {
        // Columns from the right edge: the device's a apart with characters b apart, the
        // reader's b apart with characters a apart.
        const double across = devicePages ? geometry.a : geometry.b;
        const double down = devicePages ? geometry.b : geometry.a;
        return {kDevicePageWidth - (placed.line + 1) * across, placed.unit * down, across, down};
    }
    const double half = std::max(1, geometry.a) / 2.0;
    return {placed.unit * half, static_cast<double>(placed.line) * geometry.b, (wide ? 2 : 1) * half,
            static_cast<double>(geometry.b)};
}

std::vector<int> ReaderPageStarts(const QString& text, const DeviceGeometry& geometry) {
    // The NULs that pad a stored text to its last block are no text: they open no page.
    int end = static_cast<int>(text.size());
    while (end > 1 && text[end - 1].isNull()) --end;
    std::vector<int> starts;
    for (int position = 0; position >= 0 && position < end;) {
        const int next = LayOutReaderPage(text, position, geometry);
        if (next < 0) break;
        starts.push_back(position);
        position = next;
    }
    return starts;
}

}  // namespace reader
