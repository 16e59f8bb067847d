// Running makers: asked about, ended with SIGTERM (SIGKILL after the grace), or left alone.
#include "running_makers.h"

#include <signal.h>
#include <unistd.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "uninstall_fixture.h"

namespace uninstall_test {
namespace {

using namespace std::chrono_literals;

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
        // Others may run it too, for the test that starts it as another user.
        fs::permissions(copy, fs::perms::owner_all | fs::perms::group_exec | fs::perms::group_read |
                                  fs::perms::others_exec | fs::perms::others_read);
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

// The grace is long enough for any machine: a maker that heeds SIGTERM ends well before it,
// and the removal goes on as soon as it has.
TEST_F(RunningMaker, YesEndsEveryMakerAndOnlyMakers) {
    ChildProcess polite(DummyProgram("QBKMaker"), {"60"});
    ChildProcess otherCase(DummyProgram("qbkmaker"), {"60"});
    ChildProcess longer(DummyProgram("QBKMaker2"), {"60"});
    testing_support::MessageCapture capture(platform::kIdYes);
    auto dialog = MakeDialog(/*grace=*/60s);
    Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();

    EXPECT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(polite.EndingSignal(60s), SIGTERM);
    EXPECT_TRUE(otherCase.Running());
    EXPECT_TRUE(longer.Running());
    EXPECT_FALSE(fs::exists(program_ / "QBKMaker"));
    EXPECT_FALSE(Control<QPushButton>(*dialog, uninstall::kIdcFinish)->isHidden());
}

// One that ignores SIGTERM gets SIGKILL once the grace is over.
TEST_F(RunningMaker, StubbornMakerIsKilledAfterTheGrace) {
    ChildProcess stubborn(DummyProgram("QBKMaker"), {"60"}, /*ignoreTerm=*/true);
    uninstall::MakerSearch search;
    search.parent = ::getpid();
    search.grace = 100ms;
    EXPECT_EQ(uninstall::EndRunningMakers(search), 1u);
    EXPECT_EQ(stubborn.EndingSignal(60s), SIGKILL);
}

// Without the test's parent filter the search reads every process of the user; a unique name
// keeps it to this test's child.
TEST_F(RunningMaker, SearchFindsTheProgramByItsFileName) {
    const std::string name = "qbkdummy" + std::to_string(::getpid());
    ChildProcess dummy(DummyProgram(name), {"60"});
    uninstall::MakerSearch search;
    search.exeName = name;
    EXPECT_EQ(uninstall::FindRunningMakers(search), std::vector<pid_t>{dummy.Pid()});
    search.exeName = name.substr(0, name.size() - 1);
    EXPECT_TRUE(uninstall::FindRunningMakers(search).empty());
    // Ended but not yet reaped by this test: no maker any more.
    ::kill(dummy.Pid(), SIGKILL);
    ASSERT_TRUE(dummy.WaitEndedUnreaped());
    search.exeName = name;
    EXPECT_TRUE(uninstall::FindRunningMakers(search).empty());
    EXPECT_EQ(dummy.EndingSignal(60s), SIGKILL);
}

// A maker whose program file was replaced (an update) or removed still runs the old one:
// /proc names it "... (deleted)", and it is still found and ended.
TEST_F(RunningMaker, ReplacedProgramFileIsStillFound) {
    const fs::path program = DummyProgram("QBKMaker");
    ChildProcess replaced(program, {"60"});
    fs::remove(program);
    DummyProgram("QBKMaker");
    ASSERT_TRUE(fs::read_symlink("/proc/" + std::to_string(replaced.Pid()) + "/exe")
                    .string()
                    .ends_with(" (deleted)"));
    uninstall::MakerSearch search;
    search.parent = ::getpid();
    EXPECT_EQ(uninstall::FindRunningMakers(search), std::vector<pid_t>{replaced.Pid()});
    search.grace = 60s;
    EXPECT_EQ(uninstall::EndRunningMakers(search), 1u);
    EXPECT_EQ(replaced.EndingSignal(60s), SIGTERM);
}

// A maker of another user is neither found nor signalled (needs root to start one).
TEST_F(RunningMaker, OtherUsersMakersAreNeverSignalled) {
    if (::geteuid() != 0) GTEST_SKIP() << "starting another user's process needs root";
    ChildProcess foreign(DummyProgram("QBKMaker"), {"60"}, /*ignoreTerm=*/false,
                         /*runAs=*/65534);
    ASSERT_TRUE(foreign.Running());
    uninstall::MakerSearch search;
    search.parent = ::getpid();
    search.grace = 100ms;
    EXPECT_TRUE(uninstall::FindRunningMakers(search).empty());
    EXPECT_EQ(uninstall::EndRunningMakers(search), 0u);  // it signals only what it found
    EXPECT_TRUE(foreign.Running());
}

}  // namespace
}  // namespace uninstall_test
