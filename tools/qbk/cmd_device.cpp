// qbk device -- the reading device's disks and delivery onto them.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "book_facts.h"
#include "commands.h"
#include "ombrevix.h"

namespace qbk {
namespace {

int List() {
    // Zeroed, so a field the call leaves untouched prints as an empty string.
    char firstRoot[260] = {}, firstId[1024] = {}, secondRoot[260] = {}, secondId[1024] = {};
    const int count = GeteBookDriver(firstRoot, firstId, secondRoot, secondId);
    std::printf("%d disk(s) of the reading device\n", count);
    if (count >= 1) std::printf("  %s  (%s)\n", firstRoot, firstId);
    if (count >= 2) std::printf("  %s  (%s)\n", secondRoot, secondId);
    return 0;
}

int Send(const Options& options) {
    // The action word itself is the first positional, so two of them mean exactly one book.
    if (options.Positional().size() != 2) return UsageError(kDeviceCommand, "send needs one book");
    const std::string& book = options.Positional()[1];
    if (!OpenBook(book)) return 1;
    // Without --name only the last path component is used: "books/novel.qbk" is sent as
    // "novel.qbk".
    const std::string name =
        options.ValueOr("--name", std::filesystem::path(book).filename().string());
    // Taken just before the delivery, so that a failure the library has already explained is not
    // followed by the general message about an unattached device.
    const int before = LibraryMessageCount();
    // The last argument picks the target: 2 for the storage card, 1 for the main storage. Any
    // answer but 1 is a failure.
    if (DownQBKFile(U16(book).c_str(), U16(name).c_str(), nullptr, options.Has("--card") ? 2 : 1) != 1) {
        if (LibraryMessageCount() > before) return 1;
        return Fail("device send: the reading device is not attached (it must show two disks)");
    }
    std::printf("%s -> %s%s\n", book.c_str(), options.Has("--card") ? "storage card: " : "book/",
                name.c_str());
    return 0;
}

int Device(const Args& args) {
    Options options(args, {"--name"}, {"--card"});
    if (const auto answer = Answered(options, kDeviceCommand)) return *answer;
    // With no action there is nothing particular to complain about, so the empty message prints
    // just the usage, with exit code 2.
    if (options.Positional().empty()) return UsageError(kDeviceCommand, "");
    const std::string& action = options.Positional()[0];
    if (action == "list" && options.Positional().size() == 1) return List();
    if (action == "send") return Send(options);
    return UsageError(kDeviceCommand, "unknown action " + action + " (list or send)");
}

}  // namespace

// The later usage lines carry their own indentation, because "usage: " is put before the first one
// only; the seven spaces match its width.
const Command kDeviceCommand = {
    "device", "list the reading device's disks, send a book to it",
    "qbk device list\n"
    "       qbk device send BOOK [--card] [--name NAME]\n"
    "  send copies BOOK into book/ on the device's main storage, or with --card onto the\n"
    "  storage card; NAME (default: the book's file name) is a plain file name.",
    Device};

}  // namespace qbk
