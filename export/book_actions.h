// What the maker's make page and the reader's library do with a made book besides reading it:
// open it in the reader, show it in its folder, and the save-dialog filter of its export formats.
#pragma once

#include <QString>

#include "book_export.h"

namespace qbkexport {

// The reader to open books with: the program the registry names (value Path of
// HKCU\Software\Ombrevix\Tolvo\Reader) when it exists, else QBKReader in programFolder; empty when neither is.
QString ReaderProgram(const QString& registeredPath, const QString& programFolder);

// Starts the reader on the book (detached). False when it cannot be started.
bool OpenInReader(const QString& reader, const QString& book);

// Shows the book's folder in the desktop's file manager. False when none answers.
bool ShowInFolder(const QString& book);

// "EPUB (*.epub)", or "CBZ (*.cbz);;PDF (*.pdf)" for the book's material type; the maker's
// "Name|*.ext" form with pipes when pipes is set.
QString ExportFilter(int materialType, bool pipes);

}  // namespace qbkexport
