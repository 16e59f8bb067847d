// The inline editor that types into a text box: a multi-line edit over the box's text area.
#pragma once

#include <QFont>
#include <QTextEdit>

namespace editor {

class CTextBoxArchive;

// A child of the control, laid over the text area of the box it edits, in the box's font and
// alignment. It wraps lines at the width of the text area, as the box's text is measured and
// drawn (render/text_box_layout.h). Before typed characters go in, the box grows to the height
// the text then needs (and wider for a word wider than the area), never past the page's edge,
// and BoxGrew is raised; the box never shrinks. Committing writes the text back into the box:
// hard breaks as CR LF, lines the edit wrapped ending in U+FFFF.
class TextBoxEditor : public QTextEdit {
    Q_OBJECT

public:
    explicit TextBoxEditor(QWidget* control);

    // Binds the editor to box: takes the box's font and alignment, loads its text and lays the
    // editor over its text area. Does not show the editor.
    void Open(CTextBoxArchive* box);
    // Takes the bound box's font and alignment, on the editor and on the measuring edit.
    void TakeFontOfBox();
    // Loads the bound box's text, soft breaks removed (the edit wraps by itself).
    void LoadText();
    // Lays the editor over the bound box's text area and wraps at its width.
    void PlaceOnTextArea();
    // Grows the bound box for the edit's text as it stands (after a change of font).
    void FitBoxToEdit();
    // Writes the text into the bound box; nothing when no box is bound.
    void Commit();
    // Forgets the box (it is about to be deleted or the editor closes).
    void Unbind() { box_ = nullptr; }
    CTextBoxArchive* Box() const { return box_; }

    // The text as committing stores it: visual lines of the edit, hard breaks CR LF, wraps
    // U+FFFF.
    QString CommittedText() const;
    // Line height of the box's font in whole pixels.
    int LineHeight() const { return lineHeight_; }
    // A hidden edit of the same font and alignment, a child of the editor; measuring itself
    // goes through the box text layout, which lays out exactly as this edit does.
    const QTextEdit& MeasuringEdit() const { return *measuring_; }

signals:
    // The box grew; the control repaints at once.
    void BoxGrew();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Before inserted replaces the selection: grows the box to hold the text with it.
    void GrowFor(const QString& inserted);
    void FitBoxTo(const QString& editText);
    // Grows for text, then puts it over the selection (a "\n" is a paragraph break).
    void InsertText(const QString& text);

    CTextBoxArchive* box_ = nullptr;
    QFont font_;
    int alignment_ = 0;
    int lineHeight_ = 1;
    QTextEdit* measuring_ = nullptr;
};

}  // namespace editor
