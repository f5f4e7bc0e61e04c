#pragma once
// CoreStats: the core's counters and running means since its start, and the
// record that stats() hands out (its keys in docs/sensing-library.md).
// The core guards it with its own lock.

#include "zysb/zysb.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tlw::zysb {

// What the record says about the capture itself.
struct CaptureFacts {
    double fps = 0.0;
    int width = 0;
    int height = 0;
    std::string camera_id;
    double hfov_deg = 0.0;
    bool matting_active = false;
};

class CoreStats {
public:
    struct Mean {
        double sum = 0.0;
        int64_t n = 0;
        void add(double value)
        {
            sum += value;
            ++n;
        }
        double mean() const { return n > 0 ? sum / double(n) : -1.0; }
    };

    // Moves a person's body centre (normalised) further than this in one
    // frame: a teleport.
    static constexpr double TELEPORT_DISTANCE = 0.2;

    int64_t frames_captured = 0;
    int64_t frames_published = 0;
    int64_t events_emitted = 0;
    int64_t matte_failures = 0;
    int64_t inference_empty = 0;
    int64_t user_in = 0;
    int64_t user_out = 0;
    int64_t teleports = 0;
    Mean capture_to_publish_ms;
    Mean matte_ms;
    Mean loop_ms;
    std::vector<int64_t> det_hist;

    // The people of one captured frame, by person id with their body centre.
    // `continuous` is false where the replay wrapped around, so a jump there
    // is no teleport.
    void track_people(const std::map<int, Vec2>& centres, bool continuous);
    // True when the person id was not in view the frame before.
    bool is_new(int person_id) const;

    Record to_record(const CaptureFacts& facts) const;

private:
    std::map<int, Vec2> m_previous;
    std::map<int, Vec2> m_current;
};

} // namespace tlw::zysb
