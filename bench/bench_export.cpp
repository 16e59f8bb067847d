// Export of a 2 MB Chinese text book to EPUB and the EPUB's import, run as a user runs qbk,
// against the making of the device book from the text (qbk text + qbk index) in the same run.
// Converters in common use take seconds for such a book; the goal is to stay in the range of
// making the book itself (export at most 3 times text + index).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

using bench_support::Qbk;

constexpr std::size_t kTextBytes = 2u << 20;

struct Files {
    std::filesystem::path dir, text, book, indexed, epub, again;
    Files() {
        dir = bench_support::MakeScratchFolder();
        text = dir / "novel.txt";
        book = dir / "novel.qbk";
        indexed = dir / "indexed.qbk";
        epub = dir / "novel.epub";
        again = dir / "again.qbk";
        // A novel: chapters of paragraphs of common characters, indented with ideographic spaces.
        static const char* const kCharacters[] = {"天", "色", "已", "晚", "城", "里", "的", "灯", "一", "盏",
                                                  "亮", "了", "起", "来", "他", "说", "我", "们", "走", "吧"};
        std::mt19937 random(7);
        std::string body;
        for (int chapter = 1; body.size() < kTextBytes; ++chapter) {
            body += "第" + std::to_string(chapter) + "章 夜行\n";
            for (int paragraph = 0; paragraph < 40 && body.size() < kTextBytes; ++paragraph) {
                body += "\xE3\x80\x80\xE3\x80\x80";
                const int length = 40 + static_cast<int>(random() % 160);
                for (int i = 0; i < length; ++i) body += kCharacters[random() % 20];
                body += "\xE3\x80\x82\n";
            }
        }
        std::ofstream(text, std::ios::binary).write(body.data(), static_cast<std::streamsize>(body.size()));
        Qbk({"text", text.string(), "-o", book.string()});
        Qbk({"export", book.string(), "-o", epub.string(), "--force"});
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

Files& Shared() {
    static Files files;
    return files;
}

void BM_TextAndIndex(benchmark::State& state) {
    auto& files = Shared();
    for (auto _ : state)
        if (!Qbk({"text", files.text.string(), "-o", files.book.string()}) ||
            !Qbk({"index", files.book.string(), "-o", files.indexed.string()}))
            state.SkipWithError("qbk text or index failed");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kTextBytes));
}

void BM_ExportEpub(benchmark::State& state) {
    auto& files = Shared();
    for (auto _ : state)
        if (!Qbk({"export", files.book.string(), "-o", files.epub.string(), "--force"}))
            state.SkipWithError("qbk export failed");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kTextBytes));
}

void BM_TextFromEpub(benchmark::State& state) {
    auto& files = Shared();
    for (auto _ : state)
        if (!Qbk({"text", files.epub.string(), "-o", files.again.string()}))
            state.SkipWithError("qbk text from the EPUB failed");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kTextBytes));
}

}  // namespace

BENCHMARK(BM_TextAndIndex)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ExportEpub)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_TextFromEpub)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv) {
    return bench_support::RunWithRatios(argc, argv,
                                        {{"BM_ExportEpub", "BM_TextAndIndex", 3.0},
                                         {"BM_TextFromEpub", "BM_TextAndIndex", 0}});
}
