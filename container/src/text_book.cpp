// text_book.cpp -- text books: the two writers, the text attributes read and changed in
// place, and the reader that turns the stored text back into UTF-16 or a Chinese code page.
#include "text_book.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "book_body.h"
#include "book_cipher.h"
#include "ombrevix.h"
#include "platform/chinese_convert.h"
#include "platform/codepage.h"
#include "platform/language.h"
#include "platform/text.h"

namespace ombrevix {

using platform::kLangSimplifiedChinese;
using platform::kLangTraditionalChinese;

namespace {

std::u16string UntilNul(std::u16string text) {
    const auto nul = platform::FindNul(text);
    if (nul != std::u16string::npos) text.resize(nul);
    return text;
}

// The UTF-16LE bytes of text, zero-padded to whole cipher blocks.
std::int64_t StoredTextLength(std::size_t characters) {
    const std::int64_t bytes = 2 * static_cast<std::int64_t>(characters);
    return (bytes + 15) / 16 * 16;
}

// The text a book stores, in UTF-16 units. A text behind the mark FF FE is read from its
// file a part at a time when it is written (it is UTF-16LE already: only its length up to the
// first U+0000 is looked for first); any other text is decoded whole.
class BookText {
public:
    // False when the file cannot be read.
    bool Read(platform::File& file, std::int64_t size, bool keepMark) {
        file_ = &file;
        if (ReadUtf16Length(size, keepMark)) return true;
        file_ = nullptr;
        std::string bytes(static_cast<std::size_t>(size), '\0');
        if (!file.Seek(0) || !file.ReadExact(bytes.data(), bytes.size())) return false;
        decoded_ = DecodeBookText(bytes, keepMark);
        units_ = decoded_.size();
        return true;
    }
    std::size_t Size() const { return units_; }
    // Whether the file failed a later read (it shrank since it was measured).
    bool ReadFailed() const { return readFailed_; }

    // The next count units as UTF-16LE bytes into out.
    bool Next(std::uint8_t* out, std::size_t count) {
        if (file_ == nullptr) {
            for (std::size_t i = 0; i < count; ++i) {
                out[2 * i] = static_cast<std::uint8_t>(decoded_[taken_ + i] & 0xFF);
                out[2 * i + 1] = static_cast<std::uint8_t>(decoded_[taken_ + i] >> 8);
            }
        } else {
            std::size_t fromFile = count;
            if (taken_ == 0 && mark_ && count > 0) {
                out[0] = 0xFF, out[1] = 0xFE;  // the kept mark
                out += 2;
                --fromFile;
            }
            if ((taken_ == 0 && !file_->Seek(2)) || !file_->ReadExact(out, 2 * fromFile)) {
                readFailed_ = true;
                return false;
            }
        }
        taken_ += count;
        return true;
    }

private:
    // The units up to the first U+0000 of a UTF-16LE text behind its mark; false for any
    // other text.
    bool ReadUtf16Length(std::int64_t size, bool keepMark) {
        if constexpr (std::endian::native != std::endian::little) return false;
        unsigned char mark[2];
        if (size < 2 || !file_->ReadExact(mark, 2) || mark[0] != 0xFF || mark[1] != 0xFE) return false;
        std::vector<char16_t> part(std::size_t{1} << 18);
        auto left = static_cast<std::size_t>(size - 2) / 2;
        std::size_t units = 0;
        while (left > 0) {
            const std::size_t count = std::min(left, part.size());
            if (!file_->ReadExact(part.data(), 2 * count)) return false;
            const std::size_t nul = platform::FindNul(std::u16string_view(part.data(), count));
            if (nul != std::u16string_view::npos) {
                units += nul;
                break;
            }
            units += count;
            left -= count;
        }
        mark_ = keepMark;
        units_ = units + (keepMark ? 1 : 0);
        return true;
    }

    platform::File* file_ = nullptr;
    std::u16string decoded_;
    std::size_t units_ = 0, taken_ = 0;
    bool mark_ = false, readFailed_ = false;
};

// Enciphers the text a large buffer at a time (one cipher call each) and writes it; the last
// block is zero-padded. False when the text or the book fails.
bool WriteEncipheredText(platform::File& book, BookText& text) {
    BookCipher cipher;
    if (!cipher.SetBookKey()) return false;
    constexpr std::size_t kUnitsPerChunk = 1 << 19;  // 1 MB, whole blocks
    std::vector<std::uint8_t> chunk(kUnitsPerChunk * 2);
    for (std::size_t start = 0; start < text.Size(); start += kUnitsPerChunk) {
        const std::size_t units = std::min(kUnitsPerChunk, text.Size() - start);
        if (!text.Next(chunk.data(), units)) return false;
        const std::size_t bytes = static_cast<std::size_t>(StoredTextLength(units));
        std::fill(chunk.begin() + static_cast<std::ptrdiff_t>(2 * units),
                  chunk.begin() + static_cast<std::ptrdiff_t>(bytes), std::uint8_t{0});
        if (!cipher.EncipherBlocks(chunk.data(), bytes / kCipherBlockSize) ||
            !book.WriteAll(chunk.data(), bytes))
            return false;
    }
    return true;
}

// An optional input of the text book: its path and length once it opened.
struct OptionalInput {
    std::filesystem::path path;
    std::int64_t length = 0;
    bool present = false;
};

// Opens an optional input for its length; a failure is reported and leaves it absent.
OptionalInput Probe(const char16_t* text) {
    OptionalInput input;
    if (text == nullptr) return input;
    input.path = platform::PathFromUtf16(text);
    platform::File file;
    if (!file.Open(input.path, platform::File::Mode::Read)) {
        ReportFileError(input.path, errno);
        return input;
    }
    input.length = file.Size();
    input.present = input.length >= 0;
    return input;
}

struct TextBookArguments {
    const char16_t* textPath;
    const char16_t* bookPath;
    const char16_t* bookName;
    const char16_t* author;
    const char16_t* fontName;
    int bookType, readDirection, displayMode, fontSize, traditionalFlag, lineSpace, characterSpace;
    const char16_t* pictures[4];  // cover, back cover, background left, background right
    int musicType;
    const char16_t* musicPath;
};

int WriteTextBook(const TextBookArguments& args, bool eBookWriter) {
    const auto textPath = platform::PathFromUtf16(args.textPath);
    const auto bookPath = platform::PathFromUtf16(args.bookPath);

    platform::File textFile;
    if (!textFile.Open(textPath, platform::File::Mode::Read)) {
        ReportFileError(textPath, errno);
        return 0;
    }
    const std::int64_t textSize = textFile.Size();
    // A file byte gives at most one stored UTF-16 unit; whether the decoded text still fits
    // a book of 2 GB is checked once it is decoded.
    if (textSize < 0 || textSize > INT32_MAX) {
        ReportProblem(u"The text is too large for a book: " + PathText(textPath));
        return 0;
    }
    BookText text;
    if (!text.Read(textFile, textSize, eBookWriter)) {
        ReportFileError(textPath, errno != 0 ? errno : EIO);
        return 0;
    }

    std::vector<std::filesystem::path> inputs{textPath};
    for (const char16_t* picture : args.pictures)
        inputs.push_back(platform::PathFromUtf16(picture));
    if (args.musicType != 0) inputs.push_back(platform::PathFromUtf16(args.musicPath));
    OutputGuard book(bookPath);
    if (!book.Create(inputs)) return 0;

    const std::int64_t contentLength = StoredTextLength(text.Size());

    // Optional pictures in pairs: a failing half drops its partner too.
    std::array<OptionalInput, 4> pictures;
    pictures[kCoverPicture] = Probe(args.pictures[kCoverPicture]);
    if (args.pictures[kCoverPicture] == nullptr || pictures[kCoverPicture].present) {
        pictures[kBackCoverPicture] = Probe(args.pictures[kBackCoverPicture]);
        if (args.pictures[kBackCoverPicture] != nullptr && !pictures[kBackCoverPicture].present)
            pictures[kCoverPicture] = {};
    }
    pictures[kBackgroundLeft] = Probe(args.pictures[kBackgroundLeft]);
    if (args.pictures[kBackgroundLeft] == nullptr || pictures[kBackgroundLeft].present) {
        pictures[kBackgroundRight] = Probe(args.pictures[kBackgroundRight]);
        if (args.pictures[kBackgroundRight] != nullptr && !pictures[kBackgroundRight].present)
            pictures[kBackgroundLeft] = {};
    }
    OptionalInput music;
    if (args.musicType != 0 && args.musicPath != nullptr) music = Probe(args.musicPath);

    std::int64_t total = static_cast<std::int64_t>(kHeaderSize + kTextBlockSize105) +
                         contentLength + (music.present ? 8 + music.length : 0);
    for (const auto& picture : pictures) total += picture.length;
    if (total > INT32_MAX) {
        ReportProblem(u"The book would be larger than 2 GB: " + PathText(bookPath));
        return 0;
    }

    BookHeader header = BookHeader::ForWriting();
    header.SetContentLength(static_cast<std::int32_t>(contentLength));
    header.SetBookType(static_cast<std::uint8_t>(args.bookType & 0xFF));
    header.SetMaterialType(kMaterialText);
    if (args.author != nullptr) header.SetAuthor(args.author);
    if (args.bookName != nullptr) header.SetBookName(args.bookName);
    std::uint8_t flags = static_cast<std::uint8_t>(args.readDirection & kFlagReadDirection);
    if (pictures[kCoverPicture].present) flags |= kFlagHasCover;
    if (pictures[kBackCoverPicture].present) flags |= kFlagHasBackCover;
    if (pictures[kBackgroundRight].present) flags |= kFlagHasBackground;
    if (music.present) flags |= kFlagHasMusic;
    header.SetFlags(flags);

    TextParameterBlock block(kWrittenVersion);
    if (args.fontName != nullptr) block.SetFontName(args.fontName);
    block.SetInt(TextParameterBlock::kLineSpaceOffset, args.lineSpace);
    block.SetInt(TextParameterBlock::kCharacterSpaceOffset, args.characterSpace);
    block.SetInt(TextParameterBlock::kFontSizeOffset, args.fontSize);
    block.SetInt(TextParameterBlock::kDisplayModeOffset,
                 eBookWriter ? args.displayMode & 1 : args.displayMode);
    block.SetInt(TextParameterBlock::kTextColorOffset, TextParameterBlock::kNoTextColor);
    block.SetInt(TextParameterBlock::kWriterLanguageOffset, platform::SystemDefaultLanguageId());
    block.SetInt(TextParameterBlock::kTraditionalFlagOffset105, args.traditionalFlag);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        block.SetInt(TextParameterBlock::kPictureLengthsOffset105 + 4 * i,
                     static_cast<std::int32_t>(pictures[i].length));

    // An input that fails is named, unless the book ran out of room (then the book is).
    const auto fail = [&](const std::filesystem::path& path) {
        const int error = errno != 0 ? errno : EIO;
        ReportFileError(OutOfRoom(error) ? bookPath : path, error);
        return 0;
    };
    // Copies an input whole; one that shrank or vanished since its probe fails the book.
    const auto copyInput = [&](const OptionalInput& input) {
        platform::File file;
        return file.Open(input.path, platform::File::Mode::Read) &&
               CopyBytes(file, book.file, input.length);
    };
    errno = 0;
    if (!WriteBookHeader(book.file, header)) return fail(bookPath);
    if (music.present) {
        std::uint8_t head[8];
        StoreLe32(head, args.musicType);
        StoreLe32(head + 4, static_cast<std::int32_t>(music.length));
        if (!book.file.WriteAll(head, sizeof(head))) return fail(bookPath);
        if (!copyInput(music)) return fail(music.path);
    }
    if (!book.file.WriteAll(block.Data(), block.Size())) return fail(bookPath);
    for (const auto& picture : pictures) {
        if (picture.present && picture.length > 0 && !copyInput(picture)) return fail(picture.path);
    }
    if (!WriteEncipheredText(book.file, text)) return fail(text.ReadFailed() ? textPath : bookPath);
    return book.Commit() ? 1 : 0;
}

// Both writers take the same eighteen arguments, in the order of TextBookArguments.
template <typename... Arguments>
int WriteTextBookExport(bool eBookWriter, Arguments... arguments) {
    return Guarded(0, [&] { return WriteTextBook(TextBookArguments{arguments...}, eBookWriter); });
}

// The text parameter block of a text book, for the attribute exports. Nothing (after a
// message) when the header cannot be read, the book is no text book, or it is damaged.
struct OpenTextBook {
    BookHeader header;
    platform::File file;
    TextLayout layout;
};

std::optional<OpenTextBook> OpenForAttributes(const char16_t* bookText, bool forWriting) {
    const auto bookPath = platform::PathFromUtf16(bookText);
    auto header = ReadBookHeader(bookPath);
    if (!header || header->MaterialType() != kMaterialText) return std::nullopt;
    // Edits only go into real text books: any other file would be overwritten at these places.
    if (forWriting && !header->SignatureValid()) return std::nullopt;
    platform::File file;
    if (!file.Open(bookPath,
                   forWriting ? platform::File::Mode::ReadWrite : platform::File::Mode::Read)) {
        ReportFileError(bookPath, errno);
        return std::nullopt;
    }
    auto layout = ReadTextLayout(*header, file);
    if (!layout) {
        ReportDamagedBook(bookPath);
        return std::nullopt;
    }
    return OpenTextBook{*header, std::move(file), *layout};
}

int GetAttribute(const char16_t* bookText, std::size_t offset, int* out) {
    const auto book = OpenForAttributes(bookText, false);
    if (!book || out == nullptr) return 0;
    *out = book->layout.block.Int(offset);
    return 1;
}

// Stores the block (and, when given, the header) back into the book.
int RewriteAttributes(OpenTextBook& book, const BookHeader* header) {
    if (header != nullptr && !WriteBookHeader(book.file, *header)) return 0;
    return book.file.Seek(book.layout.blockOffset) &&
                   book.file.WriteAll(book.layout.block.Data(), book.layout.block.Size())
               ? 1
               : 0;
}

}  // namespace

std::u16string DecodeBookText(std::string_view bytes, bool keepMark) {
    const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (starts("\xFF\xFE")) {
        const std::size_t first = keepMark ? 0 : 2;
        const auto* in = reinterpret_cast<const unsigned char*>(bytes.data()) + first;
        std::u16string text((bytes.size() - first) / 2, u'\0');
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto unit = static_cast<char16_t>(in[2 * i] | in[2 * i + 1] << 8);
            if (unit == 0) {
                text.resize(i);
                break;
            }
            text[i] = unit;
        }
        return text;
    }
    if (starts("\xEF\xBB\xBF"))
        return UntilNul(platform::Utf8ToUtf16UntilIllFormed(bytes.substr(keepMark ? 0 : 3)));
    const auto nul = bytes.find('\0');
    if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    const int codePage = platform::SystemDefaultLanguageId() == kLangTraditionalChinese
                             ? platform::kCodePageBig5
                             : platform::kCodePageGbk;
    return UntilNul(platform::DecodeCodePage(bytes, codePage).value_or(u""));
}

std::optional<std::string> ReaderMultibyteText(std::u16string_view text, std::uint16_t writer,
                                               std::uint16_t system, int traditional,
                                               bool olderVersion) {
    using platform::DecodeCodePage;
    using platform::EncodeCodePage;
    constexpr int kGbk = platform::kCodePageGbk;
    constexpr int kBig5 = platform::kCodePageBig5;
    // Every step goes through the code page it names, so characters a page cannot hold
    // become "?" exactly where the readers expect them.
    const auto through = [](std::u16string_view in, int codePage) {
        return DecodeCodePage(EncodeCodePage(in, codePage).value_or(""), codePage).value_or(u"");
    };
    const auto gbk = [&] { return EncodeCodePage(text, kGbk); };
    const auto big5 = [&] { return EncodeCodePage(text, kBig5); };
    const auto simplifiedGbkFromBig5 = [&] {
        const std::u16string gbkText = through(through(text, kBig5), kGbk);
        return EncodeCodePage(platform::ToSimplifiedChinese(gbkText), kGbk);
    };
    const auto traditionalBig5FromGbk = [&] {
        const std::u16string gbkText = through(text, kGbk);
        return EncodeCodePage(through(platform::ToTraditionalChinese(gbkText), kGbk), kBig5);
    };

    if (writer == kLangSimplifiedChinese && system == kLangSimplifiedChinese) {
        if (traditional == 0) return gbk();
        if (traditional == 1) return simplifiedGbkFromBig5();
    } else if (writer == kLangSimplifiedChinese && system == kLangTraditionalChinese) {
        if (traditional == 0) return traditionalBig5FromGbk();
        if (traditional == 1) return gbk();
    } else if (writer == kLangTraditionalChinese && system == kLangSimplifiedChinese) {
        if (olderVersion || traditional == 1) return simplifiedGbkFromBig5();
        if (traditional == 0) return big5();
    } else if (writer == kLangTraditionalChinese && system == kLangTraditionalChinese) {
        return big5();
    }
    return std::nullopt;
}

int ReadBookText(const BookHeader& header, const std::filesystem::path& bookPath,
                 const std::filesystem::path& outputPath, int offset, int count, bool utf16) {
    platform::File book;
    if (!book.Open(bookPath, platform::File::Mode::Read)) {
        ReportFileError(bookPath, errno);
        return 0;
    }
    const auto layout = ReadTextLayout(header, book);
    // A page index at the text start is skipped whatever offset is asked for.
    std::int64_t textStart = -1;
    if (layout) textStart = SkipPageIndex(book, layout->textStart, layout->fileSize).value_or(-1);
    const std::int64_t contentLength = header.ContentLength();
    if (!layout || !InsideFile(textStart, contentLength, layout->fileSize)) {
        ReportDamagedBook(bookPath);
        return 0;
    }
    // The output is made first: a range with nothing in it still leaves an empty text (with
    // its byte-order mark for UTF-16) where the caller looks for one.
    OutputGuard output(outputPath);
    if (!output.Create(bookPath)) return 0;
    const auto fail = [&](const std::filesystem::path& path) {
        ReportFileError(path, errno != 0 ? errno : EIO);
        return 0;
    };
    errno = 0;
    if (utf16 && !output.file.WriteAll("\xFF\xFE", 2)) return fail(outputPath);
    if (offset < 0 || count <= 0 || offset >= contentLength) {
        (void)output.Commit();
        return 0;
    }
    const std::int64_t length = std::min<std::int64_t>(count, contentLength - offset);

    std::vector<std::uint8_t> stored(static_cast<std::size_t>(length) + 2, 0);
    if (!book.Seek(textStart + offset) || !book.ReadExact(stored.data(), stored.size() - 2))
        return fail(bookPath);
    BookCipher cipher;
    if (!cipher.SetBookKey() ||
        !cipher.DecipherBlocks(stored.data(), static_cast<std::size_t>(length) / kCipherBlockSize))
        return 0;
    // The text ends at its first U+0000 or with the bytes read.
    std::size_t units = 0;
    while (2 * units + 1 < stored.size() && (stored[2 * units] != 0 || stored[2 * units + 1] != 0))
        ++units;

    bool written;
    if (utf16) {
        // The stored bytes already are UTF-16LE.
        written = output.file.WriteAll(stored.data(), 2 * units);
    } else {
        std::u16string text(units, u'\0');
        for (std::size_t i = 0; i < units; ++i)
            text[i] = static_cast<char16_t>(stored[2 * i] | stored[2 * i + 1] << 8);
        stored = {};
        const TextParameterBlock& block = layout->block;
        const auto multibyte =
            ReaderMultibyteText(text, block.WriterLanguage(), platform::SystemDefaultLanguageId(),
                                block.TraditionalFlag(), header.Version() < kWrittenVersion);
        if (!multibyte) {
            (void)output.Commit();  // an unknown combination leaves the output empty
            return 0;
        }
        written = output.file.WriteAll(multibyte->data(), multibyte->size());
    }
    if (!written) return fail(outputPath);
    return output.Commit() ? static_cast<int>(length) : 0;
}

}  // namespace ombrevix

using ombrevix::Guarded;
using ombrevix::TextParameterBlock;

extern "C" {

OMBREVIX_API int TarTxtFile(const char16_t* textPath, const char16_t* bookPath,
                            const char16_t* bookName, const char16_t* author,
                            const char16_t* fontName, int bookType, int readDirection,
                            int displayMode, int fontSize, int traditionalFlag, int lineSpace,
                            int characterSpace, const char16_t* coverPath,
                            const char16_t* backCoverPath, const char16_t* backgroundLeftPath,
                            const char16_t* backgroundRightPath, int musicType,
                            const char16_t* musicPath) {
    return ombrevix::WriteTextBookExport(
        false, textPath, bookPath, bookName, author, fontName, bookType, readDirection, displayMode,
        fontSize, traditionalFlag, lineSpace, characterSpace, coverPath, backCoverPath,
        backgroundLeftPath, backgroundRightPath, musicType, musicPath);
}

OMBREVIX_API int TareBOOKTxtFile(const char16_t* textPath, const char16_t* bookPath,
                                 const char16_t* bookName, const char16_t* author,
                                 const char16_t* fontName, int bookType, int readDirection,
                                 int displayMode, int fontSize, int traditionalFlag, int lineSpace,
                                 int characterSpace, const char16_t* coverPath,
                                 const char16_t* backCoverPath, const char16_t* backgroundLeftPath,
                                 const char16_t* backgroundRightPath, int musicType,
                                 const char16_t* musicPath) {
    return ombrevix::WriteTextBookExport(
        true, textPath, bookPath, bookName, author, fontName, bookType, readDirection, displayMode,
        fontSize, traditionalFlag, lineSpace, characterSpace, coverPath, backCoverPath,
        backgroundLeftPath, backgroundRightPath, musicType, musicPath);
}

OMBREVIX_API int GetFontName(const char16_t* bookPath, char16_t* fontName) {
    return Guarded(0, [&] {
        const auto book = ombrevix::OpenForAttributes(bookPath, false);
        if (!book || fontName == nullptr) return 0;
        const std::u16string name = book->layout.block.FontName();
        std::copy(name.begin(), name.end(), fontName);
        fontName[name.size()] = u'\0';
        return 1;
    });
}

OMBREVIX_API int GetFontSize(const char16_t* bookPath, int* fontSize) {
    return Guarded(0, [&] {
        return ombrevix::GetAttribute(bookPath, TextParameterBlock::kFontSizeOffset, fontSize);
    });
}

OMBREVIX_API int GetLineSpace(const char16_t* bookPath, int* lineSpace) {
    return Guarded(0, [&] {
        return ombrevix::GetAttribute(bookPath, TextParameterBlock::kLineSpaceOffset, lineSpace);
    });
}

OMBREVIX_API int GetCharacterSpace(const char16_t* bookPath, int* characterSpace) {
    return Guarded(0, [&] {
        return ombrevix::GetAttribute(bookPath, TextParameterBlock::kCharacterSpaceOffset,
                                      characterSpace);
    });
}

OMBREVIX_API int GetDispMode(const char16_t* bookPath) {
    return Guarded(0, [&] {
        const auto book = ombrevix::OpenForAttributes(bookPath, false);
        if (!book) return 0;
        const std::int32_t version = book->header.Version();
        return version == 104 || version == 105
                   ? book->layout.block.Int(TextParameterBlock::kDisplayModeOffset)
                   : 0;
    });
}

OMBREVIX_API int SetTxtParamter(const char16_t* bookPath, const char16_t* bookName, int fontSize,
                                int displayMode, int characterSpace, int lineSpace, int bookType) {
    return Guarded(0, [&] {
        auto book = ombrevix::OpenForAttributes(bookPath, true);
        if (!book) return 0;
        ombrevix::BookHeader header = book->header;
        header.SetBookName(bookName == nullptr ? u"" : bookName);  // whole field cleared first
        header.SetBookType(static_cast<std::uint8_t>(bookType & 0xFF));
        auto& block = book->layout.block;
        block.SetInt(TextParameterBlock::kFontSizeOffset, fontSize);
        block.SetInt(TextParameterBlock::kDisplayModeOffset, displayMode);
        block.SetInt(TextParameterBlock::kCharacterSpaceOffset, characterSpace);
        block.SetInt(TextParameterBlock::kLineSpaceOffset, lineSpace);
        return ombrevix::RewriteAttributes(*book, &header);
    });
}

OMBREVIX_API int ChangeSpace(const char16_t* bookPath, int characterSpace, int lineSpace) {
    return Guarded(0, [&] {
        auto book = ombrevix::OpenForAttributes(bookPath, true);
        if (!book) return 0;
        book->layout.block.SetInt(TextParameterBlock::kCharacterSpaceOffset, characterSpace);
        book->layout.block.SetInt(TextParameterBlock::kLineSpaceOffset, lineSpace);
        return ombrevix::RewriteAttributes(*book, nullptr);
    });
}

OMBREVIX_API int GetTextColor(const char16_t* bookPath, int* colorRef) {
    return Guarded(0, [&] {
        return ombrevix::GetAttribute(bookPath, TextParameterBlock::kTextColorOffset, colorRef);
    });
}

OMBREVIX_API int SetTextColor(const char16_t* bookPath, int colorRef) {
    return Guarded(0, [&] {
        auto book = ombrevix::OpenForAttributes(bookPath, true);
        if (!book) return 0;
        // A colour value keeps its top byte clear, so it never reads as "no colour".
        book->layout.block.SetInt(TextParameterBlock::kTextColorOffset,
                                  colorRef < 0 ? TextParameterBlock::kNoTextColor
                                               : colorRef & 0x00FFFFFF);
        return ombrevix::RewriteAttributes(*book, nullptr);
    });
}

}  // extern "C"
