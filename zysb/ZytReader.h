/*
 * Declares the zyt reader on top of LiveReaderBase. Writer details and per-slot answers are worked
 * out in the .cpp, while image requests pass straight through to the snapshot, which also owns the
 * images handed out.
 */
#pragma once
// ZytReader: reads the live sensor channel in the zyt layout, as the
// in-process core writes it (up to 8 slots, colour with matte, crops).

#include "zysb/LiveReaderBase.h"

namespace tlw::zysb {

class ZytReader final : public LiveReaderBase<ZysbZytSensor, ZytFrame, MAX_USERS_ZYT> {
public:
    ZytReader();

    const char* class_name() const override { return "ZysbZytSensor"; }
    bool has_operation(std::string_view name) const override;

    bool open(const std::string& name) override;
    // Replaces the interface's default, which is an empty string.
    std::string last_error() const override { return m_snapshot.last_error(); }

    int max_users() const override;
    int live_writer_pid() const override;
    bool is_live() const override;
    double heartbeat_age_sec() const override;
    int get_person_id(int slot) const override;
    float get_identity_confidence(int slot) const override;
    std::vector<Vec2> get_screen(int slot) const override;
    Rect get_crop_rect(int slot) const override;
    Vec2 get_head_viewport(int slot) const override;
    float face_feed_hz() const override;
    Vec2 get_grip(int slot) const override;
    Size user_image_size() const override;
    // Copying has to be switched on before the poll whose crops are wanted; set_copy_color() works
    // the same way for the colour frame.
    void set_copy_crops(bool on) override { m_snapshot.set_copy_crops(on); }
    // The slot goes to the snapshot without the occupied() test the other per-slot getters make.
    // The pointer stays the snapshot's and may be used only until the next poll.
    const Image* get_crop_image(int slot) const override { return m_snapshot.crop(slot); }
    void set_copy_color(bool on) override { m_snapshot.set_copy_color(on); }
    const Image* get_color_image() const override { return m_snapshot.color(); }
    bool matte_present() const override { return m_snapshot.matte_present(); }

    std::string model() const override;
    std::string serial() const override;
    std::string firmware() const override;
    std::string pose_model() const override;
    std::string matting_model() const override;
    std::string tracker() const override;
    float fps() const override;
    Size full_color_size() const override;
    uint32_t capabilities() const override;
    uint32_t joints_tracked() const override;
    uint32_t joints_synthesized() const override;
    int joint_count() const override;
};

} // namespace tlw::zysb
