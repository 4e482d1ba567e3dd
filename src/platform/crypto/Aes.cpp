/*
 * Encrypts and decrypts whole in-memory messages, with one helper serving both directions through
 * a flag. Create checks the sizes and copies the key and IV into the object, and each later call
 * starts a fresh OpenSSL context from those copies, so calls do not depend on one another.
 */
#include "platform/crypto/Aes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>
#include <memory>

namespace platform::crypto {

namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// Runs one whole encryption or decryption; nothing when OpenSSL refuses (a bad padding on the way back).
std::optional<std::string> Run(bool encrypt, const uint8_t* key, const uint8_t* iv, std::string_view in) {
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so one extra block is always enough: 5 bytes become 16 and 16
    // become 32.
    std::string out(in.size() + Aes128Cbc::BLOCK_SIZE, '\0');
    int written = 0, last = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &written, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), o + written, &last) != 1) {
        // Bad padding shows only in the final step, after decrypted blocks were written here, so
        // they are wiped before the buffer is released.
        OPENSSL_cleanse(out.data(), out.size());
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(written + last));
    return out;
}

}  // namespace

std::optional<Aes128Cbc> Aes128Cbc::Create(std::string_view key, std::string_view iv) {
    if (key.size() != KEY_SIZE || iv.size() != BLOCK_SIZE) return std::nullopt;
    Aes128Cbc cipher;
    std::memcpy(cipher.key_.data(), key.data(), KEY_SIZE);
    std::memcpy(cipher.iv_.data(), iv.data(), BLOCK_SIZE);
    return cipher;
}

Aes128Cbc::~Aes128Cbc() {
    // Unlike a plain memset before destruction, this call is not optimised away.
    OPENSSL_cleanse(key_.data(), key_.size());
    OPENSSL_cleanse(iv_.data(), iv_.size());
}

std::string Aes128Cbc::Encrypt(std::string_view plain) const {
    // Encryption with a valid key cannot fail short of memory running out.
    return Run(true, key_.data(), iv_.data(), plain).value_or(std::string());
}

std::optional<std::string> Aes128Cbc::Decrypt(std::string_view cipher) const {
    // Padding makes even an empty message one full block, so empty input cannot be a ciphertext.
    if (cipher.empty() || cipher.size() % BLOCK_SIZE != 0) return std::nullopt;
    return Run(false, key_.data(), iv_.data(), cipher);
}

}  // namespace platform::crypto
