/*
 * Turns two snapshots of the core's statistics into one result record. Counts are the change from
 * start to end and averages cover the same window, which keeps warm-up out of them, while camera
 * properties are taken from the end snapshot. Frame times, latency, people present and shots come
 * from the app's own accumulators. Without both snapshots the measured keys are left out and the
 * record is not ok.
 */
#include "lab/BenchResult.h"

#include "lab/BenchStatistics.h"

#include <algorithm>

namespace tlw {

namespace {

bool is_snapshot(const nlohmann::json& snapshot) { return snapshot.is_object() && !snapshot.empty(); }

nlohmann::json value_or_null(const nlohmann::json& snapshot, const char* key)
{
    auto it = snapshot.find(key);
    return it == snapshot.end() ? nlohmann::json() : *it;
}

// The option keys a record copies, when the run has them.
void copy_options(const BenchOptions& o, nlohmann::json& record)
{
    const nlohmann::json all = o.to_record();
    // A listed key that is absent from a record means that the built-in default applied. The
    // option `seconds` is not listed, since the record's key of that name holds the measured
    // length.
    for (const char* key : { "name", "max_users", "w", "h", "lite", "det", "matte", "hands", "camera", "pose_masks",
             "realtime", "loop", "src_fps", "src_frames", "pose_delegate", "mat_engine", "mat_delegate", "mat_w",
             "mat_h", "mat_norm" })
        if (o.has(key))
            record[key] = all[key];
    // Paths are cut to their last component, which keeps the folders of one machine out of the
    // results.
    if (o.has("replay"))
        record["replay"] = BenchResult::last_component(o.replay);
    if (o.has("seg"))
        record["seg"] = BenchResult::last_component(o.seg);
}

} // namespace

std::string BenchResult::last_component(const std::string& path)
{
    std::string trimmed = path;
    // Stopping at one character keeps "/" intact. "/a/b//" is trimmed to "/a/b" and yields "b"; an
    // empty path stays empty.
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const auto slash = trimmed.find_last_of('/');
    return slash == std::string::npos || trimmed.size() == 1 ? trimmed : trimmed.substr(slash + 1);
}

nlohmann::json BenchResult::make(const BenchOptions& options, const nlohmann::json& start, const nlohmann::json& end,
    const std::string& note, double t_start, double t_end, const BenchAccumulators& figures)
{
    using namespace bench;
    nlohmann::json record = nlohmann::json::object();
    copy_options(options, record);
    const bool measured = is_snapshot(start) && is_snapshot(end);
    // The note is the reason for a failure, so a timed-out run can carry full figures and still
    // not be ok.
    record["ok"] = note.empty() && measured;
    record["note"] = note;
    record["t_start"] = t_start;
    record["t_end"] = t_end;
    if (measured) {
        const double seconds = measured_seconds(t_start, t_end);
        record["seconds"] = round_to(seconds, 0.01);
        const long long frames = change(start, end, "frames_published");
        record["frames"] = frames;
        // 300 frames published over 10 seconds give 30.
        record["pub_fps"] = round_to(static_cast<double>(frames) / seconds, 0.01);
        record["cap_fps"] = round_to(static_cast<double>(change(start, end, "frames_captured")) / seconds, 0.01);
        for (const char* key : { "pose", "matte", "loop" }) {
            // Each mean goes with its own sample count, pose_ms with pose_n, because the stages
            // are counted separately.
            const std::string mean = std::string(key) + "_ms";
            const std::string count = std::string(key) + "_n";
            record[mean] = window_mean(start, end, mean.c_str(), count.c_str());
            record[count] = change(start, end, count.c_str());
        }
        const auto hist = det_change(start, end);
        record["det_hist"] = hist;
        record["det_mean"] = det_mean(hist);
        for (const char* key : { "user_in", "user_out", "teleports", "matte_failures", "inference_empty" })
            record[key] = change(start, end, key);
        for (const char* key : { "mq_limb", "mq_leak", "mq_soft", "mq_flicker" })
            record[key] = window_mean(start, end, key, "mq_samples");
        record["mq_samples"] = change(start, end, "mq_samples");
        record["present_hist"] = figures.present;
        record["mirel_fps"] = round_to(figures.frames.frames / seconds, 0.1);
        record["mirel_worst_ms"] = round_to(figures.frames.worst * 1000.0, 0.1);
        // Three polls adding up to 240 give 80. With no sample the value is -1, since 0 would read
        // as a real latency.
        record["latency_ms"] = figures.lat_n > 0 ? round_to(figures.lat_sum / figures.lat_n, 0.1) : -1.0;
        // A key the end snapshot lacks is written as null, so these keys exist in each measured
        // record.
        for (const char* key : { "camera_id", "cap_w", "cap_h", "hfov_deg", "matting_active", "fps_range_lo", "fps_range_hi" })
            record[key] = value_or_null(end, key);
    }
    record["shots"] = figures.shots;
    return record;
}

} // namespace tlw
