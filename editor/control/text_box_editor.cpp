#include "text_box_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <cmath>

#include "document/text_box_archive.h"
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

// Lays every block of document out (the layout may be lazy) and calls visit(block, layout).
template <typename Visit>
void ForEachLaidOutBlock(const QTextDocument& document, Visit visit) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block);
        visit(block, *block.layout());
    }
}

int VisualLineCount(const QTextDocument& document) {
    int count = 0;
    ForEachLaidOutBlock(document, [&](const QTextBlock&, const QTextLayout& layout) {
        count += std::max(layout.lineCount(), 1);
    });
    return count;
}

// Line breaks as the edit takes them: CR LF, a lone CR, LF and the line separator each become
// one paragraph break; soft breaks go, since the edit wraps by itself.
QString EditText(QString text) {
    text.remove(QChar(CTextArchive::kSoftBreak));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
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
    font_ = MakeFont(text.fontFace, text.fontSize, text.fontStyle);
    alignment_ = text.alignment;
    lineHeight_ = std::max(static_cast<int>(std::lround(editor::LineHeight(font_))), 1);
    const Qt::Alignment horizontal = alignment_ == kAlignCenter ? Qt::AlignHCenter
                                     : alignment_ == kAlignFar  ? Qt::AlignRight
                                                                : Qt::AlignLeft;
    for (QTextEdit* edit : {static_cast<QTextEdit*>(this), measuring_}) {
        edit->setFont(font_);
        edit->document()->setDefaultFont(font_);
        QTextOption option = edit->document()->defaultTextOption();
        option.setAlignment(horizontal);
        edit->document()->setDefaultTextOption(option);
    }
}

void TextBoxEditor::LoadText() {
    if (box_ == nullptr) return;
    setPlainText(EditText(box_->textPart.text));
    moveCursor(QTextCursor::End);
}

void TextBoxEditor::PlaceOnTextArea() {
    if (box_ == nullptr) return;
    const QRect area = box_->textPart.Rect();
    setGeometry(area);
    setLineWrapColumnOrWidth(std::max(area.width(), 1));
}

QString TextBoxEditor::CommittedText() const {
    QString result;
    ForEachLaidOutBlock(*document(), [&](const QTextBlock& block, const QTextLayout& layout) {
        const QString text = block.text();
        const int lines = layout.lineCount();
        for (int i = 0; i < lines; ++i) {
            const QTextLine line = layout.lineAt(i);
            result += text.mid(line.textStart(), line.textLength());
            if (i + 1 < lines) result += QChar(CTextArchive::kSoftBreak);
        }
        if (lines == 0) result += text;
        if (block.next().isValid()) result += QStringLiteral("\r\n");
    });
    return result;
}

void TextBoxEditor::Commit() {
    if (box_ != nullptr) box_->textPart.text = CommittedText();
}

void TextBoxEditor::GrowFor(const QString& inserted) {
    if (box_ == nullptr) return;
    const QSize client = viewport()->size();
    measuring_->resize(client);
    measuring_->setLineWrapColumnOrWidth(std::max(client.width(), 1));
    measuring_->setPlainText(toPlainText());
    const int before = VisualLineCount(*measuring_->document());
    // The characters go where the edit will put them: over the selection, at the cursor.
    const QTextCursor editing = textCursor();
    QTextCursor trial(measuring_->document());
    trial.setPosition(editing.selectionStart());
    trial.setPosition(editing.selectionEnd(), QTextCursor::KeepAnchor);
    trial.insertText(inserted);
    const int after = VisualLineCount(*measuring_->document());
    const int needed = after * lineHeight_;
    if (after <= before || client.height() >= needed) return;
    const QRect area = box_->textPart.Rect();
    setGeometry(area.x(), area.y(), area.width(), needed);
    box_->FitFrameToText(client.width(), needed);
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
    InsertText(EditText(source->text()));
}

}  // namespace editor
