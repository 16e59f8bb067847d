// The text of a plain-text file in whatever encoding it came, as UTF-16.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace qbk {

struct DecodedText {
    std::u16string text;          // without a byte-order mark
    std::string encoding;         // the encoding it was read in ("UTF-8", "GB18030", ...)
    std::size_t replaced = 0;     // undecodable byte sequences read as U+FFFD (lenient only)
};

// Detects the encoding: a UTF-16 LE/BE or UTF-8 byte-order mark, valid UTF-8, else GB18030,
// Big5 or windows-1252 as the text reads (the system language breaks a tie between the two
// Chinese ones). forcedEncoding (an iconv name) skips detection. A byte sequence the encoding
// cannot read is an error naming its byte offset and line, unless lenient, which reads it as
// U+FFFD and counts it. Nothing on an error; error then says why.
std::optional<DecodedText> DecodeText(std::string_view bytes, const std::string& forcedEncoding,
                                      bool lenient, std::string& error);

// A text read and written by StreamUtf8Text.
struct StreamedText {
    std::size_t units = 0;            // UTF-16 units written
    std::optional<std::size_t> nul;   // the index of the first U+0000 among them
};

// The common case without holding the file or its text whole: a text that is valid UTF-8
// (behind its mark or without one) read from in a part at a time and appended to out as
// UTF-16LE, as DecodeText reads it. Nothing when the text is not valid UTF-8 throughout or
// cannot be read or written; out then holds an unfinished text and the caller decodes the
// file whole.
std::optional<StreamedText> StreamUtf8Text(platform::File& in, platform::File& out);

}  // namespace qbk
