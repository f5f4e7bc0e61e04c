#pragma once
// LabOpsServer: the operations server inside the test's own process, on a
// loopback port the system picks, holding `lab_key` and its data under
// `data`. It serves on a thread of its own from construction until stop()
// (or its end), so that a test that fails half-way still joins the thread.

#include "opsserver/OpsServer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace tlw::test {

class LabOpsServer {
public:
    LabOpsServer(const std::filesystem::path& data, const std::string& lab_key)
    {
        ops::ServeOptions options;
        options.data = data;
        options.port = 0;
        options.lab_key = lab_key;
        auto opened = ops::OpsServer::open(options);
        if (!opened) {
            m_error = opened.error();
            return;
        }
        m_server = std::move(opened.value());
        m_serving = std::thread([server = m_server.get()] { server->run(); });
    }
    ~LabOpsServer() { stop(); }
    LabOpsServer(const LabOpsServer&) = delete;
    LabOpsServer& operator=(const LabOpsServer&) = delete;

    bool is_open() const { return m_server != nullptr; }
    // Why it did not open; "" when it did.
    const std::string& error() const { return m_error; }
    // The base address the app sends to ("http://127.0.0.1:<port>").
    std::string address() const { return m_server ? m_server->address() : std::string(); }

    // Ends the serving after the requests under way and joins its thread.
    void stop()
    {
        if (m_server)
            m_server->stop();
        if (m_serving.joinable())
            m_serving.join();
    }

private:
    std::unique_ptr<ops::OpsServer> m_server;
    std::thread m_serving;
    std::string m_error;
};

} // namespace tlw::test
