// The client's key encoders, byte for byte, and read back by OpenSSL's own key readers.
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "platform/crypto/Base64.h"
#include "support/ServerWorld.h"

using platform::crypto::RsaParameters;

namespace {

// A failed decode becomes plain text instead of an empty optional, so the caller's own comparison
// fails and shows it.
std::string Der(const std::string& base64) { return platform::crypto::Base64Decode(base64).value_or("<not base64>"); }

// Writes two digits and a space for each byte, then drops the last space: 0x81 0x01 gives "81 01",
// and empty input stays empty. The loop variable is unsigned because a negative char would index
// outside HEX.
std::string Hex(const std::string& bytes) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) out += std::string{HEX[b >> 4], HEX[b & 15], ' '};
    if (!out.empty()) out.pop_back();
    return out;
}

// BN_bn2bin writes big-endian with no leading zeros, so the result equals a key parameter only if
// that parameter has no leading 00 either. OpenSSL allocates the BIGNUM because bn starts null,
// which leaves freeing it to this function.
std::string NumberOf(EVP_PKEY* key, const char* name) {
    BIGNUM* bn = nullptr;
    EXPECT_EQ(EVP_PKEY_get_bn_param(key, name, &bn), 1) << name;
    std::string out(static_cast<size_t>(BN_num_bytes(bn)), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(out.data()));
    BN_free(bn);
    return out;
}

}  // namespace

TEST(KeyEncoding, OpenSslReadsBothKeysBackWithTheSameNumbers) {
    const RsaParameters p = testing_support::HandshakeKey().Parameters();
    ASSERT_EQ(p.modulus.size(), 256u);

    const std::string pub = Der(Client::ConvertPublicKey(p));
    const unsigned char* in = reinterpret_cast<const unsigned char*>(pub.data());
    // d2i_PUBKEY moves `in` past what it has read, so the start has to be taken from pub again to
    // check that the whole buffer was used.
    EVP_PKEY* read = d2i_PUBKEY(nullptr, &in, static_cast<long>(pub.size()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(in, reinterpret_cast<const unsigned char*>(pub.data()) + pub.size()) << "nothing left over";
    EXPECT_EQ(NumberOf(read, OSSL_PKEY_PARAM_RSA_N), p.modulus);
    EXPECT_EQ(NumberOf(read, OSSL_PKEY_PARAM_RSA_E), p.exponent);
    EVP_PKEY_free(read);

    const std::string priv = Der(Client::ConvertPrivateKey(p));
    in = reinterpret_cast<const unsigned char*>(priv.data());
    read = d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &in, static_cast<long>(priv.size()));
    ASSERT_NE(read, nullptr);
    // The first element spells out std::pair so that the bare braces after it can take its type.
    for (auto [name, want] : {std::pair{OSSL_PKEY_PARAM_RSA_N, &p.modulus}, {OSSL_PKEY_PARAM_RSA_D, &p.d},
                              {OSSL_PKEY_PARAM_RSA_FACTOR1, &p.p}, {OSSL_PKEY_PARAM_RSA_COEFFICIENT1, &p.inverseQ}})
        EXPECT_EQ(NumberOf(read, name), *want) << name;
    EVP_PKEY_free(read);
}

TEST(KeyEncoding, ThePublicKeysBytesFollowTheLayoutExactly) {
    // A 128-byte modulus (81 80) and the usual exponent (02 03 01 00 01).
    RsaParameters p;
    p.modulus = std::string(1, '\xC1') + std::string(127, '\x11');
    // The explicit length keeps the 00 in the middle, which would end a plain C string.
    p.exponent = std::string("\x01\x00\x01", 3);
    const std::string der = Der(Client::ConvertPublicKey(p));
    // Built from the inside out, since every header holds the size of what follows: numbers are 3
    // + 128 + 5 = 136 bytes, the sequence 139, and the BIT STRING's content 140 with its leading
    // 00. A single length byte after 81 works only up to 255.
    const std::string numbers = std::string("\x02\x81\x80", 3) + p.modulus + std::string("\x02\x03\x01\x00\x01", 5);
    const std::string sequence = std::string("\x30\x81", 2) + char(numbers.size()) + numbers;
    const std::string bits = std::string("\x03\x81", 2) + char(sequence.size() + 1) + std::string(1, '\0') + sequence;
    const std::string oid(Client::RSA_OID.begin(), Client::RSA_OID.end());
    const std::string body = oid + bits;
    const std::string want = std::string("\x30\x81", 2) + char(body.size()) + body;
    EXPECT_EQ(Hex(der), Hex(want));
}

TEST(KeyEncoding, LengthsAreLongFormEvenWhenShort) {
    struct Case {
        size_t modulus;
        std::string lengthBytes;  // after the modulus's INTEGER tag
    };
    const std::vector<Case> cases = {{1, "81 01"}, {128, "81 80"}, {255, "81 ff"}, {256, "82 01 00"}, {512, "82 02 00"}};
    for (const Case& c : cases) {
        RsaParameters p;
        // The filler doubles as a marker for the search below, which relies on no 7f byte coming
        // earlier in the key.
        p.modulus = std::string(c.modulus, '\x7f');
        p.exponent = std::string("\x01\x00\x01", 3);
        const std::string der = Der(Client::ConvertPublicKey(p));
        // The modulus's INTEGER comes after the outer and inner headers, the OID and the BIT STRING's 00.
        const size_t at = der.find(std::string(c.modulus, '\x7f'));
        ASSERT_NE(at, std::string::npos);
        // Turns the text length into a byte count: "82 01 00" has 8 characters, and 8 / 3 + 1 = 3.
        const size_t header = c.lengthBytes.size() / 3 + 1;
        EXPECT_EQ(Hex(der.substr(at - header, header)), c.lengthBytes) << c.modulus;
        EXPECT_EQ(static_cast<unsigned char>(der[at - header - 1]), Client::INTEGER);
    }
    RsaParameters tooLong;
    // More than two length bytes can express (65535); the expected answer is an empty string, not
    // a cut-off length.
    tooLong.modulus = std::string(70000, '\x01');
    tooLong.exponent = "\x03";
    EXPECT_EQ(Client::ConvertPublicKey(tooLong), "");
}

TEST(KeyEncoding, ThePrivateKeyStartsWithItsVersionInTheLongForm) {
    RsaParameters p;
    // All eight numbers are the same, so this pins the headers and the count but not the order of
    // the numbers.
    for (std::string* n : {&p.modulus, &p.exponent, &p.d, &p.p, &p.q, &p.dp, &p.dq, &p.inverseQ}) *n = "\x05";
    const std::string der = Der(Client::ConvertPrivateKey(p));
    std::string want = "30 81 24 02 81 01 00";  // 4 bytes of version and 8 INTEGERs of 4
    for (int i = 0; i < 8; ++i) want += " 02 81 01 05";
    EXPECT_EQ(Hex(der), want);
}

TEST(KeyEncoding, TheAccountHashIsTheMd5OfTheDeviceIdAndTheNumberInLowercaseHex) {
    EXPECT_EQ(Client::AccountHash("device-0001", 12345), "d4f7584b06a20c9a9e205af75a5df290");
}
