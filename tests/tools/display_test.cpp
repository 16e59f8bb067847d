// The programs that show movies, run as an author runs them: on an X display (Xvfb, the xcb
// platform) with the web engine on, where an offscreen run hides what a display brings out.
// The reader plays a Flash book; the maker plays a movie, makes a Flash book's cover, closes
// its window and ends with every process it started; qbkscript composes a Flash book.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QUuid>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchDir;

const std::string kProgramFolder = QBK_PROGRAM_FOLDER "/";

struct Outcome {
    bool ended = false;  // by itself, within the time given
    int status = -1;     // exit code, or -signal
    std::string errors;  // what it wrote to stderr
};

std::string ReadText(const fs::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The processes whose environment holds marker: the program and every process it started.
std::vector<pid_t> ProcessesMarked(const std::string& marker) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string environment = ReadText(entry.path() / "environ");
        if (environment.find(marker) != std::string::npos) found.push_back(std::stoi(name));
    }
    return found;
}

// Runs program under xvfb-run on the xcb platform with the web engine on and the variables
// given; waits up to seconds for it to end by itself (then kills what is left).
class OnDisplay : public testing::Test {
protected:
    Outcome Run(std::vector<std::string> arguments, std::vector<std::string> variables, int seconds) {
        marker_ = "QBK_DISPLAY_TEST=" + QUuid::createUuid().toString(QUuid::Id128).toStdString();
        std::vector<std::string> command{"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x800x24", "/usr/bin/env",
                                         marker_,
                                         "QT_QPA_PLATFORM=xcb",
                                         "QBK_FLASH_ENGINE=" QBK_FLASH_ENGINE_MODULE,
                                         "QBK_REGISTRY_DIR=" + (dir_.Path() / "registry").string(),
                                         "XDG_CONFIG_HOME=" + (dir_.Path() / "config").string(),
                                         "XDG_DATA_HOME=" + (dir_.Path() / "data").string(),
                                         "XDG_CACHE_HOME=" + (dir_.Path() / "cache").string()};
        if (::geteuid() == 0) command.push_back("QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu");
        command.insert(command.end(), variables.begin(), variables.end());
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& part : command) argv.push_back(part.data());
        argv.push_back(nullptr);
        const std::string errors = (dir_.Path() / "stderr.txt").string();
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        Outcome outcome;
        const int spawned = ::posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (spawned != 0) return outcome;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                for (pid_t left : ProcessesMarked(marker_)) ::kill(left, SIGKILL);
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                outcome.errors = ReadText(errors);
                return outcome;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        outcome.ended = true;
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        outcome.errors = ReadText(errors);
        return outcome;
    }

    // Processes the run left behind, after a moment for them to go.
    std::vector<pid_t> LeftBehind() {
        for (int i = 0; i < 50 && !ProcessesMarked(marker_).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::vector<pid_t> left = ProcessesMarked(marker_);
        for (pid_t pid : left) ::kill(pid, SIGKILL);
        return left;
    }

    static int PixelsNear(const QImage& picture, QRgb colour) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                count += std::abs(qRed(p) - qRed(colour)) < 24 && std::abs(qGreen(p) - qGreen(colour)) < 24 &&
                         std::abs(qBlue(p) - qBlue(colour)) < 24;
            }
        return count;
    }

    ScratchDir dir_;
    std::string marker_;
};

// The reader on a display used to end with a segmentation fault as it started the web engine:
// it now plays the book's movie (the sample: a sky over green ground) and ends cleanly.
TEST_F(OnDisplay, TheReaderPlaysAFlashBook) {
    const std::string book = (dir_.Path() / "sample.qbk").string();
    const Outcome wrapped = Run({kProgramFolder + "qbk", "wrap", kProgramFolder + "samples/sample.swf", "-o", book}, {}, 60);
    ASSERT_TRUE(wrapped.ended && wrapped.status == 0) << wrapped.errors;
    const std::string picture = (dir_.Path() / "reader.png").string();
    const Outcome read = Run({kProgramFolder + "QBKReader", book},
                             {"QBK_SCREENSHOT=" + picture, "QBK_READER_DIR=" + dir_.Path().string()}, 240);
    ASSERT_TRUE(read.ended) << "the reader did not end\n" << read.errors;
    EXPECT_EQ(read.status, 0) << read.errors;
    EXPECT_EQ(read.errors.find("WebEngineContext used before"), std::string::npos) << read.errors;
    EXPECT_EQ(read.errors.find("showing a poster"), std::string::npos) << read.errors;
    const QImage shown(QString::fromStdString(picture));
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(PixelsNear(shown, qRgb(0x4C, 0xAF, 0x50)), 2000) << "the movie's green ground is not on screen";
    EXPECT_TRUE(LeftBehind().empty());
}

// After a movie played in the Flash book's editing step and the make step drew its cover, the
// author closes the window (Exit, then OK): the maker ends, and no engine process stays.
TEST_F(OnDisplay, TheMakerEndsWhenItsWindowCloses) {
    const std::string picture = (dir_.Path() / "maker.png").string();
    const Outcome made = Run({kProgramFolder + "QBKMaker"},
                             {"QBK_SCREENSHOT=" + picture, "QBK_SCREENSHOT_STEP=3:2",
                              "QBK_SCREENSHOT_IMPORT=" QBK_TEST_MOVIES "/colours.swf", "QBK_CLOSE_WINDOW=1",
                              "LANG=en_US.UTF-8", "LC_ALL="},
                             300);
    ASSERT_TRUE(made.ended) << "the maker's process stayed after its window closed\n" << made.errors;
    EXPECT_EQ(made.status, 0) << made.errors;
    EXPECT_EQ(made.errors.find("showing a poster"), std::string::npos) << made.errors;
    EXPECT_FALSE(QImage(QString::fromStdString(picture)).isNull());
    EXPECT_TRUE(LeftBehind().empty()) << "engine processes outlived the maker";
}

// qbkscript composes a Flash book on a display as it does offscreen.
TEST_F(OnDisplay, QbkscriptComposesAFlashBook) {
    const std::string out = dir_.Path().string() + "/";
    const Outcome run = Run({kProgramFolder + "qbkscript", "-D", "OutDir=" + out,
                             kProgramFolder + "scripts/flash-book.qbks"},
                            {}, 240);
    ASSERT_TRUE(run.ended) << run.errors;
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("WebEngineContext used before"), std::string::npos) << run.errors;
    EXPECT_TRUE(fs::exists(out + "sample-flash.qbk")) << run.errors;
    EXPECT_TRUE(LeftBehind().empty());
}

}  // namespace
