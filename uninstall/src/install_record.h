// What the installation recorded in the registry store, and whether the store can be read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry_store.h"

namespace uninstall {

// The current user's key holding the program folder, the value's name, and the folder taken
// when the key holds no such value.
inline constexpr std::u16string_view kMyComputerKey =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MyComputer";
inline constexpr std::u16string_view kInstallPathValue = u"QBK Maker Path";
inline constexpr std::u16string_view kDefaultInstallDir = u"/opt/Ombrevix/QBK Maker6.0";

// The current user's start-up programs key; only its opening matters to the uninstaller.
inline constexpr std::u16string_view kRunKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The program group under "Programs" and the shortcut file on the desktop.
inline constexpr std::u16string_view kProgramGroup = u"QBK Maker6.0";
inline constexpr std::u16string_view kDesktopShortcut = u"QBK Maker6.0.desktop";

// True when a current-user key can be opened. The keys the uninstaller opens always exist on
// the desktop the program came from, so a key the store has not made yet opens as an empty
// one; what fails is a store that cannot be read: its folder is no folder, or its
// current-user file cannot be opened.
bool CurrentUserKeyOpens(const platform::RegistryStore& store);

// The installed program folder: the "QBK Maker Path" value (a failed read is tried once more),
// else kDefaultInstallDir. Nothing when the key cannot be opened.
std::optional<std::u16string> ReadInstallDir(const platform::RegistryStore& store);

}  // namespace uninstall
