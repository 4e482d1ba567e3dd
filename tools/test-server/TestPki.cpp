/*
 * Builds, in memory, the X.509 certificates and keys a TLS server presents under test. The first
 * call of TestPki runs Make, which has NewCert sign each certificate with its issuer's key, so an
 * issuer has to exist before anything it signs; later calls return the same object. A failed key,
 * extension or signature throws through Check, and the next call then starts again, as a static
 * whose initialiser throws stays uninitialised. The leaf certificates share one server key, so a
 * server can change certificate without changing key.
 */
#include "TestPki.h"

#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace test_server {

namespace {

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test PKI: ") + what);
}

EVP_PKEY* NewKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    Check(key != nullptr, "no P-256 key");
    return key;
}

// "hash" is computed from the subject's public key and "keyid" is read from the issuer, so the key
// must be set first, and a self-signed certificate needs its subject identifier before its
// authority identifier.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "bad extension");
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

// A certificate for `key` named `cn`, signed by issuerKey (issuer null: self-signed).
X509* NewCert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, bool isCa, const char* altNames) {
    X509* cert = X509_new();
    // Versions count from zero: 2 means X.509 v3, the first with extensions.
    X509_set_version(cert, 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // DER integers are signed: clearing the top bit (0xFF becomes 0x7F) keeps the serial positive
    // and within 16 bytes.
    serial[0] &= 0x7F;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
    BN_free(bn);
    // Valid from an hour ago, so a clock slightly behind does not reject it.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 365 * 10);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509_set_pubkey(cert, key);
    X509* signer = issuer ? issuer : cert;
    AddExtension(cert, signer, NID_subject_key_identifier, "hash");
    AddExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
    if (isCa) {
        AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert, signer, NID_key_usage, "critical,digitalSignature");
        AddExtension(cert, signer, NID_ext_key_usage, "serverAuth");
        AddExtension(cert, signer, NID_subject_alt_name, altNames);
    }
    Check(X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing failed");
    return cert;
}

std::string Pem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The data belongs to the BIO, so it is copied before the BIO is freed.
    std::string out(data, static_cast<size_t>(size));
    BIO_free(bio);
    return out;
}

Pki Make() {
    Pki pki;
    pki.caKey = NewKey();
    pki.ca = NewCert(pki.caKey, "Sorelume test CA", nullptr, nullptr, true, nullptr);
    pki.serverKey = NewKey();
    const char* names = "IP:127.0.0.1,DNS:localhost";
    pki.server = NewCert(pki.serverKey, "127.0.0.1", pki.ca, pki.caKey, false, names);
    EVP_PKEY* otherCaKey = NewKey();
    X509* otherCa = NewCert(otherCaKey, "Another CA", nullptr, nullptr, true, nullptr);
    pki.otherCa = NewCert(pki.serverKey, "127.0.0.1", otherCa, otherCaKey, false, names);
    // The leaf keeps its own copy of the issuer's name and is already signed, so its CA can go.
    X509_free(otherCa);
    EVP_PKEY_free(otherCaKey);
    pki.otherHost = NewCert(pki.serverKey, "other.invalid", pki.ca, pki.caKey, false, "DNS:other.invalid");
    pki.caPem = Pem(pki.ca);
    return pki;
}

}  // namespace

const Pki& TestPki() {
    // Kept for the whole process: every server of a test binary presents these.
    static const Pki pki = Make();
    return pki;
}

}  // namespace test_server
