#pragma once
// OpsServerProcess: the `opsserver` executable run as its own process for a
// test, on port 0 of 127.0.0.1; the address comes from its listening line.
// Ended with SIGTERM in stop() or the destructor.

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tlw::test {

class OpsServerProcess {
public:
    // `extra`: further options of "serve" (a lab key file, TLS files).
    explicit OpsServerProcess(const std::filesystem::path& data, std::vector<std::string> extra = {});
    ~OpsServerProcess();
    OpsServerProcess(const OpsServerProcess&) = delete;
    OpsServerProcess& operator=(const OpsServerProcess&) = delete;

    // "http://127.0.0.1:<port>" (https with TLS); "" when it did not start.
    const std::string& url() const { return m_url; }
    int port() const { return m_port; }
    // A plain HTTP client of the server.
    std::unique_ptr<httplib::Client> client() const;
    // SIGTERM, then the exit code (-1 when it did not end by itself).
    int stop();
    // Everything it wrote, once stopped.
    const std::string& output() const { return m_output; }

private:
    void read_output(double seconds, bool until_listening);

    int m_pid = -1;
    int m_out = -1;
    std::string m_output;
    std::string m_url;
    int m_port = 0;
};

} // namespace tlw::test
