#pragma once
// ServeOptions: the command line of `opsserver serve`.

#include "runtime/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tlw::ops {

struct ServeOptions {
    std::filesystem::path data;
    std::string host = "127.0.0.1";
    int port = 8080;
    std::filesystem::path tls_cert;
    std::filesystem::path tls_key;
    std::optional<std::string> lab_key; // read from --lab-key-file, never from the command line itself

    bool tls() const { return !tls_cert.empty(); }

    // The arguments after "serve". The lab key file's first line, trimmed of
    // white space, is the key.
    static Result<ServeOptions> parse(const std::vector<std::string>& arguments);
    static const char* usage();
};

} // namespace tlw::ops
