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
// The same, for several pitch pairs: one after another through PageStarts, or side by side
// (one reading of the text) through PageStartsSideBySide.
std::vector<std::vector<std::int32_t>> SideBySide(const std::u16string& text,
                                                  const std::vector<std::pair<int, int>>& pitches,
                                                  int layout, bool sideBySide) {
    ScratchDir dir;
    Bytes bytes = Utf16Bytes(text);
    bytes.resize((bytes.size() + 15) / 16 * 16, 0);
    WriteBytes(dir / "text", Encipher(bytes));
    platform::File file;
    EXPECT_TRUE(file.Open(dir / "text", platform::File::Mode::Read));
    ombrevix::EncipheredText enciphered(file, 2 * static_cast<std::int64_t>(text.size()));
    std::vector<std::vector<std::int32_t>> all;
    if (sideBySide) {
        all = ombrevix::PageStartsSideBySide(enciphered, pitches, layout).value();
    } else {
        for (const auto& [a, b] : pitches) all.push_back(ombrevix::PageStarts(enciphered, a, b, layout).value());
    }
    for (auto& starts : all)
        for (auto& start : starts) start /= 2;
    return all;
}

std::vector<std::int32_t> Starts(const std::u16string& text, int a, int b, int layout) {
    return SideBySide(text, {{a, b}}, layout, false)[0];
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

// A mixed text of about 300 000 characters: Chinese, Latin words, digits (some runs longer
// than a word may be), punctuation, spaces, carriage returns and line feeds, from a fixed seed.
std::u16string MixedText() {
    std::u16string text;
    std::uint32_t state = 12345;
    const auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
    while (text.size() < 300000) {
        switch (next() % 10) {
        case 0: text += u"\r\n"; break;
        case 1: text += u'\n'; break;
        case 2: text.append(next() % 8 + 1, u'a' + static_cast<char16_t>(next() % 26)); text += u' '; break;
        case 3: text.append(next() % 4 == 0 ? 90 + next() % 40 : next() % 6 + 1, u'7'); break;
        case 4: text += u"(a,b) \"c\""; break;
        case 5: text += static_cast<char16_t>(0xA0 + next() % 0x60); break;  // narrow, no word character
        default:
            for (std::uint32_t n = next() % 60; n > 0; --n) text += static_cast<char16_t>(0x4E00 + next() % 0x5000);
            text += u'\u3002';
        }
    }
    return text;
}

// FNV-1a over the page starts of every case.
std::uint64_t Fingerprint(const std::vector<std::int32_t>& starts, std::uint64_t hash) {
    for (std::int32_t start : starts)
        for (int shift = 0; shift < 32; shift += 8)
            hash = (hash ^ (static_cast<std::uint32_t>(start) >> shift & 0xFF)) * 1099511628211u;
    return hash;
}

}  // namespace

// The page starts of a long mixed text, both layouts, the device's pitches with and without
// spacings and some odd ones: the fingerprint was taken from the character-by-character layout
// before its fast paths, so any change of a single page start shows; laid out side by side
// (as the device copy does) they are the same.
TEST(PaginationFingerprint, MixedTextPagesStayTheSame) {
    const std::u16string text = MixedText();
    const std::vector<std::pair<int, int>> pitches = {{24, 24}, {26, 26}, {38, 38}, {26, 28}, {40, 40},
                                                      {26, 364}, {7, 3}, {1104, 20}, {500, 26}};
    for (int layout : {0, 1}) {
        std::uint64_t hash = 14695981039346656037u;
        std::size_t pages = 0;
        const auto all = SideBySide(text, pitches, layout, false);
        for (const auto& starts : all) {
            pages += starts.size();
            hash = Fingerprint(starts, hash);
        }
        // The device copy lays the sizes out side by side: the same pages.
        EXPECT_EQ(SideBySide(text, pitches, layout, true), all) << "layout " << layout;
        // Also with pages longer than the chunk the paginators share (a pitch of 1).
        const std::vector<std::pair<int, int>> huge = {{1, 1}, {24, 24}, {2, 1}};
        EXPECT_EQ(SideBySide(text, huge, layout, true), SideBySide(text, huge, layout, false))
            << "layout " << layout;
        EXPECT_EQ(pages, layout == 0 ? 34810u : 28715u) << "layout " << layout;
        EXPECT_EQ(hash, layout == 0 ? 8573967208242549062u : 2417073465173874429u) << "layout " << layout;
    }
}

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
