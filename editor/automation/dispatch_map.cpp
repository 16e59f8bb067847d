// _DQBKMakerCtl: DISPID → member of CQBKMakerCtlCtrl. Nothing else lives here: the members'
// behaviour is the control's, the checking of kinds and argument types is InvokeByTable's.
#include "automation/qbk_maker_ctl_object.h"
#include "platform/qt/qbk_maker_ctl_lib.h"

namespace editor {
namespace {

using namespace platform::qbkmakerctl;
using platform::automation::DispatchEntry;
using platform::automation::Method;
using platform::automation::Property;
using C = CQBKMakerCtlCtrl;

// Each row ties one dispatch id to members of the control, given as template arguments, so a
// member that is renamed or removed stops the build instead of failing when a client calls it. A
// Property row takes the getter first and the setter second under a single id: Cover and SetCover
// share kDispidCover, so reading and writing differ by the kind of call, not by the id. A Method
// row names one member, and that includes GetTotalPage, CanUndo and SetCurTextboxColor, which are
// called as methods despite their names. The pairing of id and member is stated only here, so keep
// both halves of a row together when editing.
constexpr DispatchEntry<C> kMap[] = {
    Property<&C::BackgroundImage, &C::SetBackgroundImage>(kDispidBackgroundImage),
    Property<&C::BackgroundAudio, &C::SetBackgroundAudio>(kDispidBackgroundAudio),
    Property<&C::Cover, &C::SetCover>(kDispidCover),
    Property<&C::BackCover, &C::SetBackCover>(kDispidBackCover),
    Property<&C::LeftMargin, &C::SetLeftMargin>(kDispidLeftMargin),
    Property<&C::RightMargin, &C::SetRightMargin>(kDispidRightMargin),
    Property<&C::TopMargin, &C::SetTopMargin>(kDispidTopMargin),
    Property<&C::BottomMargin, &C::SetBottomMargin>(kDispidBottomMargin),
    Property<&C::TextFontFamily, &C::SetTextFontFamily>(kDispidTextFontFamily),
    Property<&C::TextFontSize, &C::SetTextFontSize>(kDispidTextFontSize),
    Property<&C::TextFontStyle, &C::SetTextFontStyle>(kDispidTextFontStyle),
    Property<&C::TextFontColor, &C::SetTextFontColor>(kDispidTextFontColor),
    Property<&C::TextFormat, &C::SetTextFormat>(kDispidTextFormat),
    Property<&C::TextLineSpace, &C::SetTextLineSpace>(kDispidTextLineSpace),
    Property<&C::MakeMode, &C::SetMakeMode>(kDispidMakeMode),
    Property<&C::Author, &C::SetAuthor>(kDispidAuthor),
    Property<&C::BookName, &C::SetBookName>(kDispidBookName),
    Property<&C::ControlBackColor, &C::SetControlBackColor>(kDispidControlBackColor),
    Property<&C::TextDirect, &C::SetTextDirect>(kDispidTextDirect),
    Property<&C::BookType, &C::SetBookType>(kDispidBookType),
    Property<&C::MusicType, &C::SetMusicType>(kDispidMusicType),
    Property<&C::WordSpace, &C::SetWordSpace>(kDispidWordSpace),
    Method<&C::AddImage>(kDispidAddImage),
    Method<&C::AddFlash>(kDispidAddFlash),
    Method<&C::AddVideo>(kDispidAddVideo),
    Method<&C::AddText>(kDispidAddText),
    Method<&C::SaveTextQBK>(kDispidSaveTextQBK),
    Method<&C::OpenQBK>(kDispidOpenQBK),
    Method<&C::CloseQBK>(kDispidCloseQBK),
    Method<&C::InsertPage>(kDispidInsertPage),
    Method<&C::RemoveCurPage>(kDispidRemoveCurPage),
    Method<&C::GotoPage>(kDispidGotoPage),
    Method<&C::MakeQBK>(kDispidMakeQBK),
    Method<&C::SaveMagQBK>(kDispidSaveMagQBK),
    Method<&C::AddTextBox>(kDispidAddTextBox),
    Method<&C::NexPage>(kDispidNexPage),
    Method<&C::PrevPage>(kDispidPrevPage),
    Method<&C::RemoveCurTag>(kDispidRemoveCurTag),
    Method<&C::GetTextCoverImage>(kDispidGetTextCoverImage),
    Method<&C::AddAudio>(kDispidAddAudio),
    Method<&C::CurTagPrevLayer>(kDispidCurTagPrevLayer),
    Method<&C::CurTagNextLayer>(kDispidCurTagNextLayer),
    Method<&C::CurTagTopLayer>(kDispidCurTagTopLayer),
    Method<&C::CurTagBottomLayer>(kDispidCurTagBottomLayer),
    Method<&C::GetTotalPage>(kDispidGetTotalPage),
    Method<&C::RemoveCurAudio>(kDispidRemoveCurAudio),
    Method<&C::CurTagExternLink>(kDispidCurTagExternLink),
    Method<&C::CurTagInnerLink>(kDispidCurTagInnerLink),
    Method<&C::RemoveCurTagLink>(kDispidRemoveCurTagLink),
    Method<&C::SetCurTextboxColor>(kDispidSetCurTextboxColor),
    Method<&C::AddFlashQBK>(kDispidAddFlashQBK),
    Method<&C::SaveFlashQBK>(kDispidSaveFlashQBK),
    Method<&C::PreTextView>(kDispidPreTextView),
    Method<&C::GetCurPage>(kDispidGetCurPage),
    Method<&C::SetCurTextboxFont>(kDispidSetCurTextboxFont),
    Method<&C::StopCurPage>(kDispidStopCurPage),
    Method<&C::StartCurPage>(kDispidStartCurPage),
    Method<&C::RemoveAllTag>(kDispidRemoveAllTag),
    Method<&C::Undo>(kDispidUndo),
    Method<&C::Redo>(kDispidRedo),
    Method<&C::CanUndo>(kDispidCanUndo),
    Method<&C::CanRedo>(kDispidCanRedo),
    Method<&C::SaveProject>(kDispidSaveProject),
    Method<&C::OpenProject>(kDispidOpenProject),
    Method<&C::ClearUndo>(kDispidClearUndo),
    Method<&C::BeginUndoGroup>(kDispidBeginUndoGroup),
    Method<&C::EndUndoGroup>(kDispidEndUndoGroup),
};

}  // namespace

// Hands out a view of the table, not a copy. This is safe to keep because kMap is a constexpr
// array at namespace scope: it has static storage, lives as long as the program and is built at
// compile time, so a caller running during static initialization already finds it filled. The
// array itself is local to this source file, which makes this function the way other code reaches
// it. The span takes its length from the array, whose size is counted from the rows, so adding or
// removing a row needs no change here. The entries are const, so callers can read them but not
// alter the mapping.
std::span<const DispatchEntry<CQBKMakerCtlCtrl>> DispatchMap() { return kMap; }

}  // namespace editor
