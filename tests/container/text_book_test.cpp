/*
 * Writes text books from small files and checks them twice: byte by byte at their offsets, and
 * through the public readers. A version 105 book is the header, an optional music part, a 144-byte
 * block of attributes, the pictures in fixed order and last the enciphered text, padded to 16
 * bytes. Where music is stored the block moves from 348 to 356 plus the music length, so the
 * offsets in the tests depend on it. LC_ALL sets the system's language for writing and for
 * reading, so tests that depend on it hold a ScopedEnv across the calls.
 */
#include "text_book.h"

#include <gtest/gtest.h>

#include "book_body.h"
#include "book_fixtures.h"
#include "book_header.h"
#include "ombrevix.h"

using namespace book_fixtures;
using testing_support::MessageCapture;
using testing_support::PatternBytes;
using testing_support::ReadBytes;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

namespace {

// The bytes of a literal, embedded NULs included, or of a string.
template <std::size_t N>
Bytes Raw(const char (&text)[N]) {
    // The array length keeps embedded NULs, and N - 1 drops the one that closes the literal.
    // Literals here are split after a hex escape when a hex digit follows: \xFE directly before A
    // would be read as one longer escape.
    return Bytes(text, text + N - 1);
}
Bytes Raw(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The deciphered stored text of a version 105 book.
Bytes StoredText(const Bytes& book) {
    // The length at offset 20 counts the padded text, so the range is whole 16-byte blocks and the
    // zero padding is still in the result.
    const std::size_t start = TextStart105(book);
    const auto length = static_cast<std::size_t>(Le32(book, 20));
    return Decipher(Bytes(book.begin() + static_cast<std::ptrdiff_t>(start),
                          book.begin() + static_cast<std::ptrdiff_t>(start + length)));
}

// One input file and the text expected from it, before padding. eBookWriter selects the writer
// that keeps a leading byte order mark in the stored text; locale chooses the code page for files
// without a mark.
struct DecodeCase {
    const char* name;
    Bytes file;
    bool eBookWriter;
    const char* locale;
    std::u16string text;
};

class TextDecoding : public ::testing::TestWithParam<DecodeCase> {};

}  // namespace

TEST_P(TextDecoding, StoresTheDecodedText) {
    const auto& c = GetParam();
    ScopedEnv language("LC_ALL", c.locale);
    ScratchDir dir;
    WriteBytes(dir / "t.txt", c.file);
    ASSERT_EQ(WriteTextBook(dir.U16("t.txt"), dir.U16("b.qbk"), {}, c.eBookWriter), 1);
    const Bytes book = ReadBytes(dir / "b.qbk");
    Bytes expected = Utf16Bytes(c.text);
    // Round up to whole blocks: 9 characters are 18 bytes and become 32, 8 characters stay at 16,
    // and empty text stays at 0 with no block at all.
    expected.resize((expected.size() + 15) / 16 * 16, 0);
    EXPECT_EQ(Le32(book, 20), static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(book.size(), TextStart105(book) + expected.size());
    EXPECT_EQ(StoredText(book), expected);
}

// The first bytes decide the decoding: FF FE means UTF-16, EF BB BF means UTF-8, and other files
// use the code page of the language. UTF-16 and code page text end at the first NUL, and an odd
// last UTF-16 byte is dropped. Ill-formed UTF-8 cuts the text there, so ab, FF, cd stores ab,
// while bad code page bytes are replaced and the text goes on. In the GBK row 81 costs one U+FFFD
// and the space after it survives; in the Big5 row the pair A3 C0 costs one for both bytes.
INSTANTIATE_TEST_SUITE_P(
    Writers, TextDecoding,
    ::testing::Values(
        DecodeCase{"Utf16",
                   Raw("\xFF\xFE"
                       "A\0"),
                   false, "C", u"A"},
        DecodeCase{"Utf16KeepsMark",
                   Raw("\xFF\xFE"
                       "A\0"),
                   true, "C", u"\uFEFFA"},
        DecodeCase{"Utf16EndsAtNul",
                   Raw("\xFF\xFE"
                       "a\0b\0\0\0c\0"),
                   false, "C", u"ab"},
        DecodeCase{"Utf16MarkOnly", Raw("\xFF\xFE"), false, "C", u""},
        DecodeCase{"Utf16MarkOnlyKept", Raw("\xFF\xFE"), true, "C", u"\uFEFF"},
        DecodeCase{"Utf16OddTail",
                   Raw("\xFF\xFE"
                       "a\0b"),
                   false, "C", u"a"},
        DecodeCase{"Utf8",
                   Raw("\xEF\xBB\xBF"
                       "h\xC3\xA9\xE4\xB8\xAD"),
                   false, "C", u"h\u00E9中"},
        DecodeCase{"Utf8KeepsMark",
                   Raw("\xEF\xBB\xBF"
                       "hi"),
                   true, "C", u"\uFEFFhi"},
        DecodeCase{"Utf8IllFormedStops",
                   Raw("\xEF\xBB\xBF"
                       "ab\xFF"
                       "cd"),
                   false, "C", u"ab"},
        DecodeCase{"Utf8TruncatedStops",
                   Raw("\xEF\xBB\xBF"
                       "ab\xE4\xB8"),
                   false, "C", u"ab"},
        DecodeCase{"EightCharactersOneBlock", Raw("12345678"), false, "C", u"12345678"},
        DecodeCase{"NineCharactersTwoBlocks", Raw("123456789"), false, "C", u"123456789"},
        DecodeCase{"Empty", Raw(""), false, "C", u""},
        DecodeCase{"GbkOnSimplifiedSystem", Raw("\xD6\xD0\xCE\xC4"), false, "zh_CN.UTF-8", u"中文"},
        DecodeCase{"GbkOnEnglishSystem", Raw("\xD6\xD0\xCE\xC4"), false, "en_US.UTF-8", u"中文"},
        DecodeCase{"Big5OnTraditionalSystem", Raw("\xA4\xA4\xA4\xE5"), false, "zh_TW.UTF-8",
                   u"中文"},
        DecodeCase{"AnsiEndsAtNul", Raw("ab\0cd"), false, "C", u"ab"},
        // Bytes the page cannot decode become U+FFFD; the text goes on to its end.
        DecodeCase{"GbkBadBytesReplaced", Raw("AB\x81 \xCD\xFF\xEF"), false, "zh_CN.UTF-8",
                   u"AB\uFFFD \uFFFD\uFFFD\uFFFD"},
        DecodeCase{"Big5UnassignedPairReplaced", Raw("\xA4\xA4\xA3\xC0\xFF\xA4\xE5."), false,
                   "zh_TW.UTF-8", u"中\uFFFD\uFFFD文."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextBook, HeaderBlockAndEveryAttribute) {
    ScopedEnv language("LC_ALL", "zh_TW.UTF-8");
    ScratchDir dir;
    WriteBytes(dir / "t.txt", Raw("\xFF\xFE"
                                  "A\0"));
    // Fields not set here show the defaults of TextBookArgs: the name Book, size 24 and both
    // spacings 2.
    TextBookArgs args;
    args.fontName = std::u16string(60, u'F');  // 49 characters are kept
    args.displayMode = 6;
    args.traditionalFlag = 1;
    ASSERT_EQ(WriteTextBook(dir.U16("t.txt"), dir.U16("b.qbk"), args), 1);
    const Bytes book = ReadBytes(dir / "b.qbk");
    const auto header = ombrevix::ReadBookHeader(dir / "b.qbk");
    EXPECT_EQ(header->MaterialType(), 3);
    // No pictures and no music, so the one flag left is the reading direction, which is on by
    // default.
    EXPECT_EQ(header->Flags(), ombrevix::kFlagReadDirection);
    EXPECT_EQ(header->BookName(), u"Book");
    // Without music the attribute block starts at 348: +116 is the text colour, -1 for none, +120
    // the writer's language as set by LC_ALL, +124 the traditional flag.
    EXPECT_EQ(Le32(book, 348 + 116), -1);
    EXPECT_EQ(Le32(book, 348 + 120), 0x0404);
    EXPECT_EQ(Le32(book, 348 + 124), 1);

    const std::u16string path = dir.U16("b.qbk");
    char16_t font[50];
    int size = 0, line = 0, character = 0;
    ASSERT_EQ(GetFontName(path.c_str(), font), 1);
    EXPECT_EQ(std::u16string(font), std::u16string(49, u'F'));
    ASSERT_EQ(GetFontSize(path.c_str(), &size), 1);
    ASSERT_EQ(GetLineSpace(path.c_str(), &line), 1);
    ASSERT_EQ(GetCharacterSpace(path.c_str(), &character), 1);
    EXPECT_EQ(std::tuple(size, line, character), std::tuple(24, 2, 2));
    EXPECT_EQ(GetDispMode(path.c_str()), 6);

    // The eBook writer keeps bit 0 of the display mode only.
    ASSERT_EQ(WriteTextBook(dir.U16("t.txt"), dir.U16("e.qbk"), args, true), 1);
    EXPECT_EQ(GetDispMode(dir.U16("e.qbk").c_str()), 0);
}

TEST(TextBook, SetTxtParamterAndChangeSpaceEditInPlace) {
    ScratchDir dir;
    WriteBytes(dir / "t.txt", Raw("some text"));
    WriteBytes(dir / "m.mp3", PatternBytes(1000));
    TextBookArgs args;
    args.bookName = std::u16string(90, u'n');
    args.musicType = 1;
    args.music = nullptr;
    const std::u16string music = dir.U16("m.mp3");
    args.music = music.c_str();
    ASSERT_EQ(WriteTextBook(dir.U16("t.txt"), dir.U16("b.qbk"), args), 1);
    const std::u16string path = dir.U16("b.qbk");
    const Bytes before = ReadBytes(dir / "b.qbk");

    // The last argument is the book type, cut to its low byte: 0x1FE is stored as 0xFE.
    ASSERT_EQ(SetTxtParamter(path.c_str(), u"New", 38, 0, 5, 7, 0x1FE), 1);
    char16_t name[100];
    int value = 0;
    GetBookName(path.c_str(), name);
    EXPECT_EQ(std::u16string(name), u"New");
    GetBookType(path.c_str(), &value);
    EXPECT_EQ(value, 0xFE);
    GetFontSize(path.c_str(), &value);
    EXPECT_EQ(value, 38);
    EXPECT_EQ(GetDispMode(path.c_str()), 0);
    ASSERT_EQ(ChangeSpace(path.c_str(), 11, 12), 1);
    GetCharacterSpace(path.c_str(), &value);
    EXPECT_EQ(value, 11);
    GetLineSpace(path.c_str(), &value);
    EXPECT_EQ(value, 12);
    // The count below is exact: the name field runs from 114 to 314, 200 bytes, and the three
    // characters of New take 6, leaving 194 zeros.
    const Bytes after = ReadBytes(dir / "b.qbk");
    // The whole name field was cleared; the block sits after the music (356 + 1000).
    EXPECT_EQ(std::count(after.begin() + 114 + 6, after.begin() + 314, 0), 194);
    EXPECT_EQ(Le32(after, 1356 + 104), 11);
    EXPECT_EQ(Le32(after, 1356 + 108), 38);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin() + 1356 + 116, before.end(), after.begin() + 1356 + 116));

    // The text colour lives in the block's field written as -1 ("none"); only it changes.
    ASSERT_EQ(GetTextColor(path.c_str(), &value), 1);
    EXPECT_EQ(value, -1);
    ASSERT_EQ(SetTextColor(path.c_str(), 0x7F1060E0), 1);  // the top byte is no part of a colour
    ASSERT_EQ(GetTextColor(path.c_str(), &value), 1);
    EXPECT_EQ(value, 0x001060E0);
    const Bytes coloured = ReadBytes(dir / "b.qbk");
    EXPECT_EQ(Le32(coloured, 1356 + 116), 0x001060E0);
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + 1356 + 116, coloured.begin()));
    EXPECT_TRUE(std::equal(after.begin() + 1356 + 120, after.end(), coloured.begin() + 1356 + 120));
    // -1 must be kept whole: masked like other colours it would become 0x00FFFFFF, a real colour
    // instead of none.
    ASSERT_EQ(SetTextColor(path.c_str(), -1), 1);
    EXPECT_EQ(ReadBytes(dir / "b.qbk"), after) << "no colour is the field as written";
}

TEST(TextBook, EditsRefuseFilesThatAreNoTextBooks) {
    ScratchDir dir;
    WriteBytes(dir / "movie", PatternBytes(3000));
    ASSERT_EQ(
        TarSingleFile(dir.U16("movie").c_str(), dir.U16("s.qbk").c_str(), 0, nullptr, nullptr, 4),
        1);
    WriteBytes(dir / "plain", PatternBytes(3000, 2));
    // One is a real book but a movie, the other no book at all; both must be refused alike and
    // stay byte for byte the same.
    for (const char* name : {"s.qbk", "plain"}) {
        const Bytes before = ReadBytes(dir / name);
        const std::u16string path = dir.U16(name);
        int value = 0;
        EXPECT_EQ(SetTxtParamter(path.c_str(), u"x", 1, 1, 1, 1, 1), 0) << name;
        EXPECT_EQ(ChangeSpace(path.c_str(), 1, 1), 0) << name;
        EXPECT_EQ(SetTextColor(path.c_str(), 0xFF), 0) << name;
        EXPECT_EQ(GetTextColor(path.c_str(), &value), 0) << name;
        EXPECT_EQ(GetFontSize(path.c_str(), &value), 0) << name;
        EXPECT_EQ(GetDispMode(path.c_str()), 0) << name;
        EXPECT_EQ(ReadBytes(dir / name), before) << name;
    }
}

TEST(TextBook, PicturesAndMusicInTheirOrder) {
    ScratchDir dir;
    WriteBytes(dir / "t.txt", Raw("text"));
    const Bytes items[] = {PatternBytes(300, 1), PatternBytes(301, 2), PatternBytes(302, 3),
                           PatternBytes(303, 4)};
    const char* names[] = {"cover", "back", "left", "right"};
    for (int i = 0; i < 4; ++i) WriteBytes(dir / names[i], items[i]);
    const Bytes music = PatternBytes(1000, 5);
    WriteBytes(dir / "m.mp3", music);
    const std::u16string paths[] = {dir.U16("cover"), dir.U16("back"), dir.U16("left"),
                                    dir.U16("right"), dir.U16("m.mp3")};
    TextBookArgs args;
    args.cover = paths[0].c_str();
    args.backCover = paths[1].c_str();
    args.backgroundLeft = paths[2].c_str();
    args.backgroundRight = paths[3].c_str();
    args.musicType = 9;
    args.music = paths[4].c_str();
    args.fontSize = 26;
    ASSERT_EQ(WriteTextBook(dir.U16("t.txt"), dir.U16("b.qbk"), args), 1);

    const Bytes book = ReadBytes(dir / "b.qbk");
    const auto header = ombrevix::ReadBookHeader(dir / "b.qbk");
    // The four pictures give 0x0E, as in the AllFour row below; the other 0x11 comes from the
    // music and the default reading direction.
    EXPECT_EQ(header->Flags(), 0x1F);
    EXPECT_EQ(Le32(book, 348), 9);
    EXPECT_EQ(Le32(book, 352), 1000);
    EXPECT_TRUE(std::equal(music.begin(), music.end(), book.begin() + 356));
    // The block is 144 bytes, ending with four lengths at +128, so the first picture starts at
    // 1500.
    std::size_t at = 1356 + 144;  // the block sits at 356 + music length
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Le32(book, 1356 + 128 + 4 * i), 300 + i);
        EXPECT_TRUE(std::equal(items[i].begin(), items[i].end(),
                               book.begin() + static_cast<std::ptrdiff_t>(at)));
        at += items[i].size();
    }
    // The pictures take 1206 bytes, so at is 2706; the text is 8 bytes padded to 16, which ends
    // the book at 2722.
    EXPECT_EQ(book.size(), at + 16);

    const std::u16string path = dir.U16("b.qbk");
    int size = 0;
    ASSERT_EQ(GetFontSize(path.c_str(), &size), 1);
    EXPECT_EQ(size, 26);
    EXPECT_EQ(GetMusicType(path.c_str()), 9);
    EXPECT_EQ(GetMusicLen(path.c_str()), 1000);
    ASSERT_EQ(GetMusic(path.c_str(), dir.U16("m.out").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir / "m.out"), music);
    ASSERT_EQ(GetCoverImage(path.c_str(), dir.U16("c.out").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir / "c.out"), items[0]);
    ASSERT_EQ(GetBackCoverImage(path.c_str(), dir.U16("b.out").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir / "b.out"), items[1]);
    ASSERT_EQ(GetBackgroundImage(path.c_str(), dir.U16("l.out").c_str(), dir.U16("r.out").c_str()),
              1);
    EXPECT_EQ(ReadBytes(dir / "l.out"), items[2]);
    EXPECT_EQ(ReadBytes(dir / "r.out"), items[3]);
    // The result counts stored bytes, padding included, while the output gets the byte order mark
    // and the text without its trailing zeros.
    ASSERT_EQ(NewGetData(path.c_str(), dir.U16("t.out").c_str(), 0, 16), 16);
    EXPECT_EQ(ReadBytes(dir / "t.out"), Raw("\xFF\xFE"
                                            "t\0e\0x\0t\0"));
}

namespace {

// Which picture paths are given (an existing file, a missing one, or none) and what is kept.
struct PairCase {
    const char* name;
    const char* given[4];  // "ok", "missing" or nullptr; cover, back, left, right
    std::int32_t lengths[4];
    // Bit 0x02 goes with the cover, 0x04 with the back cover and 0x08 with the right background
    // half; a left half alone sets none.
    std::uint8_t flags;
    std::size_t messages;
};

class PicturePairs : public ::testing::TestWithParam<PairCase> {};

}  // namespace

TEST_P(PicturePairs, AFailingHalfDropsItsPartner) {
    const auto& c = GetParam();
    ScratchDir dir;
    WriteBytes(dir / "t.txt", Raw("text"));
    std::u16string paths[4];
    // Pointers into paths, left null where the row gives no picture. That is not the same as a
    // missing file: null is skipped without a message.
    const char16_t* args[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (c.given[i] == nullptr) continue;
        const std::string name = std::string("pic") + std::to_string(i);
        if (std::string(c.given[i]) == "ok") WriteBytes(dir / name, PatternBytes(100 + i, i));
        paths[i] = dir.U16(name);
        args[i] = paths[i].c_str();
    }
    TextBookArgs a;
    // Clears the default direction flag, so the flags byte holds the picture bits alone.
    a.readDirection = 0;
    a.cover = args[0];
    a.backCover = args[1];
    a.backgroundLeft = args[2];
    a.backgroundRight = args[3];
    MessageCapture capture;
    // A picture that cannot be read costs the book its pair, not its creation: the result is still
    // 1.
    ASSERT_EQ(WriteTextBook(dir.U16("t.txt"), dir.U16("b.qbk"), a), 1);
    EXPECT_EQ(capture.Messages().size(), c.messages);
    const Bytes book = ReadBytes(dir / "b.qbk");
    std::size_t total = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Le32(book, 348 + 128 + 4 * i), c.lengths[i]) << i;
        total += static_cast<std::size_t>(c.lengths[i]);
    }
    EXPECT_EQ(ombrevix::ReadBookHeader(dir / "b.qbk")->Flags(), c.flags);
    // No music, so the block is at 348. For AllFour the pictures add 406 bytes: 348 + 144 + 406 +
    // 16 = 914.
    EXPECT_EQ(book.size(), 348 + 144 + total + 16);
    // The background is only handed out when both halves are stored.
    const bool both = c.lengths[2] != 0 && c.lengths[3] != 0;
    EXPECT_EQ(
        GetBackgroundImage(dir.U16("b.qbk").c_str(), dir.U16("l").c_str(), dir.U16("r").c_str()),
        both ? 1 : 0);
    EXPECT_EQ(std::filesystem::exists(dir / "l"), both);
}

// Cover and back cover form one pair, the background halves the other, and each pair fails by
// itself: in LeftFailureSkipsRight the cover keeps its 100 bytes. A null partner is no failure, so
// BackCoverAlone stores 101 bytes; a missing file is one, whichever half it is.
INSTANTIATE_TEST_SUITE_P(
    Writers, PicturePairs,
    ::testing::Values(
        PairCase{"AllFour", {"ok", "ok", "ok", "ok"}, {100, 101, 102, 103}, 0x0E, 0},
        PairCase{
            "BackCoverFailureDropsCover", {"ok", "missing", nullptr, nullptr}, {0, 0, 0, 0}, 0, 1},
        PairCase{
            "CoverFailureSkipsBackCover", {"missing", "ok", nullptr, nullptr}, {0, 0, 0, 0}, 0, 1},
        PairCase{"BackCoverAlone", {nullptr, "ok", nullptr, nullptr}, {0, 101, 0, 0}, 0x04, 0},
        PairCase{"RightHalfAlone", {nullptr, nullptr, nullptr, "ok"}, {0, 0, 0, 103}, 0x08, 0},
        PairCase{"LeftHalfAlone", {nullptr, nullptr, "ok", nullptr}, {0, 0, 102, 0}, 0, 0},
        PairCase{"RightFailureDropsLeft", {nullptr, nullptr, "ok", "missing"}, {0, 0, 0, 0}, 0, 1},
        PairCase{
            "LeftFailureSkipsRight", {"ok", nullptr, "missing", "ok"}, {100, 0, 0, 0}, 0x02, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextBook, WriterFailures) {
    ScratchDir dir;
    MessageCapture capture;
    EXPECT_EQ(WriteTextBook(dir.U16("missing.txt"), dir.U16("b.qbk")), 0);
    EXPECT_EQ(capture.Messages().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "b.qbk"));
    WriteBytes(dir / "t.txt", Raw("text"));
    EXPECT_EQ(WriteTextBook(dir.U16("t.txt"), dir.U16("no/such/folder/b.qbk")), 0);
    // The book may not replace its own text.
    EXPECT_EQ(WriteTextBook(dir.U16("t.txt"), dir.U16("t.txt")), 0);
    // A refusal that came only after opening the target for writing would have emptied the source.
    EXPECT_EQ(ReadBytes(dir / "t.txt"), Raw("text"));
}

TEST(TextBook, ReadingTheTextBack) {
    ScopedEnv language("LC_ALL", "zh_CN.UTF-8");
    ScratchDir dir;
    const std::u16string text = u"0123456789abcdefghij中文";  // 22 characters, 48 stored bytes
    Bytes file = Raw("\xFF\xFE");
    const Bytes body = Utf16Bytes(text);
    file.insert(file.end(), body.begin(), body.end());
    WriteBytes(dir / "t.txt", file);
    ASSERT_EQ(WriteTextBook(dir.U16("t.txt"), dir.U16("b.qbk")), 1);
    const std::u16string path = dir.U16("b.qbk");
    // Reads a range, given in stored bytes, through NewGetData and returns its result with the
    // decoded text. The first two output bytes are the mark and are cut off; the output is removed
    // so that no call can find the one before it.
    const auto read = [&](int offset, int count) {
        const int result = NewGetData(path.c_str(), dir.U16("o").c_str(), offset, count);
        const Bytes out = ReadBytes(dir / "o");
        std::filesystem::remove(dir / "o");
        return std::pair(result,
                         out.size() < 2 ? u"" : FromUtf16Bytes(Bytes(out.begin() + 2, out.end())));
    };
    // The count is cut to what is stored: 4800 asked, 48 given, 4 of them padding that does not
    // reach the output.
    EXPECT_EQ(read(0, 4800), std::pair(48, text));
    EXPECT_EQ(read(16, 16), std::pair(16, std::u16string(u"89abcdef")));
    // 16 bytes are left from here: six characters are 12 and the padding is 4.
    EXPECT_EQ(read(32, 100), std::pair(16, text.substr(16)));
    EXPECT_EQ(read(48, 16), std::pair(0, std::u16string()));
    EXPECT_EQ(read(-16, 16), std::pair(0, std::u16string()));
    // An offset at or past the end still makes the output: FF FE alone, or nothing at all.
    for (const int offset : {48, 4800}) {
        EXPECT_EQ(NewGetData(path.c_str(), dir.U16("o").c_str(), offset, 16), 0);
        EXPECT_EQ(ReadBytes(dir / "o"), Raw("\xFF\xFE"));
        EXPECT_EQ(GetData(path.c_str(), dir.U16("e").c_str(), offset, 16), 0);
        EXPECT_TRUE(std::filesystem::exists(dir / "e"));
        EXPECT_TRUE(ReadBytes(dir / "e").empty());
    }
    // GetData converts to the reader's code page (GBK here).
    ASSERT_EQ(GetData(path.c_str(), dir.U16("g").c_str(), 32, 16), 16);
    // GetData writes no byte order mark, and its result is again in stored bytes: 16, though 8
    // bytes come out.
    EXPECT_EQ(ReadBytes(dir / "g"), Raw("ghij\xD6\xD0\xCE\xC4"));
}

namespace {

// writer and system are the language ids of the system that made the book and of the one reading
// it; traditional is the flag kept in the book. In the table, older makes a 0x0404 writer's flag 0
// act like 1. An expected nullopt means that the combination has no conversion.
struct ConversionCase {
    const char* name;
    std::uint16_t writer, system;
    int traditional;
    bool older;
    std::optional<std::string> expected;
};

class ReaderConversion : public ::testing::TestWithParam<ConversionCase> {};

// 汉 (simplified) has no Big5 form; 漢 (traditional) is in both GBK and Big5.
constexpr char16_t kText[] = u"汉漢A";
const std::string kGbk =
    "\xBA\xBA\x9D\x68"
    "A";  // 汉漢A in GBK
// Here BA BA is 漢 turned into 汉, not the first character, which the step through Big5 had already
// made a question mark.
const std::string kGbkSimplified =
    "?\xBA\xBA"
    "A";  // ?汉A: 汉 was lost in Big5
const std::string kBig5 =
    "?\xBA\x7E"
    "A";  // ?漢A
const std::string kBig5Traditional =
    "\xBA\x7E\xBA\x7E"
    "A";  // 漢漢A

}  // namespace

TEST_P(ReaderConversion, Table) {
    const auto& c = GetParam();
    EXPECT_EQ(ombrevix::ReaderMultibyteText(kText, c.writer, c.system, c.traditional, c.older),
              c.expected);
}

// For a 0x0804 writer, flag 0 gives each Chinese reader its own code page, while flag 1 takes the
// text through Big5 to simplified GBK on a simplified system and gives plain GBK on a traditional
// one. A 0x0404 writer gives Big5 on its own system even with flag 7; on a simplified system flag
// 1 gives the simplified GBK form and flag 0 plain Big5. The English rows and flag 2 have no
// conversion.
INSTANTIATE_TEST_SUITE_P(
    GetData, ReaderConversion,
    ::testing::Values(
        ConversionCase{"SimplifiedOnSimplified", 0x0804, 0x0804, 0, false, kGbk},
        ConversionCase{"TraditionalSetupOnSimplified", 0x0804, 0x0804, 1, false, kGbkSimplified},
        ConversionCase{"SimplifiedOnTraditional", 0x0804, 0x0404, 0, false, kBig5Traditional},
        ConversionCase{"TraditionalSetupOnTraditional", 0x0804, 0x0404, 1, false, kGbk},
        ConversionCase{"TaiwanFlaggedOnSimplified", 0x0404, 0x0804, 1, false, kGbkSimplified},
        ConversionCase{"TaiwanOnSimplified", 0x0404, 0x0804, 0, false, kBig5},
        ConversionCase{"TaiwanOnTaiwan", 0x0404, 0x0404, 7, false, kBig5},
        ConversionCase{"OlderTaiwanOnSimplifiedIgnoresFlag", 0x0404, 0x0804, 0, true,
                       kGbkSimplified},
        ConversionCase{"EnglishWriter", 0x0409, 0x0804, 0, false, std::nullopt},
        ConversionCase{"EnglishReader", 0x0804, 0x0409, 0, false, std::nullopt},
        ConversionCase{"UnknownFlag", 0x0804, 0x0804, 2, false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextBook, GetDataFollowsTheReadingSystem) {
    ScratchDir dir;
    WriteBytes(dir / "t.txt", Raw("\xEF\xBB\xBF\xE6\xB1\x89\xE6\xBC\xA2"
                                  "A"));  // 汉漢A
    {
        // Ends before reading, so that the stored language and not the environment tells the
        // reader who wrote the book.
        ScopedEnv writer("LC_ALL", "zh_CN.UTF-8");
        ASSERT_EQ(WriteTextBook(dir.U16("t.txt"), dir.U16("b.qbk")), 1);
    }
    const std::u16string path = dir.U16("b.qbk"), out = dir.U16("o");
    {
        ScopedEnv reader("LC_ALL", "zh_TW.UTF-8");
        ASSERT_EQ(GetData(path.c_str(), out.c_str(), 0, 16), 16);
        EXPECT_EQ(ReadBytes(dir / "o"), Raw(kBig5Traditional));
    }
    ScopedEnv reader("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ(GetData(path.c_str(), out.c_str(), 0, 16), 0);  // no conversion known
    // The output path is the same as before, so the old content must be gone even though the call
    // gives 0.
    EXPECT_TRUE(ReadBytes(dir / "o").empty());
}

namespace {
struct OlderCase {
    const char* name;
    int version;
    int displayMode;  // what GetDispMode answers
    int coverResult;  // GetCoverImage
};
class OlderBooks : public ::testing::TestWithParam<OlderCase> {};
}  // namespace

TEST_P(OlderBooks, ReadBackAsWritten) {
    const auto& c = GetParam();
    ScopedEnv reader("LC_ALL", "zh_TW.UTF-8");
    ScratchDir dir;
    const Bytes cover = PatternBytes(77);
    // Both versions are built with the same arguments, cover included, yet 103 answers 0 for the
    // display mode and gives no cover.
    WriteBytes(dir / "old.qbk", OlderTextBook(c.version, u"舊書 old", 0x0404, 0, 1, cover));
    const std::u16string path = dir.U16("old.qbk");
    EXPECT_EQ(GetQBKVersion(path.c_str()), c.version);
    EXPECT_EQ(GetDispMode(path.c_str()), c.displayMode);
    int size = 0;
    ASSERT_EQ(GetFontSize(path.c_str(), &size), 1);
    EXPECT_EQ(size, 26);
    char16_t font[50];
    ASSERT_EQ(GetFontName(path.c_str(), font), 1);
    EXPECT_EQ(std::u16string(font), u"MingLiU");
    ASSERT_EQ(NewGetData(path.c_str(), dir.U16("t").c_str(), 0, 16), 16);
    EXPECT_EQ(FromUtf16Bytes(ReadBytes(dir / "t")), u"\uFEFF舊書 old");
    ASSERT_EQ(GetData(path.c_str(), dir.U16("g").c_str(), 0, 16), 16);
    EXPECT_EQ(ReadBytes(dir / "g"), Raw("\xC2\xC2\xAE\xD1 old"));  // Big5
    EXPECT_EQ(GetCoverImage(path.c_str(), dir.U16("c").c_str()), c.coverResult);
    EXPECT_EQ(std::filesystem::exists(dir / "c"), c.coverResult == 1);
    if (c.coverResult == 1) {
        EXPECT_EQ(ReadBytes(dir / "c"), cover);
    }
    EXPECT_EQ(GetBackCoverImage(path.c_str(), dir.U16("b").c_str()), 0);
    EXPECT_EQ(GetBackgroundImage(path.c_str(), dir.U16("l").c_str(), dir.U16("r").c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, OlderBooks,
                         ::testing::Values(OlderCase{"Version103", 103, 0, 0},
                                           OlderCase{"Version104", 104, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextBook, ReadersSkipAPageIndex) {
    ScratchDir dir;
    WriteBytes(dir / "t.txt", Raw("0123456789abcdefghij"));
    ASSERT_EQ(WriteTextBook(dir.U16("t.txt"), dir.U16("b.qbk")), 1);
    Bytes book = ReadBytes(dir / "b.qbk");
    // An index of 2 + 1 + 1 page offsets at the text start, as the device copy inserts it.
    Bytes index(16 + 4 * 4, 0);
    // Marker, three counts of 4 bytes, then the offsets from 16 on: 0, 32, 0 and 0. The counts 2,
    // 1 and 1 match the four entries, 32 bytes in all.
    PutLe32(index, 0, ombrevix::kPageIndexMarker);
    PutLe32(index, 4, 2);
    PutLe32(index, 8, 1);
    PutLe32(index, 12, 1);
    PutLe32(index, 20, 32);
    // The length in the header stays at 48 and goes on counting the text alone, so a reader has to
    // step over the 32 bytes before it applies an offset.
    book.insert(book.begin() + static_cast<std::ptrdiff_t>(TextStart105(book)), index.begin(),
                index.end());
    WriteBytes(dir / "i.qbk", book);
    const std::u16string path = dir.U16("i.qbk");
    ASSERT_EQ(NewGetData(path.c_str(), dir.U16("o").c_str(), 0, 48), 48);
    EXPECT_EQ(FromUtf16Bytes(ReadBytes(dir / "o")), u"\uFEFF0123456789abcdefghij");
    // Later offsets count from the text, not from the index.
    ASSERT_EQ(NewGetData(path.c_str(), dir.U16("o").c_str(), 16, 16), 16);
    EXPECT_EQ(FromUtf16Bytes(ReadBytes(dir / "o")), u"\uFEFF89abcdef");
}
