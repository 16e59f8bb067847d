// The editor's undo commands and the control's side of the history (undo, redo, typing
// sessions, recording).
#include "control/edit_history.h"

#include <QKeyEvent>
#include <QStringList>
#include <algorithm>
#include <unordered_map>

#include "control/qbk_maker_ctl_ctrl.h"
#include "control/text_box_editor.h"
#include "document/book_document.h"

namespace editor {
namespace {

// A whole undo group counts as one step here. QUndoStack accepts a limit only while it is empty,
// and a command it drops is deleted with the pages or objects it keeps.
constexpr int kHistoryLimit = 200;  // steps kept; the oldest go first

// The address goes in last, so a "%2" inside it is not taken for a placeholder.
QString DumpLink(const LinkFields& link) {
    return QStringLiteral("link=%1/%2/%3").arg(link.linkKind).arg(link.linkPage).arg(link.linkUrl);
}

QString DumpPicture(const CImageArchive& p) {
    return QStringLiteral("picture \"%1\" %2,%3 %4x%5 rot=%6 %7 recolor=%8 %9:%10 %11:%12")
        .arg(p.picturePath)
        .arg(p.x)
        .arg(p.y)
        .arg(p.width)
        .arg(p.height)
        .arg(p.rotation)
        .arg(DumpLink(p.link))
        .arg(p.recolor)
        .arg(p.colorMap[0].first, 0, 16)
        .arg(p.colorMap[0].second, 0, 16)
        .arg(p.colorMap[1].first, 0, 16)
        .arg(p.colorMap[1].second, 0, 16);
}

QString DumpText(const CTextArchive& t) {
    QString text = t.text;
    // Line breaks become visible marks, so a text of several lines still gives one line of dump.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace(CTextArchive::kSoftBreak, u'|');
    return QStringLiteral("text %1,%2 %3x%4 font=%5/%6/%7/%8 align=%9 %10 \"%11\"")
        .arg(t.x)
        .arg(t.y)
        .arg(t.width)
        .arg(t.height)
        .arg(t.fontFace)
        .arg(t.fontSize)
        .arg(t.fontStyle)
        .arg(t.fontColor, 0, 16)
        .arg(t.alignment)
        .arg(DumpLink(t.link), text);
}

}  // namespace

// RecordObjectChange compares these strings to decide whether anything changed. An editable field
// left out here would change without leaving an undo step. The animation's currentFrame and
// tickCount are left out, so a running animation does not count as an edit.
QString DumpState(const ObjectState& state) {
    if (const auto* picture = std::get_if<CImageArchive>(&state)) return DumpPicture(*picture);
    if (const auto* box = std::get_if<CTextBoxArchive>(&state))
        return QStringLiteral("textbox [%1] [%2] pct=%3,%4,%5,%6 colors=%7/%8")
            .arg(DumpPicture(box->picture), DumpText(box->textPart))
            .arg(box->textLeftPct)
            .arg(box->textTopPct)
            .arg(box->textWidthPct)
            .arg(box->textHeightPct)
            .arg(box->frameColor, 0, 16)
            .arg(box->backColor, 0, 16);
    if (const auto* movie = std::get_if<FlashState>(&state))
        return QStringLiteral("flash \"%1\" %2,%3 %4x%5")
            .arg(movie->moviePath)
            .arg(movie->x)
            .arg(movie->y)
            .arg(movie->width)
            .arg(movie->height);
    return QStringLiteral("other");
}

namespace {

// Rebuilds live in the order target from the objects in live and kept; what target leaves out
// ends in kept.
template <class T>
void Reorder(std::vector<std::unique_ptr<T>>& live, std::vector<std::unique_ptr<T>>& kept,
             const std::vector<T*>& target) {
    // Both lists are pooled by address, then dealt out again. With live A, B, kept C and target A,
    // C, live ends as A, C and kept as B. The objects themselves never move in memory, so the raw
    // pointers held by other commands stay valid.
    std::unordered_map<T*, std::unique_ptr<T>> all;
    for (auto& item : live) all.emplace(item.get(), std::move(item));
    for (auto& item : kept) all.emplace(item.get(), std::move(item));
    live.clear();
    kept.clear();
    for (T* item : target) {
        auto found = all.find(item);
        // An address found in neither list is passed over, as is a second mention of one already
        // placed.
        if (found == all.end()) continue;
        live.push_back(std::move(found->second));
        all.erase(found);
    }
    // The map gives these back in no fixed order, which does no harm: positions in live come from
    // target alone.
    for (auto& [raw, item] : all) kept.push_back(std::move(item));
}

}  // namespace

// Boxes and pictures are copied whole, while a Flash object gives only its place, size and path,
// so its player window stays out of the history.
ObjectState CaptureState(const CQBKObject& object) {
    if (const auto* box = dynamic_cast<const CTextBoxArchive*>(&object)) return *box;
    if (const auto* picture = dynamic_cast<const CImageArchive*>(&object)) return *picture;
    if (const auto* movie = dynamic_cast<const CFlashArchive*>(&object))
        return FlashState{movie->x, movie->y, movie->width, movie->height, movie->moviePath};
    // Any other kind has no saved state: it dumps as "other" before and after, so
    // RecordObjectChange sees no difference.
    return std::monostate{};
}

// Writes into the existing object instead of replacing it, because the commands know it by
// address. A state of another kind leaves the object untouched.
void RestoreState(CQBKObject& object, const ObjectState& state) {
    if (auto* box = dynamic_cast<CTextBoxArchive*>(&object)) {
        if (const auto* saved = std::get_if<CTextBoxArchive>(&state)) *box = *saved;
    } else if (auto* picture = dynamic_cast<CImageArchive*>(&object)) {
        if (const auto* saved = std::get_if<CImageArchive>(&state)) {
            // The animation goes on where it is; only what an edit changes comes back.
            const auto frame = picture->currentFrame;
            const auto ticks = picture->tickCount;
            *picture = *saved;
            // The restored picture may have fewer frames than the present one: frame 7 with a
            // frameCount of 5 becomes 4, and a frameCount of 0 gives frame 0.
            picture->currentFrame = std::min(frame, std::max(0, picture->frameCount - 1));
            picture->tickCount = ticks;
        }
    } else if (auto* movie = dynamic_cast<CFlashArchive*>(&object)) {
        if (const auto* saved = std::get_if<FlashState>(&state)) {
            // Must be compared before moviePath is overwritten below. Undoing a mere move or
            // resize then leaves the loaded movie running.
            const bool newMovie = movie->moviePath != saved->moviePath;
            movie->x = saved->x;
            movie->y = saved->y;
            movie->width = saved->width;
            movie->height = saved->height;
            movie->moviePath = saved->moviePath;
            if (newMovie && movie->playerWindow) movie->playerWindow->LoadMovie(saved->moviePath);
        }
    }
}

// A plain text object has no alternative in ObjectState, so it is dumped directly; by way of
// CaptureState it would read only "other".
QString DumpObject(const CQBKObject& object) {
    if (dynamic_cast<const CTextBoxArchive*>(&object) == nullptr)
        if (const auto* text = dynamic_cast<const CTextArchive*>(&object)) return DumpText(*text);
    return DumpState(CaptureState(object));
}

QString DumpDocument(const BookDocument& document) {
    QStringList lines;
    // All four paths go in with one arg call, so a percent sign in one path cannot swallow the
    // next.
    lines << QStringLiteral("background \"%1\" music \"%2\" cover \"%3\" back \"%4\"")
                 .arg(document.backgroundImage, document.backgroundAudio, document.cover,
                      document.backCover);
    for (int i = 0; i < document.PageCount(); ++i) {
        const BookPage& page = *document.pages[i];
        lines << QStringLiteral("page %1 kind=%2 front=%3")
                     .arg(i)
                     .arg(page.pageKind)
                     .arg(page.frontCount);
        for (const auto& object : page.objects) lines << QStringLiteral("  ") + DumpObject(*object);
    }
    return lines.join(u'\n');
}

// ---------------------------------------------------------------------------------------------
// Commands

void EditCommand::undo() {
    // The page comes first because AfterHistoryStep selects the changed object only if it lies on
    // the current page.
    control_.ShowPageOf(page_);
    control_.AfterHistoryStep(Apply(false));
}

void EditCommand::redo() {
    // QUndoStack::push calls redo() at once, also inside a macro. The flag swallows just that
    // call; each later redo applies the change.
    if (recorded_) {
        recorded_ = false;
        return;
    }
    control_.ShowPageOf(page_);
    control_.AfterHistoryStep(Apply(true));
}

ObjectStateCommand::ObjectStateCommand(CQBKMakerCtlCtrl& control, BookPage* page,
                                       CQBKObject* object, ObjectState before, ObjectState after,
                                       const QString& text, int gesture)
    : EditCommand(control, page, text),
      object_(object),
      before_(std::move(before)),
      after_(std::move(after)),
      gesture_(gesture) {}

// Keeps its own before_ and takes over the later after_: moves from x 10 to 12 and from 12 to 40
// become one step from 10 to 40. A different gesture number or object starts a new step.
bool ObjectStateCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const ObjectStateCommand*>(other);
    if (next == nullptr || next->gesture_ != gesture_ || next->object_ != object_) return false;
    after_ = next->after_;
    return true;
}

// Answering the object lets AfterHistoryStep select what was just undone or redone.
CQBKObject* ObjectStateCommand::Apply(bool forward) {
    RestoreState(*object_, forward ? after_ : before_);
    return object_;
}

PageObjectsCommand::PageObjectsCommand(CQBKMakerCtlCtrl& control, BookPage* page, Order before,
                                       int frontBefore,
                                       std::vector<std::unique_ptr<CQBKObject>> removed,
                                       const QString& text)
    : EditCommand(control, page, text),
      before_(std::move(before)),
      frontBefore_(frontBefore),
      frontAfter_(page->frontCount),
      kept_(std::move(removed)) {
    // The state after the change is read from the page itself, as is frontAfter_, so the command
    // must be built once the change is complete and before another one follows.
    for (const auto& object : page->objects) after_.push_back(object.get());
}

PageObjectsCommand::~PageObjectsCommand() = default;

CQBKObject* PageObjectsCommand::Apply(bool forward) {
    // Ownership swaps between page and command: undoing an insertion moves the new object into
    // kept_, and redo moves the same object back.
    Reorder(page_->objects, kept_, forward ? after_ : before_);
    page_->frontCount = forward ? frontAfter_ : frontBefore_;
    // What is now out of the page is still alive, but must give up its window and any place as
    // selection or book movie.
    for (auto& object : kept_) control_.ObjectLeftBook(object.get());
    // Nothing new is selected; an earlier selection survives if it is still on the page.
    return nullptr;
}

PageListCommand::PageListCommand(CQBKMakerCtlCtrl& control, Order before, BookPage* shownBefore,
                                 std::vector<std::unique_ptr<BookPage>> removed,
                                 const QString& text)
    : EditCommand(control, nullptr, text),
      before_(std::move(before)),
      shownBefore_(shownBefore),
      shownAfter_(control.CurrentPage()),
      kept_(std::move(removed)) {
    // The control must already show the page it ends on, since shownAfter_ is read here along with
    // the new order.
    for (const auto& page : control.Document().pages) after_.push_back(page.get());
}

PageListCommand::~PageListCommand() = default;

CQBKObject* PageListCommand::Apply(bool forward) {
    // The order matters: pages must be back in the list before ShowPageOf can find them, and
    // PagesLeftBook must let go of a shown page that has left before another is shown.
    Reorder(control_.document_.pages, kept_, forward ? after_ : before_);
    control_.PagesLeftBook(kept_);
    control_.ShowPageOf(forward ? shownAfter_ : shownBefore_);
    return nullptr;
}

BookSettingCommand::BookSettingCommand(CQBKMakerCtlCtrl& control, QString BookDocument::*field,
                                       QString before, QString after, const QString& text)
    : EditCommand(control, nullptr, text),
      field_(field),
      before_(std::move(before)),
      after_(std::move(after)) {}

CQBKObject* BookSettingCommand::Apply(bool forward) {
    // Goes through SetBookPath, which records nothing and redraws the background when that is the
    // field restored.
    control_.SetBookPath(field_, forward ? after_ : before_);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The control's side

void CQBKMakerCtlCtrl::SetUpHistory() { history_.setUndoLimit(kHistoryLimit); }

void CQBKMakerCtlCtrl::Record(QUndoCommand* command) {
    // Ownership is taken before the early return, so a command refused during undo or redo is
    // deleted along with whatever it keeps.
    std::unique_ptr<QUndoCommand> owned(command);
    if (replaying_) return;
    // A group's step is begun by its first change, so an empty group leaves none.
    if (undoGroups_ > 0 && !groupStarted_) {
        // The macro stays open until the outermost EndUndoGroup, so changes made in nested groups
        // all land in this one step.
        history_.beginMacro(QStringLiteral("Compose"));
        groupStarted_ = true;
    }
    // Pushing discards the steps that could still be redone. The stack may also merge the command
    // into the last one and delete it, so the pointer must not be used afterwards.
    history_.push(owned.release());
}

void CQBKMakerCtlCtrl::ClearHistory() {
    // Dropped, not ended: ending the session would record a step and look at a box that may be
    // about to go.
    DropTypingSession();
    history_.clear();  // also ends an open group's step
    undoGroups_ = 0;
    groupStarted_ = false;
}

// Groups nest by count. Nothing reaches the history until Record sees the first change.
std::int32_t CQBKMakerCtlCtrl::BeginUndoGroup() {
    FinishTyping();  // what was typed before is a step of its own
    ++undoGroups_;
    return 1;
}

std::int32_t CQBKMakerCtlCtrl::EndUndoGroup() {
    if (undoGroups_ == 0) return 0;
    // Runs before the count goes down, so that typing done inside the group is recorded into its
    // step.
    FinishTyping();
    // Only the outermost end closes the macro, and only if a change opened one.
    if (--undoGroups_ == 0 && groupStarted_) {
        groupStarted_ = false;
        history_.endMacro();
    }
    return 1;
}

std::int32_t CQBKMakerCtlCtrl::Undo() {
    // What was typed so far is a step of its own and the first to go.
    FinishTyping();
    // Also false while a group's macro is open, so undo answers 0 once the group has recorded a
    // change.
    if (!history_.canUndo()) return 0;
    // Makes Record drop whatever the replay itself would record; a push in the middle of an undo
    // would destroy the steps to redo.
    replaying_ = true;
    history_.undo();
    replaying_ = false;
    return 1;
}

std::int32_t CQBKMakerCtlCtrl::Redo() {
    // If text was changed, this pushes a new step, which removes the steps ahead, and the call
    // then answers 0.
    FinishTyping();
    if (!history_.canRedo()) return 0;
    replaying_ = true;
    history_.redo();
    replaying_ = false;
    return 1;
}

// To be called after the change, with before taken by CaptureState ahead of it.
void CQBKMakerCtlCtrl::RecordObjectChange(BookPage* page, CQBKObject* object,
                                          const ObjectState& before, const QString& text,
                                          int gesture) {
    if (page == nullptr || object == nullptr) return;
    ObjectState after = CaptureState(*object);
    // A press that moves nothing, or typing that ends with the same text, leaves no step.
    if (DumpState(before) == DumpState(after)) return;
    Record(new ObjectStateCommand(*this, page, object, before, std::move(after), text, gesture));
}

// Unlike RecordObjectChange this compares nothing, so each call outside a replay makes a step. The
// page must already hold its new list.
void CQBKMakerCtlCtrl::RecordObjectList(BookPage* page, std::vector<CQBKObject*> before,
                                        int frontBefore,
                                        std::vector<std::unique_ptr<CQBKObject>> removed,
                                        const QString& text) {
    Record(new PageObjectsCommand(*this, page, std::move(before), frontBefore, std::move(removed),
                                  text));
}

// Plain addresses without ownership, to be taken before the list is changed and handed to
// RecordObjectList.
std::vector<CQBKObject*> CQBKMakerCtlCtrl::ObjectOrder(const BookPage& page) {
    std::vector<CQBKObject*> order;
    for (const auto& object : page.objects) order.push_back(object.get());
    return order;
}

std::vector<BookPage*> CQBKMakerCtlCtrl::PageOrder() const {
    std::vector<BookPage*> order;
    for (const auto& page : document_.pages) order.push_back(page.get());
    return order;
}

void CQBKMakerCtlCtrl::RecordBookPath(QString BookDocument::*field, const QString& before,
                                      const QString& text) {
    // The field already holds the new value here; setting the same path again records nothing.
    if (document_.*field == before) return;
    Record(new BookSettingCommand(*this, field, before, document_.*field, text));
}

void CQBKMakerCtlCtrl::BeginTypingSession(CTextBoxArchive* box) {
    // Calling again for the same box keeps the first state, so the whole session is undone in one
    // step.
    if (typingBox_ == box) return;
    EndTypingSession();
    typingBox_ = box;
    typingBefore_ = CaptureState(*box);
}

void CQBKMakerCtlCtrl::EndTypingSession() {
    CTextBoxArchive* box = typingBox_;
    // Cleared before recording, so the session is already over when the step is pushed.
    typingBox_ = nullptr;
    if (box == nullptr) return;
    // The step needs the box's page, which is looked up by address; a box found on no page leaves
    // no step.
    for (const auto& page : document_.pages)
        if (page->IndexOf(box) >= 0) {
            RecordObjectChange(page.get(), box, typingBefore_, QStringLiteral("Typing"));
            break;
        }
    typingBefore_ = std::monostate{};
}

// Forgets the session without a step; the text in the box stays as it is.
void CQBKMakerCtlCtrl::DropTypingSession() {
    typingBox_ = nullptr;
    typingBefore_ = std::monostate{};
}

void CQBKMakerCtlCtrl::ShowPageOf(BookPage* page) {
    const int index = document_.IndexOf(page);
    // A page that is out of the book, or already shown, needs no move.
    if (index < 0 || currentPage_ == page) return;
    // Nothing or another page is shown: the move is a real change even at the same index.
    document_.currentIndex = -1;
    GotoPage(index);
}

void CQBKMakerCtlCtrl::ObjectLeftBook(CQBKObject* object) {
    object->ReleaseWindow();
    if (selection_ == object) selection_ = nullptr;
    if (flashBookMovie_ == object) flashBookMovie_ = nullptr;
}

void CQBKMakerCtlCtrl::PagesLeftBook(const std::vector<std::unique_ptr<BookPage>>& pages) {
    for (const auto& page : pages) {
        ForgetObjectsOf(page.get());
        page->ReleaseWindows();
        // The shown page is leaving: with no current page and index -1, the next ShowPageOf makes
        // a real move.
        if (currentPage_ == page.get()) {
            currentPage_ = nullptr;
            document_.currentIndex = -1;
        }
    }
}

// Writes without recording, which lets BookSettingCommand use it for undo and redo.
void CQBKMakerCtlCtrl::SetBookPath(QString BookDocument::*field, const QString& value) {
    document_.*field = value;
    if (field == &BookDocument::backgroundImage) RebuildBackground();
}

void CQBKMakerCtlCtrl::AfterHistoryStep(CQBKObject* select) {
    if (currentPage_ != nullptr) {
        // A selection not on the shown page is dropped first; then the object the command
        // answered, if it is on this page, takes over.
        if (selection_ != nullptr && currentPage_->IndexOf(selection_) < 0) selection_ = nullptr;
        if (select != nullptr && currentPage_->IndexOf(select) >= 0) selection_ = select;
        // A Flash book's movie is the movie covering its page.
        if (bookType_ == 3 && flashBookMovie_ == nullptr)
            for (const auto& object : currentPage_->objects)
                if (auto* movie = dynamic_cast<CFlashArchive*>(object.get());
                    movie != nullptr && movie->Rect() == QRect(0, 0, SpreadWidth, SpreadHeight)) {
                    // ObjectLeftBook cleared the pointer when the movie was taken out, so it is
                    // found again once undo brings it back. The first match in the page's order
                    // wins.
                    flashBookMovie_ = movie;
                    break;
                }
    } else {
        selection_ = nullptr;
    }
    ShowFlashBookMovie();
    RepaintAll();
}

bool CQBKMakerCtlCtrl::HandleHistoryKey(const QKeyEvent* event, bool perform) {
    // The text box editor has its own undo while it has the keys.
    if (editor_ != nullptr && !editor_->isHidden()) return false;
    // The keypad flag is masked out, but the other modifiers must match exactly: Ctrl+Alt+Z is not
    // undo.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool undo = event->key() == Qt::Key_Z && modifiers == Qt::ControlModifier;
    const bool redo =
        (event->key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
        (event->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
    if (!undo && !redo) return false;
    // With perform false the caller only learns whether the key belongs to the history. The answer
    // is true even when there is nothing to undo.
    if (perform) undo ? Undo() : Redo();
    return true;
}

}  // namespace editor
