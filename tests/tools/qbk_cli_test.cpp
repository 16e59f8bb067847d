// The qbk command end to end: each command on small books, exit codes and messages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <QImage>
#include <QString>
#include <fstream>
#include <iterator>
#include <regex>
#include <tuple>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;
using testing_support::PatternBytes;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

namespace {

// The result of one program run. status is the exit code, or -1 when a signal ended the program,
// so a crash cannot pass for an expected failure with 1 or 2.
struct Run {
    int status;
    std::string out, err;
};

// Reads in binary, so line ends and bytes outside ASCII compare exactly. A file that cannot be
// opened gives an empty string, and a missing output then shows up as a mismatch in the comparison
// that follows.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the built qbk with an argument vector (no shell), capturing both streams.
Run Qbk(const ScratchDir& dir, std::vector<std::string> args) {
    // Both capture files live in the test's own folder and are truncated at each run, so a Run
    // holds the output of that run alone. A test that counts the entries of its folder must add
    // these two.
    const fs::path out = dir / ".stdout", err = dir / ".stderr";
    // args is a copy, so putting the program's path in front leaves the caller's list as it was.
    // That first element serves both as the file to execute and as argv[0].
    args.insert(args.begin(), QBK_PROGRAM);
    const pid_t child = ::fork();
    if (child == 0) {
        // Opened and redirected in the child, after the fork, so the test program keeps its own
        // stdout and stderr.
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(o, 1);
        ::dup2(e, 2);
        // execv takes a null-terminated array of char pointers. They point into the strings of
        // args, which stay unchanged until the new program replaces the process. If execv returns,
        // it has failed, and _exit leaves with 127 without running the test program's exit
        // handlers.
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Waiting comes before reading: only when the child has ended are both capture files complete.
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

// A JPEG of noise, different for each seed; width 120 makes some kilobytes, width 4 a file
// under 1024 bytes.
void Picture(const fs::path& path, int seed, int width = 120, const char* format = "JPEG") {
    // The height is three quarters of the width in whole numbers: 120 gives 120x90, 4 gives 4x3
    // and 2 gives 2x1.
    QImage image(width, width * 3 / 4, QImage::Format_RGB32);
    std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761u + 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The same generator step as in PatternBytes, with unsigned arithmetic that wraps, so
            // a seed gives the same picture on each run.
            state = state * 1664525u + 1013904223u;
            // The shift drops the low eight bits and leaves 24 for red, green and blue. Noise
            // compresses badly, which is what keeps a 120 pixel wide JPEG well above the size of a
            // tiny one.
            image.setPixel(x, y, state >> 8);
        }
    // A fatal assertion needs a function that returns void, and it leaves only this function; the
    // calling test runs on.
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), format));
}

// Writes each unit with its low byte first, whatever the byte order of the machine: U+7B2C becomes
// 2C 7B. With mark set, FF FE goes in front.
std::string Utf16Le(const std::u16string& text, bool mark) {
    std::string bytes = mark ? std::string("\xFF\xFE", 2) : std::string();
    for (char16_t unit : text) bytes += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    return bytes;
}

// The same text twice, as UTF-16 units and as UTF-8 bytes. A change to one needs the same change
// to the other, and to the GBK bytes spelled out in the first test.
const std::u16string kText = u"第一章 春天来了。\nChapter one: spring came.\n";
const std::string kTextUtf8 = "第一章 春天来了。\nChapter one: spring came.\n";

}  // namespace

// Makes a book from one text in four encodings, with no encoding named, and extracts it again.
// Each time text.txt must be the plain UTF-8 form byte for byte, so a mark in the source must not
// reach the output.
TEST(QbkText, EveryEncodingGivesTheSameBook) {
    ScratchDir dir;
    const std::vector<std::pair<std::string, std::string>> sources = {
        {"utf16le.txt", Utf16Le(kText, true)},
        {"utf8mark.txt", "\xEF\xBB\xBF" + kTextUtf8},
        {"utf8.txt", kTextUtf8},
        {"gbk.txt", "\xB5\xDA\xD2\xBB\xD5\xC2 \xB4\xBA\xCC\xEC\xC0\xB4\xC1\xCB\xA1\xA3\nChapter one: spring came.\n"},
    };
    // The source name goes into the names of the book and of the folder, so no round can pass on
    // the output of an earlier one.
    for (const auto& [name, bytes] : sources) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        const auto made = Qbk(dir, {"text", (dir / name).string(), "-o", (dir / (name + ".qbk")).string(), "--name", "Spring"});
        ASSERT_EQ(made.status, 0) << name << ": " << made.err;
        const auto extracted = Qbk(dir, {"extract", (dir / (name + ".qbk")).string(), "-d", (dir / (name + ".d")).string()});
        ASSERT_EQ(extracted.status, 0) << extracted.err;
        EXPECT_EQ(Slurp(dir / (name + ".d") / "text.txt"), kTextUtf8) << name;
    }
    // Naming an encoding replaces detection: the GBK file that was read correctly above must now
    // fail. Its first byte, B5, can only continue a UTF-8 sequence, not start one. The failed
    // command must leave no book.
    const auto forced = Qbk(dir, {"text", (dir / "gbk.txt").string(), "-o", (dir / "x.qbk").string(), "--encoding", "UTF-8"});
    EXPECT_EQ(forced.status, 1);
    EXPECT_NE(forced.err.find("not valid UTF-8"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "x.qbk"));
}

// Vertical columns are read right to left and the book says so; lines are read left to right.
TEST(QbkText, TheReadDirectionFollowsTheWriting) {
    ScratchDir dir;
    std::ofstream(dir / "t.txt", std::ios::binary) << kTextUtf8;
    // Both rounds write t.qbk, so the horizontal book replaces the vertical one and info describes
    // the book just made.
    for (const auto& [vertical, direction, mode] :
         {std::tuple{true, "right to left", "vertical columns"},
          std::tuple{false, "left to right", "horizontal lines"}}) {
        std::vector<std::string> arguments{"text", (dir / "t.txt").string(), "-o", (dir / "t.qbk").string(),
                                           "--force"};
        if (vertical) arguments.push_back("--vertical");
        const auto made = Qbk(dir, arguments);
        ASSERT_EQ(made.status, 0) << made.err;
        const auto info = Qbk(dir, {"info", (dir / "t.qbk").string()});
        // The label is matched with its padding, so a change to the column layout of info's output
        // fails here too.
        EXPECT_NE(info.out.find(std::string("read direction:    ") + direction), std::string::npos) << info.out;
        EXPECT_NE(info.out.find(std::string("display mode:      ") + mode), std::string::npos) << info.out;
    }
}

TEST(QbkPictures, NaturalOrderCoverAndExtractRoundTrip) {
    ScratchDir dir;
    fs::create_directories(dir / "pages");
    // Created as 10, 2, 1 so that neither creation order nor plain string order, which puts p10
    // before p2, gives the expected pages. The page number is also the seed, so no two pages hold
    // the same bytes.
    for (int page : {10, 2, 1}) Picture(dir / "pages" / ("p" + std::to_string(page) + ".jpg"), page);
    Picture(dir / "pages" / "cover.jpg", 99);  // named as the cover: not a page
    const auto made = Qbk(dir, {"pictures", (dir / "pages").string(), "-o", (dir / "b.qbk").string(),
                                "--cover", (dir / "pages" / "cover.jpg").string(), "--name", "Pics"});
    ASSERT_EQ(made.status, 0) << made.err;
    const auto info = Qbk(dir, {"info", "--json", (dir / "b.qbk").string()});
    EXPECT_NE(info.out.find("\"pictures\": 3"), std::string::npos) << info.out;
    // A cover size equal to the file's shows that the cover was not encoded again; the extracted
    // copy is compared byte for byte further down.
    EXPECT_NE(info.out.find("\"coverBytes\": " + std::to_string(fs::file_size(dir / "pages" / "cover.jpg"))),
              std::string::npos) << info.out;
    ASSERT_EQ(Qbk(dir, {"extract", (dir / "b.qbk").string(), "-d", (dir / "out").string()}).status, 0);
    // p1, p2, p10 in that order.
    EXPECT_EQ(ReadBytes(dir / "out" / "page-0001.jpg"), ReadBytes(dir / "pages" / "p1.jpg"));
    // In plain string order p10.jpg would be the second page, so this line and the next tell
    // natural order from it.
    EXPECT_EQ(ReadBytes(dir / "out" / "page-0002.jpg"), ReadBytes(dir / "pages" / "p2.jpg"));
    EXPECT_EQ(ReadBytes(dir / "out" / "page-0003.jpg"), ReadBytes(dir / "pages" / "p10.jpg"));
    EXPECT_EQ(ReadBytes(dir / "out" / "cover.jpg"), ReadBytes(dir / "pages" / "cover.jpg"));
}

// Takes one book through wrap, set, info and unwrap. set works on the book in place, and the
// payload must come back unchanged after it.
TEST(QbkWrap, WrapInfoSetAndUnwrap) {
    ScratchDir dir;
    // The content need not be a real movie, but it must be long enough: 5000 bytes stay clear of
    // the 2048 named in the error for a short one.
    WriteBytes(dir / "movie.swf", PatternBytes(5000));
    ASSERT_EQ(Qbk(dir, {"wrap", (dir / "movie.swf").string(), "-o", (dir / "m.qbk").string(), "--author", "Ann"}).status, 0);
    ASSERT_EQ(Qbk(dir, {"set", (dir / "m.qbk").string(), "--name", "Renamed", "--last-page", "12"}).status, 0);
    const auto info = Qbk(dir, {"info", (dir / "m.qbk").string()});
    EXPECT_NE(info.out.find("Renamed"), std::string::npos);
    EXPECT_NE(info.out.find("last page read:    12"), std::string::npos) << info.out;
    ASSERT_EQ(Qbk(dir, {"unwrap", (dir / "m.qbk").string(), "-o", (dir / "back.swf").string()}).status, 0);
    EXPECT_EQ(ReadBytes(dir / "back.swf"), PatternBytes(5000));

    // Outputs written again over the files already there replace them whole; nothing of the
    // old files or of the pending ones stays behind.
    WriteBytes(dir / "movie.swf", PatternBytes(3000, 9));
    ASSERT_EQ(Qbk(dir, {"wrap", (dir / "movie.swf").string(), "-o", (dir / "m.qbk").string()}).status, 0);
    ASSERT_EQ(Qbk(dir, {"unwrap", (dir / "m.qbk").string(), "-o", (dir / "back.swf").string()}).status, 0);
    // The second movie is shorter, 3000 bytes against 5000, and has another seed. A tail left from
    // the old book or the old output would make this comparison fail.
    EXPECT_EQ(ReadBytes(dir / "back.swf"), PatternBytes(3000, 9));
    std::vector<std::string> pending;  // the pending names are the outputs' own behind a dot
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        if (const std::string name = entry.path().filename().string(); name.starts_with(".m-") || name.starts_with(".back-"))
            pending.push_back(name);
    // The message after << is evaluated only when the check fails, so front() is called only on a
    // list that has an element.
    EXPECT_TRUE(pending.empty()) << pending.front();
}

// Runs a table of failing commands. Status 2 stands for a command line that is not accepted,
// status 1 for input or output that fails; an unknown encoding name counts as 1 although it comes
// from an option.
TEST(QbkErrors, ExitCodesAndOneMessageEach) {
    ScratchDir dir;
    WriteBytes(dir / "junk.qbk", PatternBytes(700));
    WriteBytes(dir / "small.swf", PatternBytes(100));
    struct Case {
        // name only labels a failure. message is a fragment that must occur somewhere in stderr,
        // so the wording around it may change freely.
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Some cases hold two faults and so fix the order of the checks. set on junk.qbk with the page
    // "x" must complain of the number with 2, not of the book with 1; wrap of the 100-byte file
    // with category 256 must likewise give 2.
    const std::vector<Case> cases = {
        {"unknown command", {"frobnicate"}, 2, "unknown command"},
        {"missing book", {"info", (dir / "none.qbk").string()}, 1, "none.qbk"},
        {"not a book", {"info", (dir / "junk.qbk").string()}, 1, "not a book"},
        {"unknown option", {"info", "--colour"}, 2, "unknown option --colour"},
        {"nothing to wrap", {"wrap"}, 2, "name the file to wrap"},
        {"short movie", {"wrap", (dir / "small.swf").string(), "-o", (dir / "s.qbk").string()}, 1, "2048"},
        {"bad number", {"set", (dir / "junk.qbk").string(), "--last-page", "x"}, 2, "whole number"},
        {"missing cover", {"text", (dir / "small.swf").string(), "-o", (dir / "t.qbk").string(), "--cover", (dir / "none.jpg").string()}, 1, "cover file not found"},
        {"folder as text", {"text", dir.Path().string(), "-o", (dir / "d.qbk").string()}, 1, "a folder, not a file"},
        {"folder as book", {"info", dir.Path().string()}, 1, "a folder, not a file"},
        {"size 0", {"text", (dir / "small.swf").string(), "--size", "0"}, 2, "--size must be from 1 to 200"},
        {"negative spacing", {"text", (dir / "small.swf").string(), "--line-space=-1"}, 2, "--line-space must be from 0"},
        {"category above 255", {"wrap", (dir / "small.swf").string(), "--category", "256"}, 2, "--category must be from 0 to 255"},
        {"unknown order", {"pictures", dir.Path().string(), "--order", "date"}, 2, "--order is name or natural"},
        {"missing -d", {"extract", (dir / "junk.qbk").string()}, 2, "-d DIR"},
        {"send a missing book", {"device", "send", (dir / "none.qbk").string()}, 1, "file not found: "},
        {"unknown encoding", {"text", (dir / "small.swf").string(), "--encoding", "KLINGON"}, 1, "unknown encoding KLINGON"},
    };
    // Line ends in stderr are counted below: a failure with status 1 may write one line at most,
    // while status 2 has room for 20.
    for (const auto& c : cases) {
        const auto run = Qbk(dir, c.args);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        // One message: the library's or the tool's, never both.
        EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), c.status == 2 ? 20 : 1) << c.name << ": " << run.err;
    }
    // This is the output named by the short movie case, so a refused wrap must not leave a file
    // behind.
    EXPECT_FALSE(fs::exists(dir / "s.qbk"));
    // Help that was asked for is a success, with or without a command in front, unlike a command
    // line that is refused with 2.
    EXPECT_EQ(Qbk(dir, {"--help"}).status, 0);
    EXPECT_EQ(Qbk(dir, {"extract", "--help"}).status, 0);
}

TEST(QbkIndex, TextBooksGainAnIndexOthersAreCopied) {
    ScratchDir dir;
    std::string text;
    // The number in each line makes the lines differ, so a line lost, doubled or moved by indexing
    // shows in the comparison of the whole text.
    for (int i = 0; i < 400; ++i) text += "第" + std::to_string(i) + "行 some words on a line.\n";
    std::ofstream(dir / "long.txt", std::ios::binary) << text;
    ASSERT_EQ(Qbk(dir, {"text", (dir / "long.txt").string(), "-o", (dir / "t.qbk").string()}).status, 0);
    const auto indexed = Qbk(dir, {"index", (dir / "t.qbk").string(), "-o", (dir / "t2.qbk").string()});
    ASSERT_EQ(indexed.status, 0) << indexed.err;
    EXPECT_NE(indexed.out.find("pages:"), std::string::npos);
    const auto info = Qbk(dir, {"info", "--json", (dir / "t2.qbk").string()});
    ASSERT_EQ(info.status, 0) << info.err;
    // The index holds pages for each of the three page sizes.
    std::smatch counts;
    // The match results point into info.out, which therefore has to be a named string that
    // outlives them. The pattern also fixes the spacing of the array, one space after each comma.
    ASSERT_TRUE(std::regex_search(info.out, counts,
                                  std::regex(R"("pageIndex": \[(\d+), (\d+), (\d+)\])")))
        << info.out;
    // counts[0] is the whole match; the three numbers are the groups 1 to 3.
    for (int i = 1; i <= 3; ++i) EXPECT_GT(std::stoi(counts[i].str()), 0) << info.out;
    // The text reads the same with the index in place.
    ASSERT_EQ(Qbk(dir, {"extract", (dir / "t2.qbk").string(), "-d", (dir / "x").string()}).status, 0);
    EXPECT_EQ(Slurp(dir / "x" / "text.txt"), text);

    WriteBytes(dir / "movie", PatternBytes(3000));
    ASSERT_EQ(Qbk(dir, {"wrap", (dir / "movie").string(), "-o", (dir / "m.qbk").string()}).status, 0);
    ASSERT_EQ(Qbk(dir, {"index", (dir / "m.qbk").string(), "-o", (dir / "m2.qbk").string()}).status, 0);
    // A wrapped file has no text to index, so index succeeds and its output equals the input byte
    // for byte.
    EXPECT_EQ(ReadBytes(dir / "m2.qbk"), ReadBytes(dir / "m.qbk"));
    // Naming the book itself as the output is refused with 1.
    EXPECT_EQ(Qbk(dir, {"index", (dir / "m.qbk").string(), "-o", (dir / "m.qbk").string()}).status, 1);
}

namespace {

// The bytes of each file, to show that a refused command left them as they were.
std::vector<std::vector<std::uint8_t>> Contents(const ScratchDir& dir, const std::vector<std::string>& names) {
    // The results follow the order of names, so two calls with the same list compare file by file.
    // A file that has vanished reads as empty and differs from its earlier bytes.
    std::vector<std::vector<std::uint8_t>> contents;
    for (const auto& name : names) contents.push_back(ReadBytes(dir / name));
    return contents;
}

}  // namespace

// Tries each kind of input as the output: the wrapped file, a page, the cover and the text. The
// inputs are read before and after each run, since a command that opened its output too early
// would already have emptied one of them.
TEST(QbkOutputs, AnOutputThatIsAnInputIsRefusedAndTouchesNothing) {
    ScratchDir dir;
    WriteBytes(dir / "w2.bin", PatternBytes(3000));
    Picture(dir / "p1.jpg", 1);
    Picture(dir / "p2.jpg", 2);
    Picture(dir / "cov.jpg", 3);
    std::ofstream(dir / "t.txt", std::ios::binary) << kTextUtf8;
    const auto p = [&](const char* name) { return (dir / name).string(); };
    // The entry count below depends on this list: five files and the two captures make 7. Another
    // input here means raising that number.
    const std::vector<std::string> files = {"w2.bin", "p1.jpg", "p2.jpg", "cov.jpg", "t.txt"};
    const auto before = Contents(dir, files);
    const std::vector<std::vector<std::string>> cases = {
        {"wrap", p("w2.bin"), "-o", p("w2.bin")},
        {"pictures", p("p1.jpg"), p("p2.jpg"), "-o", p("p1.jpg")},
        {"text", p("t.txt"), "-o", p("cov.jpg"), "--cover", p("cov.jpg")},
        {"text", p("t.txt"), "-o", p("t.txt")},
    };
    for (const auto& args : cases) {
        const auto run = Qbk(dir, args);
        EXPECT_EQ(run.status, 1) << args[0] << ": " << run.err;
        EXPECT_NE(run.err.find("is one of the inputs"), std::string::npos) << run.err;
        EXPECT_EQ(Contents(dir, files), before) << args[0] << " " << args.back();
    }
    // Nothing was left beside them either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 7);  // + .stdout, .stderr

    // Without -o the book goes beside the text, named after it.
    const auto made = Qbk(dir, {"text", p("t.txt")});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(fs::exists(dir / "t.qbk"));
    // A failed make leaves an existing book as it was.
    const auto book = ReadBytes(dir / "t.qbk");
    // At 100 bytes the file is too short for wrap, so this make fails although its output name is
    // acceptable.
    WriteBytes(dir / "short.swf", PatternBytes(100));
    EXPECT_EQ(Qbk(dir, {"wrap", p("short.swf"), "-o", p("t.qbk")}).status, 1);
    EXPECT_EQ(ReadBytes(dir / "t.qbk"), book);
}

// Chinese texts without a mark read right whatever the system language.
TEST(QbkText, ChineseWithoutAMarkUnderEveryLocale) {
    ScratchDir dir;
    // Each pair holds the raw bytes of the file and the UTF-8 text expected from them. GBK and
    // Big5 use overlapping byte ranges, so the choice between them has to come from the content.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"\xC4\xE3\xBA\xC3\xCA\xC0\xBD\xE7", "你好世界"},                   // GBK
        {"\xAC\xF5\xBC\xD3\xB9\xDA", "紅樓夢"},                              // Big5
        {"\xC1\x63\xC5\xE9\xA4\xA4\xA4\xE5\xB4\xFA\xB8\xD5", "繁體中文測試"},  // Big5
        {"\xB5\xDA\xD2\xBB\xD5\xC2 \xB4\xBA\xCC\xEC\xC0\xB4\xC1\xCB", "第一章 春天来了"},  // GBK
    };
    for (const char* locale : {"C.UTF-8", "en_US.UTF-8", "zh_CN.UTF-8", "zh_TW.UTF-8"}) {
        // LC_ALL takes precedence over LANG and the other LC_ variables. The child inherits it
        // through fork and execv, and the old value returns at the end of each round.
        testing_support::ScopedEnv all("LC_ALL", locale);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // The first five characters of the locale and the index give names such as zh_CN2, so
            // the 16 books stay apart. Without -o each book lands beside its text as stem.qbk, and
            // the bare stem is free for the folder.
            const std::string stem = std::string(locale).substr(0, 5) + std::to_string(i);
            std::ofstream(dir / (stem + ".txt"), std::ios::binary) << texts[i].first;
            const auto made = Qbk(dir, {"text", (dir / (stem + ".txt")).string()});
            ASSERT_EQ(made.status, 0) << locale << " " << i << ": " << made.err;
            ASSERT_EQ(Qbk(dir, {"extract", (dir / (stem + ".qbk")).string(), "-d", (dir / stem).string()}).status, 0);
            EXPECT_EQ(Slurp(dir / stem / "text.txt"), texts[i].second) << locale << " " << i;
        }
    }
}

TEST(QbkText, ABadBytePlacedLenientReplacesItNulRefused) {
    ScratchDir dir;
    std::string gbk;
    for (int i = 0; i < 300; ++i) gbk += "\xB5\xDA\xD2\xBB\xD5\xC2 \xB4\xBA\xCC\xEC\xC0\xB4\xC1\xCB\xA1\xA3\n";  // 第一章 春天来了。
    // A line is 18 bytes, 16 for eight double-byte characters and two for the space and the line
    // end. 300 lines make 5400 bytes, and half of that, 2700, is exactly 150 lines.
    const std::size_t at = gbk.size() / 2;  // the start of line 151
    // FF cannot start a GB18030 character, so this is one bad sequence of one byte and the line
    // after it stays readable.
    gbk.insert(at, "\xFF");
    std::ofstream(dir / "novel.txt", std::ios::binary) << gbk;
    const auto strict = Qbk(dir, {"text", (dir / "novel.txt").string()});
    EXPECT_EQ(strict.status, 1);
    // The byte position counts from 0, so it equals the insertion offset, while the line number
    // counts from 1.
    EXPECT_NE(strict.err.find("not valid GB18030 at byte " + std::to_string(at) + " (line 151)"), std::string::npos) << strict.err;
    EXPECT_NE(strict.err.find("--lenient"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "novel.qbk"));

    const auto lenient = Qbk(dir, {"text", (dir / "novel.txt").string(), "--lenient"});
    ASSERT_EQ(lenient.status, 0) << lenient.err;
    EXPECT_NE(lenient.err.find("1 undecodable byte sequence(s) read as U+FFFD"), std::string::npos) << lenient.err;
    ASSERT_EQ(Qbk(dir, {"extract", (dir / "novel.qbk").string(), "-d", (dir / "x").string()}).status, 0);
    // EF BF BD is U+FFFD in UTF-8. With the first character of the line directly behind it, the
    // replacement has swallowed nothing but the bad byte.
    EXPECT_NE(Slurp(dir / "x" / "text.txt").find("\xEF\xBF\xBD第一章"), std::string::npos);

    // The length 5 is given because a string built from the bare literal would stop at the NUL.
    // The character position in the message counts from 1, so "ab" puts the NUL at 3.
    std::ofstream(dir / "nul.txt", std::ios::binary) << std::string("ab\0cd", 5);
    const auto nul = Qbk(dir, {"text", (dir / "nul.txt").string()});
    EXPECT_EQ(nul.status, 1);
    EXPECT_NE(nul.err.find("holds a NUL character (character 3)"), std::string::npos) << nul.err;
    EXPECT_FALSE(fs::exists(dir / "nul.qbk"));
}

// Cuts a text book, a picture book and a wrapped file short in three places. info must report the
// damage, and index must not write a copy, not even of the wrapped file that it would otherwise
// copy unchanged.
TEST(QbkBooks, DamagedBooksAreSaidToBeSoAndGiveNoCopy) {
    ScratchDir dir;
    std::string text;
    for (int i = 0; i < 200; ++i) text += "第" + std::to_string(i) + "行 some words on a line.\n";
    std::ofstream(dir / "long.txt", std::ios::binary) << text;
    ASSERT_EQ(Qbk(dir, {"text", (dir / "long.txt").string(), "-o", (dir / "t.qbk").string()}).status, 0);
    Picture(dir / "p1.jpg", 1);
    Picture(dir / "p2.jpg", 2);
    ASSERT_EQ(Qbk(dir, {"pictures", (dir / "p1.jpg").string(), (dir / "p2.jpg").string(), "-o", (dir / "b.qbk").string()}).status, 0);
    WriteBytes(dir / "movie", PatternBytes(3000));
    ASSERT_EQ(Qbk(dir, {"wrap", (dir / "movie").string(), "-o", (dir / "m.qbk").string()}).status, 0);
    for (const char* name : {"t.qbk", "b.qbk", "m.qbk"}) {
        const auto bytes = ReadBytes(dir / name);
        // Two cuts keep only the first bytes; the third loses just the last 100, so damage must be
        // noticed even where the beginning of the book is intact.
        for (const std::size_t length : {std::size_t{300}, std::size_t{500}, bytes.size() - 100}) {
            WriteBytes(dir / "cut.qbk", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)));
            const auto info = Qbk(dir, {"info", (dir / "cut.qbk").string()});
            EXPECT_EQ(info.status, 1) << name << " " << length << ": " << info.out;
            EXPECT_NE(info.err.find("the book is damaged"), std::string::npos) << name << " " << length << ": " << info.err;
            const auto index = Qbk(dir, {"index", (dir / "cut.qbk").string(), "-o", (dir / "copy.qbk").string()});
            EXPECT_EQ(index.status, 1) << name << " " << length;
            EXPECT_FALSE(fs::exists(dir / "copy.qbk")) << name << " " << length;
        }
    }
}

TEST(QbkExtract, AFolderThatHoldsFilesIsLeftAloneWithoutForce) {
    ScratchDir dir;
    std::ofstream(dir / "t.txt", std::ios::binary) << kTextUtf8;
    ASSERT_EQ(Qbk(dir, {"text", (dir / "t.txt").string()}).status, 0);
    fs::create_directories(dir / "mine");
    // The file has the very name that extract writes, so an overwrite would show in its content
    // and not just as an extra file.
    std::ofstream(dir / "mine" / "text.txt") << "my own notes";
    const auto refused = Qbk(dir, {"extract", (dir / "t.qbk").string(), "-d", (dir / "mine").string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("is not empty"), std::string::npos) << refused.err;
    EXPECT_EQ(Slurp(dir / "mine" / "text.txt"), "my own notes");
    // With --force the same command replaces the notes by the book's text.
    ASSERT_EQ(Qbk(dir, {"extract", (dir / "t.qbk").string(), "-d", (dir / "mine").string(), "--force"}).status, 0);
    EXPECT_EQ(Slurp(dir / "mine" / "text.txt"), kTextUtf8);
}

// Fills one folder with good, tiny, damaged, false and hidden pictures and other entries, then
// checks which become pages, which are converted and which are reported.
TEST(QbkPictures, EachPictureIsDecodedFirst) {
    ScratchDir dir;
    const fs::path pages = dir / "pages";
    fs::create_directories(pages / "sub");
    Picture(pages / "A1.jpg", 1);
    Picture(pages / "a2.jpg", 2);
    Picture(pages / "a3.jpg", 3, 4);           // a JPEG under 1024 bytes
    Picture(pages / "a4.png", 4, 2, "PNG");    // a tiny PNG
    const auto good = ReadBytes(pages / "A1.jpg");
    // Half of a good JPEG still begins like one, so only decoding it shows the damage. The next
    // file is no picture at all and has to get a different message.
    WriteBytes(pages / "a5.jpg", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
    WriteBytes(pages / "a6.jpg", PatternBytes(5000));
    WriteBytes(pages / "._9.jpg", PatternBytes(200));  // a Mac's side file: hidden
    std::ofstream(pages / "notes.txt") << "x";

    const auto made = Qbk(dir, {"pictures", pages.string(), "-o", (dir / "b.qbk").string()});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.err.find("a5.jpg: a damaged JPEG picture; left out"), std::string::npos) << made.err;
    EXPECT_NE(made.err.find("a6.jpg: not a picture; left out"), std::string::npos) << made.err;
    // The hidden file is passed over silently, with neither a message nor a place in the counts.
    EXPECT_EQ(made.err.find("._9.jpg"), std::string::npos) << made.err;
    // The counts cover sub and notes.txt. The two bad pictures have messages of their own and are
    // not included.
    EXPECT_NE(made.err.find("left out 1 subfolder(s) and 1 file(s)"), std::string::npos) << made.err;
    // The two are a3.jpg, a JPEG that is too small, and a4.png, which is not a JPEG.
    EXPECT_NE(made.err.find("2 picture(s) converted to JPEG"), std::string::npos) << made.err;
    ASSERT_EQ(Qbk(dir, {"extract", (dir / "b.qbk").string(), "-d", (dir / "out").string()}).status, 0);
    EXPECT_EQ(ReadBytes(dir / "out" / "page-0001.jpg"), good);  // A1 before a2, case aside
    EXPECT_EQ(ReadBytes(dir / "out" / "page-0002.jpg"), ReadBytes(pages / "a2.jpg"));
    // These pages come from a3.jpg and a4.png. Conversion changes their bytes, so they are checked
    // for a size of at least 1024 and for being readable, not for equality with the source.
    for (const char* converted : {"page-0003.jpg", "page-0004.jpg"}) {
        EXPECT_GE(fs::file_size(dir / "out" / converted), 1024u) << converted;
        EXPECT_FALSE(QImage(QString::fromStdString((dir / "out" / converted).string())).isNull()) << converted;
    }
    // Four pages and no more: neither bad picture took a page number.
    EXPECT_FALSE(fs::exists(dir / "out" / "page-0005.jpg"));

    // With --strict the damaged picture that was left out above becomes an error, and no book is
    // made.
    const auto strict = Qbk(dir, {"pictures", pages.string(), "-o", (dir / "s.qbk").string(), "--strict"});
    EXPECT_EQ(strict.status, 1);
    EXPECT_NE(strict.err.find("a5.jpg: a damaged JPEG picture"), std::string::npos) << strict.err;
    EXPECT_FALSE(fs::exists(dir / "s.qbk"));
}

TEST(QbkMessages, PartsLeftOutAndNoDevice) {
    ScratchDir dir;
    std::ofstream(dir / "t.txt", std::ios::binary) << kTextUtf8;
    // A part the library could not open would leave the book without it: each part is
    // checked first, and the book is not made.
    fs::create_directories(dir / "cover.jpg");
    // A folder named cover.jpg exists but is no file, so a test for existence alone would let it
    // through.
    const auto parts = Qbk(dir, {"text", (dir / "t.txt").string(), "--cover", (dir / "cover.jpg").string()});
    EXPECT_EQ(parts.status, 1);
    EXPECT_NE(parts.err.find("cover " + (dir / "cover.jpg").string() + ": a folder, not a file"), std::string::npos) << parts.err;
    EXPECT_FALSE(fs::exists(dir / "t.qbk"));
    ASSERT_EQ(Qbk(dir, {"text", (dir / "t.txt").string(), "-o", (dir / "t2.qbk").string()}).status, 0);
    // The book exists, so the failure has to be about the device and not about a missing file. The
    // test expects a machine with no reading device attached.
    const auto send = Qbk(dir, {"device", "send", (dir / "t2.qbk").string()});
    EXPECT_EQ(send.status, 1);
    EXPECT_NE(send.err.find("the reading device is not attached"), std::string::npos) << send.err;
    // rfind with position 0 looks only at the start of the string, so 0 means that the output
    // begins with "qbk ".
    EXPECT_EQ(Qbk(dir, {"--version"}).out.rfind("qbk ", 0), 0u);
}
