// qbk wrap / unwrap -- single-file books (material type 4).
#include <cstdio>

#include "commands.h"
#include "ombrevix.h"

namespace qbk {
namespace {

int Wrap(const Args& args) {
    Options options(args, {"-o", "--name", "--author", "--category"});
    const auto category = options.Int("--category");
    if (const auto answer = Answered(options, kWrapCommand)) return *answer;
    if (options.Positional().size() != 1 || !options.Has("-o")) return UsageError(kWrapCommand, "");
    const std::string book = *options.Value("-o");
    const std::u16string name = U16(options.ValueOr("--name", "")),
                         author = U16(options.ValueOr("--author", ""));
    const int before = LibraryMessageCount();
    if (TarSingleFile(U16(options.Positional()[0]).c_str(), U16(book).c_str(), category.value_or(0),
                      author.c_str(), name.c_str(), OMBREVIX_MATERIAL_SINGLE_FILE) != 1) {
        std::remove(book.c_str());
        return LibraryMessageCount() > before ? 1 : Fail("wrap: the book was not written");
    }
    return 0;
}

int Unwrap(const Args& args) {
    Options options(args, {"-o"});
    if (const auto answer = Answered(options, kUnwrapCommand)) return *answer;
    if (options.Positional().size() != 1 || !options.Has("-o")) return UsageError(kUnwrapCommand, "");
    const std::string& book = options.Positional()[0];
    int material = 0;
    const int before = LibraryMessageCount();
    if (GetQBKVersion(U16(book).c_str()) < 0)
        return LibraryMessageCount() > before ? 1 : Fail(book + ": not a book");
    GetMatType(U16(book).c_str(), &material);
    if (material != OMBREVIX_MATERIAL_SINGLE_FILE)
        return Fail(book + ": not a single-file book (use qbk extract for the others)");
    if (UnTarSingleFile(U16(book).c_str(), U16(*options.Value("-o")).c_str()) != 1)
        return LibraryMessageCount() > before ? 1 : Fail("unwrap: " + book + " could not be unpacked");
    return 0;
}

}  // namespace

const Command kWrapCommand = {
    "wrap", "wrap one file (a Flash movie) into a single-file book",
    "qbk wrap FILE -o BOOK [--name NAME] [--author AUTHOR] [--category CODE]\n"
    "  The file must be at least 2048 bytes long.",
    Wrap};

const Command kUnwrapCommand = {"unwrap", "unpack the file of a single-file book",
                                "qbk unwrap BOOK -o FILE", Unwrap};

}  // namespace qbk
