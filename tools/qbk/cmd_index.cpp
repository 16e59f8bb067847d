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
    if (options.Positional().size() != 1 || !options.Has("-o")) return UsageError(kIndexCommand, "");
    const std::string& book = options.Positional()[0];
    const std::string target = *options.Value("-o");
    const int before = LibraryMessageCount();
    const int version = GetQBKVersion(U16(book).c_str());
    if (version < 0) return LibraryMessageCount() > before ? 1 : Fail(book + ": not a book");
    std::error_code error;
    if (fs::equivalent(book, target, error)) return Fail("index: -o must name a new file, not the book itself");
    fs::remove(target, error);
    // The copy answers 1 even when it failed after reading the header: check what it wrote.
    if (CopyQBKFile(U16(book).c_str(), U16(target).c_str()) != 1 || !fs::exists(target))
        return LibraryMessageCount() > before ? 1 : Fail("index: the copy was not written");
    int material = 0;
    GetMatType(U16(target).c_str(), &material);
    if (material == OMBREVIX_MATERIAL_TEXT) {
        const auto index = ReadPageIndex(target, version);
        if (!index) return Fail("index: the copy carries no page index");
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
