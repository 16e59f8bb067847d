// Which reader a manuscript's extension calls for, apart from the readers so that a program
// can tell plain text without loading them (qbk loads the readers as a module).
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "text_import.h"

namespace qbkexport {
namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

ImportSource ImportSourceOf(const std::string& path) {
    const std::string extension = Lower(std::filesystem::path(path).extension().string());
    if (extension == ".epub") return ImportSource::Epub;
    if (extension == ".html" || extension == ".htm" || extension == ".xhtml") return ImportSource::Html;
    if (extension == ".docx" || extension == ".odt" || extension == ".md" || extension == ".markdown")
        return ImportSource::Pandoc;
    return ImportSource::PlainText;
}

const std::vector<std::string>& ImportPatterns() {
    static const std::vector<std::string> patterns = {"*.epub", "*.docx", "*.odt", "*.html", "*.htm", "*.xhtml", "*.md", "*.markdown"};
    return patterns;
}

}  // namespace qbkexport
