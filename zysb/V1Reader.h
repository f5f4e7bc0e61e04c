#pragma once
// V1Reader: reads the live sensor channel in its oldest layout (4 slots,
// joints with y up, a colour frame without matte, per-person crops). Images
// are copied out of the channel from the first request on: the first call
// asks, the polls after it fill the images.

#include "zysb/LiveSnapshot.h"
#include "zysb/zysb.h"

namespace tlw::zysb {

class V1Reader final : public ZysbSensor {
public:
    V1Reader();

    const char* class_name() const override { return "ZysbSensor"; }
    bool has_operation(std::string_view name) const override;
    void set_clock(ClockFn now_seconds) override { m_snapshot.set_clock(std::move(now_seconds)); }

    bool open() override { return m_snapshot.open(""); }
    void close() override { m_snapshot.close(); }
    bool poll() override { return m_snapshot.poll(); }
    int sensor_type() const override;
    int user_count() const override;
    int get_tracking_state(int slot) const override;
    std::vector<Vec3> get_world(int slot) const override;
    std::vector<float> get_confidence(int slot) const override;
    int64_t frame_sequence() const override { return m_snapshot.accepted_frames(); }

    double heartbeat_age() const override { return m_snapshot.channel().heartbeat_age(); }
    int get_user_index(int slot) const override;
    std::vector<Vec2> get_joints(int slot) const override;
    Rect get_crop_rect(int slot) const override;
    Vec2 get_head_viewport(int slot) const override;
    const Image* get_crop_image(int slot) override;
    const Image* get_fullcolor_image() override;

private:
    const V1Slot* occupied(int slot) const;

    LiveSnapshot<V1Frame, MAX_USERS_V1> m_snapshot;
};

} // namespace tlw::zysb
