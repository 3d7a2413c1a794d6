#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace standin {

// A key and a certificate for 127.0.0.1 made at start-up in memory, so the
// https stand-in needs no openssl command and no files in the source tree.
struct SelfSigned
{
    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
    std::string pem; // the certificate, for tests that want to trust it

    SelfSigned();
    ~SelfSigned();
    SelfSigned(const SelfSigned &) = delete;
    SelfSigned &operator=(const SelfSigned &) = delete;
    bool valid() const { return key && cert; }
};

} // namespace standin
