#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::crypto {

// MD5 of the bytes (OpenSSL's EVP digest). Not for anything that must resist collisions: the game server's
// account hash is MD5 by protocol.
std::array<uint8_t, 16> Md5(std::string_view bytes);
// The same as 32 lowercase hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

}  // namespace platform::crypto
