// BookHeader: the 348-byte header every book starts with, and the helpers all book kinds share.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace ombrevix {

constexpr std::size_t kHeaderSize = 348;
constexpr std::int32_t kWrittenVersion = 105;

// Header field offsets.
constexpr std::size_t kSignatureOffset = 0;
constexpr std::size_t kVersionOffset = 16;
constexpr std::size_t kContentLengthOffset = 20;
constexpr std::size_t kAuthorOffset = 34;
constexpr std::size_t kAuthorUnits = 40;  // 39 characters and a NUL
constexpr std::size_t kBookNameOffset = 114;
constexpr std::size_t kBookNameUnits = 100;  // 99 characters and a NUL
constexpr std::size_t kBookTypeOffset = 322;
constexpr std::size_t kMaterialTypeOffset = 323;
constexpr std::size_t kFlagsOffset = 326;
constexpr std::size_t kLastReadPageOffset = 340;
// The three enciphered blocks.
constexpr std::array<std::size_t, 3> kEncipheredBlocks = {0, 314, 330};

// The music block follows the header when HasMusic is set (version 105 only).
constexpr std::size_t kMusicTypeOffset = 348;
constexpr std::size_t kMusicLengthOffset = 352;
constexpr std::size_t kMusicDataOffset = 356;

enum HeaderFlags : std::uint8_t {
    kFlagReadDirection = 0x01,
    kFlagHasCover = 0x02,
    kFlagHasBackCover = 0x04,
    kFlagHasBackground = 0x08,
    kFlagHasMusic = 0x10,
};

enum MaterialType : std::uint8_t {
    kMaterialPicturesOld = 1,  // read like 2
    kMaterialPictures = 2,
    kMaterialText = 3,
    kMaterialSingleFile = 4,
};

inline constexpr char kSignature[16] = "Ombrevix system";  // 15 characters and the NUL
inline constexpr char16_t kLibraryCaption[] = u"Tolvo QBK";

std::int32_t LoadLe32(const std::uint8_t* bytes);
void StoreLe32(std::uint8_t* bytes, std::int32_t value);

// A NUL-terminated UTF-16LE field of units code units.
std::u16string LoadUtf16Field(const std::uint8_t* field, std::size_t units);
// Writes at most units - 1 characters and a NUL, zeroing the rest of the field.
void StoreUtf16Field(std::uint8_t* field, std::size_t units, std::u16string_view text);

// The deciphered header as bytes, with typed access to its fields.
class BookHeader {
public:
    // A zeroed header with the signature and version 105, as every writer starts.
    static BookHeader ForWriting();

    std::array<std::uint8_t, kHeaderSize>& Bytes() { return bytes_; }
    const std::array<std::uint8_t, kHeaderSize>& Bytes() const { return bytes_; }

    // Compares the first 16 bytes with "Ombrevix system" as a NUL-terminated string.
    bool SignatureValid() const;

    std::int32_t Version() const { return LoadLe32(&bytes_[kVersionOffset]); }
    void SetVersion(std::int32_t version) { StoreLe32(&bytes_[kVersionOffset], version); }
    std::int32_t ContentLength() const { return LoadLe32(&bytes_[kContentLengthOffset]); }
    void SetContentLength(std::int32_t length) { StoreLe32(&bytes_[kContentLengthOffset], length); }
    std::u16string Author() const { return Text(kAuthorOffset, kAuthorUnits); }
    // Copies at most 39 characters and the NUL.
    void SetAuthor(std::u16string_view author) { SetText(kAuthorOffset, kAuthorUnits, author); }
    std::u16string BookName() const { return Text(kBookNameOffset, kBookNameUnits); }
    // Copies at most 99 characters and the NUL.
    void SetBookName(std::u16string_view name) { SetText(kBookNameOffset, kBookNameUnits, name); }
    std::uint8_t BookType() const { return bytes_[kBookTypeOffset]; }
    void SetBookType(std::uint8_t type) { bytes_[kBookTypeOffset] = type; }
    std::uint8_t MaterialType() const { return bytes_[kMaterialTypeOffset]; }
    void SetMaterialType(std::uint8_t type) { bytes_[kMaterialTypeOffset] = type; }
    std::uint8_t Flags() const { return bytes_[kFlagsOffset]; }
    void SetFlags(std::uint8_t flags) { bytes_[kFlagsOffset] = flags; }
    bool HasFlag(std::uint8_t flag) const { return (Flags() & flag) != 0; }
    std::int32_t LastReadPage() const { return LoadLe32(&bytes_[kLastReadPageOffset]); }
    void SetLastReadPage(std::int32_t page) { StoreLe32(&bytes_[kLastReadPageOffset], page); }

    // Reads a NUL-terminated UTF-16LE field of units code units (at most units - 1 characters).
    std::u16string Text(std::size_t offset, std::size_t units) const {
        return LoadUtf16Field(&bytes_[offset], units);
    }
    // Writes at most units - 1 characters and a NUL, zeroing the rest of the field.
    void SetText(std::size_t offset, std::size_t units, std::u16string_view text) {
        StoreUtf16Field(&bytes_[offset], units, text);
    }

private:
    std::array<std::uint8_t, kHeaderSize> bytes_{};
};

// Shows the library's file-error message box: the file layer's description of errno with the
// path, under the given caption, warning icon.
void ReportFileError(const std::filesystem::path& path, int errorNumber,
                     std::u16string_view caption = kLibraryCaption);
// Shows a message box of the library with its own text.
void ReportProblem(std::u16string_view text, std::u16string_view caption = kLibraryCaption);

// Reads the header of a book: zero-fills, reads up to 348 bytes (a shorter file leaves zeros),
// deciphers the three blocks, keeps only the low byte of version. Reports an open failure
// and returns nothing.
std::optional<BookHeader> ReadBookHeader(const std::filesystem::path& bookPath);

// Enciphers a copy of the header's three blocks and writes the 348 bytes at offset 0.
bool WriteBookHeader(platform::File& file, const BookHeader& header);

// Where the body starts: 348, or 356 + music length when a version-105 book has music.
// Nothing when the music block runs past fileSize or its length is negative.
std::optional<std::int64_t> BodyStart(const BookHeader& header, platform::File& file,
                                      std::int64_t fileSize);

// Copies count bytes from the current position of from to the current position of to, inside
// the kernel where it can. False on a short read or a write failure.
bool CopyBytes(platform::File& from, platform::File& to, std::int64_t count);

// True when both paths name the same existing file.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Runs an export body; no exception crosses the export.
template <typename Body>
int Guarded(int failure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

}  // namespace ombrevix
