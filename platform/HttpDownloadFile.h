#pragma once
// HttpDownloadFile: where a download's body goes while it arrives. A fresh
// temporary file in the target's own folder (so the final rename stays on one
// file system and is atomic); commit() flushes it to disk and renames it over
// the target; anything else (discard(), or destruction) removes it, so a
// failed download leaves the old target untouched and no partial file.

#include "runtime/Result.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace tlw {

class HttpDownloadFile {
public:
    static Result<std::unique_ptr<HttpDownloadFile>> open(const std::string& target);
    ~HttpDownloadFile();
    HttpDownloadFile(const HttpDownloadFile&) = delete;
    HttpDownloadFile& operator=(const HttpDownloadFile&) = delete;

    bool write(const char* data, size_t size);
    Result<void> commit();
    void discard();

    const std::string& target() const { return m_target; }
    const std::string& temporary_path() const { return m_temporary; }
    uint64_t bytes_written() const { return m_bytes; }

private:
    HttpDownloadFile(std::string target, std::string temporary, std::FILE* file);

    std::string m_target;
    std::string m_temporary;
    std::FILE* m_file = nullptr;
    uint64_t m_bytes = 0;
    bool m_done = false;
};

} // namespace tlw
