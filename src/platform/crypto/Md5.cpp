/*
 * Hashes a byte string in one OpenSSL call and can spell the digest as hexadecimal text.
 */
#include "platform/crypto/Md5.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace platform::crypto {

std::array<uint8_t, 16> Md5(std::string_view bytes) {
    std::array<uint8_t, 16> digest{};
    unsigned int size = 0;
    // Throws on failure, so a zeroed digest is never returned as a hash.
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 || size != digest.size())
        throw std::runtime_error("MD5 is not available from OpenSSL");
    return digest;
}

std::string Md5Hex(std::string_view bytes) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (uint8_t b : Md5(bytes)) {
        // High half first, keeping leading zeros: 0x0A becomes "0a".
        out += HEX[b >> 4];
        out += HEX[b & 15];
    }
    return out;
}

}  // namespace platform::crypto
