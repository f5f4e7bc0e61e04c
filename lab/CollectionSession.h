#pragma once
// CollectionSession: the data-collection wizard's session record, started
// when the collector's name is accepted and written at the end as
// session_<collector>_<stamp>.json; ActionRecord is one logged step in it.
// Times are local, in the form YYYY-MM-DDThh:mm:ss with no zone; a file's
// stamp is its record's `ts` without "-" and ":" (YYYYMMDDThhmmss).

#include "platform/LocalClock.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace tlw {

struct ActionRecord {
    std::string action; // the step's action key
    int expected = -1; // repetitions the collector confirmed; -1 for a skipped step
    int false_fires = -1; // false counts reported; -1 for a skipped step
    std::map<std::string, int> detected; // lane name to count at logging; empty when skipped
    std::vector<std::string> rec_files; // names in the outbox of the recordings logged with the step

    nlohmann::json to_json() const;
    // The lanes' counts of a wizard_counts() answer; entries that are not whole numbers are left out.
    static std::map<std::string, int> counts_of(const nlohmann::json& counts);
};

struct CollectionSession {
    static constexpr int REP_TARGET = 10;
    static constexpr int TOTAL_STEPS = 19;

    std::string collector;
    std::string device; // the device's unique id
    std::string model; // the device's model name
    std::string ts; // when the name was accepted
    int rep_target = REP_TARGET;
    std::vector<ActionRecord> actions;
    // Set when the session finishes; until then the record has no such keys.
    bool finished = false;
    std::string finished_at;

    nlohmann::json to_json() const;
    std::string file_name() const;

    // "2026-12-31T14:05:09".
    static std::string local_text(const LocalDateTime& time);
    // "20261231T140509" from "2026-12-31T14:05:09".
    static std::string stamp_of(const std::string& local_text);
};

} // namespace tlw
