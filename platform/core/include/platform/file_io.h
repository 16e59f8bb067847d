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
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

    // Reads up to size bytes (retrying short reads); returns the count read, or -1 on error.
    std::int64_t Read(void* buffer, std::size_t size);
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

// Copies count bytes from the current position of from to the current position of to, both
// positions moving on. The bytes are copied inside the kernel where the file systems allow it,
// else through a large buffer. False when from ends first or on a failure (errno then says why).
bool CopyBetween(File& from, File& to, std::int64_t count);

// The kernel's copy (copy_file_range at both current positions): the bytes copied, 0 when it
// copied nothing, -1 with errno. Tests put a refusing one in its place; nullptr restores it.
using KernelCopy = ssize_t (*)(int fromDescriptor, int toDescriptor, std::size_t length);
void SetKernelCopyForTesting(KernelCopy copy);

}  // namespace platform
