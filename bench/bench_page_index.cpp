// CopyQBKFile of a text book holding 4 MB of text (mixed Chinese and ASCII, both layouts),
// against cp of the same book in the same run. Goal: at most 2 times the copy.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "ombrevix.h"

namespace {

using bench_support::Cp;
using bench_support::U16;

constexpr std::size_t kTextBytes = 4u << 20;  // stored UTF-16 bytes

struct Files {
    std::filesystem::path dir, text, books[2], copy;
    Files() {
        dir = bench_support::MakeScratchFolder();
        text = dir / "text.txt";
        copy = dir / "copy.qbk";
        // Paragraphs of Chinese and English words, as UTF-16 with its mark.
        const std::u16string paragraph =
            u"第一章 天色已晚，城里的灯一盏一盏亮了起来。The evening came slowly over the "
            u"old town, and the lamps were lit one by one (as they always were).\r\n";
        std::u16string body = u"\uFEFF";
        while (body.size() * 2 < kTextBytes) body += paragraph;
        body.resize(kTextBytes / 2);
        std::ofstream(text, std::ios::binary)
            .write(reinterpret_cast<const char*>(body.data()),
                   static_cast<std::streamsize>(body.size() * 2));
        for (int layout = 0; layout < 2; ++layout) {
            books[layout] = dir / ("book" + std::to_string(layout) + ".qbk");
            TarTxtFile(U16(text).c_str(), U16(books[layout]).c_str(), u"Bench", u"Author",
                       u"SimSun", 1, 1, layout, 24, 0, 2, 2, nullptr, nullptr, nullptr, nullptr, 0,
                       nullptr);
        }
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

Files& Shared() {
    static Files files;
    return files;
}

void BM_CpBook(benchmark::State& state) {
    auto& files = Shared();
    for (auto _ : state)
        if (!Cp({files.books[0].string(), files.copy.string()})) state.SkipWithError("cp failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}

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
