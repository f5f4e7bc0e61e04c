#include "opsserver/TlwFileHandler.h"

#include "platform/SafeName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>

namespace tlw::ops {

namespace {

bool is_published(const std::string& name)
{
    static constexpr std::array<const char*, 5> FIXED = { "latest.json", "tlw.apk", "vazudiziv.apk", "packs.json",
        "tutorial.zip" };
    for (const char* fixed : FIXED) {
        if (name == fixed)
            return true;
    }
    const std::string packs = "packs/";
    return name.size() > packs.size() && name.compare(0, packs.size(), packs) == 0
        && SafeName::is_component(std::string_view(name).substr(packs.size()));
}

bool ends_with(const std::string& text, const char* tail)
{
    std::string_view end(tail);
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// An open file, closed with its last owner (the response's content provider).
struct OpenFile {
    int fd = -1;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

TlwFileHandler::TlwFileHandler(std::filesystem::path root)
    : m_root(std::move(root))
{
}

std::string TlwFileHandler::content_type(const std::string& name)
{
    if (ends_with(name, ".json"))
        return "application/json";
    if (ends_with(name, ".apk"))
        return "application/vnd.android.package-archive";
    if (ends_with(name, ".zip"))
        return "application/zip";
    return "application/octet-stream";
}

std::optional<std::filesystem::path> TlwFileHandler::resolve(const std::string& name) const
{
    if (!is_published(name))
        return std::nullopt;
    std::error_code error;
    std::filesystem::path path = m_root;
    std::filesystem::path relative(name);
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        path /= *part;
        auto status = std::filesystem::symlink_status(path, error);
        if (error || std::filesystem::is_symlink(status))
            return std::nullopt;
        bool last = std::next(part) == relative.end();
        if (last ? !std::filesystem::is_regular_file(status) : !std::filesystem::is_directory(status))
            return std::nullopt;
    }
    return path;
}

void TlwFileHandler::handle(const std::string& name, httplib::Response& response) const
{
    auto path = resolve(name);
    auto file = std::make_shared<OpenFile>();
    // O_NOFOLLOW and the check on the open file keep a link swapped in after
    // resolve() from being followed.
    if (path)
        file->fd = ::open(path->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (file->fd < 0 || ::fstat(file->fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        response.status = 404;
        response.set_content("not found\n", "text/plain");
        return;
    }
    auto length = static_cast<size_t>(info.st_size);
    response.status = 200;
    response.set_content_provider(length, content_type(name),
        [file, length](size_t offset, size_t wanted, httplib::DataSink& sink) {
            std::array<char, 64 * 1024> buffer {};
            size_t chunk = std::min(wanted, buffer.size());
            ssize_t got = ::pread(file->fd, buffer.data(), chunk, static_cast<off_t>(offset));
            if (got <= 0)
                return false; // the file shrank under us: end the connection rather than send a short body
            (void)length;
            return sink.write(buffer.data(), static_cast<size_t>(got));
        });
}

} // namespace tlw::ops
