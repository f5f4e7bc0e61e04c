#pragma once
// BenchOptions: the options of one bench run: what the sensing host's bench
// start takes (BenchStart, so a run's options go to the host as they are)
// plus the bench's own. from_record() and to_record() are the plan and
// results files' JSON form, one key per field. `given` holds the keys the
// plan gave or the bench filled in; a result record copies only those.

#include "sensing/BenchStart.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace tlw {

struct BenchOptions : BenchStart {
    std::string name;         // "" until the bench names the run
    double warmup = 3.0;      // live: the least warm-up, seconds
    int warmup_frames = 30;   // footage: frames the core publishes before measuring
    double seconds = 0;       // the measurement's length; 0 until the footage ends
    double cooldown = 2.0;    // the pause after a good measurement, seconds
    double src_fps = 30.0;    // from the footage's manifest
    int src_frames = 0;
    std::set<std::string> given;

    nlohmann::json to_record() const;
    // Fields of `record` over the defaults; fields of another kind are ignored.
    static BenchOptions from_record(const nlohmann::json& record);
    // The keys of `run` over those of `defaults` (non-objects count as empty).
    static BenchOptions merged(const nlohmann::json& defaults, const nlohmann::json& run);
    // Whether the plan gave the key or the bench filled it in.
    bool has(const std::string& key) const { return given.contains(key); }
};

} // namespace tlw
