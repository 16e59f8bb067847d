#include "device_layout.h"

#include <algorithm>

namespace reader {
namespace {

constexpr int kWordLimit = 100;  // a longer run of word characters is broken anyway
constexpr char16_t kLineFeed = 10;
constexpr char16_t kCarriageReturn = 13;

// Digits, letters and - _ . ' " ( ) , ` stay together when a line wraps.
bool IsWordCharacter(char16_t unit) {
    if (unit >= 256) return false;
    if ((unit >= '0' && unit <= '9') || (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z'))
        return true;
    switch (unit) {
        case '-': case '_': case '.': case '\'': case '"': case '(': case ')': case ',': case '`':
            return true;
        default:
            return false;
    }
}

// Lines, characters or units of the given pitch in an extent; at least one.
int Capacity(int extent, int pitch) { return pitch <= 0 ? 1 : std::max(1, extent / pitch); }

int LayOutColumns(const char16_t* text, int length, int position, const DeviceGeometry& geometry,
                  std::vector<PlacedCharacter>* placed) {
    const int lineCharacters = Capacity(kDevicePageHeight, geometry.b);
    const int pageLines = Capacity(kDevicePageWidth, geometry.a);
    int lines = 0;
    int characters = 0;
    while (position < length) {
        const char16_t unit = text[position++];
        if (unit == kCarriageReturn) continue;
        if (unit != kLineFeed && placed != nullptr)
            placed->push_back({position - 1, lines, characters});
        if (unit == kLineFeed || ++characters == lineCharacters) {
            ++lines;
            characters = 0;
            if (lines >= pageLines) return position;  // the page ends after this character
        }
    }
    return length;
}

// One page of layout 1. Characters before `next` are on the page; word characters from `next`
// up to the reading position wait to be placed as one word.
struct WordPage {
    int lineUnits;
    int pageLines;
    std::vector<PlacedCharacter>* placed;
    int next;
    int lines = 1;
    int used = 0;

    bool NewLine() {
        if (lines + 1 > pageLines) return false;
        ++lines;
        used = 0;
        return true;
    }
    void Put(int width) {
        if (placed != nullptr) placed->push_back({next, lines - 1, used});
        used += width;
        ++next;
    }
    // Places the pending word before scan (its characters are one unit wide each).
    bool PlaceWord(int scan) {
        const int length = scan - next;
        if (used + length <= lineUnits) {
            while (next < scan) Put(1);
            return true;
        }
        // A word that does not fit moves to the next line, unless it is as long as a word can
        // be; either way the characters that overflow a line start the next one.
        if (length < kWordLimit && !NewLine()) return false;
        while (next < scan) {
            if (used + 1 > lineUnits && !NewLine()) return false;
            Put(1);
        }
        return true;
    }
    // Places one character that is no word character; false when the page ends before it.
    bool Place(char16_t unit) {
        if (unit == kLineFeed) {
            // A full line lets the line feed start the next line; otherwise the line counts as
            // full and the next character starts it, so two line feeds make one break.
            if (used >= lineUnits) {
                if (!NewLine()) return false;
            } else {
                used = lineUnits;
            }
            ++next;
        } else if (unit == kCarriageReturn) {
            ++next;
        } else {
            const int width = unit < 256 ? 1 : 2;
            if (used + width > lineUnits && !NewLine()) return false;
            Put(width);
        }
        return true;
    }
};

int LayOutWords(const char16_t* text, int length, int start, const DeviceGeometry& geometry,
                std::vector<PlacedCharacter>* placed) {
    WordPage page{Capacity(2 * kDevicePageWidth, geometry.a),
                  Capacity(kDevicePageHeight, geometry.b), placed, start};
    int scan = start;
    while (scan < length) {
        const char16_t unit = text[scan];
        if (IsWordCharacter(unit) && scan - page.next < kWordLimit) {
            ++scan;
            continue;
        }
        if (scan > page.next && !page.PlaceWord(scan)) return page.next;
        if (!page.Place(unit)) return page.next;
        scan = page.next;
    }
    return scan == page.next || page.PlaceWord(scan) ? length : page.next;
}

}  // namespace

int LayOutDevicePage(const QString& text, int start, const DeviceGeometry& geometry,
                     std::vector<PlacedCharacter>* placed) {
    const int length = static_cast<int>(text.size());
    start = std::max(start, 0);
    if (start >= length) return -1;
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const int end = geometry.layout == 0 ? LayOutColumns(units, length, start, geometry, placed)
                                         : LayOutWords(units, length, start, geometry, placed);
    // A page that holds nothing still takes one character, so the next page starts later.
    return end > start ? end : start + 1;
}

std::vector<int> DevicePageStarts(const QString& text, const DeviceGeometry& geometry) {
    std::vector<int> starts;
    for (int position = 0; position >= 0;) {
        const int next = LayOutDevicePage(text, position, geometry);
        if (next < 0) break;
        starts.push_back(position);
        position = next;
    }
    return starts;
}

}  // namespace reader
