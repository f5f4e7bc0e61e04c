#pragma once
// BenchResult: one record of the bench's results.json: the run's options as
// the plan gave them, whether it went well and why not, and, when both the
// start and the end snapshot of the core's statistics exist, what was
// measured between them.

#include "lab/BenchAccumulators.h"
#include "lab/BenchOptions.h"

#include <nlohmann/json.hpp>

#include <string>

namespace tlw {

class BenchResult {
public:
    // `start` and `end` are statistics snapshots, empty when missing; the
    // times are Unix seconds.
    static nlohmann::json make(const BenchOptions& options, const nlohmann::json& start, const nlohmann::json& end,
        const std::string& note, double t_start, double t_end, const BenchAccumulators& figures);
    // The last component of a path, trailing slashes aside.
    static std::string last_component(const std::string& path);
};

} // namespace tlw
