/*
 * Puts the store, the HTTP or HTTPS server and the three handlers together and ties them to their
 * routes. open() does everything that can fail up front, including the bind, so a returned server
 * already has its port and address() is right before run() is called. Connections are served only
 * from run() on.
 */
#include "opsserver/OpsServer.h"

#include "opsserver/SqliteOpsStore.h"
#include "platform/Files.h"
#include "runtime/Log.h"

namespace tlw::ops {

namespace {

bool is_loopback(const std::string& host)
{
    // rfind with position 0 is a prefix test, so the whole 127 range matches. The result only
    // decides whether open() logs its warning.
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

} // namespace

// Members are initialised in the order of their declaration, so m_store must stand before the
// handlers that take a reference to it. The version file read by m_beacons lies in the folder
// given to m_files.
OpsServer::OpsServer(const ServeOptions& options, std::unique_ptr<OpsStore> store,
    std::unique_ptr<httplib::Server> server, Clock clock)
    : m_options(options)
    , m_store(std::move(store))
    , m_server(std::move(server))
    , m_beacons(*m_store, clock, options.data / "tlw" / "latest.json")
    , m_files(options.data / "tlw")
    , m_lab(*m_store, clock, options.data / "lab_uploads", options.lab_key)
{
}

OpsServer::~OpsServer() = default;

Result<std::unique_ptr<OpsServer>> OpsServer::open(const ServeOptions& options, Clock clock)
{
    if (auto made = Files::make_folders(options.data); !made)
        return make_error(made.error());
    auto store = SqliteOpsStore::open(options.data / "ops.sqlite");
    if (!store)
        return make_error(store.error());
    std::unique_ptr<httplib::Server> server;
    if (options.tls()) {
        auto tls = std::make_unique<httplib::SSLServer>(options.tls_cert.c_str(), options.tls_key.c_str());
        // The constructor of SSLServer reports a bad certificate or key only through is_valid(),
        // hence the check before the server is used.
        if (!tls->is_valid())
            return make_error("cannot use the certificate " + options.tls_cert.string() + " with the key "
                + options.tls_key.string());
        server = std::move(tls);
    } else {
        server = std::make_unique<httplib::Server>();
    }
    std::unique_ptr<OpsServer> ops(new OpsServer(options, std::unique_ptr<OpsStore>(std::move(store.value())), std::move(server), clock));
    ops->add_routes();
    // Port 0 lets the system choose, and the call returns the chosen port. The other call returns
    // only success or failure, which is mapped to the port or -1 so that one test covers both.
    if (options.port == 0)
        ops->m_port = ops->m_server->bind_to_any_port(options.host.c_str());
    else
        ops->m_port = ops->m_server->bind_to_port(options.host.c_str(), options.port) ? options.port : -1;
    if (ops->m_port <= 0)
        return make_error("cannot listen on " + options.host + ":" + std::to_string(options.port));
    if (!is_loopback(options.host) && !options.tls())
        Log::warn("[opsserver] listening beyond loopback without TLS: beacons and lab keys cross the network in the clear");
    return ops;
}

std::string OpsServer::address() const
{
    // A colon means an IPv6 host, which needs brackets to keep it apart from the port: "::1"
    // becomes "[::1]".
    std::string host = m_options.host.find(':') != std::string::npos ? "[" + m_options.host + "]" : m_options.host;
    return std::string(m_options.tls() ? "https" : "http") + "://" + host + ":" + std::to_string(m_port);
}

void OpsServer::add_routes()
{
    // Turns off Nagle's algorithm, so short replies are not held back to be joined with later
    // data.
    m_server->set_tcp_nodelay(true);
    m_server->set_read_timeout(READ_TIMEOUT_SECONDS, 0);
    m_server->set_write_timeout(READ_TIMEOUT_SECONDS, 0);
    // The largest body any route takes; each route checks its own below it.
    m_server->set_payload_max_length(LabUploadHandler::MAX_BODY_BYTES);
    m_server->Post("/beacon", [this](const httplib::Request& request, httplib::Response& response) {
        m_beacons.handle(request, response);
    });
    // The outer brackets belong to the raw string; the pattern is /tlw/(.+), and matches[1] is the
    // rest of the path, slashes included. A bare /tlw/ does not match.
    m_server->Get(R"(/tlw/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
        m_files.handle(request.matches[1], response);
    });
    m_server->Post("/lab/upload", [this](const httplib::Request& request, httplib::Response& response) {
        m_lab.handle(request, response);
    });
    // Fills in only an empty body, so a handler's own error text survives; the beacon's bare 413
    // goes out as "413".
    m_server->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty())
            response.set_content(std::to_string(response.status) + "\n", "text/plain");
    });
    m_server->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        Log::error("[opsserver] a request failed inside its handler");
        response.status = 500;
    });
}

bool OpsServer::run()
{
    // Blocks until stop() is called, so stop() has to come from another thread or from a handler.
    return m_server->listen_after_bind();
}

void OpsServer::stop()
{
    m_server->stop();
}

} // namespace tlw::ops
