/*
 * Checks which language id the platform layer derives from the locale environment. Each table row
 * supplies values for LC_ALL, LC_MESSAGES and LANG, the test body puts them in place, asks for the
 * id and compares it. The rows pin two things: how a locale name maps to an id, and which variable
 * is heard when several are given.
 */
#include <gtest/gtest.h>

#include "platform/language.h"
#include "test_support.h"

using testing_support::ScopedEnv;

struct LanguageCase {
    const char* name;
    // An optional keeps "not set" apart from "set to an empty string", which the empty_is_unset
    // row needs.
    std::optional<std::string> lcAll, lcMessages, lang;
    std::uint16_t expected;
};
// Test names show the row name, not the bytes of the row.
void PrintTo(const LanguageCase& row, std::ostream* out) { *out << row.name; }


class LanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageTest, FirstSetVariableDecides) {
    const auto& c = GetParam();
    // Every row covers all three variables, so the locale of the machine running the tests cannot
    // decide the result.
    ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages), lang("LANG", c.lang);
    EXPECT_EQ(platform::SystemDefaultLanguageId(), c.expected);
}

// In lc_all_wins, zh_TW from LC_ALL gives 0x0404 although the other two name zh_CN and en_US. In
// empty_is_unset the empty LC_ALL is passed over and zh_HK from LANG decides. A bare zh without a
// region falls back to 0x0409, like the C locale.
INSTANTIATE_TEST_SUITE_P(
    Table, LanguageTest,
    ::testing::Values(
        LanguageCase{"mainland", std::nullopt, std::nullopt, "zh_CN.UTF-8", 0x0804},
        LanguageCase{"singapore", std::nullopt, std::nullopt, "zh_SG", 0x0804},
        LanguageCase{"taiwan", std::nullopt, std::nullopt, "zh_TW.Big5", 0x0404},
        LanguageCase{"hongkong", std::nullopt, std::nullopt, "zh_HK.UTF-8", 0x0404},
        LanguageCase{"macau", std::nullopt, std::nullopt, "zh_MO", 0x0404},
        LanguageCase{"english", std::nullopt, std::nullopt, "en_US.UTF-8", 0x0409},
        LanguageCase{"c_locale", std::nullopt, std::nullopt, "C", 0x0409},
        LanguageCase{"nothing_set", std::nullopt, std::nullopt, std::nullopt, 0x0409},
        LanguageCase{"zh_alone", std::nullopt, std::nullopt, "zh", 0x0409},
        LanguageCase{"lc_all_wins", "zh_TW.UTF-8", "zh_CN.UTF-8", "en_US", 0x0404},
        LanguageCase{"messages_before_lang", std::nullopt, "zh_CN.UTF-8", "zh_TW", 0x0804},
        LanguageCase{"empty_is_unset", "", std::nullopt, "zh_HK", 0x0404}),
    [](const auto& info) { return std::string(info.param.name); });
