// queries.cpp -- header queries and in-place header edits for reader programs.
#include <cerrno>
#include <cstring>

#include "book_header.h"
#include "ombrevix.h"
#include "platform/text.h"

namespace ombrevix {
namespace {

// Answers questions about a book from its header and changes two header fields in place, the last
// read page and the book name. Each call reads the header afresh from the path, so no state is
// kept and an edit shows in the next query. The page is changed in the deciphered header, which is
// then written back whole, while the name is patched into the stored bytes. Both edits demand a
// valid signature; of the queries, only GetQBKVersion does.
std::optional<BookHeader> HeaderOf(const char16_t* book) {
    return ReadBookHeader(platform::PathFromUtf16(book));
}

// Copies a header text and its NUL into a caller's buffer.
void CopyOut(const std::u16string& text, char16_t* out) {
    // The buffer must have room for the text and its NUL, as no size is passed: a name of 3
    // characters writes 4 units, 8 bytes.
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

int RewriteLastPage(const char16_t* book, int page) {
    auto header = HeaderOf(book);
    // Only a real book is rewritten: the header of any other file would be overwritten.
    if (!header || !header->SignatureValid()) return 0;
    platform::File file;
    if (!file.Open(platform::PathFromUtf16(book), platform::File::Mode::ReadWrite)) return 0;
    header->SetLastReadPage(page);
    return WriteBookHeader(file, *header) ? 1 : 0;
}

int RewriteBookName(const char16_t* book, const char16_t* name) {
    const auto path = platform::PathFromUtf16(book);
    platform::File file;
    if (!file.Open(path, platform::File::Mode::ReadWrite)) {
        ReportFileError(path, errno);
        return 0;
    }
    // The name lies outside the enciphered blocks: the stored bytes are changed as they are.
    BookHeader stored;
    // The BookHeader serves here as a plain byte buffer. Its contents are still enciphered, so the
    // signature is tested on a second, deciphered copy.
    if (!file.ReadExact(stored.Bytes().data(), kHeaderSize)) return 0;
    const auto deciphered = HeaderOf(book);
    if (!deciphered || !deciphered->SignatureValid()) return 0;
    // At most 99 characters and the NUL; the rest of an older, longer name stays behind it.
    const std::u16string_view text(name == nullptr ? u"" : name);
    const std::size_t count = std::min<std::size_t>(text.size(), kBookNameUnits - 1);
    auto& bytes = stored.Bytes();
    // Runs up to and including count, so that the last round stores the NUL. Units go low byte
    // first: "Ab" becomes 41 00 62 00 00 00.
    for (std::size_t i = 0; i <= count; ++i) {
        const char16_t unit = i < count ? text[i] : u'\0';
        bytes[kBookNameOffset + 2 * i] = static_cast<std::uint8_t>(unit & 0xFF);
        bytes[kBookNameOffset + 2 * i + 1] = static_cast<std::uint8_t>(unit >> 8);
    }
    // Reading the header moved the position past it; without this the bytes would land on the
    // book's content.
    file.Seek(0);
    file.WriteAll(bytes.data(), bytes.size());
    return 0;
}

}  // namespace
}  // namespace ombrevix

using ombrevix::Guarded;
using ombrevix::HeaderOf;

extern "C" {

OMBREVIX_API int GetBookName(const char16_t* book, char16_t* name) {
    return Guarded(0, [&] {
        const auto header = HeaderOf(book);
        if (!header || name == nullptr) return 0;
        ombrevix::CopyOut(header->BookName(), name);
        return 1;
    });
}

OMBREVIX_API int GetAutorName(const char16_t* book, char16_t* author) {
    return Guarded(0, [&] {
        const auto header = HeaderOf(book);
        if (!header || author == nullptr) return 0;
        ombrevix::CopyOut(header->Author(), author);
        return 1;
    });
}

// Returns the flag bit as it is stored. An unreadable header also gives 0, so the two cases look
// alike.
OMBREVIX_API int GetReadDirection(const char16_t* book) {
    return Guarded(0, [&] {
        const auto header = HeaderOf(book);
        return header ? header->Flags() & ombrevix::kFlagReadDirection : 0;
    });
}

OMBREVIX_API int GetLastPageRead(const char16_t* book) {
    return Guarded(0, [&] {
        const auto header = HeaderOf(book);
        return header ? header->LastReadPage() : 0;
    });
}

// The return value tells success and the type goes out through the pointer, so a type of 0 stays
// distinct from a failure, when the target is left untouched.
OMBREVIX_API int GetMatType(const char16_t* book, int* materialType) {
    return Guarded(0, [&] {
        const auto header = HeaderOf(book);
        if (!header || materialType == nullptr) return 0;
        *materialType = header->MaterialType();
        return 1;
    });
}

OMBREVIX_API int GetBookType(const char16_t* book, int* bookType) {
    return Guarded(0, [&] {
        const auto header = HeaderOf(book);
        if (!header || bookType == nullptr) return 0;
        *bookType = header->BookType();
        return 1;
    });
}

// Fails with -1, which keeps a stored version of 0 distinguishable.
OMBREVIX_API int GetQBKVersion(const char16_t* book) {
    return Guarded(-1, [&] {
        const auto header = HeaderOf(book);
        return header && header->SignatureValid() ? header->Version() : -1;
    });
}

// The unit depends on the kind of book: TarJpg stores the number of pictures here, TarSingleFile
// the length of the wrapped file in bytes.
OMBREVIX_API int GetFileStatic(const char16_t* book) {
    return Guarded(0, [&] {
        const auto header = HeaderOf(book);
        return header ? header->ContentLength() : 0;
    });
}

OMBREVIX_API int SetLastPageRead(const char16_t* book, int page) {
    return Guarded(0, [&] { return ombrevix::RewriteLastPage(book, page); });
}

OMBREVIX_API int SetBookName(const char16_t* book, const char16_t* name) {
    return Guarded(0, [&] { return ombrevix::RewriteBookName(book, name); });
}

}  // extern "C"
