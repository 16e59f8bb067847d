// A text book's text cut into chapters at its heading lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qbkexport {

// The kinds of heading line, each a row of the table in chapters.cpp:
//   "chinese"   第 + a number in Chinese numerals or digits + 章/回/节/節/卷/部/集/篇, alone or
//               followed by a blank or a colon and a title ("第一章 初见", "第12回：xx")
//   "english"   "Chapter N" or "CHAPTER N" with N in digits, Roman numerals or words, alone or
//               followed by a separator and a title ("Chapter 3. The Storm", "CHAPTER XII")
//   "numbered"  a number of up to four digits alone on its line ("12", "12.")
// A heading line is short (at most 40 characters once blanks around it are taken off).
// Answers the name of the kind, or nullptr for a line that is no heading.
const char* HeadingKind(std::string_view utf8Line);

struct TextChapter {
    std::string title;        // the heading line without the blanks around it; empty for the
                              // text before the first heading
    std::size_t firstLine;    // the chapter's first line
    std::size_t endLine;      // one past its last line
    std::size_t headingLine;  // the heading line among them, or kNoHeading
    static constexpr std::size_t kNoHeading = static_cast<std::size_t>(-1);
};

struct ChapteredText {
    std::vector<std::string> lines;     // the text's lines (UTF-8, line feeds and CR taken off)
    std::vector<TextChapter> chapters;  // in order, covering every line once
};

// Cuts the text (UTF-8) into lines ("\r\n", "\n" and a lone "\r" end a line) and the lines into
// chapters, each beginning at a heading line. A text without headings is one chapter. Text
// before the first heading is a chapter without title unless it is only blank lines, which then
// go to the first chapter's front.
ChapteredText SplitChapters(std::string_view utf8Text);

// The lines of a chapter joined by line feeds.
std::string ChapterText(const ChapteredText& text, const TextChapter& chapter);

}  // namespace qbkexport
