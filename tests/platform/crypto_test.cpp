// The engine's cryptography against published vectors, and what it refuses.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "platform/crypto/Aes.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Md5.h"
#include "platform/crypto/Rsa.h"
#include "platform/crypto/SecureRandom.h"
#include "support/ServerWorld.h"

using namespace platform::crypto;

namespace {

// Reads two digits per byte, so "2b7e" becomes the bytes 0x2b and 0x7e. The test i + 1 < size
// drops an odd last digit, and std::stoi throws on a pair that does not start with a number.
std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

}  // namespace

TEST(Base64, EncodesAndDecodesTheRfcVectors) {
    // The last pair gives its length, 3, because its zero byte would otherwise end the string. Its
    // six-bit groups are 62, 63, 60 and 0, so it covers both '+' and '/'.
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {std::string("\xfb\xff\x00", 3), "+/8A"}};
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(Base64Encode(bytes), text);
        EXPECT_EQ(Base64Decode(text), bytes) << text;
    }
}

TEST(Base64, RefusesAnythingButTheCanonicalForm) {
    using namespace std::string_literals;
    // "Zh==" carries set bits below the one byte it encodes, so it would read as "f" just like
    // "Zg=="; "Zm9=" does the same for two bytes. The s suffix keeps the zero bytes of the last
    // text.
    for (const std::string& bad : {"Zg"s, "Zg="s, "Zm9v\n"s, " Zm9v"s, "Zm9v Zm9v"s, "Z==="s, "===="s, "Zg==Zg=="s,
                                   "Zm=v"s, "Zh=="s, "Zm9="s, "Zm-v"s, "Zm_v"s, "Zm9v\0\0\0\0"s})
        EXPECT_FALSE(Base64Decode(bad)) << bad;
}

TEST(Md5, MatchesTheRfcVectors) {
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // 80 digits are more than one 64-byte MD5 block, so the state must carry over from block to
    // block.
    EXPECT_EQ(Md5Hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
}

TEST(Aes128Cbc, MatchesTheNistVectorAndPadsToWholeBlocks) {
    // SP 800-38A, F.2.1 (CBC-AES128), first two blocks; PKCS#7 adds a block of 16s.
    auto aes = Aes128Cbc::Create(Unhex("2b7e151628aed2a6abf7158809cf4f3c"), Unhex("000102030405060708090a0b0c0d0e0f"));
    ASSERT_TRUE(aes);
    const std::string plain = Unhex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    const std::string cipher = aes->Encrypt(plain);
    ASSERT_EQ(cipher.size(), 48u);
    // The published vector has no padding, so the comparison stops at 32 bytes; decrypting below
    // covers the third block.
    EXPECT_EQ(cipher.substr(0, 32), Unhex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"));
    // Each call must start from the IV given to Create. If Encrypt left its last block behind as
    // the next IV, the first block here would come out wrong.
    EXPECT_EQ(aes->Decrypt(cipher), plain);
    EXPECT_EQ(aes->Encrypt("").size(), 16u);
    EXPECT_EQ(aes->Decrypt(aes->Encrypt("")), "");
}

TEST(Aes128Cbc, RefusesWrongSizesAndBadPadding) {
    EXPECT_FALSE(Aes128Cbc::Create(std::string(15, 'k'), std::string(16, 'i')));
    EXPECT_FALSE(Aes128Cbc::Create(std::string(16, 'k'), std::string(17, 'i')));
    auto aes = Aes128Cbc::Create(std::string(16, 'k'), std::string(16, 'i'));
    ASSERT_TRUE(aes);
    std::string cipher = aes->Encrypt("hello");
    // "hello" pads to one block of 16; 15 bytes are no whole block. Empty input is refused too, as
    // even an empty text encrypts to 16 bytes.
    EXPECT_FALSE(aes->Decrypt(cipher.substr(0, 15)));
    EXPECT_FALSE(aes->Decrypt(""));
    auto other = Aes128Cbc::Create(std::string(16, 'x'), std::string(16, 'i'));
    // A wrong key gives a bad padding all but 1 time in 256; this text is one of the 255.
    EXPECT_FALSE(other->Decrypt(cipher));
}

TEST(Rsa, DecryptsWhatOpenSslEncryptsWithPkcs1AndRefusesTheRest) {
    const RsaKeyPair& key = testing_support::HandshakeKey();
    EXPECT_EQ(key.Bits(), 2048);
    const std::string der = key.PublicKeyDer();
    // d2i_PUBKEY moves the pointer it is given past what it read, so it gets one of its own.
    const unsigned char* in = reinterpret_cast<const unsigned char*>(der.data());
    EVP_PKEY* pub = d2i_PUBKEY(nullptr, &in, static_cast<long>(der.size()));
    ASSERT_NE(pub, nullptr);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, pub, nullptr);
    ASSERT_EQ(EVP_PKEY_encrypt_init(ctx), 1);
    ASSERT_EQ(EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING), 1);
    const std::string plain = "the session key";
    std::string cipher(256, '\0');
    // Goes in as the room available and comes back as the length written: 256 bytes for a 2048-bit
    // key.
    size_t size = cipher.size();
    ASSERT_EQ(EVP_PKEY_encrypt(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &size,
                               reinterpret_cast<const unsigned char*>(plain.data()), plain.size()),
              1);
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(pub);
    EXPECT_EQ(key.DecryptPkcs1(cipher), plain);
    EXPECT_FALSE(key.DecryptPkcs1(cipher.substr(1)));
    EXPECT_FALSE(key.DecryptPkcs1(""));
}

TEST(Rsa, AKeyBeingMadeStopsWhenAsked) {
    // Set before the call, so Generate has to give up without a key.
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(RsaKeyPair::Generate(2048, &cancel));
}

TEST(SecureRandom, StaysBelowTheBound) {
    // Bound 1 leaves 0 as the sole answer, and 7 is not a power of two.
    for (uint32_t bound : {1u, 2u, 7u, 2147483647u}) {
        for (int i = 0; i < 50; ++i) {
            std::optional<uint32_t> v = SecureRandomBelow(bound);
            ASSERT_TRUE(v);
            EXPECT_LT(*v, bound);
        }
    }
    // No number lies below 0, so there is no value to return.
    EXPECT_FALSE(SecureRandomBelow(0));
    EXPECT_EQ(SecureRandomBytes(32)->size(), 32u);
}
