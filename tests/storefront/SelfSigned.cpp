#include "SelfSigned.h"

#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace standin {

namespace {

bool addExtension(X509 *cert, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both issuer and subject in the extension context.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores its own copy, so the local extension is freed either way.
    X509_EXTENSION_free(ext);
    return ok;
}

} // namespace

SelfSigned::SelfSigned()
{
    key = EVP_EC_gen("P-256");
    if (!key)
        return;
    cert = X509_new();
    // Version value 2 means X.509 v3, which is needed for the extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    addExtension(cert, NID_subject_alt_name, "IP:127.0.0.1");
    addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    // On a signing failure the key stays set and only cert is cleared, which is enough for valid()
    // to fail.
    if (X509_sign(cert, key, EVP_sha256()) == 0) {
        X509_free(cert);
        cert = nullptr;
        return;
    }
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    pem.assign(data, static_cast<std::size_t>(size));
    BIO_free(bio);
}

SelfSigned::~SelfSigned()
{
    // httplib's SSLServer takes its own references through SSL_CTX_use_*.
    X509_free(cert);
    EVP_PKEY_free(key);
}

} // namespace standin
