/*
 * Checks how a book header is stored and read back. Most tests build a header in memory, write it
 * to a scratch folder and compare what the reader returns with the plain original. Between them
 * they cover the enciphered ranges, the version byte, short and missing files, text limits and the
 * key taken from the environment. The key tests write their file first and set the variable
 * afterwards, so that only reading sees the changed key.
 */
#include <gtest/gtest.h>

#include "book_header.h"
#include "test_support.h"

using namespace ombrevix;
using testing_support::ReadBytes;
using testing_support::ScratchDir;

namespace {

// Starts from the writer's defaults and leaves the version alone, which is why the round trip
// expects 105. The mixed Chinese and Latin names exercise full UTF-16 units.
BookHeader SampleHeader() {
    BookHeader header = BookHeader::ForWriting();
    header.SetContentLength(123456);
    header.SetAuthor(u"作者 Author");
    header.SetBookName(u"书名 Book");
    header.SetBookType(7);
    header.SetMaterialType(kMaterialText);
    header.SetFlags(kFlagReadDirection | kFlagHasCover | kFlagHasMusic);
    header.SetLastReadPage(42);
    return header;
}

// Returns void because the ASSERT macros need it. A failure here leaves only this helper, and the
// calling test carries on.
void WriteHeaderFile(const std::filesystem::path& path, const BookHeader& header) {
    platform::File file;
    ASSERT_TRUE(file.Open(path, platform::File::Mode::CreateTruncate));
    ASSERT_TRUE(WriteBookHeader(file, header));
}

}  // namespace

TEST(BookHeader, RoundTripKeepsEveryField) {
    ScratchDir dir;
    const BookHeader written = SampleHeader();
    WriteHeaderFile(dir / "h.qbk", written);
    const auto read = ReadBookHeader(dir / "h.qbk");
    ASSERT_TRUE(read);
    // Compares the plain forms, so it holds only if reading deciphers exactly the blocks that
    // writing enciphered.
    EXPECT_EQ(read->Bytes(), written.Bytes());
    EXPECT_TRUE(read->SignatureValid());
    EXPECT_EQ(read->Version(), 105);
    EXPECT_EQ(read->Author(), u"作者 Author");
    EXPECT_EQ(read->BookName(), u"书名 Book");
    EXPECT_EQ(read->LastReadPage(), 42);
}

TEST(BookHeader, OnlyTheThreeBlocksAreEnciphered) {
    ScratchDir dir;
    const BookHeader header = SampleHeader();
    WriteHeaderFile(dir / "h.qbk", header);
    const auto stored = ReadBytes(dir / "h.qbk");
    // Must stop the test on a wrong size, as the loops below index the stored bytes up to the
    // header size.
    ASSERT_EQ(stored.size(), kHeaderSize);
    for (std::size_t i = 0; i < kHeaderSize; ++i) {
        // One block covers bytes 0 to 15, and two adjoining ones cover 314 to 345.
        const bool enciphered = i < 16 || (i >= 314 && i < 346);
        if (!enciphered) {
            EXPECT_EQ(stored[i], header.Bytes()[i]) << "offset " << i;
        }
    }
    // Every enciphered block changes (a plain block equal to its cipher text is negligible).
    for (std::size_t block : kEncipheredBlocks)
        EXPECT_FALSE(std::equal(stored.begin() + block, stored.begin() + block + 16,
                                header.Bytes().begin() + block));
}

TEST(BookHeader, ReadersKeepOnlyTheVersionLowByte) {
    ScratchDir dir;
    BookHeader header = SampleHeader();
    // 0x169 is 361, or 256 + 105, so keeping the low byte 0x69 gives 105 again.
    header.SetVersion(0x00000169);
    WriteHeaderFile(dir / "h.qbk", header);
    EXPECT_EQ(ReadBookHeader(dir / "h.qbk")->Version(), 105);
}

TEST(BookHeader, ShortFileReadsAsZerosAndMissingFileReports) {
    ScratchDir dir;
    testing_support::WriteBytes(dir / "short", {1, 2, 3});
    const auto header = ReadBookHeader(dir / "short");
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->SignatureValid());

    // Set up after the short file has been read, so the single message counted below belongs to
    // the missing file.
    testing_support::MessageCapture capture;
    EXPECT_FALSE(ReadBookHeader(dir / "missing.qbk"));
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].caption, u"Tolvo QBK");
    EXPECT_NE(capture.Messages()[0].text.find(u"missing.qbk"), std::u16string::npos);
}

// The setters cut overlong text instead of failing: 39 of 60 units remain for the author and 99 of
// 150 for the book name.
TEST(BookHeader, TextFieldsAreCutToTheirSize) {
    BookHeader header = BookHeader::ForWriting();
    header.SetAuthor(std::u16string(60, u'a'));
    header.SetBookName(std::u16string(150, u'b'));
    EXPECT_EQ(header.Author().size(), 39u);
    EXPECT_EQ(header.BookName().size(), 99u);
    EXPECT_EQ(header.Bytes()[314], 0);  // the name never reaches the block at 314
}

TEST(BookHeader, WrongKeyFailsTheSignature) {
    ScratchDir dir;
    WriteHeaderFile(dir / "h.qbk", SampleHeader());
    // This key has the required 24 bytes, so it is really used. The reader still returns a header,
    // and only the signature check shows that the key does not fit.
    testing_support::ScopedEnv key("OMBREVIX_BOOK_KEY", "ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_FALSE(ReadBookHeader(dir / "h.qbk")->SignatureValid());
}

// A key of the wrong length is not used: books stay readable with the default key, and the
// setting is reported once, however often the key is needed.
TEST(BookHeader, WrongLengthKeyIsIgnoredWithOneWarning) {
    ScratchDir dir;
    WriteHeaderFile(dir / "h.qbk", SampleHeader());
    testing_support::ScopedEnv key("OMBREVIX_BOOK_KEY", "TOO-SHORT");
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ReadBookHeader(dir / "h.qbk")->SignatureValid());
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    const std::string warning = "OMBREVIX_BOOK_KEY must hold exactly 24 bytes";
    const auto first = warnings.find(warning);
    ASSERT_NE(first, std::string::npos) << warnings;
    // Searching again from just past the first hit must find nothing, which proves that three
    // reads gave one warning.
    EXPECT_EQ(warnings.find(warning, first + 1), std::string::npos) << warnings;
}
