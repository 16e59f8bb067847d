// picture_book.cpp -- picture books: the pending picture list, the book writer, and the
// readers that unpack pictures (and, for text books, the text) into files.
#include <cerrno>
#include <cstdint>
#include <vector>

#include "book_body.h"
#include "book_cipher.h"
#include "book_header.h"
#include "ombrevix.h"
#include "platform/text.h"
#include "text_book.h"

namespace ombrevix {
namespace {

// Builds picture books from a list of picture paths, and unpacks the pictures or text of a book
// into files. The list is shared by the exported calls: StartTarJpg empties it, AddJpgFile appends
// to it and TarJpg writes a book from it, so they belong in that order. A book is written as
// header, optional music, slot table, then the items in slot order: cover, pictures, back cover.
// The slot table is what leads the reader back to a picture, while the header's flags tell it
// whether cover slots surround the pictures. GetData and NewGetData let the header's material type
// choose between the picture and the text reader.
constexpr std::size_t kPrefixBlocks = kPictureEncipheredPrefix / kCipherBlockSize;  // 64

// The library's one module-wide object: the pictures of the book being assembled. One book is
// assembled at a time, from one thread.
struct BookContainer {
    // Paths exactly as the caller gave them, in page order and with duplicates kept. No file stays
    // open between calls, so each picture is opened again when the book is written.
    std::vector<std::u16string> PictureList;
};

// The static lives from its first use until the module goes, which is how the list outlasts a
// single exported call.
BookContainer& Container() {
    static BookContainer container;
    return container;
}

// Length of a file that opens for reading; nothing (silently) otherwise.
std::optional<std::int64_t> ProbeLength(const char16_t* text) {
    // A null path means that no cover was given. It ends like a file that cannot be opened: no
    // flag, no slot and no error.
    if (text == nullptr) return std::nullopt;
    platform::File file;
    if (!file.Open(platform::PathFromUtf16(text), platform::File::Mode::Read)) return std::nullopt;
    const std::int64_t size = file.Size();
    return size >= 0 ? std::optional<std::int64_t>(size) : std::nullopt;
}

// Moves the 1024-byte prefix of a picture through the cipher.
bool TransformPicturePrefix(platform::File& from, platform::File& to, bool encipher) {
    // Works at the current position of both files and leaves both just past the prefix, so that
    // the caller can copy the plain remainder straight on. A source with fewer than 1024 bytes
    // left fails before anything is written.
    std::uint8_t prefix[kPictureEncipheredPrefix];
    if (!from.ReadExact(prefix, sizeof(prefix))) return false;
    BookCipher cipher;
    if (!cipher.SetBookKey()) return false;
    const bool ok = encipher ? cipher.EncipherBlocks(prefix, kPrefixBlocks)
                             : cipher.DecipherBlocks(prefix, kPrefixBlocks);
    return ok && to.WriteAll(prefix, sizeof(prefix));
}

// The length is measured once, in the checking pass. The size limit, the slot table and the copy
// all use this number, so they cannot disagree if the file changes meanwhile.
struct PictureInput {
    std::filesystem::path path;
    std::int64_t length;
};

int WritePictureBook(const char16_t* bookText, const char16_t* author, const char16_t* bookName,
                     const char16_t* coverText, const char16_t* backCoverText, int bookType,
                     int readDirection, int musicType, const char16_t* musicText) {
    const auto& list = Container().PictureList;
    // An empty list ends here without a report and before any file is touched.
    if (list.empty()) return 0;
    const auto bookPath = platform::PathFromUtf16(bookText);

    // Every picture must still open and hold the enciphered prefix, or the book would be
    // damaged; all are checked before the book file exists.
    std::vector<PictureInput> pictures;
    pictures.reserve(list.size());
    for (const auto& text : list) {
        const auto path = platform::PathFromUtf16(text);
        platform::File file;
        if (!file.Open(path, platform::File::Mode::Read)) {
            ReportFileError(path, errno);
            return 0;
        }
        const std::int64_t length = file.Size();
        if (length < kPictureEncipheredPrefix) {
            ReportProblem(u"The picture is shorter than 1024 bytes and cannot go into a book: " +
                          text);
            return 0;
        }
        pictures.push_back({path, length});
    }
    const auto coverLength = ProbeLength(coverText);
    const auto backCoverLength = ProbeLength(backCoverText);

    // Masked so that a stray bit in readDirection cannot switch on one of the other header flags.
    std::uint8_t flags = static_cast<std::uint8_t>(readDirection & kFlagReadDirection);
    if (coverLength) flags |= kFlagHasCover;
    if (backCoverLength) flags |= kFlagHasBackCover;

    // Every file that will be read is named to Create before the book exists, since creating the
    // book over one of them would destroy that input.
    std::vector<std::filesystem::path> inputs;
    for (const auto& picture : pictures) inputs.push_back(picture.path);
    if (coverLength) inputs.push_back(platform::PathFromUtf16(coverText));
    if (backCoverLength) inputs.push_back(platform::PathFromUtf16(backCoverText));
    if (musicType != 0 && musicText != nullptr)
        inputs.push_back(platform::PathFromUtf16(musicText));
    OutputGuard book(bookPath);
    if (!book.Create(inputs)) return 0;

    platform::File music;
    std::int64_t musicLength = 0;
    if (musicType != 0 && musicText == nullptr) {
        ReportFileError({}, ENOENT);  // music asked for without a file: the book goes without
    } else if (musicType != 0) {
        const auto musicPath = platform::PathFromUtf16(musicText);
        if (music.Open(musicPath, platform::File::Mode::Read)) {
            musicLength = music.Size();
            // Set only once the music file is open. The later steps test IsOpen, so the flag and
            // the music block appear together or not at all.
            flags |= kFlagHasMusic;
        } else {
            ReportFileError(musicPath, errno);  // the book goes without music
        }
    }

    // The cover and back cover take a slot each: 3 pictures with a cover and no back cover make 4
    // slots.
    const std::int64_t slotCount = static_cast<std::int64_t>(pictures.size()) +
                                   (coverLength ? 1 : 0) + (backCoverLength ? 1 : 0);
    const std::int64_t tableStart = music.IsOpen()
                                        ? static_cast<std::int64_t>(kMusicDataOffset) + musicLength
                                        : static_cast<std::int64_t>(kHeaderSize);
    // Slot offsets and lengths are int32: the whole book must stay below 2 GB.
    std::int64_t end =
        tableStart + kSlotSize * slotCount + coverLength.value_or(0) + backCoverLength.value_or(0);
    // Summed in 64 bits, so that large inputs cannot wrap around before the limit is tested. The
    // test has to come before the casts to int32 below.
    for (const auto& picture : pictures) end += picture.length;
    if (musicLength > INT32_MAX || end > INT32_MAX) {
        ReportProblem(u"The book would be larger than 2 GB: " + PathText(bookPath));
        return 0;
    }

    BookHeader header = BookHeader::ForWriting();
    // Counts the pictures alone. Readers add the cover slots themselves from the flags.
    header.SetContentLength(static_cast<std::int32_t>(pictures.size()));
    header.SetBookType(static_cast<std::uint8_t>(bookType & 0xFF));
    header.SetMaterialType(kMaterialPictures);
    header.SetFlags(flags);
    if (author != nullptr) header.SetAuthor(author);
    if (bookName != nullptr) header.SetBookName(bookName);

    // An input that fails is named, unless the book ran out of room (then the book is).
    const auto fail = [&](const std::filesystem::path& path) {
        // A short read may fail without setting errno; EIO then stands in, so that the report
        // still carries an error.
        const int error = errno != 0 ? errno : EIO;
        ReportFileError(OutOfRoom(error) ? bookPath : path, error);
        return 0;
    };
    // Clears what earlier steps left behind, such as the error of a missing optional cover, which
    // fail would otherwise report as the cause.
    errno = 0;
    if (!WriteBookHeader(book.file, header)) return fail(bookPath);
    if (music.IsOpen()) {
        // The music block opens with two little-endian 32-bit values, type and length, and the
        // music bytes follow directly.
        std::uint8_t head[8];
        StoreLe32(head, musicType);
        StoreLe32(head + 4, static_cast<std::int32_t>(musicLength));
        if (!book.file.WriteAll(head, sizeof(head)) || !CopyBytes(music, book.file, musicLength))
            return fail(bookPath);
        music.Close();
    }
    // The slot table is filled as the items are appended and written once at the end.
    std::vector<std::uint8_t> table(static_cast<std::size_t>(kSlotSize * slotCount));
    // Writes the still zeroed table to reserve its room, so that the first item lands right behind
    // it.
    if (!book.file.WriteAll(table.data(), table.size())) return fail(bookPath);
    std::int64_t position = tableStart + kSlotSize * slotCount;
    std::size_t slot = 0;
    // Calls must follow slot order, because each one fills the next slot and moves position on by
    // the item's length. If the table ends at P and the cover has 5000 bytes, the cover's slot
    // holds (P, 5000) and the first picture starts at P + 5000. Enciphering keeps the length, so
    // the file's own length is stored. The slot is filled before the copy, which is harmless
    // because a failed append abandons the build.
    const auto append = [&](const std::filesystem::path& path, std::int64_t length, bool encipher) {
        platform::File item;
        if (!item.Open(path, platform::File::Mode::Read)) return false;
        StoreLe32(&table[8 * slot], static_cast<std::int32_t>(position));
        StoreLe32(&table[8 * slot + 4], static_cast<std::int32_t>(length));
        ++slot;
        position += length;
        if (encipher && !TransformPicturePrefix(item, book.file, true)) return false;
        return CopyBytes(item, book.file, encipher ? length - kPictureEncipheredPrefix : length);
    };
    // Covers go in plain. Their length was not held to the 1024-byte minimum, so there may be no
    // full prefix to encipher.
    if (coverLength && !append(platform::PathFromUtf16(coverText), *coverLength, false))
        return fail(platform::PathFromUtf16(coverText));
    for (const auto& picture : pictures) {
        // A picture that vanished or shrank since it was listed fails the whole build.
        if (!append(picture.path, picture.length, true)) return fail(picture.path);
    }
    if (backCoverLength && !append(platform::PathFromUtf16(backCoverText), *backCoverLength, false))
        return fail(platform::PathFromUtf16(backCoverText));
    if (!book.file.Seek(tableStart) || !book.file.WriteAll(table.data(), table.size()))
        return fail(bookPath);
    return book.Commit() ? 1 : 0;
}

// GetData / NewGetData on a picture book: pictures first .. first + count - 1 go to
// "~TolvoSwap<n>.swp" files in the output folder.
int ReadPictures(const BookHeader& header, const std::filesystem::path& bookPath,
                 const char16_t* folderText, int first, int count) {
    platform::File book;
    if (!book.Open(bookPath, platform::File::Mode::Read)) {
        ReportFileError(bookPath, errno);
        return 0;
    }
    const std::int64_t fileSize = book.Size();
    const auto tableStart = BodyStart(header, book, fileSize);
    // Held in 64 bits so that the sums and differences with first below cannot overflow.
    const std::int64_t pictureCount = header.ContentLength();
    if (!tableStart || pictureCount < 0 || first < 0) {
        ReportDamagedBook(bookPath);
        return 0;
    }
    // Trims the request to the pictures that exist: with 10 pictures, first 8 and count 5, n is 2.
    // A start at or past the end, or a count of 0 or less, counts as success with nothing written.
    const std::int64_t n = std::min<std::int64_t>(pictureCount - first, count);
    if (n <= 0) return 1;

    // The whole slot table and every requested item are checked before any file is written.
    const std::int64_t firstSlot = first + (header.HasFlag(kFlagHasCover) ? 1 : 0);
    const std::int64_t slotCount = (header.HasFlag(kFlagHasCover) ? 1 : 0) + pictureCount +
                                   (header.HasFlag(kFlagHasBackCover) ? 1 : 0);
    const auto slotAt = [&](std::int64_t i) {
        const auto slot = ReadSlot(book, *tableStart, firstSlot + i, fileSize);
        // A shorter item cannot hold the enciphered prefix, and the length left to copy after it
        // would be negative.
        return slot && slot->length >= kPictureEncipheredPrefix ? slot : std::nullopt;
    };
    // The table itself is tested first. An absurd picture count then fails here, and the loop
    // never starts reading slots beyond the file.
    bool intact = InsideFile(*tableStart, kSlotSize * slotCount, fileSize);
    for (std::int64_t i = 0; intact && i < n; ++i) intact = slotAt(i).has_value();
    if (!intact) {
        ReportDamagedBook(bookPath);
        return 0;
    }

    std::u16string folder = folderText == nullptr ? u"" : folderText;
    // An empty folder stays empty, because a slash added to it would turn the relative name into
    // one at the root.
    if (!folder.empty() && folder.back() != u'/') folder.push_back(u'/');
    for (std::int64_t i = 0; i < n; ++i) {
        // Numbered by picture and not by slot, so a cover does not shift the names: first 4 starts
        // with ~TolvoSwap4.swp.
        const std::u16string name =
            folder + u"~TolvoSwap" + platform::Utf8ToUtf16(std::to_string(first + i)) + u".swp";
        OutputGuard output(platform::PathFromUtf16(name));
        if (!output.Create(bookPath)) continue;  // reported; the next picture still goes out
        const auto slot = slotAt(i);
        errno = 0;
        if (!slot || !book.Seek(slot->offset) ||
            !TransformPicturePrefix(book, output.file, false) ||
            !CopyBytes(book, output.file, slot->length - kPictureEncipheredPrefix)) {
            ReportFileError(output.Path(), errno != 0 ? errno : EIO);
            continue;
        }
        (void)output.Commit();  // reported; the next picture still goes out
    }
    // Reached even when single pictures were reported and skipped; 1 says that the book and the
    // request were accepted.
    return 1;
}

// The meaning of outputText depends on the book: a folder for pictures, a file for text. utf16
// matters to text books only, so for picture books GetData and NewGetData do the same. An unknown
// material type gives 0 without a report.
int ReadBookData(const char16_t* bookText, const char16_t* outputText, int first, int count,
                 bool utf16) {
    const auto bookPath = platform::PathFromUtf16(bookText);
    const auto header = ReadBookHeader(bookPath);
    if (!header) return 0;
    switch (header->MaterialType()) {
        case kMaterialPicturesOld:
        case kMaterialPictures:
            return ReadPictures(*header, bookPath, outputText, first, count);
        case kMaterialText:
            return ReadBookText(*header, bookPath, platform::PathFromUtf16(outputText), first,
                                count, utf16);
        default:
            return 0;
    }
}

}  // namespace
}  // namespace ombrevix

using ombrevix::Guarded;

extern "C" {

OMBREVIX_API int StartTarJpg(void) {
    ombrevix::Container().PictureList.clear();
    return 1;
}

// Checks only that the picture opens now; the 1024-byte minimum is tested when the book is
// written. A picture that fails leaves the list as it was.
OMBREVIX_API int AddJpgFile(const char16_t* picturePath) {
    return Guarded(0, [&] {
        const auto path = platform::PathFromUtf16(picturePath);
        platform::File file;
        if (!file.Open(path, platform::File::Mode::Read)) {
            ombrevix::ReportFileError(path, errno);
            return 0;
        }
        ombrevix::Container().PictureList.emplace_back(picturePath);
        return 1;
    });
}

// The list is left filled afterwards, whether the book succeeded or not. Another call writes the
// same pictures again unless StartTarJpg comes first.
OMBREVIX_API int TarJpg(const char16_t* bookPath, const char16_t* author, const char16_t* bookName,
                        const char16_t* coverPath, const char16_t* backCoverPath, int bookType,
                        int readDirection, int musicType, const char16_t* musicPath) {
    return Guarded(0, [&] {
        return ombrevix::WritePictureBook(bookPath, author, bookName, coverPath, backCoverPath,
                                          bookType, readDirection, musicType, musicPath);
    });
}

OMBREVIX_API int GetData(const char16_t* bookPath, const char16_t* output, int first, int count) {
    return Guarded(0,
                   [&] { return ombrevix::ReadBookData(bookPath, output, first, count, false); });
}

OMBREVIX_API int NewGetData(const char16_t* bookPath, const char16_t* output, int first,
                            int count) {
    return Guarded(0, [&] { return ombrevix::ReadBookData(bookPath, output, first, count, true); });
}

}  // extern "C"
