// scripts/install.sh and the uninstaller undoing it.
#include <QPushButton>

#include "install_record.h"
#include "platform/text.h"
#include "uninstall_fixture.h"

namespace uninstall_test {
namespace {

class InstallScript : public UninstallTest {
protected:
    InstallScript() : binDir_("QBK_BIN_DIR", (Root() / "build bin").string()) {
        const fs::path bin = Root() / "build bin";
        fs::create_directories(bin);
        fs::copy_file(QBK_UNINSTALL_EXE, bin / "Uninstall");
        fs::copy_file(QBK_QBKREG_EXE, bin / "qbkreg");
        Touch(bin / "QBKMaker", "#!/bin/sh\n");
        Touch(bin / "libOmbrevix.so.1");
        fs::create_symlink("libOmbrevix.so.1", bin / "libOmbrevix.so");
        Touch(bin / "QBKResource" / "Background" / "1.jpg");
        fs::create_directories(bin / "Draft");
    }

    int Install(const fs::path& prefix) {
        const int code = RunProgram({"bash", QBK_INSTALL_SCRIPT, prefix.string()}, output_);
        return code;
    }
    std::optional<std::u16string> RecordedFolder() const {
        return Store().GetString(platform::RegistryRoot::CurrentUser, uninstall::kMyComputerKey,
                                 uninstall::kInstallPathValue);
    }

    testing_support::ScopedEnv binDir_;
    std::string output_;
};

TEST_F(InstallScript, InstallThenUninstallLeavesNoFileOfOurs) {
    const fs::path prefix = Root() / "Program Files" / "QBK Maker6.0";
    ASSERT_EQ(Install(prefix), 0) << output_;
    ASSERT_EQ(Install(prefix), 0) << output_;  // installing again over the same folder
    EXPECT_NE(output_.find("nothing to register"), std::string::npos) << output_;

    EXPECT_EQ(RecordedFolder(), platform::Utf8ToUtf16(prefix.string()));
    EXPECT_EQ(NonFolders(prefix), NonFolders(Root() / "build bin"));
    EXPECT_TRUE(fs::is_symlink(prefix / "libOmbrevix.so"));
    EXPECT_EQ(NonFolders(ProgramsFolder()),
              (std::vector<std::string>{"QBK Maker6.0/QBK Maker6.0.desktop",
                                        "QBK Maker6.0/Uninstall QBK Maker6.0.desktop"}));
    const fs::path shortcut = DesktopFolder() / "QBK Maker6.0.desktop";
    ASSERT_TRUE(fs::exists(shortcut));
    EXPECT_NE(fs::status(shortcut).permissions() & fs::perms::owner_exec, fs::perms::none);
    const auto entry = testing_support::ReadBytes(shortcut);
    EXPECT_NE(
        std::string(entry.begin(), entry.end()).find("Exec=\"" + prefix.string() + "/QBKMaker\"\n"),
        std::string::npos);

    testing_support::MessageCapture capture;
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->InstallDir(), platform::Utf8ToUtf16(prefix.string()));
    Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();
    EXPECT_TRUE(capture.Messages().empty());
    EXPECT_TRUE(NonFolders(prefix).empty());
    EXPECT_TRUE(NonFolders(ProgramsFolder()).empty());
    EXPECT_TRUE(NonFolders(DesktopFolder()).empty());
}

struct RegistrationRow {
    const char* name;
    const char* module;          // copied in as libQBKMakerCtl.so
    const char* registerResult;  // what the module's DllRegisterServer answers, or null
    int exitCode;
    const char* said;
    bool registered;
    friend void PrintTo(const RegistrationRow& row, std::ostream* out) { *out << row.name; }
};

class InstallRegistration : public InstallScript,
                            public testing::WithParamInterface<RegistrationRow> {};

TEST_P(InstallRegistration, RegistersTheControlModuleWhenItCan) {
    const RegistrationRow& row = GetParam();
    fs::copy_file(row.module, Root() / "build bin" / "libQBKMakerCtl.so");
    testing_support::ScopedEnv result(
        "QBK_FAKE_REGISTER_RESULT",
        row.registerResult ? std::optional<std::string>(row.registerResult) : std::nullopt);
    EXPECT_EQ(Install(Root() / "program"), row.exitCode) << output_;
    EXPECT_NE(output_.find(row.said), std::string::npos) << output_;
    EXPECT_EQ(Store().KeyExists(platform::RegistryRoot::ClassesRoot, u"QBKTEST.FakeControl.1"),
              row.registered);
}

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

// The uninstaller empties the program folder, so the script will not install over the user's files.
TEST_F(InstallScript, RefusesFoldersTheUninstallerMustNotEmpty) {
    Touch(Root() / "documents" / "novel.txt");
    EXPECT_EQ(Install(Root() / "documents"), 1) << output_;
    testing_support::ScopedEnv home("HOME", (Root() / "home").string());
    fs::create_directories(Root() / "home");
    EXPECT_EQ(Install(Root() / "home"), 1) << output_;
    EXPECT_FALSE(RecordedFolder());
    EXPECT_EQ(NonFolders(Root() / "documents"), std::vector<std::string>{"novel.txt"});
    EXPECT_TRUE(NonFolders(Root() / "home").empty());
}

}  // namespace
}  // namespace uninstall_test
