// libqbkexport.so: the export library's writers and readers for qbk, behind two entry points
// (the program and the module share the C++ runtime, so the request and result pass as they are).
#include "book_export.h"
#include "text_import.h"

extern "C" __attribute__((visibility("default"))) void QbkExportBook(
    const qbkexport::ContainerApi* api, const qbkexport::ExportRequest* request,
    qbkexport::ExportResult* result) {
    *result = qbkexport::ExportBook(*api, *request);
}

extern "C" __attribute__((visibility("default"))) bool QbkImportText(const std::string* path,
                                                                     qbkexport::ImportedText* imported,
                                                                     std::string* error) {
    return qbkexport::ImportText(*path, *imported, *error);
}
