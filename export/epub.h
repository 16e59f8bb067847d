// EPUB 3 out of a text book's text, and the text out of an EPUB.
#pragma once

#include <string>
#include <vector>

#include "chapters.h"

namespace qbkexport {

struct EpubBookInfo {
    std::string title;                  // never empty
    std::string author;                 // may be empty
    std::string language;               // BCP 47: "zh-CN", "zh-TW", "en"
    std::vector<std::string> subjects;  // the categories' names
    std::string fontName;               // the book's font, first in the style sheet's families
    int fontSize = 24;                  // the book's font size (pixels of the device's page)
    int lineSpace = 0;                  // added between lines
    int characterSpace = 0;             // added between characters
    bool vertical = false;              // vertical columns read right to left
    std::string coverPath;              // a JPEG, PNG or GIF picture; empty for none
};

// Writes the EPUB at path (created or replaced): the chapters as XHTML files in reading order,
// a navigation document listing them, the cover (as cover image and first page), the metadata
// and a style sheet holding the book's font, size and spacing. notes receives what was left
// out (characters XML cannot hold). False with error on failure (the file may then be partly
// written: write to a scratch name).
bool WriteEpub(const std::string& path, const EpubBookInfo& info, const ChapteredText& text,
               std::vector<std::string>& notes, std::string& error);

struct EpubContent {
    std::string title, author, language;
    std::vector<std::string> sections;  // the text of each spine document that holds text, in
                                        // reading order (lines joined by line feeds)
    std::vector<std::string> contents;  // the labels of the navigation document's entries
};

// Reads an EPUB (2 or 3) with its own reader: the container file names the package document,
// whose spine gives the order; each document's text is read as DocumentLines reads it.
// Documents outside the linear reading order and those without text are left out. False with
// error when the file is no EPUB or is damaged.
bool ReadEpub(const std::string& path, EpubContent& content, std::string& error);

}  // namespace qbkexport
