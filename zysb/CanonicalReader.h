#pragma once
// CanonicalReader: reads the live sensor channel in the canonical layout of
// an external sensor service (6 slots, screen joints with y down, joints and
// bounds in colour-image pixels). A canonical reader stays open when its
// writer stops: the heartbeat ages and a new writer is followed.

#include "zysb/LiveReaderBase.h"

namespace tlw::zysb {

class CanonicalReader final : public LiveReaderBase<ZysbCanonicalSensor, CanonicalFrame, MAX_USERS_CANONICAL> {
public:
    CanonicalReader();

    const char* class_name() const override { return "ZysbCanonicalSensor"; }
    bool has_operation(std::string_view name) const override;

    bool open(const std::string& name) override { return m_snapshot.open(name); }
    std::string last_error() const override { return m_snapshot.last_error(); }

    double heartbeat_age_ms() const override { return m_snapshot.channel().heartbeat_age() * 1000.0; }
    int get_track_id(int slot) const override;
    std::vector<Vec2> get_screen(int slot) const override;
    std::vector<Vec2> get_pixel(int slot) const override;
    Rect get_bounds_px(int slot) const override;
    void set_copy_color(bool on) override { m_snapshot.set_copy_color(on); }
    const Image* get_color_image() const override { return m_snapshot.color(); }
    bool matte_present() const override { return m_snapshot.matte_present(); }

    int64_t accepted_frames() const override { return m_snapshot.accepted_frames(); }
    int64_t tear_retries() const override { return m_snapshot.tear_retries(); }
    int64_t rejected_snapshots() const override { return m_snapshot.rejected_snapshots(); }
    int64_t invalid_dimensions() const override { return m_snapshot.invalid_dimensions(); }
    int64_t last_poll_usec() const override { return m_snapshot.last_poll_usec(); }
    std::string session_id() const override;
    std::string source_name() const override;
    bool color_present() const override { return m_snapshot.color_present(); }
};

} // namespace tlw::zysb
