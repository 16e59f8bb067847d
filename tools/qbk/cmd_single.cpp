// qbk wrap / unwrap -- single-file books (material type 4).
#include <cstdio>

#include "commands.h"
#include "book_facts.h"
#include "ombrevix.h"

namespace qbk {
namespace {

// Passes the file to the library as it stands, with no decoding or scratch copy. The source is
// checked for reading first, then compared with the target, so that -o cannot name the file being
// wrapped.
int Wrap(const Args& args) {
    Options options(args, {"-o", "--name", "--author", "--category"}, {"--force"});
    const auto category = options.Int("--category", 0, 255);
    if (const auto answer = Answered(options, kWrapCommand)) return *answer;
    if (options.Positional().size() != 1)
        return UsageError(kWrapCommand, options.Positional().empty() ? "name the file to wrap" : "name one file");
    const std::string& source = options.Positional()[0];
    const std::string book = options.ValueOr("-o", DefaultOutput(source, ".qbk"));
    if (!ReadableFile(source)) return 1;
    if (!OutputIsNew(book, {source}) || !OutputAllowed(book, options.Has("--force"))) return 1;
    const std::u16string name = BookName(options.ValueOr("--name", "")),
                         author = AuthorName(options.ValueOr("--author", ""));
    // Lets the failure branch tell whether the library has already explained itself; if it has, no
    // second message is added.
    const int before = LibraryMessageCount();
    // The library writes the book beside its place and puts it there only when it is whole.
    if (TarSingleFile(U16(source).c_str(), U16(book).c_str(), category.value_or(0),
                      author.c_str(), name.c_str(), OMBREVIX_MATERIAL_SINGLE_FILE) != 1)
        return LibraryMessageCount() > before ? 1 : Fail("wrap: the book was not written");
    return 0;
}

// Writes the file held in a book to the path given by -o. The book is opened and its material type
// tested before the target is looked at, so a wrong kind of book leaves an existing target alone.
int Unwrap(const Args& args) {
    Options options(args, {"-o"}, {"--force"});
    if (const auto answer = Answered(options, kUnwrapCommand)) return *answer;
    if (options.Positional().size() != 1) return UsageError(kUnwrapCommand, "name one book");
    // There is no default name for the output. This test is also what makes the dereference of the
    // -o value below valid.
    if (!options.Has("-o")) return UsageError(kUnwrapCommand, "name the file to write with -o FILE");
    const std::string& book = options.Positional()[0];
    const std::string target = *options.Value("-o");
    if (!OpenBook(book)) return 1;
    // Starts at 0, which is not the single-file type, so a call that leaves it unset ends in the
    // refusal below.
    int material = 0;
    GetMatType(U16(book).c_str(), &material);
    if (material != OMBREVIX_MATERIAL_SINGLE_FILE)
        return Fail(book + ": not a single-file book (use qbk extract for the others)");
    // Must precede the unpacking, which would otherwise read from and write to the same file.
    // --force does not lift this refusal.
    if (SameFile(book, target)) return Fail("the output " + target + " is the book itself; name another -o");
    if (!OutputAllowed(target, options.Has("--force"))) return 1;
    const int before = LibraryMessageCount();
    if (UnTarSingleFile(U16(book).c_str(), U16(target).c_str()) != 1)
        return LibraryMessageCount() > before ? 1 : Fail("unwrap: " + book + " could not be unpacked");
    return 0;
}

}  // namespace

const Command kWrapCommand = {
    "wrap", "wrap one file (a Flash movie) into a single-file book",
    "qbk wrap FILE [-o BOOK] [--name NAME] [--author AUTHOR] [--category 0-255] [--force]\n"
    "  The file must be at least 2048 bytes long. BOOK defaults to FILE with the extension .qbk.\n"
    "  A read-only BOOK is replaced only with --force.",
    Wrap};

const Command kUnwrapCommand = {"unwrap", "unpack the file of a single-file book",
                                "qbk unwrap BOOK -o FILE [--force]\n"
                                "  A read-only FILE is replaced only with --force.",
                                Unwrap};

}  // namespace qbk
