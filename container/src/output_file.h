// OutputFile: a file the library creates, removed again on every failure path.
#pragma once

#include <filesystem>
#include <system_error>

#include "platform/file_io.h"

namespace ombrevix {

// Opens (creating or truncating) an output; unless Keep() is called, the destructor closes and
// removes what was written, so a failed call leaves no half-written file behind.
class OutputFile {
public:
    explicit OutputFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~OutputFile() {
        if (created_ && !kept_) {
            file.Close();
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False with errno set when the file cannot be created; nothing is removed then.
    bool Create() { return created_ = file.Open(path_, platform::File::Mode::CreateTruncate); }
    void Keep() { kept_ = true; }
    const std::filesystem::path& Path() const { return path_; }

    platform::File file;

private:
    std::filesystem::path path_;
    bool created_ = false;
    bool kept_ = false;
};

}  // namespace ombrevix
