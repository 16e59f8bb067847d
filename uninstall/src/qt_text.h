// UTF-16 texts of the platform layer as Qt strings.
#pragma once

#include <QString>
#include <string_view>

namespace uninstall {

inline QString Q(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace uninstall
