// Helpers the benchmark programs share: a scratch folder and the cp baseline.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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

// A UTF-16 text file (with its mark) of textBytes bytes: paragraphs of Chinese and English.
inline void WriteMixedText(const std::filesystem::path& path, std::size_t textBytes) {
    const std::u16string paragraph =
        u"第一章 天色已晚，城里的灯一盏一盏亮了起来。The evening came slowly over the "
        u"old town, and the lamps were lit one by one (as they always were).\r\n";
    std::u16string body = u"\uFEFF";
    while (body.size() * 2 < textBytes) body += paragraph;
    body.resize(textBytes / 2);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(body.data()),
               static_cast<std::streamsize>(body.size() * 2));
}

}  // namespace bench_support
