#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::crypto {

// AES with a 128-bit key in CBC mode with PKCS#7 padding, over OpenSSL's EVP interface. Bytes are held in
// std::string. The key and IV are wiped when the cipher goes.
class Aes128Cbc {
public:
    static constexpr size_t KEY_SIZE = 16;
    static constexpr size_t BLOCK_SIZE = 16;

    // Nothing unless key and iv are 16 bytes each.
    static std::optional<Aes128Cbc> Create(std::string_view key, std::string_view iv);

    Aes128Cbc(const Aes128Cbc&) = default;
    Aes128Cbc& operator=(const Aes128Cbc&) = default;
    ~Aes128Cbc();

    std::string Encrypt(std::string_view plain) const;
    // Nothing when the length is not whole blocks or the padding is wrong.
    std::optional<std::string> Decrypt(std::string_view cipher) const;

private:
    Aes128Cbc() = default;
    std::array<uint8_t, KEY_SIZE> key_{};
    std::array<uint8_t, BLOCK_SIZE> iv_{};
};

}  // namespace platform::crypto
