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
    int written = 0;
    written += TarSingleFile(U16(work / "movie").c_str(), U16(dir / "single4.qbk").c_str(), 3,
                             u"Author", u"Movie", 4);
    written += TarSingleFile(U16(work / "small").c_str(), U16(dir / "single2.qbk").c_str(), 1,
                             nullptr, u"Plain", 2);
    // A picture book with cover, back cover and music; text books in UTF-8 and UTF-16.
    WriteFile(work / "p1", 1100, 3);
    WriteFile(work / "p2", 1500, 4);
    WriteFile(work / "cover", 60, 5);
    WriteFile(work / "music", 300, 6);
    StartTarJpg();
    AddJpgFile(U16(work / "p1").c_str());
    AddJpgFile(U16(work / "p2").c_str());
    written += TarJpg(U16(dir / "pictures.qbk").c_str(), u"A", u"P", U16(work / "cover").c_str(),
                      U16(work / "cover").c_str(), 2, 1, 1, U16(work / "music").c_str());
    StartTarJpg();
    std::ofstream(work / "text8.txt", std::ios::binary) << "\xEF\xBB\xBFHello \xE4\xB8\xAD\xE6\x96\x87 text\nline two\n";
    std::ofstream(work / "text16.txt", std::ios::binary) << std::string("\xFF\xFEH\0i\0\n\0", 8);
    written += TarTxtFile(U16(work / "text8.txt").c_str(), U16(dir / "text.qbk").c_str(), u"T", u"A",
                          u"SimSun", 1, 1, 1, 24, 0, 2, 2, U16(work / "cover").c_str(),
                          U16(work / "cover").c_str(), U16(work / "cover").c_str(),
                          U16(work / "cover").c_str(), 1, U16(work / "music").c_str());
    written += TarTxtFile(U16(work / "text16.txt").c_str(), U16(dir / "text0.qbk").c_str(), nullptr,
                          nullptr, nullptr, 0, 1, 0, 26, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, 0,
                          nullptr);
    fs::remove_all(work);
    std::printf("%d seed books in %s\n", written, dir.c_str());
    return written > 0 ? 0 : 1;
}
