// Text books the benchmarks share: the same mixed text written as a book in each display
// mode (0 columns, 1 lines), and cp of such a book as the baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_support.h"
#include "ombrevix.h"

namespace bench_support {

struct TextBookFiles {
    std::filesystem::path dir, text, books[2], copy;
    std::size_t textBytes;

    explicit TextBookFiles(std::size_t bytes) : textBytes(bytes) {
        dir = MakeScratchFolder();
        text = dir / "text.txt";
        copy = dir / "copy.qbk";
        WriteMixedText(text, textBytes);
        for (int layout = 0; layout < 2; ++layout) {
            books[layout] = dir / ("book" + std::to_string(layout) + ".qbk");
            TarTxtFile(U16(text).c_str(), U16(books[layout]).c_str(), u"Bench", u"Author",
                       u"SimSun", 1, 1, layout, 24, 0, 2, 2, nullptr, nullptr, nullptr, nullptr, 0,
                       nullptr);
        }
    }
    ~TextBookFiles() { std::filesystem::remove_all(dir); }
    TextBookFiles(const TextBookFiles&) = delete;
    TextBookFiles& operator=(const TextBookFiles&) = delete;
};

// The benchmark loop of cp copying the first book.
inline void CpTextBook(benchmark::State& state, const TextBookFiles& files) {
    for (auto _ : state)
        if (!Cp({files.books[0].string(), files.copy.string()})) state.SkipWithError("cp failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files.textBytes));
}

}  // namespace bench_support
