/*
 * Checks the key, the size and the names in that order, then stores the body under collector and
 * day. Under one lock it looks for an identical copy, picks a free name, writes the file and adds
 * the row, so the store and the folder change together. A refusal ends the request at once through
 * refuse().
 */
#include "opsserver/LabUploadHandler.h"

#include "platform/Files.h"
#include "platform/SafeName.h"
#include "runtime/Log.h"

#include <openssl/evp.h>

#include <cstdio>
#include <span>

namespace tlw::ops {

namespace {

void refuse(httplib::Response& response, int status, const char* why)
{
    response.status = status;
    response.set_content(std::string(why) + "\n", "text/plain");
}

} // namespace

LabUploadHandler::LabUploadHandler(
    OpsStore& store, Clock clock, std::filesystem::path uploads_root, std::optional<std::string> lab_key)
    : m_store(store)
    , m_clock(std::move(clock))
    , m_root(std::move(uploads_root))
    , m_key(std::move(lab_key))
{
}

std::string LabUploadHandler::sha256_hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string hex;
    // Two digits per byte, high half first: 0xa7 gives "a7", and the 32 bytes of SHA-256 give 64
    // digits.
    for (unsigned int i = 0; i < length; ++i) {
        hex += HEX[digest[i] >> 4];
        hex += HEX[digest[i] & 15];
    }
    return hex;
}

// Differences are gathered with OR and the loop has no early exit. Its length follows the expected
// key; a shorter given key is padded with zeros, and "abcd" against "abc" still fails through the
// length bit set at the start. Two empty texts count as equal, which is why handle() rules out an
// empty configured key first.
bool LabUploadHandler::same_key(std::string_view given, std::string_view expected)
{
    unsigned char differ = given.size() == expected.size() ? 0 : 1;
    for (size_t i = 0; i < expected.size(); ++i) {
        unsigned char a = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        differ |= static_cast<unsigned char>(a ^ static_cast<unsigned char>(expected[i]));
    }
    return differ == 0;
}

std::string LabUploadHandler::numbered_name(const std::string& name, int n)
{
    // Only the last dot counts: "rec.tar.gz" becomes "rec.tar_2.gz". A leading dot is no
    // extension, so ".cfg" becomes ".cfg_2".
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return name + "_" + std::to_string(n);
    return name.substr(0, dot) + "_" + std::to_string(n) + name.substr(dot);
}

void LabUploadHandler::handle(const httplib::Request& request, httplib::Response& response)
{
    if (!m_key || m_key->empty() || !request.has_header("X-Lab-Key")
        || !same_key(request.get_header_value("X-Lab-Key"), *m_key))
        return refuse(response, 403, "forbidden");
    if (request.body.size() > MAX_BODY_BYTES)
        return refuse(response, 413, "too large");
    std::string collector = request.get_param_value("collector");
    std::string name = request.get_param_value("name");
    // Both become path parts below; with std::filesystem an absolute right-hand side of "/" would
    // replace m_root altogether.
    if (!SafeName::is_component(collector) || !SafeName::is_component(name)) {
        Log::warn("[opsserver] lab upload refused: collector or name is not a plain file name");
        return refuse(response, 400, "collector and name must each be one plain file name");
    }

    auto now = m_clock.unix_seconds();
    auto local = m_clock.local_at(now);
    char day[16];
    std::snprintf(day, sizeof day, "%04d%02d%02d", local.year, local.month, local.day);
    // Hashed before the lock is taken, so a large body does not hold up other uploads.
    std::string sha = sha256_hex(request.body);

    // Held to the end: two requests at once could otherwise choose the same free name or both miss
    // each other's identical copy.
    std::lock_guard lock(m_mutex);
    auto copies = m_store.lab_uploads(collector, day, name);
    if (!copies) {
        Log::error("[opsserver] lab upload not stored: %s", copies.error().c_str());
        return refuse(response, 500, "not stored");
    }
    // Rows are looked up by the name asked for, so numbered copies are found as well: after bytes
    // A and B under rec.csv, B again matches rec_2.csv. A row whose file is gone does not count,
    // and the bytes are written anew. The search covers one day, so the same bytes on the next day
    // are stored again.
    for (const auto& copy : copies.value()) {
        if (copy.sha256 == sha && copy.size == static_cast<std::int64_t>(request.body.size())
            && Files::is_file(m_root / collector / day / copy.stored_name)) {
            response.status = 200;
            response.set_content("stored\n", "text/plain");
            return;
        }
    }
    auto folder = m_root / collector / day;
    if (auto made = Files::make_folders(folder); !made) {
        Log::error("[opsserver] lab upload not stored: %s", made.error().c_str());
        return refuse(response, 500, "not stored");
    }
    // A name already on disk (an earlier copy, or a file left without its row)
    // is never overwritten.
    std::string stored_name = name;
    // Counts from 2 because the plain name is the first copy, and builds on the original name each
    // time, giving rec_3.csv and not rec_2_3.csv.
    for (int n = 2; Files::exists(folder / stored_name); ++n)
        stored_name = numbered_name(name, n);
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(request.body.data()), request.body.size());
    if (auto written = Files::write_bytes(folder / stored_name, bytes); !written) {
        Log::error("[opsserver] lab upload not stored: %s", written.error().c_str());
        return refuse(response, 500, "not stored");
    }
    LabUploadRecord record { now, request.remote_addr, collector, day, name, stored_name,
        static_cast<std::int64_t>(request.body.size()), sha };
    // The row comes after the file, so it never names bytes that were not written; if it fails,
    // the file is removed again and the client can retry from a clean state.
    if (auto recorded = m_store.add_lab_upload(record); !recorded) {
        Log::error("[opsserver] lab upload not recorded: %s", recorded.error().c_str());
        (void)Files::remove_file(folder / stored_name);
        return refuse(response, 500, "not stored");
    }
    Log::info("[opsserver] lab upload stored: %s/%s/%s (%zu bytes)", log_safe(collector).c_str(), day,
        log_safe(stored_name).c_str(), request.body.size());
    response.status = 200;
    response.set_content("stored\n", "text/plain");
}

} // namespace tlw::ops
