#pragma once
// HttpRequest: what the HTTP client sends. Built with the named makers
// (get, post_json, post, put) and refined with with_header / with_timeout:
//   client.fetch(HttpRequest::post_json(url, body).with_header("X-Key", key))
// HttpDownload: a GET whose body goes straight into a file, with a progress
// counter and a time-out of its own.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tlw {

enum class HttpMethod { GET, POST, PUT };

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    HttpMethod method = HttpMethod::GET;
    std::string url;
    HttpHeaders headers;
    std::string body; // sent as is for POST and PUT
    std::string content_type; // the Content-Type header of the body, when not empty
    double timeout_seconds = 0; // the whole request, real time; 0 takes the client's default

    static HttpRequest get(std::string url);
    // The value as compact JSON (invalid UTF-8 in strings is replaced, never thrown).
    static HttpRequest post_json(std::string url, const nlohmann::json& value);
    static HttpRequest post(std::string url, std::string bytes, std::string content_type = "application/octet-stream");
    static HttpRequest put(std::string url, std::string bytes, std::string content_type = "application/octet-stream");

    HttpRequest& with_header(std::string name, std::string value) &;
    HttpRequest&& with_header(std::string name, std::string value) &&;
    HttpRequest& with_timeout(double seconds) &;
    HttpRequest&& with_timeout(double seconds) &&;
};

struct HttpDownload {
    std::string url;
    std::string path; // the file written; replaced only when the whole body arrived
    HttpHeaders headers;
    // The whole download, real time; 0 takes the client's download default,
    // NO_TIMEOUT sets no limit on the whole transfer.
    double timeout_seconds = 0;
    // A transfer that receives no byte for this many seconds (real time)
    // ends as TIMED_OUT; 0: no stall limit.
    double stall_seconds = 0;
    static constexpr double NO_TIMEOUT = -1;
    // Called on the main thread, in the frame's task phase, whenever more of
    // the body has arrived; total_bytes is 0 when the server did not say.
    std::function<void(uint64_t bytes_so_far, uint64_t total_bytes)> on_progress;
};

const char* http_method_name(HttpMethod method);

} // namespace tlw
