// What the control module writes into the registry store so hosts find it: the type library
// QBKMAKERCTLLib 1.0 and its interfaces, the control class and the property page class with
// their ProgIDs, each served by the module at modulePath.
#pragma once

#include <QString>

#include "platform/qt/automation.h"
#include "platform/registry_store.h"

namespace editor {

constexpr platform::automation::Guid kPropPageClsid =
    platform::automation::GuidOf("{4014E5B5-4D71-42C4-A77F-11777890D775}");
constexpr const char* kPropPageProgId = "QBKMAKERCTL.QBKMakerCtlPropPage.1";
// The module's strings 1, 2 and 200.
constexpr const char* kControlTypeName = "QBKMakerCtl Control";
constexpr const char* kPropPageName = "QBKMakerCtl Property Page";
constexpr const char* kPropPageCaption = "General";
// Activate when visible, set client site first, inside-out, cannot link inside, recompose on
// resize.
constexpr std::uint32_t kMiscStatus = 0x20191;

// The type library first, then every class. 0; kSelfRegETypeLib when the type library cannot be
// written, kSelfRegEClass when a class cannot. Registering again rewrites the same values.
platform::automation::HResult RegisterModule(platform::RegistryStore& store,
                                             const QString& modulePath);
// Removes what RegisterModule wrote (type library version 1.0, then the classes and ProgIDs);
// same result codes. Nothing registered is not a failure.
platform::automation::HResult UnregisterModule(platform::RegistryStore& store);

}  // namespace editor
