// A made book (".qbk") taken apart for editing, through the container library's exports: a text
// book's text, attributes, covers, background halves and music; a picture book's pictures in
// order; a Flash book's movie; a magazine's page pictures with its covers. No widgets here: the
// project keeper turns what is read into a project, tests drive it directly.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "core/tbook_type.h"
#include "core/tqbk.h"

namespace maker {

// Why a book could not be read. The keeper says it in the interface language
// (BookOpenFaultText); Detail is the English text for logs and tests.
enum class TBookOpenFault {
    None,
    NoLibrary,      // the container library cannot be loaded
    NotABook,       // no QBK book, or it cannot be read at all
    Damaged,        // a part of it cannot be read
    UnknownKind,    // a material type the maker does not make
    NotAMovie,      // a single-file book that holds no Flash movie
    FolderNotMade,  // the scratch folder cannot be written
};

struct TBookContents {
    TBookOpenFault Fault = TBookOpenFault::None;
    QString Detail;  // English, for logs and tests
    int Kind = TQBK::kMagazine;
    QString BookName, AuthorName;
    int StoredCategory = -1;  // the header's category byte
    // Text book
    QString Text;
    QString FontName;
    int FontSize = 0, LineSpace = 0, CharSpace = 0, DisplayMode = 1;
    std::uint32_t FontColor = 0;
    bool HasFontColor = false;
    QString FrontCover, BackCover;  // text book and magazine: 440 x 630 pictures
    QString Background;             // the two halves joined into one 880 x 630 picture
    QString Music;                  // named with its type's suffix (.mp3, .wma, .mid)
    // Flash book
    QString FlashMovie;
    // Picture book: its pictures; magazine: the page halves, left then right of each page.
    QStringList Pictures;
    bool Read() const { return Fault == TBookOpenFault::None; }
};

// Reads the book at path through the container library at libraryPath, writing what it holds
// into folder (created). A book that is not one, is damaged, or of a kind the maker does not
// make, is refused (Fault set); nothing outside folder is written.
TBookContents ReadBookForEditing(const QString& libraryPath, const QString& path,
                                 const QString& folder);

// The make page's positions (first level, second level) of a stored category byte, traced back
// through the category table; nullopt when the byte names no single category.
std::optional<std::pair<int, int>> StoredCategoryPositions(const TBookType& categories, int stored);

}  // namespace maker
