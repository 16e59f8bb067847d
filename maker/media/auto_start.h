// Starting the maker with the system: the registry store's Run value "QBK6.0" and an XDG
// autostart entry, which is what a Linux desktop actually reads.
#pragma once

#include <QString>

namespace platform {
class RegistryStore;
}

namespace maker {

// The current user's key of programs started with the system.
inline constexpr char16_t kRunKey[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char16_t kRunValueName[] = u"QBK6.0";

// $XDG_CONFIG_HOME/autostart/QBKMaker.desktop (XDG_CONFIG_HOME defaulting to ~/.config).
QString AutoStartEntryPath();

// On: "QBK6.0" = program and the autostart entry written; off: "QBK6.0" = "" (kept) and the
// entry removed. True when both landed.
bool SetAutoStart(platform::RegistryStore& store, bool on, const QString& program);

}  // namespace maker
