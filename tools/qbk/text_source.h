// The text of a plain-text file in whatever encoding it came, as UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qbk {

struct DecodedText {
    std::u16string text;   // without a byte-order mark
    std::string encoding;  // the encoding it was read in ("UTF-8", "GB18030", ...)
};

// Detects the encoding: a UTF-16 LE/BE or UTF-8 byte-order mark, valid UTF-8, else what uchardet
// recognises (Chinese sets are read as their supersets: GB2312/GBK as GB18030, Big5 as CP950),
// else GB18030. forcedEncoding (an iconv name) skips detection. Nothing when the bytes are not
// valid in the chosen encoding; error then says why.
std::optional<DecodedText> DecodeText(std::string_view bytes, const std::string& forcedEncoding,
                                      std::string& error);

}  // namespace qbk
