// Manuscripts in: EPUB with our own reader, DOCX and Markdown through pandoc (which also writes
// the EPUB and DOCX of the test), HTML as it stands.
#include <gtest/gtest.h>

#include <fstream>

#include "export_fixtures.h"
#include "test_support.h"
#include "text_import.h"

using namespace export_test;
using qbkexport::ImportedText;
using qbkexport::ImportText;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;

namespace {

const char* kMarkdown = "# 第一章 初见\n\n春天来了。\n\n花开了。\n\n# Chapter 2\n\nThe *end* & more.\n";
const char* kText = "第一章 初见\n春天来了。\n花开了。\nChapter 2\nThe end & more.";

}  // namespace

TEST(Import, EpubAndDocxWrittenByPandocComeBackAsTheSameText) {
    if (!HavePandoc()) GTEST_SKIP() << "pandoc is not installed (scripts/install-deps.sh installs it)";
    ScratchDir dir;
    std::ofstream(dir / "book.md") << kMarkdown;
    // Pandoc's EPUB repeats the title and author on a title page in the reading order, which
    // is left out; an ODT holds them as paragraphs like any other, so it is made without them.
    for (const char* made : {"book.epub", "book.docx", "book.odt"}) {
        std::vector<std::string> command = {"pandoc", (dir / "book.md").string(), "-o", (dir / made).string()};
        if (std::string(made) != "book.odt")
            command.insert(command.end(), {"--metadata", "title=Spring", "--metadata", "author=Writer"});
        const ProgramRun run = RunProgram(command, dir.Path());
        ASSERT_EQ(run.status, 0) << run.err;
    }
    for (const char* file : {"book.epub", "book.docx", "book.odt", "book.md"}) {
        ImportedText imported;
        std::string error;
        ASSERT_TRUE(ImportText((dir / file).string(), imported, error)) << file << ": " << error;
        EXPECT_EQ(imported.text, kText) << file;
    }
    ImportedText epub;
    std::string error;
    ASSERT_TRUE(ImportText((dir / "book.epub").string(), epub, error));
    EXPECT_EQ(epub.title, "Spring");
    EXPECT_EQ(epub.author, "Writer");
    EXPECT_EQ(epub.via, "EPUB");
}

TEST(Import, PandocRunsWithoutAShellOnAnyFileName) {
    if (!HavePandoc()) GTEST_SKIP() << "pandoc is not installed";
    ScratchDir dir;
    // Names a shell or an option parser would take apart.
    for (const char* name : {"a $(touch pwned); b.md", "-o.md"}) {
        std::ofstream(dir / name) << kMarkdown;
        const fs::path cwd = fs::current_path();
        fs::current_path(dir.Path());
        ImportedText imported;
        std::string error;
        const bool ok = ImportText(name, imported, error);
        fs::current_path(cwd);
        ASSERT_TRUE(ok) << name << ": " << error;
        EXPECT_EQ(imported.text, kText) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists(dir / ".md"));
}

TEST(Import, WithoutPandocTheMessageNamesThePackage) {
    ScratchDir dir;
    std::ofstream(dir / "book.docx") << "not read";
    ScopedEnv missing("QBK_PANDOC", (dir / "no-such-pandoc").string());
    ImportedText imported;
    std::string error;
    EXPECT_FALSE(ImportText((dir / "book.docx").string(), imported, error));
    EXPECT_NE(error.find("install the Debian package \"pandoc\""), std::string::npos) << error;
}

TEST(Import, HtmlIsReadAsItStandsAndDamagedEpubsAreNamed) {
    ScratchDir dir;
    std::ofstream(dir / "page.html") << "<html><head><title>x</title></head><body><h1>第一章</h1><p>正文<br>第二行</p></body></html>";
    ImportedText imported;
    std::string error;
    ASSERT_TRUE(ImportText((dir / "page.html").string(), imported, error)) << error;
    EXPECT_EQ(imported.text, "第一章\n正文\n第二行");

    std::ofstream(dir / "plain.epub") << "just text";
    EXPECT_FALSE(ImportText((dir / "plain.epub").string(), imported, error));
    EXPECT_NE(error.find("is no EPUB"), std::string::npos) << error;
}
