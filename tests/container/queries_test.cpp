/*
 * Checks the calls that read or edit single header fields of a finished book. The fixture packs a
 * fresh 3000-byte movie before each test, so an edit in one test cannot reach another. Reads are
 * compared with the values given at packing; edits are compared with bytes read before them, or by
 * unpacking the movie again. The last tests turn to files that are no books and to fields without
 * a terminator.
 */
#include <gtest/gtest.h>

#include "book_header.h"
#include "ombrevix.h"
#include "test_support.h"

using namespace ombrevix;
using testing_support::MessageCapture;
using testing_support::PatternBytes;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

class HeaderQueries : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBytes(dir / "movie", PatternBytes(3000));
        // A fatal failure in SetUp makes gtest skip the test body, so no query runs against a book
        // that was not packed.
        ASSERT_EQ(TarSingleFile(dir.U16("movie").c_str(), book.c_str(), 9, u"Ann Author",
                                u"A rather long original name", 4),
                  1);
    }
    // Must stay declared before book, whose initializer already calls dir.U16.
    ScratchDir dir;
    std::u16string book = dir.U16("b.qbk");
};

TEST_F(HeaderQueries, ReadEveryField) {
    char16_t name[100], author[40];
    int material = 0, category = 0;
    EXPECT_EQ(GetBookName(book.c_str(), name), 1);
    EXPECT_EQ(std::u16string(name), u"A rather long original name");
    EXPECT_EQ(GetAutorName(book.c_str(), author), 1);
    EXPECT_EQ(std::u16string(author), u"Ann Author");
    EXPECT_EQ(GetMatType(book.c_str(), &material), 1);
    EXPECT_EQ(material, 4);
    EXPECT_EQ(GetBookType(book.c_str(), &category), 1);
    EXPECT_EQ(category, 9);
    EXPECT_EQ(GetQBKVersion(book.c_str()), 105);
    EXPECT_EQ(GetFileStatic(book.c_str()), 3000);
    EXPECT_EQ(GetReadDirection(book.c_str()), 0);
    EXPECT_EQ(GetLastPageRead(book.c_str()), 0);
}

TEST_F(HeaderQueries, SetLastPageReadTouchesOnlyTheThirdBlock) {
    const auto before = ReadBytes(dir / "b.qbk");
    EXPECT_EQ(SetLastPageRead(book.c_str(), 77), 1);
    EXPECT_EQ(GetLastPageRead(book.c_str()), 77);
    const auto after = ReadBytes(dir / "b.qbk");
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        // The 16 bytes from 330 to 345 may change; a difference at 329 or 346 fails.
        if (i < 330 || i >= 346) {
            EXPECT_EQ(after[i], before[i]) << "offset " << i;
        }
    }
}

TEST_F(HeaderQueries, SetBookNameShorterAndTooLong) {
    char16_t name[100];
    EXPECT_EQ(SetBookName(book.c_str(), u"Short"), 0);  // always 0
    GetBookName(book.c_str(), name);
    EXPECT_EQ(std::u16string(name), u"Short");
    // The name field holds 100 units: of the 120 given, 99 are kept and the last one ends the
    // string.
    EXPECT_EQ(SetBookName(book.c_str(), std::u16string(120, u'x').c_str()), 0);
    GetBookName(book.c_str(), name);
    EXPECT_EQ(std::u16string(name), std::u16string(99, u'x'));
    EXPECT_EQ(GetQBKVersion(book.c_str()), 105);  // the block at 314 is untouched
    EXPECT_EQ(UnTarSingleFile(book.c_str(), dir.U16("out").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir / "out"), PatternBytes(3000));
}

TEST_F(HeaderQueries, NonBooksAndMissingFiles) {
    WriteBytes(dir / "plain.txt", PatternBytes(500, 3));
    const auto plain = dir.U16("plain.txt");
    EXPECT_EQ(GetQBKVersion(plain.c_str()), -1);
    // Edits never write into a file that is not a book.
    EXPECT_EQ(SetLastPageRead(plain.c_str(), 5), 0);
    SetBookName(plain.c_str(), u"x");
    EXPECT_EQ(ReadBytes(dir / "plain.txt"), PatternBytes(500, 3));

    // Capturing starts here, so the two messages counted come from the two calls on the missing
    // file.
    MessageCapture capture;
    const auto missing = dir.U16("missing.qbk");
    EXPECT_EQ(GetQBKVersion(missing.c_str()), -1);
    // 0 is also the answer for a fresh book, so it alone does not show a failure.
    EXPECT_EQ(GetLastPageRead(missing.c_str()), 0);
    EXPECT_EQ(capture.Messages().size(), 2u);
}

// A field filled to its end without a NUL must not overflow the caller's buffer.
TEST_F(HeaderQueries, FieldsWithoutNulFitTheirBuffers) {
    auto header = *ReadBookHeader(dir / "b.qbk");
    // Both fields become one run of 0x4141 units, with no terminator before 314.
    std::fill(header.Bytes().begin() + kAuthorOffset, header.Bytes().begin() + 314, 0x41);
    {
        platform::File file;
        ASSERT_TRUE(file.Open(dir / "b.qbk", platform::File::Mode::ReadWrite));
        ASSERT_TRUE(WriteBookHeader(file, header));
    }
    // One unit more than each buffer needs; the '#' there shows a write past 40 or 100 units.
    std::vector<char16_t> author(41, u'#'), name(101, u'#');
    EXPECT_EQ(GetAutorName(book.c_str(), author.data()), 1);
    EXPECT_EQ(GetBookName(book.c_str(), name.data()), 1);
    EXPECT_EQ(std::u16string(author.data()).size(), 39u);
    EXPECT_EQ(author[40], u'#');
    EXPECT_EQ(std::u16string(name.data()).size(), 99u);
    EXPECT_EQ(name[100], u'#');
}
