#pragma once
// TlwFileHandler: serves the files an operator puts under DIR/tlw (the
// newest-version record, the installation packages, the content packs and
// the tutorial pack). Only the published names map to files: a plain
// relative name, no "..", no absolute name, no symbolic link on the way, and
// only a regular file; everything else, and a missing file, is 404.

#include <httplib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace tlw::ops {

class TlwFileHandler {
public:
    explicit TlwFileHandler(std::filesystem::path root);

    // `name` is the request path after "/tlw/".
    void handle(const std::string& name, httplib::Response& response) const;

    // The file a published name maps to, when it is one and is a regular file reached without links.
    std::optional<std::filesystem::path> resolve(const std::string& name) const;

    static std::string content_type(const std::string& name);

private:
    std::filesystem::path m_root;
};

} // namespace tlw::ops
