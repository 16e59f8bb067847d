#include "text_source.h"

#include <algorithm>
#include <cctype>

#include "platform/language.h"
#include "platform/text_encoding.h"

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

}  // namespace

std::optional<DecodedText> DecodeText(std::string_view bytes, const std::string& forcedEncoding,
                                      bool lenient, std::string& error) {
    std::optional<platform::DecodedText> decoded;
    std::size_t skipped = 0;  // the mark's bytes, so offsets count from the file's start
    const auto read = [&](std::size_t mark, const char* charset, const std::string& name) {
        skipped = mark;
        decoded = platform::DecodeLenient(bytes.substr(mark), charset, name);
    };
    if (!forcedEncoding.empty()) {
        read(0, forcedEncoding.c_str(), Upper(forcedEncoding));
        if (!decoded) {
            error = "unknown encoding " + forcedEncoding + " (try GB18030, BIG5, CP1252, UTF-8)";
            return std::nullopt;
        }
    } else if (StartsWith(bytes, "\xFF\xFE")) {
        read(2, "UTF-16LE", "UTF-16LE");
    } else if (StartsWith(bytes, "\xFE\xFF")) {
        read(2, "UTF-16BE", "UTF-16BE");
    } else if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        read(3, "UTF-8", "UTF-8");
    } else {
        decoded = platform::DecodeUnmarkedText(bytes, platform::SystemDefaultLanguageId());
    }
    if (decoded->badSequences > 0 && !lenient) {
        // Lines of a UTF-16 text are not counted in bytes; its offset alone says where.
        const bool wide = StartsWith(decoded->encoding, "UTF-16");
        error = "the text is not valid " + decoded->encoding + " at byte " +
                std::to_string(decoded->firstBadOffset + skipped) +
                (wide ? std::string() : " (line " + std::to_string(decoded->firstBadLine) + ")") +
                (decoded->badSequences > 1
                     ? " and " + std::to_string(decoded->badSequences - 1) + " more place(s)"
                     : std::string()) +
                "; --lenient reads such bytes as U+FFFD, --encoding names another encoding";
        return std::nullopt;
    }
    // A mark inside a forced UTF-16/UTF-8 read is not part of the text either.
    std::u16string& text = decoded->text;
    if (!text.empty() && text.front() == u'\uFEFF') text.erase(0, 1);
    return DecodedText{std::move(text), decoded->encoding, decoded->badSequences};
}

}  // namespace qbk
