#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::crypto {

// The operating system's cryptographic random source through OpenSSL (RAND_bytes). For secrets and for
// values an outsider must not guess; the engine's seedable Random is for gameplay.
// Nothing when the source fails (it then has no entropy to give).
std::optional<std::string> SecureRandomBytes(size_t count);
// A uniform whole number in [0, bound), bound > 0.
std::optional<uint32_t> SecureRandomBelow(uint32_t bound);

}  // namespace platform::crypto
