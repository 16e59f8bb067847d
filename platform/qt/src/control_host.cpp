/*
 * Takes a class identifier or ProgID to a live control: the text becomes a Guid, the registry
 * gives the module path, the module is loaded, and its class factory makes the object. Each step
 * returns its own result code and the first failure ends the chain, so the code tells which step
 * broke. Separately, a module's version strings can be read from its file without loading it, and
 * a host can register the module it ships with. The store is passed in by the caller, while loaded
 * modules are shared by the whole process.
 */
#include "platform/qt/control_host.h"

#include <dlfcn.h>
#include <elf.h>

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace platform::automation {
namespace {

std::u16string U16(QStringView text) { return text.toString().toStdU16String(); }

// The identifier is written by GuidText, so the key has braces and upper-case digits however the
// caller spelled it.
std::u16string ClassKey(const Guid& clsid) { return u"CLSID\\" + U16(GuidText(clsid)); }

// Loaded modules by path; never unloaded (a module's classes, Qt types and resources stay
// valid for the life of the process).
void* LoadModule(const QString& path) {
    static std::mutex mutex;
    static std::map<QString, void*> modules;
    // Held across dlopen as well as the lookup, so two threads asking for one module cannot both
    // add it.
    std::lock_guard lock(mutex);
    // A bare file name is searched for as the dynamic loader does; other paths are files.
    const QString key = path.contains(u'/') ? QFileInfo(path).absoluteFilePath() : path;
    if (auto found = modules.find(key); found != modules.end()) return found->second;
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps a
    // module's exports, which share names such as DllGetClassObject, from resolving symbols for
    // modules loaded later.
    void* handle = ::dlopen(QFile::encodeName(key).constData(), RTLD_NOW | RTLD_LOCAL);
    // A failure is not remembered, so a later call tries the file again.
    if (handle != nullptr) modules.emplace(key, handle);
    return handle;
}

}  // namespace

HResult ClassIdFromProgId(const RegistryStore& store, QStringView progId, Guid* clsid) {
    // A backslash would make the text a path to a deeper key instead of one ProgID.
    if (progId.isEmpty() || progId.contains(u'\\')) return kCoEClassString;
    const auto text = store.GetString(RegistryRoot::ClassesRoot, U16(progId) + u"\\CLSID", u"");
    if (!text || !ParseGuid(QString::fromStdU16String(*text), clsid)) return kCoEClassString;
    return kSOk;
}

// Tries the braced identifier first, which needs no registry. Anything else is looked up as a
// ProgID, so a mistyped identifier ends as kCoEClassString.
HResult ClassIdFromText(const RegistryStore& store, QStringView text, Guid* clsid) {
    if (ParseGuid(text, clsid)) return kSOk;
    return ClassIdFromProgId(store, text, clsid);
}

// Only reads the registered path; whether the file exists or loads is left to the caller. *path is
// unchanged on failure.
HResult RegisteredModule(const RegistryStore& store, const Guid& clsid, QString* path) {
    const auto module =
        store.GetString(RegistryRoot::ClassesRoot, ClassKey(clsid) + u"\\InprocServer32", u"");
    if (!module || module->empty()) return kRegdbEClassNotReg;
    *path = QString::fromStdU16String(*module);
    return kSOk;
}

// Clears *out before any step that can fail, so a caller never sees a stale pointer from the steps
// here. The module's own result is passed on as it is.
HResult GetClassObject(const RegistryStore& store, const Guid& clsid, const Guid& iid, void** out) {
    if (out == nullptr) return kEPointer;
    *out = nullptr;
    QString path;
    if (const HResult found = RegisteredModule(store, clsid, &path); !Succeeded(found))
        return found;
    void* module = LoadModule(path);
    if (module == nullptr) return kCoEDllNotFound;
    auto entry = reinterpret_cast<DllGetClassObjectFunction>(::dlsym(module, "DllGetClassObject"));
    if (entry == nullptr) return kCoEErrorInDll;
    return entry(&clsid, &iid, out);
}

HResult CreateInstance(const RegistryStore& store, QStringView classIdOrProgId, QWidget* parent,
                       const Guid& iid, void** out) {
    if (out == nullptr) return kEPointer;
    *out = nullptr;
    Guid clsid;
    if (const HResult named = ClassIdFromText(store, classIdOrProgId, &clsid); !Succeeded(named))
        return named;
    ComPtr<ClassFactory> factory;
    if (const HResult got = GetClassObject(store, clsid, kIidClassFactory, factory.Out());
        !Succeeded(got))
        return got;
    // The factory reference is dropped on return, but the new object's code stays mapped because
    // LoadModule never unloads.
    return factory->CreateInstance(parent, iid, out);
}

// Answers an empty pointer on failure; result may be null when the caller does not need the
// reason.
ComPtr<Dispatch> CreateControl(const RegistryStore& store, QStringView classIdOrProgId,
                               QWidget* parent, HResult* result) {
    ComPtr<Dispatch> control;
    const HResult created =
        CreateInstance(store, classIdOrProgId, parent, kIidDispatch, control.Out());
    if (result != nullptr) *result = created;
    if (!Succeeded(created)) control.Reset();
    return control;
}

std::optional<QString> ModuleVersion::Value(QStringView name) const {
    for (const auto& [key, value] : strings)
        if (key == name) return value;
    return std::nullopt;
}

// Reads the ELF section table from the file itself, so none of the module's code runs. Answers
// nullopt for a file that is unreadable, not 64-bit ELF, malformed, or without the version
// section.
std::optional<ModuleVersion> ReadModuleVersion(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const auto readAt = [&file](qint64 offset, void* into, qint64 size) {
        // A short read counts as failure, so a truncated file is never parsed from partly filled
        // buffers.
        return file.seek(offset) && file.read(static_cast<char*>(into), size) == size;
    };
    Elf64_Ehdr header{};
    // The entry size must match because section() steps by sizeof(Elf64_Shdr). A file with no
    // sections fails the index test, as 0 >= 0.
    if (!readAt(0, &header, sizeof(header)) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shstrndx >= header.e_shnum)
        return std::nullopt;
    const auto section = [&](unsigned index, Elf64_Shdr* into) {
        return readAt(static_cast<qint64>(header.e_shoff + index * sizeof(Elf64_Shdr)), into,
                      sizeof(Elf64_Shdr));
    };
    Elf64_Shdr names{};
    // Sizes come from the file, so they are capped before memory is allocated: 1 MiB for the names
    // here, 64 KiB for the version data below.
    if (!section(header.e_shstrndx, &names) || names.sh_size > (1u << 20)) return std::nullopt;
    std::string nameTable(names.sh_size, '\0');
    if (!readAt(static_cast<qint64>(names.sh_offset), nameTable.data(),
                static_cast<qint64>(names.sh_size)))
        return std::nullopt;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr candidate{};
        // The name offset must lie inside the table; the string's own terminator then stops strcmp
        // even if the last name has none.
        if (!section(i, &candidate) || candidate.sh_name >= nameTable.size()) return std::nullopt;
        if (std::strcmp(nameTable.c_str() + candidate.sh_name, kVersionSectionName) != 0) continue;
        if (candidate.sh_size > (1u << 16)) return std::nullopt;
        std::string data(candidate.sh_size, '\0');
        if (!readAt(static_cast<qint64>(candidate.sh_offset), data.data(),
                    static_cast<qint64>(candidate.sh_size)))
            return std::nullopt;
        // "QBKVERSION\0" name\0 value\0 ... \0
        std::size_t at = sizeof(kVersionMagic);
        if (data.compare(0, at, kVersionMagic, at) != 0) return std::nullopt;
        ModuleVersion version;
        // An empty name ends the list. With the 11-byte magic, name "A" and value "1", at is 11,
        // nameEnd 12 and valueEnd 14, so the next pair starts at 15.
        while (at < data.size() && data[at] != '\0') {
            const std::size_t nameEnd = data.find('\0', at);
            if (nameEnd == std::string::npos) return std::nullopt;
            const std::size_t valueEnd = data.find('\0', nameEnd + 1);
            if (valueEnd == std::string::npos) return std::nullopt;
            version.strings.emplace_back(
                QString::fromUtf8(data.data() + at, static_cast<qsizetype>(nameEnd - at)),
                QString::fromUtf8(data.data() + nameEnd + 1,
                                  static_cast<qsizetype>(valueEnd - nameEnd - 1)));
            at = valueEnd + 1;
        }
        return version;
    }
    return std::nullopt;
}

// Returns true when a usable registration exists or has just been made; *error is written only on
// failure. A registration whose file is gone counts as none.
bool RegisterOwnModule(const RegistryStore& store, const Guid& clsid, const QString& module,
                       QString* error) {
    QString registered;
    const bool hasRegistered =
        Succeeded(RegisteredModule(store, clsid, &registered)) && QFileInfo(registered).isFile();
    // The host's own module wins over one another program folder registered (an older install, a
    // build elsewhere): a host creating a control of another version would drive it through an
    // interface that may differ. A host shipped without the module takes the registered one.
    const QFileInfo own(module);
    // Canonical paths are compared, so a symbolic link to the host's own module counts as the same
    // file and is not registered again.
    if (hasRegistered && (!own.isFile() || QFileInfo(registered).canonicalFilePath() == own.canonicalFilePath()))
        return true;
    // The handle is not closed, so the module stays loaded after registering.
    void* handle = ::dlopen(QFile::encodeName(module).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        *error = QStringLiteral("the control is not registered and %1 cannot be loaded: %2")
                     .arg(module, QString::fromLocal8Bit(::dlerror()));
        return false;
    }
    auto entry = reinterpret_cast<DllRegisterServerFunction>(::dlsym(handle, "DllRegisterServer"));
    const HResult result = entry != nullptr ? entry() : kCoEErrorInDll;
    if (!Succeeded(result)) {
        *error = QStringLiteral("registering %1 failed: %2").arg(module, ResultText(result));
        return false;
    }
    return true;
}

}  // namespace platform::automation
