/*
 * Finds chapters by testing each line on its own. SplitChapters cuts the text into lines, asks
 * HeadingKind about each one and turns the indexes of the lines that pass into half-open line
 * ranges. HeadingKind decodes a line to code points, so that Chinese numerals and full-width
 * digits compare as single characters, trims it and tries the matchers of a table. Chapters hold
 * line indexes, not text, so ChapterText needs the same ChapteredText the chapter came from.
 */
#include "chapters.h"

#include <algorithm>

namespace qbkexport {
namespace {

constexpr std::size_t kMaxHeadingCharacters = 40;

// The code points of a short line; false when the line is too long to be a heading or is not
// UTF-8.
bool Decode(std::string_view line, std::u32string& out) {
    out.clear();
    // The limit is in bytes: 40 * 4 + 64 = 224, which is forty characters of UTF-8's longest form
    // plus room for blanks around them. Long paragraphs drop out here before any decoding;
    // HeadingKind applies the exact limit after trimming.
    if (line.size() > kMaxHeadingCharacters * 4 + 64) return false;
    for (std::size_t i = 0; i < line.size();) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        char32_t cp;
        std::size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 4; }
        else return false;
        if (i + n > line.size()) return false;
        // Each following byte adds its low six bits: 第 is E7 AC AC, so cp goes 0x7, 0x1EC, 0x7B2C.
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return true;
}

std::string Encode(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool IsBlank(char32_t c) {
    // U+FEFF counts as blank so that a byte order mark at the start of a text does not hide a
    // heading on its first line.
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0 || c == 0xFEFF || c == U'\f' || c == U'\v';
}

std::u32string_view Trim(std::u32string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsDigit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= 0xFF10 && c <= 0xFF19); }

bool IsChineseNumeral(char32_t c) {
    return std::u32string_view(U"零〇一二三四五六七八九十百千万萬两兩壹贰貳叁參肆伍陆陸柒捌玖拾佰仟").find(c) !=
           std::u32string_view::npos;
}

// What may follow a heading's number before its title: the end, a blank, or a separator.
bool TitleFollows(std::u32string_view rest) {
    // Callers pass what is left after the number or unit. This stops a match inside a longer word:
    // 第一部分 gets as far as 部, but 分 is neither blank nor separator, so the line is no heading.
    if (rest.empty()) return true;
    return IsBlank(rest.front()) ||
           std::u32string_view(U":：.。、,，-—–·・|)）]】").find(rest.front()) != std::u32string_view::npos;
}

bool ChineseHeading(std::u32string_view s) {
    if (s.empty() || s.front() != U'第') return false;
    std::size_t i = 1;
    while (i < s.size() && (IsChineseNumeral(s[i]) || IsDigit(s[i]))) ++i;
    // i == 1 means no number followed 第; i at the end means there is no unit character to read at
    // s[i].
    if (i == 1 || i >= s.size()) return false;
    if (std::u32string_view(U"章回节節卷部集篇").find(s[i]) == std::u32string_view::npos) return false;
    return TitleFollows(s.substr(i + 1));
}

bool IsRoman(char32_t c) { return std::u32string_view(U"IVXLCDM").find(c) != std::u32string_view::npos; }

bool EnglishHeading(std::u32string_view s) {
    std::u32string_view word;
    if (s.substr(0, 7) == U"Chapter" || s.substr(0, 7) == U"CHAPTER") word = s.substr(0, 7);
    else return false;
    std::size_t i = 7;
    if (i >= s.size() || !IsBlank(s[i])) return false;
    while (i < s.size() && IsBlank(s[i])) ++i;
    const std::size_t start = i;
    if (i < s.size() && IsDigit(s[i])) {
        while (i < s.size() && IsDigit(s[i])) ++i;
    } else if (i < s.size() && IsRoman(s[i])) {
        while (i < s.size() && IsRoman(s[i])) ++i;
    } else {
        // A number in words: "One", "Twenty-One", "THIRTY".
        static constexpr std::u32string_view kWords[] = {
            U"one", U"two", U"three", U"four", U"five", U"six", U"seven", U"eight", U"nine", U"ten",
            U"eleven", U"twelve", U"thirteen", U"fourteen", U"fifteen", U"sixteen", U"seventeen",
            U"eighteen", U"nineteen", U"twenty", U"thirty", U"forty", U"fifty", U"sixty",
            U"seventy", U"eighty", U"ninety", U"hundred", U"first", U"last"};
        std::size_t end = i;
        while (end < s.size() && ((s[end] >= U'A' && s[end] <= U'Z') || (s[end] >= U'a' && s[end] <= U'z') || s[end] == U'-')) ++end;
        std::u32string lower(s.substr(i, end - i));
        for (char32_t& c : lower) if (c >= U'A' && c <= U'Z') c += 32;
        // Every part between hyphens must be a number word.
        bool all = !lower.empty();
        // For "twenty-one" the first pass takes "twenty" and sets from to 7; the second finds no
        // hyphen, so dash becomes the size, 10, and "one" is taken; from is then 11 and the loop
        // ends. The test is <= so that a trailing hyphen, as in "one-", still yields an empty last
        // part, which is no number word and fails the line.
        for (std::size_t from = 0; all && from <= lower.size();) {
            const std::size_t dash = std::min(lower.find(U'-', from), lower.size());
            const std::u32string_view part = std::u32string_view(lower).substr(from, dash - from);
            all = std::find(std::begin(kWords), std::end(kWords), part) != std::end(kWords);
            from = dash + 1;
        }
        if (!all) return false;
        i = end;
    }
    if (i == start) return false;
    return TitleFollows(s.substr(i));
}

bool NumberedHeading(std::u32string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsDigit(s[i])) ++i;
    // The count covers digits only, before the optional full stop. No title may follow, unlike the
    // other kinds: "12." passes and "12. Rain" does not, which keeps numbered list items in the
    // running text.
    if (i == 0 || i > 4) return false;
    if (i < s.size() && (s[i] == U'.' || s[i] == 0xFF0E)) ++i;
    return i == s.size();
}

struct HeadingRow {
    const char* name;
    bool (*matches)(std::u32string_view trimmed);
};

// The matchers need different first characters (第, C, a digit), so at most one fits a line and the
// order of rows does not change the answer.
constexpr HeadingRow kHeadingTable[] = {
    {"chinese", ChineseHeading},
    {"english", EnglishHeading},
    {"numbered", NumberedHeading},
};

}  // namespace

const char* HeadingKind(std::string_view utf8Line) {
    std::size_t first = 0;
    while (first < utf8Line.size() && (utf8Line[first] == ' ' || utf8Line[first] == '\t')) ++first;
    if (first == utf8Line.size()) return nullptr;
    // Kept per thread so that testing every line of a book reuses one buffer. trimmed is a view
    // into it and must not outlive this call.
    thread_local std::u32string decoded;
    if (!Decode(utf8Line, decoded)) return nullptr;
    const std::u32string_view trimmed = Trim(decoded);
    if (trimmed.empty() || trimmed.size() > kMaxHeadingCharacters) return nullptr;
    for (const HeadingRow& row : kHeadingTable)
        if (row.matches(trimmed)) return row.name;
    return nullptr;
}

ChapteredText SplitChapters(std::string_view text) {
    ChapteredText result;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            result.lines.emplace_back(text.substr(start, i - start));
            // Steps over the second half of "\r\n", which would otherwise end an extra empty line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // The rest after the last line end is a line too, even when empty: "a\n" gives "a" and "", and
    // an empty text gives one empty line. lines is therefore never empty.
    result.lines.emplace_back(text.substr(start));

    const auto blank = [](const std::string& line) {
        std::u32string decoded;
        return line.find_first_not_of(" \t") == std::string::npos ||
               (Decode(line, decoded) && Trim(decoded).empty());
    };
    const auto titleOf = [](const std::string& line) {
        std::u32string decoded;
        // The result can go unchecked because titleOf is given only lines that HeadingKind has
        // already decoded.
        Decode(line, decoded);
        return Encode(Trim(decoded));
    };

    std::vector<std::size_t> headings;
    for (std::size_t i = 0; i < result.lines.size(); ++i)
        if (HeadingKind(result.lines[i]) != nullptr) headings.push_back(i);

    const std::size_t lineCount = result.lines.size();
    if (headings.empty()) {
        result.chapters.push_back({std::string(), 0, lineCount, TextChapter::kNoHeading});
        return result;
    }
    std::size_t firstStart = 0;
    bool frontBlank = true;
    for (std::size_t i = 0; i < headings.front() && frontBlank; ++i) frontBlank = blank(result.lines[i]);
    if (headings.front() > 0 && !frontBlank) {
        result.chapters.push_back({std::string(), 0, headings.front(), TextChapter::kNoHeading});
        firstStart = headings.front();
    }
    for (std::size_t h = 0; h < headings.size(); ++h) {
        // Each chapter ends where the next heading stands and the last at lineCount, so the ranges
        // meet without gap or overlap.
        const std::size_t end = h + 1 < headings.size() ? headings[h + 1] : lineCount;
        const std::size_t from = h == 0 ? firstStart : headings[h];
        result.chapters.push_back({titleOf(result.lines[headings[h]]), from, end, headings[h]});
    }
    return result;
}

// The heading line is part of the result. Line ends come back as "\n" whatever the source used,
// with none after the last line.
std::string ChapterText(const ChapteredText& text, const TextChapter& chapter) {
    std::string joined;
    for (std::size_t i = chapter.firstLine; i < chapter.endLine; ++i) {
        if (i > chapter.firstLine) joined.push_back('\n');
        joined += text.lines[i];
    }
    return joined;
}

}  // namespace qbkexport
