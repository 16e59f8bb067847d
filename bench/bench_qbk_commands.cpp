// The qbk tool's commands run as a user runs them: wrap and unwrap of a 200 MB file, text of a
// 12.75 MB UTF-8 Chinese text without a mark, index of the resulting book; each against cp of
// the same bytes in the same run. Goals: wrap and unwrap at most 1.3 times cp, text at most 5,
// index at most 2.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

using bench_support::Cp;
using bench_support::Qbk;

// 200 × 1,048,576 = 209,715,200 bytes, written once and then also used as the byte count in the
// movie throughput figures.
constexpr std::size_t kFileSize = 200u << 20;
// 12 × 1,048,576 + 3 × 262,144 = 13,369,344 bytes, the exact length of the text file.
constexpr std::size_t kTextBytes = 12u * (1u << 20) + 3u * (1u << 18);  // 12.75 MB

// Only movie and text are written here; the other paths are outputs that the benchmarks fill, each
// reused from one iteration to the next.
struct Files {
    std::filesystem::path dir, movie, movieBook, movieOut, text, textBook, indexed, copy;
    Files() {
        dir = bench_support::MakeScratchFolder();
        movie = dir / "movie.swf";
        movieBook = dir / "movie.qbk";
        movieOut = dir / "movie.out";
        text = dir / "novel.txt";
        textBook = dir / "novel.qbk";
        indexed = dir / "indexed.qbk";
        copy = dir / "copy";
        bench_support::WritePatternFile(movie, kFileSize);
        // Chinese prose with punctuation and some ASCII, in lines, as UTF-8 without a mark.
        const std::string paragraph =
            "\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0 "  // 第一章
            "\xE5\xA4\xA9\xE8\x89\xB2\xE5\xB7\xB2\xE6\x99\x9A\xEF\xBC\x8C"  // 天色已晚，
            "\xE5\x9F\x8E\xE9\x87\x8C\xE7\x9A\x84\xE7\x81\xAF\xE4\xB8\x80\xE7\x9B\x8F"  // 城里的灯一盏
            "\xE4\xB8\x80\xE7\x9B\x8F\xE4\xBA\xAE\xE4\xBA\x86\xE8\xB5\xB7\xE6\x9D\xA5"  // 一盏亮了起来
            "\xE3\x80\x82 1998\r\n";  // 。
        // Only whole paragraphs are added, so no UTF-8 character is cut at the end. A paragraph is
        // 71 bytes: 188,300 of them make 13,369,300.
        std::string body;
        while (body.size() + paragraph.size() <= kTextBytes) body += paragraph;
        // Spaces fill the remaining 44 bytes, so the file has exactly the size that the throughput
        // figures count.
        body.append(kTextBytes - body.size(), ' ');
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a command can read the file.
        std::ofstream(text, std::ios::binary)
            .write(body.data(), static_cast<std::streamsize>(body.size()));
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

// Built on the first call, which each benchmark makes before its timed loop, so writing the inputs
// is not measured. The folder goes when the program exits normally.
Files& Shared() {
    static Files files;
    return files;
}

// The caller passes the size of from as bytes; it serves only the throughput figure and does not
// limit what is copied.
void CpBench(benchmark::State& state, const std::filesystem::path& from, std::int64_t bytes) {
    auto& files = Shared();
    for (auto _ : state)
        if (!Cp({from.string(), files.copy.string()})) state.SkipWithError("cp failed");
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_CpMovie(benchmark::State& state) {
    CpBench(state, Shared().movie, static_cast<std::int64_t>(kFileSize));
}

void BM_Wrap(benchmark::State& state) {
    auto& files = Shared();
    for (auto _ : state)
        if (!Qbk({"wrap", files.movie.string(), "-o", files.movieBook.string()}))
            state.SkipWithError("qbk wrap failed");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileSize));
}

void BM_Unwrap(benchmark::State& state) {
    auto& files = Shared();
    // Wrapped once before the loop, so this benchmark has its book even when a filter leaves
    // BM_Wrap out.
    Qbk({"wrap", files.movie.string(), "-o", files.movieBook.string()});
    for (auto _ : state)
        if (!Qbk({"unwrap", files.movieBook.string(), "-o", files.movieOut.string()}))
            state.SkipWithError("qbk unwrap failed");
    // Counts the bytes of the movie, not of the book, to stay comparable with BM_CpMovie.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileSize));
}

void BM_CpText(benchmark::State& state) {
    CpBench(state, Shared().text, static_cast<std::int64_t>(kTextBytes));
}

void BM_Text(benchmark::State& state) {
    auto& files = Shared();
    for (auto _ : state)
        if (!Qbk({"text", files.text.string(), "-o", files.textBook.string()}))
            state.SkipWithError("qbk text failed");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kTextBytes));
}

void BM_CpTextBook(benchmark::State& state) {
    auto& files = Shared();
    // The book must exist before the call below, whose arguments already read its size.
    Qbk({"text", files.text.string(), "-o", files.textBook.string()});
    CpBench(state, files.textBook,
            static_cast<std::int64_t>(std::filesystem::file_size(files.textBook)));
}

// The baseline is the copy of the book, not of the text, because the book is what this command
// reads. The result goes to a path of its own, apart from the input.
void BM_Index(benchmark::State& state) {
    auto& files = Shared();
    Qbk({"text", files.text.string(), "-o", files.textBook.string()});
    for (auto _ : state)
        if (!Qbk({"index", files.textBook.string(), "-o", files.indexed.string()}))
            state.SkipWithError("qbk index failed");
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(files.textBook)));
}

// The process alone (start, loading its libraries, exit): the part of every command that does
// not depend on the book.
void BM_Start(benchmark::State& state) {
    for (auto _ : state)
        if (!Qbk({"--version"})) state.SkipWithError("qbk --version failed");
}

}  // namespace

// Wall-clock time is needed because the work happens in child processes, whose CPU time the
// benchmark's own CPU clock would miss.
BENCHMARK(BM_CpMovie)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Wrap)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Unwrap)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_CpText)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Text)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_CpTextBook)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Index)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

int main(int argc, char** argv) {
    // Each entry names a benchmark, its baseline and the highest ratio wanted: with cp at 100 ms,
    // wrap may take 130 ms. The names are plain strings, so renaming a function above means
    // changing them here too.
    return bench_support::RunWithRatios(argc, argv,
                                        {{"BM_Wrap", "BM_CpMovie", 1.3},
                                         {"BM_Unwrap", "BM_CpMovie", 1.3},
                                         {"BM_Text", "BM_CpText", 5.0},
                                         {"BM_Index", "BM_CpTextBook", 2.0}});
}
