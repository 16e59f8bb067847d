// The reader's own layout of a text page: the device's page, pitches and character widths,
// with the usual rules of Chinese line breaking — no closing punctuation (。，、？！」』）…) at
// the start of a line, no opening punctuation (「『（《“…) at its end — and Latin words kept
// whole, with no line that a wrap starts beginning with a space.
#pragma once

#include <QString>
#include <vector>

#include "device_layout.h"

namespace reader {

// Punctuation that may not start a line, and punctuation that may not end one.
bool IsClosingPunctuation(char16_t unit);
bool IsOpeningPunctuation(char16_t unit);

// As LayOutDevicePage and DevicePageStarts, with the rules above. Vertical text (layout 0) is
// laid out as the maker's editor writes it: a column holds 728 div a characters (font size +
// character spacing down the column) and a page 552 div b columns (font size + line spacing
// from one column to the next), where the device's own pages use b down and a across.
int LayOutReaderPage(const QString& text, int start, const DeviceGeometry& geometry,
                     std::vector<PlacedCharacter>* placed = nullptr);
std::vector<int> ReaderPageStarts(const QString& text, const DeviceGeometry& geometry);

// The cell of a placed character on the 552 x 728 page, in the reader's own layout
// (devicePages false) or the device's; wide: a character two units wide on a line.
struct Cell {
    double x, y, width, height;
};
Cell CharacterCell(const PlacedCharacter& placed, bool wide, const DeviceGeometry& geometry,
                   bool devicePages);

}  // namespace reader
