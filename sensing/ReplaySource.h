#pragma once
// ReplaySource: a recorded skeleton (a CSV file) played as a body source, so
// that a game can run with a recorded person instead of the camera. The whole
// file is read once by load_csv and answered from memory afterwards;
// sampling only moves forward, so a frame costs at most the rows it passes.
// A plain object owned by its screen: no signals, no timers, writes nothing.
//
// File: a header line (skipped), then one row per frame: the time in seconds
// and x, y, z in metres of the 25 joints (76 fields, more are ignored). Rows
// with fewer fields, or with a field that is not wholly a finite number, are
// skipped. The recorded person is fitted to the 1920x1080 game space: the
// lowest point at 92% of the height, the whole height range over 78% of it
// (a range under 0.5 m counts as 0.5 m), the mean SpineBase x centred.

#include "common/BodySource.h"

#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class ReplaySource : public BodySource {
public:
    static constexpr double W = 1920.0;
    static constexpr double H = 1080.0;
    static constexpr int FIELDS = 1 + 3 * JOINT_COUNT;

    // Reads and fits the recording; false when the file cannot be read or
    // holds no accepted row (the source is left as it was then).
    bool load_csv(const std::string& path);
    // The same from text already in memory.
    bool load_text(std::string_view text);

    // The frame due at `elapsed` seconds of play; never moves back and holds
    // the last frame after the end. Zeros before a load.
    WorldJoints sample(double elapsed) override;
    // Last time minus the first; 0 before a load.
    double duration() const override;
    // The current frame projected into the game space (unmirrored), or 25
    // points at (0, 0) before a load.
    ScreenPoints screen_points() const override;
    const std::vector<WorldJoints>& frames() const override { return m_frames; }

    Vec2 project(Vec3 world) const;
    const std::vector<double>& times() const { return m_times; }
    double t0() const { return m_t0; }
    double min_y() const { return m_min_y; }
    double max_y() const { return m_max_y; }
    double center_x() const { return m_center_x; }
    double scale() const { return m_scale; }
    size_t current_index() const { return m_index; }

private:
    std::vector<double> m_times;
    std::vector<WorldJoints> m_frames;
    double m_t0 = 0.0;
    double m_min_y = 1000000000.0;
    double m_max_y = -1000000000.0;
    double m_center_x = 0.0;
    double m_scale = 500.0;
    size_t m_index = 0;
};

} // namespace tlw
