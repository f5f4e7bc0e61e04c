/*
 * Turns a manifest's topics into ordered records and finds which recording a topic can offer.
 * Reading goes from file text through the JSON parser to records_of, which gives each kept entry
 * an idx; sort falls back on that idx, so it can restore manifest order even after the list has
 * been rearranged. The replays index is handed in by the caller on each lookup, and nothing is
 * held between calls.
 */
#include "room/GamesManifest.h"

#include "common/ActionCodes.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "platform/JsonText.h"
#include "platform/SafeName.h"
#include "runtime/Log.h"

#include <algorithm>

namespace tlw {

namespace {

using nlohmann::json;

std::string title_of(const json& entry)
{
    auto title = entry.find("Title");
    if (title == entry.end() || !title->is_object())
        return "";
    // An empty tw title still wins over a filled en one.
    auto chosen = title->find("tw");
    // Only a missing tw key leads to en; a tw that is present but not a string yields an empty
    // title.
    if (chosen == title->end())
        chosen = title->find("en");
    if (chosen == title->end() || !chosen->is_string())
        return "";
    return chosen->get<std::string>();
}

} // namespace

std::optional<std::vector<TopicRecord>> GamesManifest::read(const std::string& path)
{
    auto text = Files::read_text(path);
    if (path.empty() || !text) {
        Log::error("Cannot open manifest: %s", path.c_str());
        return std::nullopt;
    }
    auto document = JsonFile::parse(*text);
    // Bad JSON gives nullopt, whereas an object without Topics goes on and yields an empty list.
    if (!document || !document->is_object())
        return std::nullopt;
    return records_of(*document);
}

std::vector<TopicRecord> GamesManifest::records_of(const json& document)
{
    std::vector<TopicRecord> records;
    if (!document.is_object())
        return records;
    auto topics = document.find("Topics");
    if (topics == document.end() || !topics->is_array())
        return records;
    for (const json& entry : *topics) {
        if (!entry.is_object())
            continue;
        auto id = entry.find("Id");
        TopicRecord record;
        record.id = id == entry.end() ? std::string() : json_text(*id);
        if (record.id.empty())
            continue;
        // Counts kept records, not array positions: if the middle one of three entries lacks an
        // Id, the other two get 0 and 1.
        record.idx = static_cast<int>(records.size());
        record.title = title_of(entry);
        auto action = entry.find("Action");
        record.act = action == entry.end() ? ActionCodes::NONE : ActionCodes::code_of(*action);
        records.push_back(std::move(record));
    }
    return records;
}

bool GamesManifest::has_recordings(const json& index, const std::string& id)
{
    return index.is_object() && index.contains(id);
}

std::string GamesManifest::best_recording(const json& index, const std::string& id)
{
    if (!has_recordings(index, id))
        return "";
    const json& list = index.at(id);
    if (!list.is_array())
        return "";
    std::string best;
    // Starts below zero so that a record without a numeric frames, counted as 0, can still be
    // taken. With counts 0, 120 and 120 the second record wins, because the third is not greater.
    double best_frames = -1;
    for (const json& record : list) {
        if (!record.is_object())
            continue;
        auto base = record.find("base");
        if (base == record.end() || !base->is_string())
            continue;
        const std::string stem = base->get<std::string>();
        if (!SafeName::is_component(stem))
            continue; // downloaded text that would leave the replays folder
        auto frames = record.find("frames");
        const double count = frames != record.end() && frames->is_number() ? frames->get<double>() : 0.0;
        if (count > best_frames) {
            best_frames = count;
            best = stem;
        }
    }
    return best;
}

void GamesManifest::sort(std::vector<TopicRecord>& topics, const json& index,
    const std::function<bool(const std::string& id)>& has_extracted)
{
    struct Keyed {
        bool recorded;
        bool extracted;
        TopicRecord record;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(topics.size());
    for (TopicRecord& t : topics) {
        // Both flags are worked out once per topic, before sorting and while t.id is still intact,
        // since the push below moves the record out.
        const bool recorded = has_recordings(index, t.id);
        // An empty has_extracted counts as no extracted media.
        const bool extracted = has_extracted && has_extracted(t.id);
        keyed.push_back({ recorded, extracted, std::move(t) });
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.recorded != b.recorded)
            return a.recorded;
        if (a.extracted != b.extracted)
            return a.extracted;
        return a.record.idx < b.record.idx;
    });
    topics.clear();
    for (Keyed& k : keyed)
        topics.push_back(std::move(k.record));
}

} // namespace tlw
