// A text book from a 10 MB UTF-8 or UTF-16 text and a picture book of 200 pictures of 200 KB, each
// written and read back, against cp of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "ombrevix.h"

namespace {

using bench_support::Cp;
using bench_support::U16;

// Times the library's book writing and reading beside plain copies, so a result reads as a
// multiple of the cost of moving the bytes. The first benchmark that runs builds the inputs
// through Shared(), before its timed loop, and later ones reuse them until the folder is removed
// at exit. Benchmarks that need a finished book write it again first, so each can run alone under
// a filter. main sets the locale before any of them starts.
constexpr std::size_t kTextBytes = 10u << 20;
constexpr int kPictures = 200;
constexpr std::size_t kPictureBytes = 200u << 10;

struct Files {
    std::filesystem::path dir, text, text16, textBook, pictureFolder, pictureBook, out;
    std::vector<std::filesystem::path> pictures;
    Files() {
        dir = bench_support::MakeScratchFolder();
        text = dir / "text.txt";
        text16 = dir / "text16.txt";
        textBook = dir / "text.qbk";
        pictureFolder = dir / "pictures";
        pictureBook = dir / "pictures.qbk";
        out = dir / "out";
        std::filesystem::create_directory(pictureFolder);
        std::filesystem::create_directory(out);
        // Mixed Chinese and ASCII text, with line breaks, behind a UTF-8 mark.
        const std::string line =
            "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE6\x9C\xAC text line 0123\n";
        std::ofstream textOut(text, std::ios::binary);
        textOut << "\xEF\xBB\xBF";
        // The count starts at 3 for the mark. A line is 4 * 3 + 16 = 28 bytes, so 374492 lines
        // make 10485779 bytes, 19 over kTextBytes; the rates still count kTextBytes.
        for (std::size_t done = 3; done < kTextBytes; done += line.size()) textOut << line;
        // The same lines as UTF-16LE behind its mark, the same size.
        bench_support::WriteUtf16Text(text16, u"\u4E2D\u6587\u6587\u672C text line 0123\n",
                                      kTextBytes);
        std::vector<char> picture(kPictureBytes);
        for (int p = 0; p < kPictures; ++p) {
            // Filler bytes, not a decodable JPEG. Byte 0 is p * 7 modulo 256: 7 for picture 1, 113
            // for picture 199. As 7 is odd and p stays below 256, no two pictures are alike.
            for (std::size_t i = 0; i < picture.size(); ++i)
                picture[i] = static_cast<char>(i * 131 + p * 7);
            pictures.push_back(pictureFolder / ("p" + std::to_string(p) + ".jpg"));
            std::ofstream(pictures.back(), std::ios::binary).write(picture.data(), picture.size());
        }
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

Files& Shared() {
    static Files files;
    return files;
}

// Returns 1 on success, as BM_TarTxtFile checks. Both sources go to files.textBook, so the last
// call decides which text the book was made from.
int WriteTextBook(const Files& files, bool utf16 = false) {
    const auto text = U16(utf16 ? files.text16 : files.text), book = U16(files.textBook);
    return TarTxtFile(text.c_str(), book.c_str(), u"Bench", u"Author", u"SimSun", 1, 1, 1, 24, 0, 2,
                      2, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
}

// No handle links these calls: the list of pictures is kept in the library between them. The order
// is therefore start, one AddJpgFile per picture, then TarJpg.
int WritePictureBook(const Files& files) {
    StartTarJpg();
    for (const auto& picture : files.pictures) AddJpgFile(U16(picture).c_str());
    const auto book = U16(files.pictureBook);
    return TarJpg(book.c_str(), u"Author", u"Bench", nullptr, nullptr, 1, 1, 0, nullptr);
}

void BM_CpText(benchmark::State& state) {
    auto& files = Shared();
    for (auto _ : state)
        if (!Cp({files.text.string(), (files.out / "text.copy").string()}))
            state.SkipWithError("cp failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}

// state.range(0): 0 from the UTF-8 text, 1 from the UTF-16 one (both 10 MB).
void BM_TarTxtFile(benchmark::State& state) {
    auto& files = Shared();
    for (auto _ : state)
        if (WriteTextBook(files, state.range(0) == 1) != 1) state.SkipWithError("TarTxtFile failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}

void BM_CpTextBook(benchmark::State& state) {
    auto& files = Shared();
    // BM_TarTxtFile/1 leaves a book made from the UTF-16 text at this path, and under a filter
    // there may be none yet, so the UTF-8 one is written first, outside the timing.
    WriteTextBook(files);
    for (auto _ : state)
        if (!Cp({files.textBook.string(), (files.out / "book.copy").string()}))
            state.SkipWithError("cp failed");
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(files.textBook)));
}

// state.range(0): 1 NewGetData (UTF-16), 0 GetData (GBK on a simplified-Chinese system).
void BM_ReadTextBook(benchmark::State& state) {
    auto& files = Shared();
    WriteTextBook(files);
    const auto book = U16(files.textBook), out = U16(files.out / "text.out");
    // length is both the end of the range to read and the result a full read must return; any
    // other result counts as a failure.
    const int length = GetFileStatic(book.c_str());
    auto* read = state.range(0) == 1 ? &NewGetData : &GetData;
    for (auto _ : state)
        if (read(book.c_str(), out.c_str(), 0, length) != length)
            state.SkipWithError("read failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
}

void BM_CpPictures(benchmark::State& state) {
    auto& files = Shared();
    std::vector<std::string> arguments;
    for (const auto& picture : files.pictures) arguments.push_back(picture.string());
    // The folder goes last, after the 200 sources, so that one cp call copies them all into it.
    arguments.push_back(files.out.string());
    for (auto _ : state)
        if (!Cp(arguments)) state.SkipWithError("cp failed");
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * kPictures * kPictureBytes));
}

void BM_TarJpg(benchmark::State& state) {
    auto& files = Shared();
    for (auto _ : state)
        if (WritePictureBook(files) != 1) state.SkipWithError("TarJpg failed");
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * kPictures * kPictureBytes));
}

void BM_GetDataPictures(benchmark::State& state) {
    auto& files = Shared();
    WritePictureBook(files);
    const auto book = U16(files.pictureBook), out = U16(files.out);
    // For a picture book the range counts pictures, 0 to 200, out names a folder and success is 1,
    // whereas reading a text book returns its length.
    for (auto _ : state)
        if (GetData(book.c_str(), out.c_str(), 0, kPictures) != 1)
            state.SkipWithError("read failed");
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * kPictures * kPictureBytes));
}

}  // namespace

BENCHMARK(BM_CpText)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_TarTxtFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_CpTextBook)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// Arg(1) comes first, so NewGetData runs before GetData; the names still end in the argument, as
// the pairs in main expect.
BENCHMARK(BM_ReadTextBook)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_CpPictures)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_TarJpg)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_GetDataPictures)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv) {
    // GetData converts for the reading system; a simplified-Chinese system reads GBK.
    ::setenv("LC_ALL", "zh_CN.UTF-8", 1);
    // A row names a benchmark, its baseline and the highest ratio wanted: with 1.5, a
    // BM_CpPictures of 100 ms allows BM_TarJpg 150 ms. Rows with 0 set no goal.
    return bench_support::RunWithRatios(argc, argv,
                                        {{"BM_TarTxtFile/0", "BM_CpText", 0},
                                         {"BM_TarTxtFile/1", "BM_CpText", 2.0},
                                         {"BM_ReadTextBook/1", "BM_CpTextBook", 0},
                                         {"BM_ReadTextBook/0", "BM_CpTextBook", 0},
                                         {"BM_TarJpg", "BM_CpPictures", 1.5},
                                         {"BM_GetDataPictures", "BM_CpPictures", 1.5}});
}
