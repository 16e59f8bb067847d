/*
 * Chooses the 24 key bytes afresh on each call, from the environment or the built-in default; only
 * the warned flag lasts between calls.
 */
#include "book_key.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ombrevix {

BookKeyBytes BookKey() {
    static constexpr char kDefaultKey[] = "Kp7vQzLm*Rx2+Tn9Wy3=Hd5J";
    static std::atomic<bool> warned{false};
    const char* source = kDefaultKey;
    if (const char* configured = std::getenv("OMBREVIX_BOOK_KEY"); configured != nullptr) {
        if (std::strlen(configured) == 24) {
            source = configured;
        } else if (!warned.exchange(true)) {
            // exchange returns the old flag, so when several threads meet a bad length at once,
            // just one prints.
            std::fprintf(stderr,
                         "Ombrevix: OMBREVIX_BOOK_KEY must hold exactly 24 bytes; "
                         "using the default book key\n");
        }
    }
    BookKeyBytes key{};
    std::memcpy(key.data(), source, key.size());
    return key;
}

}  // namespace ombrevix
