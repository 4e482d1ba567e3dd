#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace platform::crypto {

// An RSA key's numbers as big-endian bytes without leading zero bytes, in the order of PKCS#1's
// RSAPrivateKey. The private ones are wiped when this goes.
struct RsaParameters {
    std::string modulus;
    std::string exponent;
    std::string d;
    std::string p;
    std::string q;
    std::string dp;
    std::string dq;
    std::string inverseQ;

    RsaParameters() = default;
    RsaParameters(const RsaParameters&) = default;
    RsaParameters& operator=(const RsaParameters&) = default;
    ~RsaParameters();
};

// An RSA key pair held by OpenSSL, in memory only. Copies share the one key; it is freed (and OpenSSL
// clears it) when the last copy goes.
class RsaKeyPair {
public:
    // A new key of `bits` with the public exponent 65537. Slow (tens to hundreds of milliseconds for
    // 2048 bits): never on the main thread. Setting *cancel stops it early, giving nothing.
    static std::optional<RsaKeyPair> Generate(int bits, const std::atomic<bool>* cancel = nullptr);
    // A key pair kept as DER (PKCS#1 RSAPrivateKey or PKCS#8), as fixtures keep one; nothing when it is not one.
    static std::optional<RsaKeyPair> FromPrivateKeyDer(std::string_view der);
    std::string PrivateKeyDer() const;

    RsaParameters Parameters() const;
    // RSA decryption with PKCS#1 v1.5 padding (not OAEP); nothing when the input does not decrypt.
    std::optional<std::string> DecryptPkcs1(std::string_view cipher) const;
    // The public key as DER SubjectPublicKeyInfo, as OpenSSL writes it.
    std::string PublicKeyDer() const;
    int Bits() const;

private:
    explicit RsaKeyPair(std::shared_ptr<EVP_PKEY> key) : key_(std::move(key)) {}
    std::shared_ptr<EVP_PKEY> key_;
};

}  // namespace platform::crypto
