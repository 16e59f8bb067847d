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

// The test encodes text with codePage to get its input bytes, and expected is the encoding the
// detector must name for them. Rows for code page 936 expect Gb18030, which is a superset of GBK.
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

// Each row runs under all four with the same expected result, so the language may serve as a hint
// but must not outweigh what the bytes show.
const char* const kLocales[] = {"C.UTF-8", "en_US.UTF-8", "zh_CN.UTF-8", "zh_TW.UTF-8"};

class Detection : public ::testing::TestWithParam<EncodingCase> {};

// Whatever the system language, the text decodes to what was written.
TEST_P(Detection, ReadsTheTextUnderEveryLocale) {
    const auto& c = GetParam();
    const std::string bytes = platform::EncodeCodePage(c.text, c.codePage).value();
    for (const char* locale : kLocales) {
        ScopedEnv all("LC_ALL", locale);
        // Asked for after LC_ALL is set, so that it follows the locale of this round. DecodeAnsi
        // below gets no language argument, so it too needs the locale in place first.
        const std::uint16_t language = platform::SystemDefaultLanguageId();
        EXPECT_EQ(platform::DetectLegacyEncoding(bytes, language), c.expected) << locale;
        const platform::DecodedText decoded = platform::DecodeUnmarkedText(bytes, language);
        EXPECT_EQ(decoded.text, c.text) << locale;
        EXPECT_EQ(decoded.encoding, platform::TextEncodingName(c.expected)) << locale;
        EXPECT_EQ(decoded.badSequences, 0u) << locale;
        EXPECT_EQ(platform::DecodeAnsi(bytes), c.text) << locale;
    }
}

// Short rows give the detector the least to go on: the three characters of big5Short make only six
// bytes. In westernQuotes the quotes and the dash are bytes 0x93, 0x94 and 0x97, a range that ISO
// 8859-1 leaves to control characters.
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

// Plain ASCII has no byte that speaks for a Chinese encoding, so even a Chinese system language
// must not tip the result.
TEST(Detection, NothingChineseIsWestern) {
    for (const std::uint16_t language : {platform::kLangSimplifiedChinese, platform::kLangTraditionalChinese})
        EXPECT_EQ(platform::DetectLegacyEncoding("abc", language), TextEncoding::Western);
}

TEST(Detection, ABadByteIsPlacedAndReplaced) {
    std::string bytes = platform::EncodeCodePage(kSimplifiedProse + u"\n" + kSimplifiedProse, 936).value();
    // One past the line break starts the second line, and four more bytes skip its first two
    // characters at two bytes each. The bad byte therefore lands between characters and damages
    // neither neighbour.
    const std::size_t at = bytes.find('\n') + 5;
    bytes.insert(at, "\xFF");
    const platform::DecodedText decoded = platform::DecodeUnmarkedText(bytes, platform::kLangEnglishUs);
    EXPECT_EQ(decoded.encoding, "GB18030");
    EXPECT_EQ(decoded.badSequences, 1u);
    EXPECT_EQ(decoded.firstBadOffset, at);
    // Lines are counted from 1, and the bad byte stands after the only line break before it.
    EXPECT_EQ(decoded.firstBadLine, 2u);
    EXPECT_NE(decoded.text.find(u'\uFFFD'), std::u16string::npos);
    // Two copies of the prose, plus one unit for the line break and one for the U+FFFD that
    // replaces the bad byte.
    EXPECT_EQ(decoded.text.size(), 2 * kSimplifiedProse.size() + 2);
}

TEST(Detection, DamagedUtf8StaysUtf8) {
    std::string bytes = platform::Utf16ToUtf8(kSimplifiedProse);
    // The first three characters take three bytes each, so offset 9 falls between two sequences.
    // The language passed is Chinese, yet one bad byte must not turn the whole text into GB18030.
    bytes.insert(9, "\xFF");
    const platform::DecodedText decoded = platform::DecodeUnmarkedText(bytes, platform::kLangSimplifiedChinese);
    EXPECT_EQ(decoded.encoding, "UTF-8");
    EXPECT_EQ(decoded.badSequences, 1u);
    EXPECT_EQ(decoded.firstBadOffset, 9u);
}

TEST(DecodeLenient, CountsCutSequencesAndKeepsWesternControls) {
    // 0xD6 opens a two-byte character whose second byte never comes. It counts as one bad sequence
    // at offset 2, where it starts.
    const auto cut = platform::DecodeLenient("ab\xD6", "GB18030", "GB18030").value();
    EXPECT_EQ(cut.text, u"ab\uFFFD");
    EXPECT_EQ(cut.badSequences, 1u);
    EXPECT_EQ(cut.firstBadOffset, 2u);
    EXPECT_EQ(cut.firstBadLine, 1u);
    // The literal is split because "\x81b" would be read as one longer hex escape. Byte 0x81 has
    // no character in windows-1252 and must pass through as U+0081 without being counted as bad,
    // while 0x80 is the euro sign.
    const auto western = platform::DecodeLenient("a\x81" "b\x80", "CP1252", "windows-1252").value();
    EXPECT_EQ(western.text, u"a\u0081b\u20AC");
    EXPECT_EQ(western.badSequences, 0u);
    // An unknown character set gives an empty result, not a text full of replacements.
    EXPECT_FALSE(platform::DecodeLenient("a", "NO-SUCH-SET", "x"));
}

}  // namespace

namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};
void PrintTo(const Utf8Case& row, std::ostream* out) { *out << row.name; }

class Utf8OnePass : public ::testing::TestWithParam<Utf8Case> {};

// The one-pass check and conversion agrees with the check and the lenient conversion alone,
// wherever in an ASCII run the sequence stands.
TEST_P(Utf8OnePass, AgreesWithCheckAndConversion) {
    const auto& c = GetParam();
    // The leads move the sequence across an eight-byte boundary: after 7 letters its first byte is
    // the last of a block, after 8 it opens the next one.
    for (std::size_t lead : {0, 1, 7, 8, 13}) {
        // With "tail" behind it, a cut sequence is broken by an ASCII letter and not by the end of
        // the input.
        const std::string bytes = std::string(lead, 'a') + c.bytes + "tail";
        const auto text = platform::Utf8ToUtf16IfValid(bytes);
        EXPECT_EQ(platform::IsValidUtf8(bytes), c.valid) << lead;
        // An assertion, because the branch below dereferences text.
        ASSERT_EQ(text.has_value(), c.valid) << lead;
        if (c.valid) {
            EXPECT_EQ(*text, platform::Utf8ToUtf16(bytes)) << lead;
            EXPECT_EQ(*text, platform::Utf8ToUtf16UntilIllFormed(bytes)) << lead;
        } else {
            EXPECT_NE(platform::Utf8ToUtf16(bytes).find(u'\uFFFD'), std::u16string::npos);
            // Only the leading letters may come back, which holds because each invalid row starts
            // with its ill-formed sequence. A new invalid row with good characters first would
            // fail here.
            EXPECT_EQ(platform::Utf8ToUtf16UntilIllFormed(bytes), platform::Utf8ToUtf16(std::string(lead, 'a')));
        }
    }
}

// Several rows sit on the edges of the format: F4 8F BF BF is U+10FFFF, the last scalar, and F4 90
// 80 80 would be one past it. ED A0 80 would be the surrogate U+D800, and C0 80 and E0 80 80 are
// overlong spellings of U+0000.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8OnePass,
    ::testing::Values(Utf8Case{"empty", "", true}, Utf8Case{"twoBytes", "\xC3\xA9", true},
                      Utf8Case{"threeBytes", "\xE4\xB8\xAD\xE6\x96\x87", true},
                      Utf8Case{"fourBytes", "\xF0\x9F\x98\x80", true},
                      Utf8Case{"threeBytesThenTwoAndFour", "\xE4\xB8\xAD\xC3\xA9\xE6\x96\x87\xF0\x9F\x98\x80", true},
                      Utf8Case{"overlongBeforeThreeBytes", "\xE0\x80\x80\xE4\xB8\xAD", false},
                      Utf8Case{"lastScalar", "\xF4\x8F\xBF\xBF", true},
                      Utf8Case{"overlongTwo", "\xC0\x80", false},
                      Utf8Case{"overlongThree", "\xE0\x80\x80", false},
                      Utf8Case{"surrogate", "\xED\xA0\x80", false},
                      Utf8Case{"pastLastScalar", "\xF4\x90\x80\x80", false},
                      Utf8Case{"cutThree", "\xE4\xB8", false},
                      Utf8Case{"loneTrail", "\x80", false}, Utf8Case{"fiveBytes", "\xF8\x88\x80\x80\x80", false},
                      Utf8Case{"gbkPair", "\xD6\xD0", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct PrefixCase {
    const char* name;
    std::string bytes;
    // Counted in bytes, while text is in UTF-16 units: one three-byte character before the damage
    // gives stop 3 and a text of one unit.
    std::size_t stop;   // where the decoding stops
    std::u16string text;  // what came before
};
void PrintTo(const PrefixCase& row, std::ostream* out) { *out << row.name; }

class Utf8Prefix : public ::testing::TestWithParam<PrefixCase> {};

// A run of three-byte characters ends at the first sequence that is not well-formed, however
// it is damaged, and keeps what came before.
TEST_P(Utf8Prefix, StopsAtTheFirstIllFormedSequence) {
    const auto& c = GetParam();
    // One unit per input byte is always enough room, as even a four-byte sequence gives only two
    // units. The function receives a bare pointer without a size, so the caller has to provide
    // this much.
    std::u16string out(c.bytes.size(), u'\0');
    std::size_t written = 0;
    EXPECT_EQ(platform::Utf8ToUtf16Prefix(c.bytes, out.data(), written), c.stop);
    // Cuts off the unused zero units, which would otherwise make the comparison fail.
    out.resize(written);
    EXPECT_EQ(out, c.text);
}

// The stop is the start of the damaged sequence, not the byte that breaks it: in badTrailInARun
// the letter at offset 5 is at fault, yet decoding stops at 3. Its literal is split because "a" is
// a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Prefix,
    ::testing::Values(PrefixCase{"whole", "\xE4\xB8\xAD\xE6\x96\x87", 6, u"中文"},
                      PrefixCase{"overlongInARun", "\xE4\xB8\xAD\xE0\x80\x80" "a", 3, u"中"},
                      PrefixCase{"surrogateInARun", "\xE4\xB8\xAD\xED\xA0\x80", 3, u"中"},
                      PrefixCase{"badTrailInARun", "\xE4\xB8\xAD\xE6\x96" "a", 3, u"中"},
                      PrefixCase{"cutAtTheEnd", "\xE4\xB8\xAD\xE6\x96", 3, u"中"},
                      PrefixCase{"cutFourBytes", "a\xF0\x9F\x98", 1, u"a"},
                      PrefixCase{"gbkAfterARun", "\xE4\xB8\xAD\xD6\xD0", 3, u"中"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first U+0000 wherever it stands among the four units looked at together.
TEST(FindNul, EveryPlaceAndNone) {
    // Sizes 0 to 10 cover no, one and two full groups of four units, each with various leftovers.
    for (std::size_t size = 0; size < 11; ++size) {
        std::u16string text(size, u'\u4E2D');
        EXPECT_EQ(platform::FindNul(text), std::u16string::npos) << size;
        for (std::size_t at = 0; at < size; ++at) {
            std::u16string withNul = text;
            withNul[at] = 0;
            // A second U+0000 two places on, often in the same group, shows that the first one is
            // reported.
            if (at + 2 < size) withNul[at + 2] = 0;
            EXPECT_EQ(platform::FindNul(withNul), at) << size << " " << at;
        }
    }
    // None of these units is zero, though 0x0100 and 0x0001 each contain a zero byte and the other
    // two have their top bit set. A test that worked by bytes or mishandled high bits would report
    // a false match.
    EXPECT_EQ(platform::FindNul(u"\u0100\u0001\u8000\uFFFF"), std::u16string::npos);
}

// The UTF-8 pass stops at a legacy text's first byte and the detector still reads it right; a
// long UTF-8 text damaged in its last byte stays UTF-8 with the damage placed.
TEST(DetectionStopsEarly, LongTextsReadAsWritten) {
    ScopedEnv all("LC_ALL", "C.UTF-8");
    std::u16string prose;
    while (prose.size() < 600'000) prose += kSimplifiedProse + u"\n";
    const std::string gbk = platform::EncodeCodePage(prose, platform::kCodePageGbk).value();
    const auto legacy = platform::DecodeUnmarkedText(gbk, platform::SystemDefaultLanguageId());
    EXPECT_EQ(legacy.encoding, "GB18030");
    EXPECT_EQ(legacy.text, prose);
    EXPECT_EQ(legacy.badSequences, 0u);

    std::string utf8 = platform::Utf16ToUtf8(prose);
    const auto whole = platform::DecodeUnmarkedText(utf8, platform::SystemDefaultLanguageId());
    EXPECT_EQ(whole.encoding, "UTF-8");
    EXPECT_EQ(whole.text, prose);
    // Replaces a one-byte character, so the length stays the same and the damage lies at size() -
    // 1.
    utf8.back() = '\xFF';  // the last line break
    const auto damaged = platform::DecodeUnmarkedText(utf8, platform::SystemDefaultLanguageId());
    EXPECT_EQ(damaged.encoding, "UTF-8");
    EXPECT_EQ(damaged.badSequences, 1u);
    EXPECT_EQ(damaged.firstBadOffset, utf8.size() - 1);
    // Leaves out the last unit, the only one the damage may change.
    EXPECT_EQ(damaged.text.substr(0, prose.size() - 1), prose.substr(0, prose.size() - 1));
}

}  // namespace
