/*
 * Creates, loads, exports and uses RSA keys through OpenSSL's EVP layer. A key enters by
 * generation or by parsing DER, and both paths end in a shared handle whose deleter frees it; the
 * other methods work from that handle. Failures come back as an empty optional or an empty string.
 * The number and DER buffers that can carry private values are cleared as they are freed.
 */
#include "platform/crypto/Rsa.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace platform::crypto {

namespace {

struct CtxFree {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, CtxFree>;

void Wipe(std::string& s) {
    // Overwrites before clearing, because clear() only resets the length and leaves the bytes in
    // memory.
    if (!s.empty()) OPENSSL_cleanse(s.data(), s.size());
    s.clear();
}

// The named number of the key as minimal big-endian bytes; empty when the key lacks it.
std::string Number(EVP_PKEY* key, const char* name) {
    // Starting from null makes OpenSSL allocate the number, which this function then owns and must
    // free.
    BIGNUM* bn = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &bn) != 1 || !bn) return {};
    // Sized by the value, not the key, so exponent 65537 comes out as the three bytes 01 00 01 and
    // a number with high zero bytes is shorter than its nominal width.
    std::string out(static_cast<size_t>(BN_num_bytes(bn)), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(out.data()));
    BN_clear_free(bn);
    return out;
}

// OpenSSL's key generation callback: a non-zero *cancel asks it to stop.
int KeygenProgress(EVP_PKEY_CTX* ctx) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(EVP_PKEY_CTX_get_app_data(ctx));
    // Without a flag, generation runs to its end. Relaxed order is enough because the flag guards
    // no other data.
    return cancel && cancel->load(std::memory_order_relaxed) ? 0 : 1;
}

}  // namespace

RsaParameters::~RsaParameters() {
    // The modulus and exponent are public, so they are left out. Each copy of the struct wipes its
    // own strings.
    for (std::string* s : {&d, &p, &q, &dp, &dq, &inverseQ}) Wipe(*s);
}

std::optional<RsaKeyPair> RsaKeyPair::Generate(int bits, const std::atomic<bool>* cancel) {
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), bits) != 1)
        return std::nullopt;
    // The cast only fits OpenSSL's void pointer; the callback reads the flag as const. The flag
    // must stay alive until key generation returns.
    EVP_PKEY_CTX_set_app_data(ctx.get(), const_cast<std::atomic<bool>*>(cancel));
    EVP_PKEY_CTX_set_cb(ctx.get(), KeygenProgress);
    EVP_PKEY* key = nullptr;
    // Cancellation and a real failure look the same to the caller.
    if (EVP_PKEY_keygen(ctx.get(), &key) != 1 || !key) return std::nullopt;
    return RsaKeyPair(std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free));
}

std::optional<RsaKeyPair> RsaKeyPair::FromPrivateKeyDer(std::string_view der) {
    const auto* in = reinterpret_cast<const unsigned char*>(der.data());
    // The parser advances the pointer it is given, hence the local one. It works out the key type
    // from the data, so a key of another kind can parse too and is turned away below.
    EVP_PKEY* key = d2i_AutoPrivateKey(nullptr, &in, static_cast<long>(der.size()));
    if (!key) return std::nullopt;
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
        return std::nullopt;
    }
    return RsaKeyPair(std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free));
}

std::string RsaKeyPair::PrivateKeyDer() const {
    unsigned char* der = nullptr;
    // With a null output pointer OpenSSL allocates the buffer, and the caller must release it.
    const int size = i2d_PrivateKey(key_.get(), &der);
    if (size <= 0) return {};
    std::string out(reinterpret_cast<const char*>(der), static_cast<size_t>(size));
    OPENSSL_clear_free(der, static_cast<size_t>(size));
    return out;
}

RsaParameters RsaKeyPair::Parameters() const {
    RsaParameters p;
    EVP_PKEY* k = key_.get();
    p.modulus = Number(k, OSSL_PKEY_PARAM_RSA_N);
    p.exponent = Number(k, OSSL_PKEY_PARAM_RSA_E);
    p.d = Number(k, OSSL_PKEY_PARAM_RSA_D);
    p.p = Number(k, OSSL_PKEY_PARAM_RSA_FACTOR1);
    p.q = Number(k, OSSL_PKEY_PARAM_RSA_FACTOR2);
    p.dp = Number(k, OSSL_PKEY_PARAM_RSA_EXPONENT1);
    p.dq = Number(k, OSSL_PKEY_PARAM_RSA_EXPONENT2);
    p.inverseQ = Number(k, OSSL_PKEY_PARAM_RSA_COEFFICIENT1);
    return p;
}

std::optional<std::string> RsaKeyPair::DecryptPkcs1(std::string_view cipher) const {
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key_.get(), nullptr));
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
        return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(cipher.data());
    size_t size = 0;
    // The call without an output buffer only asks for the largest possible size; the second call
    // replaces it with the real length. For a 2048-bit key that is room for 256 bytes, of which a
    // message fills at most 245.
    if (EVP_PKEY_decrypt(ctx.get(), nullptr, &size, in, cipher.size()) != 1) return std::nullopt;
    std::string out(size, '\0');
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &size, in, cipher.size()) != 1) {
        Wipe(out);
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

std::string RsaKeyPair::PublicKeyDer() const {
    unsigned char* der = nullptr;
    const int size = i2d_PUBKEY(key_.get(), &der);
    if (size <= 0) return {};
    std::string out(reinterpret_cast<const char*>(der), static_cast<size_t>(size));
    // Holds only public data, so a plain free is enough here, unlike in PrivateKeyDer.
    OPENSSL_free(der);
    return out;
}

int RsaKeyPair::Bits() const { return EVP_PKEY_get_bits(key_.get()); }

}  // namespace platform::crypto
