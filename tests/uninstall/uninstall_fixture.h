// The uninstaller suite's fixture: a temporary registry root, menu and desktop folders, and
// child processes the tests start and end.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QString>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry_store.h"
#include "test_support.h"
#include "uninstall_dialog.h"

namespace uninstall_test {

namespace fs = std::filesystem;

// HOME is the test's own "home" folder.
class UninstallTest : public testing::Test {
protected:
    UninstallTest();

    const fs::path& Root() const { return scratch_.Path(); }
    fs::path RegistryFolder() const { return Root() / "registry"; }
    fs::path ProgramsFolder() const { return Root() / "data" / "applications"; }
    fs::path DesktopFolder() const { return Root() / "Desktop"; }
    fs::path HomeFolder() const { return Root() / "home"; }
    platform::RegistryStore Store() const { return platform::RegistryStore(RegistryFolder()); }

    // Records the program folder as the installation does.
    void RecordInstallDir(const fs::path& folder) const;
    // A dialog reading this test's registry; only this test's own children count as makers.
    std::unique_ptr<uninstall::UninstallDialog> MakeDialog(
        std::chrono::milliseconds grace = std::chrono::milliseconds(2000)) const;

private:
    testing_support::ScratchDir scratch_;
    testing_support::ScopedEnv registry_;
    testing_support::ScopedEnv dataHome_;
    testing_support::ScopedEnv desktop_;
    testing_support::ScopedEnv configHome_;
    testing_support::ScopedEnv language_;
    testing_support::ScopedEnv home_;
};

// The control with the given id.
template <typename Widget>
Widget* Control(const uninstall::UninstallDialog& dialog, uninstall::ControlId id) {
    auto* widget = dialog.findChild<Widget*>(QString::number(id));
    EXPECT_NE(widget, nullptr) << "no control " << id;
    return widget;
}

// Creates a file and its folders.
void Touch(const fs::path& file, const std::string& content = "x");
// The files and links under a folder (never following links), relative, sorted.
std::vector<std::string> NonFolders(const fs::path& folder);
// Writes the manifest of everything now in folder, as scripts/install.sh writes it.
void WriteManifestOf(const fs::path& folder);

// A program started by the test; killed and reaped at the end if still there.
class ChildProcess {
public:
    // ignoreTerm starts the program with SIGTERM ignored (it survives a polite request);
    // runAs starts it as that user (and group) id, which needs root.
    ChildProcess(const fs::path& program, const std::vector<std::string>& args,
                 bool ignoreTerm = false, std::optional<uid_t> runAs = std::nullopt);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // True while the program has not ended.
    bool Running();
    // The signal that ended the program, waiting up to timeout; nothing if it is still running
    // or ended by itself.
    std::optional<int> EndingSignal(std::chrono::milliseconds timeout);
    // Waits up to timeout for the program to end, without reaping it (it stays a zombie, as an
    // ended process does until its parent looks). Answers whether it ended.
    bool WaitEndedUnreaped(std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a program to its end; answers its exit code (-1 when it did not exit normally) and
// puts its standard output and error into output.
int RunProgram(const std::vector<std::string>& argv, std::string& output);

}  // namespace uninstall_test
