#include <gtest/gtest.h>

#include "text_source.h"

struct TextCase {
    const char* name;
    std::string bytes;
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
