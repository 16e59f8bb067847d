// book_header.cpp -- the header layout, its three enciphered blocks and the shared body helpers.
#include "book_header.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "book_cipher.h"
#include "platform/message_sink.h"

namespace ombrevix {

// Turns the 348 stored header bytes into a BookHeader and back, and finds where the body begins.
// In memory the header is held deciphered; its three blocks are enciphered only in the copy that
// goes to disk. Reading goes through open, read, decipher and version masking, and leaves the
// signature for the caller to test with SignatureValid. BodyStart then relies on the deciphered
// flags and version. Numbers and text are assembled byte by byte, so the host's byte order plays
// no part.
std::int32_t LoadLe32(const std::uint8_t* bytes) {
    const std::uint32_t value = static_cast<std::uint32_t>(bytes[0]) |
                                static_cast<std::uint32_t>(bytes[1]) << 8 |
                                static_cast<std::uint32_t>(bytes[2]) << 16 |
                                static_cast<std::uint32_t>(bytes[3]) << 24;
    return static_cast<std::int32_t>(value);
}

void StoreLe32(std::uint8_t* bytes, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    // Shifting the unsigned copy keeps negative values well defined; 105 is stored as 69 00 00 00
    // in hex.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::u16string LoadUtf16Field(const std::uint8_t* field, std::size_t units) {
    // A damaged field without its NUL still yields at most units - 1 characters, so the text
    // and its NUL fit the caller's buffer of units characters.
    std::u16string text;
    for (std::size_t i = 0; i + 1 < units; ++i) {
        const auto unit = static_cast<char16_t>(field[2 * i] | field[2 * i + 1] << 8);
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

// Needs units of at least 1, because units - 1 would wrap at 0. Clearing the whole field first
// supplies the NUL and removes the tail of a longer earlier text.
void StoreUtf16Field(std::uint8_t* field, std::size_t units, std::u16string_view text) {
    std::memset(field, 0, units * 2);
    const std::size_t count = std::min(text.size(), units - 1);
    for (std::size_t i = 0; i < count; ++i) {
        field[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        field[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
}

BookHeader BookHeader::ForWriting() {
    BookHeader header;
    std::memcpy(header.bytes_.data() + kSignatureOffset, kSignature, sizeof(kSignature));
    header.SetVersion(kWrittenVersion);
    return header;
}

bool BookHeader::SignatureValid() const {
    // strncmp semantics over at most 16 bytes: the NUL at offset 15 must be there.
    return std::strncmp(reinterpret_cast<const char*>(bytes_.data()), kSignature, 16) == 0;
}

void ReportFileError(const std::filesystem::path& path, int errorNumber,
                     std::u16string_view caption) {
    platform::ShowMessageBox(platform::FileErrorDescription(errorNumber, path), caption,
                             platform::kMbOk | platform::kMbIconWarning);
}

void ReportProblem(std::u16string_view text, std::u16string_view caption) {
    platform::ShowMessageBox(text, caption, platform::kMbOk | platform::kMbIconWarning);
}

std::optional<BookHeader> ReadBookHeader(const std::filesystem::path& bookPath) {
    platform::File file;
    if (!file.Open(bookPath, platform::File::Mode::Read)) {
        ReportFileError(bookPath, errno);
        return std::nullopt;
    }
    BookHeader header;
    // A short read is no error here, so an empty file also gets through. Its zero blocks come out
    // of deciphering as other bytes, which is why success does not show that this is a book.
    if (file.Read(header.Bytes().data(), kHeaderSize) < 0) {
        ReportFileError(bookPath, errno);
        return std::nullopt;
    }
    BookCipher cipher;
    if (!cipher.SetBookKey()) return std::nullopt;
    for (std::size_t offset : kEncipheredBlocks) cipher.DecipherBlock(header.Bytes().data() + offset);
    // A stored version of 0x0169 becomes 0x69, that is 105.
    header.SetVersion(header.Version() & 0xFF);
    return header;
}

bool WriteBookHeader(platform::File& file, const BookHeader& header) {
    // Working on a copy leaves the caller's header deciphered and usable after the write.
    std::array<std::uint8_t, kHeaderSize> stored = header.Bytes();
    BookCipher cipher;
    if (!cipher.SetBookKey()) return false;
    for (std::size_t offset : kEncipheredBlocks) cipher.EncipherBlock(stored.data() + offset);
    return file.Seek(0) && file.WriteAll(stored.data(), stored.size());
}

std::optional<std::int64_t> BodyStart(const BookHeader& header, platform::File& file,
                                      std::int64_t fileSize) {
    if ((header.Version() & 0xFF) != kWrittenVersion || !header.HasFlag(kFlagHasMusic))
        return static_cast<std::int64_t>(kHeaderSize);
    std::uint8_t length[4];
    if (!file.Seek(kMusicLengthOffset) || !file.ReadExact(length, sizeof(length)))
        return std::nullopt;
    // Widened to 64 bits so that adding 356 cannot overflow. A length of 1000 puts the body at
    // 1356; a body start equal to fileSize is accepted.
    const std::int64_t musicLength = LoadLe32(length);
    if (musicLength < 0 || static_cast<std::int64_t>(kMusicDataOffset) + musicLength > fileSize)
        return std::nullopt;
    return static_cast<std::int64_t>(kMusicDataOffset) + musicLength;
}

bool CopyBytes(platform::File& from, platform::File& to, std::int64_t count) {
    return platform::CopyBetween(from, to, count);
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    // The error_code overload makes a missing path give false instead of an exception.
    return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace ombrevix
