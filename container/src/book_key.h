// BookKey: the format key, a setting of the library.
#pragma once

#include <array>
#include <cstdint>

namespace ombrevix {

using BookKeyBytes = std::array<std::uint8_t, 24>;

// The 24 raw key bytes: $OMBREVIX_BOOK_KEY when it holds exactly 24 bytes, else the format's
// default "Kp7vQzLm*Rx2+Tn9Wy3=Hd5J". A value of another length is ignored with one warning on
// stderr per process.
BookKeyBytes BookKey();

}  // namespace ombrevix
