#pragma once
// GamesManifest: the games manifest (Setting/_trillowen.json) and the replays
// index as the game room reads them. The manifest's `Topics` become topic
// records (`Id`, `Title` with its tw-then-en rule, `Action` through the
// action codes); the replays index gives each topic its recordings and the
// best one. Pure operations over files and values; they never fail.

#include "room/TopicRecord.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tlw {

class GamesManifest {
public:
    // The topic records in manifest order; nothing when the file cannot be
    // opened (logged as "Cannot open manifest: <path>") or is not a JSON
    // object, so that the caller hands no action index on.
    static std::optional<std::vector<TopicRecord>> read(const std::string& path);
    // The records of a parsed manifest document (an empty list for anything but an object with a `Topics` array).
    static std::vector<TopicRecord> records_of(const nlohmann::json& document);

    // Whether the index has the topic as a key, whatever its value holds.
    static bool has_recordings(const nlohmann::json& index, const std::string& id);
    // The `base` of the topic's record with the most frames (the first of
    // equal counts); "" when none can be taken. A `base` that is not one
    // plain file name is passed over like a missing one.
    static std::string best_recording(const nlohmann::json& index, const std::string& id);

    // Topics with recordings first, then those with extracted media, then manifest order.
    static void sort(std::vector<TopicRecord>& topics, const nlohmann::json& index,
        const std::function<bool(const std::string& id)>& has_extracted);
};

} // namespace tlw
