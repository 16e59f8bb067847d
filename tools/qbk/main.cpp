// qbk -- make, inspect, unpack, index and deliver books from the command line.
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "commands.h"
#include "platform/file_io.h"

namespace {

const qbk::Command* const kCommands[] = {
    &qbk::kInfoCommand,  &qbk::kTextCommand,    &qbk::kPicturesCommand, &qbk::kWrapCommand,
    &qbk::kUnwrapCommand, &qbk::kExtractCommand, &qbk::kIndexCommand, &qbk::kSetCommand,
    &qbk::kDeviceCommand, &qbk::kExportCommand,
};

void Usage(std::FILE* out) {
    std::fprintf(out, "usage: qbk COMMAND [ARGS...]   (qbk COMMAND --help for its options)\n"
                      "       qbk --version\n\n");
    for (const qbk::Command* command : kCommands)
        std::fprintf(out, "  %-10s %s\n", command->name, command->summary);
}

int Run(int argc, char** argv) {
    if (argc < 2) {
        Usage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        Usage(stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "version") == 0) {
        std::printf("qbk %s\n", QBK_VERSION);
        return 0;
    }
    qbk::InstallLibraryMessages();
    // An interrupt removes the scratch folder (the UTF-16 copy of a text, converted pictures)
    // and any new book not yet in place; a kill leaves them to the next run.
    platform::InstallCleanupOnSignals();
    for (const qbk::Command* command : kCommands)
        if (std::strcmp(argv[1], command->name) == 0) return command->run(qbk::Args(argv + 2, argv + argc));
    qbk::Fail(std::string("unknown command ") + argv[1]);
    Usage(stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Texts and books pass through large buffers one after another: the freed ones are kept
    // for the next rather than handed back and faulted in again page by page.
    ::mallopt(M_MMAP_THRESHOLD, 512 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 1024 << 20);
    // Whatever goes wrong ends in a message and exit 1, never in an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        return qbk::Fail(error.what());
    } catch (...) {
        return qbk::Fail("an unexpected error stopped the command");
    }
}
