#include "text_box_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <cmath>

#include "document/text_box_archive.h"
#include "render/text_box_layout.h"
#include "render/text_layout.h"

namespace editor {
namespace {

// An edit that shows nothing but text: no frame, no scroll bars, no margin, lines wrapped at a
// fixed width, plain text only.
void MakePlainEdit(QTextEdit& edit) {
    edit.setFrameShape(QFrame::NoFrame);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setAcceptRichText(false);
    edit.setLineWrapMode(QTextEdit::FixedPixelWidth);
    edit.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit.document()->setDocumentMargin(0);
}

bool IsTypedText(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

}  // namespace

TextBoxEditor::TextBoxEditor(QWidget* control) : QTextEdit(control) {
    setObjectName(QStringLiteral("TextBoxEditor"));
    MakePlainEdit(*this);
    measuring_ = new QTextEdit(this);
    measuring_->setObjectName(QStringLiteral("MeasuringEdit"));
    MakePlainEdit(*measuring_);
    measuring_->setGeometry(0, 0, 100, 100);
    measuring_->hide();
}

void TextBoxEditor::Open(CTextBoxArchive* box) {
    box_ = box;
    if (box_ == nullptr) return;
    TakeFontOfBox();
    LoadText();
    PlaceOnTextArea();
}

void TextBoxEditor::TakeFontOfBox() {
    const CTextArchive& text = box_->textPart;
    font_ = BoxFont(text);
    alignment_ = text.alignment;
    lineHeight_ = std::max(static_cast<int>(std::lround(editor::LineHeight(font_))), 1);
    // The edit's document is laid out as the box's text is measured and drawn.
    for (QTextEdit* edit : {static_cast<QTextEdit*>(this), measuring_}) {
        edit->setFont(font_);
        SetUpBoxDocument(*edit->document(), font_, alignment_);
    }
}

void TextBoxEditor::LoadText() {
    if (box_ == nullptr) return;
    setPlainText(BoxEditText(box_->textPart.text));
    moveCursor(QTextCursor::End);
}

void TextBoxEditor::PlaceOnTextArea() {
    if (box_ == nullptr) return;
    const QRect area = box_->textPart.Rect();
    setGeometry(area);
    setLineWrapColumnOrWidth(std::max(area.width(), 1));
    // Text that fits shows from its first line.
    if (document()->size().height() <= area.height()) verticalScrollBar()->setValue(0);
}

QString TextBoxEditor::CommittedText() const { return StoredBoxText(*document()); }

void TextBoxEditor::Commit() {
    if (box_ != nullptr) box_->textPart.text = CommittedText();
}

void TextBoxEditor::GrowFor(const QString& inserted) {
    if (box_ == nullptr) return;
    // The characters go where the edit will put them: over the selection, at the cursor.
    const QTextCursor editing = textCursor();
    QString trial = toPlainText();
    trial.replace(editing.selectionStart(), editing.selectionEnd() - editing.selectionStart(),
                  inserted);
    FitBoxTo(trial);
}

void TextBoxEditor::FitBoxToEdit() { FitBoxTo(toPlainText()); }

void TextBoxEditor::FitBoxTo(const QString& editText) {
    if (box_ == nullptr || !FitBoxToText(*box_, editText)) return;
    PlaceOnTextArea();
    emit BoxGrew();
}

void TextBoxEditor::InsertText(const QString& text) {
    GrowFor(text);
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TextBoxEditor::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Every Return is a hard break, with Shift too (the edit would make a line separator).
        InsertText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    if (IsTypedText(event->text()) && !(event->modifiers() & Qt::ControlModifier))
        GrowFor(event->text());
    QTextEdit::keyPressEvent(event);
    // Delete and Backspace belong to the edit even when there is nothing to delete: passed on,
    // they would remove the selected text box from the page.
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) event->accept();
}

void TextBoxEditor::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) GrowFor(event->commitString());
    QTextEdit::inputMethodEvent(event);
}

void TextBoxEditor::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText()) return;
    InsertText(BoxEditText(source->text()));
}

}  // namespace editor
