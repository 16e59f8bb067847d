#include "install_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace uninstall {

bool CurrentUserKeyOpens(const platform::RegistryStore& store) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status folder = fs::status(store.Folder(), error);
    if (folder.type() == fs::file_type::not_found) return true;  // nothing recorded yet
    if (folder.type() != fs::file_type::directory) return false;
    // The current user's root is the file "HKCU" of the store folder.
    const fs::path file = store.Folder() / "HKCU";
    if (fs::symlink_status(file, error).type() == fs::file_type::not_found) return true;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::optional<std::u16string> ReadInstallDir(const platform::RegistryStore& store) {
    if (!CurrentUserKeyOpens(store)) return std::nullopt;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (auto value = store.GetString(platform::RegistryRoot::CurrentUser, kMyComputerKey,
                                         kInstallPathValue))
            return value;
    }
    return std::u16string(kDefaultInstallDir);
}

}  // namespace uninstall
