// PrescriptionStore: the activity record and the activity queue,
// pending_activities.json.
#include "prescription/PrescriptionStore.h"

#include "prescription/QueueFile.h"
#include "prescription/StoreFile.h"
#include "runtime/Log.h"

#include <cstdio>

namespace tlw {

namespace {

constexpr const char* ACTIVITY_QUEUE = "pending_activities.json";

// Fields are padded with zeros, so 9:05:00 is written as 09:05:00. The build record's default
// startTime has this form.
std::string local_text(const LocalDateTime& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
        t.second);
    return text;
}

// Entries come from a file, so the shape is checked first: get_ref would throw on a "key" that is
// not a string.
bool has_key(const nlohmann::json& entry, const std::string& key)
{
    if (!entry.is_object())
        return false;
    auto found = entry.find("key");
    return found != entry.end() && found->is_string() && found->get_ref<const std::string&>() == key;
}

} // namespace

std::filesystem::path PrescriptionStore::activity_queue_path() { return StoreFile::path(ACTIVITY_QUEUE); }

// Builds the record without queueing it. An empty start_time is replaced by the clock's local time
// at this call, so a caller that knows the real start must pass it.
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
    // Empty keys are left out of the record altogether, not stored as "".
    if (!f.user_key.empty())
        record["userKey"] = f.user_key;
    if (!f.manager_key.empty())
        record["managerKey"] = f.manager_key;
    if (!f.setting_key.empty())
        record["settingKey"] = f.setting_key;
    return record;
}

// Adds bookkeeping to a copy; the caller's record is unchanged. Names that start with an
// underscore belong to the queue, and wire_payload() takes them out again.
void PrescriptionStore::queue_activity(const nlohmann::json& activity, const Clock& clock)
{
    if (!activity.is_object()) {
        Log::warn("[PrescriptionStore] an activity that is not a record is not queued");
        return;
    }
    auto queue = load_pending(clock);
    nlohmann::json entry = activity;
    entry["_queued_at"] = clock.unix_seconds();
    entry["_attempts"] = 0;
    if (demo())
        entry["_demo"] = true;
    queue.push_back(std::move(entry));
    QueueFile::write(ACTIVITY_QUEUE, queue);
}

// Strips the queue's own fields: {"key":"a","_attempts":2} becomes {"key":"a"}. Only top-level
// names are looked at, so an underscore name inside a nested value stays. An entry that is not an
// object gives an empty object.
nlohmann::json PrescriptionStore::wire_payload(const nlohmann::json& queued)
{
    nlohmann::json payload = nlohmann::json::object();
    if (!queued.is_object())
        return payload;
    for (const auto& [name, value] : queued.items())
        if (name.empty() || name[0] != '_')
            payload[name] = value;
    return payload;
}

nlohmann::json PrescriptionStore::load_pending(const Clock& clock) { return QueueFile::read(ACTIVITY_QUEUE, clock); }

// Removes every entry with the key, duplicates included.
void PrescriptionStore::remove_pending(const std::string& activity_key, const Clock& clock)
{
    auto queue = load_pending(clock);
    nlohmann::json kept = nlohmann::json::array();
    for (auto& entry : queue)
        if (!has_key(entry, activity_key))
            kept.push_back(std::move(entry));
    // Moving an entry out leaves an empty element in its place, so queue.size() is still the count
    // before removal. Equal sizes mean that nothing matched, and the file is not rewritten.
    if (kept.size() != queue.size())
        QueueFile::write(ACTIVITY_QUEUE, kept);
}

// Counts one more failure for the first entry with the key and returns true when that used up its
// attempts. If the limit were 3, a stored 2 would become 3 and the entry would be dropped.
bool PrescriptionStore::note_activity_failure(const std::string& activity_key, const Clock& clock)
{
    auto queue = load_pending(clock);
    bool dropped = false;
    for (size_t i = 0; i < queue.size(); ++i) {
        auto& entry = queue[i];
        if (!has_key(entry, activity_key))
            continue;
        // Fetched as JSON, not as a number, so an "_attempts" of the wrong type counts as 0
        // instead of throwing.
        const auto attempts = entry.value("_attempts", nlohmann::json(0));
        const std::int64_t count = (attempts.is_number_integer() ? attempts.get<std::int64_t>() : 0) + 1;
        if (count >= MAX_ATTEMPTS) {
            queue.erase(i);
            dropped = true;
        } else {
            entry["_attempts"] = count;
        }
        // Ends the loop after one entry; going on after erase(i) would skip the element that moved
        // into its place.
        break;
    }
    QueueFile::write(ACTIVITY_QUEUE, queue);
    return dropped;
}

} // namespace tlw
