/*
 * Turns two statistics snapshots, taken at the start and end of a measurement, into figures for
 * the time between them. Snapshot fields pass through tolerant readers, so a missing or mistyped
 * field becomes a fallback instead of an exception. The histogram difference from det_change is
 * what det_mean expects. Only FrameTimes holds state, which builds up frame by frame.
 */
#include "lab/BenchStatistics.h"

#include <algorithm>
#include <cmath>

namespace tlw::bench {

// The reciprocal of the step must be near a whole number: 0.01 gives scale 100, but 0.3 would
// round to thirds.
double round_to(double value, double step)
{
    // Divided by a whole scale, so that 29.97 is written as 29.97.
    const double scale = std::round(1.0 / step);
    return std::round(value * scale) / scale;
}

double number(const nlohmann::json& snapshot, const char* key, double fallback)
{
    if (!snapshot.is_object())
        return fallback;
    auto it = snapshot.find(key);
    return it != snapshot.end() && it->is_number() ? it->get<double>() : fallback;
}

long long change(const nlohmann::json& start, const nlohmann::json& end, const char* key)
{
    return std::llround(number(end, key, 0) - number(start, key, 0));
}

double window_mean(const nlohmann::json& start, const nlohmann::json& end, const char* mean_key, const char* count_key)
{
    double start_count = number(start, count_key, 0);
    const double end_count = number(end, count_key, 0);
    const double end_mean = number(end, mean_key, -1);
    // Also keeps the divisor below positive; a count that fell between the snapshots gives −1 too.
    if (end_count <= start_count || end_mean < 0)
        return -1.0;
    double start_mean = number(start, mean_key, -1);
    // Without a valid start mean its count has no sum to subtract, so the window reaches back to
    // the first sample.
    if (start_mean < 0) {
        start_mean = 0;
        start_count = 0;
    }
    // Mean times count restores each sum: 20 over 100 samples, then 22 over 150, gives (3300 −
    // 2000) / 50 = 26.
    return round_to((end_mean * end_count - start_mean * start_count) / (end_count - start_count), 0.001);
}

namespace {

std::vector<long long> histogram(const nlohmann::json& snapshot)
{
    std::vector<long long> counts;
    if (!snapshot.is_object())
        return counts;
    auto it = snapshot.find("det_hist");
    if (it == snapshot.end() || !it->is_array())
        return counts;
    // A non-numeric bin becomes 0 rather than being dropped, because a bin's position is its
    // number of people.
    for (const auto& count : *it)
        counts.push_back(count.is_number() ? std::llround(count.get<double>()) : 0);
    return counts;
}

} // namespace

std::vector<long long> det_change(const nlohmann::json& start, const nlohmann::json& end)
{
    const auto before = histogram(start);
    const auto after = histogram(end);
    std::vector<long long> change(std::min(before.size(), after.size()));
    for (size_t k = 0; k < change.size(); ++k)
        change[k] = after[k] - before[k];
    return change;
}

double det_mean(const std::vector<long long>& change)
{
    long long weighted = 0;
    long long total = 0;
    for (size_t k = 0; k < change.size(); ++k) {
        weighted += static_cast<long long>(k) * change[k];
        total += change[k];
    }
    // Changes {2, 5, 3} give (5 + 6) / 10 = 1.1; an empty change gives 0, not −1.
    return round_to(static_cast<double>(weighted) / static_cast<double>(std::max(1LL, total)), 0.001);
}

int present_index(int people) { return std::clamp(people, 0, PRESENT_SLOTS - 1); }

double measured_seconds(double t_start, double t_end) { return std::max(0.001, t_end - t_start); }

void FrameTimes::sample(double dt)
{
    ++frames;
    // The mark covers one frame, which still counts in `frames`.
    if (shot_frame) {
        shot_frame = false;
        return;
    }
    if (frames >= 2)
        worst = std::max(worst, dt);
}

} // namespace tlw::bench
