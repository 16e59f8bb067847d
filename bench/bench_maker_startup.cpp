// Start of QBKMaker to its main window shown (the menu movie not counted: the window ends before
// the movie plays), beside the minimal Qt widget program. Both run on the offscreen platform
// with a private registry store, from build/bin (the maker reads the data set there), or the
// program named by $QBK_MAKER.
//
//   cmake --build build --target bench_maker_startup && build/bench/bench_maker_startup
// Last figures (2 shared cores, offscreen): minimal Qt window 189 ms; QBKMaker 306 ms without the
// data set, 426 ms with the shipped data set (QBK_MAKER=<program folder with data>/QBKMaker),
// that is 1.6 and 2.3 times the minimal program.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_support.h"

namespace {

bool Run(const char* program) {
    char* argv[] = {const_cast<char*>(program), nullptr};
    pid_t pid;
    if (::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Prepare() {
    static const std::filesystem::path registry = bench_support::MakeScratchFolder();
    ::setenv("QBK_REGISTRY_DIR", registry.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QBK_EXIT_WHEN_SHOWN", "1", 1);
}

void BM_MinimalQtWindow(benchmark::State& state) {
    Prepare();
    for (auto _ : state)
        if (!Run(QBK_BENCH_MINIMAL)) state.SkipWithError("the minimal program failed");
}
BENCHMARK(BM_MinimalQtWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_MakerToMainWindow(benchmark::State& state) {
    Prepare();
    const char* maker = std::getenv("QBK_MAKER") != nullptr ? std::getenv("QBK_MAKER") : QBK_BENCH_MAKER;
    for (auto _ : state)
        if (!Run(maker)) state.SkipWithError("QBKMaker failed");
}
BENCHMARK(BM_MakerToMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
