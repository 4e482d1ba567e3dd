// The key encoders and the account hash, byte for byte as the game server reads them.
#include "online/Client.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Md5.h"

namespace {

constexpr size_t MAX_LENGTH = 0xFFFF;

// L(n): 0x81 n up to 255, else 0x82 and two bytes, high first. Never the short one-byte form.
void AppendLength(std::string& out, size_t n) {
    if (n <= 0xFF) {
        out += static_cast<char>(0x81);
        out += static_cast<char>(n);
    } else {
        out += static_cast<char>(0x82);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(n & 0xFF);
    }
}

// tag L(content) content; false when the content is too long to be written.
bool AppendItem(std::string& out, uint8_t tag, const std::string& content) {
    if (content.size() > MAX_LENGTH) return false;
    out += static_cast<char>(tag);
    AppendLength(out, content.size());
    out += content;
    return true;
}

}  // namespace

std::string Client::ConvertPublicKey(const platform::crypto::RsaParameters& parameters) {
    if (parameters.exponent.size() > 0xFF) return {};
    // Items 5 and 6: the modulus as given, then the exponent with a plain length byte.
    std::string numbers;
    if (!AppendItem(numbers, INTEGER, parameters.modulus)) return {};
    numbers += static_cast<char>(INTEGER);
    numbers += static_cast<char>(parameters.exponent.size());
    numbers += parameters.exponent;
    std::string sequence;  // item 4
    if (!AppendItem(sequence, SEQUENCE, numbers)) return {};
    std::string bits(1, '\0');  // item 3: no unused bits
    bits += sequence;
    std::string body(RSA_OID.begin(), RSA_OID.end());  // item 2
    if (!AppendItem(body, BIT_STRING, bits)) return {};
    std::string der;
    if (!AppendItem(der, SEQUENCE, body)) return {};
    return platform::crypto::Base64Encode(der);
}

std::string Client::ConvertPrivateKey(const platform::crypto::RsaParameters& parameters) {
    std::string body;
    // The version, 0, in the long length form like every other length.
    body += static_cast<char>(INTEGER);
    AppendLength(body, 1);
    body += '\0';
    for (const std::string* n : {&parameters.modulus, &parameters.exponent, &parameters.d, &parameters.p,
                                 &parameters.q, &parameters.dp, &parameters.dq, &parameters.inverseQ})
        if (!AppendItem(body, INTEGER, *n)) return {};
    std::string der;
    if (!AppendItem(der, SEQUENCE, body)) return {};
    return platform::crypto::Base64Encode(der);
}

std::string Client::AccountHash(const std::string& deviceId, uint32_t r) {
    return platform::crypto::Md5Hex(deviceId + std::to_string(r));
}
