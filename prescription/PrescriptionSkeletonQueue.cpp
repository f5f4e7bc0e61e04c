// PrescriptionStore: the skeleton queue, pending_skeletons.json, and the
// start's sweep of the raw_skeleton folder.
#include "prescription/PrescriptionStore.h"

#include "platform/Files.h"
#include "prescription/QueueFile.h"
#include "prescription/StoreFile.h"
#include "runtime/Log.h"

#include <set>

namespace tlw {

namespace {

// Keeps a list of recordings to upload as a JSON array with one entry per activity key, so that
// they outlast a restart. Each change reads the whole queue, edits it in memory and writes it
// back. The sweep repairs the link between folder and queue: it finishes abandoned part files,
// then queues recordings whose key is not queued yet. Keys come from file names there, so the
// naming rules of both steps must agree.
constexpr const char* SKELETON_QUEUE = "pending_skeletons.json";

bool ends_with(const std::string& text, const std::string& end)
{
    // Strictly longer: a file named just ".csv" does not match, so cutting off the ending never
    // leaves an empty key.
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Entries that are not objects, or lack a text key, match nothing. Callers therefore carry them
// along unchanged, and may treat a match as an object.
bool has_key(const nlohmann::json& entry, const std::string& key)
{
    if (!entry.is_object())
        return false;
    auto found = entry.find("key");
    return found != entry.end() && found->is_string() && found->get_ref<const std::string&>() == key;
}

// queue_skeleton with the demo mark chosen by the caller: the sweep queues
// recordings of unknown origin without it.
void put_skeleton(const std::string& activity_key, const std::string& path, bool demo, const Clock& clock)
{
    auto queue = QueueFile::read(SKELETON_QUEUE, clock);
    std::int64_t queued_at = 0;
    bool replaced = false;
    nlohmann::json kept = nlohmann::json::array();
    // Takes out every entry of this key and keeps the rest in order; the new entry goes to the
    // end. The first match hands on its queue time and demo mark. Queued at 1000 and again at
    // 5000, a key keeps 1000 but gets the new path, and its attempt count and last error are
    // dropped.
    for (auto& entry : queue) {
        if (!has_key(entry, activity_key)) {
            kept.push_back(std::move(entry));
            continue;
        }
        if (!replaced) {
            auto at = entry.find("_queued_at");
            if (at != entry.end() && at->is_number_integer())
                queued_at = at->get<std::int64_t>();
            auto mark = entry.find("_demo");
            // The demo mark sticks: once an entry has it, queueing the key again without it does
            // not take it away.
            demo = demo || (mark != entry.end() && *mark == true);
            replaced = true;
        }
    }
    // A new key, or an old entry without a usable time, starts from now.
    if (queued_at <= 0)
        queued_at = clock.unix_seconds();
    nlohmann::json entry = { { "key", activity_key }, { "path", path }, { "_queued_at", queued_at } };
    if (demo)
        entry["_demo"] = true;
    kept.push_back(std::move(entry));
    QueueFile::write(SKELETON_QUEUE, kept);
}

// A game killed while recording leaves "<key>.csv.part", which the recorder
// would have renamed at its stop. Each one that no live writer holds is
// finished here under its .csv name (or the next free numbered one, as the
// recorder would choose, when that is taken), so the sweep queues it.
void finish_abandoned_recordings(const std::filesystem::path& folder, const std::vector<FileEntry>& listing)
{
    for (const auto& file : listing) {
        if (file.is_folder || !ends_with(file.name, ".csv.part"))
            continue;
        const auto part = folder / file.name;
        // The listing is a snapshot, so the file is checked again. One still held by a writer is a
        // recording in progress and must not be renamed.
        if (!Files::is_file(part) || Files::is_writer_locked(part))
            continue;
        // ".csv.part" has 9 characters, so "k1.csv.part" gives "k1". If k1.csv or k1.csv.lzma
        // exists, the names k1-2, k1-3 and so on are tried; the compressed form counts as taken
        // because the sweep would give both files the same key.
        const std::string stem = file.name.substr(0, file.name.size() - 9);
        auto taken = [&](const std::string& name) {
            return Files::exists(folder / (name + ".csv")) || Files::exists(folder / (name + ".csv.lzma"));
        };
        std::string name = stem;
        for (int n = 2; taken(name); ++n)
            name = stem + "-" + std::to_string(n);
        if (auto renamed = Files::rename(part, folder / (name + ".csv")); !renamed) {
            Log::warn("[PrescriptionStore] cannot finish the recording %s: %s", file.name.c_str(),
                renamed.error().c_str());
            // The part file stays as it was, so a later sweep can try again.
            continue;
        }
        Log::info("[PrescriptionStore] recording %s left by a stopped game kept as %s.csv", file.name.c_str(),
            name.c_str());
    }
}

} // namespace

std::filesystem::path PrescriptionStore::skeleton_queue_path() { return StoreFile::path(SKELETON_QUEUE); }

std::filesystem::path PrescriptionStore::raw_skeleton_folder() { return StoreFile::path("raw_skeleton"); }

nlohmann::json PrescriptionStore::load_pending_skeletons(const Clock& clock)
{
    return QueueFile::read(SKELETON_QUEUE, clock);
}

void PrescriptionStore::queue_skeleton(const std::string& activity_key, const std::string& path, const Clock& clock)
{
    put_skeleton(activity_key, path, demo(), clock);
}

void PrescriptionStore::remove_pending_skeleton(const std::string& activity_key, const Clock& clock)
{
    auto queue = load_pending_skeletons(clock);
    nlohmann::json kept = nlohmann::json::array();
    for (auto& entry : queue)
        if (!has_key(entry, activity_key))
            kept.push_back(std::move(entry));
    // The file is written only if something was removed; an unknown key costs just the read.
    if (kept.size() != queue.size())
        QueueFile::write(SKELETON_QUEUE, kept);
}

// Returns the new number of failed attempts, or 0 when the key is not queued. The error is
// recorded in either case.
int PrescriptionStore::note_skeleton_failure(const std::string& activity_key, const std::string& reason,
    const Clock& clock)
{
    auto queue = load_pending_skeletons(clock);
    int count = 0;
    for (auto& entry : queue) {
        if (!has_key(entry, activity_key))
            continue;
        // A missing or non-integer count is taken as 0, so the first failure gives 1.
        const auto attempts = entry.value("_attempts", nlohmann::json(0));
        count = static_cast<int>((attempts.is_number_integer() ? attempts.get<std::int64_t>() : 0) + 1);
        entry["_attempts"] = count;
        entry["_last_error"] = reason;
        break;
    }
    QueueFile::write(SKELETON_QUEUE, queue);
    record_upload_error(activity_key + ": " + reason, clock);
    return count;
}

// Returns how many recordings were newly queued; a folder that cannot be listed gives 0.
int PrescriptionStore::sweep_orphan_skeletons(const Clock& clock)
{
    const auto folder = raw_skeleton_folder();
    auto listing = Files::list(folder);
    if (!listing)
        return 0;
    finish_abandoned_recordings(folder, *listing);
    // Listed again because the step above may have renamed part files, which the first listing
    // does not show under their new names.
    listing = Files::list(folder);
    if (!listing)
        return 0;
    std::set<std::string> queued;
    for (const auto& entry : load_pending_skeletons(clock))
        if (entry.is_object() && entry.contains("key") && entry["key"].is_string())
            queued.insert(entry["key"].get<std::string>());
    // All names are gathered first, so the loop can tell whether a .csv has a compressed twin,
    // whatever the listing order. With a.csv and a.csv.lzma present only the latter is queued,
    // under key "a".
    std::set<std::string> names;
    for (const auto& file : *listing)
        if (!file.is_folder)
            names.insert(file.name);
    int count = 0;
    for (const auto& file : *listing) {
        if (file.is_folder)
            continue;
        std::string key;
        if (ends_with(file.name, ".csv.lzma"))
            key = file.name.substr(0, file.name.size() - 9);
        else if (ends_with(file.name, ".csv") && names.count(file.name + ".lzma") == 0)
            key = file.name.substr(0, file.name.size() - 4);
        // An empty key means neither ending fitted, as with a part file still being written. A key
        // already queued keeps its entry and path untouched.
        if (key.empty() || queued.count(key) > 0)
            continue;
        // The path is stored absolute, so it still holds if the working directory differs when the
        // queue is read.
        put_skeleton(key, std::filesystem::absolute(folder / file.name).string(), false, clock);
        queued.insert(key);
        ++count;
    }
    return count;
}

} // namespace tlw
