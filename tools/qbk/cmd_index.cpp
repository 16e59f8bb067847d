// qbk index -- a copy of a book with the reading device's page index.
#include <cstdio>
#include <filesystem>

#include "book_facts.h"
#include "commands.h"
#include "ombrevix.h"

namespace qbk {
namespace fs = std::filesystem;
namespace {

int Index(const Args& args) {
    Options options(args, {"-o"}, {"--force"});
    if (const auto answer = Answered(options, kIndexCommand)) return *answer;
    if (options.Positional().size() != 1) return UsageError(kIndexCommand, "name one book");
    if (!options.Has("-o")) return UsageError(kIndexCommand, "name the copy to write with -o BOOK2");
    const std::string& book = options.Positional()[0];
    const std::string target = *options.Value("-o");
    // Kept beyond the opening check, because ReadPageIndex needs the version to read the index
    // from the copy.
    const auto version = OpenBook(book);
    if (!version) return 1;
    // Tested before the copy starts, and by file identity, so a link that leads back to the book
    // is refused too, with or without --force.
    if (SameFile(book, target)) return Fail("index: -o must name a new file, not the book itself");
    if (!OutputAllowed(target, options.Has("--force"))) return 1;
    const int before = LibraryMessageCount();
    // The copy answers 1 when there was nothing to do; the copy must be there afterwards.
    if (CopyQBKFile(U16(book).c_str(), U16(target).c_str()) != 1 || !fs::exists(target))
        return LibraryMessageCount() > before ? 1 : Fail("index: the copy was not written");
    // The kind is read from the copy, which also makes the report describe the file just written
    // and not its source.
    int material = 0;
    GetMatType(U16(target).c_str(), &material);
    // Stays empty for books that are not text, and that selects the "copied unchanged" line below.
    // A text book whose index cannot be read never gets that far: it ends as a failure, with the
    // copy left in place.
    std::optional<PageIndexCounts> index;
    if (material == OMBREVIX_MATERIAL_TEXT) {
        index = ReadPageIndex(target, *version);
        if (!index) return Fail("index: the copy carries no page index");
    }
    if (index) {
        // The three numbers are page totals, one for each font size, so they normally differ for
        // the same text.
        std::printf("pages: %d at size 24, %d at size 26, %d at size 38\n", index->size24,
                    index->size26, index->size38);
    } else {
        std::printf("copied unchanged (only text books carry a page index)\n");
    }
    return 0;
}

}  // namespace

const Command kIndexCommand = {
    "index", "copy a text book with the reading device's page index",
    "qbk index BOOK -o BOOK2 [--force]\n"
    "  Text books get their page starts for the device's font sizes 24, 26 and 38; other\n"
    "  books are copied unchanged. A read-only BOOK2 is replaced only with --force.",
    Index};

}  // namespace qbk
