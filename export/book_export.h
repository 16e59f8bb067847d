// A book out into another format: a text book as EPUB 3, a picture book or magazine as CBZ or
// PDF, a Flash book as its movie. Books are read only through the container library's exports.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "container_api.h"

namespace qbkexport {

enum class ExportFormat { Epub, Cbz, Pdf, Swf };

// "epub", "cbz", "pdf", "swf" (any letter case, with or without the dot); nothing otherwise.
std::optional<ExportFormat> FormatNamed(std::string_view name);
// The format an output's extension calls for.
std::optional<ExportFormat> FormatOfPath(const std::string& path);
const char* FormatName(ExportFormat format);  // "EPUB", "CBZ", "PDF", "SWF"
const char* FormatExtension(ExportFormat format);  // ".epub", ...
// The formats a book of the material type goes out as (empty for an unknown type).
std::vector<ExportFormat> FormatsFor(int materialType);
// "EPUB (.epub)" or "CBZ (.cbz) or PDF (.pdf)".
std::string FormatList(const std::vector<ExportFormat>& formats);

// A PDF writer (picture_pdf.h); programs that link Qt pass WritePicturePdf, others leave it
// null and the module libqbkexportpdf.so is loaded from moduleFolder.
using PdfWriter = bool (*)(const std::vector<std::string>& pictures, const std::string& path,
                           const std::string& title, const std::string& author, std::string& error);

struct ExportRequest {
    std::string book;
    std::string output;
    ExportFormat format = ExportFormat::Epub;
    bool replace = false;             // an existing output is kept unless this is set
    std::string categoryFolder;       // where BookSort_*.ini are (the categories' names); may be empty
    PdfWriter pdfWriter = nullptr;
    std::string moduleFolder;         // where libqbkexportpdf.so is; empty: the program's folder
    std::function<void(std::size_t done, std::size_t total)> progress;  // pictures, may be empty
};

struct ExportResult {
    bool ok = false;
    std::string error;               // why there is no output
    std::vector<std::string> notes;  // what the output leaves out, said once each
    std::size_t chapters = 0;        // EPUB: chapters found
    std::size_t pages = 0;           // CBZ, PDF: pictures written
};

// Writes request.output beside itself and renames it into place; a failure leaves an existing
// output as it was. A format that does not fit the book's kind is refused, naming those that do.
ExportResult ExportBook(const ContainerApi& api, const ExportRequest& request);

// The language of a text as a BCP 47 tag: "zh-CN" or "zh-TW" for Chinese in simplified or
// traditional characters, "ja", "ko", else "en".
std::string TextLanguage(std::u16string_view text);

// The names of a category code as the category file for the system language names them (first
// level, then second level); empty when the file or the code is not found.
std::vector<std::string> CategoryNames(const std::string& folder, int bookType);

}  // namespace qbkexport
