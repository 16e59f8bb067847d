/*
 * Looks up pages with bounds checks, inserts content spreads behind the two covers and steps
 * through the spreads in either reading order, using only the page vector and the direction.
 */
#include "book_document.h"

namespace editor {

BookPage* BookDocument::PageAt(int index) const {
    if (index < 0 || index >= PageCount()) return nullptr;
    return pages[index].get();
}

int BookDocument::IndexOf(const BookPage* page) const {
    for (int i = 0; i < PageCount(); ++i)
        if (pages[i].get() == page) return i;
    return -1;
}

int BookDocument::InsertContentPage(int index) {
    auto page = std::make_unique<BookPage>(kPageContent);
    // Index 0 or 1 would push a cover out of its fixed slot, so such an index appends instead.
    if (index > 1 && index < PageCount()) {
        pages.insert(pages.begin() + index, std::move(page));
        return index;
    }
    pages.push_back(std::move(page));
    return PageCount() - 1;
}

int BookDocument::NextInReadingOrder(int i) const {
    const int last = PageCount() - 1;
    if (readingDirection != 0) {
        if (i == 0) return 2;
        if (i == 1) return -1;
        // With 5 pages the last content page, 4, leads to the back cover at 1, where reading ends.
        if (i == last) return 1;
        return i + 1;
    }
    if (i == 1) return 2;
    if (i == 0) return -1;
    if (i == last) return 0;
    return i + 1;
}

int BookDocument::PreviousInReadingOrder(int i) const {
    const int last = PageCount() - 1;
    if (readingDirection != 0) {
        if (i == 0) return -1;
        if (i == 1) return last;
        if (i == 2) return 0;
        return i - 1;
    }
    if (i == 1) return -1;
    if (i == 0) return last;
    if (i == 2) return 1;
    return i - 1;
}

}  // namespace editor
