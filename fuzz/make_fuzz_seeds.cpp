// make_fuzz_seeds DIR -- writes small books of each kind into DIR as the fuzzers' seed corpus.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ombrevix.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

std::u16string U16(const fs::path& path) { return platform::Utf8ToUtf16(path.string()); }

// The bytes depend only on position and seed, so each run writes the same files: seed 1 starts 1,
// 132, 7 (263 & 0xFF).
void WriteFile(const fs::path& path, std::size_t size, unsigned seed) {
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>((i * 131 + seed) & 0xFF));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DIR\n");
        return 2;
    }
    const fs::path dir = argv[1];
    fs::create_directories(dir);
    const fs::path work = dir / ".work";
    fs::create_directories(work);
    WriteFile(work / "movie", 2600, 1);
    WriteFile(work / "small", 40, 2);
    // Adds up the return values, which makes a count of books as long as each call returns 1 for a
    // book written and 0 otherwise.
    int written = 0;
    written += TarSingleFile(U16(work / "movie").c_str(), U16(dir / "single4.qbk").c_str(), 3,
                             u"Author", u"Movie", 4);
    written += TarSingleFile(U16(work / "small").c_str(), U16(dir / "single2.qbk").c_str(), 1,
                             nullptr, u"Plain", 2);
    // The inputs sit inside DIR, so they are removed to leave only books in the corpus.
    fs::remove_all(work);
    std::printf("%d seed books in %s\n", written, dir.c_str());
    // One book is enough for success.
    return written > 0 ? 0 : 1;
}
