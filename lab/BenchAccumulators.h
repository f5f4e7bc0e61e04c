#pragma once
// BenchAccumulators: what the bench counts during one run, reset when the
// run begins: its clocks, the statistics snapshots at the start of the
// measurement and at the last poll, the screenshots, the people-present
// histogram, the app's frame times and the sampled capture-to-publish latency.

#include "lab/BenchStatistics.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

namespace tlw {

struct BenchAccumulators {
    double run_t = 0;  // since the run began
    double meas_t = 0; // since the measurement began
    double poll_t = 0; // since the last statistics poll
    nlohmann::json s0 = nlohmann::json::object();   // empty: none
    nlohmann::json last = nlohmann::json::object(); // empty: none
    std::vector<std::string> shots;
    std::array<long long, bench::PRESENT_SLOTS> present {};
    bench::FrameTimes frames;
    double lat_sum = 0;
    int lat_n = 0;
};

} // namespace tlw
