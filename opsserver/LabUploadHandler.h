#pragma once
// LabUploadHandler: POST /lab/upload?collector=&name=. Only with the
// configured lab key in "X-Lab-Key" (no key configured: every upload is 403).
// Collector and name must each be one safe file-name component (else 400,
// nothing written). The bytes go to lab_uploads/<collector>/<YYYYMMDD>/<name>
// through a temporary file and a rename, and are recorded with their size and
// SHA-256 before the 200. The same bytes under the same name again are not
// stored twice; other bytes under a taken name get a numbered name beside it.

#include "opsserver/OpsStore.h"
#include "platform/Clock.h"

#include <httplib.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace tlw::ops {

class LabUploadHandler {
public:
    static constexpr size_t MAX_BODY_BYTES = 256u * 1024u * 1024u;

    LabUploadHandler(OpsStore& store, Clock clock, std::filesystem::path uploads_root, std::optional<std::string> lab_key);

    void handle(const httplib::Request& request, httplib::Response& response);

    static std::string sha256_hex(std::string_view bytes);
    // Equal texts, compared in time that does not depend on where they differ.
    static bool same_key(std::string_view given, std::string_view expected);
    // "rec.csv" as its n-th copy: "rec_n.csv".
    static std::string numbered_name(const std::string& name, int n);

private:
    OpsStore& m_store;
    Clock m_clock;
    std::filesystem::path m_root;
    std::optional<std::string> m_key;
    std::mutex m_mutex; // one upload decides and writes at a time
};

} // namespace tlw::ops
