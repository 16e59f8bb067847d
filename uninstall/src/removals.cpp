/*
 * Works out which entries of the program folder were installed, deletes them and reports what is
 * left; apart from that, it clears icons and MIME packages from the user's data folder. The dialog
 * first asks IsRemovableProgramFolder, then takes its list from ReadManifest or, without a
 * manifest, from EntriesOfProgramFiles. RemovalOrder sorts the list, DeleteInstalled handles one
 * entry at a time, and KeptEntries comes last because it reports what the disk still holds. The
 * calls share no state: the folder and the entry list carry everything between them.
 */
#include "removals.h"

#include "install_record.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <spawn.h>
#include <sys/wait.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

namespace uninstall {
namespace fs = std::filesystem;

namespace {

// Top-level names of the program folder the build makes: programs, libraries, the maker's
// language and skin files, its resources and the reader's folder.
constexpr std::string_view kProgramFilePatterns[] = {
    "Uninstall",       "qbkreg",    "qbk",       "qbkscript",  "QBKMaker",     "QBKReader",
    "lib*.so",         "lib*.so.*", "QBK_*.RES", "Img_Back_*", "Img_Button_*", "QBKResource",
    "BookSort_*.ini",  "*.swf",     "*.layer",   "Reader",    "samples",    "scripts",      "help",
    "TextDocTest.txt", "ombrevix-qbk.xml", "ruffle",    "icons",
};

// Paths the maker and the reader write the author's work into.
constexpr std::string_view kAuthorsPaths[] = {
    "DraftPath", "QBKOUTPath", "QBKCache", "Reader/QBK", "config.ini", "Language.sys",
};

// A relative path that stays inside the folder: no root, no "." or ".." parts, not empty.
bool IsInsidePath(const fs::path& relative) {
    if (relative.empty() || relative.has_root_path()) return false;
    // A trailing slash yields an empty last part, so "icons/" is refused just like "icons/../x".
    for (const fs::path& part : relative)
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

// Both the environment and the user database are asked, because HOME can be unset or point
// elsewhere. Relative values are ignored; they could not be compared with an absolute program
// folder.
std::vector<fs::path> HomeFolders() {
    std::vector<fs::path> homes;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        homes.emplace_back(home);
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/')
        homes.emplace_back(entry->pw_dir);
    return homes;
}

// True when folder is inner or holds it (both resolved).
bool Holds(const fs::path& folder, const fs::path& inner) {
    // Compares whole path parts: "/home/ann" against "/home/ann/x" gives "x", so it holds; against
    // itself gives ".", which counts too; against "/home/anna" gives "../anna", so it does not. No
    // common root gives an empty path, also a no.
    const fs::path relative = inner.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// installDir / relative when every folder on the way is a real folder inside installDir.
std::optional<fs::path> ResolveInside(const fs::path& installDir, const fs::path& relative) {
    if (!IsInsidePath(relative)) return std::nullopt;
    std::error_code error;
    const fs::path base = fs::canonical(installDir, error);
    if (error) return std::nullopt;
    const fs::path parent = fs::canonical(installDir / relative.parent_path(), error);
    // The parent with its links resolved must equal the parent as written. If "Reader" is a link
    // to "/data", then "Reader/a" resolves to "/data" instead of base/Reader and is refused. A
    // link in the path of installDir itself does no harm, since base is resolved as well.
    const fs::path expected =
        relative.has_parent_path() ? (base / relative.parent_path()).lexically_normal() : base;
    if (error || parent != expected) return std::nullopt;
    // The last name is deliberately not resolved, so a link is handed back as the link and not as
    // its target.
    return parent / relative.filename();
}

// The names in a folder, sorted; none when it cannot be read.
std::vector<fs::path> SortedNames(const fs::path& folder) {
    std::error_code error;
    std::vector<fs::path> names;
    // An error while reading on ends the loop and keeps the names found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Walks the tree recursively; an empty relative marks the top level, the only one where the name
// patterns apply. Below it everything counts as installed except the author's places, so "Reader"
// is listed with its contents but "Reader/QBK" is skipped.
void CollectBelow(const fs::path& installDir, const fs::path& relative,
                  std::vector<InstalledEntry>& list) {
    const std::vector<fs::path> names = SortedNames(installDir / relative);
    for (const fs::path& name : names) {
        const fs::path child = relative.empty() ? name : relative / name;
        if (IsAuthorsPath(child)) continue;
        if (relative.empty() && !IsProgramFileName(name.string())) continue;
        std::error_code typeError;
        // Links are not followed: a link to a folder is listed as a link and never descended into.
        // Sockets, pipes and devices match no branch and are left out.
        const fs::file_type type = fs::symlink_status(installDir / child, typeError).type();
        if (type == fs::file_type::directory) {
            list.push_back({InstalledEntry::Kind::Folder, child, {}, {}});
            CollectBelow(installDir, child, list);
        } else if (type == fs::file_type::symlink) {
            list.push_back({InstalledEntry::Kind::Link, child, {}, {}});
        } else if (type == fs::file_type::regular) {
            list.push_back({InstalledEntry::Kind::File, child, {}, {}});
        }
    }
}

// Adds to kept what stays in one installed folder (or the program folder, top).
void CollectKept(const fs::path& installDir, const fs::path& relative, bool top,
                 const std::set<fs::path>& installedFolders, std::vector<fs::path>& kept) {
    const std::vector<fs::path> names = SortedNames(installDir / relative);
    std::vector<fs::path> folders;
    bool holdsOwnFile = false;
    for (const fs::path& name : names) {
        const fs::path child = relative.empty() ? name : relative / name;
        if (top && name == fs::path(kManifestName)) continue;
        std::error_code typeError;
        // A folder counts as installed only while it is still a real folder; one replaced by a
        // link is treated as the author's.
        if (installedFolders.count(child) &&
            fs::symlink_status(installDir / child, typeError).type() == fs::file_type::directory) {
            folders.push_back(child);
        } else if (top || std::find(std::begin(kAuthorsPaths), std::end(kAuthorsPaths),
                                    child.generic_string()) != std::end(kAuthorsPaths)) {
            kept.push_back(child);  // the reader's "Reader/QBK" rather than "Reader"
        } else {
            // Below the top level a stray entry is not named itself; the folder holding it is
            // reported once instead.
            holdsOwnFile = true;
        }
    }
    if (holdsOwnFile) {
        // Never reached for the program folder itself, since at the top each stray entry goes
        // straight into kept. Folders further down are not searched, as this one already stands
        // for them.
        kept.push_back(relative);
        return;
    }
    for (const fs::path& folder : folders)
        CollectKept(installDir, folder, false, installedFolders, kept);
}

}  // namespace

bool IsRemovableProgramFolder(const fs::path& installDir) {
    if (!installDir.is_absolute()) return false;
    std::error_code error;
    // Links are resolved before the checks, so a link to the home folder is recognised as the home
    // folder. The weak form also accepts a path whose last parts do not exist.
    fs::path folder = fs::weakly_canonical(installDir, error);
    if (error) return false;
    while (!folder.has_filename() && folder != folder.root_path()) folder = folder.parent_path();
    // "/" and the folders directly in it.
    if (folder == folder.root_path() || folder.parent_path() == folder.root_path()) return false;
    for (const fs::path& home : HomeFolders()) {
        const fs::path homeFolder = fs::weakly_canonical(home, error);
        // With the home "/home/ann", the folder "/home/ann/QBKMaker" passes, while "/home/ann" is
        // refused. A home that cannot be resolved refuses the folder too.
        if (error || Holds(folder, homeFolder)) return false;
    }
    return true;
}

// An unreadable manifest and one without usable lines differ: the first gives nullopt and makes
// the dialog fall back to the name patterns, the second an empty list, with which nothing is
// deleted.
std::optional<std::vector<InstalledEntry>> ReadManifest(const fs::path& installDir) {
    const fs::path file = installDir / std::string(kManifestName);
    std::error_code error;
    if (fs::symlink_status(file, error).type() != fs::file_type::regular) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<InstalledEntry> entries;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // TYPE, SIZE, MTIME, then the path, which may itself hold tabs.
        std::size_t fields[3];
        // Finds the first three tabs. For "f<tab>1200<tab>90.5<tab>qbk" they are at 1, 6 and 11,
        // so the size is the 4 characters from 2, the time the 4 from 7, and the path starts at
        // 12.
        std::size_t at = 0;
        bool complete = true;
        for (std::size_t& field : fields) {
            field = line.find('\t', at);
            if (field == std::string::npos) {
                complete = false;
                break;
            }
            at = field + 1;
        }
        // The type must be exactly one character, so its tab has to be at index 1.
        if (!complete || fields[0] != 1) continue;
        InstalledEntry entry;
        switch (line[0]) {
            case 'f':
                entry.kind = InstalledEntry::Kind::File;
                break;
            case 'l':
                entry.kind = InstalledEntry::Kind::Link;
                break;
            case 'd':
                entry.kind = InstalledEntry::Kind::Folder;
                break;
            default:
                continue;
        }
        // Normalised so that "icons/./a" equals the "icons/a" that KeptEntries builds while
        // walking the disk.
        entry.relative = fs::path(line.substr(fields[2] + 1)).lexically_normal();
        // The manifest never lists itself; the dialog deletes it separately once nothing else
        // stays.
        if (!IsInsidePath(entry.relative) || entry.relative == fs::path(kManifestName)) continue;
        if (entry.kind == InstalledEntry::Kind::File) {
            const std::string size = line.substr(fields[0] + 1, fields[1] - fields[0] - 1);
            const std::string mtime = line.substr(fields[1] + 1, fields[2] - fields[1] - 1);
            char* end = nullptr;
            const unsigned long long bytes = std::strtoull(size.c_str(), &end, 10);
            // A size that is not a plain number stays unset, and DeleteInstalled then skips that
            // comparison.
            if (!size.empty() && *end == '\0') entry.size = bytes;
            const long long seconds = std::strtoll(mtime.c_str(), &end, 10);
            // Parsing may stop at the fraction: "90.5" is stored as 90, matching the whole seconds
            // compared later.
            if (!mtime.empty() && (*end == '\0' || *end == '.')) entry.mtime = seconds;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool IsProgramFileName(std::string_view name) {
    const std::string text(name);
    return std::any_of(std::begin(kProgramFilePatterns), std::end(kProgramFilePatterns),
                       [&](std::string_view pattern) {
                           // The match is case-sensitive, and FNM_PERIOD keeps a wildcard from
                           // matching a leading dot: "*.swf" takes "a.swf" but not ".swf".
                           return ::fnmatch(std::string(pattern).c_str(), text.c_str(),
                                            FNM_PERIOD) == 0;
                       });
}

bool IsAuthorsPath(const fs::path& relative) {
    const fs::path normal = relative.lexically_normal();
    // True for the place itself and anything below it: "Reader/QBK/a" counts, "Reader" does not.
    return std::any_of(std::begin(kAuthorsPaths), std::end(kAuthorsPaths),
                       [&](std::string_view path) { return Holds(fs::path(path), normal); });
}

std::vector<InstalledEntry> EntriesOfProgramFiles(const fs::path& installDir) {
    std::vector<InstalledEntry> list;
    CollectBelow(installDir, fs::path(), list);
    return list;
}

std::vector<InstalledEntry> RemovalOrder(const std::vector<InstalledEntry>& entries) {
    std::vector<InstalledEntry> order;
    std::vector<InstalledEntry> folders;
    for (const InstalledEntry& entry : entries)
        (entry.kind == InstalledEntry::Kind::Folder ? folders : order).push_back(entry);
    // Depth is the number of path parts, so "Reader/lib" (2) comes before "Reader" (1).
    // DeleteInstalled refuses a folder that still has contents, so a parent placed first would
    // stay behind.
    const auto depth = [](const InstalledEntry& entry) {
        return std::distance(entry.relative.begin(), entry.relative.end());
    };
    std::stable_sort(
        folders.begin(), folders.end(),
        [&](const InstalledEntry& a, const InstalledEntry& b) { return depth(a) > depth(b); });
    order.insert(order.end(), folders.begin(), folders.end());
    return order;
}

bool DeleteInstalled(const fs::path& installDir, const InstalledEntry& entry) {
    const auto target = ResolveInside(installDir, entry.relative);
    if (!target) return false;
    struct stat info {};
    // An entry that is already missing counts as gone. A missing parent folder is different:
    // ResolveInside fails and the answer is false.
    if (::lstat(target->c_str(), &info) != 0) return errno == ENOENT;
    std::error_code error;
    switch (entry.kind) {
        case InstalledEntry::Kind::File:
            if (!S_ISREG(info.st_mode)) return false;
            // Unset values are not compared, so entries from EntriesOfProgramFiles are checked by
            // type alone.
            if (entry.size && static_cast<std::uintmax_t>(info.st_size) != *entry.size)
                return false;  // the author changed it
            if (entry.mtime && static_cast<std::int64_t>(info.st_mtim.tv_sec) != *entry.mtime)
                return false;
            break;
        case InstalledEntry::Kind::Link:
            if (!S_ISLNK(info.st_mode)) return false;
            break;
        case InstalledEntry::Kind::Folder:
            if (!S_ISDIR(info.st_mode) || !fs::is_empty(*target, error) || error) return false;
            break;
    }
    // Removes a single entry, never a tree: a folder that gained a file since the check above
    // makes this fail.
    return fs::remove(*target, error) && !error;
}

// Call it after the deletions: an installed file still on disk is reported like one of the
// author's. Folders already deleted may remain in the list, as only names found on disk are looked
// up.
std::vector<fs::path> KeptEntries(const fs::path& installDir,
                                  const std::vector<InstalledEntry>& installed) {
    std::set<fs::path> folders;
    for (const InstalledEntry& entry : installed)
        if (entry.kind == InstalledEntry::Kind::Folder) folders.insert(entry.relative);
    std::vector<fs::path> kept;
    CollectKept(installDir, fs::path(), true, folders, kept);
    std::sort(kept.begin(), kept.end());
    return kept;
}

namespace {

// Runs a desktop tool by name from PATH with its arguments (never through a shell) and waits;
// a missing tool is no error.
void RunTool(const char* tool, const std::vector<std::string>& arguments) {
    // The pointers refer into arguments, which must outlive the spawn call; the list has to end
    // with a null pointer.
    std::vector<char*> argv{const_cast<char*>(tool)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) return;
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The result is an error number, not -1 with errno. The tool's own exit status is ignored.
    if (::posix_spawnp(&pid, tool, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // A signal can interrupt the wait; without the retry the tool could still be running when
        // the next step starts.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ::posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

std::vector<fs::path> RemoveDesktopIntegration(const fs::path& dataHome) {
    std::vector<fs::path> removed;
    // An empty base would turn the paths below into ones relative to the current directory.
    if (dataHome.empty()) return removed;
    std::error_code error;
    const auto remove = [&removed, &error](const fs::path& file) {
        if (fs::symlink_status(file, error).type() == fs::file_type::directory) return;
        // Only files really deleted are recorded; a missing one makes remove answer false.
        if (fs::remove(file, error)) removed.push_back(file);
    };
    const fs::path theme = dataHome / "icons" / "hicolor";
    // Every name in the theme folder is tried as a size, for example "48x48"; where no such icon
    // exists nothing happens.
    for (const fs::path& size : SortedNames(theme)) {
        remove(theme / size / "apps" / kAppIconName);
        remove(theme / size / "mimetypes" / kBookIconName);
    }
    bool hadPackage = false;
    for (const std::string_view package : {kMimePackage, kProjectMimePackage}) {
        // Must be asked before the removal, which would erase the evidence. A dangling link counts
        // as present.
        hadPackage = fs::exists(fs::symlink_status(dataHome / package, error)) || hadPackage;
        remove(dataHome / package);
    }
    // The tools scan the folders, so they run only after the files are gone.
    if (fs::is_directory(theme, error)) RunTool("gtk-update-icon-cache", {"-f", "-t", "-q", theme.string()});
    if (hadPackage) RunTool("update-mime-database", {(dataHome / "mime").string()});
    // The menu entries' database, where the reader's entry made one.
    if (fs::is_regular_file(dataHome / "applications" / "mimeinfo.cache", error))
        RunTool("update-desktop-database", {(dataHome / "applications").string()});
    return removed;
}

}  // namespace uninstall
