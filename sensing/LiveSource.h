#pragma once
// LiveSource: the developer body source over UDP. A sidecar on the same
// machine sends one JSON object per camera frame to 127.0.0.1 (port 9009 by
// convention); the socket's frame poll keeps every datagram, and sample()
// takes them in first, in arrival order. The first world joint set and the
// first screen set are taken whole, later ones smoothed (SMOOTH of each new
// value). A datagram that is not a JSON object is ignored and not counted;
// a "joints", "screen" or "multi" entry that is not a list of finite
// numbers makes that set, or that slot, count as absent (the datagram still
// counts as a packet). Owned by the screen that made it; main thread only.

#include "common/BodySource.h"
#include "platform/UdpSocket.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tlw {

class App;

class LiveSource : public BodySource {
public:
    static constexpr int PORT = 9009;
    static constexpr float W = 1920.0f;
    static constexpr float H = 1080.0f;
    static constexpr float SCALE = 440.0f; // pixels per metre of the world projection
    static constexpr float SMOOTH = 0.6f; // the share of a new value in each step
    static constexpr float FIGURE_SCALE = 0.62f; // the camera picture's share of the screen height
    static constexpr float FIGURE_CENTRE_Y = 594.0f;

    explicit LiveSource(App& app);
    ~LiveSource() override;
    LiveSource(const LiveSource&) = delete;
    LiveSource& operator=(const LiveSource&) = delete;

    // Binds the socket to `port` on 127.0.0.1; false when it cannot be bound.
    bool start(int port = PORT);
    bool is_started() const { return m_socket != nullptr; }
    // Datagrams kept for the next sample().
    size_t waiting() const { return m_waiting.size(); }
    // The bound port (useful with 0, a free port); 0 before start.
    int port() const;

    WorldJoints sample(double t) override;
    double duration() const override { return 1000000000.0; }
    ScreenPoints screen_points() const override;
    bool has_multi_points() const override { return true; }
    std::vector<std::optional<ScreenPoints>> multi_points() const override;

    // A world point drawn around the pelvis at the screen centre, y up.
    Vec2 project(Vec3 world) const;

    WorldJoints joints {};
    ScreenPoints screen_norm {};
    float aspect = 1.7778f;
    Vec3 pelvis {};
    // The last datagram's per-slot normalised points; nothing for an empty slot.
    std::vector<std::optional<ScreenPoints>> multi_norm;

private:
    void take_in(const std::string& bytes);
    Vec2 from_normalised(Vec2 point) const;

    App& m_app;
    std::unique_ptr<UdpSocket> m_socket;
    std::vector<std::string> m_waiting;
    bool m_world_seen = false;
    bool m_screen_seen = false;
};

} // namespace tlw
