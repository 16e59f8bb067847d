// The control's side of mouse and keyboard editing: its input events, the text box editor's
// life and the typing mode.
#include <QKeyEvent>
#include <QMouseEvent>

#include "control/host_notifications.h"
#include "control/qbk_maker_ctl_ctrl.h"
#include "control/text_box_editor.h"
#include "document/book_page.h"
#include "document/text_box_archive.h"

namespace editor {
namespace {

constexpr std::int16_t kTypingMode = 3;

}  // namespace

void CQBKMakerCtlCtrl::SetUpEditing() {
    // Moves without a button count too: they keep the last point.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void CQBKMakerCtlCtrl::RepaintArea(const QRect& rect, bool now) {
    if (rect.isEmpty()) return;
    Repaint(rect);
    if (now) repaint(rect);
}

void CQBKMakerCtlCtrl::SetMakeMode(std::int16_t value) {
    makeMode_ = value;
    if (value == kTypingMode || editor_ == nullptr) return;
    const bool wasOpen = !editor_->isHidden();
    CloseEditor(/*keepText=*/true);
    if (wasOpen) {
        selection_ = nullptr;
        RepaintAll();
    }
}

void CQBKMakerCtlCtrl::OpenEditor(CTextBoxArchive* box) {
    if (editor_ == nullptr) {
        editor_ = new TextBoxEditor(this);
        connect(editor_, &TextBoxEditor::BoxGrew, this, [this] { RepaintArea(rect(), true); });
    } else if (!editor_->isHidden() && editor_->Box() != box) {
        // What was typed into the other box stays there.
        editor_->Commit();
        EndTypingSession();
    }
    editor_->Open(box);
    BeginTypingSession(box);
    selection_ = box;
    editor_->show();
    editor_->raise();
    PostTextBoxFont(parentWidget(), *box);
    RepaintArea(rect(), /*now=*/true);
    editor_->setFocus(Qt::MouseFocusReason);
}

void CQBKMakerCtlCtrl::CommitEditor() {
    if (editor_ == nullptr || editor_->isHidden()) return;
    editor_->Commit();
    EndTypingSession();
    editor_->hide();
    RepaintArea(rect(), /*now=*/true);
}

void CQBKMakerCtlCtrl::RewrapTextBox(CTextBoxArchive* box) {
    if (editor_ == nullptr || box == nullptr) return;
    editor_->Open(box);
    editor_->Commit();
}

bool CQBKMakerCtlCtrl::EditorFollowsFont(CTextBoxArchive* box) {
    if (editor_ == nullptr || editor_->Box() != box) return false;
    editor_->TakeFontOfBox();
    editor_->FitBoxToEdit();
    return true;
}

void CQBKMakerCtlCtrl::CloseEditor(bool keepText) {
    if (editor_ == nullptr) return;
    TextBoxEditor* editor = editor_;
    editor_ = nullptr;
    if (keepText && !editor->isHidden()) {
        editor->Commit();
        EndTypingSession();
    }
    DropTypingSession();
    editor->Unbind();
    editor->hide();
    // Deleted once the event in progress is done: the editor may be inside its own handler.
    editor->deleteLater();
}

void CQBKMakerCtlCtrl::FinishTyping() {
    if (editor_ == nullptr) return;
    const bool wasOpen = !editor_->isHidden();
    CloseEditor(/*keepText=*/true);
    if (wasOpen) RepaintAll();
}

void CQBKMakerCtlCtrl::CloseEditorOn(const BookPage* page) {
    if (editor_ != nullptr && page != nullptr && page->IndexOf(editor_->Box()) >= 0)
        CloseEditor(/*keepText=*/false);
}

void CQBKMakerCtlCtrl::CloseEditorFor(const CQBKObject* object) {
    if (editor_ != nullptr && object != nullptr && editor_->Box() == object)
        CloseEditor(/*keepText=*/false);
}

// Nothing escapes the input handlers; a failed step leaves the page as it was.
void CQBKMakerCtlCtrl::mousePressEvent(QMouseEvent* event) {
    try {
        if (event->button() == Qt::LeftButton) mouseTool_.Press(event->position().toPoint());
    } catch (...) {
    }
    event->accept();
}

void CQBKMakerCtlCtrl::mouseMoveEvent(QMouseEvent* event) {
    try {
        mouseTool_.Move(event->position().toPoint(), event->buttons() & Qt::LeftButton);
    } catch (...) {
    }
    event->accept();
}

void CQBKMakerCtlCtrl::mouseReleaseEvent(QMouseEvent* event) {
    try {
        if (event->button() == Qt::LeftButton) {
            mouseTool_.Release();
            // A picture drawn from a kept picture of another size during the drag is drawn
            // again at its own size.
            if (pictures_.TakeServedOtherSize() && selection_ != nullptr)
                Repaint(selection_->GetBounds());
        }
    } catch (...) {
    }
    event->accept();
}

bool CQBKMakerCtlCtrl::event(QEvent* event) {
    // The history keys are the control's own while it has the focus, before any shortcut of
    // the host's window.
    if (event->type() == QEvent::ShortcutOverride &&
        HandleHistoryKey(static_cast<QKeyEvent*>(event), /*perform=*/false)) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void CQBKMakerCtlCtrl::keyPressEvent(QKeyEvent* event) {
    try {
        if (HandleHistoryKey(event, /*perform=*/true)) {
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
            if (currentPage_ != nullptr && selection_ != nullptr) RemoveCurTag();
            event->accept();
            return;
        }
    } catch (...) {
    }
    QWidget::keyPressEvent(event);
}

}  // namespace editor
