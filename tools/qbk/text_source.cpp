#include "text_source.h"

#include <uchardet.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/codepage.h"
#include "platform/text.h"

namespace qbk {
namespace {

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// What uchardet thinks the bytes are, or "" when it has no idea.
std::string Guess(std::string_view bytes) {
    std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                     uchardet_delete);
    if (!detector) return {};
    uchardet_handle_data(detector.get(), bytes.data(), std::min<std::size_t>(bytes.size(), 1 << 20));
    uchardet_data_end(detector.get());
    const char* charset = uchardet_get_charset(detector.get());
    return charset != nullptr ? Upper(charset) : std::string();
}

// Chinese sets are read as the supersets Windows writers actually produce.
std::string Widen(const std::string& charset) {
    if (charset == "GB2312" || charset == "GBK" || charset == "HZ-GB-2312" || charset == "GB18030")
        return "GB18030";
    if (charset == "BIG5" || charset == "BIG-5") return "CP950";
    return charset;
}

}  // namespace

std::optional<DecodedText> DecodeText(std::string_view bytes, const std::string& forcedEncoding,
                                      std::string& error) {
    std::string encoding;
    std::string_view body = bytes;
    if (!forcedEncoding.empty()) {
        encoding = Upper(forcedEncoding);
    } else if (StartsWith(bytes, "\xFF\xFE")) {
        encoding = "UTF-16LE", body.remove_prefix(2);
    } else if (StartsWith(bytes, "\xFE\xFF")) {
        encoding = "UTF-16BE", body.remove_prefix(2);
    } else if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        encoding = "UTF-8", body.remove_prefix(3);
    } else if (platform::IsValidUtf8(bytes)) {
        encoding = "UTF-8";
    } else {
        const std::string guess = Guess(bytes);
        encoding = guess.empty() || guess == "ASCII" ? "GB18030" : Widen(guess);
    }
    auto text = platform::DecodeCharset(body, encoding.c_str());
    if (!text) {
        error = "the text is not valid " + encoding + " (use --encoding to name its encoding)";
        return std::nullopt;
    }
    // A mark inside a forced UTF-16/UTF-8 read is not part of the text either.
    if (!text->empty() && text->front() == u'\uFEFF') text->erase(0, 1);
    return DecodedText{std::move(*text), encoding};
}

}  // namespace qbk
