/*
 * Gives uninstall tests a home of their own and real processes to act on. The constructor points
 * environment variables at folders under one scratch directory, which also holds the registry
 * store. Touch lays out files, WriteManifestOf records them as they then stand, and NonFolders
 * lists what is left afterwards. ChildProcess forks a program and keeps its wait status in
 * status_, which Running fills and the other methods consult.
 */
#include "uninstall_fixture.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "install_record.h"
#include "platform/text.h"

namespace uninstall_test {

// scratch_ is declared before the environment members, so its path exists when they are built and
// outlives them on the way down.
UninstallTest::UninstallTest()
    : registry_("QBK_REGISTRY_DIR", (scratch_.Path() / "registry").string()),
      dataHome_("XDG_DATA_HOME", (scratch_.Path() / "data").string()),
      desktop_("XDG_DESKTOP_DIR", (scratch_.Path() / "Desktop").string()),
      configHome_("XDG_CONFIG_HOME", (scratch_.Path() / "config").string()),
      language_("LC_ALL", "C"),
      home_("HOME", (scratch_.Path() / "home").string()) {
    fs::create_directories(HomeFolder());
}

void UninstallTest::RecordInstallDir(const fs::path& folder) const {
    ASSERT_TRUE(Store().SetString(platform::RegistryRoot::CurrentUser, uninstall::kMyComputerKey,
                                  uninstall::kInstallPathValue,
                                  platform::Utf8ToUtf16(folder.string())));
}

std::unique_ptr<uninstall::UninstallDialog> UninstallTest::MakeDialog(
    std::chrono::milliseconds grace) const {
    auto dialog = std::make_unique<uninstall::UninstallDialog>(Store());
    uninstall::MakerSearch search;
    search.parent = ::getpid();
    search.grace = grace;
    dialog->SetMakerSearch(search);
    return dialog;
}

void Touch(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    // The temporary stream is flushed and closed at the end of the statement, so a following lstat
    // sees the full size.
    std::ofstream(file, std::ios::binary) << content;
}

std::vector<std::string> NonFolders(const fs::path& folder) {
    std::vector<std::string> found;
    // A missing or unreadable folder ends the loop through error and gives an empty or shorter
    // list instead of an exception.
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (it->symlink_status().type() != fs::file_type::directory)
            found.push_back(it->path().lexically_relative(folder).string());
    std::sort(found.begin(), found.end());
    return found;
}

void WriteManifestOf(const fs::path& folder) {
    std::string lines = "# QBK Maker6.0 install manifest: TYPE SIZE MTIME PATH, tab-separated\n";
    // The manifest is written after the walk, so a fresh one does not list itself.
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
        struct stat info {};
        ASSERT_EQ(::lstat(it->path().c_str(), &info), 0);
        const char type = S_ISDIR(info.st_mode) ? 'd' : S_ISLNK(info.st_mode) ? 'l' : 'f';
        lines += std::string(1, type) + "\t" + std::to_string(info.st_size) + "\t" +
                 std::to_string(info.st_mtim.tv_sec) + ".25\t" +
                 it->path().lexically_relative(folder).string() + "\n";
    }
    Touch(folder / "install-manifest.txt", lines);
}

namespace {

// The pointers reach into args, so args must outlive the result and stay unchanged; exec needs the
// closing null.
std::vector<char*> ArgvOf(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

ChildProcess::ChildProcess(const fs::path& program, const std::vector<std::string>& args,
                           bool ignoreTerm, std::optional<uid_t> runAs) {
    std::vector<std::string> all{program.filename().string()};
    all.insert(all.end(), args.begin(), args.end());
    std::string path = program.string();
    // Built before the fork, as allocating memory in the child is not async-signal-safe.
    std::vector<char*> argv = ArgvOf(all);
    // Opened here, so a child that has become another user still runs this very file.
    const int programFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    pid_ = ::fork();
    if (pid_ == 0) {  // only async-signal-safe calls until exec
        // An ignored signal stays ignored across exec, whereas a handler would be reset.
        if (ignoreTerm) ::signal(SIGTERM, SIG_IGN);
        if (runAs) {
            // Groups go first and the user id last: once setuid has given up root, the other two
            // calls would fail.
            if (::setgroups(0, nullptr) != 0 || ::setgid(*runAs) != 0 || ::setuid(*runAs) != 0)
                ::_exit(126);
        }
        ::fexecve(programFd, argv.data(), environ);
        ::_exit(127);
    }
    if (programFd >= 0) ::close(programFd);
    EXPECT_GT(pid_, 0) << "fork failed";
    // Until the child has reached its program it still runs under the test's name, and a
    // search would miss it: wait for the exec (a loaded machine may take a while).
    std::error_code error;
    const fs::path target = fs::canonical(program, error);
    const fs::path exe = "/proc/" + std::to_string(pid_) + "/exe";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline &&
           fs::read_symlink(exe, error) != target)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

ChildProcess::~ChildProcess() {
    // Once status_ is set the pid has been reaped and may belong to another process, so it must
    // not be signalled.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool ChildProcess::Running() {
    if (status_) return false;
    int status = 0;
    // waitpid gives 0 while the child runs; when it gives the pid the child is reaped, so the
    // status is kept for later calls.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return !status_;
}

std::optional<int> ChildProcess::EndingSignal(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!status_ || !WIFSIGNALED(*status_)) return std::nullopt;
    return WTERMSIG(*status_);
}

bool ChildProcess::WaitEndedUnreaped(std::chrono::milliseconds timeout) {
    if (status_) return true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        siginfo_t info{};
        // WNOWAIT leaves the zombie in place. waitid also returns 0 when nothing has ended, with
        // si_pid 0, hence the second test.
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid_)
            return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int RunProgram(const std::vector<std::string>& argv, std::string& output) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
    std::vector<std::string> args = argv;
    std::vector<char*> raw = ArgvOf(args);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::execvp(raw[0], raw.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    output.clear();
    char buffer[4096];
    ssize_t n;
    // read gives 0 only when no write end is open, so the parent closed its own above. Draining
    // before waitpid keeps a child with much output from blocking on a full pipe.
    while ((n = ::read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace uninstall_test
