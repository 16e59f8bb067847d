// Copying between open files: inside the kernel, and through a buffer where the kernel refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/file_io.h"
#include "test_support.h"

using testing_support::PatternBytes;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

namespace {

ssize_t RefuseAcrossFileSystems(int, int, std::size_t) {
    errno = EXDEV;
    return -1;
}
ssize_t RefuseUnsupported(int, int, std::size_t) {
    errno = EOPNOTSUPP;
    return -1;
}
// Some file systems answer "nothing copied" although the source holds more.
ssize_t CopyNothing(int, int, std::size_t) { return 0; }
// The kernel copies a little, then refuses: the buffer goes on from where it stopped.
ssize_t CopyOnceThenRefuse(int from, int to, std::size_t length) {
    static bool copied = false;
    if (copied) {
        copied = false;
        errno = EXDEV;
        return -1;
    }
    copied = true;
    return ::copy_file_range(from, nullptr, to, nullptr, std::min<std::size_t>(length, 4097), 0);
}
ssize_t FailWithIoError(int, int, std::size_t) {
    errno = EIO;
    return -1;
}

struct KernelCase {
    const char* name;
    platform::KernelCopy copy;  // nullptr: the real one
};
void PrintTo(const KernelCase& row, std::ostream* out) { *out << row.name; }

class CopyBetween : public ::testing::TestWithParam<KernelCase> {
protected:
    void SetUp() override { platform::SetKernelCopyForTesting(GetParam().copy); }
    void TearDown() override { platform::SetKernelCopyForTesting(nullptr); }
};

// From an offset of the source to the end of a partly written target, the same bytes whatever
// the kernel does; a source that ends early fails without an error of the refused copy.
TEST_P(CopyBetween, CopiesTheRangeAtBothPositions) {
    ScratchDir dir;
    const auto source = PatternBytes(3'000'000);
    WriteBytes(dir / "in", source);
    platform::File in, out;
    ASSERT_TRUE(in.Open(dir / "in", platform::File::Mode::Read));
    ASSERT_TRUE(out.Open(dir / "out", platform::File::Mode::CreateTruncate));
    ASSERT_TRUE(out.WriteAll("head", 4));
    ASSERT_TRUE(in.Seek(100));
    ASSERT_TRUE(platform::CopyBetween(in, out, 2'500'000));
    // Both positions moved on: the next copy continues where this one stopped.
    ASSERT_TRUE(platform::CopyBetween(in, out, 10));
    out.Close();
    const auto copied = ReadBytes(dir / "out");
    ASSERT_EQ(copied.size(), 4u + 2'500'010u);
    EXPECT_TRUE(std::equal(source.begin() + 100, source.begin() + 2'500'110, copied.begin() + 4));

    ASSERT_TRUE(in.Seek(2'999'000));
    errno = 0;
    EXPECT_FALSE(platform::CopyBetween(in, out, 2000));
    EXPECT_EQ(errno, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, CopyBetween,
                         ::testing::Values(KernelCase{"kernel", nullptr},
                                           KernelCase{"refusedAcrossFileSystems",
                                                      RefuseAcrossFileSystems},
                                           KernelCase{"refusedUnsupported", RefuseUnsupported},
                                           KernelCase{"copiesNothing", CopyNothing},
                                           KernelCase{"copiesOnceThenRefuses",
                                                      CopyOnceThenRefuse}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CopyBetweenFailure, AnErrorOfTheCopyItselfIsNotHidden) {
    ScratchDir dir;
    WriteBytes(dir / "in", PatternBytes(1000));
    platform::File in, out;
    ASSERT_TRUE(in.Open(dir / "in", platform::File::Mode::Read));
    ASSERT_TRUE(out.Open(dir / "out", platform::File::Mode::CreateTruncate));
    platform::SetKernelCopyForTesting(FailWithIoError);
    errno = 0;
    EXPECT_FALSE(platform::CopyBetween(in, out, 1000));
    EXPECT_EQ(errno, EIO);
    platform::SetKernelCopyForTesting(nullptr);
    EXPECT_TRUE(platform::CopyBetween(in, out, 0));
}

// Between a memory file system and the temporary folder, with the real kernel copy.
TEST(CopyBetweenFileSystems, MemoryFolderToTemporaryFolder) {
    if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
    std::string pattern = "/dev/shm/qbkcopy.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path shm(pattern);
    ScratchDir dir;
    const auto source = PatternBytes(1'500'000, 7);
    WriteBytes(shm / "in", source);
    {
        platform::File in, out, back;
        ASSERT_TRUE(in.Open(shm / "in", platform::File::Mode::Read));
        ASSERT_TRUE(out.Open(dir / "out", platform::File::Mode::CreateTruncate));
        EXPECT_TRUE(platform::CopyBetween(in, out, static_cast<std::int64_t>(source.size())));
        ASSERT_TRUE(out.Seek(0));
        ASSERT_TRUE(back.Open(shm / "back", platform::File::Mode::CreateTruncate));
        EXPECT_TRUE(platform::CopyBetween(out, back, static_cast<std::int64_t>(source.size())));
    }
    EXPECT_EQ(ReadBytes(dir / "out"), source);
    EXPECT_EQ(ReadBytes(shm / "back"), source);
    std::filesystem::remove_all(shm);
}

}  // namespace

// A positioned read gives the bytes at its offset, stops short at the end of the file, and
// leaves the position the next plain read starts from where it was.
TEST(FileReadAt, ReadsAtTheOffsetAndLeavesThePosition) {
    ScratchDir dir;
    const auto bytes = PatternBytes(10000, 3);
    WriteBytes(dir / "data", bytes);
    platform::File file;
    ASSERT_TRUE(file.Open(dir / "data", platform::File::Mode::Read));
    ASSERT_TRUE(file.Seek(100));
    std::vector<std::uint8_t> got(300);
    ASSERT_EQ(file.ReadAt(got.data(), got.size(), 5000), 300);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + 5000));
    EXPECT_EQ(file.ReadAt(got.data(), got.size(), 9900), 100);
    EXPECT_EQ(file.ReadAt(got.data(), got.size(), 20000), 0);
    ASSERT_TRUE(file.ReadExact(got.data(), 10));
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 10, bytes.begin() + 100));
}
