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

// As LayOutDevicePage and DevicePageStarts, with the rules above.
int LayOutReaderPage(const QString& text, int start, const DeviceGeometry& geometry,
                     std::vector<PlacedCharacter>* placed = nullptr);
std::vector<int> ReaderPageStarts(const QString& text, const DeviceGeometry& geometry);

}  // namespace reader
