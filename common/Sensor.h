#pragma once
// Sensor: the global service through which the app reads the live sensor
// channel. It holds one reader of each layout the library offers (zyt from
// the in-process core, canonical from an external sensor service, the oldest
// layout), keeps the first that opens, polls it once a frame and answers
// every query in one convention: screen joints normalised 0..1 with y up,
// world joints in metres with y up. While closed it retries every 1.5 s.
// Nothing is raised or logged; a closed channel gives neutral answers.
// Keeps running while the app is paused. Main thread only.
//
// Colour frames and crops are copied out of the channel only after the first
// texture request, and a texture is remade only when the frame sequence moves
// (updated in place while the size stays).

#include "common/Joints.h"
#include "common/SensorReaders.h"
#include "runtime/Image.h"
#include "runtime/Service.h"
#include "runtime/Signal.h"
#include "runtime/Texture.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tlw {

class App;

class Sensor : public Service {
public:
    static constexpr int JOINT_COUNT = tlw::JOINT_COUNT;
    static constexpr int MAX_USERS_V1 = 4;
    static constexpr int MAX_USERS_CANONICAL = 6;
    static constexpr int MAX_USERS_ZYT_CAP = 8;
    static constexpr int BACKEND_NONE = 0;
    static constexpr int BACKEND_V1 = 1;
    static constexpr int BACKEND_CANONICAL = 2;
    static constexpr int BACKEND_ZYT = 3;
    static constexpr double RETRY_SECONDS = 1.5;
    static constexpr double CLOSED_HEARTBEAT_AGE = 1000000000.0;

    // `app` gives the canvas that textures are made on (none when headless).
    Sensor(App* app, SensorReaders readers);
    ~Sensor() override;
    Sensor(const Sensor&) = delete;
    Sensor& operator=(const Sensor&) = delete;

    void update(double dt) override;

    // The slot count of the layout last opened; 6 until the first open.
    int MAX_USERS = MAX_USERS_CANONICAL;
    // One emission per accepted frame, after the frame counter went up.
    Signal<> frame_ready;

    void reconnect();
    bool is_connected_to_sensor() const { return m_backend != nullptr; }
    bool is_active() const;
    bool is_canonical() const { return m_kind == BACKEND_CANONICAL; }
    bool is_zyt() const { return m_kind == BACKEND_ZYT; }
    int backend_kind() const { return m_kind; }
    std::string backend_name() const;
    double heartbeat_age() const;
    std::string last_error() const;
    int sensor_type() const;
    int64_t frames_received() const { return m_frames; }
    int max_users() const { return MAX_USERS; }
    int user_count() const;

    int get_user_index(int slot) const;
    int get_track_id(int slot) const;
    int get_person_id(int slot) const { return get_track_id(slot); }
    int get_tracking_state(int slot) const;
    float get_identity_confidence(int slot) const;
    std::vector<Vec2> get_joints(int slot) const;
    std::vector<Vec3> get_world(int slot) const;
    std::vector<float> get_confidence(int slot) const;
    Rect get_crop_rect(int slot) const;
    Vec2 get_head_viewport(int slot) const;
    float face_feed_hz() const;
    Vec2 get_grip(int slot) const;
    bool has_matte() const;
    uint32_t capabilities() const;
    uint32_t joints_tracked() const;
    uint32_t joints_synthesized() const;
    bool joint_supported(int index) const;
    nlohmann::json sensor_info() const;

    // Textures; nothing while closed, headless, or before the first frame
    // after copying was switched on.
    std::shared_ptr<Texture> get_color_texture();
    std::shared_ptr<Texture> get_fullcolor_texture();
    std::shared_ptr<Texture> get_crop_texture(int slot);
    // The same refreshes as the texture calls, giving the picture itself (also
    // when headless): the colour frame (matte in alpha where the channel has
    // one), the frame without matte on the oldest layout, a person's crop.
    const Image* color_frame();
    const Image* fullcolor_frame();
    const Image* crop_frame(int slot);

    // The open reader, for callers that ask it layout-specific questions.
    zysb::ZysbLiveReader* backend() const { return m_backend; }
    zysb::ZysbCanonicalSensor* canonical_reader() const { return is_canonical() ? m_readers.canonical.get() : nullptr; }

private:
    struct Picture {
        std::shared_ptr<Texture> texture;
        Image image;
        bool has_image = false;
        bool texture_stale = false;
        int64_t sequence = -1;
    };

    bool has_reader() const;
    bool try_open();
    void close();
    // Takes the picture of a new frame sequence (nothing when `source` is null).
    bool refresh(Picture& picture, const zysb::Image* source, int64_t sequence);
    // The picture's texture, updated in place while its size stays; null headless.
    std::shared_ptr<Texture> texture_of(Picture& picture);

    App* m_app;
    SensorReaders m_readers;
    zysb::ZysbLiveReader* m_backend = nullptr;
    int m_kind = BACKEND_NONE;
    double m_retry = 0;
    int64_t m_frames = 0;
    bool m_copy_color = false;
    Picture m_color;
    std::array<Picture, MAX_USERS_ZYT_CAP> m_crops;
};

} // namespace tlw
