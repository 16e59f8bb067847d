// Which installed files the uninstaller deletes, deleting them, and what it leaves for the author.
//
// scripts/install.sh writes the manifest kManifestName into the program folder: one line per
// file, link and folder it copied there. The uninstaller deletes exactly those, and only while
// they are as installed (a file of the recorded size and time, a link, a folder left empty), so
// the author's drafts, books and settings, which live in the same folder, stay. An install
// made before the manifest existed is undone by the program's own file names instead.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace uninstall {

// The manifest's file name in the program folder. Each line after the header "# ..." is
// "TYPE<tab>SIZE<tab>MTIME<tab>PATH": TYPE f (file), l (link) or d (folder), SIZE in bytes,
// MTIME in seconds since 1970 (a fraction may follow), PATH relative to the program folder.
inline constexpr std::string_view kManifestName = "install-manifest.txt";

// True for a folder the uninstaller may work in: an absolute path that is not the root, not a
// folder directly in the root ("/usr", "/tmp", "/home"), and neither the user's home folder nor
// any folder holding it. A damaged install record must not turn the removal loose on
// everything the user owns.
bool IsRemovableProgramFolder(const std::filesystem::path& installDir);

struct InstalledEntry {
    enum class Kind { File, Link, Folder };
    Kind kind = Kind::File;
    std::filesystem::path relative;      // inside the program folder, never "..", never absolute
    std::optional<std::uintmax_t> size;  // files: as installed, when known
    std::optional<std::int64_t> mtime;   // files: seconds since 1970 as installed, when known
};

// The entries of the manifest in installDir; nothing when there is none (or it is no plain
// file). Lines naming no path inside the folder, and unknown types, are skipped.
std::optional<std::vector<InstalledEntry>> ReadManifest(const std::filesystem::path& installDir);

// True for a name the build puts directly into its program folder (build/bin): its programs,
// libraries and data folders. A test keeps this list in step with build/bin.
bool IsProgramFileName(std::string_view name);

// True for the author's own places the maker and reader write into the program folder: drafts
// "DraftPath", made books "QBKOUTPath", the reader's books "Reader/QBK", the working folder
// "QBKCache" and the settings "config.ini" and "Language.sys".
bool IsAuthorsPath(const std::filesystem::path& relative);

// For an install without manifest: the entries under installDir whose top-level name is a
// program file name, with everything below them but the author's places (sizes unknown).
std::vector<InstalledEntry> EntriesOfProgramFiles(const std::filesystem::path& installDir);

// The order of deleting: files and links as listed, then the folders, the deepest first.
std::vector<InstalledEntry> RemovalOrder(const std::vector<InstalledEntry>& entries);

// Deletes one entry when it is still as installed: a plain file of the recorded size and
// modification time, a link (as a link), a folder that is empty. Nothing happens unless the
// entry lies inside installDir along real folders only, so a folder swapped for a link leads
// nowhere. Answers whether the entry is gone.
bool DeleteInstalled(const std::filesystem::path& installDir, const InstalledEntry& entry);

// What stays in installDir besides the manifest, relative and sorted: each entry directly in
// the program folder that is not an installed folder (the author's folders and files, and
// installed files changed since), and each installed folder below that still holds such an
// entry directly (the reader's "Reader/QBK" when the install shipped it).
std::vector<std::filesystem::path> KeptEntries(const std::filesystem::path& installDir,
                                               const std::vector<InstalledEntry>& installed);

// Removes what install.sh added to the desktop under dataHome (see install_record.h): the
// application and book icons of every size of the hicolor theme and the book type's MIME
// package, then refreshes the icon cache, the MIME database and the menu entries' database with their tools where present.
// Icons and packages of other names stay. Returns the files removed.
std::vector<std::filesystem::path> RemoveDesktopIntegration(const std::filesystem::path& dataHome);

}  // namespace uninstall
