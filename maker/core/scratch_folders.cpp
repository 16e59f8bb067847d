#include "scratch_folders.h"

#include <QDir>
#include <QLockFile>

#include "file_utils.h"

namespace maker {
namespace {

// More makers than this at once on one program folder is not a use anyone has.
constexpr int kMostFolders = 64;

}  // namespace

ScratchFolderLocks::ScratchFolderLocks() = default;
ScratchFolderLocks::~ScratchFolderLocks() = default;

QString ScratchFolderLocks::FolderName(const QString& base, int n) {
    return n <= 1 ? base : base + u'-' + QString::number(n);
}

QString ScratchFolderLocks::Claim(const QString& cacheDir, const QString& base) {
    QDir().mkpath(cacheDir);
    for (int n = 1; n <= kMostFolders; ++n) {
        const QString name = FolderName(base, n);
        auto lock = std::make_unique<QLockFile>(cacheDir + name + QStringLiteral(".lock"));
        // Held for the whole run: a lock is stale only when the process that wrote it is gone.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) {
            if (lock->error() == QLockFile::LockFailedError) continue;  // another maker's
            break;                                                      // no lock can be written
        }
        const QString folder = cacheDir + name + u'/';
        DeleteFolderOf(folder);
        QDir().mkpath(folder);
        locks_.push_back(std::move(lock));
        return folder;
    }
    // Without locks there is no telling whose the folders are: the first one is used, not emptied.
    const QString folder = cacheDir + base + u'/';
    QDir().mkpath(folder);
    return folder;
}

}  // namespace maker
