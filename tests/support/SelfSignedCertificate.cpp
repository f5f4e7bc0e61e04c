/*
 * Makes a P-256 key and a certificate signed with it, and writes either one as PEM. The
 * constructor sets fields and extensions first and signs last, because the signature covers what
 * the certificate holds at that moment. The object owns both libcrypto handles until its
 * destructor, so pointers taken from it must not outlive it. A failed key, extension, signature or
 * write comes out as std::runtime_error.
 */
#include "tests/support/SelfSignedCertificate.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace tlw::test {

namespace {

bool is_ip_address(const std::string& name)
{
    return !name.empty() && name.find_first_not_of("0123456789.") == std::string::npos;
}

void add_extension(X509* cert, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is issuer and subject alike. The "hash" key identifier is computed from the
    // subject's public key, so the key must be set before that extension is made.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (!extension)
        throw std::runtime_error("the test certificate extension could not be made: " + value);
    // X509_add_ext appends a copy, so this one is still ours to free.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

} // namespace

SelfSignedCertificate::SelfSignedCertificate(const std::vector<std::string>& names)
{
    m_key = EVP_EC_gen("P-256");
    m_cert = X509_new();
    if (!m_key || !m_cert)
        throw std::runtime_error("the test certificate could not be made");
    // Versions count from 0: 2 means X.509 v3, the version that carries extensions.
    X509_set_version(m_cert, 2);
    // The mask keeps 31 bits, so the serial is never negative and fits a 32-bit long.
    ASN1_INTEGER_set(X509_get_serialNumber(m_cert),
        static_cast<long>(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff));
    X509_gmtime_adj(X509_getm_notBefore(m_cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(m_cert), 24 * 3600);
    X509_set_pubkey(m_cert, m_key);
    X509_NAME* subject = X509_get_subject_name(m_cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
        reinterpret_cast<const unsigned char*>(names.empty() ? "test" : names.front().c_str()), -1, -1, 0);
    X509_set_issuer_name(m_cert, subject);
    std::string alt_names;
    for (const auto& name : names)
        alt_names += (alt_names.empty() ? "" : ",") + std::string(is_ip_address(name) ? "IP:" : "DNS:") + name;
    if (!alt_names.empty())
        add_extension(m_cert, NID_subject_alt_name, alt_names);
    add_extension(m_cert, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(m_cert, NID_subject_key_identifier, "hash");
    if (X509_sign(m_cert, m_key, EVP_sha256()) == 0)
        throw std::runtime_error("the test certificate could not be signed");
}

SelfSignedCertificate::~SelfSignedCertificate()
{
    X509_free(m_cert);
    EVP_PKEY_free(m_key);
}

void SelfSignedCertificate::write_certificate(const std::filesystem::path& path) const
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file && PEM_write_X509(file, m_cert) == 1;
    if (file)
        std::fclose(file);
    if (!written)
        throw std::runtime_error("the test certificate could not be written");
}

void SelfSignedCertificate::write_key(const std::filesystem::path& path) const
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // No cipher and no passphrase: the key is written unencrypted.
    bool written = file && PEM_write_PrivateKey(file, m_key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (file)
        std::fclose(file);
    if (!written)
        throw std::runtime_error("the test key could not be written");
}

} // namespace tlw::test
