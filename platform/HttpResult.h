#pragma once
// HttpResult: how a request ended. Every request ends with exactly one of
// these, never an exception: a reply (ok() for a 2xx status, HTTP_ERROR for
// any other), or the reason no usable reply came.

#include <cstdint>
#include <string>
#include <utility>

namespace tlw {

enum class HttpOutcome {
    OK, // a 2xx reply
    HTTP_ERROR, // a reply with another status (status and body are kept)
    TIMED_OUT, // the request's time-out passed first
    CANNOT_CONNECT, // refused, unreachable, or the host name did not resolve
    TLS_FAILED, // the TLS handshake failed or the certificate was not trusted
    BROKEN, // the connection broke or the reply was cut short or malformed
    FILE_FAILED, // a download could not write or place its file
    CANCELLED, // the request was cancelled, or its client went away
    BAD_REQUEST, // the request itself was unusable (a malformed or non-HTTP address)
};

struct HttpResult {
    HttpOutcome outcome = HttpOutcome::OK;
    int status = 0; // the reply's status code; 0 when no reply came
    std::string body; // the reply's body (empty for a download, which went to its file)
    std::string error; // what went wrong, for logs and messages; empty when ok()
    uint64_t bytes_received = 0; // body bytes received

    bool ok() const { return outcome == HttpOutcome::OK; }
    static HttpResult failure(HttpOutcome outcome, std::string error)
    {
        HttpResult result;
        result.outcome = outcome;
        result.error = std::move(error);
        return result;
    }
};

const char* http_outcome_name(HttpOutcome outcome);

} // namespace tlw
