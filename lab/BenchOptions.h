#pragma once
// BenchOptions: the options of one bench run: what the sensing host's bench
// start takes (BenchStart, so a run's options go to the host as they are)
// plus the bench's own. from_record() and to_record() are the plan and
// results files' JSON form, one key per field.

#include "sensing/BenchStart.h"

#include <nlohmann/json.hpp>

#include <string>

namespace tlw {

struct BenchOptions : BenchStart {
    std::string name = "run";
    double warmup = 0;
    int warmup_frames = 0;
    double seconds = 0;
    double cooldown = 0;
    double src_fps = 0;
    int src_frames = 0;

    nlohmann::json to_record() const;
    // Fields of `record` over the defaults; fields of another kind are ignored.
    static BenchOptions from_record(const nlohmann::json& record);
};

} // namespace tlw
