// qbkreg -- the install step's helper: registry store values, shell folders, and the
// self-registration of control modules.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry_store.h"
#include "platform/shell_folders.h"
#include "platform/text.h"

namespace {

constexpr const char* kUsage =
    "usage: qbkreg set KEY NAME VALUE    store a string value (KEY is HKCU\\..., HKLM\\... or "
    "HKCR\\...)\n"
    "       qbkreg get KEY NAME          print a string value\n"
    "       qbkreg folder NAME           print a shell folder (Programs, Desktop)\n"
    "       qbkreg register MODULE       load a control module and call its DllRegisterServer\n"
    "       qbkreg unregister MODULE     load a control module and call its DllUnregisterServer\n"
    "Exit codes: 0 done, 1 failed, 2 bad arguments, 3 the module has no such entry point.\n";

constexpr int kFailed = 1;
constexpr int kBadArguments = 2;
constexpr int kNoEntryPoint = 3;

struct KeyPath {
    platform::RegistryRoot root;
    std::u16string key;
};

// "HKCU\Software\X" (or the long HKEY_ names) split into its root and the key under it.
std::optional<KeyPath> ParseKey(std::string_view text) {
    const std::size_t slash = text.find('\\');
    const std::string_view rootName = text.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? "" : text.substr(slash + 1);
    struct Root {
        std::string_view shortName, longName;
        platform::RegistryRoot root;
    };
    constexpr Root kRoots[] = {
        {"HKCU", "HKEY_CURRENT_USER", platform::RegistryRoot::CurrentUser},
        {"HKLM", "HKEY_LOCAL_MACHINE", platform::RegistryRoot::LocalMachine},
        {"HKCR", "HKEY_CLASSES_ROOT", platform::RegistryRoot::ClassesRoot},
    };
    for (const Root& root : kRoots)
        if (rootName == root.shortName || rootName == root.longName)
            return KeyPath{root.root, platform::Utf8ToUtf16(rest)};
    return std::nullopt;
}

int Fail(const std::string& message, int code = kFailed) {
    std::fprintf(stderr, "qbkreg: %s\n", message.c_str());
    return code;
}

// A module's DllRegisterServer or DllUnregisterServer: no arguments, a 32-bit result code
// (0 success, 0x80040200 type library, 0x80040201 class).
int CallEntryPoint(const char* module, const char* name) {
    void* handle = ::dlopen(module, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return Fail(std::string("cannot load ") + module + ": " + ::dlerror());
    using EntryPoint = std::int32_t (*)();
    auto entry = reinterpret_cast<EntryPoint>(::dlsym(handle, name));
    if (entry == nullptr) {
        ::dlclose(handle);
        return Fail(std::string(module) + " has no " + name, kNoEntryPoint);
    }
    const auto result = static_cast<std::uint32_t>(entry());
    ::dlclose(handle);
    if (result != 0) {
        char code[16];
        std::snprintf(code, sizeof(code), "0x%08X", result);
        return Fail(std::string(name) + " of " + module + " answered " + code);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    platform::RegistryStore store;
    if (command == "set" && argc == 5) {
        const auto key = ParseKey(argv[2]);
        if (!key) return Fail(std::string("unknown registry root in ") + argv[2], kBadArguments);
        if (!store.SetString(key->root, key->key, platform::Utf8ToUtf16(argv[3]),
                             platform::Utf8ToUtf16(argv[4])))
            return Fail("cannot write the registry store in " + store.Folder().string());
        return 0;
    }
    if (command == "get" && argc == 4) {
        const auto key = ParseKey(argv[2]);
        if (!key) return Fail(std::string("unknown registry root in ") + argv[2], kBadArguments);
        const auto value = store.GetString(key->root, key->key, platform::Utf8ToUtf16(argv[3]));
        if (!value) return kFailed;
        std::printf("%s\n", platform::Utf16ToUtf8(*value).c_str());
        return 0;
    }
    if (command == "folder" && argc == 3) {
        const auto folder = platform::ShellFolder(store, platform::Utf8ToUtf16(argv[2]));
        if (!folder) return Fail(std::string("no shell folder ") + argv[2]);
        std::printf("%s\n", platform::Utf16ToUtf8(*folder).c_str());
        return 0;
    }
    if (command == "register" && argc == 3) return CallEntryPoint(argv[2], "DllRegisterServer");
    if (command == "unregister" && argc == 3) return CallEntryPoint(argv[2], "DllUnregisterServer");
    std::fputs(kUsage, command == "--help" ? stdout : stderr);
    return command == "--help" ? 0 : kBadArguments;
}
