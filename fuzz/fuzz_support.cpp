/*
 * Names scratch files after the process id, so fuzzers running side by side do not share them.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <map>

#include "platform/file_io.h"
#include "platform/message_sink.h"
#include "platform/text.h"

namespace fuzzing {
namespace {

std::string ScratchBase() {
    return platform::TempFolder() + "qbkfuzz-" + std::to_string(::getpid());
}

}  // namespace

const std::u16string& WriteInputBook(const std::uint8_t* data, std::size_t size) {
    // Runs once, on the first call; the presenter answers OK, so no message waits for a user.
    static const std::string path = [] {
        platform::SetMessagePresenter([](auto, auto, auto) { return platform::kIdOk; });
        return ScratchBase() + ".qbk";
    }();
    static const std::u16string path16 = platform::Utf8ToUtf16(path);
    platform::File file;
    if (file.Open(path, platform::File::Mode::CreateTruncate)) file.WriteAll(data, size);
    return path16;
}

const std::u16string& ScratchOutput(const char* suffix) {
    static std::map<std::string, std::u16string> paths;
    // References into a std::map survive later insertions, so paths for several suffixes can be
    // used in one call.
    auto& path = paths[suffix];
    if (path.empty()) path = platform::Utf8ToUtf16(ScratchBase() + suffix);
    std::remove(platform::Utf16ToUtf8(path).c_str());
    return path;
}

}  // namespace fuzzing
