// qbk with files as the file system gives them: names that are not UTF-8 (GBK from Windows
// archives, stray bytes), newlines, leading dashes, 255-byte names and 4,000-byte paths; outputs
// that are folders, links or read-only; and commands interrupted or killed half way.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QString>
#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "platform/qstring_path.h"
#include "test_support.h"

namespace fs = std::filesystem;
using testing_support::PatternBytes;
using testing_support::FolderNames;
using testing_support::ReadBytes;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

namespace {

struct QbkRun {
    int status;  // exit code, or 128 + signal
    std::string out, err;
};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts the built qbk with an argument vector (no shell); its streams go to files of logs.
pid_t Start(const fs::path& logs, std::vector<std::string> args) {
    args.insert(args.begin(), QBK_PROGRAM);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(::open((logs / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        ::dup2(::open((logs / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

QbkRun Finish(const fs::path& logs, pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), Slurp(logs / "stdout"),
            Slurp(logs / "stderr")};
}

// A folder of its own for the streams, so the folders under test hold only what qbk wrote.
struct Qbk {
    ScratchDir logs;
    QbkRun operator()(std::vector<std::string> args) { return Finish(logs.Path(), Start(logs.Path(), std::move(args))); }
};

// A JPEG of noise (some kilobytes), written by its bytes.
void Picture(const fs::path& path, int seed) {
    QImage image(120, 90, QImage::Format_RGB32);
    std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761u + 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, (state = state * 1664525u + 1013904223u) >> 8);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPEG"));
    WriteBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

struct NameCase {
    const char* label;
    std::string name;  // one path component
};
void PrintTo(const NameCase& row, std::ostream* out) { *out << row.label; }

const NameCase kNames[] = {
    {"chinese_utf8", "\xe5\xb0\x8f\xe8\xaf\xb4"},
    {"gbk_bytes", "\xd6\xd0\xce\xc4"},
    {"lone_ff", "in\xff"},
    {"newline", "two\nlines"},
    {"leading_dash", "-o"},
    {"name_255_bytes", std::string(255, 'n')},
};

// The same name with its bytes read as UTF-8 and written back (U+FFFD for each bad byte): a
// lossy path conversion would reach this file instead.
std::string LookAlike(const std::string& name) {
    std::string out;
    for (unsigned char c : name) out += c >= 0x80 && name != "\xe5\xb0\x8f\xe8\xaf\xb4" ? std::string("\xef\xbf\xbd") : std::string(1, static_cast<char>(c));
    return out;
}

class QbkNames : public ::testing::TestWithParam<NameCase> {};

// Each command reads exactly the file named, writes exactly the name asked for, and leaves no
// other file behind.
TEST_P(QbkNames, EveryCommandReadsAndWritesExactlyTheNamedFile) {
    const std::string& name = GetParam().name;
    ScratchDir dir;
    ScratchDir temp;
    Qbk qbk;  // its logs outside the temporary folder under test
    ScopedEnv tmpdir("TMPDIR", temp.Path().string());
    for (const char* folder : {"in", "out", "back", "pics"}) fs::create_directory(dir / folder);
    const auto movie = PatternBytes(5000, 1);
    WriteBytes(dir / "in" / name, movie);
    if (LookAlike(name) != name) WriteBytes(dir / "in" / LookAlike(name), PatternBytes(6000, 2));

    // wrap / unwrap
    auto run = qbk({"wrap", (dir / "in" / name).string(), "-o", (dir / "out" / name).string(), "--name", "Movie"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = qbk({"unwrap", (dir / "out" / name).string(), "-o", (dir / "back" / name).string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir / "back" / name), movie);
    EXPECT_EQ(FolderNames(dir / "out"), std::set<std::string>{name});
    EXPECT_EQ(FolderNames(dir / "back"), std::set<std::string>{name});

    // text, with its default output beside it (the name with .qbk, cut to stay a valid name)
    fs::remove_all(dir / "out");
    fs::create_directory(dir / "out");
    const std::string text = "第一章 春天来了。\n";
    std::ofstream(dir / "out" / name, std::ios::binary) << text;
    run = qbk({"text", (dir / "out" / name).string(), "-o", (dir / "back" / (name + "")).string(), "--force"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = qbk({"extract", (dir / "back" / name).string(), "-d", (dir / "back" / "x").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Slurp(dir / "back" / "x" / "text.txt"), text);

    // pictures: a folder listing keeps the name
    const std::string picture = name.substr(0, 251) + ".jpg";
    Picture(dir / "pics" / picture, 3);
    Picture(dir / "pics" / "z.jpg", 4);
    run = qbk({"pictures", (dir / "pics").string(), "-o", (dir / "out" / "album").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("left out"), std::string::npos) << run.err;
    run = qbk({"extract", (dir / "out" / "album").string(), "-d", (dir / "pics" / "x" / name / "").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::set<std::string> pages = FolderNames(dir / "pics" / "x" / name);
    ASSERT_TRUE(pages.count("page-0001.jpg")) << run.err;

    // Nothing was left in the temporary folder.
    EXPECT_TRUE(FolderNames(temp.Path()).empty()) << *FolderNames(temp.Path()).begin();
}

INSTANTIATE_TEST_SUITE_P(Table, QbkNames, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(QbkPaths, AFourThousandBytePath) {
    ScratchDir dir;
    Qbk qbk;
    fs::path deep = dir.Path();
    while (deep.native().size() < 3900) deep /= std::string(200, 'd');
    fs::create_directories(deep);
    const auto movie = PatternBytes(4000, 5);
    WriteBytes(deep / "m.swf", movie);
    ASSERT_GT((deep / "m.qbk").native().size(), 4000u - 200u);
    auto run = qbk({"wrap", (deep / "m.swf").string(), "-o", (deep / "m.qbk").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    run = qbk({"unwrap", (deep / "m.qbk").string(), "-o", (deep / "b.swf").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(deep / "b.swf"), movie);
}

// An output that is a folder is refused before anything is written (it used to be hidden and
// replaced); a link is written through; a read-only file needs --force and keeps its mode.
TEST(QbkOutputs, FoldersLinksAndReadOnlyFiles) {
    ScratchDir dir;
    Qbk qbk;
    WriteBytes(dir / "m.swf", PatternBytes(5000, 1));
    std::ofstream(dir / "t.txt", std::ios::binary) << "a text\n";
    Picture(dir / "p.jpg", 1);
    ASSERT_EQ(qbk({"wrap", (dir / "m.swf").string(), "-o", (dir / "m.qbk").string()}).status, 0);
    fs::create_directory(dir / "out");
    WriteBytes(dir / "out/notes.txt", PatternBytes(10, 3));
    const auto p = [&](const char* name) { return (dir / name).string(); };
    const std::vector<std::vector<std::string>> commands = {
        {"wrap", p("m.swf")}, {"text", p("t.txt")}, {"pictures", p("p.jpg")}, {"unwrap", p("m.qbk")}, {"index", p("m.qbk")}};
    const std::set<std::string> before = FolderNames(dir.Path());
    for (auto args : commands) {
        args.insert(args.end(), {"-o", p("out")});
        const auto run = qbk(args);
        EXPECT_EQ(run.status, 1) << args[0] << ": " << run.err;
        EXPECT_NE(run.err.find("is a folder"), std::string::npos) << args[0] << ": " << run.err;
        EXPECT_EQ(FolderNames(dir.Path()), before) << args[0];
        EXPECT_EQ(FolderNames(dir / "out"), std::set<std::string>{"notes.txt"}) << args[0];
    }

    fs::create_directory(dir / "shelf");
    WriteBytes(dir / "shelf/real.qbk", PatternBytes(100, 4));
    fs::create_symlink("shelf/real.qbk", dir / "link.qbk");
    ASSERT_EQ(qbk({"wrap", p("m.swf"), "-o", p("link.qbk")}).status, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "link.qbk"));
    EXPECT_EQ(ReadBytes(dir / "shelf/real.qbk"), ReadBytes(dir / "m.qbk"));

    WriteBytes(dir / "ro.qbk", PatternBytes(100, 5));
    ASSERT_EQ(::chmod((dir / "ro.qbk").c_str(), 0444), 0);
    auto run = qbk({"text", p("t.txt"), "-o", p("ro.qbk")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("read-only"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(dir / "ro.qbk"), PatternBytes(100, 5));
    run = qbk({"text", p("t.txt"), "-o", p("ro.qbk"), "--force"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadBytes(dir / "ro.qbk"), PatternBytes(100, 5));
    struct stat info {};
    ASSERT_EQ(::stat((dir / "ro.qbk").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
}

// A large text: the command runs long enough to be interrupted while its scratch copy exists.
void LargeText(const fs::path& path) {
    std::string line = "第一章 春天来了，山水之间有一座小城。Chapter one: spring came.\n";
    std::string text;
    while (text.size() < (24u << 20)) text += line;
    std::ofstream(path, std::ios::binary) << text;
}

// Waits until the temporary folder holds qbk's scratch folder (the UTF-16 copy is being
// written); false after a few seconds.
bool ScratchAppears(const fs::path& temp) {
    for (int i = 0; i < 5000; ++i) {
        for (const auto& entry : fs::directory_iterator(temp))
            if (entry.path().filename().native().starts_with("qbk-")) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Interrupted (SIGINT, SIGTERM) the command cleans up; killed, it leaves nothing visible in
// the output folder, and the next run removes what it left in the temporary folder.
TEST(QbkInterrupted, NothingIsLeftBehind) {
    ScratchDir dir;
    ScratchDir temp;
    ScratchDir logs;
    Qbk qbk;
    ScopedEnv tmpdir("TMPDIR", temp.Path().string());
    LargeText(dir / "big.txt");
    fs::create_directory(dir / "out");
    const auto previous = PatternBytes(1000, 6);
    WriteBytes(dir / "out/big.qbk", previous);
    for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
        const pid_t child = Start(logs.Path(), {"text", (dir / "big.txt").string(), "-o", (dir / "out/big.qbk").string()});
        ASSERT_TRUE(ScratchAppears(temp.Path())) << signal;
        ::kill(child, signal);
        const QbkRun run = Finish(logs.Path(), child);
        if (run.status == 0) continue;  // finished first: nothing to see
        EXPECT_EQ(run.status, 128 + signal);
        EXPECT_EQ(ReadBytes(dir / "out/big.qbk"), previous) << signal;
        EXPECT_EQ(FolderNames(dir / "out"), std::set<std::string>{"big.qbk"}) << signal;
        if (signal != SIGKILL) {
            EXPECT_EQ(FolderNames(temp.Path()), std::set<std::string>{}) << signal;
        }
    }
    // The next run removes the killed one's scratch folder.
    std::ofstream(dir / "small.txt", std::ios::binary) << "short\n";
    ASSERT_EQ(qbk({"text", (dir / "small.txt").string()}).status, 0);
    EXPECT_EQ(FolderNames(temp.Path()), std::set<std::string>{});
}

// What qbk prints from a book has control characters escaped; a cover that does not decode is
// refused with its name.
TEST(QbkMessages, EscapedNamesAndCoversThatDoNotDecode) {
    ScratchDir dir;
    Qbk qbk;
    WriteBytes(dir / "m.swf", PatternBytes(5000, 1));
    ASSERT_EQ(qbk({"wrap", (dir / "m.swf").string(), "-o", (dir / "m.qbk").string(), "--name",
                   "bad\x1b]0;owned\x07\x1b[31mred", "--author", "a\xc2\x9b" "2Jb"})
                  .status,
              0);
    for (const bool json : {false, true}) {
        std::vector<std::string> args = {"info", (dir / "m.qbk").string()};
        if (json) args.insert(args.begin() + 1, "--json");
        const auto run = qbk(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find('\x07'), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("\xc2\x9b"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(json ? "\\u001b[31mred" : "\\x1B[31mred"), std::string::npos) << run.out;
    }
    std::ofstream(dir / "t.txt", std::ios::binary) << "text\n";
    WriteBytes(dir / "broken.jpg", std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'});
    const auto run = qbk({"text", (dir / "t.txt").string(), "--cover", (dir / "broken.jpg").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("broken.jpg"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "t.qbk"));
}

}  // namespace
