/*
 * Owns POSIX file descriptors and builds whole-length reads, writes and copies on them. An open or
 * create call puts a descriptor in fd_, the transfer calls use it, and Close, which also runs in
 * the destructor and ahead of each new open, gives it back and leaves -1. A failing system call
 * shows as false or -1 with its reason in errno, which FileErrorDescription can turn into text.
 * CopyBetween tries a copy inside the kernel first and finishes through a buffer.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace platform {

std::string TempFolder() {
    const char* dir = std::getenv("TMPDIR");
    std::string folder = (dir != nullptr && dir[0] != '\0') ? dir : "/tmp";
    // An empty TMPDIR counts as unset, so folder holds at least one character here and back() is
    // valid. CreateTemporary relies on the closing slash when it appends its name.
    if (folder.back() != '/') folder.push_back('/');
    return folder;
}

std::u16string FileErrorDescription(int errorNumber, const std::filesystem::path& path) {
    std::u16string description = Utf8ToUtf16(std::strerror(errorNumber));
    description += u": ";
    description += PathDisplayText(path);
    // The limit counts UTF-16 units of the whole text; since the reason stands first, a long path
    // loses its tail.
    if (description.size() > 1024) description.resize(1024);
    return description;
}

File::~File() { Close(); }

// Leaving -1 in the source keeps one owner per descriptor; otherwise both destructors would close
// it.
File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
    // Without this test a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool File::Open(const std::filesystem::path& path, Mode mode) {
    Close();
    int flags = O_CLOEXEC;
    switch (mode) {
        case Mode::Read: flags |= O_RDONLY; break;
        case Mode::ReadWrite: flags |= O_RDWR; break;
        case Mode::CreateTruncate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    do {
        fd_ = ::open(path.c_str(), flags, 0644);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return false;
    // A folder opens for reading on Linux; callers expect a file.
    struct stat info {};
    if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
        // Close comes before errno is set, because closing may change errno.
        Close();
        errno = EISDIR;
        return false;
    }
    return true;
}

bool File::CreateExclusive(const std::filesystem::path& path) {
    Close();
    do {
        // O_EXCL makes an existing name fail with EEXIST instead of being opened, and 0600 keeps a
        // new file to its owner.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } while (fd_ < 0 && errno == EINTR);
    return fd_ >= 0;
}

bool File::CreateTemporary(const std::string& prefix, std::filesystem::path& created) {
    Close();
    std::string pattern = TempFolder() + prefix + "XXXXXX";
    // mkostemp writes the chosen name over the X characters in pattern, so pattern is the real
    // path afterwards. Close does not delete the file.
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    created = pattern;
    return true;
}

void File::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// Goes on after short reads, so a count below size means the end of the file. An error part way
// gives -1, although the position has already moved.
std::int64_t File::Read(void* buffer, std::size_t size) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd_, out + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

// pread leaves the file position alone, so this can be mixed with Read.
std::int64_t File::ReadAt(void* buffer, std::size_t size, std::int64_t offset) const {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

bool File::ReadExact(void* buffer, std::size_t size) {
    return Read(buffer, size) == static_cast<std::int64_t>(size);
}

bool File::WriteAll(const void* buffer, std::size_t size) {
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, in + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool File::Seek(std::int64_t offset) {
    return offset >= 0 && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == offset;
}

std::int64_t File::Size() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

bool File::Flush() { return ::fsync(fd_) == 0; }

namespace {

ssize_t SystemKernelCopy(int fromDescriptor, int toDescriptor, std::size_t length) {
    return ::copy_file_range(fromDescriptor, nullptr, toDescriptor, nullptr, length, 0);
}

// Atomic, so it can be replaced while other threads copy; CopyBetween takes one snapshot for its
// whole run.
std::atomic<KernelCopy> kernelCopy{SystemKernelCopy};

// Answers of copy_file_range that mean "not between these files", not a failed copy.
bool KernelRefused(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
           error == EBADF || error == EPERM || error == ETXTBSY;
}

constexpr std::size_t kCopyBuffer = 1 << 20;
constexpr std::size_t kKernelCopyStep = 1 << 30;

}  // namespace

void SetKernelCopyForTesting(KernelCopy copy) {
    kernelCopy = copy != nullptr ? copy : SystemKernelCopy;
}

// Copies from the current position of both files and advances both. A source that ends before
// count bytes gives false, and what was written by then stays in the target.
bool CopyBetween(File& from, File& to, std::int64_t count) {
    const KernelCopy copy = kernelCopy;
    const int callerErrno = errno;
    while (count > 0) {
        const auto step = static_cast<std::size_t>(
            std::min<std::int64_t>(count, static_cast<std::int64_t>(kKernelCopyStep)));
        const ssize_t n = copy(from.Descriptor(), to.Descriptor(), step);
        if (n > 0) {
            count -= n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Nothing copied: the source ended, or a file system (proc, some FUSE) copies nothing
        // for the kernel; the buffer below tells the two apart.
        if (n < 0 && !KernelRefused(errno)) return false;
        // The refusal is no failure of this call, so its errno is taken back before the buffer
        // loop starts.
        errno = callerErrno;
        break;
    }
    if (count <= 0) return true;
    std::vector<char> buffer(static_cast<std::size_t>(
        std::min<std::int64_t>(count, static_cast<std::int64_t>(kCopyBuffer))));
    while (count > 0) {
        // With 2.5 MiB left, the parts are 1 MiB, 1 MiB and 0.5 MiB.
        const auto part = static_cast<std::size_t>(
            std::min<std::int64_t>(count, static_cast<std::int64_t>(buffer.size())));
        if (!from.ReadExact(buffer.data(), part) || !to.WriteAll(buffer.data(), part)) return false;
        count -= static_cast<std::int64_t>(part);
    }
    return true;
}

}  // namespace platform
