// The game server's answers as the client reads them: the first byte picks the reader (even: an ordinary
// answer, *Receiving*, with a fixed session key; odd: the handshake's answer, with a fixed key pair).
// Whatever the bytes, an answer has "status", a refused one is exactly {"status": "NG"} with a reason,
// and an opened handshake gives a token and a 16-byte key. Nothing may crash, hang or throw.
//
// The key pair is kept in SORELUME_FUZZ_RSA_KEY (a DER file, made on first use) so the corpus stays
// valid between runs. With SORELUME_FUZZ_SEEDS_OUT=DIR set, the target writes real answers made for
// those keys into DIR as seeds and exits: scripts/fuzz does that first.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "FuzzSupport.h"
#include "online/Client.h"
#include "platform/crypto/Base64.h"

namespace {

namespace fs = std::filesystem;
using platform::crypto::Aes128Cbc;
using platform::crypto::RsaKeyPair;

const Aes128Cbc& SessionCipher() {
    static const Aes128Cbc cipher =
        *Aes128Cbc::Create("fuzz-session-key", *platform::crypto::Base64Decode(Client::DEFAULT_IV));
    return cipher;
}

const RsaKeyPair& KeyPair() {
    static const RsaKeyPair key = [] {
        const char* file = std::getenv("SORELUME_FUZZ_RSA_KEY");
        if (file) {
            std::ifstream in(file, std::ios::binary);
            std::string der{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (auto read = RsaKeyPair::FromPrivateKeyDer(der)) return *read;
        }
        RsaKeyPair made = *RsaKeyPair::Generate(Client::RSA_KEY_BITS);
        if (file) std::ofstream(file, std::ios::binary) << made.PrivateKeyDer();
        return made;
    }();
    return key;
}

// What a server sends: the key as base64 text, RSA-encrypted with PKCS#1 v1.5 for the public key.
std::string Wrap(const std::string& sessionKey) {
    const std::string der = KeyPair().PublicKeyDer();
    const unsigned char* in = reinterpret_cast<const unsigned char*>(der.data());
    EVP_PKEY* pub = d2i_PUBKEY(nullptr, &in, static_cast<long>(der.size()));
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, pub, nullptr);
    const std::string plain = platform::crypto::Base64Encode(sessionKey);
    std::string out(512, '\0');
    size_t size = out.size();
    EVP_PKEY_encrypt_init(ctx);
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
    EVP_PKEY_encrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &size,
                     reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(pub);
    out.resize(size);
    return platform::crypto::Base64Encode(out);
}

std::string Sealed(const std::string& json) {
    return platform::crypto::Base64Encode(SessionCipher().Encrypt(json));
}

// The reader's byte, then the answer.
std::string Seed(char reader, const std::string& answer) { return std::string(1, reader) + answer; }

void WriteSeeds(const fs::path& out) {
    fs::create_directories(out);
    const std::pair<const char*, std::string> seeds[] = {
        {"user_info", Seed(0, R"({"status":"OK","data":")" + Sealed(R"({"magatama":"7"})") + "\"}")},
        {"account", Seed(0, R"({"status":"OK","data":")" + Sealed(R"({"user_id":"100001","login_hash":"ab"})") + "\"}")},
        {"status_only", Seed(0, R"({"status":"NG"})")},
        {"no_status", Seed(0, R"({"data":""})")},
        {"handshake", Seed(1, R"({"status":"OK","token":"t0","data":")" + Wrap("0123456789abcdef") + "\"}")},
        {"handshake_short_key", Seed(1, R"({"token":"t","data":")" + Wrap("short") + "\"}")},
    };
    for (const auto& [name, bytes] : seeds) std::ofstream(out / name, std::ios::binary) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* out = std::getenv("SORELUME_FUZZ_SEEDS_OUT")) {
        WriteSeeds(out);
        std::exit(0);
    }
    KeyPair();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view body = fuzz_support::AsText(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        std::string error;
        ClientResponse response = Client::ReadAnswer(body, &SessionCipher(), error);
        const nlohmann::ordered_json* status = response.Find("status");
        if (!status) std::abort();
        if (!error.empty() && (response.Size() != 1 || *status != "NG")) std::abort();
        return 0;
    }
    auto opened = Client::OpenHandShake(KeyPair(), body);
    if (auto* session = std::get_if<Client::Session>(&opened))
        if (session->token.empty() || session->key.size() != Aes128Cbc::KEY_SIZE) std::abort();
    return 0;
}
