#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace test_server {

// The certificates the test server can present, made once per process with OpenSSL's API (no shell, no
// files): a test CA, a certificate it issued for 127.0.0.1 and localhost, one from another CA for the
// same names, and one of the test CA for another host name. Keys are P-256, which is quick to make.
struct Pki {
    X509* ca = nullptr;
    EVP_PKEY* caKey = nullptr;
    X509* server = nullptr;  // issued by ca for 127.0.0.1 and localhost
    EVP_PKEY* serverKey = nullptr;
    X509* otherCa = nullptr;  // issued by another CA for the same names
    X509* otherHost = nullptr;  // issued by ca for "other.invalid" only
    std::string caPem;  // what a client must trust
};

const Pki& TestPki();

}  // namespace test_server
