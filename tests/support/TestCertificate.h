#pragma once

// A certificate for a test's own https server: a fresh key and a self-signed certificate for the
// given host names and 127.0.0.1, made when the object is built and valid for a day. Whether a
// client trusts it is up to the certificate store the client reads (ReplacedSystemFile.h).

#include <string>
#include <vector>

class TestCertificate
{
public:
    explicit TestCertificate (const std::vector<std::string>& hostNames);
    ~TestCertificate();

    TestCertificate (const TestCertificate&) = delete;
    TestCertificate& operator= (const TestCertificate&) = delete;

    // The certificate in PEM form, as a certificate bundle holds it.
    std::string pem() const;

    // OpenSSL's X509 and EVP_PKEY, for the server.
    void* x509() const { return certificate; }
    void* privateKey() const { return key; }

private:
    void* certificate = nullptr;
    void* key = nullptr;
};
