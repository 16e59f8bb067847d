// Files, the temporary folder and the file layer's error descriptions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace platform {

// $TMPDIR when set and non-empty, else "/tmp", always ending in '/'.
std::string TempFolder();

// The file layer's description of an error, with the path, as shown in message boxes.
std::u16string FileErrorDescription(int errorNumber, const std::filesystem::path& path);

// An open file that closes itself. Reads and writes report short transfers through their
// results; errno holds the reason of the last failure.
class File {
public:
    enum class Mode {
        Read,           // existing file, read only
        ReadWrite,      // existing file, read and write, no truncation
        CreateTruncate  // create or truncate, read and write
    };

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens the file; false with errno set on failure.
    bool Open(const std::filesystem::path& path, Mode mode);
    // Creates a new file that must not exist yet (O_EXCL), mode 0600.
    bool CreateExclusive(const std::filesystem::path& path);
    // Creates a new file of a unique name starting with prefix in the temporary folder, only
    // for this user (mode 0600); created receives its path. The caller removes it.
    bool CreateTemporary(const std::string& prefix, std::filesystem::path& created);
    void Close();
    // Takes over an open descriptor (closing the one held before).
    void Adopt(int descriptor) {
        Close();
        fd_ = descriptor;
    }
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

    // Reads up to size bytes (retrying short reads); returns the count read, or -1 on error.
    std::int64_t Read(void* buffer, std::size_t size);
    // The same at offset, leaving the file position alone (threads may read one file at once).
    std::int64_t ReadAt(void* buffer, std::size_t size, std::int64_t offset) const;
    // Reads exactly size bytes; false at end of file or on error.
    bool ReadExact(void* buffer, std::size_t size);
    // Writes all size bytes; false on error.
    bool WriteAll(const void* buffer, std::size_t size);
    bool Seek(std::int64_t offset);
    // Current size in bytes, or -1.
    std::int64_t Size() const;
    bool Flush();

private:
    int fd_ = -1;
};

// A file written beside its target and put in the target's place only once it is complete, so
// a failed, interrupted or killed writer leaves the target as it was, byte for byte.
// - The new file is created unnamed (O_TMPFILE) in the target's folder where the file system
//   allows it: a kill leaves nothing visible. Elsewhere it gets a short hidden name
//   ".~ombrevix-PID-XXXXXX.tmp", locked while its writer lives; the next replacement in that
//   folder removes such names whose writer is gone, and RemovePendingFilesNow removes this
//   process's on a signal.
// - A target that is a symbolic link is written through: the file the link names is replaced
//   and the link stays. A target that is a folder is refused (EISDIR) before anything is made.
// - The new file takes the permissions (and, where allowed, the owner) of the file it replaces;
//   a new target gets 0666 less the umask.
// - A target that is no regular file (a device such as /dev/null, a pipe) is written in place.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();  // abandons the new file unless committed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Makes the new file; false with errno set (EISDIR for a folder) and nothing made.
    bool Create(const std::filesystem::path& target);
    File& file() { return file_; }
    // The file that is replaced: the target, or the file its links name.
    const std::filesystem::path& Destination() const { return destination_; }
    // Puts the written file in place; false with errno set and the target unchanged.
    bool Commit();
    // Drops the new file (also done by the destructor).
    void Abandon();

private:
    File file_;
    std::filesystem::path destination_;
    std::filesystem::path named_;  // the hidden name, when the folder takes no unnamed file
    int namedSlot_ = -1;           // its place among the paths a signal removes
    unsigned mode_ = 0;
    long long owner_ = -1, group_ = -1;
    bool inPlace_ = false;
};

// Writes size bytes of data into a ReplacingFile for target and commits it: true when every
// byte is in target's place; false with errno set and target left as it was.
bool ReplaceFileContents(const std::filesystem::path& target, const void* data, std::size_t size);

// Removes the hidden files of ReplacingFile in folder whose writer is gone (their lock is free
// and their process has ended). Files of running writers and all other files stay.
void RemoveStaleReplacements(const std::filesystem::path& folder);

// This process's own folder for scratch files, "<TMPDIR>/<prefix>-PID-XXXXXX/", made at the first
// call (later calls answer the same folder, whatever their prefix, while it stands in the
// temporary folder; one removed under the process is made again) and removed with everything
// in it at exit. It holds a lock while the process lives: the first call also removes every
// "<prefix>-*" folder of this user in the temporary folder whose lock is free (left by a process
// that crashed or was killed); folders of running processes and other files are never touched.
// Empty (errno set) when it cannot be made.
std::filesystem::path ProcessScratchFolder(const char* prefix);
// The scratch folder when one was made and not removed since; empty otherwise.
std::filesystem::path CurrentProcessScratchFolder();
// Removes the scratch folder now (it is made again by the next ProcessScratchFolder call).
void RemoveProcessScratchFolder();

// Async-signal-safe: removes the process's scratch folder and the hidden files of its
// unfinished ReplacingFiles. For signal handlers; InstallCleanupOnSignals installs one.
void RemovePendingFilesNow();
// On SIGINT, SIGTERM, SIGHUP and SIGQUIT: RemovePendingFilesNow, then the signal's default
// action (the process ends as it would have).
void InstallCleanupOnSignals();

// Copies count bytes from the current position of from to the current position of to, both
// positions moving on. The bytes are copied inside the kernel where the file systems allow it,
// else through a large buffer. False when from ends first or on a failure (errno then says why).
bool CopyBetween(File& from, File& to, std::int64_t count);

// The kernel's copy (copy_file_range at both current positions): the bytes copied, 0 when it
// copied nothing, -1 with errno. Tests put a refusing one in its place; nullptr restores it.
using KernelCopy = ssize_t (*)(int fromDescriptor, int toDescriptor, std::size_t length);
void SetKernelCopyForTesting(KernelCopy copy);

}  // namespace platform
