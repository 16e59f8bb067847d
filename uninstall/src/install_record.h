// What the installation recorded in the registry store, and whether the store can be read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry_store.h"

namespace uninstall {

// The current user's key holding the program folder, and the value's name.
inline constexpr std::u16string_view kMyComputerKey =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MyComputer";
inline constexpr std::u16string_view kInstallPathValue = u"QBK Maker Path";

// The folder scripts/install.sh installs into when given none, and the one taken when the key
// holds no "QBK Maker Path": $XDG_DATA_HOME (when absolute, else ~/.local/share) +
// "/Ombrevix/QBK Maker6.0".
std::u16string DefaultInstallDir();
// The user's data folder: $XDG_DATA_HOME when absolute, else ~/.local/share; empty without a
// home folder. install.sh puts the icons and the book type's MIME entry under it.
std::string DataHome();

// What install.sh adds to the desktop under DataHome(): the icons of the hicolor theme (one file
// name under apps/ and one under mimetypes/ of each size) and the book type's MIME package.
inline constexpr std::string_view kAppIconName = "ombrevix-qbkmaker.png";
inline constexpr std::string_view kBookIconName = "application-x-qbk.png";
inline constexpr std::string_view kMimePackage = "mime/packages/ombrevix-qbk.xml";
// The maker's project type, written by the install script.
inline constexpr std::string_view kProjectMimePackage = "mime/packages/ombrevix-qbkp.xml";

// The current user's start-up programs key; only its opening matters to the uninstaller.
inline constexpr std::u16string_view kRunKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The program group under "Programs", the entries the installation puts into it, and the
// shortcut file on the desktop.
inline constexpr std::u16string_view kProgramGroup = u"QBK Maker6.0";
inline constexpr std::u16string_view kProgramGroupEntries[] = {
    u"QBK Maker6.0.desktop", u"Uninstall QBK Maker6.0.desktop", u"QBKReader.desktop"};
inline constexpr std::u16string_view kDesktopShortcut = u"QBK Maker6.0.desktop";

// True when the store can be read, so its current-user keys can be opened: its folder is a
// folder (or not made yet) and its current-user file, where there is one, opens. "Shell
// Folders" and "Run" are the desktop's own keys and open as empty ones until something is
// stored in them.
bool CurrentUserKeyOpens(const platform::RegistryStore& store);

// The installed program folder: the "QBK Maker Path" value (a failed read is tried once more),
// else DefaultInstallDir(). Nothing when the key cannot be opened: the store cannot be read,
// or the installation never made the key (nothing was installed for this user).
std::optional<std::u16string> ReadInstallDir(const platform::RegistryStore& store);

}  // namespace uninstall
