// The manifest, what deleting an installed entry may touch, and which program folders the
// uninstaller refuses.
#include "removals.h"

#include <sys/stat.h>

#include <algorithm>

#include "uninstall_fixture.h"

namespace uninstall_test {
namespace {

using Kind = uninstall::InstalledEntry::Kind;

std::vector<std::string> Paths(const std::vector<uninstall::InstalledEntry>& entries) {
    std::vector<std::string> paths;
    for (const auto& entry : entries) paths.push_back(entry.relative.string());
    return paths;
}

TEST(ReadManifest, TakesOnlyPathsInsideTheFolder) {
    testing_support::ScratchDir dir;
    EXPECT_FALSE(uninstall::ReadManifest(dir.Path()));  // none: an install from before
    Touch(dir / "install-manifest.txt",
          "# header\n"
          "f\t12\t1700000000.5\tQBKMaker\n"
          "d\t4096\t1700000000\tQBKResource\n"
          "l\t16\t1700000000\tlibOmbrevix.so\n"
          "f\t3\t1700000000\tname\twith tab.txt\n"
          "f\t1\t1\t../outside.txt\n"
          "f\t1\t1\t/etc/passwd\n"
          "f\t1\t1\tQBKResource/../../up.txt\n"
          "d\t1\t1\t.\n"
          "p\t0\t0\tfifo\n"
          "f\t1\t1\tinstall-manifest.txt\n"
          "broken line\n");
    const auto entries = uninstall::ReadManifest(dir.Path());
    ASSERT_TRUE(entries);
    EXPECT_EQ(Paths(*entries), (std::vector<std::string>{"QBKMaker", "QBKResource",
                                                         "libOmbrevix.so", "name\twith tab.txt"}));
    EXPECT_EQ((*entries)[0].kind, Kind::File);
    EXPECT_EQ((*entries)[0].size, 12u);
    EXPECT_EQ((*entries)[0].mtime, 1700000000);
    EXPECT_EQ((*entries)[1].kind, Kind::Folder);
    EXPECT_EQ((*entries)[2].kind, Kind::Link);
    // A manifest that is a link is no manifest of ours.
    fs::rename(dir / "install-manifest.txt", dir / "elsewhere.txt");
    fs::create_symlink(dir / "elsewhere.txt", dir / "install-manifest.txt");
    EXPECT_FALSE(uninstall::ReadManifest(dir.Path()));
}

TEST(RemovalOrder, FilesFirstThenFoldersDeepestFirst) {
    const std::vector<uninstall::InstalledEntry> entries{
        {Kind::Folder, "A", {}, {}},   {Kind::Folder, "A/B", {}, {}},
        {Kind::File, "A/B/f", {}, {}}, {Kind::Folder, "C", {}, {}},
        {Kind::Link, "A/l", {}, {}},   {Kind::Folder, "A/B/D", {}, {}}};
    EXPECT_EQ(Paths(uninstall::RemovalOrder(entries)),
              (std::vector<std::string>{"A/B/f", "A/l", "A/B/D", "A/B", "A", "C"}));
}

// Only what is still as installed goes.
TEST(DeleteInstalled, TakesOnlyWhatIsStillAsInstalled) {
    testing_support::ScratchDir dir;
    const fs::path program = dir / "program";
    Touch(program / "same.txt", "abc");
    Touch(program / "changed.txt", "abc");
    Touch(program / "now a folder" / "mine.txt");
    Touch(program / "full" / "mine.txt");
    fs::create_directories(program / "empty");
    Touch(dir / "outside" / "keep.txt");
    fs::create_symlink(dir / "outside", program / "link");
    struct stat info {};
    ASSERT_EQ(::lstat((program / "same.txt").c_str(), &info), 0);
    const std::int64_t mtime = info.st_mtim.tv_sec;
    Touch(program / "changed.txt", "abcd");

    struct Row {
        uninstall::InstalledEntry entry;
        bool gone;
    };
    const Row rows[] = {
        {{Kind::File, "same.txt", 3, mtime}, true},
        {{Kind::File, "changed.txt", 3, mtime}, false},   // the size changed
        {{Kind::File, "now a folder", 3, mtime}, false},  // no file any more
        {{Kind::Folder, "full", {}, {}}, false},          // holds the author's file
        {{Kind::Folder, "empty", {}, {}}, true},
        {{Kind::Folder, "link", {}, {}}, false},        // a link is no folder
        {{Kind::File, "link/keep.txt", 1, {}}, false},  // not through a link
        {{Kind::Link, "link", {}, {}}, true},
        {{Kind::File, "missing.txt", 1, {}}, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(uninstall::DeleteInstalled(program, row.entry), row.gone) << row.entry.relative;
    EXPECT_EQ(NonFolders(program),
              (std::vector<std::string>{"changed.txt", "full/mine.txt", "now a folder/mine.txt"}));
    EXPECT_EQ(NonFolders(dir / "outside"), std::vector<std::string>{"keep.txt"});
    // A modification time of its own keeps a file of the same size.
    Touch(program / "touched.txt", "abc");
    EXPECT_FALSE(uninstall::DeleteInstalled(program, {Kind::File, "touched.txt", 3, mtime - 10}));
}

// A folder swapped for a link between listing and deleting leads nowhere.
TEST(DeleteInstalled, NeverFollowsAFolderSwappedForALink) {
    testing_support::ScratchDir dir;
    const fs::path program = dir / "program";
    Touch(program / "A" / "file.txt");
    Touch(dir / "outside" / "file.txt");
    fs::rename(program / "A", dir / "A moved");
    fs::create_symlink(dir / "outside", program / "A");
    EXPECT_FALSE(uninstall::DeleteInstalled(program, {Kind::File, "A/file.txt", {}, {}}));
    EXPECT_TRUE(fs::exists(dir / "outside" / "file.txt"));
}

TEST(IsRemovableProgramFolder, RefusesSystemFoldersHomeAndWhatHoldsIt) {
    testing_support::ScratchDir dir;
    testing_support::ScopedEnv home("HOME", (dir / "home" / "user").string());
    fs::create_directories(dir / "home" / "user");
    const std::pair<fs::path, bool> rows[] = {
        {dir / "program", true},
        {dir / "home" / "user" / ".local/share", true},  // inside home is fine
        {dir / "home" / "user" / "QBK Maker6.0", true},
        {"/opt/Ombrevix", true},
        {"/", false},
        {"/usr/..", false},
        {"/usr", false},
        {"/tmp/", false},
        {"/home", false},
        {dir / "home" / "user", false},
        {dir / "home" / "user/", false},
        {dir / "home" / "user" / "..", false},
        {dir / "home", false},
        {dir.Path(), false},
        {"relative/QBK Maker6.0", false},
        {"", false},
    };
    for (const auto& [folder, removable] : rows)
        EXPECT_EQ(uninstall::IsRemovableProgramFolder(folder), removable) << folder;
}

// Without a manifest the program's own names go, and only they: a name the build puts into
// its program folder that the list does not know would be left behind, so every top-level
// entry of build/bin must match it (or be settings, which the author's changes make theirs).
TEST(ProgramFileNames, CoverEverythingTheBuildPutsIntoItsProgramFolder) {
    std::error_code error;
    std::size_t seen = 0;
    for (fs::directory_iterator it(QBK_PROGRAM_DIR, error), end; !error && it != end;
         it.increment(error), ++seen) {
        const fs::path name = it->path().filename();
        EXPECT_TRUE(uninstall::IsProgramFileName(name.string()) || uninstall::IsAuthorsPath(name))
            << name << " is missing from the uninstaller's program file names";
    }
    EXPECT_GT(seen, 0u);
    for (const char* name : {"DraftPath", "QBKOUTPath", "QBKCache", "config.ini", "Language.sys",
                             "notes.txt", ".hidden.so", "install-manifest.txt"})
        EXPECT_FALSE(uninstall::IsProgramFileName(name)) << name;
    EXPECT_TRUE(uninstall::IsAuthorsPath("Reader/QBK/book.qbk"));
    EXPECT_FALSE(uninstall::IsAuthorsPath("Reader/QBKReader"));
    EXPECT_FALSE(uninstall::IsAuthorsPath("DraftPathX"));
}

}  // namespace
}  // namespace uninstall_test
