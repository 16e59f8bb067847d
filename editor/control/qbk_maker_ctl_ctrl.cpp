/*
 * Carries out the host's calls on the book: it builds and closes books, changes pages, adds and
 * alters page objects, and paints the page on show. document_ owns the pages and each page its
 * objects, while currentPage_, selection_ and flashBookMovie_ are plain pointers that must be
 * cleared before what they point to goes. An editing call usually captures the old state, makes
 * its change, records an undo step and asks for a repaint; removed pages and objects move into
 * that step. Painting composes the objects over backgroundCache_ in composeBuffer_ and copies the
 * result to the screen.
 */
#include "qbk_maker_ctl_ctrl.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>

#include "control/host_notifications.h"
#include "control/shockwave_flash.h"
#include "document/flash_archive.h"
#include "document/image_archive.h"
#include "document/text_box_archive.h"
#include "platform/file_io.h"
#include "platform/qstring_path.h"
#include "render/picture_cache.h"
#include "render/page_painter.h"
#include "render/text_box_layout.h"
#include "text/pagination.h"
#include "text/text_decoding.h"
#include "platform/message_sink.h"

namespace editor {
namespace {

// Pixels added on each side of a recoloured text box's picture when it is repainted: a 200 × 100
// picture repaints 224 × 124.
constexpr int kRepaintMargin = 12;
constexpr int kAnimationPeriodMs = 5;

bool FileExists(const QString& path) { return platform::IsRegularFileAt(path); }

// Deletes the "~QBK*.tmp" files of this process's scratch folder (every output call keeps its
// temporary files there); true when there were any. Files of other processes and the user's
// own files in the temporary folder are never touched.
bool DeleteOwnScratchFiles() {
    const std::filesystem::path folder = platform::CurrentProcessScratchFolder();
    if (folder.empty()) return false;
    bool found = false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The shortest name that matches is "~QBK.tmp", 4 + 4 = 8 characters.
        if (name.size() < 8 || !name.starts_with("~QBK") || !name.ends_with(".tmp")) continue;
        found = true;
        // The error_code overload keeps a failed deletion from throwing; such a file still counts
        // as found.
        std::filesystem::remove(entry.path(), error);
    }
    return found;
}

}  // namespace

CQBKMakerCtlCtrl::CQBKMakerCtlCtrl(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("QBKMakerCtl"));
    resize(SpreadWidth, SpreadHeight);
    // Only the period is set here. The timer runs from StartAnimationTimer until AnimationTick
    // finds no animated picture on the page.
    animationTimer_.setInterval(kAnimationPeriodMs);
    connect(&animationTimer_, &QTimer::timeout, this, &CQBKMakerCtlCtrl::AnimationTick);
    SetUpEditing();
    SetUpHistory();
}

CQBKMakerCtlCtrl::~CQBKMakerCtlCtrl() {
    // The objects let go of their player windows before the widget deletes its children.
    ClearHistory();
    DeleteAllPages();
    // The preview page is not in document_.pages, so DeleteAllPages does not reach it. It may hold
    // objects of its own and has to go while the widget still exists.
    previewPage_.reset();
}

// ---------------------------------------------------------------------------------------------
// The book and its pages

std::int32_t CQBKMakerCtlCtrl::MakeQBK(std::int16_t type, const QString& pathfilename) {
    // The old book is closed before the library is tried, so a failed load answers -1 and leaves
    // no pages. Types 3 and 4 start with a single content page; the others start with the front
    // cover at index 0 and the back cover at index 1, which is why content pages begin at 2
    // elsewhere.
    try {
        CloseQBK();
        // A module loaded by an earlier call stays loaded; this one replaces it as ours.
        auto library = std::make_unique<QLibrary>(pathfilename);
        if (!library->load()) {
            // The module of the earlier book is given up as well, so no exports of it are handed
            // out for a book that was not made.
            libraryModule_.reset();
            platform::ShowMessageBox(u"LoadLibrary Failed!", u"QBKMakerCtl", platform::kMbOk);
            return -1;
        }
        libraryModule_ = std::move(library);
        bookType_ = type;
        if (type == 3 || type == 4) {
            document_.pages.push_back(std::make_unique<BookPage>(kPageContent));
        } else {
            document_.pages.push_back(std::make_unique<BookPage>(kPageFrontCover));
            document_.pages.push_back(std::make_unique<BookPage>(kPageBackCover));
        }
        // Index and page are set directly instead of through GotoPage. CloseQBK leaves
        // currentIndex as it was, so if it was already 0, GotoPage(0) would take the call for no
        // change and return early.
        document_.currentIndex = 0;
        currentPage_ = document_.pages.front().get();
        RebuildBackground();
        RepaintAll();
        return 0;
    } catch (...) {
        return -1;
    }
}

// The history goes first because its steps refer to the pages deleted next. An answer of -1 only
// says that no scratch file was found; the book is closed either way. With no current page left,
// paintEvent fills the control with its plain colour.
std::int32_t CQBKMakerCtlCtrl::CloseQBK() {
    ClearHistory();
    DeleteAllPages();
    document_.textFiles.clear();
    RepaintAll();
    random_.Seed(0);
    return DeleteOwnScratchFiles() ? 1 : -1;
}

// The editor and the plain pointers are let go before the pages are destroyed, so none of them is
// left pointing at a deleted object. Typed text is dropped because its box goes too.
void CQBKMakerCtlCtrl::DeleteAllPages() {
    CloseEditor(/*keepText=*/false);
    currentPage_ = nullptr;
    selection_ = nullptr;
    flashBookMovie_ = nullptr;
    document_.pages.clear();  // each page releases and deletes its objects
}

// These pages are destroyed, not handed to the history, so the caller has to clear the history
// beforehand. currentIndex is not adjusted either; AddText sets it to 0 afterwards.
void CQBKMakerCtlCtrl::DeletePagesFrom(int from) {
    if (from >= document_.PageCount()) return;
    for (int i = from; i < document_.PageCount(); ++i) {
        BookPage* page = document_.pages[i].get();
        ForgetObjectsOf(page);
        if (currentPage_ == page) currentPage_ = nullptr;
    }
    document_.pages.erase(document_.pages.begin() + from, document_.pages.end());
}

std::int32_t CQBKMakerCtlCtrl::InsertPage(std::int32_t pageindex) {
    flashDragging_ = false;
    // The page order and the page on show are noted before the insertion, because the undo step
    // needs the list as it was.
    const std::vector<BookPage*> before = PageOrder();
    BookPage* const shown = currentPage_;
    // For example, with page 3 on show and a new page put in at 3, the shown page now sits at 4.
    // The index becomes 4, and GotoPage(3) then really moves. With the index left at 3 it would
    // return at once and the old page would stay on show.
    const int index = document_.InsertContentPage(pageindex);
    // A page put in before the current one moves it up by one: the index follows it, so the
    // move to the new page below is a real change of page.
    if (currentPage_ != nullptr && document_.currentIndex >= index &&
        document_.PageAt(document_.currentIndex + 1) == currentPage_)
        ++document_.currentIndex;
    if (index >= 2) GotoPage(index);
    Record(new PageListCommand(*this, before, shown, {}, QStringLiteral("Insert page")));
    return index;
}

// Both covers are refused by the test against 2. A preview is refused as well, since it sets the
// index to -1, and so is a stopped page, since currentPage_ is null then.
std::int32_t CQBKMakerCtlCtrl::RemoveCurPage() {
    const int index = document_.currentIndex;
    if (currentPage_ == nullptr || index < 2 || index >= document_.PageCount() ||
        document_.PageAt(index) != currentPage_)
        return -1;
    const std::vector<BookPage*> before = PageOrder();
    BookPage* const shown = currentPage_;
    // This has to run while the page still holds its objects and is still in the book: it closes
    // the editor and clears the selection by looking them up on the page.
    ForgetObjectsOf(currentPage_);
    currentPage_ = nullptr;
    // The page lives on in the history.
    std::vector<std::unique_ptr<BookPage>> removed;
    removed.push_back(std::move(document_.pages[index]));
    removed.back()->ReleaseWindows();
    document_.pages.erase(document_.pages.begin() + index);
    // The page that moves into the gap is shown next. Removing page 4 of pages 0 to 5 leaves five
    // pages, so index 4 is shown again; removing page 5 leaves no page at 5, and a cover is shown,
    // 1 or 0 by the reading direction.
    const int target = index < document_.PageCount() ? index
                       : document_.readingDirection != 0 ? 1
                                                          : 0;
    // Nothing is current now: the move is a real change even when the index stays.
    document_.currentIndex = -1;
    GotoPage(target);
    Record(new PageListCommand(*this, before, shown, std::move(removed),
                               QStringLiteral("Remove page")));
    return target;
}

// Asking for the index already current does no work at all, not even a repaint. Callers that need
// the page set up again first put currentIndex to -1. An index without a page answers -1 and
// leaves the editor, the selection and the page on show untouched.
std::int32_t CQBKMakerCtlCtrl::GotoPage(std::int32_t pageindex) {
    if (pageindex == document_.currentIndex) return pageindex;
    BookPage* page = document_.PageAt(pageindex);
    if (page == nullptr) return -1;
    flashDragging_ = false;
    // What was typed into a text box of the page left behind stays in the box.
    CloseEditor(/*keepText=*/true);
    BookPage* left = currentPage_;
    document_.currentIndex = pageindex;
    currentPage_ = page;
    selection_ = nullptr;
    if (left != nullptr && left != page) left->ReleaseWindows();
    // This comes after currentPage_ is set and after the old page has released its windows,
    // because it opens a window only for a movie on the current page that has none.
    ShowFlashBookMovie();
    RebuildBackground();
    RepaintAll();
    return pageindex;
}

std::int32_t CQBKMakerCtlCtrl::NexPage() {
    if (currentPage_ == nullptr) return -1;
    // A negative target means there is no page further on; the current page then stays as it is
    // and the answer is -1. PrevPage works the same way.
    const int target = document_.NextInReadingOrder(document_.currentIndex);
    return target < 0 ? -1 : GotoPage(target);
}

std::int32_t CQBKMakerCtlCtrl::PrevPage() {
    if (currentPage_ == nullptr) return -1;
    const int target = document_.PreviousInReadingOrder(document_.currentIndex);
    return target < 0 ? -1 : GotoPage(target);
}

// Only the page pointer is cleared; currentIndex keeps its value so that StartCurPage can find the
// page again. Until then GetCurPage answers -1.
std::int32_t CQBKMakerCtlCtrl::StopCurPage() {
    if (currentPage_ == nullptr) return -1;
    FinishTyping();
    currentPage_->ReleaseWindows();
    currentPage_ = nullptr;
    selection_ = nullptr;
    return 1;
}

// Clearing the index makes GotoPage do its full work. After a stop on page 3, previous is 3, the
// index becomes -1, and GotoPage(3) reopens the movie window, rebuilds the background and
// repaints.
std::int32_t CQBKMakerCtlCtrl::StartCurPage() {
    const int previous = document_.currentIndex;
    document_.currentIndex = -1;
    return GotoPage(previous);
}

std::int32_t CQBKMakerCtlCtrl::GetCurPage() const {
    return currentPage_ != nullptr ? document_.currentIndex : -1;
}

// Works on the page at the given index, which need not be the one on show. A page that is already
// empty also answers 1, but adds no undo step.
std::int32_t CQBKMakerCtlCtrl::RemoveAllTag(std::int32_t index) {
    BookPage* page = document_.PageAt(index);
    if (page == nullptr) return -1;
    ForgetObjectsOf(page);
    page->ReleaseWindows();
    // The order must be read before the objects are moved out below, or undo would have an empty
    // list to restore.
    const std::vector<CQBKObject*> before = ObjectOrder(*page);
    const int frontBefore = page->frontCount;
    // The objects live on in the history.
    std::vector<std::unique_ptr<CQBKObject>> removed = std::move(page->objects);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly.
    page->objects.clear();
    page->frontCount = 0;
    if (!removed.empty())
        RecordObjectList(page, before, frontBefore, std::move(removed),
                         QStringLiteral("Remove all objects"));
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Text books

std::int32_t CQBKMakerCtlCtrl::AddText(const QString& filepathname) {
    // Text being typed is settled before the history and the pages are thrown away, while the box
    // it belongs to is still there.
    FinishTyping();
    // The text pages are laid out anew: the steps so far no longer fit the book.
    ClearHistory();
    document_.textFiles.append(filepathname);
    // The covers at 0 and 1 stay and every later page is made again from all text files joined
    // together. Adding a second file therefore lays out the first one anew as well.
    DeletePagesFrom(2);
    for (auto& spread : Paginate(JoinTextFiles(document_.textFiles), document_))
        document_.pages.push_back(std::move(spread));
    BookPage* first = document_.PageAt(0);
    if (currentPage_ != first) {
        // The page left behind closes its player windows, as at every change of page.
        if (currentPage_ != nullptr) currentPage_->ReleaseWindows();
        selection_ = nullptr;
    }
    document_.currentIndex = 0;
    currentPage_ = first;
    // No repaint is asked for, but the next one shows page 0 on its own background.
    RebuildBackground();
    return document_.PageCount();
}

std::int32_t CQBKMakerCtlCtrl::PreTextView(const QString& filepathname) {
    FinishTyping();
    // An earlier preview is dropped before the new file is read, so a failed read leaves no
    // preview behind. If it was on show, currentPage_ and the selection must be cleared first, as
    // both would point into the deleted page.
    if (previewPage_) {
        if (currentPage_ == previewPage_.get()) {
            currentPage_ = nullptr;
            selection_ = nullptr;
        }
        previewPage_.reset();
    }
    const std::optional<QString> text = ReadTextFile(filepathname);
    if (!text) return -1;
    if (text->isEmpty()) return 1;
    auto spreads = Paginate(*text, document_, 2);
    if (spreads.empty()) return 1;
    if (currentPage_ != nullptr) currentPage_->ReleaseWindows();
    previewPage_ = std::move(spreads.front());
    currentPage_ = previewPage_.get();
    selection_ = nullptr;
    // The preview has no place in document_.pages, and -1 says so: a later GotoPage to an existing
    // page is then a real change.
    document_.currentIndex = -1;
    RebuildBackground();
    RepaintAll();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Adding objects

std::int32_t CQBKMakerCtlCtrl::AddImage(const QString& pathname, std::int16_t xpos,
                                        std::int16_t ypos, std::int16_t width,
                                        std::int16_t height, std::int16_t rotate) {
    // A picture that does not decode (damaged, or too large to decode) would be an empty place.
    if (currentPage_ == nullptr || !FileExists(pathname) || !PictureDecodes(pathname)) return -1;
    flashDragging_ = false;
    try {
        // Clears the old selection and repaints its area, since Select below repaints only the
        // bounds of the new object.
        Deselect();
        auto picture = std::make_unique<CImageArchive>();
        picture->picturePath = pathname;
        picture->ProbePicture();
        // The rectangle is the place the picture takes on the page. A picture turned a quarter
        // (as the picture library turns them) is laid out upright the other way round about the
        // same centre, so that once turned it fills that place and stays on its page.
        QRect upright = QuarterTurnedPlace(QRect(xpos, ypos, width, height), rotate);
        picture->x = static_cast<std::int16_t>(upright.x());
        picture->y = static_cast<std::int16_t>(upright.y());
        picture->width = static_cast<std::int16_t>(upright.width());
        picture->height = static_cast<std::int16_t>(upright.height());
        picture->rotation = rotate;
        // Called once position, size and rotation are final, and before Select asks for the bounds
        // to repaint.
        picture->UpdateGeometry();
        // The list and the length of its front run are read before the insertion; the undo step
        // needs both to go back.
        const std::vector<CQBKObject*> before = ObjectOrder(*currentPage_);
        const int frontBefore = currentPage_->frontCount;
        Select(currentPage_->InsertFront(std::move(picture)));
        RecordObjectList(currentPage_, before, frontBefore, {}, QStringLiteral("Add picture"));
        return 1;
    } catch (const std::bad_alloc&) {
        return -2;
    }
}

std::int32_t CQBKMakerCtlCtrl::AddTextBox(
    const QString& filepathname, std::int16_t imgXpos, std::int16_t imgYpos,
    std::int16_t imgWidth, std::int16_t imgHeight, std::int16_t txtXpos, std::int16_t txtYpos,
    std::int16_t txtWidth, std::int16_t txtHeight, std::int32_t frmColor, std::int32_t bkColor,
    const QString& fontFamily, std::int32_t fontColor, std::int16_t fontSize,
    std::int16_t fontStyle, std::int16_t fontAlign) {
    // An empty file name is allowed and gives a box without a picture file, while a name that is
    // given must exist and decode.
    if (currentPage_ == nullptr) return -1;
    if (!filepathname.isEmpty() && (!FileExists(filepathname) || !PictureDecodes(filepathname)))
        return -1;
    try {
        Deselect();
        auto box = std::make_unique<CTextBoxArchive>();
        CImageArchive& picture = box->picture;
        picture.picturePath = filepathname;
        picture.x = imgXpos;
        picture.y = imgYpos;
        picture.width = imgWidth;
        picture.height = imgHeight;
        box->textWidthPct = txtWidth;
        box->textHeightPct = txtHeight;
        box->textLeftPct = txtXpos;
        box->textTopPct = txtYpos;
        CTextArchive& text = box->textPart;
        text.SetFont(fontFamily, fontSize, fontColor, fontStyle, fontAlign);
        box->SetFrameColor(frmColor);
        box->SetBackColor(bkColor);
        // The txt values are percentages of the picture's size. With imgXpos 40, imgWidth 300,
        // txtXpos 10 and txtWidth 80, the text starts at 40 + 3000 / 100 = 70 and is 24000 / 100 =
        // 240 wide before EvenUp. The products are computed as int, so they may pass the 16-bit
        // range before the division.
        text.x = static_cast<std::int16_t>(EvenUp(imgXpos + imgWidth * txtXpos / 100));
        text.y = static_cast<std::int16_t>(EvenUp(imgYpos + imgHeight * txtYpos / 100));
        text.width = static_cast<std::int16_t>(EvenUp(imgWidth * txtWidth / 100));
        text.height = static_cast<std::int16_t>(EvenUp(imgHeight * txtHeight / 100));
        box->UpdateGeometry();
        // A new box holds a line of its font: a title in a large font starts wide enough.
        box->GrowTextArea(MinimumTextArea(text), PageOfBox(*box));
        const std::vector<CQBKObject*> before = ObjectOrder(*currentPage_);
        const int frontBefore = currentPage_->frontCount;
        // InsertFront takes the box over, so from here on it is reached through selection_. Select
        // is not needed because the whole control is repainted below.
        selection_ = currentPage_->InsertFront(std::move(box));
        RecordObjectList(currentPage_, before, frontBefore, {}, QStringLiteral("Add text box"));
        // The host shows the font of the box that became the selection.
        PostTextBoxFont(parentWidget(), *static_cast<CTextBoxArchive*>(selection_));
        RepaintAll();
        return 1;
    } catch (const std::bad_alloc&) {
        return -2;
    }
}

std::int32_t CQBKMakerCtlCtrl::AddFlash(const QString& pathname, std::int16_t xpos,
                                        std::int16_t ypos, std::int16_t width,
                                        std::int16_t height) {
    if (currentPage_ == nullptr || !FileExists(pathname)) return -1;
    flashDragging_ = false;
    Deselect();
    // Captured before AddFlashObject, which both opens the player window and puts the movie on the
    // page.
    const std::vector<CQBKObject*> before = ObjectOrder(*currentPage_);
    const int frontBefore = currentPage_->frontCount;
    selection_ = AddFlashObject(QRect(xpos, ypos, width, height), pathname);
    RecordObjectList(currentPage_, before, frontBefore, {}, QStringLiteral("Add movie"));
    return 1;
}

std::int32_t CQBKMakerCtlCtrl::AddFlashQBK(const QString& filepathname) {
    if (currentPage_ == nullptr || !FileExists(filepathname)) return -1;
    if (flashBookMovie_ != nullptr) {
        // A Flash book holds one movie: a second one replaces it.
        const ObjectState before = CaptureState(*flashBookMovie_);
        flashBookMovie_->moviePath = filepathname;
        // An open player window just loads the new file. Without one, a window is opened only if
        // the movie's page is on show; otherwise GotoPage opens it later from the stored path.
        if (flashBookMovie_->playerWindow)
            flashBookMovie_->playerWindow->LoadMovie(filepathname);
        else
            ShowFlashBookMovie();
        // The movie may sit on a page other than the current one, so the page that holds it is
        // looked up for the undo step.
        for (const auto& page : document_.pages)
            if (page->IndexOf(flashBookMovie_) >= 0)
                RecordObjectChange(page.get(), flashBookMovie_, before,
                                   QStringLiteral("Change movie"));
        return 1;
    }
    Deselect();
    const std::vector<CQBKObject*> before = ObjectOrder(*currentPage_);
    const int frontBefore = currentPage_->frontCount;
    flashBookMovie_ = AddFlashObject(QRect(0, 0, SpreadWidth, SpreadHeight), filepathname);
    selection_ = flashBookMovie_;
    RecordObjectList(currentPage_, before, frontBefore, {}, QStringLiteral("Add movie"));
    return 1;
}

void CQBKMakerCtlCtrl::ShowFlashBookMovie() {
    // The Flash book's player window covers the spread; nothing paints it back on its own.
    CFlashArchive* movie = flashBookMovie_;
    // Nothing is done without a movie or a current page, when the movie is on another page, or
    // when its window is already open. This lets GotoPage call it on every change of page.
    if (movie == nullptr || currentPage_ == nullptr || currentPage_->IndexOf(movie) < 0 ||
        movie->playerWindow)
        return;
    movie->playerWindow = CreatePlayerWindow(movie->Rect(), movie->moviePath);
}

// Needs a current page, which both callers check. The page takes ownership of the movie, and the
// pointer returned stays valid only as long as the object lives.
CFlashArchive* CQBKMakerCtlCtrl::AddFlashObject(const QRect& rect, const QString& moviePath) {
    auto movie = std::make_unique<CFlashArchive>();
    movie->x = static_cast<std::int16_t>(rect.x());
    movie->y = static_cast<std::int16_t>(rect.y());
    movie->width = static_cast<std::int16_t>(rect.width());
    movie->height = static_cast<std::int16_t>(rect.height());
    movie->moviePath = moviePath;
    movie->playerWindow = CreatePlayerWindow(rect, moviePath);
    return static_cast<CFlashArchive*>(currentPage_->Append(std::move(movie)));
}

// The window is a child of this control and is also held by the movie through PlayerWindowPtr.
// That is why the destructor removes the objects before QWidget deletes its children.
PlayerWindowPtr CQBKMakerCtlCtrl::CreatePlayerWindow(const QRect& rect, const QString& moviePath) {
    auto* window = new CShockwaveFlash(this);
    window->setGeometry(rect);
    window->LoadMovie(moviePath);
    window->show();
    return PlayerWindowPtr(window);
}

// ---------------------------------------------------------------------------------------------
// The selected object

std::int32_t CQBKMakerCtlCtrl::RemoveCurTag() {
    if (currentPage_ == nullptr || selection_ == nullptr) return 0;
    const std::vector<CQBKObject*> before = ObjectOrder(*currentPage_);
    const int frontBefore = currentPage_->frontCount;
    // Take hands over ownership and answers null if the selection is not on this page; then
    // nothing has changed and nothing is recorded.
    std::unique_ptr<CQBKObject> removed = currentPage_->Take(selection_);
    if (!removed) return 0;
    CloseEditorFor(removed.get());
    removed->ReleaseWindow();
    // With the pointer left set, the next AddFlashQBK would change the removed movie in the
    // history instead of adding a new one.
    if (flashBookMovie_ == removed.get()) flashBookMovie_ = nullptr;
    selection_ = nullptr;
    // The object lives on in the history.
    std::vector<std::unique_ptr<CQBKObject>> kept;
    kept.push_back(std::move(removed));
    RecordObjectList(currentPage_, before, frontBefore, std::move(kept),
                     QStringLiteral("Remove object"));
    RepaintAll();
    return 1;
}

// Shared by the four layer calls, which pass the page operation to run. An answer of 0 from it
// means the order did not change, so no undo step and no repaint follow. frontCount is read after
// the move, so the operations have to leave it as it was.
std::int32_t CQBKMakerCtlCtrl::ChangeLayer(int (BookPage::*move)(const CQBKObject*),
                                           std::int32_t withoutSelection) {
    if (currentPage_ == nullptr) return -1;
    if (selection_ == nullptr) return withoutSelection;
    const std::vector<CQBKObject*> before = ObjectOrder(*currentPage_);
    const int moved = (currentPage_->*move)(selection_);
    if (moved) {
        RecordObjectList(currentPage_, before, currentPage_->frontCount, {},
                         QStringLiteral("Change layer"));
        RepaintAll();
    }
    return moved;
}

std::int32_t CQBKMakerCtlCtrl::CurTagPrevLayer() { return ChangeLayer(&BookPage::RaiseOne, -1); }
std::int32_t CQBKMakerCtlCtrl::CurTagNextLayer() { return ChangeLayer(&BookPage::LowerOne, -1); }
std::int32_t CQBKMakerCtlCtrl::CurTagTopLayer() { return ChangeLayer(&BookPage::RaiseToTop, 0); }
std::int32_t CQBKMakerCtlCtrl::CurTagBottomLayer() {
    return ChangeLayer(&BookPage::LowerToBottom, 0);
}

// Applies set to the links of the selected object. A text box has two, one on its picture and one
// on its text, and both get the same values. An object of another kind, such as a movie, answers
// -1 before anything is recorded.
std::int32_t CQBKMakerCtlCtrl::SetSelectionLink(const std::function<void(LinkFields&)>& set) {
    if (selection_ == nullptr) return -1;
    const ObjectState before = CaptureState(*selection_);
    if (auto* picture = dynamic_cast<CImageArchive*>(selection_)) {
        set(picture->link);
    } else if (auto* box = dynamic_cast<CTextBoxArchive*>(selection_)) {
        set(box->picture.link);
        set(box->textPart.link);
    } else {
        return -1;
    }
    RecordObjectChange(currentPage_, selection_, before, QStringLiteral("Link"));
    return 1;
}

std::int32_t CQBKMakerCtlCtrl::CurTagExternLink(const QString& linkstring) {
    // Only the kind and the address are written; linkPage keeps its old value, so linkKind tells
    // which of the two fields counts.
    return SetSelectionLink([&](LinkFields& link) {
        link.linkKind = kLinkExternal;
        link.linkUrl = linkstring;
    });
}

std::int32_t CQBKMakerCtlCtrl::CurTagInnerLink(std::int16_t pageindex) {
    return SetSelectionLink([&](LinkFields& link) {
        link.linkKind = kLinkPage;
        link.linkPage = pageindex;
    });
}

std::int32_t CQBKMakerCtlCtrl::RemoveCurTagLink() {
    if (selection_ == nullptr) return -1;
    const ObjectState before = CaptureState(*selection_);
    // The object clears its own links, so there is no test of its kind here and a movie answers 1
    // too, unlike in SetSelectionLink.
    selection_->ClearLink();
    RecordObjectChange(currentPage_, selection_, before, QStringLiteral("Remove link"));
    return 1;
}

CTextBoxArchive* CQBKMakerCtlCtrl::SelectedTextBox() const {
    return dynamic_cast<CTextBoxArchive*>(selection_);
}

std::int32_t CQBKMakerCtlCtrl::SetCurTextboxColor(std::int32_t frmColor, std::int32_t bkColor) {
    CTextBoxArchive* box = SelectedTextBox();
    if (box == nullptr) return -1;
    const ObjectState before = CaptureState(*box);
    box->SetFrameColor(frmColor);
    box->SetBackColor(bkColor);
    RecordObjectChange(currentPage_, box, before, QStringLiteral("Text box colours"));
    Repaint(box->picture.Rect().adjusted(-kRepaintMargin, -kRepaintMargin, kRepaintMargin,
                                         kRepaintMargin));
    return 1;
}

std::int32_t CQBKMakerCtlCtrl::SetCurTextboxFont(const QString& fontFamily,
                                                 std::int16_t fontSize, std::int32_t fontColor,
                                                 std::int16_t fontStyle,
                                                 std::int16_t fontAlign) {
    CTextBoxArchive* box = SelectedTextBox();
    if (box == nullptr) return -1;
    const ObjectState before = CaptureState(*box);
    // The box may grow with the new font, so its old bounds are kept and the repaint covers old
    // and new together.
    const QRect shownBefore = box->GetBounds();
    box->textPart.SetFont(fontFamily, fontSize, fontColor, fontStyle, fontAlign);
    // The text keeps fitting its box in the new font: the box grows, the lines wrap anew.
    if (!EditorFollowsFont(box)) FitBoxAndRewrap(*box);
    RecordObjectChange(currentPage_, box, before, QStringLiteral("Text box font"));
    Repaint(shownBefore.united(box->GetBounds()));
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Settings

void CQBKMakerCtlCtrl::TakeExistingPath(QString BookDocument::*field, const QString& path,
                                        const QString& step) {
    // A path without a file leaves the setting as it was and records no step. The field is passed
    // as a member pointer, so one routine serves the background, music and both covers and the
    // undo step knows what to restore.
    if (!FileExists(path)) return;
    const QString before = document_.*field;
    document_.*field = path;
    RecordBookPath(field, before, step);
}

void CQBKMakerCtlCtrl::SetBackgroundImage(const QString& path) {
    // A picture that does not decode is not taken: the background stays as it was.
    if (!FileExists(path) || !PictureDecodes(path)) return;
    // The path is stored first because RebuildBackground reads it from document_.
    TakeExistingPath(&BookDocument::backgroundImage, path, QStringLiteral("Background"));
    RebuildBackground();
    RepaintAll();
}

void CQBKMakerCtlCtrl::SetBackgroundAudio(const QString& path) {
    TakeExistingPath(&BookDocument::backgroundAudio, path, QStringLiteral("Background music"));
}

void CQBKMakerCtlCtrl::SetCover(const QString& path) {
    TakeExistingPath(&BookDocument::cover, path, QStringLiteral("Cover"));
}

void CQBKMakerCtlCtrl::SetBackCover(const QString& path) {
    TakeExistingPath(&BookDocument::backCover, path, QStringLiteral("Back cover"));
}

void CQBKMakerCtlCtrl::SetLeftMargin(std::int32_t value) {
    // Values outside the range are moved to its nearest end: -5 becomes 0 and 150 becomes 100.
    // Like the other margins, it is stored without an undo step and without laying out existing
    // pages again.
    document_.leftMargin = std::clamp(value, 0, 100);
}
void CQBKMakerCtlCtrl::SetRightMargin(std::int32_t value) {
    document_.rightMargin = std::clamp(value, 0, 100);
}
void CQBKMakerCtlCtrl::SetTopMargin(std::int32_t value) {
    document_.topMargin = std::clamp(value, 0, 100);
}
void CQBKMakerCtlCtrl::SetBottomMargin(std::int32_t value) {
    document_.bottomMargin = std::clamp(value, 0, 100);
}

void CQBKMakerCtlCtrl::SetAuthor(const QString& value) {
    // Longer text is cut to the limit, and shorter text is stored unchanged.
    document_.author = value.left(BookDocument::kMaxAuthorLength);
}

void CQBKMakerCtlCtrl::SetBookName(const QString& value) {
    document_.bookName = value.left(BookDocument::kMaxBookNameLength);
}

void CQBKMakerCtlCtrl::SetControlBackColor(std::int32_t value) {
    controlBackColor_ = value;
    RebuildBackground();
    RepaintAll();
}

// ---------------------------------------------------------------------------------------------
// State, repainting and the library

QFunctionPointer CQBKMakerCtlCtrl::LibraryExport(const char* name) const {
    // Null comes back both when no library is loaded and when the library has no symbol of that
    // name, so callers must test the pointer.
    return HasLibrary() ? libraryModule_->resolve(name) : nullptr;
}

// Calls for an empty area end here, so callers can pass on a rectangle that turned out empty.
// update only schedules the paint, while AreaChanged is emitted at once with the same rectangle.
void CQBKMakerCtlCtrl::Repaint(const QRect& rect) {
    if (rect.isEmpty()) return;
    update(rect);
    emit AreaChanged(rect);
}

void CQBKMakerCtlCtrl::RepaintAll() { Repaint(rect()); }

void CQBKMakerCtlCtrl::Deselect() {
    if (selection_ == nullptr) return;
    const QRect bounds = selection_->GetBounds();
    selection_ = nullptr;
    Repaint(bounds);
}

// The area of an earlier selection is not repainted here; callers use Deselect first for that.
void CQBKMakerCtlCtrl::Select(CQBKObject* object) {
    selection_ = object;
    if (object != nullptr) Repaint(object->GetBounds());
}

// Must be called while the page still holds its objects, because the selection and the Flash
// book's movie are recognised by looking them up on it.
void CQBKMakerCtlCtrl::ForgetObjectsOf(const BookPage* page) {
    if (page == nullptr) return;
    CloseEditorOn(page);
    if (selection_ != nullptr && page->IndexOf(selection_) >= 0) selection_ = nullptr;
    if (flashBookMovie_ != nullptr && page->IndexOf(flashBookMovie_) >= 0)
        flashBookMovie_ = nullptr;
}

void CQBKMakerCtlCtrl::RebuildBackground() {
    // Without a current page the first page of the book becomes current. In a book without pages
    // the images stay as they are.
    if (currentPage_ == nullptr) {
        if (document_.pages.empty()) return;
        currentPage_ = document_.pages.front().get();
    }
    backgroundCache_ = MakeBackgroundCache(*currentPage_, document_.backgroundImage, &pictures_);
    // The buffer starts as a separate copy, so objects drawn into it do not mark the clean
    // background that later paints start from.
    composeBuffer_ = backgroundCache_.copy();
}

// ---------------------------------------------------------------------------------------------
// Painting and animation

void CQBKMakerCtlCtrl::paintEvent(QPaintEvent* event) {
    try {
        QPainter screen(this);
        const QColor controlColor = QColor::fromRgb(ArgbFromColorRef(controlBackColor_));
        // A Flash book's player window covers the spread itself.
        if (currentPage_ == nullptr || composeBuffer_.isNull() || backgroundCache_.isNull() ||
            bookType_ == 3) {
            screen.fillRect(rect(), controlColor);
            return;
        }
        const QRect spread(0, 0, SpreadWidth, SpreadHeight);
        QRect invalid = event->rect() & spread;
        // During a Flash drag nothing is composed: the whole spread is copied from the buffer as
        // it was last drawn. Otherwise only the part of the spread that needs painting is composed
        // again.
        if (flashDragging_) {
            invalid = spread;
        } else if (!invalid.isEmpty()) {
            QPainter buffer(&composeBuffer_);
            const PageScene scene{*currentPage_, backgroundCache_,
                                  ArgbFromColorRef(controlBackColor_), selection_,
                                  /*editingMarks=*/true};
            ComposePage(buffer, scene, invalid, *this);
        }
        screen.drawImage(invalid, composeBuffer_, invalid);
        // Beyond the spread (a control larger than 880 × 630) shows the control colour.
        const QRegion outside = QRegion(event->rect()).subtracted(spread);
        for (const QRect& part : outside) screen.fillRect(part, controlColor);
    } catch (...) {
        // Nothing escapes an event handler; the next paint tries again.
    }
}

bool CQBKMakerCtlCtrl::ComposeSnapshot() {
    if (currentPage_ == nullptr || composeBuffer_.isNull()) return false;
    QPainter buffer(&composeBuffer_);
    const PageScene scene{*currentPage_, backgroundCache_, ArgbFromColorRef(controlBackColor_),
                          selection_};
    // The editor:: prefix is needed because this method has the same name and hides the free
    // function. The snapshot is drawn into the same buffer that paintEvent uses, and without a
    // page or a buffer the answer is false.
    editor::ComposeSnapshot(buffer, scene, rect(), *this);
    return true;
}

void CQBKMakerCtlCtrl::resizeEvent(QResizeEvent* event) {
    // Only a real change of size: rendering a hidden control sends resize events too, and a
    // rebuild would throw away the composed page.
    if (event->size() == shownSize_) return;
    shownSize_ = event->size();
    RebuildBackground();
}

void CQBKMakerCtlCtrl::StartAnimationTimer() {
    // Starting a running QTimer would begin its period again, so frequent calls could keep putting
    // off the tick.
    if (!animationTimer_.isActive()) animationTimer_.start();
}

QImage CQBKMakerCtlCtrl::LoadPicture(const QString& path, int frame, QSize drawnSize) {
    // While a picture is dragged, sized or turned, a kept picture of another size is drawn
    // scaled; the release draws it again at its new size.
    return pictures_.Picture(path, frame, drawnSize, mouseTool_.Mode() != MouseTool::kDragNone);
}

// Advances the animated pictures of the current page and repaints only those whose frame changed.
// Once the page has none, the timer stops itself, and StartAnimationTimer has to be called to run
// it again.
void CQBKMakerCtlCtrl::AnimationTick() {
    bool anyAnimated = false;
    if (currentPage_ != nullptr) {
        for (auto& object : currentPage_->objects) {
            auto* picture = dynamic_cast<CImageArchive*>(object.get());
            if (picture == nullptr || picture->animated != 1) continue;
            anyAnimated = true;
            if (picture->AdvanceAnimation()) Repaint(picture->GetBounds());
        }
    }
    if (!anyAnimated) animationTimer_.stop();
}

}  // namespace editor
