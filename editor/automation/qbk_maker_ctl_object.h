// The control as an automation object: the interfaces a host reaches it through (_DQBKMakerCtl
// and its type information, the window, saved state) around one CQBKMakerCtlCtrl widget.
#pragma once

#include <QPointer>
#include <atomic>
#include <span>

#include "control/qbk_maker_ctl_ctrl.h"
#include "platform/qt/automation.h"
#include "platform/qt/dispatch_table.h"

namespace editor {

// DISPID → member of the control, for every property and method of _DQBKMakerCtl.
std::span<const platform::automation::DispatchEntry<CQBKMakerCtlCtrl>> DispatchMap();

class CQBKMakerCtlObject final : public platform::automation::Dispatch,
                                 public platform::automation::OleWindow,
                                 public platform::automation::ProvideClassInfo,
                                 public platform::automation::PersistPropertyBag {
public:
    using HResult = platform::automation::HResult;
    using Guid = platform::automation::Guid;

    // The version a container's saved state carries (major 1, minor 0).
    static constexpr std::int32_t kSavedVersion = 0x00010000;

    // Makes the control widget as a child of parent (shown when parent is). The object starts
    // with one reference; the last Release deletes the widget.
    explicit CQBKMakerCtlObject(QWidget* parent);

    // Unknown
    HResult QueryInterface(const Guid& iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    // Dispatch
    HResult GetIDsOfNames(QStringView name, platform::automation::DispId* id) override;
    HResult Invoke(platform::automation::DispId id, platform::automation::DispatchKind kind,
                   std::span<const platform::automation::Variant> args,
                   platform::automation::Variant* result, std::uint32_t* argError) override;
    const platform::automation::InterfaceDesc* GetTypeInfo() override;
    // OleWindow
    QWidget* Window() override { return control_.data(); }
    // ProvideClassInfo
    const platform::automation::CoClassDesc* GetClassInfo() override;
    const platform::automation::TypeLibDesc* GetTypeLibrary() override;
    // PersistPropertyBag: only the version "_Version" is kept.
    HResult InitNew() override { return platform::automation::kSOk; }
    HResult Load(platform::automation::PropertyBag* bag) override;
    HResult Save(platform::automation::PropertyBag* bag) override;

    // The control, null once its parent destroyed it.
    CQBKMakerCtlCtrl* Control() const { return control_.data(); }

private:
    ~CQBKMakerCtlObject();

    std::atomic<std::uint32_t> references_{1};
    QPointer<CQBKMakerCtlCtrl> control_;
};

}  // namespace editor
