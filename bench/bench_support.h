// Helpers the benchmark programs share: a scratch folder, the cp baseline and, in programs
// built with QBK_TOOL, the qbk tool run as a user runs it.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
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

// Runs program (found on $PATH unless it names a folder) with the arguments and waits for it;
// quiet sends its output and errors to /dev/null. True when it ran and exited with 0.
inline bool Spawn(const std::string& program, std::vector<std::string> arguments, bool quiet) {
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    const int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs cp with the arguments, as a user would copy the same files; true when it succeeded.
inline bool Cp(std::vector<std::string> arguments) { return Spawn("cp", std::move(arguments), false); }

#ifdef QBK_TOOL
// The qbk built beside the benchmark (QBK_TOOL); $QBK_BENCH_TOOL names another (an older build
// to compare).
inline std::string QbkTool() {
    const char* tool = std::getenv("QBK_BENCH_TOOL");
    return tool != nullptr && tool[0] != '\0' ? tool : QBK_TOOL;
}

// Runs qbk with the arguments, as a user runs it, its output thrown away; true when it succeeded.
inline bool Qbk(std::vector<std::string> arguments) { return Spawn(QbkTool(), std::move(arguments), true); }
#endif

inline std::u16string U16(const std::filesystem::path& path) {
    return platform::Utf8ToUtf16(path.string());
}

// A UTF-16 text file (with its mark) of textBytes bytes: paragraph repeated.
inline void WriteUtf16Text(const std::filesystem::path& path, std::u16string_view paragraph,
                           std::size_t textBytes) {
    std::u16string body = u"\uFEFF";
    while (body.size() * 2 < textBytes) body += paragraph;
    body.resize(textBytes / 2);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(body.data()),
               static_cast<std::streamsize>(body.size() * 2));
}

// A UTF-16 text file (with its mark) of textBytes bytes: paragraphs of Chinese and English.
inline void WriteMixedText(const std::filesystem::path& path, std::size_t textBytes) {
    WriteUtf16Text(path,
                   u"第一章 天色已晚，城里的灯一盏一盏亮了起来。The evening came slowly over the "
                   u"old town, and the lamps were lit one by one (as they always were).\r\n",
                   textBytes);
}

// A file of size bytes (a whole number of MB) in a repeating pattern, as a movie stands in.
inline void WritePatternFile(const std::filesystem::path& path, std::size_t size) {
    std::vector<char> chunk(1 << 20);
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 131 + 7);
    std::ofstream out(path, std::ios::binary);
    for (std::size_t done = 0; done < size; done += chunk.size())
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
}

// A benchmark and the cp baseline it is measured against, by run name (a prefix of the name
// benchmark prints, e.g. "BM_CopyQBKFile/0").
struct Ratio {
    std::string run;
    std::string baseline;
    double goal;  // at most this many times cp; 0 for none
};

// The console report, remembering each run's real time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of the first run whose name starts with name; negative when none ran.
    double Time(const std::string& name) const {
        for (const auto& [runName, time] : times_)
            if (runName.rfind(name, 0) == 0) return time;
        return -1;
    }

private:
    std::map<std::string, double> times_;
};

// Runs the selected benchmarks, then prints each ratio to its cp baseline of the same run.
inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-34s %-22s %8s %8s\n", "ratio to cp", "baseline", "ratio", "goal");
    for (const auto& ratio : ratios) {
        const double time = reporter.Time(ratio.run), base = reporter.Time(ratio.baseline);
        if (time < 0 || base <= 0) continue;
        std::printf("%-34s %-22s %8.2f", ratio.run.c_str(), ratio.baseline.c_str(), time / base);
        if (ratio.goal > 0) std::printf(" %8.2f%s", ratio.goal, time / base > ratio.goal ? "  over" : "");
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_support
