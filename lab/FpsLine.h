#pragma once
// FpsLine: the action lab's line of frame rates at the top left: the app's
// frames per second, the sensor rate measured from the body source's packet
// count over the last eight samples (about 3.5 s at one sample per 0.5 s),
// the core's capture-to-publish latency, whether matting runs and the first
// 8 characters of the judge fingerprint.

#include "runtime/Label.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

namespace tlw {

class FpsLine : public Label {
public:
    static constexpr size_t MAX_SAMPLES = 8;
    using Sample = std::pair<std::int64_t, int>; // ms clock, packets

    FpsLine();

    // Adds a sample and rewrites the line.
    void refresh(std::int64_t now_ms, int packets, int ui_fps, const nlohmann::json& stats,
        const std::string& fingerprint);
    double sensor_rate() const { return rate_of(m_samples); }

    // Packets per second between the first and last sample; 0 under 2 samples
    // or without time between them.
    static double rate_of(const std::deque<Sample>& samples);

private:
    std::deque<Sample> m_samples;
};

} // namespace tlw
