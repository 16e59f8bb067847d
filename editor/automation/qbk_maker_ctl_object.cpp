/*
 * Wraps one control widget in a reference-counted object that answers a host's interface queries,
 * calls and state requests. A name is resolved to an id through the interface description; Invoke
 * then runs that id's table entry on the widget. The widget also belongs to its Qt parent and may
 * go first: the object lives on, but Invoke fails.
 */
#include "automation/qbk_maker_ctl_object.h"

#include "automation/module_state.h"
#include "platform/qt/qbk_maker_ctl_lib.h"

namespace editor {

using namespace platform::automation;
namespace lib = platform::qbkmakerctl;

CQBKMakerCtlObject::CQBKMakerCtlObject(QWidget* parent) : control_(new CQBKMakerCtlCtrl(parent)) {
    // Counted last: if making the widget throws, no destructor runs to take the count back.
    ModuleObjectCreated();
}

CQBKMakerCtlObject::~CQBKMakerCtlObject() {
    // Does nothing when the parent has already deleted the widget, since the QPointer is then
    // null.
    delete control_.data();
    ModuleObjectDestroyed();
}

HResult CQBKMakerCtlObject::QueryInterface(const Guid& iid, void** out) {
    if (out == nullptr) return kEPointer;
    // Each base has its own address within the object, so the cast must come before the store as
    // void*.
    if (iid == kIidUnknown || iid == kIidDispatch || iid == lib::kDispatchIid)
        *out = static_cast<Dispatch*>(this);
    else if (iid == kIidOleWindow)
        *out = static_cast<OleWindow*>(this);
    else if (iid == kIidProvideClassInfo)
        *out = static_cast<ProvideClassInfo*>(this);
    else if (iid == kIidPersistPropertyBag)
        *out = static_cast<PersistPropertyBag*>(this);
    else {
        *out = nullptr;
        return kENoInterface;
    }
    AddRef();
    return kSOk;
}

std::uint32_t CQBKMakerCtlObject::AddRef() { return ++references_; }

std::uint32_t CQBKMakerCtlObject::Release() {
    const std::uint32_t left = --references_;
    // The count is returned from the local copy, as no member may be read after this.
    if (left == 0) delete this;
    return left;
}

HResult CQBKMakerCtlObject::GetIDsOfNames(QStringView name, DispId* id) {
    if (id == nullptr) return kEPointer;
    const MemberDesc* member = lib::DispatchInterface().Find(name);
    if (member == nullptr) return kDispEUnknownName;
    *id = member->id;
    return kSOk;
}

HResult CQBKMakerCtlObject::Invoke(DispId id, DispatchKind kind, std::span<const Variant> args,
                                   Variant* result, std::uint32_t* argError) {
    if (control_.isNull()) return kEUnexpected;
    return InvokeByTable(lib::DispatchInterface(), DispatchMap(), *control_, id, kind, args, result,
                         argError);
}

const InterfaceDesc* CQBKMakerCtlObject::GetTypeInfo() { return &lib::DispatchInterface(); }
const CoClassDesc* CQBKMakerCtlObject::GetClassInfo() { return &lib::ControlClass(); }
const TypeLibDesc* CQBKMakerCtlObject::GetTypeLibrary() { return &lib::TypeLibrary(); }

HResult CQBKMakerCtlObject::Load(PropertyBag* bag) {
    if (bag == nullptr) return kEPointer;
    // Any saved version is accepted: there is nothing else to read.
    Variant version;
    // The result is ignored, so a failed read does not fail the load.
    bag->Read(u"_Version", &version);
    return kSOk;
}

HResult CQBKMakerCtlObject::Save(PropertyBag* bag) {
    if (bag == nullptr) return kEPointer;
    return bag->Write(u"_Version", Variant(kSavedVersion));
}

}  // namespace editor
