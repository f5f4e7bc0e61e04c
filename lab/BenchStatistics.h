#pragma once
// The bench's arithmetic over the sensing core's statistics snapshots, as
// plain functions. A snapshot is the core's statistics record: running means
// since the core started with their sample counts, counters and the
// histogram of people detected per frame. −1 or an absent mean means no sample yet.

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

namespace tlw::bench {

constexpr int PRESENT_SLOTS = 7; // people present 0..5, and 6 or more

// `value` rounded to the nearest multiple of `step` (0.01, 0.1, 0.001).
double round_to(double value, double step);
// A number of the snapshot, or `fallback` when it is absent or not a number.
double number(const nlohmann::json& snapshot, const char* key, double fallback);
// The change of a counter from `start` to `end`, absent counting as 0.
long long change(const nlohmann::json& start, const nlohmann::json& end, const char* key);
// The mean of the samples taken between the snapshots, from the two running
// means and their counts, rounded to 0.001; −1 when no sample fell between.
double window_mean(const nlohmann::json& start, const nlohmann::json& end, const char* mean_key, const char* count_key);
// The change of the detected-people histogram, over the shorter of the two.
std::vector<long long> det_change(const nlohmann::json& start, const nlohmann::json& end);
// The mean number of people detected per frame over that change, rounded to 0.001.
double det_mean(const std::vector<long long>& change);
// Where a frame with `people` present counts in the people-present histogram.
int present_index(int people);
// The measured seconds between two Unix times: at least 0.001.
double measured_seconds(double t_start, double t_end);

// The app's frame times during a measurement. The first frame, and the frame
// after each screenshot (which the capture made long), are left out of the
// worst frame.
struct FrameTimes {
    int frames = 0;
    double worst = 0; // seconds
    bool shot_frame = false;

    void sample(double dt);
    void mark_shot() { shot_frame = true; }
};

} // namespace tlw::bench
