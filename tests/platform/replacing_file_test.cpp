// Paths kept as bytes through UTF-16, files that replace their target only when whole, and the
// process's scratch folder with its clean-up after an interrupt or a kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "platform/file_io.h"
#include "platform/text.h"
#include "test_support.h"

namespace fs = std::filesystem;
using testing_support::FolderNames;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::ScopedEnv;
using testing_support::WriteBytes;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The awkward names of one folder: each must come back byte for byte from its UTF-16 form.
struct NameCase {
    const char* label;
    std::string bytes;
};
void PrintTo(const NameCase& row, std::ostream* out) { *out << row.label; }

const NameCase kNames[] = {
    {"chinese_utf8", "\xe5\xb0\x8f\xe8\xaf\xb4.txt"},
    {"gbk_bytes", "\xd6\xd0\xce\xc4.txt"},  // 中文 in GBK
    {"lone_ff", "in\xff.swf"},
    {"newline", "a\nb.jpg"},
    {"leading_dash", "-o.qbk"},
    {"utf8_of_a_surrogate", "x\xed\xb2\x80y"},  // ill-formed: must not turn into U+DC80
    {"cut_sequence_at_end", "name\xe5\xb0"},
    {"name_255_bytes", std::string(251, 'n') + ".qbk"},
};

class PathBytes : public ::testing::TestWithParam<NameCase> {};

TEST_P(PathBytes, ComeBackFromUtf16Unchanged) {
    const std::string& bytes = GetParam().bytes;
    const std::u16string text = platform::PathToUtf16(fs::path(bytes));
    EXPECT_EQ(platform::PathFromUtf16(text).native(), bytes);
    if (platform::IsValidUtf8(bytes)) {
        EXPECT_EQ(text, platform::Utf8ToUtf16(bytes));
    }
    // What the author reads holds no escape: only characters.
    const std::u16string shown = platform::PathDisplayText(fs::path(bytes));
    EXPECT_FALSE(shown.empty());
    for (char16_t unit : shown) EXPECT_FALSE(unit >= 0xDC80 && unit <= 0xDCFF) << GetParam().label;
}

// The same names as files: written through ReplacingFile, found again by their UTF-16 form.
TEST_P(PathBytes, NameTheFileTheyWereWrittenAs) {
    ScratchDir dir;
    const fs::path target = dir.Path() / GetParam().bytes;
    platform::ReplacingFile file;
    ASSERT_TRUE(file.Create(platform::PathFromUtf16(platform::PathToUtf16(target)))) << std::strerror(errno);
    ASSERT_TRUE(file.file().WriteAll("book", 4));
    ASSERT_TRUE(file.Commit()) << std::strerror(errno);
    EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{GetParam().bytes});
    EXPECT_EQ(ReadBytes(target), Bytes("book"));
}

INSTANTIATE_TEST_SUITE_P(Table, PathBytes, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PathBytes, GbkNamesAreShownInTheLegacyCodePageOfAChineseSystem) {
    ScopedEnv language("LC_ALL", "zh_CN.UTF-8");
    EXPECT_EQ(platform::PathDisplayText(fs::path("\xd6\xd0\xce\xc4.txt")), u"中文.txt");
}

// --- ReplacingFile ---------------------------------------------------------------------------

TEST(ReplacingFile, ReplacesWholeAndKeepsTheOldPermissions) {
    ScratchDir dir;
    const fs::path target = dir / "book.qbk";
    WriteBytes(target, Bytes("old book"));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    platform::ReplacingFile file;
    ASSERT_TRUE(file.Create(target));
    ASSERT_TRUE(file.file().WriteAll("new", 3));
    EXPECT_EQ(ReadBytes(target), Bytes("old book"));  // untouched until the commit
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadBytes(target), Bytes("new"));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"book.qbk"});
}

TEST(ReplacingFile, AbandonedLeavesTheOldFileByteForByteAndNothingElse) {
    ScratchDir dir;
    const fs::path target = dir / "book.qbk";
    const auto old = testing_support::PatternBytes(100000);
    WriteBytes(target, old);
    {
        platform::ReplacingFile file;
        ASSERT_TRUE(file.Create(target));
        ASSERT_TRUE(file.file().WriteAll("half a book", 11));
    }  // failed: never committed
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"book.qbk"});
}

TEST(ReplacingFile, WritesThroughALinkToTheFileItNames) {
    ScratchDir dir;
    fs::create_directory(dir / "books");
    WriteBytes(dir / "books/real.qbk", Bytes("old"));
    fs::create_symlink("books/real.qbk", dir / "link.qbk");
    platform::ReplacingFile file;
    ASSERT_TRUE(file.Create(dir / "link.qbk"));
    EXPECT_EQ(file.Destination(), dir / "books/real.qbk");
    ASSERT_TRUE(file.file().WriteAll("new", 3));
    ASSERT_TRUE(file.Commit());
    EXPECT_TRUE(fs::is_symlink(dir / "link.qbk"));
    EXPECT_EQ(ReadBytes(dir / "books/real.qbk"), Bytes("new"));
    EXPECT_EQ(FolderNames(dir / "books"), std::set<std::string>{"real.qbk"});
}

TEST(ReplacingFile, RefusesAFolderBeforeMakingAnything) {
    ScratchDir dir;
    fs::create_directory(dir / "out.qbk");
    WriteBytes(dir / "out.qbk/notes.txt", Bytes("mine"));
    for (const fs::path& target : {dir / "out.qbk", dir / "out.qbk/", dir / "out.qbk/."}) {
        platform::ReplacingFile file;
        errno = 0;
        EXPECT_FALSE(file.Create(target)) << target;
        EXPECT_EQ(errno, EISDIR) << target;
    }
    EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"out.qbk"});
    EXPECT_EQ(ReadBytes(dir / "out.qbk/notes.txt"), Bytes("mine"));
}

TEST(ReplacingFile, ANewFileTakesTheUmask) {
    ScratchDir dir;
    const mode_t old = ::umask(027);
    platform::ReplacingFile file;
    const bool made = file.Create(dir / "new.qbk") && file.Commit();
    ::umask(old);
    ASSERT_TRUE(made);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "new.qbk").c_str(), &info), 0);
    // The umask is read once per process: 022 or what the test runner set, never 0666 itself.
    EXPECT_EQ(info.st_mode & 0002, 0u);
}

// A writer killed half way leaves the old file and nothing visible beside it.
TEST(ReplacingFile, AKilledWriterLeavesTheOldFileAlone) {
    ScratchDir dir;
    const fs::path target = dir / "book.qbk";
    const auto old = testing_support::PatternBytes(50000);
    WriteBytes(target, old);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::ReplacingFile file;
        if (!file.Create(target) || !file.file().WriteAll("half", 4)) ::_exit(2);
        (void)::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"book.qbk"});
}

// Hidden names of writers that are gone are removed; those of running writers and every other
// file stay.
TEST(ReplacingFile, StaleHiddenFilesGoWhenTheirWriterIsGone) {
    ScratchDir dir;
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string stale = ".~ombrevix-" + std::to_string(gone) + "-abcdef.tmp";
    const std::string running = ".~ombrevix-1-abcdef.tmp";  // init never ends
    const std::string own = ".~ombrevix-" + std::to_string(::getpid()) + "-abcdef.tmp";
    for (const std::string& name : {stale, running, own, std::string("book.qbk"), std::string(".~ombrevix-notes")})
        WriteBytes(dir / name, Bytes("x"));
    platform::RemoveStaleReplacements(dir.Path());
    EXPECT_EQ(FolderNames(dir.Path()),
              (std::set<std::string>{running, own, "book.qbk", ".~ombrevix-notes"}));
}

// --- The process's scratch folder ------------------------------------------------------------

// Runs body in a child process; its exit status (a signal's number + 128).
template <typename Body>
int InChild(Body body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ProcessScratchFolder, RemovedAtExitOnSignalsAndAfterAKillByTheNextStart) {
    ScratchDir temp;
    ScopedEnv tmpdir("TMPDIR", temp.Path().string());
    WriteBytes(temp / "work-notes.txt", Bytes("the user's"));
    fs::create_directory(temp / "work-other");  // not a scratch folder (no process number)

    // A normal exit removes the folder.
    EXPECT_EQ(InChild([] {
                  const fs::path folder = platform::ProcessScratchFolder("work");
                  WriteBytes(folder / "copy.txt", Bytes("scratch"));
                  std::exit(0);
                  return 0;
              }),
              0);
    EXPECT_EQ(FolderNames(temp.Path()), (std::set<std::string>{"work-notes.txt", "work-other"}));

    // SIGTERM: the handler removes it, and the process still ends by the signal.
    EXPECT_EQ(InChild([] {
                  const fs::path folder = platform::ProcessScratchFolder("work");
                  WriteBytes(folder / "copy.txt", Bytes("scratch"));
                  platform::InstallCleanupOnSignals();
                  ::raise(SIGTERM);
                  return 0;
              }),
              128 + SIGTERM);
    EXPECT_EQ(FolderNames(temp.Path()), (std::set<std::string>{"work-notes.txt", "work-other"}));

    // Killed: its folder stays until the next process makes one; a running process's stays.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t running = ::fork();
    if (running == 0) {
        platform::ProcessScratchFolder("work");
        (void)::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(InChild([] {
                  WriteBytes(platform::ProcessScratchFolder("work") / "copy.txt", Bytes("x"));
                  ::_exit(0);  // no clean-up: as killed
                  return 0;
              }),
              0);
    EXPECT_EQ(FolderNames(temp.Path()).size(), 4u);  // notes, other, the running one, the killed one
    EXPECT_EQ(InChild([] {
                  platform::ProcessScratchFolder("work");
                  // Only the running process's folder and this one's are left.
                  int folders = 0;
                  for (const auto& entry : fs::directory_iterator(platform::TempFolder()))
                      folders += entry.path().filename().native().starts_with("work-") &&
                                 entry.path().filename() != "work-notes.txt" &&
                                 entry.path().filename() != "work-other";
                  return folders;
              }),
              2);
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(fs::exists(temp / "work-notes.txt"));
    EXPECT_TRUE(fs::is_directory(temp / "work-other"));
}

}  // namespace
