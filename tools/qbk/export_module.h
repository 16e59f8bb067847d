// The export library's writers and readers (EPUB, CBZ, PDF, the movie out; EPUB, HTML and
// pandoc's formats in) live in the module libqbkexport.so beside qbk, loaded by the commands
// that write or read such a file: the others start without libzip, libxml2 and what they load.
#pragma once

#include <string>

#include "book_export.h"
#include "text_import.h"

namespace qbk {

// qbkexport::ExportBook through the module; without it the result says the module is missing.
qbkexport::ExportResult ExportBookInModule(const qbkexport::ContainerApi& api,
                                           const qbkexport::ExportRequest& request);

// qbkexport::ImportText through the module; false with error when it is missing.
bool ImportTextInModule(const std::string& path, qbkexport::ImportedText& imported, std::string& error);

}  // namespace qbk
