// Packing and unpacking a 200 MB single-file book against cp of the same bytes in the same run.
// Goal: both at most 1.3 times cp.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_support.h"
#include "ombrevix.h"

namespace {

constexpr std::size_t kFileSize = 200u << 20;

// The source is written once and serves both packing and the cp baseline; book, output and copy
// are only paths until a benchmark writes them.
struct Files {
    std::filesystem::path dir, source, book, output, copy;
    Files() {
        dir = bench_support::MakeScratchFolder();
        source = dir / "movie.swf";
        book = dir / "movie.qbk";
        output = dir / "movie.out";
        copy = dir / "movie.copy";
        bench_support::WritePatternFile(source, kFileSize);
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

// The first call writes the 200 MB source. Every benchmark calls this before its loop, so that
// cost stays out of the timing.
Files& SharedFiles() {
    static Files files;
    return files;
}

using bench_support::U16;

// The baseline: cp of the same file.
void BM_Cp(benchmark::State& state) {
    auto& files = SharedFiles();
    for (auto _ : state)
        if (!bench_support::Cp({files.source.string(), files.copy.string()}))
            state.SkipWithError("cp failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_TarSingleFile(benchmark::State& state) {
    auto& files = SharedFiles();
    // Converted ahead of the loop, which keeps the conversion untimed and the strings alive for
    // the pointers passed to the library.
    const auto source = U16(files.source), book = U16(files.book);
    for (auto _ : state)
        if (TarSingleFile(source.c_str(), book.c_str(), 0, u"a", u"b", 4) != 1)
            state.SkipWithError("pack failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_UnTarSingleFile(benchmark::State& state) {
    auto& files = SharedFiles();
    const auto source = U16(files.source), book = U16(files.book), output = U16(files.output);
    // Packs the book once, untimed, so unpacking does not depend on BM_TarSingleFile having run
    // before.
    TarSingleFile(source.c_str(), book.c_str(), 0, u"a", u"b", 4);
    for (auto _ : state)
        if (UnTarSingleFile(book.c_str(), output.c_str()) != 1)
            state.SkipWithError("unpack failed");
    // The unpacked size is counted, the same figure as for cp and packing, so the three
    // throughputs compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

}  // namespace

BENCHMARK(BM_Cp)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_TarSingleFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_UnTarSingleFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv) {
    // Both directions are held against the same cp run: if cp takes 100 ms, the goal for each is
    // 130 ms. The strings must follow the function names registered above.
    return bench_support::RunWithRatios(argc, argv,
                                        {{"BM_TarSingleFile", "BM_Cp", 1.3},
                                         {"BM_UnTarSingleFile", "BM_Cp", 1.3}});
}
