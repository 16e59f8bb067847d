#include <gtest/gtest.h>

#include "book_body.h"
#include "book_fixtures.h"
#include "ombrevix.h"
#include "paginator.h"

using namespace book_fixtures;
using testing_support::MessageCapture;
using testing_support::PatternBytes;
using testing_support::ReadBytes;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

namespace {

std::u16string Repeat(char16_t c, std::size_t n) { return std::u16string(n, c); }

// The page starts of a text, in characters, as the paginator finds them in an enciphered file
// (the text ends where it ends, not at its padded block).
std::vector<std::int32_t> Starts(const std::u16string& text, int a, int b, int layout) {
    ScratchDir dir;
    Bytes bytes = Utf16Bytes(text);
    bytes.resize((bytes.size() + 15) / 16 * 16, 0);
    WriteBytes(dir / "text", Encipher(bytes));
    platform::File file;
    EXPECT_TRUE(file.Open(dir / "text", platform::File::Mode::Read));
    ombrevix::EncipheredText enciphered(file, 2 * static_cast<std::int64_t>(text.size()));
    auto starts = ombrevix::PageStarts(enciphered, a, b, layout).value();
    for (auto& start : starts) start /= 2;
    return starts;
}

struct PageCase {
    const char* name;
    std::u16string text;
    int a, b, layout;
    std::vector<std::int32_t> starts;
};

class Pagination : public ::testing::TestWithParam<PageCase> {};

}  // namespace

TEST_P(Pagination, PageStarts) {
    const auto& c = GetParam();
    EXPECT_EQ(Starts(c.text, c.a, c.b, c.layout), c.starts);
}

// Layout 0 at a = b = 26: 28 characters a line, 21 lines a page. Layout 1 at a = b = 26:
// 42 units a line, 28 lines a page; b = 364 leaves two lines a page.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Pagination,
    ::testing::Values(
        PageCase{"Lines1000Characters", Repeat(u'+', 1000), 26, 26, 0, {0, 588}},
        PageCase{
            "LinesTwoLineFeedsMakeAnEmptyLine", u"x\n\ny" + Repeat(u'+', 30), 276, 26, 0, {0, 3}},
        PageCase{"LinesCarriageReturnNotCounted", u"a\rb\rc", 552, 364, 0, {0, 3}},
        PageCase{"LinesEmptyText", u"", 26, 26, 0, {}},
        PageCase{"WordsAsciiLineHolds42", Repeat(u'+', 42 * 28 + 1), 26, 26, 1, {0, 42 * 28}},
        PageCase{"WordsChineseLineHolds21", Repeat(u'中', 21 * 28 + 1), 26, 26, 1, {0, 21 * 28}},
        PageCase{"WordsMoveWhole",
                 Repeat(u'+', 30) + Repeat(u'a', 20) + u" " + Repeat(u'+', 40),
                 26,
                 364,
                 1,
                 {0, 72}},
        PageCase{"WordsLongRunBreaksByUnits",
                 Repeat(u'+', 30) + Repeat(u'1', 150) + u" ",
                 26,
                 364,
                 1,
                 {0, 84, 126, 168}},
        PageCase{
            "WordsTwoLineFeedsMakeOneBreak", u"x\n\ny" + Repeat(u'+', 46), 26, 364, 1, {0, 45}},
        PageCase{"WordsPageEndsBeforeTheLineFeed", Repeat(u'+', 84) + u"\nab", 26, 364, 1, {0, 84}},
        PageCase{"WordsCarriageReturnTakesNoRoom",
                 Repeat(u'+', 41) + u"\r+" + Repeat(u'+', 43),
                 26,
                 364,
                 1,
                 {0, 85}},
        PageCase{
            "WordsLastWordMovesToTheNextPage", Repeat(u'+', 80) + u"abcdef", 26, 364, 1, {0, 80}}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
struct Geometry {
    const char* name;
    int a, b;
};
class DegenerateGeometry : public ::testing::TestWithParam<std::tuple<Geometry, int /* layout */>> {
};
}  // namespace

// A line or page that holds nothing still takes at least one character per page.
TEST_P(DegenerateGeometry, EveryPageAdvances) {
    const auto& [geometry, layout] = GetParam();
    const std::u16string text = u"ab 中文\n\r\nxyz" + Repeat(u'1', 120) + u"," + Repeat(u'中', 5);
    const auto starts = Starts(text, geometry.a, geometry.b, layout);
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts.front(), 0);
    EXPECT_LE(starts.size(), text.size());
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GT(starts[i], starts[i - 1]);
}

INSTANTIATE_TEST_SUITE_P(
    Pitches, DegenerateGeometry,
    ::testing::Combine(::testing::Values(Geometry{"Zero", 0, 0}, Geometry{"Negative", -30, -1},
                                         Geometry{"LargerThanThePage", 5000, 5000},
                                         Geometry{"NoLineButPages", 26, 800},
                                         Geometry{"ExtremeValues", INT32_MIN, INT32_MAX}),
                       ::testing::Values(0, 1)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "Layout" +
               std::to_string(std::get<1>(info.param));
    });

namespace {

// A text book of 1000 characters with cover and music, spacings 2: pitches 26, 28 and 40.
class CopyForDevice : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBytes(dir / "t.txt", Bytes(1000, '+'));
        WriteBytes(dir / "cover", PatternBytes(300, 1));
        WriteBytes(dir / "m", PatternBytes(500, 2));
        const std::u16string cover = dir.U16("cover"), music = dir.U16("m");
        TextBookArgs args;
        args.displayMode = 0;
        args.cover = cover.c_str();
        args.musicType = 1;
        args.music = music.c_str();
        ASSERT_EQ(WriteTextBook(dir.U16("t.txt"), book, args), 1);
    }
    int Copy(const std::string& to) { return CopyQBKFile(book.c_str(), dir.U16(to).c_str()); }

    ScratchDir dir;
    std::u16string book = dir.U16("b.qbk");
};

}  // namespace

TEST_F(CopyForDevice, InsertsTheIndexBeforeTheText) {
    ASSERT_EQ(Copy("c.qbk"), 1);
    const Bytes original = ReadBytes(dir / "b.qbk");
    const Bytes copy = ReadBytes(dir / "c.qbk");
    const std::size_t textStart = 356 + 500 + 144 + 300;
    // Font 24: 28 x 21 = 588 characters a page; 26: 26 x 19 = 494; 38: 18 x 13 = 234.
    const std::vector<std::int32_t> expected[] = {
        {0, 1176}, {0, 988, 1976}, {0, 468, 936, 1404, 1872}};
    Bytes index(16);
    PutLe32(index, 0, 123456789);
    for (int size = 0; size < 3; ++size) {
        PutLe32(index, 4 + 4 * size, static_cast<std::int32_t>(expected[size].size()));
        for (std::int32_t start : expected[size]) {
            index.resize(index.size() + 4);
            PutLe32(index, index.size() - 4, start);
        }
    }
    Bytes wanted(original.begin(), original.begin() + textStart);
    wanted.insert(wanted.end(), index.begin(), index.end());
    wanted.insert(wanted.end(), original.begin() + textStart, original.end());
    EXPECT_EQ(copy, wanted);

    // The readers skip the index; the other parts are where they were.
    const std::u16string copied = dir.U16("c.qbk");
    ASSERT_EQ(NewGetData(copied.c_str(), dir.U16("text").c_str(), 0, 2000), 2000);
    EXPECT_EQ(ReadBytes(dir / "text").size(), 2002u);
    ASSERT_EQ(GetCoverImage(copied.c_str(), dir.U16("cover.out").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir / "cover.out"), PatternBytes(300, 1));
    EXPECT_EQ(GetFileStatic(copied.c_str()), 2000);

    // A second copy keeps the one index.
    ASSERT_EQ(CopyQBKFile(copied.c_str(), dir.U16("d.qbk").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir / "d.qbk"), copy);
}

TEST_F(CopyForDevice, OtherBooksAreCopiedByteForByte) {
    StartTarJpg();
    WriteBytes(dir / "p.jpg", PatternBytes(2000, 3));
    AddJpgFile(dir.U16("p.jpg").c_str());
    ASSERT_EQ(
        TarJpg(dir.U16("p.qbk").c_str(), nullptr, nullptr, nullptr, nullptr, 0, 0, 0, nullptr), 1);
    StartTarJpg();
    WriteBytes(dir / "movie", PatternBytes(3000, 4));
    ASSERT_EQ(
        TarSingleFile(dir.U16("movie").c_str(), dir.U16("s.qbk").c_str(), 0, nullptr, nullptr, 4),
        1);
    for (const char* name : {"p.qbk", "s.qbk"}) {
        WriteBytes(dir / "out.qbk", PatternBytes(99999, 5));  // replaced
        ASSERT_EQ(CopyQBKFile(dir.U16(name).c_str(), dir.U16("out.qbk").c_str()), 1) << name;
        EXPECT_EQ(ReadBytes(dir / "out.qbk"), ReadBytes(dir / name)) << name;
        // Onto itself: nothing is written.
        ASSERT_EQ(CopyQBKFile(dir.U16(name).c_str(), dir.U16(name).c_str()), 1) << name;
        EXPECT_EQ(ReadBytes(dir / name), ReadBytes(dir / "out.qbk")) << name;
    }
}

TEST_F(CopyForDevice, NeverOntoItsOwnPath) {
    const Bytes before = ReadBytes(dir / "b.qbk");
    EXPECT_EQ(CopyQBKFile(book.c_str(), book.c_str()), 1);
    EXPECT_EQ(Copy("B.QBK"), 1);  // the same path but for case
    EXPECT_EQ(CopyQBKFile(book.c_str(), u""), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "B.QBK"));
    EXPECT_EQ(ReadBytes(dir / "b.qbk"), before);
}

TEST_F(CopyForDevice, ScratchCopyIsUniqueAndRemoved) {
    ScopedEnv temp("TMPDIR", (dir / "tmp").string());
    std::filesystem::create_directory(dir / "tmp");
    // A file of the old fixed scratch name is neither used nor touched.
    WriteBytes(dir / "tmp" / "ombrebook_qbk_tmp", PatternBytes(10, 6));
    ASSERT_EQ(Copy("c.qbk"), 1);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "tmp"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"ombrebook_qbk_tmp"});
    EXPECT_EQ(ReadBytes(dir / "tmp" / "ombrebook_qbk_tmp"), PatternBytes(10, 6));

    // A failing copy removes its scratch copy too.
    MessageCapture capture;
    EXPECT_EQ(Copy("no/such/folder/c.qbk"), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "tmp"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(CopyForDevice, Failures) {
    MessageCapture capture;
    // An unreadable header: 0 after the message box.
    EXPECT_EQ(CopyQBKFile(dir.U16("missing.qbk").c_str(), dir.U16("c.qbk").c_str()), 0);
    EXPECT_EQ(capture.Messages().size(), 1u);
    // A copy that cannot be written is reported and leaves nothing.
    capture.Clear();
    EXPECT_EQ(Copy("no/such/folder/c.qbk"), 0);
    EXPECT_EQ(capture.Messages().size(), 1u);
    // A damaged book (cover running past the end) is not copied.
    Bytes damaged = ReadBytes(dir / "b.qbk");
    PutLe32(damaged, 856 + 128, 0x7FFFFF00);
    WriteBytes(dir / "d.qbk", damaged);
    EXPECT_EQ(CopyQBKFile(dir.U16("d.qbk").c_str(), dir.U16("c.qbk").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "c.qbk"));
}

TEST_F(CopyForDevice, SpacingsThatLeaveNoRoomStillEnd) {
    // Pitches 0 for font 24, -14 for 38 (spacing -24): one character a page at most.
    ASSERT_EQ(ChangeSpace(book.c_str(), -24, -24), 1);
    ASSERT_EQ(Copy("c.qbk"), 1);
    const Bytes copy = ReadBytes(dir / "c.qbk");
    const std::size_t indexAt = 356 + 500 + 144 + 300;
    EXPECT_EQ(Le32(copy, indexAt), 123456789);
    for (int size = 0; size < 3; ++size) {
        EXPECT_GE(Le32(copy, indexAt + 4 + 4 * size), 1);
        EXPECT_LE(Le32(copy, indexAt + 4 + 4 * size), 1000);
    }
}

TEST_F(CopyForDevice, DisplayModeChoosesTheLayout) {
    // Layout 1 at pitch 26 holds 42 x 28 = 1176 characters a page: one page for size 24.
    ASSERT_EQ(SetTxtParamter(book.c_str(), u"Book", 24, 1, 2, 2, 3), 1);
    ASSERT_EQ(Copy("c.qbk"), 1);
    const Bytes copy = ReadBytes(dir / "c.qbk");
    const std::size_t indexAt = 356 + 500 + 144 + 300;
    EXPECT_EQ(Le32(copy, indexAt + 4), 1);
}
