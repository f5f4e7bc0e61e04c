/*
 * Runs a cpp-httplib server on a loopback port for tests and answers with the handlers they
 * define. Routes are kept in a list of their own as well as in the library's server object,
 * because an outage replaces that object and the list refills the new one. A request is recorded
 * first and then handed to the test's handler on a server thread. One mutex guards the request log
 * and the stopping flag, and its condition variable wakes replies that are held back when the
 * server is destroyed.
 */
#include "tests/support/HttpTestServer.h"

#include "tests/support/SelfSignedCertificate.h"
#include "tests/support/TempDir.h"


#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace tlw::test {

// A missing header and a header with an empty value both give "".
std::string TestRequest::header(const std::string& name) const
{
    auto it = headers.find(name); // httplib::Headers compares names ignoring case
    return it == headers.end() ? std::string() : it->second;
}

HttpTestServer::HttpTestServer(HttpTestServerOptions options)
    : m_folder(std::make_unique<TempDir>())
    , m_tls(options.tls)
{
    // For plain HTTP m_certificate_file stays empty.
    if (m_tls) {
        SelfSignedCertificate certificate(options.certificate_names);
        m_certificate_file = (*m_folder / "server-certificate.pem").string();
        certificate.write_certificate(m_certificate_file);
        m_server = std::make_unique<httplib::SSLServer>(certificate.certificate(), certificate.key());
    } else {
        m_server = std::make_unique<httplib::Server>();
    }
    if (!m_server->is_valid())
        throw std::runtime_error("the test server could not be set up");

    listen_on(0);

    // A port held without listening: connections to it are refused.
    m_refused_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // sin_port stays 0, so the system picks a free port at bind, and getsockname then reads back
    // which one it was.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_refused_socket < 0 || ::bind(m_refused_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || ::getsockname(m_refused_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the test server could not hold a refusing port");
    m_refused_port = ntohs(address.sin_port);
}

void HttpTestServer::listen_on(int port)
{
    // One request a connection and short socket time-outs, so that stopping
    // never waits on an idle or half-read connection.
    m_server->set_keep_alive_max_count(1);
    m_server->set_read_timeout(2, 0);
    m_server->set_write_timeout(2, 0);

    // Port 0 means any free port, as at construction. A fixed port is the one held before an
    // outage and may not be free again at once, so binding is retried every 5 ms for about ten
    // seconds.
    if (port == 0) {
        m_port = m_server->bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            throw std::runtime_error("the test server found no free port");
    } else {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_server->bind_to_port("127.0.0.1", port)) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("the test server could not listen on its port again");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Binding was done on the calling thread, so m_port is set and bind failures are thrown to the
    // caller before this thread starts.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_listening = true;
}

void HttpTestServer::stop_listening()
{
    // The replacement made below is a plain httplib::Server, which could not carry on serving
    // HTTPS.
    if (m_tls)
        throw std::logic_error("the test server's outage is for plain HTTP");
    if (!m_listening)
        return;
    // m_stopping is not set here, so paused replies run their full time before the join returns. A
    // request held by never_reply would keep the join waiting, so none may be pending.
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    // The new server has no routes until resume_listening() registers them. m_port keeps its
    // value, so the same port can be asked for again.
    m_server = std::make_unique<httplib::Server>();
    m_listening = false;
}

void HttpTestServer::resume_listening()
{
    if (m_listening)
        return;
    // Routes go in before the port opens, so that no early request meets a server without them.
    for (const auto& route : m_routes)
        register_route(route);
    listen_on(m_port);
}

bool HttpTestServer::is_listening() const { return m_listening; }

HttpTestServer::~HttpTestServer()
{
    {
        // Set under the mutex so that a handler between testing the flag and going to sleep cannot
        // miss the wake-up. It must come before stop() and the join, which would otherwise wait
        // for a never_reply handler that nothing releases.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    // Handlers use m_mutex and m_changed, which are declared after m_server and so are destroyed
    // before it. Resetting here ends the server while both still exist.
    m_server.reset();
    if (m_refused_socket >= 0)
        ::close(m_refused_socket);
}

std::string HttpTestServer::url(std::string_view path) const
{
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

std::string HttpTestServer::refused_url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(m_refused_port) + std::string(path);
}

namespace {

// cpp-httplib matches a pattern as a regular expression; ours are exact paths.
std::string escaped(const std::string& path)
{
    std::string pattern;
    for (char c : path) {
        // For example, "/a.b" becomes "/a\.b", which no longer matches "/axb".
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

} // namespace

void HttpTestServer::route(const std::string& method, const std::string& path, Handler handler)
{
    add_route({ method, escaped(path), std::move(handler) });
}

void HttpTestServer::route_prefix(const std::string& method, const std::string& prefix, Handler handler)
{
    // Escaped parentheses in the prefix form no groups, so the rest of the path is always group 1.
    add_route({ method, escaped(prefix) + "(.*)", std::move(handler) });
}

void HttpTestServer::add_route(Route route)
{
    // Checked up front because register_route() takes whatever is neither GET nor POST as PUT.
    if (route.method != "GET" && route.method != "POST" && route.method != "PUT")
        throw std::invalid_argument("the test server has no method " + route.method);
    // The wrapped handler is what gets stored, so registering it again after an outage does not
    // record a request twice. record() releases the mutex before the handler runs, which lets the
    // handler call pause() on the same mutex.
    route.handler = [this, handler = std::move(route.handler)](const httplib::Request& request, httplib::Response& response) {
        record(request);
        handler(request, response);
    };
    if (m_listening)
        register_route(route); // else when it listens again
    m_routes.push_back(std::move(route));
}

void HttpTestServer::register_route(const Route& route)
{
    if (route.method == "GET")
        m_server->Get(route.pattern, route.handler);
    else if (route.method == "POST")
        m_server->Post(route.pattern, route.handler);
    else
        m_server->Put(route.pattern, route.handler);
}

void HttpTestServer::reply(const std::string& method, const std::string& path, int status, std::string body,
    std::string content_type)
{
    route(method, path, [status, body = std::move(body), content_type = std::move(content_type)](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, content_type);
    });
}

void HttpTestServer::reply_after(const std::string& method, const std::string& path, double seconds, int status, std::string body)
{
    route(method, path, [this, seconds, status, body = std::move(body)](const httplib::Request&, httplib::Response& response) {
        pause(seconds);
        response.status = status;
        response.set_content(body, "text/plain");
    });
}

void HttpTestServer::never_reply(const std::string& method, const std::string& path)
{
    route(method, path, [this](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopping; });
        response.status = 503;
    });
}

void HttpTestServer::reply_in_chunks(const std::string& path, std::string body, size_t chunk_size, double pause_seconds)
{
    // The library calls the content provider after the route handler has returned, so the provider
    // shares ownership of the body.
    auto shared = std::make_shared<std::string>(std::move(body));
    route("GET", path, [this, shared, chunk_size, pause_seconds](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(shared->size(), "application/octet-stream",
            [this, shared, chunk_size, pause_seconds](size_t offset, size_t length, httplib::DataSink& sink) {
                // length is what remains to be sent: a 10-byte body with chunk_size 4 goes out as
                // 4, 4 and 2 bytes. When pause() returns false the transfer is cut short, so
                // stopping need not wait for the rest.
                size_t piece = std::min(chunk_size, length);
                if (!sink.write(shared->data() + offset, piece))
                    return false;
                return pause(pause_seconds);
            });
    });
}

void HttpTestServer::half_close(const std::string& path, std::string body, size_t sent_bytes)
{
    auto shared = std::make_shared<std::string>(std::move(body));
    route("GET", path, [shared, sent_bytes](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(shared->size(), "application/octet-stream",
            [shared, sent_bytes](size_t offset, size_t length, httplib::DataSink& sink) {
                // With a 100-byte body and sent_bytes 40, the first call writes 40 bytes at offset
                // 0, and the next comes with offset 40 and gives up.
                if (offset >= sent_bytes)
                    return false; // the connection closes with the body unfinished
                size_t piece = std::min(sent_bytes - offset, length);
                return sink.write(shared->data() + offset, piece);
            });
    });
}

void HttpTestServer::record(const httplib::Request& request)
{
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back({ request.method, request.path, request.body, request.headers });
    }
    m_changed.notify_all();
}

bool HttpTestServer::pause(double seconds)
{
    std::unique_lock lock(m_mutex);
    // record() notifies the same condition variable, so the predicate sends the wait back to sleep
    // when a mere request woke it. wait_for gives the predicate's final value: true when stopping,
    // hence the negation.
    return !m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_stopping; });
}

std::vector<TestRequest> HttpTestServer::requests() const
{
    // The copy is made under the lock, so the caller can walk through it while server threads
    // append to the log.
    std::lock_guard lock(m_mutex);
    return m_requests;
}

size_t HttpTestServer::request_count() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

} // namespace tlw::test
