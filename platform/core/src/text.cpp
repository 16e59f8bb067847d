/*
 * Converts text between UTF-8 and UTF-16, with a separate pair of conversions for file paths that
 * loses no byte of a name that is not UTF-8. The decoding functions size their output at one unit
 * a byte and let DecodeRun fill it; they differ only in what they do where it stops at an
 * ill-formed sequence: replace, cut, refuse or escape. DecodeRun has fast paths for ASCII and
 * three-byte text and leaves the rest to DecodeUtf8Scalar. The encoding functions join surrogate
 * pairs and settle lone surrogates before calling AppendUtf8, which checks nothing itself.
 */
#include "platform/text.h"

#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one scalar value at bytes[i]; returns its length, or 0 when ill-formed.
std::size_t DecodeUtf8Scalar(std::string_view bytes, std::size_t i, char32_t& out) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    std::size_t length;
    char32_t value;
    // The smallest value that needs this length. It rejects overlong forms: C0 80 decodes to 0,
    // which is below 0x80.
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > bytes.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    out = value;
    return length;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The position of the first byte from i on that is not ASCII (bytes.size() when none),
// eight bytes at a time.
std::size_t SkipAscii(std::string_view bytes, std::size_t i) {
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof(word));
        if ((word & kHighBits) != 0) break;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    return i;
}

// Decodes well-formed UTF-8 from i into out + written (room for one unit a byte) and returns
// where it stopped: bytes.size(), or the start of the first ill-formed sequence.
std::size_t DecodeRun(std::string_view bytes, std::size_t i, char16_t* out, std::size_t& writtenSoFar) {
    // Counted in a local: the bytes may alias it as far as the compiler knows.
    std::size_t written = writtenSoFar;
    // The count goes back to the caller only through here, so each return must use it; a plain
    // return would lose the units written.
    const auto done = [&](std::size_t at) {
        writtenSoFar = written;
        return at;
    };
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    while (i < n) {
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, sizeof(word));
            if ((word & kHighBits) != 0) break;
            for (std::size_t k = 0; k < 8; ++k) out[written + k] = p[i + k];
            written += 8;
        }
        // The eight-byte loop may have consumed the last byte, and p[i] below must not be read
        // past the end.
        if (i == n) break;
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            out[written++] = lead;
            ++i;
            continue;
        }
        // Three bytes: the common case of CJK text, which comes in runs of them.
        if ((lead & 0xF0) == 0xE0) {
            for (; i + 2 < n; i += 3) {
                // The three bytes together: lead 1110xxxx, then two 10xxxxxx.
                const std::uint32_t w = static_cast<std::uint32_t>(p[i]) | p[i + 1] << 8 | p[i + 2] << 16;
                if ((w & 0xC0C0F0u) != 0x8080E0u) break;
                // For E4 B8 AD, w is 0xADB8E4 and the three parts are 0x4000, 0xE00 and 0x2D,
                // together U+4E2D.
                const unsigned value = (w & 0x0Fu) << 12 | (w >> 2 & 0xFC0u) | (w >> 16 & 0x3Fu);
                // Overlong forms and encoded surrogates are ill-formed; i still points at their
                // lead byte, as the caller expects.
                if (value < 0x800 || (value & 0xF800u) == 0xD800u) return done(i);
                out[written++] = static_cast<char16_t>(value);
            }
            // ASCII goes back to the eight-byte loop. Another lead byte, or a broken or cut-off
            // three-byte sequence, falls through to the full decoder, which accepts or refuses it.
            if (i == n || p[i] < 0x80) continue;
        }
        char32_t value;
        const std::size_t length = DecodeUtf8Scalar(bytes, i, value);
        if (length == 0) return done(i);
        if (value >= 0x10000) {
            // U+1F600 leaves 0xF600, split into D83D and DE00. Four bytes become two units, so the
            // output stays within one unit a byte.
            value -= 0x10000;
            out[written++] = static_cast<char16_t>(0xD800 + (value >> 10));
            out[written++] = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        } else {
            out[written++] = static_cast<char16_t>(value);
        }
        i += length;
    }
    return done(i);
}

// Takes any value up to 0x10FFFF and would encode a surrogate as it stands, so callers replace
// those first. U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t value) {
    if (value < 0x80) {
        out.push_back(static_cast<char>(value));
    } else if (value < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (value >> 6)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (value >> 12)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (value >> 18)));
        out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out(utf8.size(), u'\0');
    std::size_t written = 0;
    // Each step past an ill-formed sequence skips one byte, so a cut-off E4 B8 at the end gives
    // two replacement characters, not one.
    for (std::size_t i = 0; (i = DecodeRun(utf8, i, out.data(), written)) < utf8.size(); ++i)
        out[written++] = static_cast<char16_t>(kReplacement);
    out.resize(written);
    return out;
}

std::u16string Utf8ToUtf16UntilIllFormed(std::string_view utf8) {
    std::u16string out(utf8.size(), u'\0');
    std::size_t written = 0;
    DecodeRun(utf8, 0, out.data(), written);
    out.resize(written);
    return out;
}

// Empty input is valid and gives an empty string, not nullopt.
std::optional<std::u16string> Utf8ToUtf16IfValid(std::string_view utf8) {
    std::u16string out(utf8.size(), u'\0');
    std::size_t written = 0;
    if (DecodeRun(utf8, 0, out.data(), written) < utf8.size()) return std::nullopt;
    out.resize(written);
    return out;
}

// Writes from out + written on and advances written, so out needs room there for utf8.size() more
// units. Returns the number of bytes consumed.
std::size_t Utf8ToUtf16Prefix(std::string_view utf8, char16_t* out, std::size_t& written) {
    return DecodeRun(utf8, 0, out, written);
}

std::size_t FindNul(std::u16string_view text) {
    constexpr std::uint64_t kLow = 0x0001000100010001ull, kHigh = 0x8000800080008000ull;
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof(word));
        if (((word - kLow) & ~word & kHigh) != 0) break;  // a zero unit among the four
    }
    // The word test tells that a zero is present but not where: a borrow from a zero unit can also
    // mark a neighbouring 0x0001. This loop finds the first one, and covers the last units short
    // of four.
    for (; i < text.size(); ++i)
        if (text[i] == 0) return i;
    return std::u16string_view::npos;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // A single unit takes at most three bytes and a pair takes four, so the string does not grow
    // again.
    out.reserve(utf16.size() * 3);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = kReplacement;
        }
        AppendUtf8(out, unit);
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        i = SkipAscii(bytes, i);
        // DecodeUtf8Scalar reads bytes[i] at once, so i must be inside the text.
        if (i == bytes.size()) break;
        char32_t value;
        const std::size_t length = DecodeUtf8Scalar(bytes, i, value);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::size_t Utf16Length(const char16_t* text) {
    if (text == nullptr) return 0;
    std::size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

// An ill-formed byte is at least 0x80, so it becomes a lone unit from DC80 to DCFF: E9 becomes
// DCE9. Well-formed UTF-8 never decodes to such a lone unit, which lets Utf16ToPathBytes restore
// the exact bytes.
std::u16string PathBytesToUtf16(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    std::size_t written = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        i = DecodeRun(bytes, i, out.data(), written);
        if (i < bytes.size()) {
            // One byte of an ill-formed sequence, escaped; the next byte starts afresh.
            out[written++] = static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[i]));
            ++i;
        }
    }
    out.resize(written);
    return out;
}

std::string Utf16ToPathBytes(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
            continue;
        }
        // Pairs are tested before escapes, because a pair's second unit may lie in the escape
        // range: D83D DC80 is U+1F480, not the byte 80.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            out.push_back(static_cast<char>(unit - 0xDC00));  // an escaped byte
            continue;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Other lone surrogates stand for no byte and become U+FFFD, so they do not survive a
            // round trip.
            unit = kReplacement;
        }
        AppendUtf8(out, unit);
    }
    return out;
}

std::u16string PathToUtf16(const std::filesystem::path& path) {
    return PathBytesToUtf16(path.native());
}

std::filesystem::path PathFromUtf16(std::u16string_view path) {
    return std::filesystem::path(Utf16ToPathBytes(path));
}

std::filesystem::path PathFromUtf16(const char16_t* path) {
    // The explicit view selects the other overload; passing the pointer on would call this one
    // again. Null gives an empty path.
    return PathFromUtf16(std::u16string_view(path == nullptr ? u"" : path));
}

}  // namespace platform
