/*
 * Moves finished recordings into an outbox folder and uploads them from there. sweep() fills the
 * folder; drain() takes a sorted list of its files and awaits upload() for each, which tries the
 * bases from base_order() until one accepts the file. The outbox itself is the queue: a file that
 * could not be sent simply stays there for a later drain. A base that worked is remembered in
 * _good_base and so influences the order for the following files.
 */
#include "lab/LabUploader.h"

#include "lab/LabSettings.h"
#include "platform/Files.h"
#include "platform/HttpWait.h"
#include "platform/PercentEncoded.h"
#include "prescription/OpsBeacon.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "sensing/SensorHost.h"

#include <algorithm>

namespace tlw {

namespace fs = std::filesystem;

namespace {

bool is_secure(const std::string& base) { return base.starts_with("https://"); }

} // namespace

LabUploader::LabUploader(LabUploaderSetup setup)
    : Node("lab_uploader")
    , m_setup(std::move(setup))
{
}

LabUploader::~LabUploader() = default;

// The client is made at the first request, not in the constructor, because it needs app(); the
// node must therefore belong to an app before upload() runs.
HttpClient& LabUploader::http()
{
    if (!m_http)
        m_http = std::make_unique<HttpClient>(*app(), m_setup.http);
    return *m_http;
}

int LabUploader::sweep()
{
    const fs::path source = motion_rec();
    if (!Files::is_folder(source))
        return 0;
    const fs::path target_folder = outbox();
    if (auto made = Files::make_folders(target_folder); !made) {
        Log::warn("[lab] 上傳佇列資料夾無法建立：%s", made.error().c_str());
        return 0;
    }
    auto entries = Files::list(source);
    if (!entries)
        return 0;
    // Without a sensor host nothing is packed and the raw CSV itself is queued.
    SensorHost* host = app() ? app()->service<SensorHost>() : nullptr;
    int moved = 0;
    for (const FileEntry& entry : entries.value()) {
        if (entry.is_folder || !entry.name.ends_with(".csv"))
            continue;
        const fs::path raw = source / entry.name;
        const std::string packed_text = host ? host->compress_skeleton_csv(raw.string()) : "";
        // The returned path counts as a packed copy only when a file is really there; otherwise
        // the raw file is used.
        const fs::path packed = packed_text.empty() || !Files::is_file(packed_text) ? fs::path() : fs::path(packed_text);
        const fs::path file = packed.empty() ? raw : packed;
        const fs::path target = target_folder / file.filename();
        // Tested before the rename so that a file already waiting under this name is not put at
        // risk of being replaced.
        if (Files::is_file(target)) {
            // Already queued under this name: a packed copy is a stray
            // duplicate, and its raw recording is done with. A raw recording
            // that could not be packed waits for the next sweep.
            if (!packed.empty()) {
                (void)Files::remove_file(packed);
                (void)Files::remove_file(raw);
            }
            continue;
        }
        if (auto renamed = Files::rename(file, target); !renamed) {
            // The raw recording stays for the next sweep; its packed copy goes.
            Log::warn("[lab] 無法收進上傳佇列：%s", renamed.error().c_str());
            if (!packed.empty())
                (void)Files::remove_file(packed);
            continue;
        }
        ++moved;
        // The raw file is removed after its packed copy is queued. When nothing was packed, the
        // rename has already moved the raw file.
        if (!packed.empty())
            (void)Files::remove_file(raw);
    }
    if (moved > 0)
        Log::info("[lab] 收進上傳佇列：%d 檔", moved);
    return moved;
}

std::vector<std::string> LabUploader::outbox_files() const
{
    std::vector<std::string> names;
    auto entries = Files::list(outbox());
    if (!entries)
        return names;
    for (const FileEntry& entry : entries.value())
        if (!entry.is_folder)
            names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

int LabUploader::pending_count() const { return static_cast<int>(outbox_files().size()); }

std::vector<std::string> LabUploader::base_order() const
{
    const OpsBeacon* beacon = app() ? app()->service<OpsBeacon>() : nullptr;
    const std::vector<std::string> candidates = beacon ? beacon->candidates() : std::vector<std::string> {};
    std::vector<std::string> order;
    auto add = [&order](const std::string& base) {
        if (std::find(order.begin(), order.end(), base) == order.end())
            order.push_back(base);
    };
    if (!_good_base.empty() && is_secure(_good_base))
        add(_good_base);
    for (const std::string& base : candidates)
        if (is_secure(base))
            add(base);
    for (const std::string& base : candidates)
        if (!is_secure(base))
            add(base);
    return order;
}

// The arguments are taken by value because the coroutine still uses them after it has been
// suspended.
Task<LabUploader::DrainResult> LabUploader::drain(std::string collector, Progress progress)
{
    // A snapshot: files that reach the outbox during this drain wait for the next one.
    const std::vector<std::string> names = outbox_files();
    const std::string sent_as = collector.empty() ? "unknown" : collector;
    // Clears an earlier request, so a cancel set before the drain starts has no effect on it.
    cancel = false;
    DrainResult result;
    const int total = static_cast<int>(names.size());
    for (int i = 0; i < total; ++i) {
        if (cancel) {
            // Counts the current file and those after it: cancelled at i = 2 of 5 adds 3, which
            // keeps sent + left equal to total.
            result.left += total - i;
            break;
        }
        if (progress)
            progress(i + 1, total, names[i]);
        if (co_await upload(names[i], sent_as)) {
            // A failed delete still counts as sent; the file stays in the folder and the next
            // drain finds it again.
            if (auto removed = Files::remove_file(outbox() / names[i]); !removed)
                Log::warn("[lab] 已上傳但無法自佇列刪除：%s", removed.error().c_str());
            ++result.sent;
        } else {
            ++result.left;
        }
    }
    result.base = _good_base;
    Log::info("[lab] 上傳完成 %d 檔，剩 %d 檔（base=%s）", result.sent, result.left, _good_base.c_str());
    co_return result;
}

Task<bool> LabUploader::upload(std::string name, std::string collector)
{
    auto bytes = Files::read_text(outbox() / name);
    if (!bytes)
        co_return false;
    // Nothing to send, so true is returned and drain() deletes the empty file.
    if (bytes.value().empty())
        co_return true;
    // Read for each file, so a changed key applies from the next file on.
    const std::string key = LabSettings(m_setup.private_data).lab_key();
    // The loop walks its own returned list, so assigning _good_base below does not disturb `base`.
    for (const std::string& base : base_order()) {
        HttpRequest request = HttpRequest::post(
            base + "/lab/upload?collector=" + percent_encoded(collector) + "&name=" + percent_encoded(name), bytes.value(),
            "application/octet-stream")
                                  .with_header("X-Lab-Key", key)
                                  .with_timeout(REQ_TIMEOUT);
        const HttpResult reply = co_await http().fetch(std::move(request));
        // Any other status, like a failed request, moves on to the next base; the file is given up
        // for this drain when the list runs out.
        if (reply.ok() && reply.status == 200) {
            _good_base = base;
            co_return true;
        }
    }
    co_return false;
}

} // namespace tlw
