/*
 * Packs files into books and unpacks them again, checking the bytes on disk as well as the result
 * codes. The table-driven test covers the layout: a header, then the content, whose first 2048
 * bytes are enciphered for material 4 and left plain for the other materials tested. Separate
 * tests cover refused input, where no output may remain, and the two ways the body is copied: by
 * the kernel or, when that is refused, through a buffer. The replaced kernel copy outlives a test,
 * so it has to be put back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

#include "book_header.h"
#include "ombrevix.h"
#include "platform/text.h"
#include "test_support.h"

using namespace ombrevix;
using testing_support::MessageCapture;
using testing_support::PatternBytes;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

// One row of the layout table; a row with material 4 needs a length of at least 2048, because the
// test compares that many enciphered bytes.
struct PackCase {
    const char* name;
    std::size_t length;
    int material;
};
// Test names show the row name, not the bytes of the row.
void PrintTo(const PackCase& row, std::ostream* out) { *out << row.name; }


class SingleFilePack : public ::testing::TestWithParam<PackCase> {};

TEST_P(SingleFilePack, LayoutAndRoundTrip) {
    const auto& c = GetParam();
    ScratchDir dir;
    const auto source = PatternBytes(c.length);
    WriteBytes(dir / "in.swf", source);
    // The book type is given as 0x1205 and read back below as 0x05: only the low byte comes back.
    ASSERT_EQ(TarSingleFile(dir.U16("in.swf").c_str(), dir.U16("b.qbk").c_str(), 0x1205, u"Ann",
                            u"Movie", c.material),
              1);
    const auto book = ReadBytes(dir / "b.qbk");
    // Has to be fatal: the comparisons below step through book by the source's length, and a
    // shorter book would be read past its end.
    ASSERT_EQ(book.size(), kHeaderSize + c.length);
    const auto header = ReadBookHeader(dir / "b.qbk");
    EXPECT_EQ(header->ContentLength(), static_cast<std::int32_t>(c.length));
    EXPECT_EQ(header->BookType(), 0x05);
    EXPECT_EQ(header->MaterialType(), c.material);
    EXPECT_EQ(header->Flags(), 0);
    EXPECT_EQ(header->Author(), u"Ann");

    const std::size_t enciphered = c.material == 4 ? 2048 : 0;
    // Each of the 128 blocks of 16 bytes is compared alone, so a single block left in plain form
    // fails with its own offset.
    for (std::size_t block = 0; block < enciphered; block += 16)
        EXPECT_FALSE(std::equal(source.begin() + block, source.begin() + block + 16,
                                book.begin() + kHeaderSize + block))
            << "block at " << block;
    EXPECT_TRUE(std::equal(source.begin() + enciphered, source.end(),
                           book.begin() + kHeaderSize + enciphered));

    ASSERT_EQ(UnTarSingleFile(dir.U16("b.qbk").c_str(), dir.U16("out.swf").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir / "out.swf"), source);
}

// The lengths sit on edges: 2048 leaves no plain tail, 2048 + 8193 = 10241 leaves a tail one byte
// longer than 8192, and 0 gives a book that is the header alone.
INSTANTIATE_TEST_SUITE_P(Table, SingleFilePack,
                         ::testing::Values(PackCase{"movie10000", 10000, 4},
                                           PackCase{"exactly2048", 2048, 4},
                                           PackCase{"chunkPlusOne", 2048 + 8193, 4},
                                           PackCase{"plainPictures", 5000, 2},
                                           PackCase{"plainText", 3, 3},
                                           PackCase{"emptyPlain", 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SingleFile, NullAuthorAndNameLeaveZeroFields) {
    ScratchDir dir;
    WriteBytes(dir / "in", PatternBytes(3000));
    ASSERT_EQ(TarSingleFile(dir.U16("in").c_str(), dir.U16("b.qbk").c_str(), 0, nullptr, nullptr, 4), 1);
    const auto book = ReadBytes(dir / "b.qbk");
    // Bytes 34 to 313 are the two text fields: 40 units of author and 100 of name, 280 bytes in
    // all.
    EXPECT_TRUE(std::all_of(book.begin() + 34, book.begin() + 314, [](auto b) { return b == 0; }));
}

TEST(SingleFile, ShortMovieIsRefusedBothWays) {
    ScratchDir dir;
    MessageCapture capture;
    WriteBytes(dir / "in", PatternBytes(2047));
    EXPECT_EQ(TarSingleFile(dir.U16("in").c_str(), dir.U16("b.qbk").c_str(), 0, nullptr, nullptr, 4), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "b.qbk"));
    EXPECT_EQ(capture.Messages().size(), 1u);

    // A plain book of 100 bytes relabelled as material 4 cannot be unpacked either.
    ASSERT_EQ(TarSingleFile(dir.U16("in").c_str(), dir.U16("p.qbk").c_str(), 0, nullptr, nullptr, 2), 1);
    auto header = *ReadBookHeader(dir / "p.qbk");
    // Only the header changes: the body on disk keeps its 2047 bytes while the stored length says
    // 100.
    header.SetMaterialType(4);
    header.SetContentLength(100);
    {
        platform::File file;
        ASSERT_TRUE(file.Open(dir / "p.qbk", platform::File::Mode::ReadWrite));
        ASSERT_TRUE(WriteBookHeader(file, header));
    }
    EXPECT_EQ(UnTarSingleFile(dir.U16("p.qbk").c_str(), dir.U16("out").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}


// Bad input: result 0, at most one message, and no output left behind.
TEST(SingleFile, BadInputFailsCleanly) {
    ScratchDir dir;
    WriteBytes(dir / "movie", PatternBytes(4096));
    WriteBytes(dir / "notabook", PatternBytes(600, 7));
    ASSERT_EQ(TarSingleFile(dir.U16("movie").c_str(), dir.U16("good.qbk").c_str(), 0, nullptr,
                            nullptr, 4),
              1);
    auto truncated = ReadBytes(dir / "good.qbk");
    // The header still promises 4096 bytes, but 3000 follow it.
    truncated.resize(kHeaderSize + 3000);
    WriteBytes(dir / "truncated.qbk", truncated);
    WriteBytes(dir / "header-only.qbk", std::vector<std::uint8_t>(truncated.begin(), truncated.begin() + 200));

    // One bad call with its expected message count; mustNotExist is null where the output is an
    // existing file, which is checked after the loop instead.
    struct Case {
        const char* name;
        std::function<int()> call;
        std::size_t messages;
        const char* mustNotExist;
    };
    const auto p = [&](const char* name) { return dir.U16(name); };
    // For the targets under no/dir the folder "no" is checked, so a call that creates parent
    // folders before failing is noticed too. A file that is no book is the one case that fails
    // without a message.
    const std::vector<Case> cases = {
        {"missing source", [&] { return TarSingleFile(p("nope").c_str(), p("o1.qbk").c_str(), 0, nullptr, nullptr, 4); }, 1, "o1.qbk"},
        {"unwritable target", [&] { return TarSingleFile(p("movie").c_str(), p("no/dir/o2.qbk").c_str(), 0, nullptr, nullptr, 4); }, 1, "no"},
        {"book over its source", [&] { return TarSingleFile(p("movie").c_str(), p("movie").c_str(), 0, nullptr, nullptr, 4); }, 1, nullptr},
        {"missing book", [&] { return UnTarSingleFile(p("nope.qbk").c_str(), p("o3").c_str()); }, 1, "o3"},
        {"not a book", [&] { return UnTarSingleFile(p("notabook").c_str(), p("o4").c_str()); }, 0, "o4"},
        {"truncated body", [&] { return UnTarSingleFile(p("truncated.qbk").c_str(), p("o5").c_str()); }, 1, "o5"},
        {"truncated header", [&] { return UnTarSingleFile(p("header-only.qbk").c_str(), p("o6").c_str()); }, 1, "o6"},
        {"output over the book", [&] { return UnTarSingleFile(p("good.qbk").c_str(), p("good.qbk").c_str()); }, 1, nullptr},
        {"unwritable output", [&] { return UnTarSingleFile(p("good.qbk").c_str(), p("no/dir/o7").c_str()); }, 1, "no"},
    };
    for (const auto& c : cases) {
        MessageCapture capture;
        EXPECT_EQ(c.call(), 0) << c.name;
        EXPECT_EQ(capture.Messages().size(), c.messages) << c.name;
        if (c.mustNotExist) {
            EXPECT_FALSE(std::filesystem::exists(dir / c.mustNotExist)) << c.name;
        }
    }
    EXPECT_EQ(ReadBytes(dir / "movie"), PatternBytes(4096));  // never truncated
    EXPECT_EQ(ReadBytes(dir / "good.qbk").size(), kHeaderSize + 4096);
}

// Fails the way a copy between two file systems does, with EXDEV, without moving a byte.
ssize_t RefusedKernelCopy(int, int, std::size_t) {
    errno = EXDEV;
    return -1;
}

// Where the kernel refuses to copy between the files (other file systems, old kernels) the
// large-buffer copy writes the same book and unpacks the same file; a truncated book still
// fails and leaves nothing behind.
TEST(SingleFile, RefusedKernelCopyGivesTheSameBytes) {
    ScratchDir dir;
    const auto source = PatternBytes(3 * 1024 * 1024 + 77, 5);
    WriteBytes(dir / "in.swf", source);
    ASSERT_EQ(TarSingleFile(dir.U16("in.swf").c_str(), dir.U16("kernel.qbk").c_str(), 1, u"A",
                            u"B", 4),
              1);
    // From here to the reset, results go into plain variables: a failing ASSERT returns from the
    // test at once and would leave the refusing copy in place for later tests.
    platform::SetKernelCopyForTesting(RefusedKernelCopy);
    const int packed =
        TarSingleFile(dir.U16("in.swf").c_str(), dir.U16("buffer.qbk").c_str(), 1, u"A", u"B", 4);
    const int unpacked = UnTarSingleFile(dir.U16("buffer.qbk").c_str(), dir.U16("out.swf").c_str());
    auto truncated = ReadBytes(dir / "kernel.qbk");
    // One byte short at the very end, so a copy can get through nearly all of the body before it
    // runs out.
    truncated.resize(truncated.size() - 1);
    WriteBytes(dir / "truncated.qbk", truncated);
    int truncatedResult;
    {
        MessageCapture capture;
        truncatedResult =
            UnTarSingleFile(dir.U16("truncated.qbk").c_str(), dir.U16("none.swf").c_str());
    }
    platform::SetKernelCopyForTesting(nullptr);
    ASSERT_EQ(packed, 1);
    ASSERT_EQ(unpacked, 1);
    EXPECT_EQ(ReadBytes(dir / "buffer.qbk"), ReadBytes(dir / "kernel.qbk"));
    EXPECT_EQ(ReadBytes(dir / "out.swf"), source);
    EXPECT_EQ(truncatedResult, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.swf"));
}

// A movie on a memory file system wrapped into the temporary folder and unwrapped back.
TEST(SingleFile, WrapsAcrossFileSystems) {
    if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
    std::string pattern = "/dev/shm/qbkwrap.XXXXXX";
    // mkdtemp writes the chosen name over the six X in place, hence the writable data() and the
    // path built afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path shm(pattern);
    ScratchDir dir;
    const auto source = PatternBytes(2 * 1024 * 1024 + 5, 9);
    WriteBytes(shm / "in.swf", source);
    const auto u16 = [](const std::filesystem::path& path) {
        return platform::Utf8ToUtf16(path.string());
    };
    // EXPECT instead of ASSERT from here on, so a failed check still reaches remove_all; this
    // folder is not under ScratchDir.
    EXPECT_EQ(TarSingleFile(u16(shm / "in.swf").c_str(), dir.U16("b.qbk").c_str(), 0, u"A", u"B", 4),
              1);
    EXPECT_EQ(UnTarSingleFile(dir.U16("b.qbk").c_str(), u16(shm / "out.swf").c_str()), 1);
    EXPECT_EQ(ReadBytes(shm / "out.swf"), source);
    std::filesystem::remove_all(shm);
}
