#pragma once
// CanonicalReader: reads the live sensor channel in the canonical layout of
// an external sensor service (6 slots, screen joints with y down, joints and
// bounds in colour-image pixels). A canonical reader stays open when its
// writer stops: the heartbeat ages and a new writer is followed.

#include "zysb/LiveSnapshot.h"
#include "zysb/zysb.h"

namespace tlw::zysb {

class CanonicalReader final : public ZysbCanonicalSensor {
public:
    CanonicalReader();

    const char* class_name() const override { return "ZysbCanonicalSensor"; }
    bool has_operation(std::string_view name) const override;
    void set_clock(ClockFn now_seconds) override { m_snapshot.set_clock(std::move(now_seconds)); }

    bool open(const std::string& name) override { return m_snapshot.open(name); }
    void close() override { m_snapshot.close(); }
    bool poll() override { return m_snapshot.poll(); }
    int sensor_type() const override;
    int user_count() const override;
    int get_tracking_state(int slot) const override;
    std::vector<Vec3> get_world(int slot) const override;
    std::vector<float> get_confidence(int slot) const override;
    int64_t frame_sequence() const override { return m_snapshot.accepted_frames(); }
    std::string last_error() const override { return m_snapshot.last_error(); }

    double heartbeat_age_ms() const override { return m_snapshot.channel().heartbeat_age() * 1000.0; }
    int get_track_id(int slot) const override;
    std::vector<Vec2> get_screen(int slot) const override;
    std::vector<Vec2> get_pixel(int slot) const override;
    Rect get_bounds_px(int slot) const override;
    void set_copy_color(bool on) override { m_snapshot.set_copy_color(on); }
    const Image* get_color_image() const override { return m_snapshot.color(); }
    bool matte_present() const override;

    int64_t accepted_frames() const override { return m_snapshot.accepted_frames(); }
    int64_t tear_retries() const override { return m_snapshot.tear_retries(); }
    int64_t rejected_snapshots() const override { return m_snapshot.rejected_snapshots(); }
    int64_t invalid_dimensions() const override { return m_snapshot.invalid_dimensions(); }
    int64_t last_poll_usec() const override { return m_snapshot.last_poll_usec(); }
    std::string session_id() const override;
    std::string source_name() const override;
    bool color_present() const override;

private:
    const CanonicalSlot* occupied(int slot) const;

    LiveSnapshot<CanonicalFrame, MAX_USERS_CANONICAL> m_snapshot;
};

} // namespace tlw::zysb
