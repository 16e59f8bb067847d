// book_body.h -- where the parts of a book body lie, each read with its offsets and lengths
// checked against the real file size: picture-book slots, the text parameter block, the
// pictures and text of text books, the page index; and the output files the readers make.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "book_header.h"
#include "platform/file_io.h"

namespace ombrevix {

// An output file written beside its target and put in place by Commit() only: until then, and
// on every failure path, the target (a book written over, or the file a link names) keeps its
// bytes, and a kill leaves nothing visible (platform::ReplacingFile).
class OutputGuard {
public:
    explicit OutputGuard(std::filesystem::path path) : path_(std::move(path)) {}
    OutputGuard(const OutputGuard&) = delete;
    OutputGuard& operator=(const OutputGuard&) = delete;

    // Makes the new file, reporting a failure (a target that is a folder is refused). A path
    // naming one of the files the output is made from is refused as well.
    bool Create(std::span<const std::filesystem::path> sources,
                std::u16string_view caption = kLibraryCaption);
    bool Create(const std::filesystem::path& source, std::u16string_view caption = kLibraryCaption) {
        return Create(std::span(&source, 1), caption);
    }
    // Puts the written file in place of the target; a failure is reported and leaves the
    // target as it was.
    [[nodiscard]] bool Commit(std::u16string_view caption = kLibraryCaption);
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    platform::ReplacingFile replacing_;

public:
    platform::File& file = replacing_.file();
};

// True when errno tells that writing failed for want of room (the output, not an input, is
// then the file to name).
bool OutOfRoom(int errorNumber);

// A path as the author reads it, for messages (never opened by this text).
std::u16string PathText(const std::filesystem::path& path);

// True when offset and length are non-negative and [offset, offset + length) lies in the file.
bool InsideFile(std::int64_t offset, std::int64_t length, std::int64_t fileSize);

// The int32 at offset; nothing when it does not lie wholly inside the file.
std::optional<std::int32_t> ReadLe32At(platform::File& file, std::int64_t offset,
                                       std::int64_t fileSize);

// Copies length bytes at offset of the book into outputPath (replaced). The caller has checked
// the range; errors are reported and leave no output behind.
bool ExtractRange(platform::File& book, const std::filesystem::path& bookPath, std::int64_t offset,
                  std::int64_t length, const std::filesystem::path& outputPath);

// Shows "The book is damaged: <path>" under the library's caption.
void ReportDamagedBook(const std::filesystem::path& bookPath);

// --- Picture books ---

// The first 1024 bytes of every picture are enciphered, as 64 blocks.
constexpr std::int64_t kPictureEncipheredPrefix = 1024;
constexpr std::int64_t kSlotSize = 8;

struct Slot {
    std::int64_t offset;
    std::int64_t length;
};

// Slot index of the slot table at tableStart; nothing when the slot or its item lies outside
// the file or holds negative values.
std::optional<Slot> ReadSlot(platform::File& book, std::int64_t tableStart, std::int64_t index,
                             std::int64_t fileSize);

// --- Text books ---

constexpr std::size_t kTextBlockSize105 = 144;
constexpr std::size_t kTextBlockSize104 = 128;
constexpr std::size_t kTextBlockSizeOld = 124;

// The text parameter block of one format version (144, 128 or 124 bytes).
class TextParameterBlock {
public:
    static constexpr std::size_t kFontNameOffset = 0;
    static constexpr std::size_t kFontNameUnits = 50;  // 49 characters and a NUL
    static constexpr std::size_t kLineSpaceOffset = 100;
    static constexpr std::size_t kCharacterSpaceOffset = 104;
    static constexpr std::size_t kFontSizeOffset = 108;
    static constexpr std::size_t kDisplayModeOffset = 112;
    // The text colour (a Windows colour value 0x00BBGGRR) set by SetTextColor; written as -1,
    // "no colour": the reader's own ink.
    static constexpr std::size_t kTextColorOffset = 116;
    static constexpr std::int32_t kNoTextColor = -1;
    static constexpr std::size_t kWriterLanguageOffset = 120;
    static constexpr std::size_t kTraditionalFlagOffset105 = 124;
    static constexpr std::size_t kTraditionalFlagOffsetOld = 122;  // 16 bits, 104 and below
    static constexpr std::size_t kCoverLengthOffset104 = 124;
    static constexpr std::size_t kPictureLengthsOffset105 = 128;  // four int32

    // A zeroed block of the version's size.
    explicit TextParameterBlock(std::int32_t version);
    static std::size_t SizeFor(std::int32_t version);

    std::int32_t Version() const { return version_; }
    std::size_t Size() const { return size_; }
    std::uint8_t* Data() { return bytes_.data(); }
    const std::uint8_t* Data() const { return bytes_.data(); }

    std::int32_t Int(std::size_t offset) const { return LoadLe32(&bytes_[offset]); }
    void SetInt(std::size_t offset, std::int32_t value) { StoreLe32(&bytes_[offset], value); }

    std::u16string FontName() const {
        return LoadUtf16Field(&bytes_[kFontNameOffset], kFontNameUnits);
    }
    // At most 49 characters and the NUL.
    void SetFontName(std::u16string_view name) {
        StoreUtf16Field(&bytes_[kFontNameOffset], kFontNameUnits, name);
    }
    // Only the low 16 bits carry the language in every version.
    std::uint16_t WriterLanguage() const;
    int TraditionalFlag() const;
    // Cover, back cover, background left and right halves: all four in 105, the cover alone
    // in 104, none before.
    std::array<std::int64_t, 4> PictureLengths() const;

private:
    std::int32_t version_;
    std::size_t size_;
    std::array<std::uint8_t, kTextBlockSize105> bytes_{};
};

enum TextPicture { kCoverPicture = 0, kBackCoverPicture, kBackgroundLeft, kBackgroundRight };

// The text parameter block of a text book and the positions that follow from it.
struct TextLayout {
    std::int64_t fileSize;
    std::int64_t blockOffset;
    TextParameterBlock block;
    std::array<std::int64_t, 4> pictureOffsets;  // in TextPicture order
    std::array<std::int64_t, 4> pictureLengths;
    std::int64_t textStart;  // first byte after the pictures, where a page index may stand
};

// Reads the block of a text book (at the body start in 105, else at 348) and checks that
// the block and every picture lie inside the file. Nothing for a damaged book.
std::optional<TextLayout> ReadTextLayout(const BookHeader& header, platform::File& book);

// --- Page index ---

constexpr std::int32_t kPageIndexMarker = 123456789;  // 0x075BCD15
constexpr std::size_t kPageIndexHeadSize = 16;        // marker and three page counts

// Where the stored text begins: textStart, or just after a page index standing there.
// Nothing when an index is damaged (negative counts, or offsets running past the file).
std::optional<std::int64_t> SkipPageIndex(platform::File& book, std::int64_t textStart,
                                          std::int64_t fileSize);

}  // namespace ombrevix
