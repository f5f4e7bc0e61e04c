#pragma once
// LabLane: one judge watched on the action lab, shown as one row: its
// completions and cancels since the lane was set up and the times of the
// completions of the last 60 s (ms clock, oldest first), which give the rate.

#include <cstdint>
#include <deque>
#include <string>

namespace tlw {

class Label;

struct LabLane {
    static constexpr std::int64_t RATE_WINDOW_MS = 60000;

    std::string name;
    int count = 0;
    int cancels = 0;
    std::deque<std::int64_t> times;
    Label* stage_label = nullptr;
    Label* count_label = nullptr;

    // Drops the completions older than 60 s and gives "%d 次｜%d/分".
    std::string rate_text(std::int64_t now_ms)
    {
        while (!times.empty() && times.front() < now_ms - RATE_WINDOW_MS)
            times.pop_front();
        return std::to_string(count) + " 次｜" + std::to_string(times.size()) + "/分";
    }
};

} // namespace tlw
