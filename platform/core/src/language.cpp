/*
 * Picks a language id from the locale environment: the first of LC_ALL, LC_MESSAGES and LANG that
 * is set and not empty decides alone, and a locale outside the five listed Chinese ones gives US
 * English.
 */
#include "platform/language.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace platform {

std::uint16_t LanguageIdFromLocale(const char* locale) {
    if (locale == nullptr) return kLangEnglishUs;
    // Only language and territory count: "zh_TW.UTF-8@variant" is zh_TW.
    const char* tags[] = {"zh_CN", "zh_SG", "zh_TW", "zh_HK", "zh_MO"};
    const std::uint16_t ids[] = {kLangSimplifiedChinese, kLangSimplifiedChinese,
                                 kLangTraditionalChinese, kLangTraditionalChinese,
                                 kLangTraditionalChinese};
    for (std::size_t i = 0; i < std::size(tags); ++i) {
        if (std::strncmp(locale, tags[i], 5) == 0) {
            // Five equal characters put index 5 at the terminator at worst, so the read stays in
            // bounds. "zh_CNX" is refused here.
            const char next = locale[5];
            if (next == '\0' || next == '.' || next == '@') return ids[i];
        }
    }
    return kLangEnglishUs;
}

std::uint16_t SystemDefaultLanguageId() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return LanguageIdFromLocale(value);
    }
    return kLangEnglishUs;
}

}  // namespace platform
