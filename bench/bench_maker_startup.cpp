// Start of QBKMaker beside two yardsticks, each program started anew for every run:
// - to its main window shown (the menu movie not counted: the window ends before the movie
//   plays), beside the minimal Qt widget program and a minimal page holding the same Flash
//   player with the same menu movie;
// - to a clickable menu (the menu's native stand-in painted with the window), beside the
//   minimal Qt window;
// - to the menu movie's first frame on screen (under the stand-in), beside that minimal page.
// The maker ends a start measurement where it stands (the window shown, the menu painted),
// without the clean-up of a program an author would go on using; the yardsticks end through
// their event loops, which costs them next to nothing.
// They run on the platform QT_QPA_PLATFORM names (offscreen when unset) with a private registry
// store, from build/bin (the maker reads the data set there), or the program named by $QBK_MAKER.
// The menu movie plays in the web engine; under Xvfb:
//
//   cmake --build build --target bench_maker_startup
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/bench/bench_maker_startup
//
// Last figures: README.md, "Benchmarks".
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

// Runs the program with its arguments, with name=value set for it alone; true when it ended
// with 0.
bool Run(std::vector<std::string> arguments, const char* only = nullptr) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string variable(*e);
        if (variable.rfind("QBK_EXIT_WHEN_", 0) != 0) variables.push_back(variable);
    }
    if (only != nullptr) variables.emplace_back(only);
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Maker() {
    const char* chosen = std::getenv("QBK_MAKER");
    return chosen != nullptr ? chosen : QBK_BENCH_MAKER;
}

std::string MenuMovie() {
    return (std::filesystem::path(Maker()).parent_path() / "main_r_GB.swf").string();
}

void Prepare() {
    static const std::filesystem::path registry = bench_support::MakeScratchFolder();
    ::setenv("QBK_REGISTRY_DIR", registry.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("LANG", "zh_CN.UTF-8", 1);  // the simplified-Chinese menu movie
    ::unsetenv("LC_ALL");
    // The minimal page plays through the maker's web-engine module (beside it: ruffle/).
    const std::string engine = (std::filesystem::path(Maker()).parent_path() / "libQBKFlashEngine.so").string();
    ::setenv("QBK_FLASH_ENGINE", engine.c_str(), 1);
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
}

void Measure(benchmark::State& state, const std::vector<std::string>& arguments, const char* until) {
    Prepare();
    for (auto _ : state)
        if (!Run(arguments, until)) state.SkipWithError("the program failed");
}

void BM_MinimalQtWindow(benchmark::State& state) { Measure(state, {QBK_BENCH_MINIMAL}, "QBK_EXIT_WHEN_SHOWN=1"); }
BENCHMARK(BM_MinimalQtWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_MinimalFlashPageToWindow(benchmark::State& state) {
    Measure(state, {QBK_BENCH_FLASH_PAGE, MenuMovie()}, "QBK_EXIT_WHEN_SHOWN=1");
}
BENCHMARK(BM_MinimalFlashPageToWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_MakerToMainWindow(benchmark::State& state) { Measure(state, {Maker()}, "QBK_EXIT_WHEN_SHOWN=1"); }
BENCHMARK(BM_MakerToMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_MinimalFlashPageToFirstFrame(benchmark::State& state) {
    Measure(state, {QBK_BENCH_FLASH_PAGE, MenuMovie()}, nullptr);
}
BENCHMARK(BM_MinimalFlashPageToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_MakerToClickableMenu(benchmark::State& state) { Measure(state, {Maker()}, "QBK_EXIT_WHEN_MENU=1"); }
BENCHMARK(BM_MakerToClickableMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_MakerToMenuMovie(benchmark::State& state) { Measure(state, {Maker()}, "QBK_EXIT_WHEN_MOVIE=1"); }
BENCHMARK(BM_MakerToMenuMovie)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
