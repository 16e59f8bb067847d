// Reading texts that carry no byte-order mark: which encoding, and where a byte does not read.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/language.h"
#include "platform/text.h"
#include "platform/text_encoding.h"
#include "test_support.h"

using platform::TextEncoding;
using testing_support::ScopedEnv;

namespace {

struct EncodingCase {
    const char* name;
    std::u16string text;
    int codePage;
    TextEncoding expected;
};
void PrintTo(const EncodingCase& row, std::ostream* out) { *out << row.name; }

const std::u16string kSimplifiedProse =
    u"第一章 春天来了，小河里的冰慢慢融化了。孩子们在河边玩耍，老人坐在门口晒太阳，说起当年的事情。";
const std::u16string kTraditionalProse =
    u"第一章 春天來了，小河裡的冰慢慢融化了。孩子們在河邊玩耍，老人坐在門口曬太陽，說起當年的事情。";

const char* const kLocales[] = {"C.UTF-8", "en_US.UTF-8", "zh_CN.UTF-8", "zh_TW.UTF-8"};

class Detection : public ::testing::TestWithParam<EncodingCase> {};

// Whatever the system language, the text decodes to what was written.
TEST_P(Detection, ReadsTheTextUnderEveryLocale) {
    const auto& c = GetParam();
    const std::string bytes = platform::EncodeCodePage(c.text, c.codePage).value();
    for (const char* locale : kLocales) {
        ScopedEnv all("LC_ALL", locale);
        const std::uint16_t language = platform::SystemDefaultLanguageId();
        EXPECT_EQ(platform::DetectLegacyEncoding(bytes, language), c.expected) << locale;
        const platform::DecodedText decoded = platform::DecodeUnmarkedText(bytes, language);
        EXPECT_EQ(decoded.text, c.text) << locale;
        EXPECT_EQ(decoded.encoding, platform::TextEncodingName(c.expected)) << locale;
        EXPECT_EQ(decoded.badSequences, 0u) << locale;
        EXPECT_EQ(platform::DecodeAnsi(bytes), c.text) << locale;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Detection,
    ::testing::Values(
        EncodingCase{"gbkShort", u"你好世界", 936, TextEncoding::Gb18030},
        EncodingCase{"big5Short", u"紅樓夢", 950, TextEncoding::Big5},
        EncodingCase{"big5Traditional", u"繁體中文測試", 950, TextEncoding::Big5},
        EncodingCase{"gbkProse", kSimplifiedProse, 936, TextEncoding::Gb18030},
        EncodingCase{"big5Prose", kTraditionalProse, 950, TextEncoding::Big5},
        EncodingCase{"gbkMixedWithLatin", u"Chapter 1: 你好, Tom!", 936, TextEncoding::Gb18030},
        EncodingCase{"westernAccents", u"Café, naïve résumé.\n", 1252, TextEncoding::Western},
        EncodingCase{"westernGerman", u"Grüße aus Köln, schöne Äpfel", 1252, TextEncoding::Western},
        EncodingCase{"westernQuotes", u"\u201CQuoted\u201D \u2014 dash", 1252, TextEncoding::Western}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Detection, NothingChineseIsWestern) {
    for (const std::uint16_t language : {platform::kLangSimplifiedChinese, platform::kLangTraditionalChinese})
        EXPECT_EQ(platform::DetectLegacyEncoding("abc", language), TextEncoding::Western);
}

TEST(Detection, ABadByteIsPlacedAndReplaced) {
    std::string bytes = platform::EncodeCodePage(kSimplifiedProse + u"\n" + kSimplifiedProse, 936).value();
    const std::size_t at = bytes.find('\n') + 5;
    bytes.insert(at, "\xFF");
    const platform::DecodedText decoded = platform::DecodeUnmarkedText(bytes, platform::kLangEnglishUs);
    EXPECT_EQ(decoded.encoding, "GB18030");
    EXPECT_EQ(decoded.badSequences, 1u);
    EXPECT_EQ(decoded.firstBadOffset, at);
    EXPECT_EQ(decoded.firstBadLine, 2u);
    EXPECT_NE(decoded.text.find(u'\uFFFD'), std::u16string::npos);
    EXPECT_EQ(decoded.text.size(), 2 * kSimplifiedProse.size() + 2);
}

TEST(Detection, DamagedUtf8StaysUtf8) {
    std::string bytes = platform::Utf16ToUtf8(kSimplifiedProse);
    bytes.insert(9, "\xFF");
    const platform::DecodedText decoded = platform::DecodeUnmarkedText(bytes, platform::kLangSimplifiedChinese);
    EXPECT_EQ(decoded.encoding, "UTF-8");
    EXPECT_EQ(decoded.badSequences, 1u);
    EXPECT_EQ(decoded.firstBadOffset, 9u);
}

TEST(DecodeLenient, CountsCutSequencesAndKeepsWesternControls) {
    const auto cut = platform::DecodeLenient("ab\xD6", "GB18030", "GB18030").value();
    EXPECT_EQ(cut.text, u"ab\uFFFD");
    EXPECT_EQ(cut.badSequences, 1u);
    EXPECT_EQ(cut.firstBadOffset, 2u);
    EXPECT_EQ(cut.firstBadLine, 1u);
    const auto western = platform::DecodeLenient("a\x81" "b\x80", "CP1252", "windows-1252").value();
    EXPECT_EQ(western.text, u"a\u0081b\u20AC");
    EXPECT_EQ(western.badSequences, 0u);
    EXPECT_FALSE(platform::DecodeLenient("a", "NO-SUCH-SET", "x"));
}

}  // namespace
