#include "sensing/RobustnessOverlay.h"

#include "common/Sensor.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/SolidRect.h"
#include "sensing/SkeletonView.h"
#include "sensing/ZysbSource.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FakeZysb.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

namespace {

// 1/64 s frames: exact in binary, so 640 frames are 10.0 s to the bit.
constexpr double DT = 1.0 / 64.0;
constexpr int PER_SECOND = 64;

enum class Layout { NONE, ZYT, CANONICAL };

// An off-screen app with a Sensor service over a stand-in channel and the overlay on its screen.
struct Rig {
    FakeChannel channel;
    AppHarness h { HarnessOptions { DisplayMode::OFFSCREEN, DT } };
    Sensor* sensor = nullptr;
    RobustnessOverlay* overlay = nullptr;

    explicit Rig(Layout layout = Layout::CANONICAL, bool exit_on_dead = true)
    {
        SensorReaders readers;
        if (layout == Layout::ZYT)
            readers.zyt = own<zysb::ZysbZytSensor>(new FakeZytReader(channel));
        else if (layout == Layout::CANONICAL)
            readers.canonical = own<zysb::ZysbCanonicalSensor>(new FakeCanonicalReader(channel));
        sensor = &h.app().add_service<Sensor>(&h.app(), std::move(readers));
        auto made = std::make_unique<RobustnessOverlay>();
        made->exit_on_dead = exit_on_dead;
        overlay = made.get();
        h.screen().add_child(std::move(made));
    }
    void seconds(double s) { h.step(static_cast<int>(s * PER_SECOND + 0.5)); }
    void set_active(bool active) { channel.heartbeat_age = active ? 0.1 : 5.0; }
};

// Whether any pixel of the box is near white (the labels' text) / how dark the box is at a point.
bool has_white(const FrameCapture& shot, Rect box)
{
    for (int y = int(box.y); y < int(box.y + box.h); y += 2)
        for (int x = int(box.x); x < int(box.x + box.w); x += 2) {
            Color c = shot.pixel(x, y);
            if (c.r > 240 && c.g > 240 && c.b > 240)
                return true;
        }
    return false;
}

FakePerson person(int id)
{
    FakePerson p;
    p.id = id;
    return p;
}

} // namespace

TEST(RobustnessOverlay, NeverActiveEndsTheAppWithCode2AtTenSeconds)
{
    LogCapture log;
    Rig rig(Layout::CANONICAL);
    rig.set_active(false);
    rig.h.step();
    EXPECT_TRUE(rig.overlay->start_message().is_visible());
    EXPECT_FALSE(rig.overlay->dim_panel().is_visible());
    auto shot = rig.h.capture();
    EXPECT_TRUE(has_white(shot, { 560, 500, 800, 80 })) << "the start message";
    EXPECT_TRUE(has_white(shot, { 16, 1046, 400, 28 })) << "the status line";
    EXPECT_FALSE(has_white(shot, { 16, 90, 800, 300 })) << "no debug panel";
    rig.h.step(10 * PER_SECOND - 2); // 9.984 s
    EXPECT_FALSE(rig.h.app().is_quitting());
    EXPECT_FALSE(rig.overlay->is_quitting());
    rig.h.step(); // 10.0 s
    EXPECT_TRUE(rig.overlay->is_quitting());
    EXPECT_TRUE(rig.h.app().is_quitting());
    EXPECT_EQ(rig.h.app().exit_code(), 2);
    EXPECT_EQ(log.count("[TLW] no sensor service after 10s -> exit 2"), 1u);
    rig.set_active(true);
    rig.seconds(1.0);
    EXPECT_EQ(log.count("no sensor service"), 1u);
    EXPECT_FALSE(rig.overlay->was_ever_active()); // nothing runs after the exit
}

TEST(RobustnessOverlay, TheDormantAppEndsToo)
{
    LogCapture log;
    Rig rig(Layout::NONE);
    rig.seconds(10.0);
    EXPECT_EQ(rig.h.app().exit_code(), 2);
    EXPECT_EQ(log.count("[TLW] no sensor service after 10s -> exit 2"), 1u);
    EXPECT_EQ(rig.overlay->status_text(), "bridge --  writer LOST  users 0  seq 0  age 9999000ms");
}

TEST(RobustnessOverlay, FirstActiveJustBeforeTheTimeoutNeverExits)
{
    Rig rig(Layout::CANONICAL);
    rig.set_active(false);
    rig.h.step(633); // 9.89 s
    rig.set_active(true);
    rig.h.step();
    EXPECT_TRUE(rig.overlay->was_ever_active());
    EXPECT_FALSE(rig.overlay->start_message().is_visible());
    EXPECT_FALSE(rig.overlay->dim_panel().is_visible());
    rig.set_active(false); // the service dies later: dim, never exit
    rig.seconds(20.0);
    EXPECT_FALSE(rig.h.app().is_quitting());
    EXPECT_TRUE(rig.overlay->dim_panel().is_visible());
    rig.set_active(true);
    rig.h.step();
    EXPECT_FALSE(rig.overlay->dim_panel().is_visible());
}

TEST(RobustnessOverlay, WithoutExitOnDeadItDimsFromTheFirstFrameAndNeverExits)
{
    Rig rig(Layout::NONE, false);
    rig.h.step();
    EXPECT_TRUE(rig.overlay->dim_panel().is_visible());
    EXPECT_FALSE(rig.overlay->start_message().is_visible());
    rig.seconds(15.0);
    EXPECT_FALSE(rig.h.app().is_quitting());
    EXPECT_DOUBLE_EQ(rig.overlay->no_service_time(), 0.0);
    // The dim panel and its signal-lost message, drawn over the screen.
    auto& backdrop = rig.h.screen().add<SolidRect>("backdrop", Color { 200, 100, 0, 255 });
    backdrop.set_rect({ 0, 0, 1920, 1080 });
    rig.overlay->move_to_front();
    rig.h.step();
    auto shot = rig.h.capture();
    const Color dimmed = shot.pixel(300, 200); // black at 0.55 over the backdrop
    EXPECT_NEAR(dimmed.r, 200 * 0.45, 3);
    EXPECT_NEAR(dimmed.g, 100 * 0.45, 3);
    EXPECT_TRUE(has_white(shot, { 560, 500, 800, 80 })) << "the signal-lost message";
}

TEST(RobustnessOverlay, AWholeAppPauseHoldsTheClock)
{
    Rig rig(Layout::CANONICAL);
    rig.set_active(false);
    rig.seconds(5.0);
    rig.h.app().set_paused(true);
    rig.seconds(5.0);
    rig.h.key(SDLK_F1); // F1 does nothing while paused
    EXPECT_FALSE(rig.overlay->debug_panel().is_visible());
    rig.h.app().set_paused(false);
    rig.h.step(5 * PER_SECOND - 1); // 9.984 s of unpaused frames
    EXPECT_FALSE(rig.h.app().is_quitting());
    rig.h.step();
    EXPECT_EQ(rig.h.app().exit_code(), 2);
}

TEST(RobustnessOverlay, TheBodyViewFades)
{
    Rig rig(Layout::CANONICAL);
    rig.set_active(true);
    ZysbSource source(rig.sensor);
    auto& view = rig.h.screen().add<SkeletonView>();
    rig.overlay->attach(&source, &view);
    source.tracked = false;

    rig.h.step(185); // 2.89 s untracked
    EXPECT_FLOAT_EQ(view.opacity(), 1.0f);
    rig.h.step(7); // 3.0 s: the first falling frame
    EXPECT_NEAR(view.opacity(), 1.0f - 1.5f * float(DT), 1e-5);
    rig.h.step(10);
    EXPECT_NEAR(view.opacity(), 1.0f - 11 * 1.5f * float(DT), 1e-5);
    rig.seconds(1.0);
    EXPECT_FLOAT_EQ(view.opacity(), RobustnessOverlay::FADE_ALPHA);

    source.tracked = true;
    rig.h.step();
    EXPECT_DOUBLE_EQ(rig.overlay->untracked_time(), 0.0);
    EXPECT_NEAR(view.opacity(), 0.15f + 2.0f * float(DT), 1e-5);
    rig.seconds(1.0);
    EXPECT_FLOAT_EQ(view.opacity(), 1.0f);

    // A freed view: the fade stops, nothing breaks.
    source.tracked = false;
    view.free_later();
    rig.seconds(4.0);
    EXPECT_FALSE(rig.h.app().is_quitting());
    EXPECT_NE(rig.overlay->status_line().text().find("bridge OK"), std::string::npos); // still running
}

TEST(RobustnessOverlay, StatusLineTable)
{
    const struct {
        double heartbeat;
        const char* writer;
    } cases[] = { { 0.5, "OK" }, { 0.99, "OK" }, { 1.0, "LOST" }, { 3.0, "LOST" } };
    for (const auto& c : cases) {
        Rig rig(Layout::CANONICAL);
        rig.channel.heartbeat_age = c.heartbeat;
        rig.channel.people[0] = person(7);
        rig.channel.publish();
        rig.h.step();
        const std::string text = rig.overlay->status_text();
        EXPECT_EQ(rig.overlay->status_line().text(), text);
        EXPECT_NE(text.find(std::string("bridge OK  writer ") + c.writer + "  users 1  seq 1  age "), std::string::npos)
            << text;
    }
    Rig exact(Layout::CANONICAL);
    exact.channel.heartbeat_age = 0.5;
    exact.h.step();
    EXPECT_EQ(exact.overlay->status_text(), "bridge OK  writer OK  users 0  seq 0  age 500ms");
    // With a source attached, its count of people present is the users field.
    Rig attached(Layout::CANONICAL);
    attached.channel.people[0] = person(1);
    attached.channel.people[2] = person(2);
    attached.channel.publish();
    ZysbSource source(attached.sensor);
    attached.overlay->attach(&source, nullptr);
    attached.h.step();
    EXPECT_NE(attached.overlay->status_text().find("users 2"), std::string::npos);
}

TEST(RobustnessOverlay, DebugPanelForTheZytLayout)
{
    Rig rig(Layout::ZYT);
    rig.channel.people[0] = person(501);
    rig.channel.people[1] = person(502);
    for (int i = 0; i < 3; ++i) {
        rig.channel.publish();
        rig.h.step();
    }
    ZysbSource source(rig.sensor);
    source.sample(0.0);
    rig.overlay->attach(&source, nullptr);
    EXPECT_EQ(rig.overlay->debug_text(),
        "[F1] ZYSB debug\n"
        "active=true backend=zyt-v2 frames=3 heartbeat=0.10s\n"
        "layout maxUsers=3 joints=25 color=(0, 0) seq=3 writer_pid=1234\n"
        "sensor replay (s1) type=2 caps=0x03 fps=30.0\n"
        "slot 0: person=501 state=2 idconf=0.75\n"
        "slot 1: person=502 state=2 idconf=0.75\n"
        "primary=0 tracked=true packets=3");
}

TEST(RobustnessOverlay, DebugPanelForTheCanonicalLayoutAndWithoutAReader)
{
    Rig rig(Layout::CANONICAL);
    rig.channel.people[1] = person(9);
    rig.channel.publish();
    rig.h.step();
    EXPECT_EQ(rig.overlay->debug_text(),
        "[F1] ZYSB debug\n"
        "active=true backend=canonical frames=1 heartbeat=0.10s\n"
        "accepted=2 tears=0 rejected=0 bad_dims=0 poll=1us\n"
        "session=session source=fake type=2 color=false matte=false\n"
        "slot 0: track=-1 state=0\n"
        "slot 1: track=9 state=2\n"
        "slot 2: track=-1 state=0\n"
        "slot 3: track=-1 state=0\n"
        "slot 4: track=-1 state=0\n"
        "slot 5: track=-1 state=0");

    Rig none(Layout::NONE);
    ZysbSource source(none.sensor);
    none.overlay->attach(&source, nullptr);
    none.h.step();
    EXPECT_EQ(none.overlay->debug_text(),
        "[F1] ZYSB debug\n"
        "active=false backend=none frames=0 heartbeat=1000000000.00s\n"
        "primary=-1 tracked=false packets=0");
}

TEST(RobustnessOverlay, F1HeldWithRepeatsTogglesOnce)
{
    Rig rig(Layout::CANONICAL);
    rig.h.step();
    auto down = InputEvent::key_event(InputType::KEY_DOWN, SDLK_F1);
    rig.h.inject(down);
    rig.h.step();
    EXPECT_TRUE(rig.overlay->debug_panel().is_visible());
    EXPECT_EQ(rig.overlay->debug_panel().text().rfind("[F1] ZYSB debug", 0), 0u);
    for (int i = 0; i < 5; ++i) {
        auto repeat = down;
        repeat.repeat = true;
        rig.h.inject(repeat);
        rig.h.step();
    }
    rig.h.inject(InputEvent::key_event(InputType::KEY_UP, SDLK_F1));
    rig.h.step();
    EXPECT_TRUE(rig.overlay->debug_panel().is_visible());
    rig.h.key(SDLK_F1);
    EXPECT_FALSE(rig.overlay->debug_panel().is_visible());
}
