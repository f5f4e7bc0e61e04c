/*
 * Builds the session's JSON from its step records and derives the time texts and file name. The
 * same `ts` goes into the record and, through stamp_of, into the file name, so it must be set
 * before file_name() is called.
 */
#include "lab/CollectionSession.h"

#include <cstdio>

namespace tlw {

nlohmann::json ActionRecord::to_json() const
{
    nlohmann::json lanes = nlohmann::json::object();
    for (const auto& [lane, count] : detected)
        lanes[lane] = count;
    return nlohmann::json {
        { "action", action },
        { "expected", expected },
        { "false_fires", false_fires },
        { "detected", lanes },
        { "rec_files", rec_files },
    };
}

// An answer that is not an object gives an empty map, the same as one with no usable lanes. A
// value such as 2.0 is stored as a float in JSON and is therefore left out.
std::map<std::string, int> ActionRecord::counts_of(const nlohmann::json& counts)
{
    std::map<std::string, int> out;
    if (!counts.is_object())
        return out;
    for (const auto& [lane, value] : counts.items())
        if (value.is_number_integer() || value.is_number_unsigned())
            out[lane] = value.get<int>();
    return out;
}

nlohmann::json CollectionSession::to_json() const
{
    nlohmann::json records = nlohmann::json::array();
    for (const ActionRecord& record : actions)
        records.push_back(record.to_json());
    nlohmann::json out {
        { "collector", collector },
        { "device", device },
        { "model", model },
        { "ts", ts },
        { "rep_target", rep_target },
        { "actions", records },
    };
    if (finished) {
        out["finished_at"] = finished_at;
        // Counts every entry in `actions`, so a skipped step that was logged with −1 is included.
        out["completed_steps"] = static_cast<int>(actions.size());
        out["total_steps"] = TOTAL_STEPS;
    }
    return out;
}

std::string CollectionSession::file_name() const { return "session_" + collector + "_" + stamp_of(ts) + ".json"; }

std::string CollectionSession::local_text(const LocalDateTime& time)
{
    // A four-digit year needs 19 characters and the terminator; snprintf cuts off anything beyond
    // the buffer.
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month, time.day, time.hour,
        time.minute, time.second);
    return text;
}

std::string CollectionSession::stamp_of(const std::string& local_text)
{
    std::string out;
    // Only the two separators go; the "T" between date and time stays.
    for (char c : local_text)
        if (c != '-' && c != ':')
            out += c;
    return out;
}

} // namespace tlw
