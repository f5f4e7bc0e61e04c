// PrescriptionStore: the activity and skeleton upload queues.
#include "prescription/PrescriptionStore.h"

#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/Log.h"

#include <cstdio>
#include <set>

namespace tlw {

namespace {

// A queue file that does not exist yet gives an empty array, so callers can loop over it or append
// to it without a check of their own.
nlohmann::json load_queue(const std::filesystem::path& path)
{
    if (!Files::exists(path))
        return nlohmann::json::array();
    return JsonFile::read(path, nlohmann::json::array());
}

// A failed write is only logged; the queue methods return nothing about it to their callers.
void save_queue(const std::filesystem::path& path, const nlohmann::json& queue)
{
    if (auto written = JsonFile::write(path, queue, JsonIndent::COMPACT); !written)
        Log::warn("[Prescription] cannot write %s: %s", path.string().c_str(), written.error().c_str());
}

std::string local_text(const LocalDateTime& t)
{
    // A text such as "2024-03-05 07:08:09" takes 19 characters and the terminator, so 32 bytes
    // leave room, and snprintf never writes past them.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
        t.second);
    return text;
}

// The text must be longer than the ending, so a file named just ".csv" does not match and a key
// cut from a match is never empty.
bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

std::filesystem::path PrescriptionStore::activity_queue_path()
{
    return AppFolders::private_data() / "pending_activities.json";
}

std::filesystem::path PrescriptionStore::skeleton_queue_path()
{
    return AppFolders::private_data() / "pending_skeletons.json";
}

std::filesystem::path PrescriptionStore::raw_skeleton_folder() { return AppFolders::private_data() / "raw_skeleton"; }

nlohmann::json PrescriptionStore::build_activity(const ActivityFields& f, const Clock& clock)
{
    nlohmann::json record = {
        { "key", f.key },
        { "displayName", f.content_key },
        { "score", f.score },
        { "duration", f.duration },
        { "jointId", f.joint_id },
        { "productType", 1000 },
        { "uploadStatus", 0 },
        { "note", "" },
        { "calories", 0.0 },
        { "startTime", f.start_time.empty() ? local_text(clock.local()) : f.start_time },
    };
    // The three owner keys are left out of the record when they are empty, instead of being sent
    // as "".
    if (!f.user_key.empty())
        record["userKey"] = f.user_key;
    if (!f.manager_key.empty())
        record["managerKey"] = f.manager_key;
    if (!f.setting_key.empty())
        record["settingKey"] = f.setting_key;
    return record;
}

void PrescriptionStore::queue_activity(const nlohmann::json& activity, const Clock& clock)
{
    if (!activity.is_object()) {
        Log::warn("[Prescription] an activity that is not a record is not queued");
        return;
    }
    auto queue = load_pending();
    // The bookkeeping fields go into a copy, so the caller's activity stays as it was and only the
    // queued entry carries them.
    nlohmann::json entry = activity;
    entry["_queued_at"] = clock.unix_seconds();
    entry["_attempts"] = 0;
    queue.push_back(std::move(entry));
    save_queue(activity_queue_path(), queue);
}

nlohmann::json PrescriptionStore::load_pending() { return load_queue(activity_queue_path()); }

nlohmann::json PrescriptionStore::load_pending_skeletons() { return load_queue(skeleton_queue_path()); }

// Keeps one entry per activity key: older entries of the key are dropped and a new one goes to the
// end with the new path. The first usable queue time survives, so an entry queued at 1000 and
// queued again at 5000 still says 1000.
void PrescriptionStore::queue_skeleton(const std::string& activity_key, const std::string& path, const Clock& clock)
{
    auto queue = load_pending_skeletons();
    std::int64_t queued_at = 0;
    nlohmann::json kept = nlohmann::json::array();
    for (auto& entry : queue) {
        if (entry.is_object() && entry.value("key", std::string()) == activity_key) {
            if (queued_at == 0) {
                auto at = entry.find("_queued_at");
                if (at != entry.end() && at->is_number_integer())
                    queued_at = at->get<std::int64_t>();
            }
            continue;
        }
        kept.push_back(std::move(entry));
    }
    // Zero stands for "no earlier time found", so a new key, or one whose old time was missing or
    // not an integer, gets the present time.
    if (queued_at <= 0)
        queued_at = clock.unix_seconds();
    kept.push_back({ { "key", activity_key }, { "path", path }, { "_queued_at", queued_at } });
    save_queue(skeleton_queue_path(), kept);
}

// Queues recordings in the folder that have no queue entry and returns how many were added. A
// folder that cannot be listed counts as nothing to do.
int PrescriptionStore::sweep_orphan_skeletons(const Clock& clock)
{
    const auto folder = raw_skeleton_folder();
    auto listing = Files::list(folder);
    if (!listing)
        return 0;
    std::set<std::string> queued;
    for (const auto& entry : load_pending_skeletons())
        if (entry.is_object() && entry.contains("key") && entry["key"].is_string())
            queued.insert(entry["key"].get<std::string>());
    // All names are gathered before the second pass, so the check for a compressed twin does not
    // depend on the order of the listing.
    std::set<std::string> names;
    for (const auto& file : *listing)
        if (!file.is_folder)
            names.insert(file.name);
    int count = 0;
    for (const auto& file : *listing) {
        if (file.is_folder)
            continue;
        // Stays empty for files to skip. "a1.csv.lzma" loses 9 characters and "a1.csv" loses 4,
        // both giving "a1"; the plain file is passed over when its compressed twin is listed.
        std::string key;
        if (ends_with(file.name, ".csv.lzma"))
            key = file.name.substr(0, file.name.size() - 9);
        else if (ends_with(file.name, ".csv") && names.count(file.name + ".lzma") == 0)
            key = file.name.substr(0, file.name.size() - 4);
        if (key.empty() || queued.count(key) > 0)
            continue;
        queue_skeleton(key, std::filesystem::absolute(folder / file.name).string(), clock);
        // The set was read before the loop, so it must learn the new key here, or a second file
        // with that key would be queued and counted again.
        queued.insert(key);
        ++count;
    }
    return count;
}

} // namespace tlw
