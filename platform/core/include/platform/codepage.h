// Code-page conversion (936, 950, 1252, UTF-8) through iconv, and the "ANSI" rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

constexpr int kCodePageGbk = 936;
constexpr int kCodePageBig5 = 950;
constexpr int kCodePageWestern = 1252;
constexpr int kCodePageUtf8 = 65001;

// Decodes bytes of a code page. Each byte sequence the page cannot decode (a stray byte, an
// unassigned double-byte pair, a lead byte cut off at the end) becomes one U+FFFD and the
// conversion goes on, as the system converter does with invalid input. An unknown code page
// gives nullopt.
std::optional<std::u16string> DecodeCodePage(std::string_view bytes, int codePage);

// Encodes UTF-16 text into a code page; characters the page cannot hold become "?".
std::optional<std::string> EncodeCodePage(std::u16string_view text, int codePage);

// Decodes bytes of a character set named as iconv knows it ("GB18030", "BIG5", "UTF-16BE",
// ...). Strict: nullopt for an unknown set or when any byte sequence is not valid in it.
std::optional<std::u16string> DecodeCharset(std::string_view bytes, const char* charset);

// The legacy code page of a language id: 936 for 0x0804, 950 for 0x0404, else 1252.
int LegacyCodePageOf(std::uint16_t languageId);

// The "ANSI" reading of a text without a mark: valid UTF-8 is read as UTF-8; other bytes in
// the Chinese or Western encoding they are detected in (the system language breaks a tie),
// bytes that encoding cannot read becoming U+FFFD.
std::u16string DecodeAnsi(std::string_view bytes);

// Writes text in the "ANSI" code page of this system, which is UTF-8.
std::string EncodeAnsi(std::u16string_view text);

}  // namespace platform
