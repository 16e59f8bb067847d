// LangText: the lookup rules of the language files and the code page each is read in.
#include <gtest/gtest.h>

#include "lang_text.h"
#include "maker_app_fixtures.h"
#include "platform/language.h"

namespace {

using maker::LangText;
using maker_test::FolderOf;
using maker_test::WriteFile;
using testing_support::ScratchDir;
using testing_support::ScopedEnv;

// One lookup rule per row. The name becomes part of the gtest test name, so it must be unique and
// hold only letters, digits and underscores.
struct LookupCase {
    const char* name;
    const char* file;  // nullptr: no language file
    const char* key;
    const char* expected;
};

class LangTextLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(LangTextLookup, FindsTheValueOrTheDefault) {
    const LookupCase& c = GetParam();
    ScratchDir dir;
    // A null file leaves the folder empty, which is a different case from a file that lacks the
    // key. Both must end in the default.
    if (c.file != nullptr) WriteFile(FolderOf(dir) + "QBK_En.RES", c.file);
    maker::SetUiLanguage(FolderOf(dir), platform::kLangEnglishUs);
    EXPECT_EQ(LangText(QString::fromLatin1(c.key), QStringLiteral("default")).toStdString(),
              c.expected);
}

// In the first row both spellings match MSG_NOMusic whatever their case, and the later line wins,
// giving "second". EmptyValue expects "" and not "default", because a key that is present counts
// as found. Blanks are dropped after a value but kept before it.
INSTANTIATE_TEST_SUITE_P(
    Rules, LangTextLookup,
    testing::Values(
        LookupCase{"CaseBlindLastWins", " msg_nomusic = first\r\nMSG_NOMUSIC=second\r\n",
                   "MSG_NOMusic", "second"},
        LookupCase{"BlanksAfterEqualsKept", "MSG_OK=  two blanks\n", "MSG_OK", "  two blanks"},
        LookupCase{"TrailingBlanksTrimmed", "MSG_OK=yes \t\n", "MSG_OK", "yes"},
        LookupCase{"LineWithoutEqualsSkipped", "MSG_OK\nOTHER=x\n", "MSG_OK", "default"},
        LookupCase{"EmptyValue", "MSG_OK=\n", "MSG_OK", ""},
        LookupCase{"ValueKeepsLaterEquals", "Url=a=b\n", "URL", "a=b"},
        LookupCase{"CarriageReturnsOnly", "A=1\rMSG_OK=ok\rB=2", "MSG_OK", "ok"},
        LookupCase{"KeyTrimmedWhenAsked", "MSG_OK=ok\n", " MSG_OK ", "ok"},
        LookupCase{"MissingKey", "OTHER=x\n", "MSG_OK", "default"},
        LookupCase{"MissingFile", nullptr, "MSG_OK", "default"}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

// Each language file is read in its own code page, whatever the system's language.
TEST(LangTextCodePage, EachFileInItsOwnLanguagesCodePage) {
    // LC_ALL and LC_MESSAGES would override LANG, so both are cleared. Under a UTF-8 English
    // locale, a right answer for the Chinese files can't come from the system's own encoding.
    ScopedEnv lang("LANG", "en_US.UTF-8");
    ScopedEnv all("LC_ALL", std::nullopt);
    ScopedEnv messages("LC_MESSAGES", std::nullopt);
    ScratchDir dir;
    const QString app = FolderOf(dir);
    WriteFile(app + "QBK_GB.RES", "MSG_OK=\xC8\xB7\xB6\xA8\n");      // 确定 in GBK
    // The second bytes, 0x54 and 0x77, are also ASCII "T" and "w", so only a reader that takes the
    // bytes in pairs gets these two characters.
    WriteFile(app + "QBK_Big.RES", "MSG_OK=\xBD\x54\xA9\x77\n");     // 確定 in Big5
    WriteFile(app + "QBK_En.RES", "MSG_OK=Caf\xE9\n");               // Café in windows-1252
    maker::SetUiLanguage(app, platform::kLangSimplifiedChinese);
    // The default is empty, so a missed key fails the comparison too.
    EXPECT_EQ(LangText("MSG_OK", {}), QStringLiteral("确定"));
    maker::SetUiLanguage(app, platform::kLangTraditionalChinese);
    EXPECT_EQ(LangText("MSG_OK", {}), QStringLiteral("確定"));
    maker::SetUiLanguage(app, platform::kLangEnglishUs);
    EXPECT_EQ(LangText("MSG_OK", {}), QStringLiteral("Café"));
}

TEST(LangTextCodePage, ByteOrderMarkMeansUtf8AndABrokenLineHidesNothingElse) {
    ScratchDir dir;
    const QString app = FolderOf(dir);
    // The language alone would select GBK; the mark must override that and must not stick to the
    // first key.
    WriteFile(app + "QBK_GB.RES", "\xEF\xBB\xBFMSG_OK=确定\n");
    maker::SetUiLanguage(app, platform::kLangSimplifiedChinese);
    EXPECT_EQ(LangText("MSG_OK", {}), QStringLiteral("确定"));
    // 0xFF starts no character in GBK or UTF-8, yet the next line must still be found.
    WriteFile(app + "QBK_GB.RES", "BAD=\xFF\xFF\nMSG_OK=ok\n");
    // Setting the same language again after the rewrite must give the new contents.
    maker::SetUiLanguage(app, platform::kLangSimplifiedChinese);
    EXPECT_EQ(LangText("MSG_OK", {}), QStringLiteral("ok"));
}

TEST(LangTextFiles, FileAndSkinFoldersFollowTheLanguage) {
    // 0 and 3076 stand for ids without a file of their own, which fall back to English.
    const struct {
        std::int32_t id;
        const char* file;
        const char* suffix;
    } cases[] = {{1028, "QBK_Big.RES", "Big"}, {2052, "QBK_GB.RES", "GB"}, {1033, "QBK_En.RES", "En"},
                 {0, "QBK_En.RES", "En"},      {3076, "QBK_En.RES", "En"}};
    for (const auto& c : cases) {
        maker::SetUiLanguage("/app/", c.id);
        EXPECT_EQ(maker::LanguageFile(), QStringLiteral("/app/") + c.file) << c.id;
        EXPECT_EQ(maker::ButtonSkinDir(), QStringLiteral("/app/Img_Button_%1/").arg(c.suffix));
        EXPECT_EQ(maker::BackSkinDir(), QStringLiteral("/app/Img_Back_%1/").arg(c.suffix));
    }
}

}  // namespace
