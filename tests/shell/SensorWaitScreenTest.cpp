/*
 * Runs the sensor-wait screen on the harness's frame clock and checks when it hands over, what it
 * reports and what it shows meanwhile. Rig wires the services, a controllable sensor channel and a
 * "game" target; start() makes the screen current and records its finished signal with the app
 * time. run_until() counts in absolute app time, so successive calls continue one timeline. A test
 * that inspects the screen after the handover clears next_scene, because otherwise the screen is
 * replaced.
 */
#include "common/Sensor.h"
#include "platform/UdpSocket.h"
#include "runtime/Log.h"
#include "shell/GS.h"
#include "shell/Paths.h"
#include "shell/ScreenRegistry.h"
#include "shell/SensorWaitScreen.h"
#include "shell/UiSkin.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FakeZysb.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>

namespace tlw::test {

namespace {

constexpr const char* WARNING = "[TLW] loading: sensor not ready after 25s — entering game anyway";

// A sensor over a stand-in canonical channel, a registry with a "game"
// screen, and the sensor-wait screen made current. Headless unless asked:
// the long timelines need no pixels.
struct Rig {
    TempDir dir;
    AppHarness h;
    FakeChannel channel;
    // These three point to objects owned by the app. sensor stays null when the rig is made
    // without one, and screen is not to be used after the handover has replaced it.
    Sensor* sensor = nullptr;
    GS* gs = nullptr;
    SensorWaitScreen* screen = nullptr;
    // Empty until the signal arrives, then holds its argument: true when the wait timed out.
    // finishes counts the signals, so a repeated one is noticed.
    std::optional<bool> finished;
    double finished_at = -1;
    int finishes = 0;

    explicit Rig(bool with_sensor = true, DisplayMode mode = DisplayMode::HEADLESS)
        : h(HarnessOptions { mode })
    {
        PathsSetup setup;
        setup.tlw_data = dir.path().string();
        h.app().add_service<Paths>(setup);
        h.app().add_service<UiSkin>(h.app());
        gs = &h.app().add_service<GS>();
        channel.writer_present = true;
        // A writer that is present with a fresh heartbeat counts as active; tests raise the age to
        // 5 to imitate a stalled one.
        channel.heartbeat_age = 0.1;
        if (with_sensor) {
            SensorReaders readers;
            readers.canonical = own<zysb::ZysbCanonicalSensor>(new FakeCanonicalReader(channel));
            sensor = &h.app().add_service<Sensor>(&h.app(), std::move(readers));
        }
        auto& screens = h.app().add_service<ScreenRegistry>(h.app());
        screens.add("game", [](const LoadedImages&) { return std::make_unique<Node>("game"); });
    }

    SensorWaitScreen& start(std::function<void(SensorWaitScreen&)> configure = {})
    {
        auto made = std::make_unique<SensorWaitScreen>();
        screen = made.get();
        // Runs before the screen becomes current, so settings needed on entry, such as the UDP
        // port, are already in place.
        if (configure)
            configure(*made);
        // Connected before the change of screen, so that not even a signal from the first frame is
        // missed.
        made->finished.connect([this](bool timed_out) {
            finished = timed_out;
            finished_at = h.app().time();
            ++finishes;
        });
        h.app().change_screen(std::move(made));
        return *screen;
    }

    // Frames until `seconds` of frame time; `each` runs before every frame.
    void run_until(double seconds, const std::function<void()>& each = {})
    {
        // The small margin absorbs rounding from adding up many frame times, which could otherwise
        // cost an extra frame.
        while (h.app().time() < seconds - 1e-9) {
            if (each)
                each();
            h.step();
        }
    }
};

constexpr double FRAME = 1.0 / 60.0;

} // namespace

TEST(SensorWaitScreen, SpinnerSweepsThreeTurnsAndBack)
{
    struct Case {
        double t, degrees;
    };
    // One sweep out takes 5 s and follows 1080 x (1 - (1 - t / 5)^2): at 1 s that is 1080 x 0.36 =
    // 388.8. The way back ends at 10 s and the cycle repeats, so 12.5 s equals 2.5 s. Negative
    // times give 0.
    for (Case c : { Case { 0, 0 }, { 1, 388.8 }, { 2.5, 810 }, { 5, 1080 }, { 10, 0 }, { 12.5, 810 }, { -3, 0 } })
        EXPECT_NEAR(SensorWaitScreen::spin_angle_deg(c.t), c.degrees, 1e-9) << c.t;
    double last = -1;
    for (double t = 0; t <= 5.0; t += 0.05) {
        double a = SensorWaitScreen::spin_angle_deg(t);
        EXPECT_GE(a, last) << t;
        last = a;
    }
}

TEST(SensorWaitScreen, SnappedProgressShowsRoundedPercentAndAFillWindow)
{
    Rig r(false);
    auto& screen = r.start();
    EXPECT_EQ(screen.message(), "0%\n讀取課程資源中……");
    struct Case {
        double progress;
        const char* percent;
        float width;
    };
    // The bar uses the unrounded value and the text a rounded one: 0.755 reads 76% but opens 0.755
    // x 480 = 362.4. Both stop at 99 percent, 475.2 wide, and negative progress counts as 0.
    for (Case c : { Case { 0, "0%", 0 }, { 0.42, "42%", 201.6f }, { 0.755, "76%", 362.4f }, { 1.0, "99%", 475.2f },
             { 1.7, "99%", 475.2f }, { -1, "0%", 0 } }) {
        screen.progress = c.progress;
        screen.snap_progress();
        EXPECT_EQ(screen.message().substr(0, screen.message().find('\n')), c.percent) << c.progress;
        EXPECT_NEAR(screen.fill_window_width(), c.width, 1e-3) << c.progress;
        auto* fill = screen.find_as<Control>("Fill");
        ASSERT_NE(fill, nullptr);
        // The fill keeps its full width; only the window over it changes, so the picture is
        // uncovered and not stretched.
        EXPECT_FLOAT_EQ(fill->size().x, 480);
    }
    screen.set_loading_bar(3, 4);
    EXPECT_EQ(screen.progress, 0.75);
    // A total of zero gives 0 progress, not a division by zero.
    screen.set_loading_bar(3, 0);
    EXPECT_EQ(screen.progress, 0);
}

TEST(SensorWaitScreen, ThePercentageRisesSmoothlyAndPasses98OnThe28thFrame)
{
    Rig r(false);
    auto& screen = r.start([](SensorWaitScreen& s) { s.progress = 1; });
    double last = screen.percent();
    int passed_at = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        r.h.step();
        EXPECT_GE(screen.percent(), last);
        last = screen.percent();
        // Keeps the first frame past 98 only, while the loop goes on to check that the percentage
        // never falls. The exact frame number pins the smoothing speed.
        if (!passed_at && screen.percent() > 98)
            passed_at = frame;
    }
    EXPECT_EQ(passed_at, 28);
}

TEST(SensorWaitScreen, AnActiveSensorHandsOverAfterTheLeastTime)
{
    Rig r;
    LogCapture log;
    auto& screen = r.start([](SensorWaitScreen& s) { s.next_scene = ""; });
    auto publish = [&] { r.channel.publish(); };
    r.run_until(0.5, publish);
    // Already connected, but the screen stays until its least display time is over.
    EXPECT_FALSE(r.finished);
    EXPECT_TRUE(screen.is_connected());
    EXPECT_EQ(screen.status(), "感測器已連線");
    EXPECT_EQ(screen.target_progress(), 1);
    r.run_until(1.3, publish);
    ASSERT_TRUE(r.finished);
    EXPECT_FALSE(*r.finished);
    // The recorded time may be a frame short of the limit, so one frame is allowed below and two
    // above.
    EXPECT_GE(r.finished_at + FRAME, SensorWaitScreen::MIN_SHOW);
    EXPECT_LE(r.finished_at, SensorWaitScreen::MIN_SHOW + 2 * FRAME);
    double waited = screen.waited();
    r.run_until(2, publish);
    EXPECT_EQ(screen.waited(), waited); // the per-frame work stopped
    EXPECT_EQ(r.finishes, 1);
    EXPECT_FALSE(log.contains("not ready"));
    EXPECT_EQ(r.h.app().screen(), &screen); // no next screen: the signal only
}

TEST(SensorWaitScreen, WithoutASensorItWaitsTheWholeTimeAndWarnsOnce)
{
    Rig r(false);
    LogCapture log;
    auto& screen = r.start();
    r.run_until(24);
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(screen.status(), "讀取課程資源中……");
    EXPECT_GT(screen.percent(), 0);
    EXPECT_LE(screen.percent(), 99);
    // Kept for comparing addresses only, because the handover replaces the screen and the
    // reference must not be followed afterwards.
    Node* self = &screen;
    r.run_until(25 + 2 * FRAME);
    ASSERT_TRUE(r.finished);
    EXPECT_TRUE(*r.finished);
    EXPECT_NEAR(r.finished_at, 25, 2 * FRAME);
    EXPECT_EQ(log.count(WARNING), 1u);
    EXPECT_NE(r.h.app().screen(), self);
    EXPECT_EQ(r.h.app().screen()->name(), "game");
}

TEST(SensorWaitScreen, ASensorSeenThenLostKeepsTheLineAndWaitsUntilItIsBack)
{
    Rig r;
    r.channel.heartbeat_age = 5; // a stalled writer: not active
    auto& screen = r.start([](SensorWaitScreen& s) { s.next_scene = ""; });
    // Samples are published all along, yet the old heartbeat keeps the sensor from counting as
    // connected.
    r.run_until(0.5, [&] { r.channel.publish(); });
    EXPECT_FALSE(screen.is_connected());
    r.channel.heartbeat_age = 0.1;
    // Still before the least display time, so the sensor can be lost again before a handover is
    // possible.
    r.run_until(0.8, [&] { r.channel.publish(); });
    EXPECT_TRUE(screen.is_connected());
    r.channel.heartbeat_age = 5; // the writer stalls
    r.run_until(3);
    EXPECT_FALSE(r.finished);
    // The connected text and the full target remain after the loss, but the handover requires a
    // sensor that is active at that moment.
    EXPECT_EQ(screen.status(), "感測器已連線");
    EXPECT_EQ(screen.target_progress(), 1);
    EXPECT_GT(screen.percent(), 98);
    r.channel.heartbeat_age = 0.1;
    r.h.step(2);
    ASSERT_TRUE(r.finished);
    EXPECT_FALSE(*r.finished);
    EXPECT_NEAR(r.finished_at, 3, 2 * FRAME);
}

TEST(SensorWaitScreen, APauseStandsTheClockStill)
{
    Rig r(false);
    auto& screen = r.start([](SensorWaitScreen& s) { s.next_scene = ""; });
    r.run_until(1);
    double waited = screen.waited();
    r.h.app().set_paused(true);
    // Five seconds pass while paused, from 1 to 6, which moves the 25 s limit to 30 s of app time.
    r.run_until(6);
    EXPECT_EQ(screen.waited(), waited);
    r.h.app().set_paused(false);
    r.run_until(29.5);
    EXPECT_FALSE(r.finished);
    r.run_until(30 + 2 * FRAME);
    ASSERT_TRUE(r.finished);
    EXPECT_NEAR(r.finished_at, 30, 2 * FRAME);
}

TEST(SensorWaitScreen, UdpModeWaitsForADatagramAndFreesThePort)
{
    Rig r(false);
    int port = 0;
    {
        // Port 0 lets the system pick a free port. The probe closes at the end of this block, so
        // the screen can then bind the same number.
        auto probe = UdpSocket::open(r.h.app(), UdpOptions { "127.0.0.1", 0 });
        ASSERT_TRUE(probe);
        port = (*probe)->port();
    }
    r.gs->udp = true;
    auto& screen = r.start([port](SensorWaitScreen& s) {
        s.udp_port = port;
        s.next_scene = "";
    });
    ASSERT_TRUE(screen.has_udp_socket());
    r.run_until(0.3);
    EXPECT_FALSE(screen.is_connected());
    auto sender = UdpSocket::open(r.h.app());
    ASSERT_TRUE(sender);
    // The content is irrelevant: one datagram of any text counts as a connection.
    ASSERT_TRUE((*sender)->send_to("127.0.0.1", port, "anything"));
    ASSERT_TRUE(pump_until(r.h, [&] { return screen.is_connected(); }, 5));
    EXPECT_EQ(screen.status(), "感測器已連線");
    r.run_until(1.25);
    ASSERT_TRUE(r.finished);
    EXPECT_FALSE(*r.finished);
    EXPECT_GE(r.finished_at + FRAME, SensorWaitScreen::MIN_SHOW);
    // The screen is still current here, so the socket was closed by the handover and not by the
    // screen's destruction. Binding the port again confirms it.
    EXPECT_FALSE(screen.has_udp_socket());
    auto again = UdpSocket::open(r.h.app(), UdpOptions { "127.0.0.1", port });
    EXPECT_TRUE(again) << "the port is free again";
}

TEST(SensorWaitScreen, WithoutArtTealAndADarkRedMessageShow)
{
    // Needs a mode that draws, since the headless default gives no pixels to capture.
    Rig r(false, DisplayMode::OFFSCREEN);
    r.start();
    r.h.step();
    auto shot = r.h.capture();
    EXPECT_EQ(shot.pixel(20, 20), SensorWaitScreen::TEAL_FALLBACK);
    int red = 0;
    // Counts exact matches only, so blended glyph edges are left out; more than 50 solid pixels
    // are enough to show that text was drawn.
    for (int y = 590; y < 790; ++y)
        for (int x = 710; x < 1210; ++x)
            red += shot.pixel(x, y) == SensorWaitScreen::MSG_COLOR;
    EXPECT_GT(red, 50);
    // Just left of the counted area and level with it, so the background is intact beside the
    // message.
    EXPECT_EQ(shot.pixel(700, 700), SensorWaitScreen::TEAL_FALLBACK);
}

} // namespace tlw::test
