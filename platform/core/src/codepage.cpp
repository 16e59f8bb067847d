// Every iconv call of the programs lives here.
#include "platform/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/language.h"
#include "platform/text.h"
#include "platform/text_encoding.h"

namespace platform {
namespace {

const char* IconvName(int codePage) {
    switch (codePage) {
        case kCodePageGbk: return "CP936";
        case kCodePageBig5: return "CP950";
        case kCodePageWestern: return "CP1252";
        case kCodePageUtf8: return "UTF-8";
        default: return nullptr;
    }
}

class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid()) iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return handle_; }

private:
    iconv_t handle_;
};

bool IsUnassignedWestern(unsigned char byte) {
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// Whether byte may follow a lead byte in the double-byte page (false for other pages).
bool IsTrailByte(int codePage, unsigned char byte) {
    if (codePage == kCodePageGbk) return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
    if (codePage == kCodePageBig5)
        return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
    return false;
}

// Each UTF-16 unit's bytes in a double-byte page, built once from the page's own converter:
// the pages are stateless, so a text encodes unit by unit through the table alike.
class EncodeTable {
public:
    explicit EncodeTable(const char* name) : bytes_(65536), lengths_(65536, 0) {
        Converter converter(name, "UTF-16LE");
        if (!converter.Valid()) return;
        for (std::uint32_t unit = 0; unit < 65536; ++unit) {
            if (unit >= 0xD800 && unit <= 0xDFFF) continue;
            const auto value = static_cast<char16_t>(unit);
            char in[2], out[8];
            std::memcpy(in, &value, sizeof(in));
            char* inPtr = in;
            char* outPtr = out;
            std::size_t inLeft = sizeof(in), outLeft = sizeof(out);
            if (iconv(converter.Get(), &inPtr, &inLeft, &outPtr, &outLeft) ==
                static_cast<std::size_t>(-1)) {
                iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
                continue;
            }
            if (outLeft < sizeof(out) - 2) return;  // not a double-byte page: no table
            lengths_[unit] = static_cast<std::uint8_t>(sizeof(out) - outLeft);
            std::memcpy(bytes_[unit].data(), out, lengths_[unit]);
        }
        // Characters beyond the first plane have no place in these pages; a page that held
        // them would need the converter itself.
        const char16_t pair[2] = {0xD840, 0xDC00};
        char* inPtr = reinterpret_cast<char*>(const_cast<char16_t*>(pair));
        char out[8];
        char* outPtr = out;
        std::size_t inLeft = sizeof(pair), outLeft = sizeof(out);
        usable_ = iconv(converter.Get(), &inPtr, &inLeft, &outPtr, &outLeft) ==
                  static_cast<std::size_t>(-1);
    }
    bool Usable() const { return usable_; }

    // A character the page cannot hold, or a surrogate pair, or a lone surrogate becomes "?".
    std::string Encode(std::u16string_view text) const {
        std::string out(text.size() * 2, '\0');
        char* at = out.data();
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t unit = text[i];
            const std::uint8_t length = lengths_[unit];
            if (length == 0) {
                *at++ = '?';
                if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() &&
                    text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
                    ++i;
                continue;
            }
            at[0] = bytes_[unit][0];
            if (length == 2) at[1] = bytes_[unit][1];
            at += length;
        }
        out.resize(static_cast<std::size_t>(at - out.data()));
        return out;
    }

private:
    std::vector<std::array<char, 2>> bytes_;
    std::vector<std::uint8_t> lengths_;
    bool usable_ = false;
};

const EncodeTable* TableFor(int codePage) {
    if (codePage == kCodePageGbk) {
        static const EncodeTable gbk(IconvName(kCodePageGbk));
        return gbk.Usable() ? &gbk : nullptr;
    }
    if (codePage == kCodePageBig5) {
        static const EncodeTable big5(IconvName(kCodePageBig5));
        return big5.Usable() ? &big5 : nullptr;
    }
    return nullptr;
}

}  // namespace

std::optional<std::u16string> DecodeCodePage(std::string_view bytes, int codePage) {
    const char* name = IconvName(codePage);
    if (name == nullptr) return std::nullopt;
    Converter converter("UTF-16LE", name);
    if (!converter.Valid()) return std::nullopt;

    // Every input byte yields at most one UTF-16 unit.
    std::u16string out(bytes.size() + 1, u'\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPtr = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size() * sizeof(char16_t);
    while (inLeft > 0) {
        if (iconv(converter.Get(), &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1))
            break;
        const int error = errno;
        if (error != EILSEQ && error != EINVAL) break;
        // A sequence the page cannot decode becomes one U+FFFD and decoding goes on: a lead
        // byte with a byte of the trail range is one (unassigned) character, any other bad
        // byte is skipped alone so a following ASCII byte survives. A truncated lead byte at
        // the end (EINVAL) is one bad sequence too.
        std::size_t skip = 1;
        const auto lead = static_cast<unsigned char>(in[0]);
        if (error == EILSEQ && lead >= 0x81 && lead <= 0xFE && inLeft >= 2 &&
            IsTrailByte(codePage, static_cast<unsigned char>(in[1])))
            skip = 2;
        const char16_t replacement = u'\uFFFD';
        std::memcpy(outPtr, &replacement, sizeof(replacement));
        outPtr += sizeof(replacement);
        outLeft -= sizeof(replacement);
        in += skip;
        inLeft -= skip;
        iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    const std::size_t produced = out.size() * sizeof(char16_t) - outLeft;
    out.resize(produced / sizeof(char16_t));
    return out;
}

std::optional<std::u16string> DecodeCharset(std::string_view bytes, const char* charset) {
    Converter converter("UTF-16LE", charset);
    if (!converter.Valid()) return std::nullopt;
    // Every input byte yields at most one UTF-16 unit pair.
    std::u16string out(bytes.size() * 2 + 2, u'\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPtr = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size() * sizeof(char16_t);
    if (iconv(converter.Get(), &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        iconv(converter.Get(), nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize((out.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t));
    return out;
}

std::optional<std::string> EncodeCodePage(std::u16string_view text, int codePage) {
    const char* name = IconvName(codePage);
    if (name == nullptr) return std::nullopt;
    if (const EncodeTable* table = TableFor(codePage)) return table->Encode(text);
    Converter converter(name, "UTF-16LE");
    if (!converter.Valid()) return std::nullopt;

    std::string out;
    out.reserve(text.size() * 2);
    char buffer[4096];
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    std::size_t inLeft = text.size() * sizeof(char16_t);
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof(buffer);
        const std::size_t result = iconv(converter.Get(), &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (result != static_cast<std::size_t>(-1)) break;
        if (error == E2BIG) continue;
        // A character the page cannot hold (or a broken surrogate) becomes "?".
        out.push_back('?');
        std::size_t skip = sizeof(char16_t);
        char16_t unit;
        std::memcpy(&unit, in, sizeof(unit));
        if (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 2 * sizeof(char16_t)) {
            char16_t low;
            std::memcpy(&low, in + sizeof(char16_t), sizeof(low));
            if (low >= 0xDC00 && low <= 0xDFFF) skip = 2 * sizeof(char16_t);
        }
        if (skip > inLeft) skip = inLeft;
        in += skip;
        inLeft -= skip;
        iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

std::optional<DecodedText> DecodeLenient(std::string_view bytes, const char* charset,
                                         const std::string& name) {
    Converter converter("UTF-16LE", charset);
    if (!converter.Valid()) return std::nullopt;
    const bool western = std::string_view(charset) == "CP1252";
    DecodedText decoded;
    decoded.encoding = name;
    // A byte gives at most one unit; four give at most two.
    std::u16string out(bytes.size() + 2, u'\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPtr = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size() * sizeof(char16_t);
    const auto put = [&](char16_t unit) {
        std::copy_n(reinterpret_cast<const char*>(&unit), sizeof(unit), outPtr);
        outPtr += sizeof(unit);
        outLeft -= sizeof(unit);
    };
    while (inLeft > 0) {
        if (iconv(converter.Get(), &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1))
            break;
        const auto byte = static_cast<unsigned char>(*in);
        if (western && IsUnassignedWestern(byte)) {
            put(byte);
        } else {
            const std::size_t offset = bytes.size() - inLeft;
            if (decoded.badSequences++ == 0) {
                decoded.firstBadOffset = offset;
                decoded.firstBadLine =
                    1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + offset, '\n'));
            }
            put(u'\uFFFD');
        }
        ++in, --inLeft;
        iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    out.resize((out.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t));
    decoded.text = std::move(out);
    return decoded;
}

int LegacyCodePageOf(std::uint16_t languageId) {
    if (languageId == kLangSimplifiedChinese) return kCodePageGbk;
    if (languageId == kLangTraditionalChinese) return kCodePageBig5;
    return kCodePageWestern;
}

std::u16string DecodeAnsi(std::string_view bytes) {
    return DecodeUnmarkedText(bytes, SystemDefaultLanguageId()).text;
}

std::string EncodeAnsi(std::u16string_view text) { return Utf16ToUtf8(text); }

}  // namespace platform

namespace platform {

std::u16string PathDisplayText(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return Utf8ToUtf16(bytes);
    // A Chinese system reads its old names in its own code page, where they decode whole.
    const int codePage = LegacyCodePageOf(SystemDefaultLanguageId());
    const char* charset = codePage == kCodePageGbk ? "GB18030" : codePage == kCodePageBig5 ? "BIG5" : nullptr;
    if (charset != nullptr)
        if (auto decoded = DecodeCharset(bytes, charset)) return *decoded;
    return Utf8ToUtf16(bytes);
}

}  // namespace platform
