/*
 * Keeps running totals over captured frames and turns them into the flat record that is handed
 * out. track_people compares a frame's people with those of the frame before to count arrivals,
 * departures and jumps, then shifts its two maps along. is_new reads the older map, so its answer
 * concerns the frame last passed to track_people.
 */
#include "zysb/CoreStats.h"

#include <cmath>

namespace tlw::zysb {

void CoreStats::track_people(const std::map<int, Vec2>& centres, bool continuous)
{
    size_t count = centres.size();
    // Indexed by head count: three people in a frame need four entries.
    if (det_hist.size() <= count)
        det_hist.resize(count + 1, 0);
    ++det_hist[count];
    if (count == 0)
        ++inference_empty;
    for (const auto& [id, centre] : centres) {
        auto before = m_current.find(id);
        if (before == m_current.end()) {
            ++user_in;
        } else if (continuous) {
            // A move of 0.15 on both axes gives about 0.212 and counts, though neither axis alone
            // would.
            double dx = centre.x - before->second.x, dy = centre.y - before->second.y;
            if (std::sqrt(dx * dx + dy * dy) > TELEPORT_DISTANCE)
                ++teleports;
        }
    }
    for (const auto& [id, centre] : m_current) {
        (void)centre;
        if (!centres.count(id))
            ++user_out;
    }
    // Shifted after both loops, which still need the earlier people in m_current.
    m_previous = std::move(m_current);
    m_current = centres;
}

bool CoreStats::is_new(int person_id) const { return !m_previous.count(person_id); }

Record CoreStats::to_record(const CaptureFacts& facts) const
{
    Record r = Record::object();
    r["frames_captured"] = frames_captured;
    r["frames_published"] = frames_published;
    r["events_emitted"] = events_emitted;
    r["fps_range_lo"] = int(std::lround(facts.fps));
    r["fps_range_hi"] = int(std::lround(facts.fps));
    r["matting_active"] = facts.matting_active;
    r["matte_failures"] = matte_failures;
    r["inference_empty"] = inference_empty;
    r["user_in"] = user_in;
    r["user_out"] = user_out;
    r["teleports"] = teleports;
    // A mean without samples comes out as -1, not 0.
    r["capture_to_publish_ms"] = capture_to_publish_ms.mean();
    r["cap_w"] = facts.width;
    r["cap_h"] = facts.height;
    r["camera_id"] = facts.camera_id;
    r["hfov_deg"] = facts.hfov_deg;
    // No pose model runs: the people come recorded.
    r["pose_ms"] = -1.0;
    r["pose_n"] = 0;
    r["matte_ms"] = matte_ms.mean();
    r["matte_n"] = matte_ms.n;
    r["loop_ms"] = loop_ms.mean();
    r["loop_n"] = loop_ms.n;
    r["det_hist"] = det_hist;
    // Matte quality needs a segmentation model to judge; not measured.
    r["mq_limb"] = -1.0;
    r["mq_leak"] = -1.0;
    r["mq_soft"] = -1.0;
    r["mq_flicker"] = -1.0;
    r["mq_samples"] = 0;
    return r;
}

} // namespace tlw::zysb
