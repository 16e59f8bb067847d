// book_body.cpp -- bounds-checked access to the parts of book bodies, and reader outputs.
#include "book_body.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/text.h"

namespace ombrevix {

// The sources are compared with the target before anything is created, so a book is never written
// over a file it is still being read from.
bool OutputGuard::Create(std::span<const std::filesystem::path> sources,
                         std::u16string_view caption) {
    for (const auto& source : sources) {
        if (SameFile(source, path_)) {
            ReportProblem(u"The output cannot replace a file it is made from: " + PathText(path_),
                          caption);
            return false;
        }
    }
    if (!replacing_.Create(path_)) {
        // errno still belongs to the failed Create above; a call placed in between could change
        // it.
        if (errno == EISDIR)
            ReportProblem(u"The output is a folder, not a file: " + PathText(path_), caption);
        else
            ReportFileError(path_, errno, caption);
        return false;
    }
    return true;
}

// The error is reported before Abandon, whose own cleanup could overwrite errno. An errno of 0 is
// shown as EIO, so the message always has a cause.
bool OutputGuard::Commit(std::u16string_view caption) {
    if (replacing_.Commit()) return true;
    ReportFileError(path_, errno != 0 ? errno : EIO, caption);
    replacing_.Abandon();
    return false;
}

// Covers a full disk, an exhausted quota and a file over the size limit.
bool OutOfRoom(int errorNumber) {
    return errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG;
}

std::u16string PathText(const std::filesystem::path& path) {
    return platform::PathDisplayText(path);
}

// Subtracting instead of adding offset and length avoids overflow with values from a damaged book.
// In a file of 100 bytes, offset 96 with length 4 passes and length 5 fails; a length of 0 at the
// very end passes.
bool InsideFile(std::int64_t offset, std::int64_t length, std::int64_t fileSize) {
    return offset >= 0 && length >= 0 && offset <= fileSize && length <= fileSize - offset;
}

// Moves the file position. The value is signed, so callers must be ready for a negative one.
std::optional<std::int32_t> ReadLe32At(platform::File& file, std::int64_t offset,
                                       std::int64_t fileSize) {
    std::uint8_t bytes[4];
    if (!InsideFile(offset, 4, fileSize) || !file.Seek(offset) || !file.ReadExact(bytes, 4))
        return std::nullopt;
    return LoadLe32(bytes);
}

// The range is not checked here, so callers pass one already known to lie inside the book. Commit
// is reached only after a full copy.
bool ExtractRange(platform::File& book, const std::filesystem::path& bookPath, std::int64_t offset,
                  std::int64_t length, const std::filesystem::path& outputPath) {
    OutputGuard output(outputPath);
    if (!output.Create(bookPath)) return false;
    if (!book.Seek(offset) || !CopyBytes(book, output.file, length)) {
        ReportFileError(outputPath, errno != 0 ? errno : EIO);
        return false;
    }
    return output.Commit();
}

void ReportDamagedBook(const std::filesystem::path& bookPath) {
    ReportProblem(u"The book is damaged: " + PathText(bookPath));
}

// A slot is an offset followed by a length. It is returned only when the range it names lies
// inside the file, so callers can seek to it directly.
std::optional<Slot> ReadSlot(platform::File& book, std::int64_t tableStart, std::int64_t index,
                             std::int64_t fileSize) {
    if (index < 0) return std::nullopt;
    const std::int64_t at = tableStart + kSlotSize * index;
    const auto offset = ReadLe32At(book, at, fileSize);
    // The length is read only if the offset was, so testing length below covers both reads.
    const auto length = offset ? ReadLe32At(book, at + 4, fileSize) : std::nullopt;
    if (!length || !InsideFile(*offset, *length, fileSize)) return std::nullopt;
    return Slot{*offset, *length};
}

TextParameterBlock::TextParameterBlock(std::int32_t version)
    : version_(version), size_(SizeFor(version)) {}

// Any version other than 105 and 104 gets the old size.
std::size_t TextParameterBlock::SizeFor(std::int32_t version) {
    if (version == 105) return kTextBlockSize105;
    if (version == 104) return kTextBlockSize104;
    return kTextBlockSizeOld;
}

// Stored low byte first: bytes 04 08 give 0x0804.
std::uint16_t TextParameterBlock::WriterLanguage() const {
    return static_cast<std::uint16_t>(bytes_[kWriterLanguageOffset] |
                                      bytes_[kWriterLanguageOffset + 1] << 8);
}

int TextParameterBlock::TraditionalFlag() const {
    if (version_ == 105) return Int(kTraditionalFlagOffset105);
    return bytes_[kTraditionalFlagOffsetOld] | bytes_[kTraditionalFlagOffsetOld + 1] << 8;
}

// Pictures a version does not store keep length 0. The lengths come straight from the book and may
// be negative or too large; ReadTextLayout checks them.
std::array<std::int64_t, 4> TextParameterBlock::PictureLengths() const {
    std::array<std::int64_t, 4> lengths{};
    if (version_ == 105) {
        for (std::size_t i = 0; i < lengths.size(); ++i)
            lengths[i] = Int(kPictureLengthsOffset105 + 4 * i);
    } else if (version_ == 104) {
        lengths[kCoverPicture] = Int(kCoverLengthOffset104);
    }
    return lengths;
}

// Walks the body in stored order: parameter block, four pictures, text. No result means a failed
// read or a part that runs past the end of the file.
std::optional<TextLayout> ReadTextLayout(const BookHeader& header, platform::File& book) {
    const std::int64_t fileSize = book.Size();
    const auto bodyStart = BodyStart(header, book, fileSize);
    if (!bodyStart) return std::nullopt;
    TextLayout layout{fileSize, *bodyStart, TextParameterBlock(header.Version()), {}, {}, 0};
    TextParameterBlock& block = layout.block;
    if (!InsideFile(layout.blockOffset, static_cast<std::int64_t>(block.Size()), fileSize) ||
        !book.Seek(layout.blockOffset) || !book.ReadExact(block.Data(), block.Size()))
        return std::nullopt;
    layout.pictureLengths = block.PictureLengths();
    std::int64_t position = layout.blockOffset + static_cast<std::int64_t>(block.Size());
    // Pictures lie back to back, so each offset is the sum of what precedes it. With the block
    // ending at 1000 and lengths 200, 0, 50, 50, the offsets are 1000, 1200, 1200, 1250 and the
    // text starts at 1300. InsideFile also refuses negative lengths, which would move position
    // backwards.
    for (std::size_t i = 0; i < layout.pictureLengths.size(); ++i) {
        if (!InsideFile(position, layout.pictureLengths[i], fileSize)) return std::nullopt;
        layout.pictureOffsets[i] = position;
        position += layout.pictureLengths[i];
    }
    layout.textStart = position;
    return layout;
}

// Returns textStart itself when there is no index, and no result when a read fails or the index is
// damaged.
std::optional<std::int64_t> SkipPageIndex(platform::File& book, std::int64_t textStart,
                                          std::int64_t fileSize) {
    std::uint8_t head[kPageIndexHeadSize];
    if (!InsideFile(textStart, kPageIndexHeadSize, fileSize)) return textStart;  // short text
    if (!book.Seek(textStart) || !book.ReadExact(head, sizeof(head))) return std::nullopt;
    if (LoadLe32(head) != kPageIndexMarker) return textStart;
    // Held in 64 bits, since three large 32-bit counts can overflow a 32-bit sum.
    std::int64_t offsets = 0;
    for (int i = 1; i <= 3; ++i) {
        const std::int32_t count = LoadLe32(head + 4 * i);
        if (count < 0) return std::nullopt;
        offsets += count;
    }
    // Each offset takes 4 bytes: counts of 10, 9 and 5 put 96 bytes after the head.
    const std::int64_t indexSize = static_cast<std::int64_t>(kPageIndexHeadSize) + 4 * offsets;
    if (!InsideFile(textStart, indexSize, fileSize)) return std::nullopt;
    return textStart + indexSize;
}

}  // namespace ombrevix
