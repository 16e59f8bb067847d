// The encoding of a plain text that carries no byte-order mark, and decoding it with the place of
// any byte the encoding cannot read. The editor's text import and the qbk tool share this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The encodings an unmarked text is read in.
enum class TextEncoding { Utf8, Gb18030, Big5, Western };

// The name shown to people: "UTF-8", "GB18030", "Big5", "windows-1252".
const char* TextEncodingName(TextEncoding encoding);
// The character set iconv reads it as: "UTF-8", "GB18030", "CP950", "CP1252".
const char* TextEncodingCharset(TextEncoding encoding);

struct DecodedText {
    std::u16string text;
    std::string encoding;               // the name it was read in
    std::size_t badSequences = 0;       // byte sequences the encoding cannot read (each became U+FFFD)
    std::size_t firstBadOffset = 0;     // the byte offset of the first one
    std::size_t firstBadLine = 0;       // its line, counted from 1
};

// Decodes bytes in a character set named as iconv knows it. A sequence the set cannot read
// becomes U+FFFD and is counted; so is a sequence cut by the end of the bytes. windows-1252's
// five unassigned bytes stand for the control characters of the same value, as on Windows.
// Nothing when the set is unknown.
std::optional<DecodedText> DecodeLenient(std::string_view bytes, const char* charset,
                                         const std::string& name);

// Which of GB18030, Big5 and windows-1252 bytes without a mark and not valid UTF-8 are in.
// A Chinese reading wins when it reads as Chinese text (frequent characters, Chinese
// punctuation) rather than as rare characters, kana, private-use codes or bytes that do not
// decode; windows-1252 is the answer only when neither Chinese reading does. languageId (the
// system language) breaks a tie between the two Chinese readings: Big5 first for traditional
// Chinese, GB18030 first otherwise.
TextEncoding DetectLegacyEncoding(std::string_view bytes, std::uint16_t languageId);

// An unmarked text, leniently: valid UTF-8 (or UTF-8 with one damaged sequence in twenty or
// fewer of its non-ASCII characters) as UTF-8, else in the detected legacy encoding.
DecodedText DecodeUnmarkedText(std::string_view bytes, std::uint16_t languageId);

}  // namespace platform
