// The control module libQBKMakerCtl.so: its four exports (class objects, unloading,
// registration), the class factories of the control and its property page, and the module's
// version data.
#include <dlfcn.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <atomic>

#include "automation/module_state.h"
#include "automation/qbk_maker_ctl_object.h"
#include "module/registration.h"
#include "platform/qt/message_box_presenter.h"
#include "platform/qt/qbk_maker_ctl_lib.h"

#define QBK_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace editor {
namespace {

using namespace platform::automation;

// The version resource: read from the file by platform::automation::ReadModuleVersion.
// clang-format off
#define QBK_VERSION_PAIR(name, value) name "\0" value "\0"
[[gnu::section(".qbkversion"), gnu::used]] constexpr char kVersionData[] =
    "QBKVERSION\0"
    QBK_VERSION_PAIR("FileDescription", "QBKMakerCtl ActiveX Control Module")
    QBK_VERSION_PAIR("FileVersion", "1, 0, 0, 1")
    QBK_VERSION_PAIR("InternalName", "QBKMakerCtl")
    QBK_VERSION_PAIR("OriginalFilename", "libQBKMakerCtl.so")
    QBK_VERSION_PAIR("ProductName", "QBKMakerCtl ActiveX Control Module")
    QBK_VERSION_PAIR("ProductVersion", "1, 0, 0, 1")
    QBK_VERSION_PAIR("Translation", "0409 04B0")  // U.S. English, Unicode
    QBK_VERSION_PAIR("OLESelfRegister", "");
#undef QBK_VERSION_PAIR
// clang-format on

// The module has its own message sink (its own copy of platform/core). Inside a GUI host its
// boxes are Qt message boxes; elsewhere (offscreen hosts, scripts) they go to stderr, where no
// one waits for a modal box that nobody can see.
void InstallPresenterOnce() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    const QString platformName = QGuiApplication::platformName();
    if (platformName != QLatin1String("offscreen") && platformName != QLatin1String("minimal"))
        platform::InstallQtMessagePresenter();
}

// Widgets need the host's QApplication.
bool HostHasWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

// CQBKMakerCtlPropPage: the property page has no fields and exchanges no data; its window is an
// empty page with the caption "General".
class CQBKMakerCtlPropPage final : public OleWindow {
public:
    explicit CQBKMakerCtlPropPage(QWidget* parent) : page_(new QWidget(parent)) {
        page_->setObjectName(QStringLiteral("QBKMakerCtlPropPage"));
        page_->setWindowTitle(QString::fromLatin1(kPropPageCaption));
        ModuleObjectCreated();
    }
    HResult QueryInterface(const Guid& iid, void** out) override {
        if (out == nullptr) return kEPointer;
        *out = nullptr;
        if (iid != kIidUnknown && iid != kIidOleWindow) return kENoInterface;
        *out = static_cast<OleWindow*>(this);
        AddRef();
        return kSOk;
    }
    std::uint32_t AddRef() override { return ++references_; }
    std::uint32_t Release() override {
        const std::uint32_t left = --references_;
        if (left == 0) delete this;
        return left;
    }
    QWidget* Window() override { return page_.data(); }

private:
    ~CQBKMakerCtlPropPage() {
        delete page_.data();
        ModuleObjectDestroyed();
    }
    std::atomic<std::uint32_t> references_{1};
    QPointer<QWidget> page_;
};

// One static factory per class; factories live as long as the module.
template <class Object>
class Factory final : public ClassFactory {
public:
    HResult QueryInterface(const Guid& iid, void** out) override {
        if (out == nullptr) return kEPointer;
        *out = nullptr;
        if (iid != kIidUnknown && iid != kIidClassFactory) return kENoInterface;
        *out = static_cast<ClassFactory*>(this);
        return kSOk;
    }
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    HResult CreateInstance(QWidget* parent, const Guid& iid, void** out) override {
        if (out == nullptr) return kEPointer;
        *out = nullptr;
        if (!HostHasWidgets()) return kEUnexpected;
        try {
            InstallPresenterOnce();
            auto* object = new Object(parent);
            const HResult result = object->QueryInterface(iid, out);
            object->Release();  // the reference QueryInterface gave is the caller's
            return result;
        } catch (const std::bad_alloc&) {
            return kEOutOfMemory;
        } catch (...) {
            return kEUnexpected;
        }
    }
    HResult LockServer(bool lock) override {
        ModuleLock(lock);
        return kSOk;
    }
};

Factory<CQBKMakerCtlObject> controlFactory;
Factory<CQBKMakerCtlPropPage> propPageFactory;

// The module's own file, as dlopen found it.
QString ModulePath() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ModulePath), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

}  // namespace
}  // namespace editor

// The module initialises as a control module and lets its windows hold other controls (the Flash
// player windows); on Qt both need nothing beyond the host's QApplication.

QBK_MODULE_EXPORT platform::automation::HResult DllCanUnloadNow() {
    return editor::ModuleInUse() ? platform::automation::kSFalse : platform::automation::kSOk;
}

QBK_MODULE_EXPORT platform::automation::HResult DllGetClassObject(
    const platform::automation::Guid* clsid, const platform::automation::Guid* iid, void** out) {
    using namespace platform::automation;
    if (out == nullptr) return kEPointer;
    *out = nullptr;
    if (clsid == nullptr || iid == nullptr) return kEInvalidArg;
    if (*clsid == platform::qbkmakerctl::kClsid)
        return editor::controlFactory.QueryInterface(*iid, out);
    if (*clsid == editor::kPropPageClsid) return editor::propPageFactory.QueryInterface(*iid, out);
    return kClassENotAvailable;
}

QBK_MODULE_EXPORT platform::automation::HResult DllRegisterServer() {
    try {
        const QString path = editor::ModulePath();
        if (path.isEmpty()) return platform::automation::kSelfRegEClass;
        platform::RegistryStore store;
        return editor::RegisterModule(store, path);
    } catch (...) {
        return platform::automation::kSelfRegETypeLib;
    }
}

QBK_MODULE_EXPORT platform::automation::HResult DllUnregisterServer() {
    try {
        platform::RegistryStore store;
        return editor::UnregisterModule(store);
    } catch (...) {
        return platform::automation::kSelfRegETypeLib;
    }
}
