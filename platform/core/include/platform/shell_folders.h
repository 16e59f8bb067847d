// The current user's "Shell Folders": the registry store's values, else this platform's folders.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry_store.h"

namespace platform {

// The current user's key that names the shell's folders.
inline constexpr std::u16string_view kShellFoldersKey =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// $XDG_DATA_HOME/applications ($XDG_DATA_HOME defaulting to ~/.local/share): where menu
// entries and program groups live.
std::filesystem::path XdgApplicationsFolder();

// The XDG desktop folder: $XDG_DESKTOP_DIR when set, else the XDG_DESKTOP_DIR line of
// $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Desktop.
std::filesystem::path XdgDesktopFolder();

// The value `name` under kShellFoldersKey of the current user in the store. Where the store
// has none, "Programs" is XdgApplicationsFolder() and "Desktop" is XdgDesktopFolder(); any
// other missing name gives nothing. A stored "Programs" or "Desktop" that is not an absolute
// path (empty, or relative) counts as missing. Folders come without a trailing '/'.
std::optional<std::u16string> ShellFolder(const RegistryStore& store, std::u16string_view name);

}  // namespace platform
