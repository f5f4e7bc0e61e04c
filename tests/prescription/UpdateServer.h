#pragma once
// UpdateServer: an `opsserver` process on a loopback port of its own that
// publishes a newest-version record the test writes (DIR/tlw/latest.json),
// over HTTP or, given a certificate and its key, HTTPS.

#include "tests/opsserver/OpsServerProcess.h"
#include "tests/support/SelfSignedCertificate.h"
#include "tests/support/TempDir.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace tlw::test {

struct UpdateServer {
    TempDir dir;
    std::unique_ptr<OpsServerProcess> process;

    // `record`: the text of tlw/latest.json; nullptr publishes none.
    explicit UpdateServer(const char* record, const SelfSignedCertificate* tls = nullptr)
    {
        if (record)
            publish(record);
        std::vector<std::string> extra;
        if (tls) {
            tls->write_certificate(dir / "cert.pem");
            tls->write_key(dir / "key.pem");
            extra = { "--tls-cert", (dir / "cert.pem").string(), "--tls-key", (dir / "key.pem").string() };
        }
        process = std::make_unique<OpsServerProcess>(dir / "ops", extra);
    }
    void publish(const std::string& record) const
    {
        std::filesystem::create_directories(dir / "ops" / "tlw");
        std::ofstream(dir / "ops" / "tlw" / "latest.json", std::ios::binary) << record;
    }
    const std::string& url() const { return process->url(); }
    std::string ca_file() const { return (dir / "cert.pem").string(); }
};

} // namespace tlw::test
