/*
 * Collects a download in a temporary file beside its target and puts it in place only on commit.
 * open() creates the file, write() appends chunks, and commit() flushes, closes and renames.
 * discard() deletes the temporary file and also runs from the destructor, so an object dropped
 * without a commit cleans up after itself. m_done marks that either ending has happened.
 */
#include "platform/HttpDownloadFile.h"

#include "runtime/Log.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tlw {

namespace {

// fflush hands the stdio buffer to the system, and only then can the second call push those bytes
// to the disk.
bool flush_to_disk(std::FILE* file)
{
    if (std::fflush(file) != 0)
        return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return ::fsync(fileno(file)) == 0;
#endif
}

// Built on the full target path, so the file lands in the target's folder and the later rename
// stays within it. The counter separates two downloads that read the same clock value.
std::string temporary_name(const std::string& target, int attempt)
{
    static std::atomic<uint64_t> counter { 0 };
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return strf("%s.part-%llx-%llx-%d", target.c_str(), static_cast<unsigned long long>(stamp),
        static_cast<unsigned long long>(counter.fetch_add(1)), attempt);
}

} // namespace

Result<std::unique_ptr<HttpDownloadFile>> HttpDownloadFile::open(const std::string& target)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = fs::path(target).parent_path();
    // A bare file name has an empty parent and means the current folder, so there is nothing to
    // check.
    if (!folder.empty() && !fs::is_directory(folder, ec))
        return make_error(strf("the folder of %s does not exist", target.c_str()));
    if (fs::is_directory(target, ec))
        return make_error(strf("%s is a folder", target.c_str()));

    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string temporary = temporary_name(target, attempt);
        std::FILE* file = std::fopen(temporary.c_str(), "wbx"); // never an existing file
        if (file)
            return std::unique_ptr<HttpDownloadFile>(new HttpDownloadFile(target, temporary, file));
        // Only a taken name is worth another try; a full disk or a missing permission would fail
        // again.
        if (errno != EEXIST)
            return make_error(strf("cannot create %s: %s", temporary.c_str(), std::strerror(errno)));
    }
    return make_error(strf("cannot create a temporary file beside %s", target.c_str()));
}

HttpDownloadFile::HttpDownloadFile(std::string target, std::string temporary, std::FILE* file)
    : m_target(std::move(target))
    , m_temporary(std::move(temporary))
    , m_file(file)
{
}

HttpDownloadFile::~HttpDownloadFile() { discard(); }

bool HttpDownloadFile::write(const char* data, size_t size)
{
    if (!m_file)
        return false;
    // A short write answers false and leaves m_bytes as it was, so the count covers complete
    // chunks only.
    if (size > 0 && std::fwrite(data, 1, size, m_file) != size)
        return false;
    m_bytes += size;
    return true;
}

Result<void> HttpDownloadFile::commit()
{
    if (m_done || !m_file)
        return make_error("the download file is already closed");
    bool flushed = flush_to_disk(m_file);
    // Closes even after a failed flush, so that discard() can go on to delete the file. The
    // pointer is cleared whatever fclose answers, since the stream may not be used again.
    bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!flushed || !closed) {
        discard();
        return make_error(strf("cannot write %s", m_temporary.c_str()));
    }
    std::error_code ec;
    std::filesystem::rename(m_temporary, m_target, ec);
    if (ec) {
        discard();
        return make_error(strf("cannot rename the download into %s: %s", m_target.c_str(), ec.message().c_str()));
    }
    // Set only after the rename; from here on the destructor's discard() does nothing.
    m_done = true;
    return {};
}

// Can be called repeatedly, as the first call sets m_done. The file is closed before the removal
// because Windows does not delete a file that is open this way. A file already missing sets no
// error and logs nothing.
void HttpDownloadFile::discard()
{
    if (m_done)
        return;
    m_done = true;
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    std::error_code ec;
    std::filesystem::remove(m_temporary, ec);
    if (ec)
        Log::warn("[Http] cannot remove the partial download %s: %s", m_temporary.c_str(), ec.message().c_str());
}

} // namespace tlw
