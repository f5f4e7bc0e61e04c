// OpsBeacon: the beacon's body and its sending, with the rotation over the
// candidates when a candidate does not answer as it should.
#include "prescription/OpsBeacon.h"

#include "platform/AppFolders.h"
#include "platform/BatteryReader.h"
#include "platform/Files.h"
#include "platform/HttpWait.h"
#include "platform/IniFile.h"
#include "platform/JsonField.h"
#include "platform/JsonFile.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "sensing/SensorHost.h"
#include "shell/GS.h"

#include <cmath>

namespace tlw {

namespace {

// The files of the lab's upload folder that wait there whole (not ".part").
int lab_pending()
{
    // A folder that cannot be listed counts as nothing waiting, so the beacon still goes out with
    // 0.
    auto entries = Files::list(AppFolders::private_data() / "lab_outbox");
    if (!entries)
        return 0;
    int count = 0;
    for (const auto& entry : *entries) {
        const std::string name = entry.name;
        // The length test must come first: for a name shorter than five characters size() - 5
        // would wrap around and compare would throw. "a.zip.part" is left out, while "part"
        // counts.
        if (!entry.is_folder && !(name.size() >= 5 && name.compare(name.size() - 5, 5, ".part") == 0))
            ++count;
    }
    return count;
}

// The local addresses a technician can reach: no loopback, no IPv6.
nlohmann::json reachable_addresses(const std::vector<std::string>& addresses)
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& address : addresses)
        if (address.rfind("127.", 0) != 0 && address.find(':') == std::string::npos)
            list.push_back(address);
    return list;
}

void battery_fields(nlohmann::json& body, const std::string& root)
{
    const auto battery = BatteryReader(root).read();
    // -1 stands for unknown, both when there is no battery to read and when the battery gives no
    // capacity, so it cannot be mistaken for an empty battery at 0.
    body["battery"] = battery && battery->capacity_percent ? *battery->capacity_percent : -1;
    const double temp = battery && battery->temperature_celsius ? *battery->temperature_celsius : -1.0;
    // A reading of 0 or below is reported as -1 too, the same as no reading.
    body["battery_temp"] = temp > 0 ? temp : -1.0;
    const std::string status = battery ? battery->status : std::string();
    body["charging"] = status == "Charging" || status == "Full";
}

} // namespace

// Gathers one snapshot for send_beacon. It is not a pure read: it also rewrites the alive file,
// and it reads the config, the queues and the usage file from disk. Without an app or a GS service
// the fields keep their keys and carry neutral values.
nlohmann::json OpsBeacon::payload(const std::string& reason)
{
    // Asked once, so that all device fields of one beacon come from the same moment.
    const OpsDeviceFacts device = m_setup.device();
    nlohmann::json body = nlohmann::json::object();
    body["device"] = device.id;
    body["model"] = device.model;
    body["label"] = IniFile::load(PrescriptionStore::config_path()).get_text("device", "label");
    body["android_name"] = _android_name;
    body["os"] = device.os_name + " " + device.os_version;
    body["locale"] = device.locale;
    const int width = m_app ? m_app->config().width : 0;
    const int height = m_app ? m_app->config().height : 0;
    body["screen"] = std::to_string(width) + "x" + std::to_string(height);
    body["reason"] = reason;
    body["versionCode"] = version_code();
    body["versionName"] = version_name();
    body["sha"] = json_field<std::string>(m_version, "sha", "");
    // Whole seconds, rounded down: 12999 ms gives 12.
    body["uptime_sec"] = (m_setup.msec() - m_started_msec) / 1000;
    battery_fields(body, m_setup.battery_root);
    body["mem_static_mb"] = static_cast<std::int64_t>(device.static_memory_bytes / (1024 * 1024));
    body["disk_free_mb"] = device.disk_free_mb;
    body["ips"] = reachable_addresses(device.addresses);
    // Renews the time stamp and scene in the alive file with each beacon. After an abnormal end
    // the next run's read_last_exit measures "minutes ago" from this stamp, so its precision
    // depends on how often this runs.
    write_alive();
    body["scene"] = scene();
    const GS* gs = m_app ? m_app->service<GS>() : nullptr;
    body["live"] = gs && gs->live;
    body["user"] = gs ? gs->user_name : std::string();
    body["prescription"] = gs && gs->prescription_mode;
    body["fps"] = m_fps;
    body["pending_activities"] = PrescriptionStore::load_pending(m_setup.clock).size();
    body["pending_skeletons"] = PrescriptionStore::load_pending_skeletons(m_setup.clock).size();
    body["pending_oldest_min"] = PrescriptionStore::pending_oldest_age_min(m_setup.clock);
    body["upload_errors"] = PrescriptionStore::upload_errors();
    body["lab_pending"] = lab_pending();
    body["last_exit"] = _last_exit.kind;
    body["last_exit_scene"] = _last_exit.scene;
    // An abnormal end can truly be 0 minutes ago, so the other kinds report -1 to stay distinct
    // from it.
    body["last_exit_ago_min"] = _last_exit.kind == "abnormal" ? _last_exit.ago_min : -1;
    body["last_exit_version"] = _last_exit.version;
    usage_fields(body);
    sensing_fields(body);
    return body;
}

void OpsBeacon::sensing_fields(nlohmann::json& body) const
{
    const SensorHost* host = m_app ? m_app->service<SensorHost>() : nullptr;
    // Without a sensor host an empty object stands in, so matte_failures comes out as 0 by the
    // same path as a missing count.
    const auto stats = host ? host->core_stats() : nlohmann::json::object();
    const auto failures = stats.is_object() ? stats.find("matte_failures") : stats.end();
    body["matte_failures"] = stats.is_object() && failures != stats.end() && failures->is_number_integer()
        ? failures->get<std::int64_t>()
        : 0;
    body["judgement_id"] = host ? host->judgement_id() : std::string();
    // One decimal is kept: 29.94 becomes 299.4, rounds to 299 and is sent as 29.9. When no rate is
    // known the key is left out instead of sent as 0.
    if (host && host->capture_fps > 0)
        body["capture_fps"] = std::round(host->capture_fps * 10.0) / 10.0;
    if (host && host->ae_fps_range[1] > 0)
        body["ae_fps_range"] = { host->ae_fps_range[0], host->ae_fps_range[1] };
}

Task<void> OpsBeacon::send_beacon(std::string reason)
{
    // With no candidate there is nothing to send to, and the modulo below would divide by zero.
    if (m_urls.empty() || !m_http)
        co_return;
    // The modulo keeps the index valid even if the list is shorter than when m_uidx was set: index
    // 3 with two candidates uses 1.
    const size_t used = m_uidx % m_urls.size();
    // A copy, since it is needed again after the co_await, when m_urls may have changed.
    const std::string url = m_urls[used];
    auto request = HttpRequest::post_json(url + "/beacon", payload(reason)).with_timeout(m_setup.beacon_timeout_sec);
    // Counted before the reply, so beacons that fail are included.
    ++m_beacons_sent;
    const HttpResult reply = co_await m_http->fetch(std::move(request));
    // Status 200 alone is not enough: a body that is not a JSON object, such as a web page from
    // some other server, counts as not taken.
    const auto parsed = reply.status == 200 ? JsonFile::parse(reply.body) : std::nullopt;
    if (!parsed || !parsed->is_object()) {
        // The next beacon tries the next candidate; nothing is retried now.
        if (m_urls.size() > 1)
            m_uidx = (used + 1) % m_urls.size();
        Log::info("[OpsBeacon] beacon to %s not taken (%s, status %d)", url.c_str(),
            reply.ok() ? "no JSON object" : http_outcome_name(reply.outcome), reply.status);
        co_return;
    }
    remember_good(url);
    // The flag is only ever raised here; a reply without "update" does not clear it.
    if (json_field<bool>(*parsed, "update", false))
        update_available = true;
}

} // namespace tlw
