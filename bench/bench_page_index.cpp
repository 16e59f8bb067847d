// CopyQBKFile of a text book holding 4 MB of text (mixed Chinese and ASCII, both layouts),
// against cp of the same book in the same run. Goal: at most 2 times the copy.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_text_books.h"
#include "ombrevix.h"

namespace {

using bench_support::U16;

constexpr std::size_t kTextBytes = 4u << 20;  // stored UTF-16 bytes

bench_support::TextBookFiles& Shared() {
    static bench_support::TextBookFiles files(kTextBytes);
    return files;
}

void BM_CpBook(benchmark::State& state) { bench_support::CpTextBook(state, Shared()); }

// state.range(0): the display mode, 0 for the line layout, 1 for the word layout.
void BM_CopyQBKFile(benchmark::State& state) {
    auto& files = Shared();
    const auto book = U16(files.books[state.range(0)]), copy = U16(files.copy);
    for (auto _ : state)
        if (CopyQBKFile(book.c_str(), copy.c_str()) != 1) state.SkipWithError("copy failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}

}  // namespace

BENCHMARK(BM_CpBook)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_CopyQBKFile)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

int main(int argc, char** argv) {
    return bench_support::RunWithRatios(argc, argv,
                                        {{"BM_CopyQBKFile/0", "BM_CpBook", 2.0},
                                         {"BM_CopyQBKFile/1", "BM_CpBook", 2.0}});
}
