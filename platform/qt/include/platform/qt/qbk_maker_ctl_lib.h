// The type library QBKMAKERCTLLib of the page editor control: identifiers, DISPIDs and the
// description of _DQBKMakerCtl and _DQBKMakerCtlEvents. The control module answers it to
// hosts; hosts compile it in as their import of the library (TQBKMakerCtl calls by these
// DISPIDs).
#pragma once

#include "platform/qt/automation.h"

namespace platform::qbkmakerctl {

using automation::DispId;
using automation::Guid;
using automation::GuidOf;

constexpr Guid kLibId = GuidOf("{0B5BA896-220F-485C-9065-A37EF47F86E6}");
constexpr Guid kDispatchIid = GuidOf("{28D27EA6-7918-4AF5-9F0A-E81D72B72F48}");  // _DQBKMakerCtl
constexpr Guid kEventsIid = GuidOf("{101843B1-CEFF-445B-9194-3062D487D882}");
constexpr Guid kClsid = GuidOf("{250922C9-A54F-42A6-A9CB-4D928B81183B}");  // QBKMakerCtl
constexpr const char* kProgId = "QBKMAKERCTL.QBKMakerCtlCtrl.1";
constexpr std::uint16_t kMajorVersion = 1;
constexpr std::uint16_t kMinorVersion = 0;

// Properties 1 to 22, methods 23 to 58, then the undo history's methods 59 to 62, the
// document file's 63 and 64, and 65 that empties the undo history.
enum : DispId {
    kDispidBackgroundImage = 1,
    kDispidBackgroundAudio,
    kDispidCover,
    kDispidBackCover,
    kDispidLeftMargin,
    kDispidRightMargin,
    kDispidTopMargin,
    kDispidBottomMargin,
    kDispidTextFontFamily,
    kDispidTextFontSize,
    kDispidTextFontStyle,
    kDispidTextFontColor,
    kDispidTextFormat,
    kDispidTextLineSpace,
    kDispidMakeMode,
    kDispidAuthor,
    kDispidBookName,
    kDispidControlBackColor,
    kDispidTextDirect,
    kDispidBookType,
    kDispidMusicType,
    kDispidWordSpace,  // 22
    kDispidAddImage,   // 23
    kDispidAddFlash,
    kDispidAddVideo,
    kDispidAddText,
    kDispidSaveTextQBK,
    kDispidOpenQBK,
    kDispidCloseQBK,
    kDispidInsertPage,  // 30
    kDispidRemoveCurPage,
    kDispidGotoPage,
    kDispidMakeQBK,
    kDispidSaveMagQBK,
    kDispidAddTextBox,
    kDispidNexPage,
    kDispidPrevPage,
    kDispidRemoveCurTag,
    kDispidGetTextCoverImage,
    kDispidAddAudio,  // 40
    kDispidCurTagPrevLayer,
    kDispidCurTagNextLayer,
    kDispidCurTagTopLayer,
    kDispidCurTagBottomLayer,
    kDispidGetTotalPage,
    kDispidRemoveCurAudio,
    kDispidCurTagExternLink,
    kDispidCurTagInnerLink,
    kDispidRemoveCurTagLink,
    kDispidSetCurTextboxColor,  // 50
    kDispidAddFlashQBK,
    kDispidSaveFlashQBK,
    kDispidPreTextView,
    kDispidGetCurPage,
    kDispidSetCurTextboxFont,
    kDispidStopCurPage,
    kDispidStartCurPage,
    kDispidRemoveAllTag,  // 58
    kDispidUndo,          // 59
    kDispidRedo,
    kDispidCanUndo,
    kDispidCanRedo,  // 62
    kDispidSaveProject,  // 63: the whole book in a document file and back
    kDispidOpenProject,  // 64
    kDispidClearUndo,    // 65: the host's own set-up of a new book is no step to undo
    kDispidBeginUndoGroup,  // 66: the changes up to the matching EndUndoGroup are one step
    kDispidEndUndoGroup,    // 67
};

// QBKMAKERCTLLib 1.0 with its two interfaces and the control class.
const automation::TypeLibDesc& TypeLibrary();
const automation::InterfaceDesc& DispatchInterface();
const automation::InterfaceDesc& EventInterface();
const automation::CoClassDesc& ControlClass();

}  // namespace platform::qbkmakerctl
