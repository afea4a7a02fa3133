#include "TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace
{
void addExtension (X509* cert, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb (&context);
    // Subject and issuer are both the certificate itself, and the subject key identifier's "hash"
    // value is taken from its public key.
    X509V3_set_ctx (&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid (nullptr, &context, nid, value.c_str());
    if (extension == nullptr || X509_add_ext (cert, extension, -1) != 1)
        throw std::runtime_error ("certificate extension " + value);
    // X509_add_ext stores a copy, so the extension made here is freed.
    X509_EXTENSION_free (extension);
}
}

TestCertificate::TestCertificate (const std::vector<std::string>& hostNames)
{
    EVP_PKEY* pkey = EVP_EC_gen ("P-256");
    X509* cert = X509_new();
    if (pkey == nullptr || cert == nullptr || hostNames.empty())
        throw std::runtime_error ("test certificate");
    key = pkey;
    certificate = cert;

    unsigned char serial[8];
    RAND_bytes (serial, sizeof (serial));
    // Clearing the top bit keeps the serial a positive integer.
    serial[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn (serial, sizeof (serial), nullptr);
    BN_to_ASN1_INTEGER (number, X509_get_serialNumber (cert));
    BN_free (number);

    // Version value 2 stands for X.509 version 3, which extensions require.
    X509_set_version (cert, 2);
    X509_gmtime_adj (X509_getm_notBefore (cert), -3600);
    X509_gmtime_adj (X509_getm_notAfter (cert), 86400);
    X509_set_pubkey (cert, pkey);
    // Each certificate names itself apart, so that one cannot be mistaken for another's issuer.
    const std::string commonName = "Quarvo test " + std::to_string (serial[1] * 256 + serial[2]);
    // The common name's number reads serial bytes 1 and 2 as one value from 0 to 65535: bytes 0x12
    // and 0x34 give 4660.
    X509_NAME* name = X509_get_subject_name (cert);
    X509_NAME_add_entry_by_txt (name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*> (commonName.c_str()), -1, -1, 0);
    // Setting the issuer to the subject makes the certificate self-signed.
    X509_set_issuer_name (cert, name);

    std::string altNames;
    for (const auto& host : hostNames)
        altNames += "DNS:" + host + ",";
    addExtension (cert, NID_subject_alt_name, altNames + "IP:127.0.0.1");
    addExtension (cert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension (cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension (cert, NID_subject_key_identifier, "hash");
    if (X509_sign (cert, pkey, EVP_sha256()) == 0)
        throw std::runtime_error ("signing the test certificate");
}

TestCertificate::~TestCertificate()
{
    X509_free (static_cast<X509*> (certificate));
    EVP_PKEY_free (static_cast<EVP_PKEY*> (key));
}

std::string TestCertificate::pem() const
{
    BIO* out = BIO_new (BIO_s_mem());
    PEM_write_bio_X509 (out, static_cast<X509*> (certificate));
    char* data = nullptr;
    const long length = BIO_get_mem_data (out, &data);
    // The BIO's data is copied into the string before BIO_free releases it.
    std::string text (data, (size_t) length);
    BIO_free (out);
    return text;
}
