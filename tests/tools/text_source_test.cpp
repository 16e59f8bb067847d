/*
 * Runs two tables of byte strings through the decoding of text into UTF-16. Rows of the first go
 * to qbk::DecodeText, which must give the expected text and encoding name, or fail with a message.
 * Rows of the second are written to a scratch file and read by qbk::StreamUtf8Text, whose output
 * file, unit count and first NUL are then held against DecodeText on the same bytes. The whole
 * decoding is thus the reference for the streamed one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "test_support.h"
#include "text_source.h"

struct TextCase {
    const char* name;
    // The UTF-16 rows contain NUL bytes, so they pass a length to std::string; a bare literal
    // would end at its first NUL.
    std::string bytes;
    // Encoding name passed to DecodeText; rows that leave it empty rely on detection. The reported
    // spelling can differ by route: forced "big5" gives "BIG5", detection gives "Big5".
    std::string forced;
    std::u16string text;  // empty with encoding "" means: must fail
    std::string encoding;
};
// Test names show the row name, not the bytes of the row.
void PrintTo(const TextCase& row, std::ostream* out) { *out << row.name; }


class DecodeTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DecodeTextTest, DetectsAndDecodes) {
    const auto& c = GetParam();
    std::string error;
    const auto decoded = qbk::DecodeText(c.bytes, c.forced, false, error);
    if (c.encoding.empty()) {
        EXPECT_FALSE(decoded);
        EXPECT_FALSE(error.empty());
        return;
    }
    // Stops the test here on failure, as the next lines dereference decoded.
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->text, c.text);
    EXPECT_EQ(decoded->encoding, c.encoding);
}

// A few lines of Chinese prose, long enough for detection.

INSTANTIATE_TEST_SUITE_P(
    Table, DecodeTextTest,
    ::testing::Values(
        TextCase{"utf16le_mark", std::string("\xFF\xFE" "A\0B\0", 6), "", u"AB", "UTF-16LE"},
        TextCase{"utf16be_mark", std::string("\xFE\xFF\0A\0B", 6), "", u"AB", "UTF-16BE"},
        TextCase{"utf8_mark", "\xEF\xBB\xBF\xE4\xB8\xAD", "", u"中", "UTF-8"},
        TextCase{"utf8_plain", "caf\xC3\xA9", "", u"café", "UTF-8"},
        TextCase{"gbk", "\xB5\xDA\xD2\xBB\xD5\xC2 \xB4\xBA\xCC\xEC\xC0\xB4\xC1\xCB\xA3\xAC\xD0\xA1\xBA\xD3"
                        "\xC0\xEF\xB5\xC4\xB1\xF9\xC2\xFD\xC2\xFD\xC8\xDA\xBB\xAF\xC1\xCB\xA1\xA3",
                 "", u"第一章 春天来了，小河里的冰慢慢融化了。", "GB18030"},
        TextCase{"forced_big5", "\xA4\xA4\xA4\xE5", "big5", u"中文", "BIG5"},
        TextCase{"big5_short", "\xAC\xF5\xBC\xD3\xB9\xDA", "", u"紅樓夢", "Big5"},
        TextCase{"western", "caf\xE9 cr\xE8me", "", u"café crème", "windows-1252"},
        TextCase{"forced_wrong", "\xFF\xFF\xFF", "utf-8", u"", ""},
        TextCase{"gbk_bad_byte", "\xC4\xE3\xBA\xC3\xFF", "", u"", ""},
        TextCase{"utf16_odd_byte", std::string("\xFF\xFE" "A\0B", 5), "", u"", ""}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// The part StreamUtf8Text reads at a time; rows put sequences across its end.
constexpr std::size_t kPart = std::size_t{1} << 18;

struct StreamCase {
    const char* name;
    std::string bytes;
    // A false row makes no claim about DecodeText: utf16_mark starts with a UTF-16 mark, yet the
    // stream must return no value for it.
    bool streams;  // valid UTF-8 throughout: read a part at a time
};
void PrintTo(const StreamCase& row, std::ostream* out) { *out << row.name; }

// ASCII up to offset, then tail.
std::string At(std::size_t offset, const std::string& tail) { return std::string(offset, 'a') + tail; }

class StreamUtf8TextTest : public ::testing::TestWithParam<StreamCase> {};

// A text read a part at a time gives the same UTF-16 and the same first NUL as one decoded
// whole; anything that is not valid UTF-8 to its end is left to the whole decoding.
TEST_P(StreamUtf8TextTest, AgreesWithTheWholeDecoding) {
    const auto& c = GetParam();
    testing_support::ScratchDir dir;
    testing_support::WriteBytes(dir / "in.txt", std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end()));
    platform::File in, out;
    ASSERT_TRUE(in.Open(dir / "in.txt", platform::File::Mode::Read));
    ASSERT_TRUE(out.Open(dir / "out", platform::File::Mode::CreateTruncate));
    const auto streamed = qbk::StreamUtf8Text(in, out);
    // Closed before the file is read back below, so that everything written has reached it.
    out.Close();
    std::string error;
    const auto whole = qbk::DecodeText(c.bytes, "", false, error);
    ASSERT_EQ(streamed.has_value(), c.streams);
    // For a row that does not stream, whatever was written to the output is not checked.
    if (!c.streams) return;
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->encoding, "UTF-8");
    const auto written = testing_support::ReadBytes(dir / "out");
    // The output holds two bytes a unit, low byte first, with no mark: 2D 4E becomes 0x2D | 0x4E
    // << 8 = 0x4E2D.
    std::u16string text(written.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(written[2 * i] | written[2 * i + 1] << 8);
    // Compared as a bool so that a failure does not print both texts, some 262,000 units each in
    // the rows around a part's end.
    EXPECT_TRUE(text == whole->text) << "the streamed text differs";
    EXPECT_EQ(streamed->units, whole->text.size());
    // The position counts UTF-16 units from the start of the whole text, not of a part: in
    // nul_in_the_second_part it is kPart + 6, after kPart + 5 letters and the "x".
    const auto nul = whole->text.find(u'\0');
    EXPECT_EQ(streamed->nul, nul == std::u16string::npos ? std::nullopt : std::optional<std::size_t>(nul));
}

// The offsets place a sequence against the part's end. From kPart - 1, three bytes split one and
// two; from kPart - 2, four bytes split two and two and become a surrogate pair; from kPart - 3,
// three bytes fill the part exactly and the file ends with it.
INSTANTIATE_TEST_SUITE_P(
    Table, StreamUtf8TextTest,
    ::testing::Values(
        StreamCase{"empty", "", true},
        StreamCase{"plain", "caf\xC3\xA9 \xE4\xB8\xAD", true},
        StreamCase{"mark", "\xEF\xBB\xBF\xE4\xB8\xAD", true},
        StreamCase{"only_the_mark", "\xEF\xBB\xBF", true},
        StreamCase{"mark_after_mark_dropped", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", true},
        StreamCase{"three_bytes_across_parts", At(kPart - 1, "\xE4\xB8\xAD" "b"), true},
        StreamCase{"four_bytes_across_parts", At(kPart - 2, "\xF0\x9F\x98\x80" "b"), true},
        StreamCase{"sequence_ends_a_part", At(kPart - 3, "\xE4\xB8\xAD"), true},
        StreamCase{"nul_in_the_second_part", At(kPart + 5, std::string("x\0y", 3)), true},
        StreamCase{"bad_byte_in_the_second_part", At(kPart + 5, "\xFF"), false},
        StreamCase{"bad_byte_at_a_part_end", At(kPart - 1, "\x80" "abcd"), false},
        StreamCase{"cut_by_the_end", At(10, "\xE4\xB8"), false},
        StreamCase{"surrogate", "a\xED\xA0\x80", false},
        StreamCase{"gbk", "\xC4\xE3\xBA\xC3\xCA\xC0\xBD\xE7", false},
        StreamCase{"utf16_mark", std::string("\xFF\xFE" "A\0", 4), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
