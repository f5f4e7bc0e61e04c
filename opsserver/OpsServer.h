#pragma once
// OpsServer: the operations server's routes on one cpp-httplib server
// (HTTPS when given a certificate and a key) over an OpsStore:
// POST /beacon, GET /tlw/<published file>, POST /lab/upload; anything else
// is 404. Every request has a read time-out and a body size limit.

#include "opsserver/BeaconHandler.h"
#include "opsserver/LabUploadHandler.h"
#include "opsserver/ServeOptions.h"
#include "opsserver/TlwFileHandler.h"

#include <httplib.h>

#include <memory>

namespace tlw::ops {

class OpsServer {
public:
    static constexpr int READ_TIMEOUT_SECONDS = 15;

    // Makes DIR, opens its database and binds the listener; nothing is served yet.
    static Result<std::unique_ptr<OpsServer>> open(const ServeOptions& options, Clock clock = Clock::system());
    ~OpsServer();

    // The port bound (the free one taken for port 0).
    int port() const { return m_port; }
    std::string address() const;
    // Serves until stop(); false when the listener failed.
    bool run();
    // From any thread (a signal watcher): ends run() after the requests under way.
    void stop();

    OpsStore& store() { return *m_store; }

private:
    OpsServer(const ServeOptions& options, std::unique_ptr<OpsStore> store, std::unique_ptr<httplib::Server> server,
        Clock clock);
    void add_routes();

    ServeOptions m_options;
    std::unique_ptr<OpsStore> m_store;
    std::unique_ptr<httplib::Server> m_server;
    BeaconHandler m_beacons;
    TlwFileHandler m_files;
    LabUploadHandler m_lab;
    int m_port = 0;
};

} // namespace tlw::ops
