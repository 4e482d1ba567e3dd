#include "platform/crypto/SecureRandom.h"

#include <openssl/rand.h>

namespace platform::crypto {

std::optional<std::string> SecureRandomBytes(size_t count) {
    std::string out(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        return std::nullopt;
    return out;
}

std::optional<uint32_t> SecureRandomBelow(uint32_t bound) {
    if (bound == 0) return std::nullopt;
    // Draws above the largest multiple of bound are thrown back, so every value is equally likely.
    const uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    for (;;) {
        uint32_t v = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v) != 1) return std::nullopt;
        if (v < limit) return v % bound;
    }
}

}  // namespace platform::crypto
