// qbk export -- a book out as EPUB, CBZ, PDF or its Flash movie (the export library).
#include <cstdio>
#include <filesystem>

#include "book_export.h"
#include "book_facts.h"
#include "commands.h"
#include "container_linked.h"
#include "export_module.h"

namespace qbk {
namespace fs = std::filesystem;
namespace {

// The folder of the running program, found through the Linux /proc link and so independent of the
// working directory. If the link cannot be read, the result is an empty string.
std::string ProgramFolder() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path().string();
}

// Options and format are settled before the book is opened, so a mistyped command is answered with
// its usage and nothing is written.
int Export(const Args& args) {
    Options options(args, {"-o", "--format"}, {"--force"});
    if (const auto answer = Answered(options, kExportCommand)) return *answer;
    if (options.Positional().size() != 1) return UsageError(kExportCommand, "name one book");
    if (!options.Has("-o")) return UsageError(kExportCommand, "name the file to write with -o OUT");
    const std::string& book = options.Positional()[0];
    const std::string output = *options.Value("-o");
    std::optional<qbkexport::ExportFormat> format;
    // A named format wins over the extension: "-o out.dat --format cbz" asks for CBZ although
    // ".dat" names no format.
    if (const auto named = options.Value("--format")) {
        format = qbkexport::FormatNamed(*named);
        if (!format) return UsageError(kExportCommand, "--format must be epub, cbz, pdf or swf, not " + *named);
    } else {
        format = qbkexport::FormatOfPath(output);
        if (!format)
            return UsageError(kExportCommand, "the extension of " + output +
                                                  " names no format: use .epub, .cbz, .pdf or .swf, or --format");
    }
    if (!OpenBook(book)) return 1;
    qbkexport::ExportRequest request;
    request.book = book;
    request.output = output;
    request.format = *format;
    // The decision about an existing output is left to the export call, which receives the flag;
    // this command does not test the file itself.
    request.replace = options.Has("--force");
    request.categoryFolder = ProgramFolder();
    request.moduleFolder = ProgramFolder();
    // Passes the export's progress on to the shared progress line, which stays silent when stderr
    // is not a terminal.
    request.progress = [](std::size_t done, std::size_t total) { Progress("exporting pictures", done, total); };
    const int before = LibraryMessageCount();
    const qbkexport::ExportResult result = ExportBookInModule(qbkexport::LinkedContainerApi(), request);
    if (!result.ok) {
        // The case is recognised by its wording. If the export library's message changes, this
        // text must follow, or the user gets the plain error without the hint about --force.
        if (result.error.find(" exists and is kept") != std::string::npos)
            return Fail(result.error + "; add --force to replace it");
        return Fail("export: " + result.error);
    }
    for (const std::string& note : result.notes) std::fprintf(stderr, "qbk: %s\n", note.c_str());
    // EPUB output is measured in chapters and the others in pages; a page count of 0 is left out
    // of the line. The result goes to stderr, as the notes do.
    if (*format == qbkexport::ExportFormat::Epub)
        std::fprintf(stderr, "qbk: wrote %s, %zu chapter(s)\n", output.c_str(), result.chapters);
    else if (result.pages > 0)
        std::fprintf(stderr, "qbk: wrote %s, %zu page(s)\n", output.c_str(), result.pages);
    else
        std::fprintf(stderr, "qbk: wrote %s\n", output.c_str());
    // The file has been written at this point, but a library message during the export still gives
    // exit code 1, so a script can tell that something was reported.
    return LibraryMessageCount() > before ? 1 : 0;
}

}  // namespace

const Command kExportCommand = {
    "export", "write a book as EPUB, CBZ, PDF or its Flash movie",
    "qbk export BOOK -o OUT [--format epub|cbz|pdf|swf] [--force]\n"
    "  The format is OUT's extension unless --format names it: a text book goes out as EPUB\n"
    "  (chapters at its heading lines), a picture book or magazine as CBZ or PDF, a Flash book\n"
    "  as its movie. An existing OUT is kept unless --force.",
    Export};

}  // namespace qbk
