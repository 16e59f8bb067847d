// Packing and unpacking a 200 MB single-file book against a plain copy of the same bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "ombrevix.h"
#include "platform/file_io.h"
#include "platform/text.h"

namespace {

constexpr std::size_t kFileSize = 200u << 20;

struct Files {
    std::filesystem::path dir, source, book, output, copy;
    Files() {
        std::string pattern = platform::TempFolder() + "qbkbench.XXXXXX";
        dir = ::mkdtemp(pattern.data());
        source = dir / "movie.swf";
        book = dir / "movie.qbk";
        output = dir / "movie.out";
        copy = dir / "movie.copy";
        std::vector<char> chunk(1 << 20);
        for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 131 + 7);
        std::ofstream out(source, std::ios::binary);
        for (std::size_t done = 0; done < kFileSize; done += chunk.size())
            out.write(chunk.data(), chunk.size());
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

Files& SharedFiles() {
    static Files files;
    return files;
}

std::u16string U16(const std::filesystem::path& path) {
    return platform::Utf8ToUtf16(path.string());
}

// The baseline: read and write the same bytes through the same 8 KB buffer.
void BM_PlainCopy(benchmark::State& state) {
    auto& files = SharedFiles();
    std::vector<char> buffer(8192);
    for (auto _ : state) {
        platform::File in, out;
        in.Open(files.source, platform::File::Mode::Read);
        out.Open(files.copy, platform::File::Mode::CreateTruncate);
        std::int64_t n;
        while ((n = in.Read(buffer.data(), buffer.size())) > 0)
            out.WriteAll(buffer.data(), static_cast<std::size_t>(n));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_TarSingleFile(benchmark::State& state) {
    auto& files = SharedFiles();
    const auto source = U16(files.source), book = U16(files.book);
    for (auto _ : state)
        if (TarSingleFile(source.c_str(), book.c_str(), 0, u"a", u"b", 4) != 1)
            state.SkipWithError("pack failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_UnTarSingleFile(benchmark::State& state) {
    auto& files = SharedFiles();
    const auto source = U16(files.source), book = U16(files.book), output = U16(files.output);
    TarSingleFile(source.c_str(), book.c_str(), 0, u"a", u"b", 4);
    for (auto _ : state)
        if (UnTarSingleFile(book.c_str(), output.c_str()) != 1)
            state.SkipWithError("unpack failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

}  // namespace

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TarSingleFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_UnTarSingleFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
