// Which entries the removal lists, and that deleting them never reaches outside the folder.
#include "removals.h"

#include <algorithm>

#include "uninstall_fixture.h"

namespace uninstall_test {
namespace {

std::vector<std::string> Relative(const std::vector<fs::path>& list, const fs::path& base) {
    std::vector<std::string> names;
    for (const auto& path : list) names.push_back(path.lexically_relative(base).string());
    return names;
}

TEST(CollectRemovals, NestedFileComesBeforeTheFolderHoldingOnlyFolders) {
    testing_support::ScratchDir dir;
    Touch(dir / "A" / "B" / "file.txt");
    const auto list = uninstall::CollectRemovals(dir.Path());
    EXPECT_EQ(Relative(list, dir.Path()), (std::vector<std::string>{"A/B/file.txt", "A"}));
    for (const auto& entry : list) EXPECT_TRUE(uninstall::DeleteRemoval(dir.Path(), entry));
    EXPECT_FALSE(fs::exists(dir / "A"));  // B went with A
    EXPECT_TRUE(fs::is_directory(dir.Path()));
}

struct TreeRow {
    const char* name;
    std::vector<std::string> files;     // created with their folders
    std::vector<std::string> folders;   // created empty
    std::vector<std::string> links;     // "name>target", target relative to the test's folder
    std::vector<std::string> expected;  // sorted
    friend void PrintTo(const TreeRow& row, std::ostream* out) { *out << row.name; }
};

class CollectRemovalsTree : public testing::TestWithParam<TreeRow> {};

TEST_P(CollectRemovalsTree, ListsFilesLinksAndFoldersWithoutFiles) {
    const TreeRow& row = GetParam();
    testing_support::ScratchDir dir;
    const fs::path program = dir / "program";
    fs::create_directories(program);
    Touch(dir / "outside" / "keep.txt");
    for (const auto& file : row.files) Touch(program / file);
    for (const auto& folder : row.folders) fs::create_directories(program / folder);
    for (const auto& link : row.links) {
        const auto split = link.find('>');
        fs::create_symlink(dir / link.substr(split + 1), program / link.substr(0, split));
    }
    auto names = Relative(uninstall::CollectRemovals(program), program);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, CollectRemovalsTree,
    testing::Values(TreeRow{"EmptyProgramFolder", {}, {}, {}, {}},
                    TreeRow{"FolderHoldingAFileStays",
                            {"lib/a.so", "lib/sub/b.so"},
                            {},
                            {},
                            {"lib/a.so", "lib/sub/b.so"}},
                    TreeRow{"EmptyFoldersListedWhole",
                            {"top.txt"},
                            {"E", "F/G", "F/H"},
                            {},
                            {"E", "F", "F/G", "F/H", "top.txt"}},
                    TreeRow{"LinksAreEntriesNeverSearched",
                            {},
                            {"data"},
                            {"data/folder>outside", "file>outside/keep.txt", "dangling>missing"},
                            {"dangling", "data/folder", "file"}},
                    TreeRow{
                        "UnicodeAndSpaces", {"皮肤 GB/按钮.png"}, {}, {}, {"皮肤 GB/按钮.png"}}),
    [](const testing::TestParamInfo<TreeRow>& info) { return std::string(info.param.name); });

// A folder swapped for a link between listing and deleting leads nowhere.
TEST(DeleteRemoval, NeverFollowsALinkOutOfTheFolder) {
    testing_support::ScratchDir dir;
    const fs::path program = dir / "program";
    Touch(program / "A" / "B" / "file.txt");
    Touch(dir / "outside" / "B" / "file.txt");
    const auto list = uninstall::CollectRemovals(program);
    ASSERT_EQ(list.size(), 2u);
    fs::rename(program / "A", dir / "A moved");
    fs::create_symlink(dir / "outside", program / "A");

    EXPECT_FALSE(uninstall::DeleteRemoval(program, list[0]));  // A/B/file.txt through the link
    EXPECT_TRUE(fs::exists(dir / "outside" / "B" / "file.txt"));
    EXPECT_TRUE(uninstall::DeleteRemoval(program, list[1]));  // A: the link itself
    EXPECT_FALSE(fs::exists(fs::symlink_status(program / "A")));
    EXPECT_TRUE(fs::exists(dir / "outside" / "B" / "file.txt"));
    // Paths outside the folder are refused outright.
    EXPECT_FALSE(uninstall::DeleteRemoval(program, dir / "outside" / "B"));
    EXPECT_FALSE(uninstall::DeleteRemoval(program, program / ".." / "outside"));
    EXPECT_TRUE(fs::exists(dir / "outside" / "B" / "file.txt"));
}

TEST(IsRemovableProgramFolder, RefusesRootHomeAndRelativeFolders) {
    testing_support::ScratchDir dir;
    testing_support::ScopedEnv home("HOME", (dir / "home").string());
    fs::create_directories(dir / "home");
    EXPECT_TRUE(uninstall::IsRemovableProgramFolder(dir / "program"));
    EXPECT_FALSE(uninstall::IsRemovableProgramFolder("/"));
    EXPECT_FALSE(uninstall::IsRemovableProgramFolder("/usr/.."));
    EXPECT_FALSE(uninstall::IsRemovableProgramFolder(dir / "home/"));
    EXPECT_FALSE(uninstall::IsRemovableProgramFolder("relative/QBK Maker6.0"));
    EXPECT_FALSE(uninstall::IsRemovableProgramFolder(""));
}

}  // namespace
}  // namespace uninstall_test
