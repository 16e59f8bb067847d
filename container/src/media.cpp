// media.cpp -- the music and the cover, back-cover and background pictures of a book,
// extracted into ordinary files for reader programs.
#include <cerrno>
#include <system_error>

#include "book_body.h"
#include "book_header.h"
#include "ombrevix.h"
#include "platform/text.h"

namespace ombrevix {
namespace {

// The book opened for reading after its header; the message box when it cannot be opened.
struct OpenBook {
    BookHeader header;
    std::filesystem::path path;
    platform::File file;
    // File length in bytes, handed to the later reads and range checks as their upper bound.
    std::int64_t size;
};

// Opens the book a second time, since ReadBookHeader takes a path and returns only the header.
// With report false a failed open stays silent here, which suits the plain queries of MusicField;
// the extracting functions pass true.
std::optional<OpenBook> Open(const char16_t* bookText, const BookHeader& header, bool report) {
    OpenBook book{header, platform::PathFromUtf16(bookText), {}, 0};
    if (!book.file.Open(book.path, platform::File::Mode::Read)) {
        if (report) ReportFileError(book.path, errno);
        return std::nullopt;
    }
    book.size = book.file.Size();
    return book;
}

// The music block's length when it lies wholly inside the file.
std::optional<std::int64_t> MusicLength(OpenBook& book) {
    // The length comes from the book itself, so it is held against the real file size before a
    // caller returns it or copies that many bytes.
    const auto length = ReadLe32At(book.file, kMusicLengthOffset, book.size);
    if (!length || !InsideFile(kMusicDataOffset, *length, book.size)) return std::nullopt;
    return *length;
}

// Answers both music queries: type picks the type field, otherwise the length. The length is
// checked in either case, so a book whose music block runs past its end gives 0 for its type too.
// A 0 can therefore mean no music, an unreadable book or a stored 0.
int MusicField(const char16_t* bookText, bool type) {
    const auto header = ReadBookHeader(platform::PathFromUtf16(bookText));
    if (!header || !header->HasFlag(kFlagHasMusic)) return 0;
    auto book = Open(bookText, *header, false);
    if (!book) return 0;
    const auto length = MusicLength(*book);
    if (!length) return 0;
    if (!type) return static_cast<int>(*length);
    return ReadLe32At(book->file, kMusicTypeOffset, book->size).value_or(0);
}

// A book without the music flag gives 0 before it is opened for copying. Once the flag is set, a
// failed open or a bad length is reported, unlike in MusicField.
int ExtractMusic(const char16_t* bookText, const char16_t* outputText) {
    const auto header = ReadBookHeader(platform::PathFromUtf16(bookText));
    if (!header || !header->HasFlag(kFlagHasMusic)) return 0;
    auto book = Open(bookText, *header, true);
    if (!book) return 0;
    const auto length = MusicLength(*book);
    if (!length) {
        ReportDamagedBook(book->path);
        return 0;
    }
    return ExtractRange(book->file, book->path, kMusicDataOffset, *length,
                        platform::PathFromUtf16(outputText))
               ? 1
               : 0;
}

// Copies the item of one slot of a picture book; a damaged slot gives 0.
int ExtractSlot(OpenBook& book, std::int64_t index, const char16_t* outputText) {
    // A missing table start is passed on as an empty slot, so the one check below covers both
    // failures.
    const auto tableStart = BodyStart(book.header, book.file, book.size);
    const auto slot =
        tableStart ? ReadSlot(book.file, *tableStart, index, book.size) : std::nullopt;
    if (!slot) {
        ReportDamagedBook(book.path);
        return 0;
    }
    return ExtractRange(book.file, book.path, slot->offset, slot->length,
                        platform::PathFromUtf16(outputText))
               ? 1
               : 0;
}

// Copies one picture of a text book when it is stored (length nonzero).
int ExtractTextPicture(OpenBook& book, TextPicture picture, const char16_t* outputText) {
    const auto layout = ReadTextLayout(book.header, book.file);
    if (!layout) {
        ReportDamagedBook(book.path);
        return 0;
    }
    const std::int64_t length = layout->pictureLengths[picture];
    // Length 0 marks a picture that is not stored: the result is 0 with no damage report, and no
    // output is started.
    if (length == 0) return 0;
    return ExtractRange(book.file, book.path, layout->pictureOffsets[picture], length,
                        platform::PathFromUtf16(outputText))
               ? 1
               : 0;
}

// Both material types keep their pictures in slots and go through ExtractSlot; text books go
// through ExtractTextPicture.
bool IsPictureBook(const BookHeader& header) {
    return header.MaterialType() == kMaterialPictures ||
           header.MaterialType() == kMaterialPicturesOld;
}

// Version 103 and below give 0 for any book; 104 is the first to go on. Picture books are handled
// before the kWrittenVersion test, so that limit applies to text books alone.
int ExtractCover(const char16_t* bookText, const char16_t* outputText) {
    const auto header = ReadBookHeader(platform::PathFromUtf16(bookText));
    if (!header || header->Version() <= 103) return 0;
    if (IsPictureBook(*header)) {
        auto book = Open(bookText, *header, true);
        if (!book) return 0;
        // A picture book answers 1 whether or not it has a cover.
        return header->HasFlag(kFlagHasCover) ? ExtractSlot(*book, 0, outputText) : 1;
    }
    if (header->MaterialType() != kMaterialText) return 0;
    if (header->Version() > kWrittenVersion) return 1;  // a later layout: nothing to copy
    auto book = Open(bookText, *header, true);
    return book ? ExtractTextPicture(*book, kCoverPicture, outputText) : 0;
}

// Starts one version later than the cover: 104 still gives 0 and 105 goes on. A picture book
// without the flag answers 1 with nothing written, but only after it could be opened.
int ExtractBackCover(const char16_t* bookText, const char16_t* outputText) {
    const auto header = ReadBookHeader(platform::PathFromUtf16(bookText));
    if (!header || header->Version() <= 104) return 0;
    if (IsPictureBook(*header)) {
        auto book = Open(bookText, *header, true);
        if (!book) return 0;
        if (!header->HasFlag(kFlagHasBackCover)) return 1;
        // The last slot: after the cover slot and one slot per picture.
        const std::int64_t pictures = header->ContentLength();
        // The content length serves as the picture count here. A count of -1 in a book with a
        // cover would give index 1 - 1 = 0 and copy the cover as the back cover.
        if (pictures < 0) {
            ReportDamagedBook(book->path);
            return 0;
        }
        // With a cover and 12 pictures, the cover is slot 0, the pictures are 1 to 12 and the back
        // cover is 13; without a cover it is 12.
        return ExtractSlot(*book, (header->HasFlag(kFlagHasCover) ? 1 : 0) + pictures, outputText);
    }
    // Text books must have exactly kWrittenVersion. A later one gives 0 here, whereas ExtractCover
    // answers 1 for it.
    if (header->MaterialType() != kMaterialText || header->Version() != kWrittenVersion) return 0;
    auto book = Open(bookText, *header, true);
    return book ? ExtractTextPicture(*book, kBackCoverPicture, outputText) : 0;
}

// Copies the left and right halves as a pair: 1 means both were copied, and any failure gives 0.
int ExtractBackground(const char16_t* bookText, const char16_t* leftText,
                      const char16_t* rightText) {
    const auto header = ReadBookHeader(platform::PathFromUtf16(bookText));
    if (!header || header->MaterialType() != kMaterialText || header->Version() != kWrittenVersion)
        return 0;
    auto book = Open(bookText, *header, true);
    if (!book) return 0;
    const auto layout = ReadTextLayout(book->header, book->file);
    if (!layout) {
        ReportDamagedBook(book->path);
        return 0;
    }
    const auto& offsets = layout->pictureOffsets;
    const auto& lengths = layout->pictureLengths;
    // Checked before the first copy, so a book that stores just one half writes neither.
    if (lengths[kBackgroundLeft] == 0 || lengths[kBackgroundRight] == 0) return 0;
    // Kept in a variable because the left file has to be removed again if the right copy fails.
    const auto leftPath = platform::PathFromUtf16(leftText);
    if (!ExtractRange(book->file, book->path, offsets[kBackgroundLeft], lengths[kBackgroundLeft],
                      leftPath))
        return 0;
    if (!ExtractRange(book->file, book->path, offsets[kBackgroundRight], lengths[kBackgroundRight],
                      platform::PathFromUtf16(rightText))) {
        std::error_code ignored;  // no half background is left behind
        std::filesystem::remove(leftPath, ignored);
        return 0;
    }
    return 1;
}

}  // namespace
}  // namespace ombrevix

using ombrevix::Guarded;

extern "C" {

OMBREVIX_API int GetMusicType(const char16_t* bookPath) {
    return Guarded(0, [&] { return ombrevix::MusicField(bookPath, true); });
}

OMBREVIX_API int GetMusicLen(const char16_t* bookPath) {
    return Guarded(0, [&] { return ombrevix::MusicField(bookPath, false); });
}

OMBREVIX_API int GetMusic(const char16_t* bookPath, const char16_t* outputPath) {
    return Guarded(0, [&] { return ombrevix::ExtractMusic(bookPath, outputPath); });
}

OMBREVIX_API int GetCoverImage(const char16_t* bookPath, const char16_t* outputPath) {
    // A result of 1 does not prove that outputPath was written: picture books without a cover and
    // text books of a later version also give 1.
    return Guarded(0, [&] { return ombrevix::ExtractCover(bookPath, outputPath); });
}

OMBREVIX_API int GetBackCoverImage(const char16_t* bookPath, const char16_t* outputPath) {
    return Guarded(0, [&] { return ombrevix::ExtractBackCover(bookPath, outputPath); });
}

OMBREVIX_API int GetBackgroundImage(const char16_t* bookPath, const char16_t* leftPath,
                                    const char16_t* rightPath) {
    return Guarded(0, [&] { return ombrevix::ExtractBackground(bookPath, leftPath, rightPath); });
}

}  // extern "C"
