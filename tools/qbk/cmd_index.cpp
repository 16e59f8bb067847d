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
    Options options(args, {"-o"});
    if (const auto answer = Answered(options, kIndexCommand)) return *answer;
    if (options.Positional().size() != 1) return UsageError(kIndexCommand, "name one book");
    if (!options.Has("-o")) return UsageError(kIndexCommand, "name the copy to write with -o BOOK2");
    const std::string& book = options.Positional()[0];
    const std::string target = *options.Value("-o");
    const auto version = OpenBook(book);
    if (!version) return 1;
    if (SameFile(book, target)) return Fail("index: -o must name a new file, not the book itself");
    PendingOutput output(target);
    if (!output.Valid()) return Fail("cannot write into the folder of " + target);
    const int before = LibraryMessageCount();
    // The copy answers 1 even when it failed after reading the header: check what it wrote.
    if (CopyQBKFile(U16(book).c_str(), U16(output.Path()).c_str()) != 1 || !fs::exists(output.Path()))
        return LibraryMessageCount() > before ? 1 : Fail("index: the copy was not written");
    if (const auto damage = BookDamage(output.Path())) return Fail("index: the copy is damaged: " + *damage);
    int material = 0;
    GetMatType(U16(output.Path()).c_str(), &material);
    std::optional<PageIndexCounts> index;
    if (material == OMBREVIX_MATERIAL_TEXT) {
        index = ReadPageIndex(output.Path(), *version);
        if (!index) return Fail("index: the copy carries no page index");
    }
    if (!output.Commit()) return Fail("index: cannot write " + target);
    if (index) {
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
    "qbk index BOOK -o BOOK2\n"
    "  Text books get their page starts for the device's font sizes 24, 26 and 38; other\n"
    "  books are copied unchanged.",
    Index};

}  // namespace qbk
