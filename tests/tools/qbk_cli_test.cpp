// The qbk command end to end: each command on small books, exit codes and messages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "test_support.h"

namespace fs = std::filesystem;
using testing_support::PatternBytes;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

namespace {

struct Run {
    int status;
    std::string out, err;
};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the built qbk with an argument vector (no shell), capturing both streams.
Run Qbk(const ScratchDir& dir, std::vector<std::string> args) {
    const fs::path out = dir / ".stdout", err = dir / ".stderr";
    args.insert(args.begin(), QBK_PROGRAM);
    const pid_t child = ::fork();
    if (child == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

// A picture file: a JPEG start marker and a fill byte, over 1024 bytes.
void Picture(const fs::path& path, char fill, std::size_t size = 1500) {
    std::ofstream(path, std::ios::binary) << std::string("\xFF\xD8", 2) << std::string(size - 2, fill);
}

std::string Utf16Le(const std::u16string& text, bool mark) {
    std::string bytes = mark ? std::string("\xFF\xFE", 2) : std::string();
    for (char16_t unit : text) bytes += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    return bytes;
}

const std::u16string kText = u"第一章 春天来了。\nChapter one: spring came.\n";
const std::string kTextUtf8 = "第一章 春天来了。\nChapter one: spring came.\n";

}  // namespace

TEST(QbkText, EveryEncodingGivesTheSameBook) {
    ScratchDir dir;
    const std::vector<std::pair<std::string, std::string>> sources = {
        {"utf16le.txt", Utf16Le(kText, true)},
        {"utf8mark.txt", "\xEF\xBB\xBF" + kTextUtf8},
        {"utf8.txt", kTextUtf8},
        {"gbk.txt", "\xB5\xDA\xD2\xBB\xD5\xC2 \xB4\xBA\xCC\xEC\xC0\xB4\xC1\xCB\xA1\xA3\nChapter one: spring came.\n"},
    };
    for (const auto& [name, bytes] : sources) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        const auto made = Qbk(dir, {"text", (dir / name).string(), "-o", (dir / (name + ".qbk")).string(), "--name", "Spring"});
        ASSERT_EQ(made.status, 0) << name << ": " << made.err;
        const auto extracted = Qbk(dir, {"extract", (dir / (name + ".qbk")).string(), "-d", (dir / (name + ".d")).string()});
        ASSERT_EQ(extracted.status, 0) << extracted.err;
        EXPECT_EQ(Slurp(dir / (name + ".d") / "text.txt"), kTextUtf8) << name;
    }
    const auto forced = Qbk(dir, {"text", (dir / "gbk.txt").string(), "-o", (dir / "x.qbk").string(), "--encoding", "UTF-8"});
    EXPECT_EQ(forced.status, 1);
    EXPECT_NE(forced.err.find("not valid UTF-8"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "x.qbk"));
}

TEST(QbkPictures, NaturalOrderCoverAndExtractRoundTrip) {
    ScratchDir dir;
    fs::create_directories(dir / "pages");
    for (int page : {10, 2, 1}) Picture(dir / "pages" / ("p" + std::to_string(page) + ".jpg"), static_cast<char>('a' + page));
    Picture(dir / "pages" / "cover.jpg", 'C');  // named as the cover: not a page
    const auto made = Qbk(dir, {"pictures", (dir / "pages").string(), "-o", (dir / "b.qbk").string(),
                                "--cover", (dir / "pages" / "cover.jpg").string(), "--name", "Pics"});
    ASSERT_EQ(made.status, 0) << made.err;
    const auto info = Qbk(dir, {"info", "--json", (dir / "b.qbk").string()});
    EXPECT_NE(info.out.find("\"pictures\": 3"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("\"coverBytes\": 1500"), std::string::npos) << info.out;
    ASSERT_EQ(Qbk(dir, {"extract", (dir / "b.qbk").string(), "-d", (dir / "out").string()}).status, 0);
    // p1, p2, p10 in that order.
    EXPECT_EQ(ReadBytes(dir / "out" / "page-0001.jpg"), ReadBytes(dir / "pages" / "p1.jpg"));
    EXPECT_EQ(ReadBytes(dir / "out" / "page-0002.jpg"), ReadBytes(dir / "pages" / "p2.jpg"));
    EXPECT_EQ(ReadBytes(dir / "out" / "page-0003.jpg"), ReadBytes(dir / "pages" / "p10.jpg"));
    EXPECT_EQ(ReadBytes(dir / "out" / "cover.jpg"), ReadBytes(dir / "pages" / "cover.jpg"));
}

TEST(QbkWrap, WrapInfoSetAndUnwrap) {
    ScratchDir dir;
    WriteBytes(dir / "movie.swf", PatternBytes(5000));
    ASSERT_EQ(Qbk(dir, {"wrap", (dir / "movie.swf").string(), "-o", (dir / "m.qbk").string(), "--author", "Ann"}).status, 0);
    ASSERT_EQ(Qbk(dir, {"set", (dir / "m.qbk").string(), "--name", "Renamed", "--last-page", "12"}).status, 0);
    const auto info = Qbk(dir, {"info", (dir / "m.qbk").string()});
    EXPECT_NE(info.out.find("Renamed"), std::string::npos);
    EXPECT_NE(info.out.find("last page read:    12"), std::string::npos) << info.out;
    ASSERT_EQ(Qbk(dir, {"unwrap", (dir / "m.qbk").string(), "-o", (dir / "back.swf").string()}).status, 0);
    EXPECT_EQ(ReadBytes(dir / "back.swf"), PatternBytes(5000));
}

TEST(QbkErrors, ExitCodesAndOneMessageEach) {
    ScratchDir dir;
    WriteBytes(dir / "junk.qbk", PatternBytes(700));
    WriteBytes(dir / "small.swf", PatternBytes(100));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"unknown command", {"frobnicate"}, 2, "unknown command"},
        {"missing book", {"info", (dir / "none.qbk").string()}, 1, "none.qbk"},
        {"not a book", {"info", (dir / "junk.qbk").string()}, 1, "not a book"},
        {"unknown option", {"info", "--colour"}, 2, "unknown option --colour"},
        {"missing -o", {"wrap", (dir / "small.swf").string()}, 2, "usage:"},
        {"short movie", {"wrap", (dir / "small.swf").string(), "-o", (dir / "s.qbk").string()}, 1, "2048"},
        {"bad number", {"set", (dir / "junk.qbk").string(), "--last-page", "x"}, 2, "whole number"},
        {"missing cover", {"text", (dir / "small.swf").string(), "-o", (dir / "t.qbk").string(), "--cover", (dir / "none.jpg").string()}, 1, "cover file not found"},
    };
    for (const auto& c : cases) {
        const auto run = Qbk(dir, c.args);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        // One message: the library's or the tool's, never both.
        EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), c.status == 2 ? 20 : 1) << c.name << ": " << run.err;
    }
    EXPECT_FALSE(fs::exists(dir / "s.qbk"));
    EXPECT_EQ(Qbk(dir, {"--help"}).status, 0);
    EXPECT_EQ(Qbk(dir, {"extract", "--help"}).status, 0);
}

TEST(QbkIndex, TextBooksGainAnIndexOthersAreCopied) {
    ScratchDir dir;
    std::string text;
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
    ASSERT_TRUE(std::regex_search(info.out, counts,
                                  std::regex(R"("pageIndex": \[(\d+), (\d+), (\d+)\])")))
        << info.out;
    for (int i = 1; i <= 3; ++i) EXPECT_GT(std::stoi(counts[i].str()), 0) << info.out;
    // The text reads the same with the index in place.
    ASSERT_EQ(Qbk(dir, {"extract", (dir / "t2.qbk").string(), "-d", (dir / "x").string()}).status, 0);
    EXPECT_EQ(Slurp(dir / "x" / "text.txt"), text);

    WriteBytes(dir / "movie", PatternBytes(3000));
    ASSERT_EQ(Qbk(dir, {"wrap", (dir / "movie").string(), "-o", (dir / "m.qbk").string()}).status, 0);
    ASSERT_EQ(Qbk(dir, {"index", (dir / "m.qbk").string(), "-o", (dir / "m2.qbk").string()}).status, 0);
    EXPECT_EQ(ReadBytes(dir / "m2.qbk"), ReadBytes(dir / "m.qbk"));
    EXPECT_EQ(Qbk(dir, {"index", (dir / "m.qbk").string(), "-o", (dir / "m.qbk").string()}).status, 1);
}
