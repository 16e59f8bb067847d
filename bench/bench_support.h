// Helpers the benchmark programs share: a scratch folder and the cp baseline.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/text.h"

extern char** environ;

namespace bench_support {

// A fresh folder under the temporary folder; the caller removes it.
inline std::filesystem::path MakeScratchFolder() {
    std::string pattern = platform::TempFolder() + "qbkbench.XXXXXX";
    return ::mkdtemp(pattern.data());
}

// Runs cp with the arguments, as a user would copy the same files; true when it succeeded.
inline bool Cp(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "cp");
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (::posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::u16string U16(const std::filesystem::path& path) {
    return platform::Utf8ToUtf16(path.string());
}

}  // namespace bench_support
