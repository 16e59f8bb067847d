// The book being composed: its settings and its spreads.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "book_page.h"

namespace editor {

// Page 0 is the front cover spread, page 1 the back cover spread, content spreads follow from
// index 2 (a single-movie book has one content page). The settings are the automation
// properties of the control; text settings apply to pagination.
struct BookDocument {
    static constexpr int kMaxAuthorLength = 39;    // the header field holds 40 units with NUL
    static constexpr int kMaxBookNameLength = 99;  // 100 units with NUL

    QString author = QStringLiteral("TOLVO QBK6");
    QString bookName;
    std::int16_t bookCategory = 0;      // BookType: the category code of the book
    std::int16_t readingDirection = 1;  // TextDirect: nonzero horizontal, 0 vertical right to left
    std::int16_t musicType = 0;
    QStringList textFiles;              // a text book's files, in the order added
    QString textFontFamily = QStringLiteral("Arial");
    std::int16_t textFontSize = 16;     // cell height in pixels
    std::int32_t textFontColor = static_cast<std::int32_t>(0xFF000000);  // drawn as black
    std::int16_t textFontStyle = 0;     // FontStyleBits
    std::int16_t textFormat = 0;        // line alignment: 0 near, 1 centre, 2 far
    std::int16_t textLineSpace = 0;     // extra pixels between lines
    std::int16_t wordSpace = 0;         // only passed on to the container library
    QString backgroundImage;
    QString backgroundAudio;
    QString cover;
    QString backCover;
    std::int32_t leftMargin = 41, rightMargin = 45, topMargin = 45, bottomMargin = 50;
    std::int32_t currentIndex = -1;
    std::vector<std::unique_ptr<BookPage>> pages;

    int PageCount() const { return static_cast<int>(pages.size()); }
    // The page at index, or null outside the list.
    BookPage* PageAt(int index) const;
    int IndexOf(const BookPage* page) const;

    // Adds a content page: before the page at index when 1 < index < page count, else at the
    // end. Answers the new page's index.
    int InsertContentPage(int index);

    // Where the next or previous page in reading order lies from page i, or -1 at the end.
    // Nonzero reading direction reads 0, 2, 3, ..., n-1, 1; direction 0 reads 1, 2, ..., n-1, 0.
    // The answer may lie outside the list (page 2 of a book with only its covers).
    int NextInReadingOrder(int i) const;
    int PreviousInReadingOrder(int i) const;
};

}  // namespace editor
