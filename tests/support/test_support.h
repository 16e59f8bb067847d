// Helpers shared by the test suites.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/message_sink.h"

namespace testing_support {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // The path of a file in the folder as a UTF-16 string, as the exports take it.
    std::u16string U16(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// One message box that was shown.
struct ShownMessage {
    std::u16string caption;
    std::u16string text;
    std::uint32_t type;
};

// Captures the message boxes of this module's sink while alive and answers them with answer.
class MessageCapture {
public:
    explicit MessageCapture(int answer = platform::kIdOk);
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;
    const std::vector<ShownMessage>& Messages() const { return *messages_; }
    void Clear() { messages_->clear(); }

private:
    std::shared_ptr<std::vector<ShownMessage>> messages_;
    platform::MessagePresenter previous_;
};

// Sets (or with nullopt unsets) an environment variable while alive.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
// The names of the entries of a folder (as bytes), in order.
std::set<std::string> FolderNames(const std::filesystem::path& folder);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// count bytes of a fixed pseudo-random pattern, different for each seed.
std::vector<std::uint8_t> PatternBytes(std::size_t count, std::uint32_t seed = 1);

}  // namespace testing_support
