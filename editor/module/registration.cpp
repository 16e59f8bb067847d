/*
 * Writes and removes the registry keys through which hosts find the module's type library,
 * interfaces, control and property page. Both directions build their paths with the same key
 * helpers, so removal looks where registration wrote. Registration stops at the first failed write
 * and leaves earlier entries in place; removal handles the library part first and goes on to the
 * classes if that part is gone.
 */
#include "module/registration.h"

#include <QFileInfo>
#include <initializer_list>
#include <string>

#include "platform/qt/qbk_maker_ctl_lib.h"

namespace editor {
namespace {

using namespace platform::automation;
using platform::RegistryRoot;
using platform::RegistryStore;
namespace lib = platform::qbkmakerctl;

constexpr RegistryRoot kRoot = RegistryRoot::ClassesRoot;

std::u16string U16(const QString& text) { return text.toStdU16String(); }
std::u16string U16(const char* text) { return QString::fromUtf8(text).toStdU16String(); }
std::u16string U16(const Guid& guid) { return U16(GuidText(guid)); }

std::u16string LibraryKey() { return u"TypeLib\\" + U16(lib::kLibId); }
// The version ends the path, as in 1.0. The interface and control entries write "1.0" as a
// literal, so a new version number must be changed there as well.
std::u16string LibraryVersionKey() {
    return LibraryKey() + u"\\" +
           U16(QStringLiteral("%1.%2").arg(lib::kMajorVersion).arg(lib::kMinorVersion));
}
std::u16string ClassKey(const Guid& clsid) { return u"CLSID\\" + U16(clsid); }
std::u16string InterfaceKey(const Guid& iid) { return u"Interface\\" + U16(iid); }

// One default or named string value under a key.
struct Entry {
    std::u16string key;
    // Empty for the key's default value.
    std::u16string name;
    std::u16string value;
};

bool WriteAll(RegistryStore& store, std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries)
        if (!store.SetString(kRoot, entry.key, entry.name, entry.value)) return false;
    return true;
}

bool RegisterTypeLibrary(RegistryStore& store, const QString& modulePath) {
    const std::u16string version = LibraryVersionKey();
    const std::u16string libid = U16(lib::kLibId);
    // The library's file here is the module itself (type library resource 1); "linux" stands
    // where Windows says "win32", under the library's locale 409.
    if (!WriteAll(store, {{version, u"", U16(lib::TypeLibrary().helpString)},
                          {version + u"\\FLAGS", u"", u"0"},
                          {version + u"\\HELPDIR", u"", U16(QFileInfo(modulePath).absolutePath())},
                          {version + u"\\409\\linux", u"", U16(modulePath)}}))
        return false;
    // Each interface points back to the library by id and version. UnregisterModule walks this
    // same list, so an interface dropped from it would keep its key.
    for (const InterfaceDesc* interface : lib::TypeLibrary().interfaces) {
        const std::u16string key = InterfaceKey(interface->iid);
        if (!WriteAll(store, {{key, u"", U16(interface->name)},
                              {key + u"\\TypeLib", u"", libid},
                              {key + u"\\TypeLib", u"Version", u"1.0"}}))
            return false;
    }
    return true;
}

// The keys every class of the module has: name, server, ProgID both ways.
bool RegisterClass(RegistryStore& store, const Guid& clsid, const char* progId, const char* name,
                   const QString& modulePath) {
    const std::u16string key = ClassKey(clsid);
    return WriteAll(store, {{key, u"", U16(name)},
                            {key + u"\\InprocServer32", u"", U16(modulePath)},
                            {key + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
                            {key + u"\\ProgID", u"", U16(progId)},
                            {U16(progId), u"", U16(name)},
                            {U16(progId) + u"\\CLSID", u"", U16(clsid)}});
}

bool RegisterControl(RegistryStore& store, const QString& modulePath) {
    if (!RegisterClass(store, lib::kClsid, lib::kProgId, kControlTypeName, modulePath))
        return false;
    const std::u16string key = ClassKey(lib::kClsid);
    // The Control key marks the class by its presence and holds no value, hence CreateKey instead
    // of an Entry. MiscStatus\1 is stored as decimal text: 0x20191 becomes 131473.
    return store.CreateKey(kRoot, key + u"\\Control") &&
           WriteAll(store,
                    {{key + u"\\MiscStatus", u"", u"0"},
                     {key + u"\\MiscStatus\\1", u"", U16(QString::number(kMiscStatus))},
                     {key + u"\\ToolboxBitmap32", u"", U16(modulePath + QStringLiteral(", 1"))},
                     {key + u"\\TypeLib", u"", U16(lib::kLibId)},
                     {key + u"\\Version", u"", u"1.0"}});
}

// Deletes a key when present; false only when it is still there afterwards.
bool Remove(RegistryStore& store, const std::u16string& key) {
    store.DeleteKey(kRoot, key);
    // Success is judged by the key's absence, so removing a key that was not there counts as done.
    return !store.KeyExists(kRoot, key);
}

}  // namespace

HResult RegisterModule(RegistryStore& store, const QString& modulePath) {
    if (!RegisterTypeLibrary(store, modulePath)) return kSelfRegETypeLib;
    if (!RegisterControl(store, modulePath) ||
        !RegisterClass(store, kPropPageClsid, kPropPageProgId, kPropPageName, modulePath))
        return kSelfRegEClass;
    return kSOk;
}

HResult UnregisterModule(RegistryStore& store) {
    // The version key must go first, so that the subkey check below sees just the other versions.
    bool library = Remove(store, LibraryVersionKey());
    // The library's key goes when no other version is left under it.
    if (library && store.SubKeyNames(kRoot, LibraryKey()).empty())
        library = Remove(store, LibraryKey());
    // Remove stands left of && so that it runs for each interface even after a failure; with the
    // operands swapped, one failure would leave the later interfaces registered.
    for (const InterfaceDesc* interface : lib::TypeLibrary().interfaces)
        library = Remove(store, InterfaceKey(interface->iid)) && library;
    // Returns before the classes are touched: if a library or interface key remains, the control
    // and the property page stay registered too.
    if (!library) return kSelfRegETypeLib;
    // A single & evaluates all four calls, where && would stop at the first failure. If the
    // control's class key stays, its ProgID and both property page keys are still removed.
    const bool classes = Remove(store, ClassKey(lib::kClsid)) & Remove(store, U16(lib::kProgId)) &
                         Remove(store, ClassKey(kPropPageClsid)) &
                         Remove(store, U16(kPropPageProgId));
    return classes ? kSOk : kSelfRegEClass;
}

}  // namespace editor
