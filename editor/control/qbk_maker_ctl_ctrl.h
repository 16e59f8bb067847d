// The page editor control: one book being composed, shown as an 880 × 630 spread.
#pragma once

#include <QImage>
#include <QLibrary>
#include <QTimer>
#include <QUndoStack>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "control/edit_history.h"
#include "control/mouse_tool.h"
#include "document/book_document.h"
#include "document/geometry.h"
#include "render/picture_cache.h"

class QKeyEvent;

namespace editor {

class CFlashArchive;
class CTextBoxArchive;
class TextBoxEditor;

// The numbers behind random file names and window ids; the sequence of the C library's rand().
class ControlRandom {
public:
    void Seed(std::uint32_t seed) { state_ = seed; }
    // 0 to 32767.
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>(state_ >> 16 & 0x7FFF);
    }

private:
    std::uint32_t state_ = 1;
};

// Holds one BookDocument and offers every operation on it, each callable from the host's
// automation interface and from the mouse tools. Results: 1 done, 0 nothing to do, negative
// for failures (-1 no current page, missing file or library; -2 and -3 as each operation says);
// MakeQBK answers 0 when it succeeds. Views learn what to repaint through AreaChanged.
class CQBKMakerCtlCtrl : public QWidget, private DrawHost {
    Q_OBJECT

public:
    static constexpr std::int32_t kInitialBackColor = 0x00ABE4B4;

    explicit CQBKMakerCtlCtrl(QWidget* parent = nullptr);
    ~CQBKMakerCtlCtrl() override;
    QSize sizeHint() const override { return QSize(SpreadWidth, SpreadHeight); }

    // --- The book and its pages
    // Discards the book, loads the container library from pathfilename and starts a book of
    // type (1 text book, 2 magazine, 3 Flash book, 4 single page): two cover pages, or one
    // content page for types 3 and 4. 0 done; -1 when the library cannot be loaded.
    std::int32_t MakeQBK(std::int16_t type, const QString& pathfilename);
    // Discards the pages and the text files and deletes this user's "~QBK*.tmp" files in the
    // temporary folder. 1 when there were such files, -1 when there were none.
    std::int32_t CloseQBK();
    // Adds a content page at pageindex (appended when not between the covers' end and the
    // list's end) and goes to it when its index is 2 or more. Answers its index.
    std::int32_t InsertPage(std::int32_t pageindex);
    // Removes the current content page; answers the index shown next, -1 on a cover.
    std::int32_t RemoveCurPage();
    std::int32_t GotoPage(std::int32_t pageindex);
    std::int32_t NexPage();
    std::int32_t PrevPage();
    // Closes the current page's player windows and leaves no page current.
    std::int32_t StopCurPage();
    // Brings back the page StopCurPage left.
    std::int32_t StartCurPage();
    std::int32_t GetCurPage() const;
    std::int32_t GetTotalPage() const { return document_.PageCount(); }
    // Deletes every object of a page: -1 outside the list. No repaint.
    std::int32_t RemoveAllTag(std::int32_t index);

    // --- Text books
    // Adds a text file (its existence is not tested here) and lays all the book's text files
    // out anew on content spreads after the covers; page 0 becomes current. Answers the page
    // count; requests no repaint.
    std::int32_t AddText(const QString& filepathname);
    // Shows the first spread of one text file without touching the book (the preview page is
    // not in the page list; GetCurPage answers -1 while it shows). 1; -1 when the file is
    // missing or cannot be opened.
    std::int32_t PreTextView(const QString& filepathname);

    // --- Writing books through the container library (control/book_output.cpp). The Save
    // operations look up their exports at each call and answer -1 without the library or an
    // export, else the library's 1 (written) or 0 (failed: filepathname is deleted when this
    // call created it; a file that was there before is left alone).
    // Temporary files go to the temporary folder and are removed after every call. Snapshots
    // change the current page.
    // A text book from the text files, text settings, covers and background halves; -2 before
    // any AddText, -1 when the temporary text cannot be written.
    std::int32_t SaveTextQBK(const QString& filepathname);
    // A picture book of every content spread as two 440 × 630 JPEG pages, with the covers.
    // Ends on the last content page (page 0 without any). type is not used.
    std::int32_t SaveMagQBK(const QString& filepathname, std::int16_t type);
    // A Flash book wrapping the movie that is the current page's first object: -1 without a
    // current page, -2 without an object, -3 when it is no Flash movie.
    std::int32_t SaveFlashQBK(const QString& filepathname);
    // The right half of page 0 as JPEG into filepathname (created or replaced), then back to
    // the page that was current. 1; -1 when page 0 cannot be shown or the file written.
    std::int32_t GetTextCoverImage(const QString& filepathname);
    // The output code takes its snapshots from the page state below.
    friend class BookOutput;

    // --- The whole book in a document file (control/control_project.cpp)
    // Writes every setting, page and object into the document file at path (a new file beside
    // it, renamed into place). 1 written; 0 failed (an old file at path is left as it was).
    std::int32_t SaveProject(const QString& path);
    // Replaces the book with the one in the document file at path, in the state it was saved
    // in, with an empty undo history; the container library loaded by MakeQBK stays (without
    // one, the library the book was made with is loaded). 1 read; 0 refused: the file is
    // missing, damaged or of a later version, and the book is left as it was.
    std::int32_t OpenProject(const QString& path);
    // Why the last SaveProject or OpenProject failed; empty after a success.
    const QString& ProjectError() const { return projectError_; }

    // --- Adding objects to the current page
    // A picture on top of the front run, selected. -1 no page or no file; -2 out of memory.
    std::int32_t AddImage(const QString& pathname, std::int16_t xpos, std::int16_t ypos,
                          std::int16_t width, std::int16_t height, std::int16_t rotate);
    // A text box with frame picture filepathname (may be empty); the txt values are the text
    // area's percentages of the picture, the colours Windows colour values.
    std::int32_t AddTextBox(const QString& filepathname, std::int16_t imgXpos,
                            std::int16_t imgYpos, std::int16_t imgWidth, std::int16_t imgHeight,
                            std::int16_t txtXpos, std::int16_t txtYpos, std::int16_t txtWidth,
                            std::int16_t txtHeight, std::int32_t frmColor, std::int32_t bkColor,
                            const QString& fontFamily, std::int32_t fontColor,
                            std::int16_t fontSize, std::int16_t fontStyle, std::int16_t fontAlign);
    // A Flash movie in its player window, appended above the front run and selected.
    std::int32_t AddFlash(const QString& pathname, std::int16_t xpos, std::int16_t ypos,
                          std::int16_t width, std::int16_t height);
    // The movie of a Flash book, covering the spread; a second call changes the movie.
    std::int32_t AddFlashQBK(const QString& filepathname);

    // --- The selected object
    std::int32_t RemoveCurTag();
    std::int32_t CurTagPrevLayer();
    std::int32_t CurTagNextLayer();
    std::int32_t CurTagTopLayer();
    std::int32_t CurTagBottomLayer();
    std::int32_t CurTagExternLink(const QString& linkstring);
    std::int32_t CurTagInnerLink(std::int16_t pageindex);
    std::int32_t RemoveCurTagLink();
    // Text box colours (Windows colour values); a negative value keeps that colour.
    std::int32_t SetCurTextboxColor(std::int32_t frmColor, std::int32_t bkColor);
    std::int32_t SetCurTextboxFont(const QString& fontFamily, std::int16_t fontSize,
                                   std::int32_t fontColor, std::int16_t fontStyle,
                                   std::int16_t fontAlign);

    // --- The undo history. Every change to the book is a step; MakeQBK, CloseQBK, AddText,
    // OpenProject and ClearUndo clear the history. Undoing or redoing a change on another page shows that page first;
    // what is being typed into a text box becomes a step of its own first.
    // 1 done; 0 nothing to undo or redo.
    std::int32_t Undo();
    std::int32_t Redo();
    // 1 when there is a step to undo or redo, else 0.
    std::int32_t CanUndo() const { return history_.canUndo() ? 1 : 0; }
    std::int32_t CanRedo() const { return history_.canRedo() ? 1 : 0; }
    // Empties the history and leaves the book as it is: a host calls it once its own set-up of
    // a new book (default covers, background) is done, so the author's first Undo never takes
    // away what the host placed. 1.
    std::int32_t ClearUndo() {
        ClearHistory();
        return 1;
    }
    // Everything the book records from BeginUndoGroup to the matching EndUndoGroup is one step:
    // a host's composition of many changes (the one-click magazine) goes with one Undo. Groups
    // nest; a group that records nothing leaves no step; whatever clears the history ends the
    // open groups. 1; EndUndoGroup answers 0 when no group is open.
    std::int32_t BeginUndoGroup();
    std::int32_t EndUndoGroup();
    // The steps, for hosts that follow canUndoChanged and canRedoChanged.
    QUndoStack& History() { return history_; }
    // The mouse tool's record of a change to object on page from before; the steps of one
    // gesture (nonzero) on one object merge into one.
    void RecordObjectChange(BookPage* page, CQBKObject* object, const ObjectState& before,
                            const QString& text, int gesture = 0);

    // --- Members of the automation interface that do nothing: -1 whatever the arguments.
    std::int32_t AddVideo(const QString&, std::int16_t, std::int16_t, std::int16_t,
                          std::int16_t) {
        return -1;
    }
    std::int32_t OpenQBK(const QString&) { return -1; }
    std::int32_t AddAudio(const QString&) { return -1; }
    std::int32_t RemoveCurAudio(std::int16_t) { return -1; }

    // --- Settings (the automation properties)
    // Paths are taken only when the file exists; otherwise the old value stays.
    QString BackgroundImage() const { return document_.backgroundImage; }
    void SetBackgroundImage(const QString& path);
    QString BackgroundAudio() const { return document_.backgroundAudio; }
    void SetBackgroundAudio(const QString& path);
    QString Cover() const { return document_.cover; }
    void SetCover(const QString& path);
    QString BackCover() const { return document_.backCover; }
    void SetBackCover(const QString& path);
    // Margins of the text area of a text page half, kept within 0..100.
    std::int32_t LeftMargin() const { return document_.leftMargin; }
    void SetLeftMargin(std::int32_t value);
    std::int32_t RightMargin() const { return document_.rightMargin; }
    void SetRightMargin(std::int32_t value);
    std::int32_t TopMargin() const { return document_.topMargin; }
    void SetTopMargin(std::int32_t value);
    std::int32_t BottomMargin() const { return document_.bottomMargin; }
    void SetBottomMargin(std::int32_t value);
    QString TextFontFamily() const { return document_.textFontFamily; }
    void SetTextFontFamily(const QString& value) { document_.textFontFamily = value; }
    std::int16_t TextFontSize() const { return document_.textFontSize; }
    void SetTextFontSize(std::int16_t value) { document_.textFontSize = value; }
    std::int16_t TextFontStyle() const { return document_.textFontStyle; }
    void SetTextFontStyle(std::int16_t value) { document_.textFontStyle = value; }
    std::int32_t TextFontColor() const { return document_.textFontColor; }
    void SetTextFontColor(std::int32_t value) { document_.textFontColor = value; }
    std::int16_t TextFormat() const { return document_.textFormat; }
    void SetTextFormat(std::int16_t value) { document_.textFormat = value; }
    std::int16_t TextLineSpace() const { return document_.textLineSpace; }
    void SetTextLineSpace(std::int16_t value) { document_.textLineSpace = value; }
    std::int16_t MakeMode() const { return makeMode_; }
    // Leaving typing mode (3) commits an open text box editor and closes it.
    void SetMakeMode(std::int16_t value);
    // At most 39 and 99 characters are kept.
    QString Author() const { return document_.author; }
    void SetAuthor(const QString& value);
    QString BookName() const { return document_.bookName; }
    void SetBookName(const QString& value);
    std::int32_t ControlBackColor() const { return controlBackColor_; }
    void SetControlBackColor(std::int32_t value);
    // Stored as 16 bits.
    std::int32_t TextDirect() const { return document_.readingDirection; }
    void SetTextDirect(std::int32_t value) {
        document_.readingDirection = static_cast<std::int16_t>(value);
    }
    std::int16_t BookType() const { return document_.bookCategory; }
    void SetBookType(std::int16_t value) { document_.bookCategory = value; }
    std::int16_t MusicType() const { return document_.musicType; }
    void SetMusicType(std::int16_t value) { document_.musicType = value; }
    std::int16_t WordSpace() const { return document_.wordSpace; }
    void SetWordSpace(std::int16_t value) { document_.wordSpace = value; }

    // --- State for views, tools and tests
    const BookDocument& Document() const { return document_; }
    // The type MakeQBK was given: 1 text book, 2 magazine, 3 Flash book, 4 single page.
    std::int16_t BookKind() const { return bookType_; }
    BookPage* CurrentPage() const { return currentPage_; }
    CQBKObject* Selection() const { return selection_; }
    // The decoded pictures the pages are drawn from.
    PictureCache& Pictures() { return pictures_; }
    CFlashArchive* FlashBookMovie() const { return flashBookMovie_; }
    bool HasLibrary() const { return libraryModule_ && libraryModule_->isLoaded(); }
    // An export of the loaded container library, or null.
    QFunctionPointer LibraryExport(const char* name) const;
    // The page as last composed and the background it is composed on (null before the first
    // background rebuild).
    const QImage& ComposeBuffer() const { return composeBuffer_; }
    const QImage& BackgroundCache() const { return backgroundCache_; }
    // The preview spread of PreTextView, or null.
    const BookPage* PreviewPage() const { return previewPage_.get(); }

    // Draws the current page's objects once more on the compose buffer, with the blank cover
    // half and the selection, as book output takes its snapshots. False without a page or
    // buffer.
    bool ComposeSnapshot();
    // One tick of the animation timer (every 5 ms while it runs): animated pictures of the
    // current page count the tick or show their next frame; without any the timer stops.
    void AnimationTick();
    bool AnimationTimerActive() const { return animationTimer_.isActive(); }
    // Set while the window system moves or sizes a player window: paints then only copy the
    // last composed page.
    void SetFlashDragging(bool dragging) { flashDragging_ = dragging; }
    bool FlashDragging() const { return flashDragging_; }

    // --- Editing with the mouse and keyboard (control/control_editing.cpp)
    // The tool the control's mouse events and the player windows' presses go to.
    MouseTool& Mouse() { return mouseTool_; }
    // Makes object the selection without repainting: the tools repaint what changed.
    void SetSelection(CQBKObject* object) { selection_ = object; }
    // Asks for rect to be repainted at the next paint, or before answering (now).
    void RepaintArea(const QRect& rect, bool now = false);
    // The inline text box editor; null before typing mode first opens it and after it closed.
    TextBoxEditor* Editor() const { return editor_; }
    // Opens the editor on box (making the editor on first use; an editor open on another box
    // commits first), selects the box, tells the host its font, repaints the control at once
    // and gives the editor the keyboard focus.
    void OpenEditor(CTextBoxArchive* box);
    // Commits a shown editor into its box, hides it and repaints the control at once.
    void CommitEditor();
    // When an editor exists: lays box's text out again at its text area's width, so its soft
    // breaks follow a new size.
    void RewrapTextBox(CTextBoxArchive* box);

signals:
    // A rectangle of the spread (control pixels) must be repainted.
    void AreaChanged(const QRect& rect);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class EditCommand;
    friend class PageObjectsCommand;
    friend class PageListCommand;
    friend class BookSettingCommand;

    // DrawHost
    PlayerWindowPtr CreatePlayerWindow(const QRect& rect, const QString& moviePath) override;
    void StartAnimationTimer() override;
    QImage LoadPicture(const QString& path, int frame, QSize drawnSize) override;

    void Repaint(const QRect& rect);
    void RepaintAll();
    // Clears the selection, repainting where its frame was.
    void Deselect();
    void Select(CQBKObject* object);
    // Forgets the selection and the Flash book movie when they lie on page.
    void ForgetObjectsOf(const BookPage* page);
    // Deletes every page and its objects.
    void DeleteAllPages();
    // Deletes the pages from index `from` on.
    void DeletePagesFrom(int from);
    // Makes the background bitmaps for the current page (the first page when none is current).
    void RebuildBackground();
    // A player window as CFlashArchive keeps it; null when the widget cannot be made.
    CFlashArchive* AddFlashObject(const QRect& rect, const QString& moviePath);
    // A stacking change of the selection on the current page: -1 without a current page,
    // withoutSelection without a selection, else what the page's move answers.
    std::int32_t ChangeLayer(int (BookPage::*move)(const CQBKObject*),
                             std::int32_t withoutSelection);
    // Sets the link of a selected picture, or of both parts of a selected text box; -1 for
    // other kinds and without a selection.
    std::int32_t SetSelectionLink(const std::function<void(LinkFields&)>& set);
    // The selection when it is a text box, else null.
    class CTextBoxArchive* SelectedTextBox() const;
    // Mouse tracking and the keyboard focus for editing.
    void SetUpEditing();
    // Closes the editor: commits a shown editor first when keepText, then disposes of it.
    void CloseEditor(bool keepText);
    // Before a snapshot, an output or a change of what is shown: what was typed into an open
    // text box editor goes into its box and the editor closes.
    void FinishTyping();
    // Gives the Flash book's movie its player window again when its page is current.
    void ShowFlashBookMovie();
    // Closes the editor without keeping its text when the box it edits lies on page.
    void CloseEditorOn(const BookPage* page);
    // Closes the editor without keeping its text when it edits object.
    void CloseEditorFor(const CQBKObject* object);
    // The open editor takes the box's new font and the box fits its text; false when no editor
    // is open on box.
    bool EditorFollowsFont(CTextBoxArchive* box);
    // Takes path into field when the file exists, as the undo step named step.
    void TakeExistingPath(QString BookDocument::*field, const QString& path, const QString& step);

    // The history (control/edit_history.cpp).
    void SetUpHistory();
    // Pushes a change already made; while a step is undone or redone, nothing is recorded.
    void Record(QUndoCommand* command);
    void ClearHistory();
    // A change of page's object list from before (frontBefore objects in the front run);
    // removed holds the objects taken out of the page.
    void RecordObjectList(BookPage* page, std::vector<CQBKObject*> before, int frontBefore,
                          std::vector<std::unique_ptr<CQBKObject>> removed, const QString& text);
    static std::vector<CQBKObject*> ObjectOrder(const BookPage& page);
    std::vector<BookPage*> PageOrder() const;
    // A path setting changed from before.
    void RecordBookPath(QString BookDocument::*field, const QString& before, const QString& text);
    // One step per editing session of a text box: from opening the editor on it to leaving it.
    void BeginTypingSession(CTextBoxArchive* box);
    void EndTypingSession();
    void DropTypingSession();
    // Helpers of the commands: showing a page of the book, an object or pages leaving the
    // book, a path setting, and the selection and windows after a step.
    void ShowPageOf(BookPage* page);
    void ObjectLeftBook(CQBKObject* object);
    void PagesLeftBook(const std::vector<std::unique_ptr<BookPage>>& pages);
    void SetBookPath(QString BookDocument::*field, const QString& value);
    void AfterHistoryStep(CQBKObject* select);
    // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z; true when event is one of them (done when perform).
    bool HandleHistoryKey(const QKeyEvent* event, bool perform);

    BookDocument document_;
    std::unique_ptr<QLibrary> libraryModule_;
    std::int16_t bookType_ = 2;
    BookPage* currentPage_ = nullptr;
    CQBKObject* selection_ = nullptr;
    CFlashArchive* flashBookMovie_ = nullptr;
    std::int16_t makeMode_ = 2;
    std::int32_t controlBackColor_ = kInitialBackColor;
    bool flashDragging_ = false;  // a player window is being moved or sized
    MouseTool mouseTool_{*this};
    TextBoxEditor* editor_ = nullptr;  // a child widget
    ControlRandom random_;
    std::unique_ptr<BookPage> previewPage_;
    QImage backgroundCache_;
    QImage composeBuffer_;
    PictureCache pictures_;
    QTimer animationTimer_;
    QSize shownSize_;  // the size the last resize event gave
    QUndoStack history_;
    bool replaying_ = false;  // a step is being undone or redone
    int undoGroups_ = 0;       // the open BeginUndoGroup calls
    bool groupStarted_ = false;  // the history holds the open group's step (its first change came)
    CTextBoxArchive* typingBox_ = nullptr;  // the box of the typing session, if any
    ObjectState typingBefore_;
    QString projectError_;
};

}  // namespace editor
