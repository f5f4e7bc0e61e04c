#pragma once
// HttpTestServer: a loopback HTTP (or HTTPS) server for tests, on cpp-httplib.
// It starts in its constructor on a free port of 127.0.0.1, serves the routes
// the test defines from its own threads, logs every request that reached a
// route, and stops (waking any reply still held back) in its destructor.
// The HTTPS variant serves a self-signed certificate made when it starts,
// which no client trusts unless it is given certificate_file().

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tlw::test {

class TempDir;

struct TestRequest {
    std::string method;
    std::string path;
    std::string body;
    httplib::Headers headers;

    std::string header(const std::string& name) const;
};

struct HttpTestServerOptions {
    bool tls = false;
    // The names the certificate is made out to (IP addresses or host names).
    std::vector<std::string> certificate_names = { "127.0.0.1", "localhost" };
};

class HttpTestServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit HttpTestServer(HttpTestServerOptions options = {});
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port><path>" (https for the TLS variant).
    std::string url(std::string_view path) const;
    // An address on 127.0.0.1 where a port is held but nothing listens, so
    // every connection to it is refused.
    std::string refused_url(std::string_view path) const;
    // The self-signed certificate in PEM (TLS variant only).
    const std::string& certificate_file() const { return m_certificate_file; }

    // Routes: an exact path for "GET", "POST" or "PUT".
    void route(const std::string& method, const std::string& path, Handler handler);
    // Every path that begins with `prefix` (the rest as request.matches[1]).
    void route_prefix(const std::string& method, const std::string& prefix, Handler handler);
    void reply(const std::string& method, const std::string& path, int status, std::string body,
        std::string content_type = "text/plain");
    // Replies after `seconds` of real time (or when the server stops).
    void reply_after(const std::string& method, const std::string& path, double seconds, int status, std::string body);
    // Holds the request unanswered until the server stops.
    void never_reply(const std::string& method, const std::string& path);
    // A 200 reply whose body goes out in pieces of `chunk_size` bytes with a pause after each.
    void reply_in_chunks(const std::string& path, std::string body, size_t chunk_size, double pause_seconds);
    // Declares the whole body's length, sends its first `sent_bytes` and closes the connection.
    void half_close(const std::string& path, std::string body, size_t sent_bytes);

    // An outage (plain HTTP only): the listener closes, so connections to the
    // port are refused, until resume_listening() opens it again on the same
    // port with the same routes. Replies under way are finished first. Not
    // from inside a handler.
    void stop_listening();
    void resume_listening();
    bool is_listening() const;

    // Every request that reached a route, in arrival order.
    std::vector<TestRequest> requests() const;
    size_t request_count() const;

private:
    struct Route {
        std::string method;
        std::string pattern;
        Handler handler;
    };

    void add_route(Route route);
    void register_route(const Route& route);
    void listen_on(int port);
    void record(const httplib::Request& request);
    // Sleeps up to `seconds`, or less when the server stops; false when it stopped.
    bool pause(double seconds);

    std::unique_ptr<TempDir> m_folder;
    std::string m_certificate_file;
    bool m_tls = false;
    std::unique_ptr<httplib::Server> m_server;
    std::vector<Route> m_routes;
    bool m_listening = false;
    std::thread m_thread;
    int m_port = 0;
    int m_refused_socket = -1;
    int m_refused_port = 0;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    std::vector<TestRequest> m_requests;
};

} // namespace tlw::test
