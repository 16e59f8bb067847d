// The book document in a file of its own: every setting, page and object, written as XML and
// read back into a document that draws and writes the same book.
//
// The file ("qbkdocument", version kDocumentFileVersion) names every file the book uses once, in
// its <files> table (<file id="N" path="..."/>); settings and objects refer to files by id. A
// relative path is resolved against the folder of the document file, so a host that moves the
// document together with its files rewrites the <files> table alone. Texts are written with
// backslash escapes (\\, \r, \s for the soft break U+FFFF, \uXXXX for any other character XML
// cannot hold), so every text comes back unit for unit.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "book_document.h"

namespace editor {

// Version 1 is the first; a reader refuses files of a later version.
inline constexpr int kDocumentFileVersion = 1;

// What the control keeps about its book beyond the document.
struct DocumentFileExtras {
    std::int16_t bookType = 2;  // the type MakeQBK was given
    QString libraryPath;        // the container library MakeQBK loaded; empty: none
    // The Flash book's movie: its page and its place in that page's object list; -1: none.
    int bookMoviePage = -1;
    int bookMovieObject = -1;
};

// The document as the bytes of a document file.
QByteArray WriteDocumentBytes(const BookDocument& document, const DocumentFileExtras& extras);

// Writes the document file at path: a new file beside it, renamed over path only when written
// whole (an old file at path stays byte for byte otherwise). False with error set on failure.
bool WriteDocumentFile(const QString& path, const BookDocument& document,
                       const DocumentFileExtras& extras, QString* error);

// Reads a document file's bytes; relative file paths are resolved against baseFolder. On
// success the document and extras hold what the file holds (pages with their objects, geometry
// brought up to date); on failure (damaged, truncated, out of range, a later version) they are
// left as they were and error says why.
bool ReadDocumentBytes(const QByteArray& bytes, const QString& baseFolder, BookDocument& document,
                       DocumentFileExtras& extras, QString* error);

// Reads the document file at path (as ReadDocumentBytes, relative to its folder).
bool ReadDocumentFile(const QString& path, BookDocument& document, DocumentFileExtras& extras,
                      QString* error);

}  // namespace editor
