#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::crypto {

// Standard base64 (RFC 4648, "+" and "/", padded), over OpenSSL's block coder.
std::string Base64Encode(std::string_view bytes);

// Only the canonical form decodes: a length that is a multiple of four, the alphabet, padding at the end
// only, no line breaks or blanks, and zero bits in what the padding leaves unused. Anything else gives
// nothing, so two texts never stand for the same bytes.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace platform::crypto
