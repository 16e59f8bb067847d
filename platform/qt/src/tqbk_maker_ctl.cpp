/*
 * Drives an automation control through typed C++ methods, so callers never handle dispatch ids or
 * Variants. Property reads go through Get, property writes through Put and method calls through
 * Call; each turns into one Invoke on control_ with the matching dispatch kind. All three
 * overwrite lastResult_, so the outcome of a call has to be looked at before the next one is made.
 * Create is the way in that copes with a control that cannot be made.
 */
#include "platform/qt/tqbk_maker_ctl.h"

#include <vector>

#include "platform/qt/control_host.h"
#include "platform/qt/qbk_maker_ctl_lib.h"

namespace platform {

using automation::Variant;

// The control is created first and the wrapper is built only around a non-null one, so a failure
// yields nullptr rather than an object that cannot be used. The reason for a failure is left to
// CreateControl to report through result, which is handed on untouched.
std::unique_ptr<TQBKMakerCtl> TQBKMakerCtl::Create(QWidget* parent, const RegistryStore& store,
                                                   automation::HResult* result) {
    auto control =
        automation::CreateControl(store, automation::GuidText(qbkmakerctl::kClsid), parent, result);
    if (!control) return nullptr;
    return std::make_unique<TQBKMakerCtl>(std::move(control));
}

// Takes over the caller's reference. The pointer must not be null: Get, Put and Call use control_
// without testing it, and Create is what makes sure of that.
TQBKMakerCtl::TQBKMakerCtl(automation::ComPtr<automation::Dispatch> control)
    : control_(std::move(control)) {}

TQBKMakerCtl::~TQBKMakerCtl() = default;

// Asks the control for its window interface on every call instead of keeping the widget. A control
// that does not offer the interface gives nullptr, so callers must be ready for that.
QWidget* TQBKMakerCtl::Widget() const {
    const auto window = Interface<automation::OleWindow>(automation::kIidOleWindow);
    return window ? window->Window() : nullptr;
}

// A failed read is not visible in the return value: whatever Invoke left in value, at worst the
// empty Variant it started as, goes back to the getter for conversion. Only lastResult_ tells a
// failure from a property that really holds that value.
Variant TQBKMakerCtl::Get(automation::DispId id) {
    Variant value;
    lastResult_ = control_->Invoke(id, automation::kDispatchPropertyGet, {}, &value, nullptr);
    return value;
}

// The setters built on this return nothing, so lastResult_ is the only trace of a rejected value.
void TQBKMakerCtl::Put(automation::DispId id, Variant value) {
    // The new value travels as a one-element argument list pointing at the by-value parameter,
    // which lives until Invoke returns. A property write has no result, hence the null result
    // pointer.
    lastResult_ =
        control_->Invoke(id, automation::kDispatchPropertyPut, {&value, 1}, nullptr, nullptr);
}

// Arguments are handed over in the order they are written, first parameter first; nothing here
// reverses them as a raw COM argument array would need. A result of -1 means the call failed or
// the method itself answered -1, and lastResult_ tells the two apart.
std::int32_t TQBKMakerCtl::Call(automation::DispId id, std::initializer_list<Variant> args) {
    Variant value;
    lastResult_ = control_->Invoke(id, automation::kDispatchMethod, {args.begin(), args.size()},
                                   &value, nullptr);
    return automation::Succeeded(lastResult_) ? value.I4() : -1;
}

// Each property pair must use one dispatch id in both directions, and the getter must unpack the
// type its setter sends: Bstr for text, I4 for 32-bit numbers and I2 for 16-bit ones.
QString TQBKMakerCtl::BackgroundImage() { return Get(qbkmakerctl::kDispidBackgroundImage).Bstr(); }
void TQBKMakerCtl::SetBackgroundImage(const QString& value) {
    Put(qbkmakerctl::kDispidBackgroundImage, value);
}
QString TQBKMakerCtl::BackgroundAudio() { return Get(qbkmakerctl::kDispidBackgroundAudio).Bstr(); }
void TQBKMakerCtl::SetBackgroundAudio(const QString& value) {
    Put(qbkmakerctl::kDispidBackgroundAudio, value);
}
QString TQBKMakerCtl::Cover() { return Get(qbkmakerctl::kDispidCover).Bstr(); }
void TQBKMakerCtl::SetCover(const QString& value) { Put(qbkmakerctl::kDispidCover, value); }
QString TQBKMakerCtl::BackCover() { return Get(qbkmakerctl::kDispidBackCover).Bstr(); }
void TQBKMakerCtl::SetBackCover(const QString& value) { Put(qbkmakerctl::kDispidBackCover, value); }
std::int32_t TQBKMakerCtl::LeftMargin() { return Get(qbkmakerctl::kDispidLeftMargin).I4(); }
void TQBKMakerCtl::SetLeftMargin(std::int32_t value) { Put(qbkmakerctl::kDispidLeftMargin, value); }
std::int32_t TQBKMakerCtl::RightMargin() { return Get(qbkmakerctl::kDispidRightMargin).I4(); }
void TQBKMakerCtl::SetRightMargin(std::int32_t value) {
    Put(qbkmakerctl::kDispidRightMargin, value);
}
std::int32_t TQBKMakerCtl::TopMargin() { return Get(qbkmakerctl::kDispidTopMargin).I4(); }
void TQBKMakerCtl::SetTopMargin(std::int32_t value) { Put(qbkmakerctl::kDispidTopMargin, value); }
std::int32_t TQBKMakerCtl::BottomMargin() { return Get(qbkmakerctl::kDispidBottomMargin).I4(); }
void TQBKMakerCtl::SetBottomMargin(std::int32_t value) {
    Put(qbkmakerctl::kDispidBottomMargin, value);
}
QString TQBKMakerCtl::TextFontFamily() { return Get(qbkmakerctl::kDispidTextFontFamily).Bstr(); }
void TQBKMakerCtl::SetTextFontFamily(const QString& value) {
    Put(qbkmakerctl::kDispidTextFontFamily, value);
}
// The 16-bit properties narrow a larger number at the call, before Put sees it: 70000 would arrive
// as 70000 - 65536 = 4464 with no error in lastResult_.
std::int16_t TQBKMakerCtl::TextFontSize() { return Get(qbkmakerctl::kDispidTextFontSize).I2(); }
void TQBKMakerCtl::SetTextFontSize(std::int16_t value) {
    Put(qbkmakerctl::kDispidTextFontSize, value);
}
std::int16_t TQBKMakerCtl::TextFontStyle() { return Get(qbkmakerctl::kDispidTextFontStyle).I2(); }
void TQBKMakerCtl::SetTextFontStyle(std::int16_t value) {
    Put(qbkmakerctl::kDispidTextFontStyle, value);
}
// The colour passes through as a plain 32-bit number; no channel order is applied or checked here.
std::int32_t TQBKMakerCtl::TextFontColor() { return Get(qbkmakerctl::kDispidTextFontColor).I4(); }
void TQBKMakerCtl::SetTextFontColor(std::int32_t value) {
    Put(qbkmakerctl::kDispidTextFontColor, value);
}
std::int16_t TQBKMakerCtl::TextFormat() { return Get(qbkmakerctl::kDispidTextFormat).I2(); }
void TQBKMakerCtl::SetTextFormat(std::int16_t value) { Put(qbkmakerctl::kDispidTextFormat, value); }
std::int16_t TQBKMakerCtl::TextLineSpace() { return Get(qbkmakerctl::kDispidTextLineSpace).I2(); }
void TQBKMakerCtl::SetTextLineSpace(std::int16_t value) {
    Put(qbkmakerctl::kDispidTextLineSpace, value);
}
std::int16_t TQBKMakerCtl::MakeMode() { return Get(qbkmakerctl::kDispidMakeMode).I2(); }
void TQBKMakerCtl::SetMakeMode(std::int16_t value) { Put(qbkmakerctl::kDispidMakeMode, value); }
QString TQBKMakerCtl::Author() { return Get(qbkmakerctl::kDispidAuthor).Bstr(); }
void TQBKMakerCtl::SetAuthor(const QString& value) { Put(qbkmakerctl::kDispidAuthor, value); }
QString TQBKMakerCtl::BookName() { return Get(qbkmakerctl::kDispidBookName).Bstr(); }
void TQBKMakerCtl::SetBookName(const QString& value) { Put(qbkmakerctl::kDispidBookName, value); }
std::int32_t TQBKMakerCtl::ControlBackColor() {
    return Get(qbkmakerctl::kDispidControlBackColor).I4();
}
void TQBKMakerCtl::SetControlBackColor(std::int32_t value) {
    Put(qbkmakerctl::kDispidControlBackColor, value);
}
// Carried as 32 bits, unlike TextFormat and BookType, so it is read with I4 and not I2.
std::int32_t TQBKMakerCtl::TextDirect() { return Get(qbkmakerctl::kDispidTextDirect).I4(); }
void TQBKMakerCtl::SetTextDirect(std::int32_t value) { Put(qbkmakerctl::kDispidTextDirect, value); }
std::int16_t TQBKMakerCtl::BookType() { return Get(qbkmakerctl::kDispidBookType).I2(); }
void TQBKMakerCtl::SetBookType(std::int16_t value) { Put(qbkmakerctl::kDispidBookType, value); }
std::int16_t TQBKMakerCtl::MusicType() { return Get(qbkmakerctl::kDispidMusicType).I2(); }
void TQBKMakerCtl::SetMusicType(std::int16_t value) { Put(qbkmakerctl::kDispidMusicType, value); }
std::int16_t TQBKMakerCtl::WordSpace() { return Get(qbkmakerctl::kDispidWordSpace).I2(); }
void TQBKMakerCtl::SetWordSpace(std::int16_t value) { Put(qbkmakerctl::kDispidWordSpace, value); }
// The control receives only an id and positions, no parameter names, so the order of this list is
// the contract. Swapping xpos and ypos would still compile and would go out unnoticed.
std::int32_t TQBKMakerCtl::AddImage(const QString& pathname, std::int16_t xpos, std::int16_t ypos,
                                    std::int16_t width, std::int16_t height, std::int16_t rotate) {
    return Call(qbkmakerctl::kDispidAddImage, {Variant(pathname), Variant(xpos), Variant(ypos),
                                               Variant(width), Variant(height), Variant(rotate)});
}
std::int32_t TQBKMakerCtl::AddFlash(const QString& pathname, std::int16_t xpos, std::int16_t ypos,
                                    std::int16_t width, std::int16_t height) {
    return Call(qbkmakerctl::kDispidAddFlash,
                {Variant(pathname), Variant(xpos), Variant(ypos), Variant(width), Variant(height)});
}
// Same argument list as AddFlash; the dispatch id alone decides which of the two is meant.
std::int32_t TQBKMakerCtl::AddVideo(const QString& pathname, std::int16_t xpos, std::int16_t ypos,
                                    std::int16_t width, std::int16_t height) {
    return Call(qbkmakerctl::kDispidAddVideo,
                {Variant(pathname), Variant(xpos), Variant(ypos), Variant(width), Variant(height)});
}
std::int32_t TQBKMakerCtl::AddText(const QString& filepathname) {
    return Call(qbkmakerctl::kDispidAddText, {Variant(filepathname)});
}
std::int32_t TQBKMakerCtl::SaveTextQBK(const QString& filepathname) {
    return Call(qbkmakerctl::kDispidSaveTextQBK, {Variant(filepathname)});
}
// The path is forwarded as given, without a check for an empty name or a missing file; the
// returned number is the only answer.
std::int32_t TQBKMakerCtl::OpenQBK(const QString& filepathname) {
    return Call(qbkmakerctl::kDispidOpenQBK, {Variant(filepathname)});
}
std::int32_t TQBKMakerCtl::CloseQBK() { return Call(qbkmakerctl::kDispidCloseQBK, {}); }
// The index is forwarded with no range check and no offset, so it must already be in the control's
// own numbering.
std::int32_t TQBKMakerCtl::InsertPage(std::int32_t pageindex) {
    return Call(qbkmakerctl::kDispidInsertPage, {Variant(pageindex)});
}
std::int32_t TQBKMakerCtl::RemoveCurPage() { return Call(qbkmakerctl::kDispidRemoveCurPage, {}); }
std::int32_t TQBKMakerCtl::GotoPage(std::int32_t pageindex) {
    return Call(qbkmakerctl::kDispidGotoPage, {Variant(pageindex)});
}
// Type comes first and the path second, the reverse of SaveMagQBK.
std::int32_t TQBKMakerCtl::MakeQBK(std::int16_t type, const QString& pathfilename) {
    return Call(qbkmakerctl::kDispidMakeQBK, {Variant(type), Variant(pathfilename)});
}
std::int32_t TQBKMakerCtl::SaveMagQBK(const QString& filepathname, std::int16_t type) {
    return Call(qbkmakerctl::kDispidSaveMagQBK, {Variant(filepathname), Variant(type)});
}
// Sixteen positional arguments: the path, the image rectangle, the text rectangle, two colours,
// then the font. The font colour comes before the font size here, while SetCurTextboxFont takes
// the size first, so the two lists cannot be copied from one another.
std::int32_t TQBKMakerCtl::AddTextBox(
    const QString& filepathname, std::int16_t imgXpos, std::int16_t imgYpos, std::int16_t imgWidth,
    std::int16_t imgHeight, std::int16_t txtXpos, std::int16_t txtYpos, std::int16_t txtWidth,
    std::int16_t txtHeight, std::int32_t frmColor, std::int32_t bkColor, const QString& fontFamily,
    std::int32_t fontColor, std::int16_t fontSize, std::int16_t fontStyle, std::int16_t fontAlign) {
    return Call(qbkmakerctl::kDispidAddTextBox,
                {Variant(filepathname), Variant(imgXpos), Variant(imgYpos), Variant(imgWidth),
                 Variant(imgHeight), Variant(txtXpos), Variant(txtYpos), Variant(txtWidth),
                 Variant(txtHeight), Variant(frmColor), Variant(bkColor), Variant(fontFamily),
                 Variant(fontColor), Variant(fontSize), Variant(fontStyle), Variant(fontAlign)});
}
std::int32_t TQBKMakerCtl::NexPage() { return Call(qbkmakerctl::kDispidNexPage, {}); }
std::int32_t TQBKMakerCtl::PrevPage() { return Call(qbkmakerctl::kDispidPrevPage, {}); }
std::int32_t TQBKMakerCtl::RemoveCurTag() { return Call(qbkmakerctl::kDispidRemoveCurTag, {}); }
// No image comes back through the return value, which is the same 32-bit status as for the other
// methods; the path is all that is passed.
std::int32_t TQBKMakerCtl::GetTextCoverImage(const QString& filepathname) {
    return Call(qbkmakerctl::kDispidGetTextCoverImage, {Variant(filepathname)});
}
std::int32_t TQBKMakerCtl::AddAudio(const QString& filepathname) {
    return Call(qbkmakerctl::kDispidAddAudio, {Variant(filepathname)});
}
std::int32_t TQBKMakerCtl::CurTagPrevLayer() {
    return Call(qbkmakerctl::kDispidCurTagPrevLayer, {});
}
std::int32_t TQBKMakerCtl::CurTagNextLayer() {
    return Call(qbkmakerctl::kDispidCurTagNextLayer, {});
}
std::int32_t TQBKMakerCtl::CurTagTopLayer() { return Call(qbkmakerctl::kDispidCurTagTopLayer, {}); }
std::int32_t TQBKMakerCtl::CurTagBottomLayer() {
    return Call(qbkmakerctl::kDispidCurTagBottomLayer, {});
}
// A failed call gives -1 and not 0. Kept signed, a loop up to it runs zero times; converted to an
// unsigned 32-bit count it would become 4294967295.
std::int32_t TQBKMakerCtl::GetTotalPage() { return Call(qbkmakerctl::kDispidGetTotalPage, {}); }
std::int32_t TQBKMakerCtl::RemoveCurAudio(std::int16_t flag) {
    return Call(qbkmakerctl::kDispidRemoveCurAudio, {Variant(flag)});
}
std::int32_t TQBKMakerCtl::CurTagExternLink(const QString& linkstring) {
    return Call(qbkmakerctl::kDispidCurTagExternLink, {Variant(linkstring)});
}
// The page index is 16 bits here but 32 bits in GotoPage and InsertPage, so an index of 40000
// would arrive as -25536.
std::int32_t TQBKMakerCtl::CurTagInnerLink(std::int16_t pageindex) {
    return Call(qbkmakerctl::kDispidCurTagInnerLink, {Variant(pageindex)});
}
std::int32_t TQBKMakerCtl::RemoveCurTagLink() {
    return Call(qbkmakerctl::kDispidRemoveCurTagLink, {});
}
std::int32_t TQBKMakerCtl::SetCurTextboxColor(std::int32_t frmColor, std::int32_t bkColor) {
    return Call(qbkmakerctl::kDispidSetCurTextboxColor, {Variant(frmColor), Variant(bkColor)});
}
std::int32_t TQBKMakerCtl::AddFlashQBK(const QString& filepathname) {
    return Call(qbkmakerctl::kDispidAddFlashQBK, {Variant(filepathname)});
}
std::int32_t TQBKMakerCtl::SaveFlashQBK(const QString& filepathname) {
    return Call(qbkmakerctl::kDispidSaveFlashQBK, {Variant(filepathname)});
}
std::int32_t TQBKMakerCtl::PreTextView(const QString& filepathname) {
    return Call(qbkmakerctl::kDispidPreTextView, {Variant(filepathname)});
}
// Invoked as a method and not read as a property, so a failure shows up as -1.
std::int32_t TQBKMakerCtl::GetCurPage() { return Call(qbkmakerctl::kDispidGetCurPage, {}); }
std::int32_t TQBKMakerCtl::SetCurTextboxFont(const QString& fontFamily, std::int16_t fontSize,
                                             std::int32_t fontColor, std::int16_t fontStyle,
                                             std::int16_t fontAlign) {
    return Call(qbkmakerctl::kDispidSetCurTextboxFont,
                {Variant(fontFamily), Variant(fontSize), Variant(fontColor), Variant(fontStyle),
                 Variant(fontAlign)});
}
std::int32_t TQBKMakerCtl::StopCurPage() { return Call(qbkmakerctl::kDispidStopCurPage, {}); }
std::int32_t TQBKMakerCtl::StartCurPage() { return Call(qbkmakerctl::kDispidStartCurPage, {}); }
std::int32_t TQBKMakerCtl::RemoveAllTag(std::int32_t index) {
    return Call(qbkmakerctl::kDispidRemoveAllTag, {Variant(index)});
}
std::int32_t TQBKMakerCtl::Undo() { return Call(qbkmakerctl::kDispidUndo, {}); }
std::int32_t TQBKMakerCtl::Redo() { return Call(qbkmakerctl::kDispidRedo, {}); }
// The answer is a number, not a bool: the -1 of a failed call counts as true in a bare condition,
// so callers have to rule it out first. CanRedo behaves alike.
std::int32_t TQBKMakerCtl::CanUndo() { return Call(qbkmakerctl::kDispidCanUndo, {}); }
std::int32_t TQBKMakerCtl::CanRedo() { return Call(qbkmakerctl::kDispidCanRedo, {}); }
std::int32_t TQBKMakerCtl::SaveProject(const QString& path) {
    return Call(qbkmakerctl::kDispidSaveProject, {Variant(path)});
}
std::int32_t TQBKMakerCtl::OpenProject(const QString& path) {
    return Call(qbkmakerctl::kDispidOpenProject, {Variant(path)});
}
std::int32_t TQBKMakerCtl::ClearUndo() { return Call(qbkmakerctl::kDispidClearUndo, {}); }
// Begin and end are two independent calls. Nothing here pairs them or closes a group when a step
// in between fails, so the caller must match them on every path.
std::int32_t TQBKMakerCtl::BeginUndoGroup() { return Call(qbkmakerctl::kDispidBeginUndoGroup, {}); }
std::int32_t TQBKMakerCtl::EndUndoGroup() { return Call(qbkmakerctl::kDispidEndUndoGroup, {}); }

}  // namespace platform
