// Creating in-process controls the way a Windows host does: class identifier or ProgID →
// module registered in the registry store (HKCR = HKLM\Software\Classes) → dlopen →
// DllGetClassObject → class factory → the control, as a child of a given widget.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <utility>
#include <vector>

#include "platform/qt/automation.h"
#include "platform/registry_store.h"

namespace platform::automation {

// HKCR\<ProgID>\CLSID. kCoEClassString when the ProgID is not registered.
HResult ClassIdFromProgId(const RegistryStore& store, QStringView progId, Guid* clsid);
// A braced class identifier as it stands, or else a ProgID looked up in the store.
HResult ClassIdFromText(const RegistryStore& store, QStringView text, Guid* clsid);
// The module registered under HKCR\CLSID\{clsid}\InprocServer32; kRegdbEClassNotReg without one.
HResult RegisteredModule(const RegistryStore& store, const Guid& clsid, QString* path);

// Registers module (its DllRegisterServer) unless clsid is registered to that same file: when
// clsid has no module, one whose file is gone, or one of another program folder. A registered
// module of its own is kept when module is not there. How a host that ships the module beside
// itself makes sure it creates the class it was built with. False with the reason in *error when
// the module cannot be loaded or registered.
bool RegisterOwnModule(const RegistryStore& store, const Guid& clsid, const QString& module,
                       QString* error);

// Loads the module registered for clsid (each module once per process: in-process servers stay
// loaded) and asks its DllGetClassObject for interface iid of the class object.
// kCoEDllNotFound when the module cannot be loaded, kCoEErrorInDll without the entry point.
HResult GetClassObject(const RegistryStore& store, const Guid& clsid, const Guid& iid, void** out);

// Creates an object of the class named by a class identifier or ProgID, its window a child of
// parent, and answers its interface iid.
HResult CreateInstance(const RegistryStore& store, QStringView classIdOrProgId, QWidget* parent,
                       const Guid& iid, void** out);

// The same, answering the object's Dispatch interface (empty on failure, see *result).
ComPtr<Dispatch> CreateControl(const RegistryStore& store, QStringView classIdOrProgId,
                               QWidget* parent, HResult* result = nullptr);

// The version data a module carries in its ".qbkversion" section (the counterpart of a version
// resource): named strings such as "FileDescription", "FileVersion", "InternalName",
// "OriginalFilename", "ProductName", "ProductVersion", "Translation", "OLESelfRegister".
struct ModuleVersion {
    std::vector<std::pair<QString, QString>> strings;
    // The value of a name, or nothing.
    std::optional<QString> Value(QStringView name) const;
};
// Read from the file without loading it (64-bit ELF); nothing when the file has no such data.
std::optional<ModuleVersion> ReadModuleVersion(const QString& path);

// The bytes a module puts into its ".qbkversion" section: "QBKVERSION\0", then name\0value\0
// pairs in UTF-8, then one more \0.
inline constexpr char kVersionSectionName[] = ".qbkversion";
inline constexpr char kVersionMagic[] = "QBKVERSION";

}  // namespace platform::automation
