// One spread of the book and its ordered list of page objects.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qbk_object.h"

namespace editor {

enum PageKind : std::int16_t {
    kPageFrontCover = 0,  // the left half stays blank
    kPageBackCover = 1,   // the right half stays blank
    kPageContent = 2,
};

// The objects are drawn in list order, the first at the bottom. The first frontCount objects
// form the front run: the pictures and text boxes the host added, newest on top of the run.
// After it come appended objects (pagination's text blocks and Flash movies), drawn above the
// front run; only the front run takes part in clicks and stacking changes.
struct BookPage {
    std::int16_t fillState = 0;  // pagination only
    std::int16_t pageKind = kPageContent;
    std::vector<std::unique_ptr<CQBKObject>> objects;
    std::int32_t frontCount = 0;

    BookPage() = default;
    explicit BookPage(std::int16_t kind) : pageKind(kind) {}
    ~BookPage();
    BookPage(const BookPage&) = delete;
    BookPage& operator=(const BookPage&) = delete;

    // The position of object in the list, or -1.
    int IndexOf(const CQBKObject* object) const;
    bool InFrontRun(const CQBKObject* object) const;

    // Puts object on top of the front run.
    CQBKObject* InsertFront(std::unique_ptr<CQBKObject> object);
    // Puts object at the end of the list, outside the front run.
    CQBKObject* Append(std::unique_ptr<CQBKObject> object);
    // Takes object out of the list (keeping the front run's count right); null if absent.
    std::unique_ptr<CQBKObject> Take(const CQBKObject* object);
    // Lets go of every object's window.
    void ReleaseWindows();
    // Releases and deletes every object; the front run becomes empty.
    void Clear();

    // Stacking changes of the front run; each answers 1 when it moved object, 0 when it could
    // not: object is not in the front run, or an object that never moves (a Flash movie or a
    // reserved kind) lies below it.
    int RaiseOne(const CQBKObject* object);   // swaps with the object directly above
    int LowerOne(const CQBKObject* object);   // swaps with the object directly below
    int RaiseToTop(const CQBKObject* object); // to the top of the front run
    int LowerToBottom(const CQBKObject* object);  // to the bottom of the list

private:
    // The position of a movable front-run object, or -1 (see the stacking changes).
    int MovablePosition(const CQBKObject* object) const;
};

}  // namespace editor
