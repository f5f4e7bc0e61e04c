#pragma once
// HttpTransfer: one request inside the HTTP client: its curl easy handle set
// up from an HttpRequest or HttpDownload, the reply body (or the download's
// file) filled by curl's write callback, and the mapping of how curl ended to
// an HttpResult. Internal to HttpClient; main thread only.

#include "platform/HttpClient.h"
#include "platform/HttpDownloadFile.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace tlw {

class HttpTransfer {
public:
    HttpTransfer(HttpJob job, const HttpSettings& settings);
    // Cleans up the easy handle (already out of the multi handle) and removes
    // a download's temporary file unless it was committed.
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Sets up the easy handle; an error result when the request cannot start.
    std::optional<HttpResult> prepare();
    CURL* handle() const { return m_easy; }

    // The result once curl reported the transfer done with `code`.
    HttpResult finish(CURLcode code);

    bool is_download() const { return m_download != nullptr; }
    const HttpDownload* download() const { return m_download; }
    uint64_t bytes_received() const { return m_bytes; }
    uint64_t total_bytes() const;
    // "GET http://host/path", without the query (which may carry a key), for logs.
    const std::string& description() const { return m_description; }

private:
    static size_t on_write(char* data, size_t size, size_t count, void* self);
    // Ends a transfer that has received no byte for its stall limit.
    static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    bool set_options();
    HttpResult failure(CURLcode code) const;

    HttpJob m_job;
    const HttpSettings& m_settings;
    const HttpRequest* m_request = nullptr;
    const HttpDownload* m_download = nullptr;
    std::string m_description;
    CURL* m_easy = nullptr;
    curl_slist* m_header_list = nullptr;
    char m_error[CURL_ERROR_SIZE] = {};
    std::string m_body;
    std::unique_ptr<HttpDownloadFile> m_file;
    bool m_write_failed = false;
    uint64_t m_bytes = 0;
    double m_timeout = 0; // negative: no limit on the whole transfer
    double m_stall = 0; // seconds without a byte that end a download; 0: no limit
    std::chrono::steady_clock::time_point m_last_byte_at;
    bool m_stalled = false;
};

} // namespace tlw
