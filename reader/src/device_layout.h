// The reading device's text layout: the same page breaks as the page index the container
// library writes for the device, with the place of every character so a page can be drawn.
#pragma once

#include <QString>
#include <vector>

namespace reader {

// The device's page in its own units, and its three font sizes.
constexpr int kDevicePageWidth = 552;
constexpr int kDevicePageHeight = 728;
constexpr int kDeviceFontSizes[3] = {24, 26, 38};

// Layout 0: vertical columns read right to left, 728 div b characters to a column and 552 div
// a columns to a page. Layout 1: horizontal lines of 1104 div a units (characters from 256 up
// are two units wide), 728 div b lines to a page, words of letters and digits kept together.
struct DeviceGeometry {
    int a = 26;  // character pitch: font size + character spacing
    int b = 26;  // line pitch: font size + line spacing
    int layout = 1;
};

// One character placed on a page: its index in the text, its line (or column) and the unit
// along the line where it starts (characters from 256 up take two units in layout 1).
struct PlacedCharacter {
    int index;
    int line;
    int unit;
};

// Lays out the page that starts at start; returns where the next page starts (always past
// start), or -1 when start is at or past the end. placed, when given, receives the characters
// that are drawn (line breaks and carriage returns are not).
int LayOutDevicePage(const QString& text, int start, const DeviceGeometry& geometry,
                     std::vector<PlacedCharacter>* placed = nullptr);

// The start of every page of the text.
std::vector<int> DevicePageStarts(const QString& text, const DeviceGeometry& geometry);

}  // namespace reader
