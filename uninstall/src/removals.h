// Which installed files the uninstaller deletes, and deleting one of them.
#pragma once

#include <filesystem>
#include <vector>

namespace uninstall {

// True for a folder the uninstaller may empty: an absolute path that is neither the file
// system's root nor the user's home folder. A damaged install record must not turn the
// removal loose on everything the user owns.
bool IsRemovableProgramFolder(const std::filesystem::path& installDir);

// The entries to delete under installDir, depth-first in the order the file system lists them:
// every entry that is no folder (files, and links of any kind, which are never followed) is
// listed; every folder is searched the same way, and a folder whose search found nothing but
// folders directly inside it is listed itself after whatever its search listed. So every file
// is listed, and a folder is listed as a whole when it holds no file directly. installDir
// itself is never listed; a folder that cannot be read counts as holding no file.
std::vector<std::filesystem::path> CollectRemovals(const std::filesystem::path& installDir);

// Deletes one listed entry: a folder with everything in it, anything else as itself (a link is
// removed, not what it points to). Nothing happens unless the entry lies inside installDir
// along real folders only, so a folder swapped for a link since the listing leads nowhere.
// Returns whether the entry is gone.
bool DeleteRemoval(const std::filesystem::path& installDir, const std::filesystem::path& entry);

}  // namespace uninstall
