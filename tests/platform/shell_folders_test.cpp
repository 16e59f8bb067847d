/*
 * Checks how a shell folder's path is chosen, one table row per situation. An absolute path in the
 * registry store wins. Failing that, Programs is built from XDG_DATA_HOME or its default under the
 * home folder, and Desktop comes from XDG_DESKTOP_DIR, user-dirs.dirs or the home folder. The test
 * body must set the environment, the user-dirs file and the store value before it calls
 * platform::ShellFolder, because those are the inputs under test.
 */
#include "platform/shell_folders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/text.h"
#include "test_support.h"

using platform::RegistryRoot;
using platform::RegistryStore;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;

namespace {

// Null and the empty string mean different things here: a null storeValue writes nothing, while ""
// writes an empty value that the lookup must pass over.
struct FolderRow {
    const char* name;
    const char16_t* valueName;
    const char* storeValue;    // in the store under "Shell Folders", or null
    const char* dataHome;      // XDG_DATA_HOME, or null for unset
    const char* desktopEnv;    // XDG_DESKTOP_DIR, or null for unset
    const char* userDirsLine;  // a line of user-dirs.dirs, or null for no file
    const char* expected;      // with "~" for the test's home folder, null for nothing
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its
    // raw bytes.
    friend void PrintTo(const FolderRow& row, std::ostream* out) { *out << row.name; }
};

// Shares its name with the function under test, hence the platform:: qualifier on the call below.
class ShellFolder : public testing::TestWithParam<FolderRow> {};

TEST_P(ShellFolder, StoreValueElseTheXdgFolder) {
    const FolderRow& row = GetParam();
    ScratchDir dir;
    const std::string home = (dir / "home").string();
    ScopedEnv homeEnv("HOME", home);
    // Points into the scratch folder, so the user-dirs.dirs of whoever runs the tests cannot
    // affect a row.
    ScopedEnv configEnv("XDG_CONFIG_HOME", (dir / "config").string());
    ScopedEnv dataEnv("XDG_DATA_HOME",
                      row.dataHome ? std::optional<std::string>(row.dataHome) : std::nullopt);
    ScopedEnv desktopEnv("XDG_DESKTOP_DIR", row.desktopEnv
                                                ? std::optional<std::string>(row.desktopEnv)
                                                : std::nullopt);
    // The config folder is made only for rows with a line, so the other rows also cover a missing
    // folder.
    if (row.userDirsLine) {
        std::filesystem::create_directories(dir / "config");
        // The comment line comes first so that the reader has to skip it. The temporary stream
        // closes at the end of the statement, which puts the text on disk before the lookup.
        std::ofstream(dir / "config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                         << row.userDirsLine << "\n";
    }
    RegistryStore store(dir / "registry");
    if (row.storeValue) {
        ASSERT_TRUE(store.SetString(RegistryRoot::CurrentUser, platform::kShellFoldersKey,
                                    row.valueName, platform::Utf8ToUtf16(row.storeValue)));
    }

    const auto folder = platform::ShellFolder(store, row.valueName);
    // Must return here, since building a std::string from a null expected would be undefined.
    if (row.expected == nullptr) {
        EXPECT_FALSE(folder);
        return;
    }
    std::string expected = row.expected;
    // Only the tilde is dropped: "~/Desktop" with home "/t/home" becomes "/t/home/Desktop".
    if (expected.front() == '~') expected = home + expected.substr(1);
    EXPECT_EQ(folder, platform::Utf8ToUtf16(expected));
}

// Some rows differ in one detail: "/data/" must not give a doubled slash, "programs" must match in
// lower case, and DesktopDefault has a user-dirs file that names only the music folder.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShellFolder,
    testing::Values(
        FolderRow{"StoreValueWins", u"Programs", "/menu", "/data", nullptr, nullptr, "/menu"},
        FolderRow{"RelativeStoreValueIgnored", u"Programs", "menu", "/data", nullptr, nullptr,
                  "/data/applications"},
        FolderRow{"EmptyStoreValueIgnored", u"Desktop", "", nullptr, "/desk", nullptr, "/desk"},
        FolderRow{"ProgramsFromXdgDataHome", u"Programs", nullptr, "/data/", nullptr, nullptr,
                  "/data/applications"},
        FolderRow{"ProgramsDefault", u"programs", nullptr, nullptr, nullptr, nullptr,
                  "~/.local/share/applications"},
        FolderRow{"RelativeDataHomeIgnored", u"Programs", nullptr, "data", nullptr, nullptr,
                  "~/.local/share/applications"},
        FolderRow{"DesktopFromEnvironment", u"Desktop", nullptr, nullptr, "/desk", nullptr,
                  "/desk"},
        FolderRow{"DesktopFromUserDirs", u"Desktop", nullptr, nullptr, nullptr,
                  "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"", "~/Schreibtisch"},
        FolderRow{"DesktopAbsoluteInUserDirs", u"Desktop", nullptr, nullptr, nullptr,
                  "XDG_DESKTOP_DIR=\"/srv/desk\"", "/srv/desk"},
        FolderRow{"DesktopDefault", u"Desktop", nullptr, nullptr, nullptr,
                  "XDG_MUSIC_DIR=\"$HOME/Music\"", "~/Desktop"},
        FolderRow{"OtherNamesOnlyFromTheStore", u"Personal", nullptr, nullptr, nullptr, nullptr,
                  nullptr}),
    [](const testing::TestParamInfo<FolderRow>& info) { return std::string(info.param.name); });

}  // namespace
