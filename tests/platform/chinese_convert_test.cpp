#include "platform/chinese_convert.h"

#include <gtest/gtest.h>

TEST(ChineseConvert, MapsCharactersBothWays) {
    EXPECT_EQ(platform::ToSimplifiedChinese(u"漢語 A1"), u"汉语 A1");
    EXPECT_EQ(platform::ToTraditionalChinese(u"汉语 A1"), u"漢語 A1");
    EXPECT_EQ(platform::ToSimplifiedChinese(u""), u"");
    // A NUL inside a text neither ends nor drops what follows it.
    const std::u16string withNul(u"漢\0語\0", 4);
    EXPECT_EQ(platform::ToSimplifiedChinese(withNul), std::u16string(u"汉\0语\0", 4));
}

TEST(ChineseConvert, MapsCharacterByCharacterWithoutPhraseRules) {
    // A phrase table would write 頭髮 ("hair"); the character table gives each character's
    // first traditional form.
    EXPECT_EQ(platform::ToTraditionalChinese(u"头发"), u"頭發");
    // Characters outside the tables, surrogate pairs included, pass unchanged.
    EXPECT_EQ(platform::ToSimplifiedChinese(u"x\U0001F600y"), u"x\U0001F600y");
}
