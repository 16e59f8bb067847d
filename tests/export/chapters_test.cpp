// Heading lines and chapters: the table of heading kinds, and how a text is cut.
#include <gtest/gtest.h>

#include "chapters.h"

using qbkexport::ChapteredText;
using qbkexport::HeadingKind;
using qbkexport::SplitChapters;
using qbkexport::TextChapter;

namespace {

struct HeadingCase {
    const char* line;
    const char* kind;  // nullptr: no heading
};

const HeadingCase kHeadingCases[] = {
    // Chinese: 第 + number + unit, alone or with a title after a blank or a colon.
    {"第一章", "chinese"},
    {"第一章 初见", "chinese"},
    {"　　第十二回　风雪山神庙", "chinese"},
    {"第123节：开始", "chinese"},
    {"第三卷", "chinese"},
    {"第二部 归来", "chinese"},
    {"第２０章", "chinese"},
    {"第一百零八章 终", "chinese"},
    {"第一次见到他的时候，我就知道", nullptr},   // 次 is no unit
    {"第三章的内容", nullptr},                    // no blank before the title
    {"第章", nullptr},                            // no number
    {"他说：第一章已经写完了", nullptr},          // not at the start
    {"第一章 这是一个很长很长很长很长很长很长很长很长很长很长很长很长的标题，长得一点也不像标题", nullptr},
    // English: Chapter / CHAPTER + number in digits, Roman numerals or words.
    {"Chapter 1", "english"},
    {"Chapter 12. The Storm", "english"},
    {"CHAPTER XII", "english"},
    {"  Chapter Twenty-One: Home", "english"},
    {"CHAPTER ONE", "english"},
    {"Chapter and verse", nullptr},
    {"Chapter", nullptr},
    {"chapter 1", nullptr},
    {"Chapters 1 to 3 tell", nullptr},
    {"Chapter 1 was the best part of the whole book, she said, and then she left", nullptr},
    // Numbered lines alone on a line.
    {"1", "numbered"},
    {"  12.", "numbered"},
    {"１２", "numbered"},
    {"12345", nullptr},
    {"1984年", nullptr},
    {"3 apples", nullptr},
    {"", nullptr},
    {"　　", nullptr},
};

class Headings : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(Headings, LineIsOfItsKind) {
    const HeadingCase& c = GetParam();
    const char* kind = HeadingKind(c.line);
    if (c.kind == nullptr)
        EXPECT_EQ(kind, nullptr) << c.line << " read as " << kind;
    else
        EXPECT_STREQ(kind, c.kind) << c.line;
}

INSTANTIATE_TEST_SUITE_P(Table, Headings, ::testing::ValuesIn(kHeadingCases));

std::vector<std::string> Titles(const ChapteredText& text) {
    std::vector<std::string> titles;
    for (const TextChapter& chapter : text.chapters) titles.push_back(chapter.title);
    return titles;
}

}  // namespace

TEST(Chapters, TextBeforeTheFirstHeadingIsAChapterWithoutTitle) {
    const ChapteredText text = SplitChapters("序\n前面的话\n第一章 开始\n一\r\n第二章\n二\n");
    EXPECT_EQ(Titles(text), (std::vector<std::string>{"", "第一章 开始", "第二章"}));
    ASSERT_EQ(text.chapters.size(), 3u);
    EXPECT_EQ(text.chapters[0].headingLine, TextChapter::kNoHeading);
    EXPECT_EQ(ChapterText(text, text.chapters[0]), "序\n前面的话");
    EXPECT_EQ(ChapterText(text, text.chapters[1]), "第一章 开始\n一");  // CR LF ends a line
    EXPECT_EQ(ChapterText(text, text.chapters[2]), "第二章\n二\n");     // the last line is empty
}

TEST(Chapters, BlankLinesBeforeTheFirstHeadingGoToIt) {
    const ChapteredText text = SplitChapters("\n　　\nChapter 1\nOne\n");
    ASSERT_EQ(text.chapters.size(), 1u);
    EXPECT_EQ(text.chapters[0].firstLine, 0u);
    EXPECT_EQ(text.chapters[0].headingLine, 2u);
    EXPECT_EQ(text.chapters[0].title, "Chapter 1");
}

TEST(Chapters, EveryLineIsInExactlyOneChapter) {
    for (const char* sample : {"", "one line", "Chapter 1", "a\rb\r\nc\n", "1\n2\n3", "x\n第一章\n\n第二章"}) {
        const ChapteredText text = SplitChapters(sample);
        ASSERT_FALSE(text.chapters.empty()) << sample;
        std::size_t next = 0;
        std::string joined;
        for (const TextChapter& chapter : text.chapters) {
            EXPECT_EQ(chapter.firstLine, next) << sample;
            EXPECT_LT(chapter.firstLine, chapter.endLine) << sample;
            next = chapter.endLine;
            joined += (joined.empty() && &chapter == &text.chapters.front() ? "" : "\n") + ChapterText(text, chapter);
        }
        EXPECT_EQ(next, text.lines.size()) << sample;
        std::string expected = sample;
        for (std::size_t at; (at = expected.find("\r\n")) != std::string::npos;) expected.erase(at, 1);
        for (char& c : expected) if (c == '\r') c = '\n';
        EXPECT_EQ(joined, expected) << sample;
    }
}
