// Simplified <-> traditional Chinese character mapping, one character at a time.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Maps every character that has a simplified form to it; other characters stay as they are.
// Characters are mapped one by one (no phrase rules), as the system's character mapping does.
std::u16string ToSimplifiedChinese(std::u16string_view text);

// Maps every character that has a traditional form to it (the first form when there are
// several); other characters stay as they are.
std::u16string ToTraditionalChinese(std::u16string_view text);

}  // namespace platform
