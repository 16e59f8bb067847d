// The text of a manuscript that is no plain-text file: EPUB and HTML read here, DOCX, ODT and
// Markdown through pandoc when it is installed.
#pragma once

#include <string>
#include <vector>

namespace qbkexport {

enum class ImportSource { PlainText, Epub, Html, Pandoc };

// What a file's extension calls for (".epub", ".html"/".htm"/".xhtml", ".docx"/".odt"/".md"/
// ".markdown"; anything else is plain text).
ImportSource ImportSourceOf(const std::string& path);

// The extensions the import takes besides plain text, as "*.epub" patterns.
const std::vector<std::string>& ImportPatterns();

struct ImportedText {
    std::string text;            // UTF-8, lines joined by line feeds; headings are lines of their own
    std::string title, author;   // from the document's metadata when it has them
    std::string via;             // how it was read: "EPUB", "HTML", "pandoc (docx)"
};

// Reads the text of path. False with error when it cannot: a damaged file, no text, or pandoc
// missing (the message names the Debian package).
bool ImportText(const std::string& path, ImportedText& imported, std::string& error);

// The pandoc program used (the environment variable QBK_PANDOC names another, for tests), and
// whether it is there to be run.
std::string PandocProgram();
bool PandocAvailable();

}  // namespace qbkexport
