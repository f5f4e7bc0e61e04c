#pragma once
// SelfSignedCertificate: a self-signed P-256 certificate and its key, made
// with libcrypto for a test's TLS server and trusted only by a client given
// its certificate file. Valid from an hour ago for a day.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tlw::test {

class SelfSignedCertificate {
public:
    // `names`: the IP addresses or host names it is made out to.
    explicit SelfSignedCertificate(const std::vector<std::string>& names = { "127.0.0.1", "localhost" });
    ~SelfSignedCertificate();
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    X509* certificate() const { return m_cert; }
    EVP_PKEY* key() const { return m_key; }
    // PEM files; throw when they cannot be written.
    void write_certificate(const std::filesystem::path& path) const;
    void write_key(const std::filesystem::path& path) const;

private:
    X509* m_cert = nullptr;
    EVP_PKEY* m_key = nullptr;
};

} // namespace tlw::test
