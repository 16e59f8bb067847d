// Scratch folders of their own for every running maker. A folder of a family ("Tmp1", "Tmp1-2",
// "Tmp1-3", ... in the cache folder) belongs to the maker that holds its lock file beside it
// ("Tmp1.lock"); a start takes the first folder whose lock is free, which is one no maker uses
// or one left by a maker that is gone, and only that folder is emptied.
#pragma once

#include <QString>
#include <memory>
#include <vector>

class QLockFile;

namespace maker {

class ScratchFolderLocks {
public:
    ScratchFolderLocks();
    ~ScratchFolderLocks();
    ScratchFolderLocks(const ScratchFolderLocks&) = delete;
    ScratchFolderLocks& operator=(const ScratchFolderLocks&) = delete;

    // Takes the first free folder of the family base in cacheDir (ending in '/'), empties it and
    // answers it with a trailing '/'. The lock is held until this object goes. Where no lock file
    // can be written at all (a read-only cache), the family's first folder is used as it is.
    QString Claim(const QString& cacheDir, const QString& base);

    // The folder of the family base at position n (1: base itself, then base-2, base-3, ...).
    static QString FolderName(const QString& base, int n);

private:
    std::vector<std::unique_ptr<QLockFile>> locks_;
};

}  // namespace maker
