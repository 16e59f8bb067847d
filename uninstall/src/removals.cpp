#include "removals.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace uninstall {
namespace fs = std::filesystem;

namespace {

// Searches one folder; answers whether a file (any entry that is no folder) sits directly in it.
bool Collect(const fs::path& folder, std::vector<fs::path>& list) {
    bool holdsFile = false;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path entry = it->path();
        std::error_code typeError;
        if (it->symlink_status(typeError).type() == fs::file_type::directory) {
            if (!Collect(entry, list)) list.push_back(entry);
        } else {
            list.push_back(entry);
            holdsFile = true;
        }
    }
    return holdsFile;
}

}  // namespace

bool IsRemovableProgramFolder(const fs::path& installDir) {
    if (!installDir.is_absolute()) return false;
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(installDir, error);
    if (error || folder == folder.root_path()) return false;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        const fs::path homeFolder = fs::weakly_canonical(home, error);
        if (!error && folder == homeFolder) return false;
    }
    return true;
}

std::vector<fs::path> CollectRemovals(const fs::path& installDir) {
    std::vector<fs::path> list;
    Collect(installDir, list);
    return list;
}

bool DeleteRemoval(const fs::path& installDir, const fs::path& entry) {
    const fs::path relative = entry.lexically_relative(installDir);
    if (relative.empty() || relative == "." || *relative.begin() == "..") return false;
    // Every folder between installDir and the entry must be a real folder: the entry's parent,
    // resolved, is installDir resolved plus the same names.
    std::error_code error;
    const fs::path base = fs::canonical(installDir, error);
    if (error) return false;
    const fs::path parent = fs::canonical(entry.parent_path(), error);
    const fs::path expected =
        relative.has_parent_path() ? (base / relative.parent_path()).lexically_normal() : base;
    if (error || parent != expected) return false;
    const fs::path target = parent / entry.filename();
    const fs::file_type type = fs::symlink_status(target, error).type();
    if (type == fs::file_type::not_found) return true;
    if (type == fs::file_type::directory)
        fs::remove_all(target, error);  // links inside stay links
    else
        fs::remove(target, error);
    return !error;
}

}  // namespace uninstall
