// The system default language, read from the locale environment.
#pragma once

#include <cstdint>

namespace platform {

constexpr std::uint16_t kLangTraditionalChinese = 0x0404;  // 1028
constexpr std::uint16_t kLangSimplifiedChinese = 0x0804;   // 2052
constexpr std::uint16_t kLangEnglishUs = 0x0409;           // 1033

// LC_ALL, then LC_MESSAGES, then LANG (the first one set and non-empty decides):
// zh_CN / zh_SG -> 0x0804, zh_TW / zh_HK / zh_MO -> 0x0404, anything else -> 0x0409.
// Read anew at every call so a test can switch it.
std::uint16_t SystemDefaultLanguageId();

// The language id for one locale name such as "zh_TW.UTF-8".
std::uint16_t LanguageIdFromLocale(const char* locale);

}  // namespace platform
