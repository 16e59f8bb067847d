/*
 * Keeps a spread's object list in step with the length of its front run, which fills positions 0
 * to frontCount - 1. Inserting in front and taking out adjust both together, while the stacking
 * changes first ask MovablePosition and then permute objects inside the run, so the count stays as
 * it is.
 */
#include "book_page.h"

#include <algorithm>

namespace editor {

BookPage::~BookPage() { Clear(); }

int BookPage::IndexOf(const CQBKObject* object) const {
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i].get() == object) return static_cast<int>(i);
    return -1;
}

bool BookPage::InFrontRun(const CQBKObject* object) const {
    const int index = IndexOf(object);
    return index >= 0 && index < frontCount;
}

CQBKObject* BookPage::InsertFront(std::unique_ptr<CQBKObject> object) {
    CQBKObject* raw = object.get();
    // With 2 objects in front of 5, the new one gets index 2, below the appended ones.
    objects.insert(objects.begin() + frontCount, std::move(object));
    ++frontCount;
    return raw;
}

CQBKObject* BookPage::Append(std::unique_ptr<CQBKObject> object) {
    objects.push_back(std::move(object));
    return objects.back().get();
}

std::unique_ptr<CQBKObject> BookPage::Take(const CQBKObject* object) {
    const int index = IndexOf(object);
    if (index < 0) return nullptr;
    std::unique_ptr<CQBKObject> taken = std::move(objects[index]);
    objects.erase(objects.begin() + index);
    if (index < frontCount) --frontCount;
    return taken;
}

void BookPage::ReleaseWindows() {
    for (auto& object : objects) object->ReleaseWindow();
}

void BookPage::Clear() {
    ReleaseWindows();
    objects.clear();
    frontCount = 0;
}

int BookPage::MovablePosition(const CQBKObject* object) const {
    for (int i = 0; i < static_cast<int>(objects.size()); ++i) {
        // The match is tested before the kind, so only objects below this one can block it.
        if (objects[i].get() == object) return i < frontCount ? i : -1;
        const auto kind = objects[i]->GetKind();
        if (kind == kKindReserved2 || kind == kKindReserved3 || kind == kKindFlash) return -1;
    }
    return -1;
}

int BookPage::RaiseOne(const CQBKObject* object) {
    const int i = MovablePosition(object);
    if (i < 0 || i == frontCount - 1) return 0;
    std::swap(objects[i], objects[i + 1]);
    return 1;
}

int BookPage::LowerOne(const CQBKObject* object) {
    const int i = MovablePosition(object);
    if (i <= 0) return 0;
    std::swap(objects[i], objects[i - 1]);
    return 1;
}

int BookPage::RaiseToTop(const CQBKObject* object) {
    const int i = MovablePosition(object);
    if (i < 0 || i == frontCount - 1) return 0;
    // Rotates left by one place: raising B in A B C D gives A C D B.
    std::rotate(objects.begin() + i, objects.begin() + i + 1, objects.begin() + frontCount);
    return 1;
}

int BookPage::LowerToBottom(const CQBKObject* object) {
    const int i = MovablePosition(object);
    if (i <= 0) return 0;
    // Rotates right by one place: lowering C in A B C D gives C A B D.
    std::rotate(objects.begin(), objects.begin() + i, objects.begin() + i + 1);
    return 1;
}

}  // namespace editor
