// Running makers: asked about, ended with SIGTERM (SIGKILL after the grace), or left alone.
#include "running_makers.h"

#include <signal.h>
#include <unistd.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>

#include "uninstall_fixture.h"

namespace uninstall_test {
namespace {

using namespace std::chrono_literals;

// Waits, at most 5 s, until done() holds; answers whether it did.
bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

// The program a process runs (empty once it is gone or before it could be read).
fs::path ProgramOf(pid_t pid) {
    std::error_code error;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
}

// The state letter of a process ('Z' once it has ended and waits to be reaped), or 0.
char StateOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '\0';
}

// Waits until each child runs its own program (not yet this test's copy before exec).
void AwaitPrograms(std::initializer_list<const ChildProcess*> children, const fs::path& folder) {
    const fs::path real = fs::weakly_canonical(folder);
    for (const ChildProcess* child : children)
        ASSERT_TRUE(WaitFor([&] { return ProgramOf(child->Pid()).parent_path() == real; }))
            << child->Pid();
}

class RunningMaker : public UninstallTest {
protected:
    RunningMaker() {
        RecordInstallDir(program_);
        Touch(program_ / "QBKMaker");
    }

    // A copy of sleep under the given name, started from this test's own folder.
    fs::path DummyProgram(const std::string& name) const {
        const fs::path copy = Root() / "bin" / name;
        fs::create_directories(copy.parent_path());
        if (!fs::exists(copy)) fs::copy_file("/bin/sleep", copy);
        fs::permissions(copy, fs::perms::owner_all);
        return copy;
    }

    fs::path program_ = Root() / "program";
};

TEST_F(RunningMaker, NoLeavesTheMakerRunningAndTheDialogAsItWas) {
    ChildProcess maker(DummyProgram("QBKMaker"), {"60"});
    testing_support::MessageCapture capture(platform::kIdNo);
    auto dialog = MakeDialog();
    Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();

    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].caption, u"QBK Maker6.0 Setup");
    EXPECT_EQ(capture.Messages()[0].text,
              u"Uninstall program detect old version QBK Maker6.0 in running. Setup will close "
              u"current program to finish this operation");
    EXPECT_EQ(capture.Messages()[0].type, platform::kMbYesNo | platform::kMbIconInformation);
    EXPECT_TRUE(maker.Running());
    EXPECT_FALSE(Control<QLabel>(*dialog, uninstall::kIdcQuestion)->isHidden());
    EXPECT_FALSE(Control<QPushButton>(*dialog, uninstall::kIdcYes)->isHidden());
    EXPECT_TRUE(Control<QProgressBar>(*dialog, uninstall::kIdcProgress)->isHidden());
    EXPECT_TRUE(fs::exists(program_ / "QBKMaker"));
}

TEST_F(RunningMaker, YesEndsEveryMakerAndOnlyMakers) {
    ChildProcess polite(DummyProgram("QBKMaker"), {"60"});
    ChildProcess stubborn(DummyProgram("QBKMaker"), {"60"}, /*ignoreTerm=*/true);
    ChildProcess otherCase(DummyProgram("qbkmaker"), {"60"});
    ChildProcess longer(DummyProgram("QBKMaker2"), {"60"});
    AwaitPrograms({&polite, &stubborn, &otherCase, &longer}, Root() / "bin");
    testing_support::MessageCapture capture(platform::kIdYes);
    // The grace leaves a loaded machine time to deliver SIGTERM before SIGKILL follows.
    auto dialog = MakeDialog(/*grace=*/1500ms);
    Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();

    EXPECT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(polite.EndingSignal(5s), SIGTERM);
    EXPECT_EQ(stubborn.EndingSignal(5s), SIGKILL);
    EXPECT_TRUE(otherCase.Running());
    EXPECT_TRUE(longer.Running());
    EXPECT_FALSE(fs::exists(program_ / "QBKMaker"));
    EXPECT_FALSE(Control<QPushButton>(*dialog, uninstall::kIdcFinish)->isHidden());
}

// Without the test's parent filter the search reads every process of the user; a unique name
// keeps it to this test's child.
TEST_F(RunningMaker, SearchFindsTheProgramByItsFileName) {
    const std::string name = "qbkdummy" + std::to_string(::getpid());
    ChildProcess dummy(DummyProgram(name), {"60"});
    AwaitPrograms({&dummy}, Root() / "bin");
    uninstall::MakerSearch search;
    search.exeName = name;
    EXPECT_EQ(uninstall::FindRunningMakers(search), std::vector<pid_t>{dummy.Pid()});
    search.exeName = name.substr(0, name.size() - 1);
    EXPECT_TRUE(uninstall::FindRunningMakers(search).empty());
    // Ended but not yet reaped by this test: no maker any more.
    ::kill(dummy.Pid(), SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return StateOf(dummy.Pid()) == 'Z'; }));
    search.exeName = name;
    EXPECT_TRUE(uninstall::FindRunningMakers(search).empty());
    EXPECT_EQ(dummy.EndingSignal(2s), SIGKILL);
}

}  // namespace
}  // namespace uninstall_test
