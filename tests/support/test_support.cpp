/*
 * Gives the test suites state that undoes itself, and helpers for whole files. Each class changes
 * something in its constructor, a folder, the message presenter or an environment variable, and
 * undoes it in its destructor, so nested presenters or variables must end in reverse order of
 * creation. The free functions read, write, list and generate bytes for exact comparison.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/file_io.h"
#include "platform/text.h"

namespace testing_support {

ScratchDir::ScratchDir() {
    std::string pattern = platform::TempFolder() + "qbktest.XXXXXX";
    // mkdtemp writes the chosen name over the six X's, so pattern holds the real path only after
    // the call.
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::u16string ScratchDir::U16(const std::string& name) const {
    return platform::PathToUtf16(path_ / name);
}

MessageCapture::MessageCapture(int answer)
    : messages_(std::make_shared<std::vector<ShownMessage>>()) {
    // The presenter gets its own share of the list, so it does not point into the MessageCapture.
    auto sink = messages_;
    previous_ = platform::SetMessagePresenter(
        [sink, answer](std::u16string_view caption, std::u16string_view text, std::uint32_t type) {
            sink->push_back({std::u16string(caption), std::u16string(text), type});
            return answer;
        });
}

MessageCapture::~MessageCapture() { platform::SetMessagePresenter(std::move(previous_)); }

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied before setenv or unsetenv, which may invalidate the pointer from getenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
    else ::unsetenv(name_.c_str());
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> FolderNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().native());
    return names;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> PatternBytes(std::size_t count, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(count);
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits repeat quickly; the lowest one merely
        // alternates.
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

}  // namespace testing_support
