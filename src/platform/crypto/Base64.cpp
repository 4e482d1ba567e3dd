/*
 * Converts between bytes and base64 text through OpenSSL's block coder. The decoder checks the
 * form itself first, because the block coder tolerates surrounding blanks and does not report how
 * many bytes were padding.
 */
#include "platform/crypto/Base64.h"

#include <openssl/evp.h>

namespace platform::crypto {

namespace {

// The value of a base64 digit, or -1.
int DigitValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    // Each started group of three bytes takes four digits, so 4 bytes give 8. The coder's closing
    // NUL lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return out;
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return std::string();
    size_t padding = 0;
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    // A stray "=" has no digit value, so "A===" is refused here at its second character.
    for (size_t i = 0; i < text.size() - padding; ++i)
        if (DigitValue(text[i]) < 0) return std::nullopt;
    // The digit before the padding may only use the bits that reach the last byte.
    if (padding > 0) {
        const int last = DigitValue(text[text.size() - padding - 1]);
        // Two "=" leave four unused bits and one leaves two. "QQ==" passes, as Q is 16, but "QR=="
        // fails, as R is 17.
        const int unusedMask = padding == 2 ? 0x0F : 0x03;
        if (last & unusedMask) return std::nullopt;
    }
    std::string out(text.size() / 4 * 3, '\0');
    const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0 || static_cast<size_t>(written) != out.size()) return std::nullopt;
    // The block coder turns padding into zero bytes: "QQ==" decodes to three bytes and is cut to
    // one.
    out.resize(out.size() - padding);
    return out;
}

}  // namespace platform::crypto
