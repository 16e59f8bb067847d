// An output file written under a scratch name beside its target and renamed into place, so a
// failure leaves an existing file byte for byte. (qbk has its own PendingOutput; this one serves
// the export library's callers alike, and keeps an existing target unless told to replace it.)
#pragma once

#include <string>

namespace qbkexport {

class PendingFile {
public:
    // Creates the scratch file ".NAME.XXXXXX" in the target's folder.
    PendingFile(const std::string& target, bool replace);
    ~PendingFile();  // removes the scratch file unless committed
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool Valid() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    const std::string& Error() const { return error_; }
    // Renames the scratch file to the target; without replace, a target that exists by then is
    // kept and Commit fails. False with Error() on failure.
    bool Commit();

private:
    std::string target_, path_, error_;
    bool replace_;
};

}  // namespace qbkexport
