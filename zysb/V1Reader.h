#pragma once
// V1Reader: reads the live sensor channel in its oldest layout (4 slots,
// joints with y up, a colour frame without matte, per-person crops). Images
// are copied out of the channel from the first request on: the first call
// asks, the polls after it fill the images.

#include "zysb/LiveReaderBase.h"

namespace tlw::zysb {

class V1Reader final : public LiveReaderBase<ZysbSensor, V1Frame, MAX_USERS_V1> {
public:
    V1Reader();

    const char* class_name() const override { return "ZysbSensor"; }
    bool has_operation(std::string_view name) const override;

    bool open() override { return m_snapshot.open(""); }

    double heartbeat_age() const override { return m_snapshot.channel().heartbeat_age(); }
    int get_user_index(int slot) const override;
    std::vector<Vec2> get_joints(int slot) const override;
    Rect get_crop_rect(int slot) const override;
    Vec2 get_head_viewport(int slot) const override;
    const Image* get_crop_image(int slot) override;
    const Image* get_fullcolor_image() override;
};

} // namespace tlw::zysb
