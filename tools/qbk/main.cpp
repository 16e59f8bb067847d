// qbk -- make, inspect, unpack, index and deliver books from the command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"

namespace {

const qbk::Command* const kCommands[] = {
    &qbk::kInfoCommand,  &qbk::kTextCommand,    &qbk::kPicturesCommand, &qbk::kWrapCommand,
    &qbk::kUnwrapCommand, &qbk::kExtractCommand, &qbk::kIndexCommand, &qbk::kSetCommand,
    &qbk::kDeviceCommand,
};

void Usage(std::FILE* out) {
    std::fprintf(out, "usage: qbk COMMAND [ARGS...]   (qbk COMMAND --help for its options)\n\n");
    for (const qbk::Command* command : kCommands)
        std::fprintf(out, "  %-10s %s\n", command->name, command->summary);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        Usage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        Usage(stdout);
        return 0;
    }
    qbk::InstallLibraryMessages();
    for (const qbk::Command* command : kCommands)
        if (std::strcmp(argv[1], command->name) == 0) return command->run(qbk::Args(argv + 2, argv + argc));
    qbk::Fail(std::string("unknown command ") + argv[1]);
    Usage(stderr);
    return 2;
}
