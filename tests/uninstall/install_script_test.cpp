// scripts/install.sh and the uninstaller undoing it.
#include <QPushButton>
#include <algorithm>

#include "install_record.h"
#include "platform/text.h"
#include "uninstall_fixture.h"

namespace uninstall_test {
namespace {

// Runs the install script on a small build folder made under the test's root, then compares the
// installed files, the menu and desktop entries and the recorded folder with what is expected. The
// constructor fills the build folder and names it in QBK_BIN_DIR; a test may add files to it, then
// calls Install with a prefix and reads the results from the file system and the registry store.
// The round-trip tests go on to click Yes in the uninstall dialog and check what remains. Two
// parameterized suites vary the control module and the prefix.
class InstallScript : public UninstallTest {
protected:
    InstallScript() : binDir_("QBK_BIN_DIR", (Root() / "build bin").string()) {
        const fs::path bin = Root() / "build bin";
        fs::create_directories(bin);
        fs::copy_file(QBK_UNINSTALL_EXE, bin / "Uninstall");
        fs::copy_file(QBK_QBKREG_EXE, bin / "qbkreg");
        // These ten bytes matter: the manifest check below looks for a file row of size 10.
        Touch(bin / "QBKMaker", "#!/bin/sh\n");
        Touch(bin / "libOmbrevix.so.1");
        // The link target is relative, so the link still resolves after both files are copied
        // elsewhere. Its 16 characters are the size expected in the manifest's link row.
        fs::create_symlink("libOmbrevix.so.1", bin / "libOmbrevix.so");
        Touch(bin / "QBKResource" / "Background" / "1.jpg");
        Touch(bin / "config.ini", "[System]\n");
        // An empty folder does not show up in NonFolders, so its removal gets a check of its own
        // after the uninstall.
        fs::create_directories(bin / "Draft");
    }

    // Answers the script's exit code and keeps what it printed in output_, which the assertions
    // search and also print when they fail.
    int Install(const fs::path& prefix) {
        const int code = RunProgram({"bash", QBK_INSTALL_SCRIPT, prefix.string()}, output_);
        return code;
    }
    // Empty when no install has been recorded, which is what the refused prefixes expect.
    std::optional<std::u16string> RecordedFolder() const {
        return Store().GetString(platform::RegistryRoot::CurrentUser, uninstall::kMyComputerKey,
                                 uninstall::kInstallPathValue);
    }

    testing_support::ScopedEnv binDir_;
    std::string output_;
};

// Sorts the joined list because NonFolders is compared with it element by element. Names is a
// copy, so the caller's list keeps its order. Duplicates stay in; a caller whose lists overlap has
// to drop them.
std::vector<std::string> Plus(std::vector<std::string> names,
                              const std::vector<std::string>& more) {
    names.insert(names.end(), more.begin(), more.end());
    std::sort(names.begin(), names.end());
    return names;
}

// Install, install a newer build over it, uninstall with the author's work in the folder,
// install again over what stayed, and finally uninstall to an empty folder.
TEST_F(InstallScript, InstallUninstallAndInstallAgain) {
    const fs::path prefix = Root() / "Program Files" / "QBK Maker6.0";
    const fs::path bin = Root() / "build bin";
    Touch(bin / "QBKResource" / "old.jpg");  // only the first build has it
    ASSERT_EQ(Install(prefix), 0) << output_;
    // Gone from the build but still in the prefix: the second install has to leave it there and
    // keep it in the manifest, or the uninstaller would not know it as an installed file.
    fs::remove(bin / "QBKResource" / "old.jpg");
    ASSERT_EQ(Install(prefix), 0) << output_;  // installing again over the same folder
    // The build folder holds no libQBKMakerCtl.so in this test.
    EXPECT_NE(output_.find("nothing to register"), std::string::npos) << output_;

    EXPECT_EQ(RecordedFolder(), platform::Utf8ToUtf16(prefix.string()));
    // The build no longer has old.jpg, so it is added by hand, together with the manifest that the
    // script writes itself.
    EXPECT_EQ(NonFolders(prefix),
              Plus(NonFolders(bin), {"QBKResource/old.jpg", "install-manifest.txt"}));
    // The link has to arrive as a link, not as a second copy of the library.
    EXPECT_TRUE(fs::is_symlink(prefix / "libOmbrevix.so"));
    const auto manifest = testing_support::ReadBytes(prefix / "install-manifest.txt");
    const std::string manifestText(manifest.begin(), manifest.end());
    EXPECT_NE(manifestText.find("f\t10\t"), std::string::npos) << manifestText;  // QBKMaker
    EXPECT_NE(manifestText.find("\tQBKResource/old.jpg\n"), std::string::npos) << manifestText;
    // A link's size is the length of its target text: "libOmbrevix.so.1" has 16 characters.
    EXPECT_NE(manifestText.find("l\t16\t"), std::string::npos) << manifestText;
    EXPECT_NE(manifestText.find("d\t"), std::string::npos) << manifestText;
    EXPECT_EQ(NonFolders(ProgramsFolder()),
              (std::vector<std::string>{"QBK Maker6.0/QBK Maker6.0.desktop",
                                        "QBK Maker6.0/Uninstall QBK Maker6.0.desktop"}));
    const fs::path shortcut = DesktopFolder() / "QBK Maker6.0.desktop";
    ASSERT_TRUE(fs::exists(shortcut));
    EXPECT_NE(fs::status(shortcut).permissions() & fs::perms::owner_exec, fs::perms::none);
    const auto entry = testing_support::ReadBytes(shortcut);
    // The prefix contains spaces, so the program path has to stand in quotes or the desktop would
    // split it into several arguments. %f is replaced by the file being opened.
    EXPECT_NE(
        std::string(entry.begin(), entry.end())
            .find("Exec=\"" + prefix.string() + "/QBKMaker\" %f\n"),
        std::string::npos);

    // The maker and the author have been at work.
    const std::vector<std::string> authors{"DraftPath/draft.zip", "QBKOUTPath/book.qbk",
                                           "QBKResource/Background/mine.jpg", "config.ini",
                                           "notes.txt"};
    // Of these only config.ini was installed, and it now has other contents; the rest are new.
    // mine.jpg lies beside the installed 1.jpg, so that folder must survive while the installed
    // picture goes.
    for (const std::string& file : authors) Touch(prefix / file, "the author's");
    {
        testing_support::MessageCapture capture;
        auto dialog = MakeDialog();
        EXPECT_EQ(dialog->InstallDir(), platform::Utf8ToUtf16(prefix.string()));
        // The click runs the whole uninstall before it returns, so the checks can follow at once.
        Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();
        EXPECT_EQ(capture.Messages().size(), 1u);  // what stayed
    }
    // The manifest stays as long as other files do. old.jpg is missing from the list, so the
    // uninstaller did remove the file that only the first build had.
    EXPECT_EQ(NonFolders(prefix), Plus(authors, {"install-manifest.txt"}));
    EXPECT_FALSE(fs::exists(prefix / "Draft"));
    EXPECT_TRUE(NonFolders(ProgramsFolder()).empty());
    EXPECT_TRUE(NonFolders(DesktopFolder()).empty());

    // Installing again is welcome over what stayed, and leaves the author's files (and the
    // settings the maker rewrote) alone.
    ASSERT_EQ(Install(prefix), 0) << output_;
    std::vector<std::string> all = Plus(NonFolders(bin), Plus(authors, {"install-manifest.txt"}));
    // config.ini is both in the build and among the author's files, so it appears twice. unique
    // drops only neighbouring duplicates and relies on the order Plus gives.
    all.erase(std::unique(all.begin(), all.end()), all.end());
    EXPECT_EQ(NonFolders(prefix), all);
    const auto settings = testing_support::ReadBytes(prefix / "config.ini");
    EXPECT_EQ(std::string(settings.begin(), settings.end()), "the author's");
    // The uninstaller would keep these again, so they go by hand to let the next uninstall reach
    // an empty folder. The folders follow their files because fs::remove does not delete a folder
    // that still has contents.
    for (const std::string& file : authors) fs::remove(prefix / file);
    fs::remove(prefix / "DraftPath");
    fs::remove(prefix / "QBKOUTPath");
    {
        testing_support::MessageCapture capture;
        auto dialog = MakeDialog();
        Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();
        // Nothing stayed this time, so there is no message, unlike the first uninstall.
        EXPECT_TRUE(capture.Messages().empty());
    }
    // The prefix itself remains, only empty, and the last install shows that such a folder is
    // accepted.
    EXPECT_TRUE(fs::is_empty(prefix));
    ASSERT_EQ(Install(prefix), 0) << output_;
}

// The desktop learns the maker's icon, the book icon and the book type, with the reader's menu
// entry; the uninstaller takes all of it back and leaves what others put beside it.
TEST_F(InstallScript, IconsAndBookTypeComeAndGo) {
    const fs::path prefix = Root() / "Program Files" / "QBK Maker6.0";
    const fs::path bin = Root() / "build bin";
    const fs::path data = Root() / "data";
    // The common build folder has no reader; with this one the script also writes
    // QBKReader.desktop, which the first test's menu list lacks.
    Touch(bin / "QBKReader", "#!/bin/sh\n");
    fs::permissions(bin / "QBKReader", fs::perms::owner_exec, fs::perm_options::add);
    // Uses the project's own type description, found two levels up from the script.
    fs::copy_file(fs::path(QBK_INSTALL_SCRIPT).parent_path().parent_path() / "reader" / "data" /
                      "ombrevix-qbk.xml",
                  bin / "ombrevix-qbk.xml");
    const std::vector<std::string> sizes{"16x16", "48x48", "256x256"};
    for (const std::string& size : sizes) {
        // The contents name the size, so an icon copied into the wrong size folder shows up: the
        // 48x48 one must read "icon 48x48".
        Touch(bin / "icons" / "hicolor" / size / "apps" / "ombrevix-qbkmaker.png", "icon " + size);
        Touch(bin / "icons" / "hicolor" / size / "mimetypes" / "application-x-qbk.png", "book " + size);
    }
    // Lies in a folder the script also installs into, so the uninstaller can neither delete that
    // folder nor clear it out.
    const fs::path others = data / "icons" / "hicolor" / "48x48" / "apps" / "other.png";
    Touch(others, "someone else's");
    ASSERT_EQ(Install(prefix), 0) << output_;

    for (const std::string& size : sizes) {
        const fs::path theme = data / "icons" / "hicolor" / size;
        const auto icon = testing_support::ReadBytes(theme / "apps" / "ombrevix-qbkmaker.png");
        EXPECT_EQ(std::string(icon.begin(), icon.end()), "icon " + size);
        EXPECT_TRUE(fs::is_regular_file(theme / "mimetypes" / "application-x-qbk.png")) << size;
    }
    EXPECT_TRUE(fs::is_regular_file(data / "mime" / "packages" / "ombrevix-qbk.xml"));
    // Project files open in the maker, and made books open in it for editing (the reader stays
    // their default).
    EXPECT_TRUE(fs::is_regular_file(data / "mime" / "packages" / "ombrevix-qbkp.xml"));
    EXPECT_EQ(NonFolders(ProgramsFolder() / "QBK Maker6.0"),
              (std::vector<std::string>{"QBK Maker6.0.desktop", "QBKReader.desktop",
                                        "Uninstall QBK Maker6.0.desktop"}));
    for (const fs::path& entry : {DesktopFolder() / "QBK Maker6.0.desktop",
                                  ProgramsFolder() / "QBK Maker6.0" / "QBK Maker6.0.desktop"}) {
        const auto text = testing_support::ReadBytes(entry);
        // The leading newline ties the match to the start of a line. The icon is given by its
        // theme name, not by a path, so it depends on the files copied into hicolor above.
        EXPECT_NE(std::string(text.begin(), text.end()).find("\nIcon=ombrevix-qbkmaker\n"),
                  std::string::npos)
            << entry;
        EXPECT_NE(std::string(text.begin(), text.end()).find("\nMimeType=application/x-qbk-project;application/x-qbk;\n"),
                  std::string::npos)
            << entry;
    }

    {
        testing_support::MessageCapture capture;
        auto dialog = MakeDialog();
        Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();
    }
    std::vector<std::string> left = NonFolders(data);
    // What the desktop's own tools write (caches, the compiled MIME database) is theirs.
    std::erase_if(left, [](const std::string& name) {
        // Only packages counts under mime: a leftover mime/packages/ombrevix-qbk.xml stays in the
        // list and fails the test, while mime/mime.cache is dropped.
        return name.ends_with("icon-theme.cache") || name == "applications/mimeinfo.cache" ||
               (name.starts_with("mime/") && !name.starts_with("mime/packages/"));
    });
    EXPECT_EQ(left, std::vector<std::string>{"icons/hicolor/48x48/apps/other.png"});
    EXPECT_FALSE(fs::exists(ProgramsFolder() / "QBK Maker6.0"));
}

// One control module to install with, and the exit code, output and registry key expected from it.
struct RegistrationRow {
    const char* name;
    const char* module;          // copied in as libQBKMakerCtl.so
    const char* registerResult;  // what the module's DllRegisterServer answers, or null
    int exitCode;
    const char* said;
    bool registered;
    friend void PrintTo(const RegistrationRow& row, std::ostream* out) { *out << row.name; }
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class InstallRegistration : public InstallScript,
                            public testing::WithParamInterface<RegistrationRow> {};

TEST_P(InstallRegistration, RegistersTheControlModuleWhenItCan) {
    const RegistrationRow& row = GetParam();
    fs::copy_file(row.module, Root() / "build bin" / "libQBKMakerCtl.so");
    // Has to stay set while Install runs, because the module reads it when it is called. Without a
    // value the module writes its key and answers 0.
    testing_support::ScopedEnv result(
        "QBK_FAKE_REGISTER_RESULT",
        row.registerResult ? std::optional<std::string>(row.registerResult) : std::nullopt);
    EXPECT_EQ(Install(Root() / "program"), row.exitCode) << output_;
    EXPECT_NE(output_.find(row.said), std::string::npos) << output_;
    EXPECT_EQ(Store().KeyExists(platform::RegistryRoot::ClassesRoot, u"QBKTEST.FakeControl.1"),
              row.registered);
}

// In the Failing row "0x80040201" is parsed as hexadecimal and returned before the module reaches
// CreateKey, so the script exits with 1 and no key exists. The bare module exports no
// DllRegisterServer, which the script reports without failing.
INSTANTIATE_TEST_SUITE_P(
    Modules, InstallRegistration,
    testing::Values(RegistrationRow{"Registering", QBK_FAKE_CONTROL, nullptr, 0,
                                    "Registered the editor control module", true},
                    RegistrationRow{"WithoutEntryPoint", QBK_FAKE_CONTROL_BARE, nullptr, 0,
                                    "no registration entry point yet", false},
                    RegistrationRow{"Failing", QBK_FAKE_CONTROL, "0x80040201", 1,
                                    "answered 0x80040201", false}),
    [](const testing::TestParamInfo<RegistrationRow>& info) {
        return std::string(info.param.name);
    });

// The script installs only where the uninstaller may work, and not over the user's files;
// what an earlier install left (the author's folders, empty folders) is no obstacle.
struct PrefixRow {
    const char* name;
    const char* prefix;              // "~" the test's home, "@" the test's folder
    std::vector<std::string> files;  // planted first
    int exitCode;
    friend void PrintTo(const PrefixRow& row, std::ostream* out) { *out << row.name; }
};

class InstallPrefix : public InstallScript, public testing::WithParamInterface<PrefixRow> {};

TEST_P(InstallPrefix, InstallsOnlyWhereTheUninstallerMayWork) {
    const PrefixRow& row = GetParam();
    std::string prefix = row.prefix;
    // Only the first character is replaced: "~/.." becomes the home folder followed by "/..", and
    // the script receives it unresolved.
    if (prefix[0] == '~') prefix = HomeFolder().string() + prefix.substr(1);
    if (prefix[0] == '@') prefix = Root().string() + prefix.substr(1);
    for (const std::string& file : row.files) Touch(fs::path(prefix) / file);
    fs::create_directories(fs::path(prefix) / "leftover" / "empty");
    // Taken after planting, so that any difference later comes from the script.
    const auto before = NonFolders(Root());
    EXPECT_EQ(Install(prefix), row.exitCode) << output_;
    // A refusal must come before the script changes anything: no folder recorded, and no file
    // added or removed under the root.
    if (row.exitCode != 0) {
        EXPECT_FALSE(RecordedFolder());
        EXPECT_EQ(NonFolders(Root()), before);
    } else {
        EXPECT_EQ(RecordedFolder(), platform::Utf8ToUtf16(prefix));
        for (const std::string& file : row.files) EXPECT_TRUE(fs::exists(fs::path(prefix) / file));
    }
}

// The last two rows differ in what decides: DraftPath/draft.zip is accepted as a leftover, but
// letter.txt beside it makes the script refuse. Likewise a folder deep inside home is fine, while
// home itself and its parent are not.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, InstallPrefix,
    testing::Values(
        PrefixRow{"UsersFolder", "@/documents", {"novel.txt"}, 1}, PrefixRow{"Home", "~", {}, 1},
        PrefixRow{"ParentOfHome", "~/..", {}, 1}, PrefixRow{"TopLevelFolder", "/tmp", {}, 1},
        PrefixRow{"InsideHome", "~/.local/share/Ombrevix/QBK Maker6.0", {}, 0},
        PrefixRow{"WhatAnUninstallLeft",
                  "@/program",
                  {"DraftPath/draft.zip", "QBKOUTPath/book.qbk", "Reader/QBK/book.qbk",
                   "config.ini", "QBKCache/Tmp1/page.jpg"},
                  0},
        PrefixRow{
            "AuthorsFolderAndAForeignFile", "@/program", {"DraftPath/draft.zip", "letter.txt"}, 1}),
    [](const testing::TestParamInfo<PrefixRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace uninstall_test
