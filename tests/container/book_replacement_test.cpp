// Books written over an existing book: the new book is put in place only when it is whole, so a
// write that fails half way leaves the previous book byte for byte and no other file beside it;
// a link is written through, the old permissions are kept, a folder is refused.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "book_fixtures.h"
#include "ombrevix.h"
#include "platform/file_io.h"
#include "platform/text.h"
#include "test_support.h"

namespace fs = std::filesystem;
using book_fixtures::Bytes;
using testing_support::MessageCapture;
using testing_support::PatternBytes;
using testing_support::FolderNames;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

namespace {

// The inputs every writer below takes from the folder "in" of dir.
void MakeInputs(const ScratchDir& dir) {
    fs::create_directory(dir / "in");
    WriteBytes(dir / "in/movie.swf", PatternBytes(300000, 2));
    WriteBytes(dir / "in/cover.jpg", PatternBytes(40000, 3));
    WriteBytes(dir / "in/page1.jpg", PatternBytes(90000, 4));
    WriteBytes(dir / "in/page2.jpg", PatternBytes(90000, 5));
    std::u16string text = u"\xFEFF";
    for (int i = 0; i < 20000; ++i) text += u"第一章 山水之间。\n";
    Bytes bytes = book_fixtures::Utf16Bytes(text);
    WriteBytes(dir / "in/novel.txt", bytes);
    ASSERT_EQ(book_fixtures::WriteTextBook(dir.U16("in/novel.txt"), dir.U16("in/novel.qbk")), 1);
    ASSERT_EQ(TarSingleFile(dir.U16("in/movie.swf").c_str(), dir.U16("in/movie.qbk").c_str(), 1,
                            nullptr, nullptr, 4),
              1);
}

// One writer of the library, writing the book at target from the inputs.
struct WriterCase {
    const char* name;
    std::function<int(const ScratchDir&, const std::u16string& target)> write;
};
void PrintTo(const WriterCase& row, std::ostream* out) { *out << row.name; }

const WriterCase kWriters[] = {
    {"single_file",
     [](const ScratchDir& dir, const std::u16string& target) {
         return TarSingleFile(dir.U16("in/movie.swf").c_str(), target.c_str(), 1, u"A", u"B", 4);
     }},
    {"text_book",
     [](const ScratchDir& dir, const std::u16string& target) {
         book_fixtures::TextBookArgs args;
         const std::u16string cover = dir.U16("in/cover.jpg");
         args.cover = cover.c_str();
         return book_fixtures::WriteTextBook(dir.U16("in/novel.txt"), target, args);
     }},
    {"picture_book",
     [](const ScratchDir& dir, const std::u16string& target) {
         StartTarJpg();
         AddJpgFile(dir.U16("in/page1.jpg").c_str());
         AddJpgFile(dir.U16("in/page2.jpg").c_str());
         const int result = TarJpg(target.c_str(), u"A", u"B", dir.U16("in/cover.jpg").c_str(),
                                   nullptr, 1, 1, 0, nullptr);
         StartTarJpg();
         return result;
     }},
    {"page_index_copy",
     [](const ScratchDir& dir, const std::u16string& target) {
         return CopyQBKFile(dir.U16("in/novel.qbk").c_str(), target.c_str());
     }},
    {"unwrapped_file",
     [](const ScratchDir& dir, const std::u16string& target) {
         return UnTarSingleFile(dir.U16("in/movie.qbk").c_str(), target.c_str());
     }},
};

ssize_t FailHalfWay(int, int, std::size_t) {
    errno = EIO;
    return -1;
}

class BookReplacement : public ::testing::TestWithParam<WriterCase> {
protected:
    void TearDown() override { platform::SetKernelCopyForTesting(nullptr); }
};

// A write that fails after the header leaves the previous book as it was, and nothing else.
TEST_P(BookReplacement, AFailedWriteLeavesThePreviousBook) {
    ScratchDir dir;
    MakeInputs(dir);
    fs::create_directory(dir / "out");
    const auto previous = PatternBytes(123457, 9);
    WriteBytes(dir / "out/book.qbk", previous);
    MessageCapture messages;
    platform::SetKernelCopyForTesting(&FailHalfWay);
    EXPECT_EQ(GetParam().write(dir, dir.U16("out/book.qbk")), 0);
    platform::SetKernelCopyForTesting(nullptr);
    EXPECT_EQ(ReadBytes(dir / "out/book.qbk"), previous);
    EXPECT_EQ(FolderNames(dir / "out"), std::set<std::string>{"book.qbk"});
    EXPECT_FALSE(messages.Messages().empty());
}

// Written over a link and a file of mode 0640: the file the link names gets the book, keeps
// its mode, and the link stays a link.
TEST_P(BookReplacement, WritesThroughALinkAndKeepsThePermissions) {
    ScratchDir dir;
    MakeInputs(dir);
    fs::create_directory(dir / "shelf");
    WriteBytes(dir / "shelf/book.qbk", PatternBytes(1000, 9));
    ASSERT_EQ(::chmod((dir / "shelf/book.qbk").c_str(), 0640), 0);
    fs::create_symlink("shelf/book.qbk", dir / "link.qbk");
    ASSERT_EQ(GetParam().write(dir, dir.U16("link.qbk")), 1);
    EXPECT_TRUE(fs::is_symlink(dir / "link.qbk"));
    EXPECT_NE(ReadBytes(dir / "shelf/book.qbk"), PatternBytes(1000, 9));
    struct stat info {};
    ASSERT_EQ(::stat((dir / "shelf/book.qbk").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderNames(dir / "shelf"), std::set<std::string>{"book.qbk"});
}

// A folder given as the book is refused with a message that says so; its files stay.
TEST_P(BookReplacement, AFolderIsRefused) {
    ScratchDir dir;
    MakeInputs(dir);
    fs::create_directory(dir / "out.qbk");
    WriteBytes(dir / "out.qbk/notes.txt", PatternBytes(10, 1));
    MessageCapture messages;
    EXPECT_EQ(GetParam().write(dir, dir.U16("out.qbk")), 0);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_NE(messages.Messages().back().text.find(u"folder"), std::u16string::npos);
    EXPECT_EQ(FolderNames(dir / "out.qbk"), std::set<std::string>{"notes.txt"});
}

INSTANTIATE_TEST_SUITE_P(Table, BookReplacement, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk that fills half way: the message names the book, not an input, and the previous book
// stays. Needs a small memory file system (root may mount one).
TEST(BookReplacementOnAFullDisk, NamesTheBookAndKeepsThePreviousOne) {
    ScratchDir dir;
    MakeInputs(dir);
    const fs::path disk = dir / "disk";
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small file system: " << std::strerror(errno);
    const auto previous = PatternBytes(100000, 9);
    WriteBytes(disk / "book.qbk", previous);
    int result = 0;
    std::u16string text;
    {
        MessageCapture messages;
        result = TarSingleFile(dir.U16("in/movie.swf").c_str(), dir.U16("disk/book.qbk").c_str(), 1,
                               nullptr, nullptr, 4);
        if (!messages.Messages().empty()) text = messages.Messages().back().text;
    }
    const auto kept = ReadBytes(disk / "book.qbk");
    const auto names = FolderNames(disk);
    ::umount(disk.c_str());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(kept, previous);
    EXPECT_EQ(names, std::set<std::string>{"book.qbk"});
    EXPECT_NE(text.find(u"book.qbk"), std::u16string::npos) << platform::Utf16ToUtf8(text);
}

// Names that are not UTF-8 reach the same file through the UTF-16 exports.
TEST(BookReplacement, NamesThatAreNotUtf8AreKept) {
    ScratchDir dir;
    MakeInputs(dir);
    fs::copy_file(dir / "in/movie.swf", dir / "m\xff.swf");
    WriteBytes(dir / "m\xef\xbf\xbd.swf", PatternBytes(4000, 7));  // the U+FFFD look-alike
    const std::string book = "\xd6\xd0\xce\xc4.qbk";  // GBK
    ASSERT_EQ(TarSingleFile(dir.U16("m\xff.swf").c_str(), dir.U16(book).c_str(), 1, nullptr, nullptr, 4), 1);
    ASSERT_EQ(UnTarSingleFile(dir.U16(book).c_str(), dir.U16("back\xfe.swf").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir / "back\xfe.swf"), ReadBytes(dir / "in/movie.swf"));
}

}  // namespace
