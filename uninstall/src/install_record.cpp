#include "install_record.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/text.h"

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

std::string DataHome() {
    std::string dataHome;
    if (const char* value = std::getenv("XDG_DATA_HOME"); value != nullptr && value[0] == '/')
        dataHome = value;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        dataHome = std::string(home) + "/.local/share";
    else if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir)
        dataHome = std::string(entry->pw_dir) + "/.local/share";
    else
        return {};  // no home folder
    while (dataHome.size() > 1 && dataHome.back() == '/') dataHome.pop_back();
    return dataHome;
}

std::u16string DefaultInstallDir() {
    const std::string dataHome = DataHome();
    if (dataHome.empty()) return {};  // no home folder: no program folder to guess
    return platform::Utf8ToUtf16(dataHome + "/Ombrevix/QBK Maker6.0");
}

std::optional<std::u16string> ReadInstallDir(const platform::RegistryStore& store) {
    if (!CurrentUserKeyOpens(store) ||
        !store.KeyExists(platform::RegistryRoot::CurrentUser, kMyComputerKey))
        return std::nullopt;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (auto value = store.GetString(platform::RegistryRoot::CurrentUser, kMyComputerKey,
                                         kInstallPathValue))
            return value;
    }
    return DefaultInstallDir();
}

}  // namespace uninstall
