// The export formats by name and extension, apart from the writers so that a program can
// choose a format without loading them (qbk loads the writers as a module).
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "book_export.h"

namespace qbkexport {
namespace {

// The material types that have an export format; FormatsFor turns them into formats and answers
// any other number with an empty list.
constexpr int kMaterialPictures = 2, kMaterialText = 3, kMaterialSingleFile = 4;

}  // namespace

// Ignores case and one leading dot, so "EPUB", "epub" and ".epub" all match. The lambda takes
// unsigned char because tolower is undefined for negative values.
std::optional<ExportFormat> FormatNamed(std::string_view name) {
    std::string lower(name);
    if (!lower.empty() && lower.front() == '.') lower.erase(0, 1);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "epub") return ExportFormat::Epub;
    if (lower == "cbz") return ExportFormat::Cbz;
    if (lower == "pdf") return ExportFormat::Pdf;
    if (lower == "swf") return ExportFormat::Swf;
    return std::nullopt;
}

// Only the last extension counts: "a.b.pdf" is a PDF. A name that is nothing but ".pdf" has no
// extension for std::filesystem and gives nullopt.
std::optional<ExportFormat> FormatOfPath(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension.empty()) return std::nullopt;
    return FormatNamed(extension);
}

const char* FormatName(ExportFormat format) {
    switch (format) {
        case ExportFormat::Epub: return "EPUB";
        case ExportFormat::Cbz: return "CBZ";
        case ExportFormat::Pdf: return "PDF";
        case ExportFormat::Swf: return "SWF";
    }
    // Reached only by a value outside the enumerators above; callers then get an empty string, not
    // null.
    return "";
}

const char* FormatExtension(ExportFormat format) {
    switch (format) {
        case ExportFormat::Epub: return ".epub";
        case ExportFormat::Cbz: return ".cbz";
        case ExportFormat::Pdf: return ".pdf";
        case ExportFormat::Swf: return ".swf";
    }
    return "";
}

std::vector<ExportFormat> FormatsFor(int materialType) {
    switch (materialType) {
        case kMaterialText: return {ExportFormat::Epub};
        case kMaterialPictures: return {ExportFormat::Cbz, ExportFormat::Pdf};
        case kMaterialSingleFile: return {ExportFormat::Swf};
        default: return {};
    }
}

// Two formats read "CBZ (.cbz) or PDF (.pdf)"; with three, a comma separates the first two. An
// empty list gives an empty string.
std::string FormatList(const std::vector<ExportFormat>& formats) {
    std::string list;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (i > 0) list += i + 1 == formats.size() ? " or " : ", ";
        list += std::string(FormatName(formats[i])) + " (" + FormatExtension(formats[i]) + ")";
    }
    return list;
}

}  // namespace qbkexport
