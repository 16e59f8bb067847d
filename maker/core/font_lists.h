// The font, size and spacing lists of the attribute controls, and the default font family.
#pragma once

#include <QStringList>
#include <cstdint>
#include <functional>

namespace maker {

// The family pre-selected for the system's language: "新細明體" for 1028, "宋体" for 2052, else
// "Arial". When it is not installed (as on most Linux systems), a family that covers the
// language's writing: a CJK family of the right script (well-known ones first), for English a
// metric-compatible substitute of Arial ("Liberation Sans", "Arimo"), else a common sans family.
// covers(family) tells whether a family holds the language's script. Empty only when nothing
// fits.
QString DefaultFontFamily(std::uint16_t systemLanguageId, const QStringList& installed,
                          const std::function<bool(const QString&)>& covers);
// The same on this system's installed fonts.
QString DefaultFontFamily(std::uint16_t systemLanguageId, const QStringList& installed);

// The sizes a scalable font offers: 8 ... 72. The seventh (16) is the default.
QStringList FontSizeList();
constexpr int kDefaultFontSizeIndex = 6;
// "0" to "16", for the line and character spacing lists.
QStringList SpacingList();

}  // namespace maker
