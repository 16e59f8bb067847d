/*
 * Turns the bytes of a text into UTF-16 in two ways. DecodeText works on bytes held in memory: it
 * settles on one encoding, decodes leniently, and only then decides whether bad sequences are an
 * error. StreamUtf8Text converts a file part by part and gives up at the first sequence that is
 * not UTF-8, possibly after some output is written. Both drop a byte-order mark, and one more
 * directly behind it.
 */
#include "text_source.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/language.h"
#include "platform/text.h"
#include "platform/text_encoding.h"

namespace qbk {
namespace {

// substr stops at the end, so bytes shorter than the prefix compare unequal.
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
        // No mark is skipped here: one that decodes to U+FEFF is removed from the text further
        // down.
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
        // firstBadOffset counts from behind the mark: with a UTF-8 mark, offset 5 is reported as
        // byte 8.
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

std::optional<StreamedText> StreamUtf8Text(platform::File& in, platform::File& out) {
    // Parts small enough to stay in the processor's cache; a sequence cut by the end of a
    // part (at most three bytes) is carried over to the next.
    constexpr std::size_t kPart = std::size_t{1} << 18;
    constexpr std::size_t kCarry = 3;
    // Room for the carried bytes and a full read behind them. UTF-8 never gives more UTF-16 units
    // than it has bytes, so units needs no more.
    std::vector<char> bytes(kPart + kCarry);
    std::vector<char16_t> units(kPart + kCarry);
    std::vector<char> wide(std::endian::native == std::endian::little ? 0 : 2 * units.size());
    StreamedText streamed;
    std::size_t carried = 0;
    bool firstPart = true, firstUnit = true;
    for (bool end = false; !end; firstPart = false) {
        const std::int64_t got = in.Read(bytes.data() + carried, kPart);
        if (got < 0) return std::nullopt;
        // A short read ends the loop. A file of exactly 262144 bytes takes a second pass that
        // reads 0.
        end = static_cast<std::size_t>(got) < kPart;
        const std::string_view part(bytes.data(), carried + static_cast<std::size_t>(got));
        std::size_t from = 0;
        if (firstPart && part.substr(0, 3) == "\xEF\xBB\xBF") from = 3;
        std::size_t written = 0;
        const std::size_t stop = from + platform::Utf8ToUtf16Prefix(part.substr(from), units.data(), written);
        // Leftover bytes are an error at the end of the file, or when there are more than a cut
        // sequence can leave. A part ending in E4 B8 leaves two, which wait for their third byte.
        if (stop < part.size() && (end || part.size() - stop > kCarry)) return std::nullopt;
        // A mark after the mark is not part of the text either.
        std::size_t first = 0;
        if (firstUnit && written > 0) {
            if (units[0] == u'\uFEFF') first = 1;
            firstUnit = false;
        }
        const std::u16string_view decoded(units.data() + first, written - first);
        // streamed.units still counts only the earlier parts, so the sum is an index into the
        // whole output: 262144 units before and a NUL at 10 give 262154.
        if (const auto nul = platform::FindNul(decoded); nul != decoded.npos && !streamed.nul)
            streamed.nul = streamed.units + nul;
        const char* le = reinterpret_cast<const char*>(decoded.data());
        if constexpr (std::endian::native != std::endian::little) {
            for (std::size_t i = 0; i < decoded.size(); ++i) {
                // Low byte first: U+4E2D is written as 2D 4E.
                wide[2 * i] = static_cast<char>(decoded[i] & 0xFF);
                wide[2 * i + 1] = static_cast<char>(decoded[i] >> 8);
            }
            le = wide.data();
        }
        if (!out.WriteAll(le, 2 * decoded.size())) return std::nullopt;
        streamed.units += written - first;
        carried = part.size() - stop;
        // The cut sequence moves to the front, where the next read continues it; memmove because
        // the two ranges may overlap in a short part.
        std::memmove(bytes.data(), bytes.data() + stop, carried);
    }
    return streamed;
}

}  // namespace qbk
