// single_file.cpp -- single-file books: one file after the header, its first 2048 bytes
// enciphered when the material type is 4.
#include <cerrno>
#include <vector>

#include "book_body.h"
#include "book_cipher.h"
#include "book_header.h"
#include "ombrevix.h"
#include "platform/text.h"

namespace ombrevix {
namespace {

// Wraps one file into a book behind a header and unwraps it again. Both directions check the
// lengths before the output is created, pass the prefix through the cipher if the material type
// asks for it, and copy the rest unchanged. The header's content length is the wrapped file's
// length in bytes, and unpacking relies on it to know where the content ends. The output counts as
// finished only after Commit.
constexpr std::int64_t kEncipheredPrefix = 2048;
constexpr std::size_t kPrefixBlocks = kEncipheredPrefix / kCipherBlockSize;  // 128

// Moves the 2048-byte prefix through the cipher, block by block.
bool TransformPrefix(platform::File& from, platform::File& to, bool encipher) {
    // Uses the current positions, so the source must stand at the start of the content. Both files
    // end up just past the prefix, where the plain copy continues.
    std::vector<std::uint8_t> prefix(kEncipheredPrefix);
    if (!from.ReadExact(prefix.data(), prefix.size())) return false;
    BookCipher cipher;
    if (!cipher.SetBookKey()) return false;
    const bool ok = encipher ? cipher.EncipherBlocks(prefix.data(), kPrefixBlocks)
                             : cipher.DecipherBlocks(prefix.data(), kPrefixBlocks);
    return ok && to.WriteAll(prefix.data(), prefix.size());
}

int PackSingleFile(const char16_t* sourceText, const char16_t* bookText, int bookType,
                   const char16_t* author, const char16_t* bookName, int materialType) {
    const auto sourcePath = platform::PathFromUtf16(sourceText);
    const auto bookPath = platform::PathFromUtf16(bookText);
    // Only the low byte fits the header, and the choice to encipher follows that byte: 260 is
    // stored as 4 and enciphered like 4.
    const auto material = static_cast<std::uint8_t>(materialType & 0xFF);

    platform::File source;
    if (!source.Open(sourcePath, platform::File::Mode::Read)) {
        ReportFileError(sourcePath, errno);
        return 0;
    }
    const std::int64_t length = source.Size();
    // The header keeps the length as an int32, so this must hold before the cast below.
    if (length < 0 || length > INT32_MAX) {
        ReportProblem(u"The file is too large for a book (at most 2 GB): " +
                      PathText(sourcePath));
        return 0;
    }
    // The format cannot hold a partly enciphered prefix.
    if (material == kMaterialSingleFile && length < kEncipheredPrefix) {
        ReportProblem(u"The file is shorter than 2048 bytes and cannot be wrapped: " +
                      PathText(sourcePath));
        return 0;
    }
    // Creating the book over its own source would truncate the source first.
    OutputGuard book(bookPath);
    if (!book.Create(sourcePath)) return 0;
    BookHeader header = BookHeader::ForWriting();
    header.SetContentLength(static_cast<std::int32_t>(length));
    header.SetBookType(static_cast<std::uint8_t>(bookType & 0xFF));
    header.SetMaterialType(material);
    if (author != nullptr) header.SetAuthor(author);
    if (bookName != nullptr) header.SetBookName(bookName);

    bool ok = WriteBookHeader(book.file, header);
    // What is left to copy after the prefix: a file of 5000 bytes has 2048 enciphered and 2952
    // plain. With other material types all 5000 are copied as they are, and even an empty file is
    // accepted.
    std::int64_t plain = length;
    if (ok && material == kMaterialSingleFile) {
        ok = TransformPrefix(source, book.file, true);
        plain -= kEncipheredPrefix;
    }
    errno = 0;
    ok = ok && CopyBytes(source, book.file, plain);
    if (!ok) {
        const int error = errno != 0 ? errno : EIO;
        // A source that shrank or cannot be read is named; anything else is the book's.
        ReportFileError(OutOfRoom(error) || source.Size() >= length ? bookPath : sourcePath, error);
        return 0;
    }
    return book.Commit() ? 1 : 0;
}

int UnpackSingleFile(const char16_t* bookText, const char16_t* outputText) {
    const auto bookPath = platform::PathFromUtf16(bookText);
    const auto outputPath = platform::PathFromUtf16(outputText);

    const auto header = ReadBookHeader(bookPath);
    if (!header) return 0;
    platform::File book;
    if (!book.Open(bookPath, platform::File::Mode::Read)) {
        ReportFileError(bookPath, errno, u"Open QBK");
        return 0;
    }
    // Not a book (or another key): fail silently, before any output exists.
    if (!header->SignatureValid()) return 0;

    const std::int64_t length = header->ContentLength();
    const bool enciphered = header->MaterialType() == kMaterialSingleFile;
    // Added in 64 bits, so that a large stored length cannot wrap and pass. Bytes beyond the
    // stated length are tolerated and not copied. An enciphered book below 2048 bytes is refused,
    // as the plain remainder would be negative.
    if (length < 0 || static_cast<std::int64_t>(kHeaderSize) + length > book.Size() ||
        (enciphered && length < kEncipheredPrefix)) {
        ReportProblem(u"The book is damaged: " + PathText(bookPath),
                      u"Open QBK");
        return 0;
    }
    OutputGuard output(outputPath);
    if (!output.Create(bookPath, u"Create output")) return 0;
    // The header was read through the path and not through this handle, which still stands at the
    // start of the book.
    bool ok = book.Seek(kHeaderSize);
    std::int64_t plain = length;
    if (ok && enciphered) {
        ok = TransformPrefix(book, output.file, false);
        plain -= kEncipheredPrefix;
    }
    // With an enciphered prefix the book now stands 2048 bytes into the content, otherwise at its
    // start; plain matches either case.
    ok = ok && CopyBytes(book, output.file, plain);
    if (!ok) {
        ReportFileError(outputPath, errno != 0 ? errno : EIO, u"Create output");
        return 0;
    }
    return output.Commit(u"Create output") ? 1 : 0;
}

}  // namespace
}  // namespace ombrevix

extern "C" OMBREVIX_API int TarSingleFile(const char16_t* sourcePath, const char16_t* bookPath,
                                          int bookType, const char16_t* author,
                                          const char16_t* bookName, int materialType) {
    return ombrevix::Guarded(0, [&] {
        return ombrevix::PackSingleFile(sourcePath, bookPath, bookType, author, bookName,
                                        materialType);
    });
}

extern "C" OMBREVIX_API int UnTarSingleFile(const char16_t* bookPath, const char16_t* outputPath) {
    return ombrevix::Guarded(0, [&] { return ombrevix::UnpackSingleFile(bookPath, outputPath); });
}
