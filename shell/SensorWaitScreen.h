#pragma once
// SensorWaitScreen (screen key "loading"): the progress screen between the
// start screen and a live game. It waits until the live sensor delivers
// frames (in the developer UDP mode: until a first datagram waits on the
// developer skeleton port), at least MIN_SHOW and at most MAX_WAIT seconds,
// then emits `finished` once and changes to `next_scene`.
//
// An ordinary screen: while the app is paused its clock, spinner and checks
// stand still. Once the sensor was seen ready, the connected line and the
// full bar stay even if the sensor drops again; the hand-over then waits for
// it to be ready again, or for MAX_WAIT. The UDP socket is closed before the
// change of screen, so that the next screen can bind the same port.

#include "platform/UdpSocket.h"
#include "runtime/Control.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/Signal.h"

#include <memory>
#include <string>
#include <string_view>

namespace tlw {

class Sensor;

class SensorWaitScreen : public Control {
public:
    static constexpr double MIN_SHOW = 1.2; // seconds
    static constexpr double MAX_WAIT = 25.0;
    static constexpr double SPIN_DEGREES = 1080.0;
    static constexpr double SPIN_TIME = 5.0;
    static constexpr double PERCENT_MIN = 0.0;
    static constexpr double PERCENT_MAX = 99.0;
    static constexpr double SMOOTH_RATE = 8.0; // per second
    static constexpr Rect SPIN_RECT { 885, 315, 150, 150 };
    static constexpr Rect LOGO_RECT { 922.5f, 352.5f, 75, 75 };
    static constexpr Rect BAR_RECT { 710, 490, 500, 100 };
    static constexpr Rect FILL_RECT { 720, 498.57f, 480, 55.49f };
    static constexpr Rect MSG_RECT { 710, 590, 500, 200 };
    static constexpr int MSG_FONT_SIZE = 30;
    static constexpr int MSG_LINE_SPACING = -6; // extra pixels between the message's lines
    static constexpr Color MSG_COLOR { 99, 0, 0, 255 };
    static constexpr Color TEAL_FALLBACK { 103, 156, 146, 255 }; // 0.404, 0.612, 0.573
    static constexpr int UDP_PORT = 9009; // the developer skeleton port

    struct StatusLine {
        std::string_view key;
        std::string_view fallback;
    };
    static constexpr StatusLine LOADING_LINE { "loading/download_resource", "讀取課程資源中……" };
    static constexpr StatusLine CONNECTED_LINE { "loading/sensor_connected", "感測器已連線" };
    static constexpr StatusLine NOT_READY_LINE { "loading/sensor_not_ready", "感測服務未就緒" };

    SensorWaitScreen();
    ~SensorWaitScreen() override;

    // Set by the creator before the screen starts (all optional).
    Sensor* sensor = nullptr; // the global Sensor when left null
    std::string next_scene = "game"; // "" only emits the signal
    double progress = -1.0; // an outside progress fraction; -1 for none
    int udp_port = UDP_PORT;

    // Emitted once at the hand-over; true when MAX_WAIT was reached.
    Signal<bool> finished;

    // The spinner's angle in degrees after `t` seconds: three turns forward
    // in 5 s, slowing, and back along the same curve in the next 5 s.
    static double spin_angle_deg(double t);
    double target_progress() const;
    // The shown percentage, 0 to 99.
    double percent() const;
    void snap_progress();
    void set_loading_bar(double count, double total);

    const std::string& status() const { return m_status; }
    std::string message() const;
    float fill_window_width() const;
    bool is_connected() const { return m_connected; }
    bool has_warned() const { return m_warned; }
    bool is_done() const { return m_done; }
    bool has_udp_socket() const { return m_udp != nullptr; }
    double waited() const { return m_t; }

protected:
    void on_enter() override;
    void on_update(double dt) override;

private:
    void build();
    void redraw();
    bool ready_seen() const;
    std::string line(const StatusLine& status) const;

    double m_t = 0;
    double m_spin_t = 0;
    double m_display = 0;
    std::string m_status;
    bool m_connected = false;
    bool m_warned = false;
    bool m_done = false;
    bool m_started = false;
    std::unique_ptr<UdpSocket> m_udp;
    ImageRect* m_circle = nullptr;
    Control* m_mask = nullptr;
    Label* m_message = nullptr;
};

} // namespace tlw
