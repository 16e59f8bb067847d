// "Shell Folders" values, with the XDG folders answering for the ones the store lacks.
#include "platform/shell_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/text.h"

namespace platform {
namespace {

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

// An XDG base folder from the environment; unset, empty and relative values fall back.
std::filesystem::path XdgBase(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
        return value;
    return HomeFolder() / fallbackUnderHome;
}

// The value of one line `XDG_DESKTOP_DIR="$HOME/Desktop"` of user-dirs.dirs: a quoted path that
// is absolute or starts with $HOME.
std::optional<std::filesystem::path> UserDirsDesktop() {
    std::ifstream in(XdgBase("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
    const std::string prefix = "XDG_DESKTOP_DIR=\"";
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.rfind("$HOME", 0) == 0) {
            const std::string rest = value.substr(5);
            if (!rest.empty() && rest.front() != '/') continue;
            return HomeFolder().string() + rest;
        }
        if (!value.empty() && value.front() == '/') return value;
    }
    return std::nullopt;
}

std::u16string WithoutTrailingSlash(const std::filesystem::path& folder) {
    std::string text = folder.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return Utf8ToUtf16(text);
}

}  // namespace

std::filesystem::path XdgApplicationsFolder() {
    return XdgBase("XDG_DATA_HOME", ".local/share") / "applications";
}

std::filesystem::path XdgDesktopFolder() {
    if (const char* value = std::getenv("XDG_DESKTOP_DIR"); value != nullptr && value[0] == '/')
        return value;
    if (auto fromFile = UserDirsDesktop()) return *fromFile;
    return HomeFolder() / "Desktop";
}

std::optional<std::u16string> ShellFolder(const RegistryStore& store, std::u16string_view name) {
    auto value = store.GetString(RegistryRoot::CurrentUser, kShellFoldersKey, name);
    // Value names are compared without regard to ASCII case, as the store compares them.
    const auto same = [&](std::u16string_view known) {
        const auto fold = [](char16_t c) {
            return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        };
        return name.size() == known.size() &&
               std::equal(name.begin(), name.end(), known.begin(),
                          [&](char16_t a, char16_t b) { return fold(a) == fold(b); });
    };
    const bool programs = same(u"Programs");
    const bool desktop = same(u"Desktop");
    // An empty or relative folder would be taken against whatever the current folder is; the
    // two folders programs write into come from XDG instead.
    if (value && (!(programs || desktop) || (!value->empty() && value->front() == u'/')))
        return value;
    if (programs) return WithoutTrailingSlash(XdgApplicationsFolder());
    if (desktop) return WithoutTrailingSlash(XdgDesktopFolder());
    return std::nullopt;
}

}  // namespace platform
