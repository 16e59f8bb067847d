/*
 * Makes the books and pictures the export tests work on, and runs the outside programs that check
 * the results. Books are built through the library's own packing calls, which take UTF-16 paths,
 * from sources written to disk first. The builders return nothing and report trouble through
 * gtest's fatal assertions, which leave only the helper, so the calling test runs on after a
 * failure. Programs are looked for on PATH before use, which lets a test skip when one is missing.
 */
#include "export_fixtures.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <fstream>
#include <iterator>

#include "ombrevix.h"
#include "platform/text.h"

namespace export_test {

namespace {

std::u16string U16(const fs::path& path) { return platform::Utf8ToUtf16(path.string()); }

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The <= lets an empty last entry be tried as well. With "a:b", size 3, start goes 0, 2, 4 and
    // the loop ends. An empty entry leaves the bare program name, meaning the current folder, as
    // PATH has it.
    while (start <= folders.size()) {
        const std::size_t colon = std::min(folders.find(':', start), folders.size());
        const fs::path candidate = fs::path(folders.substr(start, colon - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = colon + 1;
    }
    return false;
}

}  // namespace

void MakeTextBook(const fs::path& book, const TextBookSpec& spec) {
    const fs::path text = book.string() + ".utf16.txt";
    // The UTF-16 little-endian byte order mark; the units follow low byte first, so 第 (U+7B2C) is
    // written as 2C 7B.
    std::string bytes("\xFF\xFE", 2);
    for (const char16_t unit : spec.text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // packing call reads it.
    std::ofstream(text, std::ios::binary) << bytes;
    const std::u16string name = platform::Utf8ToUtf16(spec.name), author = platform::Utf8ToUtf16(spec.author);
    // Kept in named variables because the call below takes bare pointers into them; an absent
    // cover or music is passed as null, not as an empty name.
    const std::u16string cover = spec.cover ? U16(*spec.cover) : u"", music = spec.music ? U16(*spec.music) : u"";
    ASSERT_EQ(TarTxtFile(U16(text).c_str(), U16(book).c_str(), name.c_str(), author.c_str(), u"SimSun",
                         spec.bookType, 1, spec.vertical ? 0 : 1, spec.fontSize, 0, spec.lineSpace,
                         spec.characterSpace, spec.cover ? cover.c_str() : nullptr, nullptr, nullptr,
                         nullptr, spec.music ? 1 : 0, spec.music ? music.c_str() : nullptr),
              1);
    fs::remove(text);
}

void MakePictureBook(const fs::path& book, const std::vector<fs::path>& pictures,
                     const std::optional<fs::path>& cover, const std::optional<fs::path>& backCover,
                     const std::string& name, const std::string& author) {
    // No handle is passed between these calls, so the order matters: start, add the pictures in
    // page order, then write the book.
    StartTarJpg();
    for (const fs::path& picture : pictures) ASSERT_EQ(AddJpgFile(U16(picture).c_str()), 1);
    const std::u16string c = cover ? U16(*cover) : u"", b = backCover ? U16(*backCover) : u"";
    ASSERT_EQ(TarJpg(U16(book).c_str(), platform::Utf8ToUtf16(author).c_str(), platform::Utf8ToUtf16(name).c_str(),
                     cover ? c.c_str() : nullptr, backCover ? b.c_str() : nullptr, 0, 1, 0, nullptr),
              1);
}

void Picture(const fs::path& path, int seed, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // A small generator with wrapping 32-bit arithmetic: the same seed gives the same noise on
    // every run, another seed another picture.
    std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761u + 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // Drops the low 8 bits, the least random of such a generator, and leaves 24 for red,
            // green and blue.
            image.setPixel(x, y, state >> 8);
        }
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "JPEG"));
}

// A file that cannot be opened reads as an empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Output goes to files, not pipes, so a talkative program cannot block on a full pipe while the
// parent waits. Each run in the same scratch folder overwrites the last one's output.
ProgramRun RunProgram(std::vector<std::string> args, const fs::path& scratch) {
    const fs::path out = scratch / ".stdout", err = scratch / ".stderr";
    const pid_t child = ::fork();
    if (child == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(o, 1);
        ::dup2(e, 2);
        // The pointers lead into args itself, which outlives the exec; the list must end with a
        // null.
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A program ended by a signal gives -1, and one that could not be started gives the child's
    // 127.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

// Gives the command without the book, which the caller appends; empty when no jar or no java is
// found.
std::optional<std::vector<std::string>> EpubcheckCommand() {
    // Debian's epubcheck is a jar run through binfmt; java runs it where binfmt is not set up.
    for (const char* jar : {"/usr/share/java/epubcheck.jar", "/usr/bin/epubcheck"})
        if (fs::exists(jar) && OnPath("java")) return std::vector<std::string>{"java", "-jar", jar};
    return std::nullopt;
}

bool HavePandoc() { return OnPath("pandoc"); }
bool HavePdfinfo() { return OnPath("pdfinfo"); }

}  // namespace export_test
