// Text books out as EPUB 3: checked by epubcheck, and read back by our own EPUB reader to the
// same text, chapter for chapter.
#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>

#include "book_export.h"
#include "container_linked.h"
#include "epub.h"
#include "export_fixtures.h"
#include "platform/text.h"
#include "test_support.h"

using namespace export_test;
using qbkexport::ExportBook;
using qbkexport::ExportFormat;
using qbkexport::ExportRequest;
using qbkexport::ExportResult;
using testing_support::ScratchDir;
using testing_support::ScopedEnv;

namespace {

// Reads one entry of an archive whole. An archive that does not open and an entry that is not
// there both give an empty string, so the searches for expected text fail instead of crashing.
std::string Entry(const fs::path& archive, const char* name) {
    int code = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    if (zip == nullptr) return {};
    std::string bytes;
    zip_stat_t stat;
    // The stat supplies the uncompressed size, which the buffer must have before the read.
    if (zip_stat(zip, name, 0, &stat) == 0) {
        zip_file_t* file = zip_fopen(zip, name, 0);
        bytes.resize(stat.size);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
    }
    // Closes the archive without writing anything back.
    zip_discard(zip);
    return bytes;
}

// Leaves the request's replace flag at its default, with which an existing output is refused; a
// test that wants to overwrite builds its own request.
ExportResult Export(const fs::path& book, const fs::path& out, ExportFormat format, const std::string& categories = {}) {
    ExportRequest request;
    request.book = book.string();
    request.output = out.string();
    request.format = format;
    request.categoryFolder = categories;
    return ExportBook(qbkexport::LinkedContainerApi(), request);
}

struct EpubCase {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char16_t* text;
    bool vertical;
    const char* language;
    // Text before the first heading has no title of its own and is listed under the book's name,
    // so the first case begins with 测试之书.
    std::vector<std::string> titles;  // the contents, in order
};

// The first book has text before its first heading, characters that XML must escape, blank lines
// and one CR LF among plain line feeds. The second is vertical, in traditional characters. The
// third mixes three forms of heading (digits, Roman numerals, a bare number) and has an indented
// line that must keep its blanks.
const EpubCase kBooks[] = {
    {"ChineseHorizontal",
     u"楔子\n　　很久以前，有一座山 & 一条<河>。\n\n第一章 初见\n　　春天来了。\n\n　　花开了。\n"
     u"第二章：别离\n　　秋天。\r\n第三章\n　　冬天。\n",
     false, "zh-CN", {"测试之书", "第一章 初见", "第二章：别离", "第三章"}},
    {"ChineseVertical",
     u"第一回　宴桃園豪傑三結義\n　　話說天下大勢，分久必合，合久必分。\n第二回　張翼德怒鞭督郵\n　　且說董卓字仲穎。\n",
     true, "zh-TW", {"第一回　宴桃園豪傑三結義", "第二回　張翼德怒鞭督郵"}},
    {"English",
     u"Chapter 1\nIt was a dark and stormy night; the rain fell in torrents.\n  Indented line.\n\n"
     u"CHAPTER II. The Sea\nWaves.\n3\nA numbered part.\n",
     false, "en", {"Chapter 1", "CHAPTER II. The Sea", "3"}},
};

class EpubBooks : public ::testing::TestWithParam<EpubCase> {};

// Builds a book from the case, exports it, then checks the result from three sides: read back
// through ReadEpub, by searching the raw package and style files, and by epubcheck.
TEST_P(EpubBooks, CheckedByEpubcheckAndReadBackChapterForChapter) {
    const EpubCase& c = GetParam();
    ScratchDir dir;
    TextBookSpec spec;
    spec.text = c.text;
    // The name must equal the first contents entry where the text has a part before its first
    // heading; the other cases begin with a heading, so any name would do.
    spec.name = c.titles.front() == "测试之书" ? "测试之书" : "Book";
    spec.author = "Writer";
    spec.vertical = c.vertical;
    // 101 is a key in the category files written below, under the class named Fiction; the export
    // is expected to give both Fiction and Romance as subjects.
    spec.bookType = 101;
    Picture(dir / "cover.jpg", 3, 300, 400);
    spec.cover = dir / "cover.jpg";
    // Only the horizontal books get music, so the note about it is checked both ways: exactly one
    // where there is music, none where there is not.
    if (!c.vertical) {
        testing_support::WriteBytes(dir / "music.mp3", testing_support::PatternBytes(4096, 7));
        spec.music = dir / "music.mp3";
    }
    MakeTextBook(dir / "book.qbk", spec);
    // The categories' names for the subjects, whatever the system language.
    for (const char* file : {"BookSort_GB.ini", "BookSort_Big.ini", "BookSort_En.ini"})
        std::ofstream(dir / file) << "[1]\nClass_one_Name=Fiction\n101=Romance\n102=Crime\n";

    const ExportResult result = Export(dir / "book.qbk", dir / "book.epub", ExportFormat::Epub, dir.Path().string());
    ASSERT_TRUE(result.ok) << result.error;
    // The untitled opening part counts as a chapter too: the first book has three headings and
    // four chapters.
    EXPECT_EQ(result.chapters, c.titles.size());
    if (!c.vertical) {
        ASSERT_EQ(result.notes.size(), 1u);
        EXPECT_NE(result.notes[0].find("background music"), std::string::npos) << result.notes[0];
    } else {
        EXPECT_TRUE(result.notes.empty());
    }

    // Our reader: the same text, the same chapters, the same metadata.
    qbkexport::EpubContent content;
    std::string error;
    ASSERT_TRUE(qbkexport::ReadEpub((dir / "book.epub").string(), content, error)) << error;
    // The source text is cut by SplitChapters, which also turns CR LF into a single line end, so
    // the comparison is by lines and not by the original line-end bytes.
    const qbkexport::ChapteredText expected = qbkexport::SplitChapters(platform::Utf16ToUtf8(c.text));
    ASSERT_EQ(content.sections.size(), expected.chapters.size());
    for (std::size_t i = 0; i < expected.chapters.size(); ++i)
        EXPECT_EQ(content.sections[i], qbkexport::ChapterText(expected, expected.chapters[i])) << "chapter " << i;
    EXPECT_EQ(content.contents, c.titles);
    EXPECT_EQ(content.title, spec.name);
    EXPECT_EQ(content.author, "Writer");
    EXPECT_EQ(content.language, c.language);

    const std::string opf = Entry(dir / "book.epub", "OEBPS/content.opf");
    EXPECT_NE(opf.find("<dc:subject>Fiction</dc:subject>"), std::string::npos);
    EXPECT_NE(opf.find("<dc:subject>Romance</dc:subject>"), std::string::npos);
    EXPECT_NE(opf.find("properties=\"cover-image\""), std::string::npos);
    // Comparing with the flag checks both directions: the attribute must be there for a vertical
    // book and absent from a horizontal one.
    EXPECT_EQ(opf.find("page-progression-direction=\"rtl\"") != std::string::npos, c.vertical);
    const std::string css = Entry(dir / "book.epub", "OEBPS/style.css");
    EXPECT_EQ(css.find("writing-mode: vertical-rl") != std::string::npos, c.vertical);
    EXPECT_NE(css.find("line-height: 1.400"), std::string::npos) << css;      // (24 + 4) / 24 × 1.2
    EXPECT_NE(css.find("letter-spacing: 0.083em"), std::string::npos) << css;  // 2 / 24
    EXPECT_NE(css.find("\"SimSun\""), std::string::npos) << css;

    const auto epubcheck = EpubcheckCommand();
    // The skip returns from the test, so it stands after the checks that need no outside program;
    // those still run on a machine without epubcheck.
    if (!epubcheck) GTEST_SKIP() << "epubcheck is not installed (scripts/install-deps.sh installs it)";
    std::vector<std::string> command = *epubcheck;
    command.push_back((dir / "book.epub").string());
    const ProgramRun run = RunProgram(command, dir.Path());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The message is required besides the exit status so that warnings fail the test as well. Both
    // streams are searched, whichever one it is printed to.
    EXPECT_NE((run.out + run.err).find("No errors or warnings detected"), std::string::npos) << run.out << run.err;
}

// Names each test after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(Books, EpubBooks, ::testing::ValuesIn(kBooks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(Epub, ALongChapterGoesOnInFurtherDocumentsAndReadsBackWhole) {
    ScratchDir dir;
    std::u16string text = u"Chapter 1\n";
    // 12000 lines of 60 characters make 720,000 characters in one chapter, enough for the export
    // to divide it.
    for (int i = 0; i < 12000; ++i) text += u"A line of the first chapter, long enough to fill documents.\n";
    text += u"Chapter 2\nThe end.";
    TextBookSpec spec;
    spec.text = text;
    MakeTextBook(dir / "long.qbk", spec);
    const ExportResult result = Export(dir / "long.qbk", dir / "long.epub", ExportFormat::Epub);
    ASSERT_TRUE(result.ok) << result.error;
    qbkexport::EpubContent content;
    std::string error;
    ASSERT_TRUE(qbkexport::ReadEpub((dir / "long.epub").string(), content, error)) << error;
    // Two chapters but more than two sections shows that the first was divided, while the contents
    // must still list each chapter once.
    EXPECT_GT(content.sections.size(), 2u);
    EXPECT_EQ(content.contents, (std::vector<std::string>{"Chapter 1", "Chapter 2"}));
    std::string joined;
    // A division falls between two lines and the line feed there is in neither section, so joining
    // with one line feed must restore the text exactly.
    for (const std::string& section : content.sections) joined += (joined.empty() ? "" : "\n") + section;
    EXPECT_EQ(platform::Utf8ToUtf16(joined), text);
}

// Tries text books with picture formats and picture books with others. The error has to name the
// formats that would fit, and nothing may appear at the output path.
TEST(Epub, AFormatThatDoesNotFitTheKindIsRefusedNamingThoseThatDo) {
    ScratchDir dir;
    TextBookSpec spec;
    spec.text = u"Chapter 1\nText.";
    MakeTextBook(dir / "text.qbk", spec);
    Picture(dir / "p1.jpg", 1, 200, 150);
    MakePictureBook(dir / "pictures.qbk", {dir / "p1.jpg"}, std::nullopt, std::nullopt, "P", "A");
    for (const auto& [book, format, fitting] :
         {std::tuple{"text.qbk", ExportFormat::Cbz, "EPUB (.epub)"},
          std::tuple{"text.qbk", ExportFormat::Pdf, "EPUB (.epub)"},
          std::tuple{"pictures.qbk", ExportFormat::Epub, "CBZ (.cbz) or PDF (.pdf)"},
          std::tuple{"pictures.qbk", ExportFormat::Swf, "CBZ (.cbz) or PDF (.pdf)"}}) {
        const ExportResult result = Export(dir / book, dir / "out", format);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(fitting), std::string::npos) << result.error;
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
}

TEST(Epub, AnExistingOutputIsKeptUnlessReplacedAndAFailureLeavesItByteForByte) {
    ScratchDir dir;
    TextBookSpec spec;
    spec.text = u"Chapter 1\nText.";
    MakeTextBook(dir / "text.qbk", spec);
    std::ofstream(dir / "out.epub") << "the author's own file";
    // Export does not ask for replacement, so the existing file has to stop it.
    ExportResult result = Export(dir / "text.qbk", dir / "out.epub", ExportFormat::Epub);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("exists"), std::string::npos) << result.error;
    EXPECT_EQ(Slurp(dir / "out.epub"), "the author's own file");

    // A book that breaks off in its text: nothing replaces the file, no scratch file is left.
    const std::string whole = Slurp(dir / "text.qbk");
    std::ofstream(dir / "cut.qbk", std::ios::binary) << whole.substr(0, whole.size() - 16);
    ExportRequest request;
    request.book = (dir / "cut.qbk").string();
    request.output = (dir / "out.epub").string();
    // With replacement allowed, only the failure itself can be what keeps the old file.
    request.replace = true;
    {
        testing_support::MessageCapture quiet;
        result = ExportBook(qbkexport::LinkedContainerApi(), request);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(Slurp(dir / "out.epub"), "the author's own file");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) ++files;
    // A leftover partial output would be a fourth file. The count also relies on MakeTextBook
    // removing its temporary text file.
    EXPECT_EQ(files, 3u);  // text.qbk, cut.qbk, out.epub

    // The same request, still with replacement on, now gets the whole book and must succeed.
    request.book = (dir / "text.qbk").string();
    result = ExportBook(qbkexport::LinkedContainerApi(), request);
    ASSERT_TRUE(result.ok) << result.error;
    // A ZIP local header takes 30 bytes, followed by the 8-byte name and the 20 bytes of content,
    // 28 in all. Finding them here shows that mimetype is the first entry, stored uncompressed and
    // without an extra field, as EPUB demands.
    EXPECT_EQ(Slurp(dir / "out.epub").substr(30, 28), "mimetypeapplication/epub+zip");
}
