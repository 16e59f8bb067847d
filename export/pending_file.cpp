#include "pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace qbkexport {
namespace fs = std::filesystem;

PendingFile::PendingFile(const std::string& target, bool replace) : target_(target), replace_(replace) {
    const fs::path where(target);
    const fs::path folder = where.has_parent_path() ? where.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + where.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error_ = "cannot write into the folder " + folder.string() + ": " + std::strerror(errno);
        return;
    }
    // The scratch file is private; the output gets the permissions of any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    path_ = name.data();
}

PendingFile::~PendingFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

bool PendingFile::Commit() {
    if (path_.empty()) return false;
    int result;
    if (replace_) {
        // A file already there swaps places with the new one (as atomic as renaming over it,
        // without making ext4 write the new file out first); the old one then goes.
        result = ::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE);
        if (result == 0) ::unlink(path_.c_str());
        else result = ::rename(path_.c_str(), target_.c_str());
    } else {
        result = ::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace rename: a hard link does not replace either.
            result = ::link(path_.c_str(), target_.c_str());
            if (result == 0) ::unlink(path_.c_str());
        }
    }
    if (result != 0) {
        error_ = errno == EEXIST ? target_ + " exists and is kept"
                                 : "cannot write " + target_ + ": " + std::strerror(errno);
        return false;
    }
    path_.clear();
    return true;
}

}  // namespace qbkexport
