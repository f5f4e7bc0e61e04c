/*
 * Takes one beacon through a size check, a JSON check, storage and then the version comparison,
 * each failure ending the request with its own status. The handler keeps no state between requests
 * beyond the store and the file path it was given.
 */
#include "opsserver/BeaconHandler.h"

#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/Log.h"

namespace tlw::ops {

namespace {

std::string text_field(const nlohmann::json& body, const char* key)
{
    auto field = body.find(key);
    return field != body.end() && field->is_string() ? field->get<std::string>() : std::string();
}

// A missing field and one that is not an integer, such as "42" in quotes, both read as 0.
std::int64_t integer_field(const nlohmann::json& body, const char* key)
{
    auto field = body.find(key);
    if (field == body.end())
        return 0;
    if (field->is_number_integer())
        return field->get<std::int64_t>();
    if (field->is_number_unsigned())
        return static_cast<std::int64_t>(std::min<std::uint64_t>(field->get<std::uint64_t>(), INT64_MAX));
    return 0;
}

} // namespace

BeaconHandler::BeaconHandler(OpsStore& store, Clock clock, std::filesystem::path latest_file)
    : m_store(store)
    , m_clock(std::move(clock))
    , m_latest_file(std::move(latest_file))
{
}

// Without the file the result is 0, so a beacon whose code is 0 or more is not told to update.
std::int64_t BeaconHandler::latest_version_code() const
{
    if (!Files::is_file(m_latest_file))
        return 0;
    return integer_field(JsonFile::read(m_latest_file, nlohmann::json::object()), "versionCode");
}

void BeaconHandler::handle(const httplib::Request& request, httplib::Response& response) const
{
    // Checked before parsing, so an oversized body costs no parse.
    if (request.body.size() > MAX_BODY_BYTES) {
        response.status = 413;
        return;
    }
    auto body = JsonFile::parse(request.body);
    if (!body || !body->is_object()) {
        response.status = 400;
        response.set_content("{\"error\":\"the beacon must be a JSON object\"}", "application/json");
        return;
    }
    // The raw body goes in beside the extracted fields, so whatever else the device sent is kept.
    BeaconRecord record { m_clock.unix_seconds(), request.remote_addr, text_field(*body, "device"),
        integer_field(*body, "versionCode"), text_field(*body, "reason"), request.body };
    if (auto stored = m_store.add_beacon(record); !stored) {
        Log::error("[opsserver] beacon not stored: %s", stored.error().c_str());
        response.status = 500;
        response.set_content("{\"error\":\"not stored\"}", "application/json");
        return;
    }
    std::int64_t latest = latest_version_code();
    response.status = 200;
    // Strictly below: with latest 42, a beacon of 41 gets the update reply and one of 42 gets
    // "{}".
    response.set_content(record.version_code < latest ? "{\"update\":true}" : "{}", "application/json");
}

} // namespace tlw::ops
