// page_index.cpp -- CopyQBKFile: a copy of a book for the reading device; a text book gets the
// page index of the device's three font sizes in front of its text.
#include <algorithm>
#include <array>
#include <optional>
#include <vector>
#include <cerrno>
#include <climits>
#include <system_error>

#include "book_body.h"
#include "book_header.h"
#include "ombrevix.h"
#include "paginator.h"
#include "platform/text.h"

namespace ombrevix {
namespace {

// The paths as written, compared without regard to (ASCII) case.
bool SamePathText(std::u16string_view a, std::u16string_view b) {
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](auto x, auto y) { return fold(x) == fold(y); });
}

// A pitch: the font size plus a spacing, kept inside the int range.
int Pitch(int fontSize, std::int32_t spacing) {
    return static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{fontSize} + spacing, INT_MIN, INT_MAX));
}

// Copies the whole book to target (replaced); a target that is the book itself is left alone.
int CopyUnchanged(platform::File& book, const std::filesystem::path& bookPath,
                  const std::filesystem::path& target) {
    if (SameFile(bookPath, target)) return 1;
    return ExtractRange(book, bookPath, 0, book.Size(), target) ? 1 : 0;
}

using PageLists = std::array<std::vector<std::int32_t>, std::size(kIndexedFontSizes)>;

// The page starts of the stored text (textLength bytes at textStart of the book) for each of
// the device's font sizes, laid out where the text lies in the book (no scratch copy), the
// three sizes side by side a deciphered chunk at a time; nothing when the text cannot be read.
// (Reading the whole text into memory once and laying out the three sizes on threads measured
// slower here: the large buffer costs more than chunks kept in a small cache.)
std::optional<PageLists> IndexPages(platform::File& book, std::int64_t textStart,
                                    std::int64_t textLength, int characterSpace, int lineSpace,
                                    int pageLayout) {
    PageLists pages;
    EncipheredText text(book, textLength, textStart);
    std::vector<std::pair<int, int>> pitches;
    for (int fontSize : kIndexedFontSizes)
        pitches.emplace_back(Pitch(fontSize, characterSpace), Pitch(fontSize, lineSpace));
    auto starts = PageStartsSideBySide(text, pitches, pageLayout);
    if (!starts) return std::nullopt;
    for (std::size_t size = 0; size < pages.size(); ++size) pages[size] = std::move((*starts)[size]);
    return pages;
}

int CopyBook(const char16_t* existingText, const char16_t* newText) {
    const std::u16string_view existingName(existingText == nullptr ? u"" : existingText);
    const std::u16string_view newName(newText == nullptr ? u"" : newText);
    const auto bookPath = platform::PathFromUtf16(existingName);
    const auto target = platform::PathFromUtf16(newName);
    const auto header = ReadBookHeader(bookPath);
    if (!header) return 0;
    platform::File book;
    if (!book.Open(bookPath, platform::File::Mode::Read)) {
        ReportFileError(bookPath, errno);
        return 0;
    }
    if (header->MaterialType() != kMaterialText) return CopyUnchanged(book, bookPath, target);
    // A text book is never copied onto itself: nothing is written.
    if (existingName.empty() || newName.empty() || SamePathText(existingName, newName) ||
        SameFile(bookPath, target))
        return 1;

    const auto layout = ReadTextLayout(*header, book);
    if (!layout || layout->fileSize - layout->textStart > INT32_MAX) {
        ReportDamagedBook(bookPath);
        return 0;
    }
    // An indexed book keeps its index: a second copy never adds another.
    if (const auto head = ReadLe32At(book, layout->textStart, layout->fileSize);
        head && *head == kPageIndexMarker)
        return CopyUnchanged(book, bookPath, target);

    const std::int64_t textStart = layout->textStart;
    const std::int64_t textLength = layout->fileSize - textStart;
    const TextParameterBlock& block = layout->block;
    const int characterSpace = block.Int(TextParameterBlock::kCharacterSpaceOffset);
    const int lineSpace = block.Int(TextParameterBlock::kLineSpaceOffset);
    const int pageLayout = block.Int(TextParameterBlock::kDisplayModeOffset) == 0 ? 0 : 1;
    const auto pages = IndexPages(book, textStart, textLength, characterSpace, lineSpace, pageLayout);
    if (!pages) {
        ReportFileError(bookPath, errno != 0 ? errno : EIO);
        return 0;
    }
    std::vector<std::uint8_t> index(kPageIndexHeadSize);
    StoreLe32(index.data(), kPageIndexMarker);
    for (std::size_t size = 0; size < pages->size(); ++size) {
        const auto& starts = (*pages)[size];
        StoreLe32(index.data() + 4 + 4 * size, static_cast<std::int32_t>(starts.size()));
        const std::size_t at = index.size();
        index.resize(at + 4 * starts.size());
        for (std::size_t i = 0; i < starts.size(); ++i) StoreLe32(index.data() + at + 4 * i, starts[i]);
    }

    OutputGuard output(target);
    if (!output.Create(bookPath)) return 0;
    errno = 0;
    if (!book.Seek(0) || !CopyBytes(book, output.file, textStart) ||
        !output.file.WriteAll(index.data(), index.size()) ||
        !CopyBytes(book, output.file, textLength)) {
        ReportFileError(target, errno != 0 ? errno : EIO);
        return 0;
    }
    return output.Commit() ? 1 : 0;
}

}  // namespace
}  // namespace ombrevix

extern "C" OMBREVIX_API int CopyQBKFile(const char16_t* existingPath, const char16_t* newPath) {
    return ombrevix::Guarded(0, [&] { return ombrevix::CopyBook(existingPath, newPath); });
}
