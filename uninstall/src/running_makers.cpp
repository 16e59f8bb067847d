/*
 * Finds processes by scanning the numbered folders of /proc and ends them in two stages, SIGTERM
 * and then SIGKILL. IsRunningMaker is the single test of what counts as a maker; the first scan,
 * the waiting loop and the last check before SIGKILL all go through it. Nothing is cached, so each
 * check reads /proc afresh.
 */
#include "running_makers.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

namespace uninstall {
namespace {

struct ProcStat {
    std::string command;  // the name between the parentheses
    char state = '?';
    pid_t parent = 0;
};

// /proc/PID/stat: "pid (command) state ppid ..."; the command may hold spaces and ')'.
std::optional<ProcStat> ReadStat(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    const std::size_t open = line.find('(');
    // The last ')' closes the command: "42 (a) b) S 7" gives the command "a) b", state S and
    // parent 7.
    const std::size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    ProcStat stat;
    stat.command = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 1));
    long parent = 0;
    if (!(rest >> stat.state >> parent)) return std::nullopt;
    stat.parent = static_cast<pid_t>(parent);
    return stat;
}

std::string ExecutableName(pid_t pid, const ProcStat& stat) {
    char target[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t length = ::readlink(link.c_str(), target, sizeof(target) - 1);
    // Linux cuts the command name to 15 characters, so a longer exeName cannot match through this
    // fallback.
    if (length <= 0) return stat.command;
    std::string path(target, static_cast<std::size_t>(length));
    // A program replaced or removed while running still names its old file.
    constexpr std::string_view kDeleted = " (deleted)";
    // "/opt/qbk/QBKMaker (deleted)" thus still yields "QBKMaker".
    if (path.size() > kDeleted.size() && path.ends_with(kDeleted))
        path.resize(path.size() - kDeleted.size());
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsRunningMaker(pid_t pid, const MakerSearch& search) {
    struct stat info {};
    const std::string folder = "/proc/" + std::to_string(pid);
    if (::stat(folder.c_str(), &info) != 0 || info.st_uid != ::geteuid()) return false;
    const auto stat = ReadStat(pid);
    // An ended process stays listed as Z until its parent reaps it; counting it would make
    // EndRunningMakers wait out the whole grace time.
    if (!stat || stat->state == 'Z' || stat->state == 'X') return false;
    if (search.parent && stat->parent != *search.parent) return false;
    return ExecutableName(pid, *stat) == search.exeName;
}

std::vector<pid_t> Survivors(const std::vector<pid_t>& pids, const MakerSearch& search) {
    std::vector<pid_t> still;
    for (pid_t pid : pids)
        if (IsRunningMaker(pid, search)) still.push_back(pid);
    return still;
}

}  // namespace

std::vector<pid_t> FindRunningMakers(const MakerSearch& search) {
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return found;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Drops names that are not wholly a number, such as "self" or "meminfo", and this process
        // itself.
        if (end == entry->d_name || *end != '\0' || pid <= 0 || pid == self) continue;
        if (IsRunningMaker(static_cast<pid_t>(pid), search))
            found.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(proc);
    return found;
}

std::size_t EndRunningMakers(const MakerSearch& search) {
    const std::vector<pid_t> makers = FindRunningMakers(search);
    for (pid_t pid : makers) ::kill(pid, SIGTERM);
    // Only makers from the first scan are followed; one started later is neither waited for nor
    // killed.
    std::vector<pid_t> still = makers;
    const auto deadline = std::chrono::steady_clock::now() + search.grace;
    // Polls every 20 ms and stops early once all have ended; with none found it is skipped.
    while (!still.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        still = Survivors(still, search);
    }
    // Checked once more, so a process id that was handed on meanwhile is not hit.
    for (pid_t pid : Survivors(still, search)) ::kill(pid, SIGKILL);
    return makers.size();
}

}  // namespace uninstall
