// OpsBeacon: the upload drain. One drain at a time sends the activities of a
// snapshot of the activity queue through the drain's own cloud client, then
// packs and uploads the recordings of a snapshot of the skeleton queue,
// changing the queues one entry at a time by key, so an entry queued while
// a drain runs stays in its file for the next one. Entries queued in demo
// mode are answered here and never reach the cloud; while demo mode is on,
// every other entry waits, files and all, for a drain with demo mode off.
#include "prescription/OpsBeacon.h"

#include "platform/Files.h"
#include "platform/JsonField.h"
#include "prescription/PrescriptionClient.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "sensing/SensorHost.h"

#include <cstdio>

namespace tlw {

namespace {

using nlohmann::json;

bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::int64_t file_size(const std::string& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

void delete_file(const std::string& path)
{
    if (Files::exists(path))
        if (auto removed = Files::remove_file(path); !removed)
            Log::warn("[OpsBeacon] cannot delete %s: %s", path.c_str(), removed.error().c_str());
}

// Queued while demo mode was on: answered here, never sent.
bool is_demo_entry(const json& entry) { return json_field<bool>(entry, "_demo", false); }

std::string file_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string compression_failure(std::int64_t bytes)
{
    char text[64];
    std::snprintf(text, sizeof text, "壓縮失敗（%lld bytes）", static_cast<long long>(bytes));
    return text;
}

} // namespace

void OpsBeacon::request_drain()
{
    if (!m_node)
        return;
    if (m_draining) {
        m_rerun = true;
        return;
    }
    start_drain();
}

Task<DrainSummary> OpsBeacon::drain()
{
    const LifetimeObserver alive = m_lifetime.observe();
    while (m_draining) {
        co_await next_frame_always();
        if (alive.expired())
            co_return DrainSummary {};
    }
    auto result = std::make_shared<std::optional<DrainSummary>>();
    start_drain(result);
    while (!result->has_value()) {
        co_await next_frame_always();
        if (alive.expired())
            co_return DrainSummary {};
    }
    co_return **result;
}

void OpsBeacon::start_drain(std::shared_ptr<std::optional<DrainSummary>> result)
{
    Node* node = m_node.get();
    if (!node) {
        if (result)
            *result = m_last_drain.value_or(DrainSummary {});
        return;
    }
    // Runs to its first request at once, so a request right after it sees the drain running.
    node->start(run_drain(std::move(result)));
}

void OpsBeacon::finish_drain(const DrainSummary& summary, const std::shared_ptr<std::optional<DrainSummary>>& result)
{
    m_last_drain = summary;
    if (result)
        *result = summary;
    if (m_rerun) {
        m_rerun = false;
        m_rerun_due = true; // started when this frame ends
    }
}

PrescriptionClient& OpsBeacon::drain_client()
{
    if (PrescriptionClient* client = m_client.get())
        return *client;
    auto client = std::make_unique<PrescriptionClient>();
    client->set_name("DrainClient");
    client->http_settings = m_setup.http;
    client->timeout_sec = m_setup.activity_timeout_sec;
    client->upload_timeout_sec = m_setup.upload_timeout_sec;
    auto& attached = static_cast<PrescriptionClient&>(m_node->add_child(std::move(client)));
    m_client = attached.weak_as<PrescriptionClient>();
    return attached;
}

Task<void> OpsBeacon::run_drain(std::shared_ptr<std::optional<DrainSummary>> result)
{
    if (m_draining) {
        if (result)
            *result = m_last_drain.value_or(DrainSummary {});
        co_return;
    }
    const json activities = PrescriptionStore::load_pending(m_setup.clock);
    const json skeletons = PrescriptionStore::load_pending_skeletons(m_setup.clock);
    DrainSummary summary;
    summary.activities_left = static_cast<int>(activities.size());
    summary.skeletons_left = static_cast<int>(skeletons.size());
    if (activities.empty() && skeletons.empty()) {
        finish_drain(summary, result);
        co_return;
    }
    m_draining = true;
    drain_client();
    co_await drain_activities(activities, summary);
    co_await drain_skeletons(skeletons, summary);
    summary.activities_left = static_cast<int>(PrescriptionStore::load_pending(m_setup.clock).size());
    summary.skeletons_left = static_cast<int>(PrescriptionStore::load_pending_skeletons(m_setup.clock).size());
    if (summary.activities > 0 || summary.dropped > 0)
        Log::info("[OpsBeacon] 活動補傳 %d 筆（剩 %d，放棄 %d）", summary.activities, summary.activities_left, summary.dropped);
    m_draining = false;
    finish_drain(summary, result);
}

Task<void> OpsBeacon::drain_activities(const json& queue, DrainSummary& summary)
{
    PrescriptionClient& client = drain_client();
    for (const json& entry : queue) {
        const std::string key = json_field<std::string>(entry, "key", "");
        if (is_demo_entry(entry)) {
            PrescriptionStore::remove_pending(key, m_setup.clock);
            ++summary.activities;
            continue;
        }
        if (client.is_demo())
            continue;
        const CallResult reply = co_await client.create_activity(PrescriptionStore::wire_payload(entry));
        if (reply.ok) {
            PrescriptionStore::remove_pending(key, m_setup.clock);
            ++summary.activities;
        } else if (reply.data.is_string() && reply.data.get<std::string>() == "fail") {
            if (PrescriptionStore::note_activity_failure(key, m_setup.clock)) {
                ++summary.dropped;
                Log::info("[OpsBeacon] 活動 %s 連續 %d 次 fail，放棄", key.c_str(), PrescriptionStore::MAX_ATTEMPTS);
            }
        }
        // Any other failure (no connection, another reply) leaves the entry as it was.
    }
}

Task<void> OpsBeacon::drain_skeletons(const json& queue, DrainSummary& summary)
{
    PrescriptionClient& client = drain_client();
    for (const json& entry : queue) {
        const std::string key = json_field<std::string>(entry, "key", "");
        std::string path = json_field<std::string>(entry, "path", "");
        if (is_demo_entry(entry)) {
            // Demo data never leaves the device: answered here, files deleted.
            PrescriptionStore::remove_pending_skeleton(key, m_setup.clock);
            delete_file(path);
            delete_file(ends_with(path, ".lzma") ? path.substr(0, path.size() - 5) : path + ".lzma");
            ++summary.skeletons;
            continue;
        }
        if (client.is_demo())
            continue;
        co_await send_skeleton(key, std::move(path), summary);
    }
}

// An empty recording is thrown away with its entry and noted in the error list.
void OpsBeacon::drop_empty_recording(const std::string& key, const std::string& path, const std::string& twin,
    DrainSummary& summary)
{
    PrescriptionStore::remove_pending_skeleton(key, m_setup.clock);
    delete_file(path);
    if (!twin.empty())
        delete_file(twin);
    PrescriptionStore::record_upload_error(key + ": 空的骨架檔，已清掉", m_setup.clock);
    ++summary.dropped;
}

// Packs a raw recording beside itself and points the entry at the packed
// file; "" (the failure counted on the entry) when it cannot be packed.
std::string OpsBeacon::pack_recording(const std::string& key, const std::string& raw)
{
    SensorHost* host = m_app ? m_app->service<SensorHost>() : nullptr;
    const std::string packed = host ? host->compress_skeleton_csv(raw) : std::string();
    if (packed.empty()) {
        const std::int64_t bytes = file_size(raw);
        const int count = PrescriptionStore::note_skeleton_failure(key, compression_failure(bytes), m_setup.clock);
        Log::info("[OpsBeacon] 骨架 %s 壓縮失敗（%lld bytes），第 %d 次", key.c_str(), static_cast<long long>(bytes), count);
        return "";
    }
    PrescriptionStore::queue_skeleton(key, packed, m_setup.clock);
    return packed;
}

// One skeleton entry: the raw recording packed first, an empty one thrown
// away, a packed file sent and, once stored, deleted with its raw twin.
Task<void> OpsBeacon::send_skeleton(std::string key, std::string path, DrainSummary& summary)
{
    if (ends_with(path, ".csv")) {
        const std::int64_t size = file_size(path);
        if (size < 0) {
            PrescriptionStore::remove_pending_skeleton(key, m_setup.clock);
            co_return;
        }
        if (size == 0) {
            drop_empty_recording(key, path, "", summary);
            co_return;
        }
        path = pack_recording(key, path);
        if (path.empty())
            co_return;
    }
    if (!ends_with(path, ".csv.lzma"))
        co_return;
    const std::string raw = path.substr(0, path.size() - 5);
    const std::int64_t size = file_size(path);
    if (size < 0) {
        PrescriptionStore::remove_pending_skeleton(key, m_setup.clock);
        co_return;
    }
    if (size == 0) {
        // A packed file cut short by a power cut is never sent: packed again
        // from its raw recording, or thrown away when there is nothing to pack.
        if (file_size(raw) <= 0) {
            drop_empty_recording(key, path, raw, summary);
            co_return;
        }
        path = pack_recording(key, raw);
        if (path.empty())
            co_return;
    }
    auto bytes = Files::read_text(path);
    if (!bytes) {
        PrescriptionStore::note_skeleton_failure(key, "上傳失敗：" + bytes.error(), m_setup.clock);
        co_return;
    }
    const std::string name = file_name(path);
    const CallResult reply = co_await drain_client().upload_file(name, std::move(*bytes));
    if (!reply.ok) {
        PrescriptionStore::note_skeleton_failure(key, "上傳失敗：" + reply.error, m_setup.clock);
        co_return;
    }
    PrescriptionStore::remove_pending_skeleton(key, m_setup.clock);
    delete_file(path);
    delete_file(raw);
    ++summary.skeletons;
    Log::info("[OpsBeacon] 骨架補傳：%s", name.c_str());
}

} // namespace tlw
