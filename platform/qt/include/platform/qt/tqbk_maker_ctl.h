// TQBKMakerCtl: the host's typed view of the page editor control, one C++ member per property
// and method of _DQBKMakerCtl, each an Invoke by DISPID (as an imported type library gives a
// host). Hosts create the control through it and own it through it.
#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "platform/qt/automation.h"
#include "platform/registry_store.h"

namespace platform {

class TQBKMakerCtl {
public:
    // Creates the control by its class identifier as a child of parent; null on failure (the
    // reason in *result).
    static std::unique_ptr<TQBKMakerCtl> Create(QWidget* parent, const RegistryStore& store,
                                                automation::HResult* result = nullptr);
    explicit TQBKMakerCtl(automation::ComPtr<automation::Dispatch> control);
    // Releases the control; its window goes with the last reference.
    ~TQBKMakerCtl();
    TQBKMakerCtl(const TQBKMakerCtl&) = delete;
    TQBKMakerCtl& operator=(const TQBKMakerCtl&) = delete;

    // The control's window (null once its parent destroyed it).
    QWidget* Widget() const;
    automation::Dispatch* DefaultInterface() const { return control_.Get(); }
    // Another interface of the control (empty when it has none).
    template <class T>
    automation::ComPtr<T> Interface(const automation::Guid& iid) const {
        return control_.template As<T>(iid);
    }
    // The result code of the last call. A call that fails answers -1 (methods), 0 or an empty
    // string (properties).
    automation::HResult LastResult() const { return lastResult_; }

    // --- Properties
    // background picture of content spreads; taken only if the file exists
    QString BackgroundImage();
    void SetBackgroundImage(const QString& value);
    // background music file; taken only if the file exists
    QString BackgroundAudio();
    void SetBackgroundAudio(const QString& value);
    // cover picture path; taken only if the file exists
    QString Cover();
    void SetCover(const QString& value);
    // back-cover picture path; taken only if the file exists
    QString BackCover();
    void SetBackCover(const QString& value);
    // text page margin, 0..100 (41)
    std::int32_t LeftMargin();
    void SetLeftMargin(std::int32_t value);
    // text page margin, 0..100 (45)
    std::int32_t RightMargin();
    void SetRightMargin(std::int32_t value);
    // text page margin, 0..100 (45)
    std::int32_t TopMargin();
    void SetTopMargin(std::int32_t value);
    // text page margin, 0..100 (50)
    std::int32_t BottomMargin();
    void SetBottomMargin(std::int32_t value);
    // text book font face ("Arial")
    QString TextFontFamily();
    void SetTextFontFamily(const QString& value);
    // text book font cell height in pixels (16)
    std::int16_t TextFontSize();
    void SetTextFontSize(std::int16_t value);
    // style bits: 1 bold, 2 italic, 4 underline, 8 strike-out
    std::int16_t TextFontStyle();
    void SetTextFontStyle(std::int16_t value);
    // Windows colour value 0x00BBGGRR of text pages
    std::int32_t TextFontColor();
    void SetTextFontColor(std::int32_t value);
    // line alignment: 0 near, 1 centre, 2 far
    std::int16_t TextFormat();
    void SetTextFormat(std::int16_t value);
    // extra pixels between lines of text pages
    std::int16_t TextLineSpace();
    void SetTextLineSpace(std::int16_t value);
    // 3 typing into text boxes, 2 link reporting (2); leaving 3 commits the editor
    std::int16_t MakeMode();
    void SetMakeMode(std::int16_t value);
    // author, at most 39 characters ("TOLVO QBK6")
    QString Author();
    void SetAuthor(const QString& value);
    // book name, at most 99 characters
    QString BookName();
    void SetBookName(const QString& value);
    // Windows colour value of the empty area (0x00ABE4B4)
    std::int32_t ControlBackColor();
    void SetControlBackColor(std::int32_t value);
    // nonzero left-to-right book (1), 0 vertical right-to-left book
    std::int32_t TextDirect();
    void SetTextDirect(std::int32_t value);
    // book category code for the container library
    std::int16_t BookType();
    void SetBookType(std::int16_t value);
    // music type code for the container library
    std::int16_t MusicType();
    void SetMusicType(std::int16_t value);
    // character spacing of text books
    std::int16_t WordSpace();
    void SetWordSpace(std::int16_t value);

    // --- Methods (answers as listed)
    // 1; -1 no page or no file; -2 out of memory
    std::int32_t AddImage(const QString& pathname, std::int16_t xpos, std::int16_t ypos,
                          std::int16_t width, std::int16_t height, std::int16_t rotate);
    // 1; -1
    std::int32_t AddFlash(const QString& pathname, std::int16_t xpos, std::int16_t ypos,
                          std::int16_t width, std::int16_t height);
    // always -1; does nothing
    std::int32_t AddVideo(const QString& pathname, std::int16_t xpos, std::int16_t ypos,
                          std::int16_t width, std::int16_t height);
    // page count
    std::int32_t AddText(const QString& filepathname);
    // library result (1 written, 0 failed); -1, -2
    std::int32_t SaveTextQBK(const QString& filepathname);
    // always -1; does nothing
    std::int32_t OpenQBK(const QString& filepathname);
    // 1 temporary files were found, -1 none
    std::int32_t CloseQBK();
    // index of the new page
    std::int32_t InsertPage(std::int32_t pageindex);
    // index shown next; -1
    std::int32_t RemoveCurPage();
    // the index; -1
    std::int32_t GotoPage(std::int32_t pageindex);
    // 0; -1 library not loaded (1 text, 2 magazine, 3 Flash, 4 single page)
    std::int32_t MakeQBK(std::int16_t type, const QString& pathfilename);
    // library result; type is not used
    std::int32_t SaveMagQBK(const QString& filepathname, std::int16_t type);
    // 1; -1; -2 out of memory
    std::int32_t AddTextBox(const QString& filepathname, std::int16_t imgXpos, std::int16_t imgYpos,
                            std::int16_t imgWidth, std::int16_t imgHeight, std::int16_t txtXpos,
                            std::int16_t txtYpos, std::int16_t txtWidth, std::int16_t txtHeight,
                            std::int32_t frmColor, std::int32_t bkColor, const QString& fontFamily,
                            std::int32_t fontColor, std::int16_t fontSize, std::int16_t fontStyle,
                            std::int16_t fontAlign);
    // the new index; -1 at the end
    std::int32_t NexPage();
    // the new index; -1 at the start
    std::int32_t PrevPage();
    // 1 removed; 0 nothing selected on the page
    std::int32_t RemoveCurTag();
    // 1; -1; -2
    std::int32_t GetTextCoverImage(const QString& filepathname);
    // always -1; does nothing
    std::int32_t AddAudio(const QString& filepathname);
    // 1 moved; 0; -1
    std::int32_t CurTagPrevLayer();
    // 1; 0; -1
    std::int32_t CurTagNextLayer();
    // 1; 0; -1
    std::int32_t CurTagTopLayer();
    // 1; 0; -1
    std::int32_t CurTagBottomLayer();
    // page count
    std::int32_t GetTotalPage();
    // always -1; does nothing
    std::int32_t RemoveCurAudio(std::int16_t flag);
    // 1; -1
    std::int32_t CurTagExternLink(const QString& linkstring);
    // 1; -1
    std::int32_t CurTagInnerLink(std::int16_t pageindex);
    // 1; -1
    std::int32_t RemoveCurTagLink();
    // 1; -1 (a negative colour is kept)
    std::int32_t SetCurTextboxColor(std::int32_t frmColor, std::int32_t bkColor);
    // 1; -1
    std::int32_t AddFlashQBK(const QString& filepathname);
    // library result; -1, -2, -3
    std::int32_t SaveFlashQBK(const QString& filepathname);
    // 1; -1 file missing or unreadable
    std::int32_t PreTextView(const QString& filepathname);
    // current index; -1
    std::int32_t GetCurPage();
    // 1; -1
    std::int32_t SetCurTextboxFont(const QString& fontFamily, std::int16_t fontSize,
                                   std::int32_t fontColor, std::int16_t fontStyle,
                                   std::int16_t fontAlign);
    // 1; -1
    std::int32_t StopCurPage();
    // as GotoPage
    std::int32_t StartCurPage();
    // 1; -1, -2, -3
    std::int32_t RemoveAllTag(std::int32_t index);
    // 1 done; 0 nothing to undo or redo
    std::int32_t Undo();
    std::int32_t Redo();
    // 1 something to undo or redo; 0
    std::int32_t CanUndo();
    std::int32_t CanRedo();
    // 1 the whole book written to the document file at path; 0 failed
    std::int32_t SaveProject(const QString& path);
    // 1 the book read back from the document file at path, undo history empty; 0 refused
    std::int32_t OpenProject(const QString& path);
    // 1; the undo history emptied, the book left as it is (after the host's own set-up)
    std::int32_t ClearUndo();
    // The changes from BeginUndoGroup to the matching EndUndoGroup undo as one step (1; End: 0
    // when no group was open)
    std::int32_t BeginUndoGroup();
    std::int32_t EndUndoGroup();

private:
    automation::Variant Get(automation::DispId id);
    void Put(automation::DispId id, automation::Variant value);
    std::int32_t Call(automation::DispId id, std::initializer_list<automation::Variant> args);

    automation::ComPtr<automation::Dispatch> control_;
    automation::HResult lastResult_ = automation::kSOk;
};

}  // namespace platform
