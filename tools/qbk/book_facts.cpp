/*
 * Reads a book through the library's exports and, for the page index, straight from the file.
 * OpenBook takes the version, then has BookDamage try the parts, and gives the version only when
 * both pass. BookDamage compares the library's message count before and after a read, so the reads
 * must come between the two counts. GatherFacts measures pictures by exporting them to scratch
 * files.
 */
#include "book_facts.h"

#include <filesystem>
#include <fstream>

#include <stdlib.h>

#include "cli.h"
#include "ombrevix.h"
#include "platform/file_io.h"

namespace qbk {
namespace fs = std::filesystem;
namespace {

// Lowest byte first: 15 CD 5B 07 in hex gives 123456789. The top byte is widened to unsigned
// before the shift, because shifting it as an int could run into the sign bit.
std::int32_t Le32(const unsigned char* bytes) {
    return static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                     static_cast<std::uint32_t>(bytes[3]) << 24);
}

bool ReadAt(std::ifstream& in, std::uint64_t offset, unsigned char* out, std::size_t size) {
    // A read that hit the end leaves the stream failed, and seekg would then do nothing.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(size)));
}

// Writes an item through an export into a scratch file and returns its size when written.
template <typename Extract>
std::optional<std::uintmax_t> SizeOf(Extract extract) {
    ScratchFile scratch(".item");
    if (!scratch.Valid()) return std::nullopt;
    // Removed first, so that a file found after the export is one the export wrote.
    fs::remove(scratch.Path());
    if (extract(U16(scratch.Path())) != 1 || !fs::exists(scratch.Path())) return std::nullopt;
    return fs::file_size(scratch.Path());
}

// A fresh folder in the temporary folder, removed with what it holds.
class ScratchFolder {
public:
    ScratchFolder() {
        const fs::path scratch = platform::ProcessScratchFolder("qbk");
        if (scratch.empty()) return;
        std::string pattern = (scratch / "dir-XXXXXX").string();
        // mkdtemp fills in the X's in place and makes the folder; on failure path_ stays empty,
        // which callers test through Path.
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        if (!path_.empty()) fs::remove_all(path_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

std::optional<int> OpenBook(const std::string& bookPath) {
    if (!ReadableFile(bookPath)) return std::nullopt;
    const int before = LibraryMessageCount();
    const int version = GetQBKVersion(U16(bookPath).c_str());
    if (version < 0) {
        // Fail speaks only if the library has not already reported a message during the version
        // call.
        if (LibraryMessageCount() == before)
            Fail(bookPath + ": not a book (or a book made with another format key)");
        return std::nullopt;
    }
    if (const auto damage = BookDamage(bookPath)) {
        Fail(bookPath + ": the book is damaged: " + *damage);
        return std::nullopt;
    }
    return version;
}

std::optional<std::string> BookDamage(const std::string& bookPath) {
    constexpr std::uintmax_t kHeaderSize = 348;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(bookPath, error);
    if (error || size < kHeaderSize) return "it is shorter than a book's header";
    const std::u16string book = U16(bookPath);
    int material = 0;
    GetMatType(book.c_str(), &material);
    const int contentLength = GetFileStatic(book.c_str());
    if (material < 1 || material > 4) return "its header names no kind of book";
    if (contentLength < 0) return "its header gives a negative length";
    // Reading a part makes the library check where every part lies; it says so when one runs
    // past the end of the file.
    QuietLibrary quiet;
    const int before = LibraryMessageCount();
    if (material == OMBREVIX_MATERIAL_SINGLE_FILE) {
        // With a length of 1000 the file must hold at least 1348 bytes.
        if (kHeaderSize + static_cast<std::uintmax_t>(contentLength) > size) return "the wrapped file is cut short";
    } else if (material == OMBREVIX_MATERIAL_TEXT) {
        // The last character goes nowhere: only the library's check of the text's place counts.
        if (contentLength > 0) NewGetData(book.c_str(), u"/dev/null", contentLength - 1, 1);
        if (LibraryMessageCount() > before) return "the text is cut short";
    } else {
        // Asking for the last page, index contentLength - 1, is enough. Without a scratch folder
        // this read is left out and the count stays as it was.
        ScratchFolder folder;
        if (contentLength > 0 && !folder.Path().empty())
            GetData(book.c_str(), U16(folder.Path() + "/").c_str(), contentLength - 1, 1);
        if (LibraryMessageCount() > before) return "its pictures are cut short";
    }
    const int musicLength = GetMusicLen(book.c_str());
    // The 8 extra bytes match the 356 that ReadPageIndex adds when there is music: 1000 bytes of
    // music need a file of at least 1356.
    if (musicLength > 0 && kHeaderSize + 8 + static_cast<std::uintmax_t>(musicLength) > size)
        return "its music is cut short";
    return std::nullopt;
}

const char* MusicExtension(int musicType) {
    switch (musicType) {
        case 1: return "mp3";
        case 2: return "wma";
        case 3: return "mid";
        default: return "bin";
    }
}

// Finds where the text starts, which depends on the version, then reads four little-endian numbers
// there: the marker and three counts. A short read or another marker gives nothing.
std::optional<PageIndexCounts> ReadPageIndex(const std::string& bookPath, int version) {
    constexpr std::int32_t kMarker = 123456789;
    std::ifstream in(bookPath, std::ios::binary);
    std::uint64_t textStart = 472;
    unsigned char block[144];
    if (version == 104) {
        if (!ReadAt(in, 348, block, 128)) return std::nullopt;
        // 476 is the 348-byte header plus this 128-byte block, whose last four bytes hold a
        // length: 1000 gives 1476.
        textStart = 476 + static_cast<std::uint32_t>(Le32(block + 124));
    } else if (version == 105) {
        const int musicLength = GetMusicLen(U16(bookPath).c_str());
        const std::uint64_t bodyStart = musicLength > 0 ? 356 + static_cast<std::uint64_t>(musicLength) : 348;
        if (!ReadAt(in, bodyStart, block, 144)) return std::nullopt;
        textStart = bodyStart + 144;
        // Four lengths fill the block's last 16 bytes. Without music, lengths 100, 0, 0 and 50
        // give 492 + 150 = 642. The unsigned cast turns a negative length into a large step
        // forward instead of a step back.
        for (int i = 0; i < 4; ++i) textStart += static_cast<std::uint32_t>(Le32(block + 128 + 4 * i));
    }
    unsigned char head[16];
    if (!ReadAt(in, textStart, head, sizeof(head)) || Le32(head) != kMarker) return std::nullopt;
    return PageIndexCounts{Le32(head + 4), Le32(head + 8), Le32(head + 12)};
}

BookFacts GatherFacts(const std::string& bookPath) {
    const std::u16string book = U16(bookPath);
    BookFacts facts;
    facts.version = GetQBKVersion(book.c_str());
    GetMatType(book.c_str(), &facts.material);
    facts.contentLength = GetFileStatic(book.c_str());
    if (facts.material == OMBREVIX_MATERIAL_TEXT) {
        char16_t font[50] = {};
        GetFontName(book.c_str(), font);
        facts.fontName = U8(font);
        GetFontSize(book.c_str(), &facts.fontSize);
        GetLineSpace(book.c_str(), &facts.lineSpace);
        GetCharacterSpace(book.c_str(), &facts.characterSpace);
        facts.displayMode = GetDispMode(book.c_str());
        facts.pageIndex = ReadPageIndex(bookPath, facts.version);
    }
    if (facts.material != OMBREVIX_MATERIAL_SINGLE_FILE) {
        facts.cover = SizeOf([&](const std::u16string& out) { return GetCoverImage(book.c_str(), out.c_str()); });
        facts.backCover = SizeOf([&](const std::u16string& out) { return GetBackCoverImage(book.c_str(), out.c_str()); });
        // The export takes two output paths but SizeOf watches one, so the right side gets its own
        // scratch path, cleared first so that its existence means it was written.
        ScratchFile right(".right");
        fs::remove(right.Path());
        facts.backgroundLeft = SizeOf([&](const std::u16string& out) {
            return GetBackgroundImage(book.c_str(), out.c_str(), U16(right.Path()).c_str());
        });
        if (facts.backgroundLeft && fs::exists(right.Path())) facts.backgroundRight = fs::file_size(right.Path());
        facts.musicType = GetMusicType(book.c_str());
        const int musicLength = GetMusicLen(book.c_str());
        if (musicLength > 0) facts.music = static_cast<std::uintmax_t>(musicLength);
    }
    return facts;
}

}  // namespace qbk
