// The undo history of the page editor: every change to the book as a QUndoCommand.
//
// Commands are recorded after the control made the change, so the first redo() that pushing
// calls does nothing. They hold pages and objects by address: a page or object that a command
// takes out of the book stays alive in that command (never copied), and goes back in at the
// same place, so later commands naming it stay right. Whatever changes the book behind the
// history (a new book, closing it, laying text out anew) clears it.
#pragma once

#include <QString>
#include <QUndoCommand>
#include <memory>
#include <variant>
#include <vector>

#include "document/flash_archive.h"
#include "document/image_archive.h"
#include "document/text_box_archive.h"

namespace editor {

class BookPage;
class CQBKMakerCtlCtrl;
struct BookDocument;

// What an object looks like: its kind's fields copied (pictures by path, never their pixels).
struct FlashState {
    std::int16_t x = 0, y = 0, width = 0, height = 0;
    QString moviePath;
};
using ObjectState = std::variant<std::monostate, CImageArchive, CTextBoxArchive, FlashState>;
ObjectState CaptureState(const CQBKObject& object);
// Puts state back into object (of the same kind); a Flash object's window follows its movie.
void RestoreState(CQBKObject& object, const ObjectState& state);

// A readable line per page and object with every field an edit can change; equal dumps mean
// equal books as far as editing goes.
QString DumpObject(const CQBKObject& object);
QString DumpState(const ObjectState& state);
QString DumpDocument(const BookDocument& document);

// Merge ids of commands QUndoStack may combine.
enum HistoryMergeId { kMergeDrag = 1 };

// The base of the editor's commands: the page a change lies on is shown before it is undone
// or redone, and the control tidies its selection and windows afterwards.
class EditCommand : public QUndoCommand {
public:
    EditCommand(CQBKMakerCtlCtrl& control, BookPage* page, const QString& text)
        : QUndoCommand(text), control_(control), page_(page) {}

    void undo() final;
    void redo() final;

protected:
    // Makes the state before (forward false) or after the change; answers the object to select.
    virtual CQBKObject* Apply(bool forward) = 0;
    CQBKMakerCtlCtrl& control_;
    BookPage* page_;  // null for changes of the whole book

private:
    bool recorded_ = true;  // the change was made before the command was pushed
};

// One object changed (moved, resized, rotated, linked, coloured, typed into). Commands with a
// gesture id merge when they change the same object in the same gesture: a drag is one step.
class ObjectStateCommand : public EditCommand {
public:
    ObjectStateCommand(CQBKMakerCtlCtrl& control, BookPage* page, CQBKObject* object,
                       ObjectState before, ObjectState after, const QString& text,
                       int gesture = 0);
    int id() const override { return gesture_ != 0 ? kMergeDrag : -1; }
    bool mergeWith(const QUndoCommand* other) override;

protected:
    CQBKObject* Apply(bool forward) override;

private:
    CQBKObject* object_;
    ObjectState before_, after_;
    int gesture_;
};

// The list of a page's objects changed: objects added or removed, or their order. Objects out
// of the list in the command's present state are kept here.
class PageObjectsCommand : public EditCommand {
public:
    using Order = std::vector<CQBKObject*>;
    PageObjectsCommand(CQBKMakerCtlCtrl& control, BookPage* page, Order before, int frontBefore,
                       std::vector<std::unique_ptr<CQBKObject>> removed, const QString& text);
    ~PageObjectsCommand() override;

protected:
    CQBKObject* Apply(bool forward) override;

private:
    Order before_, after_;
    int frontBefore_, frontAfter_;
    std::vector<std::unique_ptr<CQBKObject>> kept_;
};

// Pages inserted or removed; the page shown in each state is shown again.
class PageListCommand : public EditCommand {
public:
    using Order = std::vector<BookPage*>;
    PageListCommand(CQBKMakerCtlCtrl& control, Order before, BookPage* shownBefore,
                    std::vector<std::unique_ptr<BookPage>> removed, const QString& text);
    ~PageListCommand() override;

protected:
    CQBKObject* Apply(bool forward) override;

private:
    Order before_, after_;
    BookPage *shownBefore_, *shownAfter_;
    std::vector<std::unique_ptr<BookPage>> kept_;
};

// A path setting of the book: background picture or music, front or back cover.
class BookSettingCommand : public EditCommand {
public:
    BookSettingCommand(CQBKMakerCtlCtrl& control, QString BookDocument::*field, QString before,
                       QString after, const QString& text);

protected:
    CQBKObject* Apply(bool forward) override;

private:
    QString BookDocument::*field_;
    QString before_, after_;
};

}  // namespace editor
