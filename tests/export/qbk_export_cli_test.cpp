// qbk export and qbk text on manuscripts, end to end through the built program.
#include <gtest/gtest.h>

#include <fstream>

#include "export_fixtures.h"
#include "ombrevix.h"
#include "platform/text.h"
#include "test_support.h"

using namespace export_test;
using testing_support::ScratchDir;

namespace {

// Runs the built qbk program as a child process and judges it by its exit status, its messages on
// the error stream and the files it leaves. Books are made with the fixtures and, after a round
// trip, read back through the container library by BookText, so the program is not used to check
// itself. In these tests status 0 is success, 1 a refused or failed command, and 2 an output name
// that gives no format.
ProgramRun Qbk(const ScratchDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), QBK_PROGRAM);
    return RunProgram(args, dir.Path());
}

std::u16string BookText(const fs::path& book) {
    const std::u16string path = platform::Utf8ToUtf16(book.string());
    // The extracted text lands beside the book, for example again.qbk.text, inside the test's
    // scratch folder.
    const fs::path out = book.string() + ".text";
    // The returned value serves as the end of the range, so the next call extracts the whole text
    // from 0.
    const int length = GetFileStatic(path.c_str());
    EXPECT_GT(NewGetData(path.c_str(), platform::Utf8ToUtf16(out.string()).c_str(), 0, length), 0);
    const std::string bytes = Slurp(out);
    std::u16string text;
    // Decoding starts after the first two bytes and takes pairs low byte first: 0x25 0x66 gives
    // 0x6625, 春. The casts to unsigned char matter, since a sign-extended byte of 0x80 or more
    // would set the high bits of the unit.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
        // The text ends at the first zero unit, so anything after it stays out of the exact
        // comparison.
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

// The two 第…章 lines give the two chapters the export reports. The full-width indents, the empty
// line and the ampersand are what a trip through XHTML could easily lose.
const char16_t* kNovel = u"第一章 初见\n　　春天来了 & 花开了。\n\n第二章 别离\n　　秋天。";

}  // namespace

TEST(QbkExport, TextBookToEpubAndBackIntoABook) {
    ScratchDir dir;
    TextBookSpec spec;
    spec.text = kNovel;
    spec.name = "春秋";
    spec.author = "某人";
    // Pattern bytes are enough: the book only has to carry music for the export to mention it.
    testing_support::WriteBytes(dir / "music.mp3", testing_support::PatternBytes(3000, 2));
    spec.music = dir / "music.mp3";
    MakeTextBook(dir / "novel.qbk", spec);

    ProgramRun run = Qbk(dir, {"export", (dir / "novel.qbk").string(), "-o", (dir / "novel.epub").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("2 chapter(s)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("background music"), std::string::npos) << run.err;

    run = Qbk(dir, {"text", (dir / "novel.epub").string(), "-o", (dir / "again.qbk").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("as EPUB"), std::string::npos) << run.err;
    EXPECT_EQ(BookText(dir / "again.qbk"), kNovel);
    // The calls take no buffer length, so the arrays must be large enough for the book's strings
    // and their final zero.
    char16_t name[100] = {}, author[40] = {};
    GetBookName(platform::Utf8ToUtf16((dir / "again.qbk").string()).c_str(), name);
    GetAutorName(platform::Utf8ToUtf16((dir / "again.qbk").string()).c_str(), author);
    EXPECT_EQ(std::u16string(name), u"春秋");
    EXPECT_EQ(std::u16string(author), u"某人");
}

TEST(QbkExport, FormatsExistingFilesAndRefusals) {
    ScratchDir dir;
    TextBookSpec spec;
    spec.text = kNovel;
    MakeTextBook(dir / "novel.qbk", spec);
    const std::string book = (dir / "novel.qbk").string();

    // The format from the extension, or from --format.
    ProgramRun run = Qbk(dir, {"export", book, "-o", (dir / "novel.cbz").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("EPUB (.epub)"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "novel.cbz"));
    run = Qbk(dir, {"export", book, "-o", (dir / "novel.txt").string()});
    EXPECT_EQ(run.status, 2) << run.err;
    // The option decides where the extension .bin says nothing, and its upper case is accepted.
    run = Qbk(dir, {"export", book, "-o", (dir / "novel.bin").string(), "--format", "EPUB"});
    EXPECT_EQ(run.status, 0) << run.err;
    // A ZIP local header takes 30 bytes, then come the 8 of the name and the 20 of the content.
    // They touch only if mimetype is the first entry, stored uncompressed and without an extra
    // field, as EPUB requires.
    EXPECT_EQ(Slurp(dir / "novel.bin").substr(30, 28), "mimetypeapplication/epub+zip");

    // An existing file is kept unless --force.
    std::ofstream(dir / "mine.epub") << "mine";
    run = Qbk(dir, {"export", book, "-o", (dir / "mine.epub").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("--force"), std::string::npos) << run.err;
    EXPECT_EQ(Slurp(dir / "mine.epub"), "mine");
    run = Qbk(dir, {"export", book, "-o", (dir / "mine.epub").string(), "--force"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(Slurp(dir / "mine.epub"), "mine");

    // Never over the book itself.
    run = Qbk(dir, {"export", book, "-o", book, "--format", "epub", "--force"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(GetQBKVersion(platform::Utf8ToUtf16(book).c_str()), 105);
}

// The writers and readers are a module qbk loads when a command needs them: a qbk without
// the module beside it still makes and indexes plain-text books, and says what is missing
// where EPUB goes out or comes in.
TEST(QbkExport, CommandsWithoutTheExportModule) {
    ScratchDir dir;
    TextBookSpec spec;
    spec.text = kNovel;
    MakeTextBook(dir / "novel.qbk", spec);
    // The copy gets a folder of its own, because the module is looked for beside the program.
    const fs::path lone = dir / "lone" / "qbk";
    fs::create_directories(lone.parent_path());
    fs::copy_file(QBK_PROGRAM, lone);
    std::ofstream(dir / "novel.txt") << "第一章\n春天。\n";
    // This is no EPUB, so the expected message also shows that the missing module is reported
    // ahead of any complaint about the content.
    std::ofstream(dir / "novel.epub") << "not read";
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), lone.string());
        return RunProgram(args, dir.Path());
    };

    ProgramRun result = run({"text", (dir / "novel.txt").string(), "-o", (dir / "plain.qbk").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    // Indexes the book the previous command made, so the order of the two matters.
    result = run({"index", (dir / "plain.qbk").string(), "-o", (dir / "indexed.qbk").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    for (const auto& args : {std::vector<std::string>{"export", (dir / "novel.qbk").string(), "-o", (dir / "out.epub").string()},
                             std::vector<std::string>{"text", (dir / "novel.epub").string(), "-o", (dir / "again.qbk").string()}}) {
        result = run(args);
        EXPECT_EQ(result.status, 1) << args[0];
        EXPECT_NE(result.err.find("libqbkexport.so is missing beside qbk"), std::string::npos) << result.err;
    }
    // A failed command leaves no output file behind.
    EXPECT_FALSE(fs::exists(dir / "out.epub"));
    EXPECT_FALSE(fs::exists(dir / "again.qbk"));
}
