#pragma once
// FaceArchive: during one live game, keeps per sensor slot the best face tile
// seen so far and a strip of at most MAX_FRAMES tiles spread over the play
// time. A fill phase takes a frame every FILL_SAMPLE_INTERVAL_SEC until the
// strip holds MIN_GUARANTEE_FRAMES; the spread phase then takes better-lit,
// better-covered tiles at the spread interval; a full strip only swaps its
// weakest frame for a strictly better one. In memory only; main thread.

#include "sensing/FaceStripSource.h"

#include <limits>
#include <optional>
#include <string>

namespace tlw {

struct FaceSampleResult {
    bool best = false;
    bool strip = false;
    double quality = 0.0;
};

class FaceArchive : public FaceStripSource {
public:
    static constexpr int TILE_SIZE = 256;
    static constexpr int MAX_FRAMES = 20;
    static constexpr int MIN_GUARANTEE_FRAMES = 10;
    static constexpr double FILL_MIN_QUALITY = 0.1;
    static constexpr double FILL_SAMPLE_INTERVAL_SEC = 1.5;
    static constexpr double MIN_STRIP_QUALITY = 0.25;
    static constexpr double MIN_SAMPLE_INTERVAL_SEC = 3.0;
    static constexpr int MIN_SOURCE_PX = 16;
    static constexpr double MIN_ASPECT = 0.4;
    static constexpr double MAX_ASPECT = 2.5;

    struct UserSlot {
        std::optional<Image> best_image;
        double best_quality = -1.0;
        std::vector<std::shared_ptr<const StripFrame>> frames; // storage order
        double last_accept = -std::numeric_limits<double>::infinity();
    };

    FaceArchive(int max_users, double session_length_sec);

    FaceSampleResult add_sample(int slot, const Image* tile, double session_time_sec);

    bool has_best(int slot) const override;
    const Image* get_best(int slot) const override;
    double get_best_quality(int slot) const;
    // The slot's frames sorted by session time, oldest first.
    std::vector<std::shared_ptr<const StripFrame>> get_frames(int slot) const override;
    int frame_count(int slot) const;
    int max_users() const { return int(m_slots.size()); }
    double strip_interval_sec() const { return m_spread_interval; }
    void dispose();

    // 0 to 1 from about 4096 sampled pixels: 0.7 x matte coverage + 0.3 x
    // a luma score (0.2 when the covered part is nearly black or white).
    static double score_quality(const Image* image);
    // The system clock as "YYYY-MM-DDTHH:MM:SS.fffffffZ".
    static std::string utc_now_iso();
    // The same text for `unix_seconds` since 1970-01-01 UTC.
    static std::string format_utc_iso(double unix_seconds);

private:
    bool valid(int slot) const { return slot >= 0 && slot < int(m_slots.size()); }

    std::vector<UserSlot> m_slots;
    double m_spread_interval;
};

} // namespace tlw
