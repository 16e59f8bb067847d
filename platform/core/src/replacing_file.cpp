// Files that replace their target only when complete, the process's scratch folder, and the
// removal of both when a process is interrupted or was killed.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <system_error>

#include "platform/file_io.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr char kHiddenPrefix[] = ".~ombrevix-";
constexpr char kHiddenSuffix[] = ".tmp";
constexpr char kLockName[] = ".lock";

// --- Paths a signal handler removes: fixed slots, written before they are published ---------

constexpr std::size_t kSlotBytes = 4096 + 256;
constexpr int kSlots = 16;

struct PendingSlot {
    std::atomic<bool> used{false};   // claimed by a writer
    std::atomic<bool> ready{false};  // path filled: the handler may read it
    char path[kSlotBytes]{};
};

// Initialised at build time (zero pages until used): no start-up code touches the 70 KB.
constinit std::array<PendingSlot, kSlots> pendingFiles{};
// The scratch folder, for the handler (it empties one level and removes the folder).
constinit std::atomic<bool> scratchPublished{false};
char scratchPath[kSlotBytes];

int Publish(const fs::path& path) {
    const std::string& text = path.native();
    if (text.size() + 1 > kSlotBytes) return -1;
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (pendingFiles[i].used.compare_exchange_strong(expected, true)) {
            std::memcpy(pendingFiles[i].path, text.c_str(), text.size() + 1);
            pendingFiles[i].ready = true;
            return i;
        }
    }
    return -1;
}

void Unpublish(int slot) {
    if (slot < 0) return;
    pendingFiles[slot].ready = false;
    pendingFiles[slot].used = false;
}

// Holds back the signals whose handler removes pending files while a file or folder is made
// and published, so the handler never misses one that exists.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// The umask, read without changing it (changing it would race other threads).
mode_t CurrentUmask() {
    static const mode_t mask = [] {
        mode_t value = 022;
        if (FILE* status = std::fopen("/proc/self/status", "re")) {
            char line[256];
            while (std::fgets(line, sizeof(line), status) != nullptr) {
                unsigned octal = 0;
                if (std::sscanf(line, "Umask: %o", &octal) == 1) {
                    value = static_cast<mode_t>(octal);
                    break;
                }
            }
            std::fclose(status);
        }
        return value;
    }();
    return mask;
}

// The file a chain of symbolic links ends at (the path itself when it is no link). A link
// that points nowhere yet gives the path it names, so the new file is made there.
fs::path FollowLinks(fs::path path, int& error) {
    error = 0;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::error_code failure;
        const fs::path target = fs::read_symlink(path, failure);
        if (failure) {
            error = failure.value();
            return {};
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    error = ELOOP;
    return {};
}

std::string RandomSuffix() {
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::lock_guard lock(mutex);
    std::string suffix(6, 'x');
    for (char& c : suffix) c = kLetters[engine() % (sizeof(kLetters) - 1)];
    return suffix;
}

fs::path HiddenName(const fs::path& folder) {
    return folder / (std::string(kHiddenPrefix) + std::to_string(::getpid()) + "-" + RandomSuffix() +
                     kHiddenSuffix);
}

// True when the process is gone (a process of another user still counts as running).
bool ProcessGone(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// The number after "<prefix>" in a name "<prefix>PID-...", or 0.
long PidAfter(const std::string& name, std::size_t prefixLength) {
    if (name.size() <= prefixLength) return 0;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + prefixLength, &end, 10);
    return end != nullptr && *end == '-' ? pid : 0;
}

// True when nobody holds the lock of the open file (its holder is gone).
bool LockFree(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
    ::flock(fd, LOCK_UN);
    return true;
}

}  // namespace

// --- ReplacingFile -------------------------------------------------------------------------

ReplacingFile::~ReplacingFile() { Abandon(); }

bool ReplacingFile::Create(const fs::path& target) {
    Abandon();
    if (target.empty()) {
        errno = ENOENT;
        return false;
    }
    int error = 0;
    destination_ = FollowLinks(target, error);
    if (error != 0) {
        errno = error;
        return false;
    }
    // A destination ending in "/" or naming "." is a folder, whatever exists.
    if (destination_.filename().empty() || destination_.filename() == "." ||
        destination_.filename() == "..") {
        errno = EISDIR;
        return false;
    }
    struct stat info {};
    if (::stat(destination_.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            errno = EISDIR;
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            // A device or a pipe cannot be replaced: it is written as it is.
            inPlace_ = true;
            return file_.Open(destination_, File::Mode::CreateTruncate);
        }
        mode_ = info.st_mode & 07777;
        owner_ = info.st_uid;
        group_ = info.st_gid;
    } else if (errno != ENOENT) {
        return false;
    } else {
        mode_ = 0666 & ~CurrentUmask();
        owner_ = group_ = -1;
    }
    fs::path folder = destination_.parent_path();
    if (folder.empty()) folder = ".";
    int fd;
    do {
        fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        file_.Adopt(fd);
        return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    // No unnamed files here: a hidden name, locked while this writer lives.
    RemoveStaleReplacements(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path name = HiddenName(folder);
        const SignalsHeld held;
        if (file_.CreateExclusive(name)) {
            ::flock(file_.Descriptor(), LOCK_EX);
            named_ = name;
            namedSlot_ = Publish(named_);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool ReplacingFile::Commit() {
    if (!file_.IsOpen()) {
        errno = EBADF;
        return false;
    }
    if (inPlace_) {
        file_.Close();
        inPlace_ = false;
        return true;
    }
    const int fd = file_.Descriptor();
    if (owner_ >= 0 && ::fchown(fd, static_cast<uid_t>(owner_), static_cast<gid_t>(group_)) != 0) {
        // Another owner is not ours to give; the group may still be.
        (void)::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(group_));
    }
    if (::fchmod(fd, static_cast<mode_t>(mode_)) != 0) return false;
    fs::path folder = destination_.parent_path();
    if (folder.empty()) folder = ".";
    if (named_.empty()) {
        // Give the unnamed file a hidden name, then rename it over the destination: a rename is
        // the one step that replaces a file whole.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 100 && named_.empty(); ++attempt) {
            const fs::path name = HiddenName(folder);
            const SignalsHeld held;
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
                named_ = name;
                namedSlot_ = Publish(named_);
            } else if (errno != EEXIST) {
                return false;
            }
        }
        if (named_.empty()) return false;
    }
    // Over a file that is there, the two swap places and the old one (now under the hidden
    // name) goes: as whole as a rename, and ext4 does not write the new file out first as it
    // does for a rename over a file. Anything else (a new name) is a plain rename.
    struct stat there {};
    if (::lstat(destination_.c_str(), &there) == 0 && S_ISREG(there.st_mode) &&
        ::renameat2(AT_FDCWD, named_.c_str(), AT_FDCWD, destination_.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(named_.c_str());
    } else if (::rename(named_.c_str(), destination_.c_str()) != 0) {
        return false;
    }
    Unpublish(namedSlot_);
    namedSlot_ = -1;
    named_.clear();
    file_.Close();
    return true;
}

void ReplacingFile::Abandon() {
    const int savedErrno = errno;
    file_.Close();
    if (!named_.empty()) {
        ::unlink(named_.c_str());
        named_.clear();
    }
    Unpublish(namedSlot_);
    namedSlot_ = -1;
    inPlace_ = false;
    errno = savedErrno;
}

bool ReplaceFileContents(const fs::path& target, const void* data, std::size_t size) {
    ReplacingFile file;
    return file.Create(target) && file.file().WriteAll(data, size) && file.Commit();
}

void RemoveStaleReplacements(const fs::path& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    const std::size_t prefixLength = sizeof(kHiddenPrefix) - 1;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefixLength, kHiddenPrefix) != 0 ||
            name.size() < prefixLength + sizeof(kHiddenSuffix) ||
            name.compare(name.size() - (sizeof(kHiddenSuffix) - 1), std::string::npos, kHiddenSuffix) != 0)
            continue;
        const long pid = PidAfter(name, prefixLength);
        if (pid == ::getpid() || !ProcessGone(pid)) continue;
        const int fd = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && LockFree(fd))
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// --- The process's scratch folder -----------------------------------------------------------

namespace {

std::mutex scratchMutex;
fs::path scratchFolder;
int scratchLock = -1;

// Removes "<prefix>-PID-XXXXXX" folders of this user whose lock is free.
void RemoveStaleScratchFolders(const std::string& temp, const std::string& prefix) {
    DIR* dir = ::opendir(temp.c_str());
    if (dir == nullptr) return;
    const std::string start = prefix + "-";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, start.size(), start) != 0) continue;
        const long pid = PidAfter(name, start.size());
        if (pid <= 0 || pid == ::getpid()) continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        const fs::path folder = fs::path(temp) / name;
        const int lock = ::open((folder / kLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        // A folder without its lock is being made right now, or was left half made: only a
        // folder whose process is gone goes then.
        const bool gone = lock >= 0 ? LockFree(lock) : ProcessGone(pid);
        if (lock >= 0) ::close(lock);
        if (!gone) continue;
        std::error_code ignored;
        fs::remove_all(folder, ignored);  // removes links, never what they point to
    }
    ::closedir(dir);
}

void RemoveAtExit() { RemoveProcessScratchFolder(); }

}  // namespace

fs::path ProcessScratchFolder(const char* prefix) {
    std::lock_guard lock(scratchMutex);
    const std::string temp = TempFolder();
    if (!scratchFolder.empty()) {
        // The same folder while it stands where the temporary folder is; one that was removed
        // under the process (or a temporary folder that changed) gets a new one.
        struct stat info {};
        if (::lstat(scratchFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
            scratchFolder.parent_path() == fs::path(temp).parent_path())
            return scratchFolder;
        scratchPublished = false;
        std::error_code ignored;
        fs::remove_all(scratchFolder, ignored);
        scratchFolder.clear();
        if (scratchLock >= 0) ::close(scratchLock);
        scratchLock = -1;
    }
    RemoveStaleScratchFolders(temp, prefix);
    const SignalsHeld held;
    std::string pattern = temp + prefix + "-" + std::to_string(::getpid()) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    const fs::path folder = pattern;
    const int fd = ::open((folder / kLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        errno = error;
        return {};
    }
    scratchLock = fd;
    scratchFolder = folder;
    if (folder.native().size() + 1 <= kSlotBytes) {
        std::memcpy(scratchPath, folder.c_str(), folder.native().size() + 1);
        scratchPublished = true;
    }
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(RemoveAtExit); });
    return scratchFolder;
}

fs::path CurrentProcessScratchFolder() {
    std::lock_guard lock(scratchMutex);
    return scratchFolder;
}

void RemoveProcessScratchFolder() {
    std::lock_guard lock(scratchMutex);
    if (scratchFolder.empty()) return;
    scratchPublished = false;
    std::error_code ignored;
    fs::remove_all(scratchFolder, ignored);
    scratchFolder.clear();
    if (scratchLock >= 0) ::close(scratchLock);
    scratchLock = -1;
}

namespace {

// Empties one folder level and removes the folder, with system calls only (signal-safe).
void RemoveFolderNow(const char* path) {
    const int dir = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return;
    alignas(8) char buffer[4096];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, dir, buffer, sizeof(buffer));
        if (n <= 0) break;
        for (long at = 0; at < n;) {
            struct Entry {
                unsigned long long ino;
                long long off;
                unsigned short reclen;
                unsigned char type;
                char name[1];
            };
            const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
            const char* name = entry->name;
            if (!(name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))))
                ::unlinkat(dir, name, 0);
            at += entry->reclen;
        }
    }
    ::close(dir);
    ::rmdir(path);
}

void CleanupHandler(int signal) {
    const int savedErrno = errno;
    RemovePendingFilesNow();
    errno = savedErrno;
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void RemovePendingFilesNow() {
    for (auto& slot : pendingFiles)
        if (slot.ready) ::unlink(slot.path);
    if (scratchPublished) RemoveFolderNow(scratchPath);
}

void InstallCleanupOnSignals() {
    struct sigaction action {};
    action.sa_handler = CleanupHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction previous {};
        // A signal the caller's parent ignores (nohup) stays ignored.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace platform
