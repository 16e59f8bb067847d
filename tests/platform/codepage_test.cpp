#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/codepage.h"
#include "platform/text.h"
#include "test_support.h"

using testing_support::ScopedEnv;

TEST(CodePage, DecodesGbkAndBig5) {
    // "中文" in GBK and in Big5.
    EXPECT_EQ(platform::DecodeCodePage("\xD6\xD0\xCE\xC4", 936).value(), u"中文");
    EXPECT_EQ(platform::DecodeCodePage("\xA4\xA4\xA4\xE5", 950).value(), u"中文");
    EXPECT_FALSE(platform::DecodeCodePage("abc", 12345).has_value());
}

TEST(CodePage, UndecodableSequencesBecomeReplacementCharactersAndDecodingGoesOn) {
    const struct {
        std::string_view bytes;
        int codePage;
        std::u16string_view text;
    } cases[] = {
        {"ab\xD6", 936, u"ab\uFFFD"},                                  // lead byte cut off
        {"AB\x81 \xCD\xFF\xEF", 936, u"AB\uFFFD \uFFFD\uFFFD\uFFFD"},  // bad trail keeps a space
        {"\xFF\xD6\xD0z", 936, u"\uFFFD中z"},                          // a stray 0xFF
        {"a\xA3\xC0\xA4\xA4" "b", 950, u"a\uFFFD中b"},               // unassigned Big5 pair
        {"\xFF\xA4\xA4", 950, u"\uFFFD中"},                             // not a Big5 lead byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::DecodeCodePage(c.bytes, c.codePage).value(), c.text)
            << testing::PrintToString(std::string(c.bytes));
}

TEST(CodePage, EncodingReplacesWhatThePageCannotHold) {
    EXPECT_EQ(platform::EncodeCodePage(u"中a", 936).value(), "\xD6\xD0" "a");
    // Hangul has no GBK form; an emoji (a surrogate pair) is one "?".
    EXPECT_EQ(platform::EncodeCodePage(u"x\uAC00y\U0001F600z", 936).value(), "x?y?z");
}

TEST(CodePage, AnsiReadsUtf8FirstThenTheLegacyPage) {
    ScopedEnv all("LC_ALL", "zh_CN.UTF-8");
    EXPECT_EQ(platform::DecodeAnsi("\xE4\xB8\xAD"), u"中");        // valid UTF-8
    EXPECT_EQ(platform::DecodeAnsi("\xD6\xD0"), u"中");            // GBK
    ScopedEnv english("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ(platform::DecodeAnsi("caf\xE9"), u"caf\u00E9");      // windows-1252
}

TEST(Utf, RoundTripsAndReplacesIllFormedInput) {
    const std::u16string text = u"a\u00E9中\U0001F600";
    EXPECT_EQ(platform::Utf8ToUtf16(platform::Utf16ToUtf8(text)), text);
    EXPECT_EQ(platform::Utf8ToUtf16("a\xC3"), u"a\uFFFD");
    EXPECT_FALSE(platform::IsValidUtf8("\xC0\xAF"));      // overlong
    EXPECT_FALSE(platform::IsValidUtf8("\xED\xA0\x80"));  // surrogate
    EXPECT_TRUE(platform::IsValidUtf8("\xF0\x9F\x98\x80"));
}

TEST(Utf, StrictConversionStopsAtTheFirstIllFormedSequence) {
    EXPECT_EQ(platform::Utf8ToUtf16UntilIllFormed("ab\xE4\xB8\xAD" "cd"), u"ab中cd");
    EXPECT_EQ(platform::Utf8ToUtf16UntilIllFormed("ab\xFF" "cd"), u"ab");
    EXPECT_EQ(platform::Utf8ToUtf16UntilIllFormed("ab\xE4\xB8"), u"ab");  // truncated
    EXPECT_EQ(platform::Utf8ToUtf16UntilIllFormed("a\xED\xA0\x80z"), u"a");  // surrogate
}

// The converter itself, a buffer at a time, each character it cannot hold (or a surrogate
// pair, or a lone surrogate) written as "?": what the GBK and Big5 tables must give.
std::string ConverterReference(std::u16string_view text, const char* page) {
    iconv_t converter = iconv_open(page, "UTF-16LE");
    std::string out;
    char buffer[4096];
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    std::size_t inLeft = text.size() * 2;
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof(buffer);
        const std::size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (result != static_cast<std::size_t>(-1)) break;
        if (error == E2BIG) continue;
        out.push_back('?');
        char16_t unit, low = 0;
        std::memcpy(&unit, in, 2);
        if (inLeft >= 4) std::memcpy(&low, in + 2, 2);
        const std::size_t skip = unit >= 0xD800 && unit <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF ? 4 : 2;
        in += std::min(skip, inLeft);
        inLeft -= std::min(skip, inLeft);
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(converter);
    return out;
}

// Every unit of the first plane, pairs, lone surrogates (one at the very end): the table gives
// the converter's bytes.
TEST(CodePage, EncodingTablesGiveTheConvertersBytes) {
    std::u16string text;
    for (std::uint32_t unit = 1; unit < 0x10000; unit += unit < 0xD7F0 || unit > 0xE000 ? 1 : 7)
        text.push_back(static_cast<char16_t>(unit));
    text += u"a\U00020000b\xD840z\xDC00\u4E2D\xD840";
    const struct {
        int codePage;
        const char* page;
    } pages[] = {{platform::kCodePageGbk, "CP936"}, {platform::kCodePageBig5, "CP950"}};
    for (const auto& page : pages)
        EXPECT_EQ(platform::EncodeCodePage(text, page.codePage).value(),
                  ConverterReference(text, page.page))
            << page.page;
}
