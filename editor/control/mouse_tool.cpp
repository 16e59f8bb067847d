/*
 * Turns left-button presses, moves and releases into selection changes and into drags of the
 * selected object. A press picks the drag mode from what lies under the pointer, each move applies
 * one step and records it for undo, and the release ends the mode. The steps share lastPoint_,
 * dragMode_ and handleIndex_, so they rely on the order press, moves, release. A press in a Flash
 * player window takes its own path, which selects the movie and sets the control's Flash drag flag
 * instead of a mode.
 */
#include "mouse_tool.h"

#include "control/host_notifications.h"
#include "control/qbk_maker_ctl_ctrl.h"
#include "control/text_box_editor.h"
#include "document/book_page.h"
#include "document/flash_archive.h"
#include "document/image_archive.h"
#include "document/text_box_archive.h"

namespace editor {
namespace {

constexpr std::int16_t kTypingMode = 3;
constexpr std::int16_t kLinkMode = 2;
constexpr std::int16_t kTextBook = 1;
constexpr std::int16_t kFlashBook = 3;

}  // namespace

// Walks the front run from its last entry down, so the object listed last wins where several
// overlap: with a frontCount of 3 the order is 2, 1, 0. Entries from frontCount on are not tested.
// Press checks first that a page exists.
CQBKObject* MouseTool::FrontObjectAt(QPoint point) const {
    const BookPage* page = control_.CurrentPage();
    for (int i = page->frontCount - 1; i >= 0; --i) {
        CQBKObject* object = page->objects[static_cast<std::size_t>(i)].get();
        if (object->HitTest(point)) return object;
    }
    return nullptr;
}

bool MouseTool::OpenTextBoxAt(QPoint point) {
    const BookPage* page = control_.CurrentPage();
    // The whole object list is searched, not just the front run, and only the text area counts: a
    // press on the frame around it goes on to normal selection.
    for (auto it = page->objects.rbegin(); it != page->objects.rend(); ++it) {
        auto* box = dynamic_cast<CTextBoxArchive*>(it->get());
        if (box == nullptr || !box->textPart.Rect().contains(point)) continue;
        control_.OpenEditor(box);
        return true;
    }
    return false;
}

void MouseTool::Press(QPoint point) {
    lastPoint_ = point;
    // Every press starts a new gesture: the steps of one drag merge into one undo step.
    ++gesture_;
    control_.SetFlashDragging(false);
    if (control_.CurrentPage() == nullptr) return;
    // Text pages of a text book are laid out, not edited: only the two covers react.
    if (control_.BookKind() == kTextBook && control_.GetCurPage() != 0 &&
        control_.GetCurPage() != 1)
        return;
    if (control_.MakeMode() == kTypingMode && OpenTextBoxAt(point)) return;

    CQBKObject* const previous = control_.Selection();
    CQBKObject* selection = previous;
    if (selection != nullptr) {
        // The selection's own handles are tried before the objects under the pointer, so a handle
        // lying over another object still answers.
        if (const int corner = selection->HitCornerHandle(point); corner > 0) {
            handleIndex_ = static_cast<std::int16_t>(corner);
            dragMode_ = kDragResize;
        } else if (const int zone = selection->HitRotateZone(point); zone > 0) {
            handleIndex_ = static_cast<std::int16_t>(zone);
            // Only a picture starts a rotation; another object pressed in its rotate zone just
            // stays selected. Here handleIndex_ swaps the zone number for the pointer's start
            // angle, which stays fixed, like startRotation_, through the whole drag.
            if (auto* picture = dynamic_cast<CImageArchive*>(selection)) {
                startRotation_ = picture->rotation;
                handleIndex_ = static_cast<std::int16_t>(PointerAngle(point, picture->center));
                dragMode_ = kDragRotate;
            }
        } else {
            selection = FrontObjectAt(point);
            if (selection != nullptr) dragMode_ = kDragMove;
        }
    } else {
        // A first press only selects; dragging takes a second press on the selection.
        selection = FrontObjectAt(point);
    }
    control_.SetSelection(selection);
    // The host's font controls follow every text box that becomes the selection.
    if (selection != previous)
        if (auto* box = dynamic_cast<CTextBoxArchive*>(selection))
            PostTextBoxFont(control_.parentWidget(), *box);

    if (selection != previous && previous != nullptr) control_.RepaintArea(previous->GetBounds());
    if (selection != nullptr) control_.RepaintArea(selection->GetBounds());
    if (control_.MakeMode() == kLinkMode) PostTagLink(control_.parentWidget(), selection);
    control_.CommitEditor();
}

QRect MouseTool::DragTo(QPoint point) {
    CQBKObject* selection = control_.Selection();
    BookPage* page = control_.CurrentPage();
    // Undo needs the state from before the step. Without a drag mode the switch returns before
    // anything is recorded, so kStepNames is indexed with 1 to 3 only.
    const ObjectState before =
        dragMode_ != kDragNone ? CaptureState(*selection) : ObjectState{};
    QRect invalid;
    switch (dragMode_) {
        case kDragMove:
            invalid = selection->MoveBy(point - lastPoint_);
            if (auto* box = dynamic_cast<CTextBoxArchive*>(selection); box && control_.Editor())
                if (control_.Editor()->Box() == box) control_.Editor()->PlaceOnTextArea();
            break;
        case kDragResize:
            selection->ResizeBy(handleIndex_, point - lastPoint_, invalid);
            // The soft breaks of a text box follow its new width.
            if (auto* box = dynamic_cast<CTextBoxArchive*>(selection)) control_.RewrapTextBox(box);
            break;
        case kDragRotate:
            selection->RotateTo(startRotation_, handleIndex_, point, invalid);
            break;
        default:
            return invalid;
    }
    static const QString kStepNames[] = {QString(), QStringLiteral("Move"),
                                         QStringLiteral("Rotate"), QStringLiteral("Resize")};
    control_.RecordObjectChange(page, selection, before, kStepNames[dragMode_], gesture_);
    return invalid;
}

// Steps are relative to lastPoint_: after a press at (100, 100), moves to (110, 105) and (112,
// 105) give differences of (10, 5) and (2, 0). A move arriving while busy_ is set is dropped
// without touching lastPoint_, so the next step covers its distance too.
void MouseTool::Move(QPoint point, bool leftHeld) {
    if (control_.Selection() == nullptr || busy_) return;
    if (leftHeld) {
        busy_ = true;
        control_.RepaintArea(DragTo(point));
        busy_ = false;
    }
    lastPoint_ = point;
}

void MouseTool::Release() {
    lastPoint_ = QPoint(0, 0);
    control_.SetFlashDragging(false);
    dragMode_ = kDragNone;
}

bool MouseTool::PressInPlayer(const PlayerWindow* window) {
    if (control_.MakeMode() == kLinkMode) PostTagLink(control_.parentWidget(), nullptr);
    if (control_.BookKind() == kFlashBook) return false;
    CQBKObject* owner = nullptr;
    if (const BookPage* page = control_.CurrentPage()) {
        // The movie is found by the window it holds. With no match owner stays null, which clears
        // the selection.
        for (const auto& object : page->objects) {
            auto* movie = dynamic_cast<CFlashArchive*>(object.get());
            if (movie != nullptr && movie->playerWindow.get() == window) {
                owner = movie;
                break;
            }
        }
    }
    CQBKObject* previous = control_.Selection();
    control_.SetSelection(owner);
    // Painted before the Flash drag starts: during it paints only copy the composed page.
    if (previous != nullptr && previous != owner)
        control_.RepaintArea(previous->GetBounds(), /*now=*/true);
    control_.SetFlashDragging(true);
    return true;
}

void MouseTool::ReleaseInPlayer() { control_.SetFlashDragging(false); }

}  // namespace editor
