// A file-backed registry: keys, sub-keys and string or 32-bit values, as on Windows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegistryRoot {
    CurrentUser,   // HKEY_CURRENT_USER, the file "HKCU"
    LocalMachine,  // HKEY_LOCAL_MACHINE, the file "HKLM"
    ClassesRoot,   // HKEY_CLASSES_ROOT: the key "Software\Classes" of LocalMachine
};

// $QBK_REGISTRY_DIR when set, else $XDG_CONFIG_HOME/Ombrevix/registry/ (XDG_CONFIG_HOME
// defaulting to ~/.config).
std::filesystem::path DefaultRegistryFolder();

// Key paths use '\' between keys ("Software\Ombrevix\QBK Maker"); keys and value names are
// compared without regard to ASCII case and keep the spelling they were created with. The
// empty value name is the key's default value. Every write loads the root file under an
// exclusive lock, changes it and replaces it atomically (temporary file + rename), so two
// processes writing at once both land.
class RegistryStore {
public:
    explicit RegistryStore(std::filesystem::path folder = DefaultRegistryFolder());

    const std::filesystem::path& Folder() const { return folder_; }

    // Creates the key and its parents; true when it exists afterwards.
    bool CreateKey(RegistryRoot root, std::u16string_view key);
    bool KeyExists(RegistryRoot root, std::u16string_view key) const;
    // Deletes the key with all its sub-keys and values; false when it did not exist.
    bool DeleteKey(RegistryRoot root, std::u16string_view key);

    // Setting a value creates its key.
    bool SetString(RegistryRoot root, std::u16string_view key, std::u16string_view name,
                   std::u16string_view value);
    bool SetDword(RegistryRoot root, std::u16string_view key, std::u16string_view name,
                  std::uint32_t value);
    // Nothing when the key or value is missing or has the other type.
    std::optional<std::u16string> GetString(RegistryRoot root, std::u16string_view key,
                                            std::u16string_view name) const;
    std::optional<std::uint32_t> GetDword(RegistryRoot root, std::u16string_view key,
                                          std::u16string_view name) const;
    bool DeleteValue(RegistryRoot root, std::u16string_view key, std::u16string_view name);

    // Names of the direct sub-keys and of the values of a key, in creation order.
    std::vector<std::u16string> SubKeyNames(RegistryRoot root, std::u16string_view key) const;
    std::vector<std::u16string> ValueNames(RegistryRoot root, std::u16string_view key) const;

private:
    std::filesystem::path folder_;
};

}  // namespace platform
