// The live test screen binds the fixed port 9009: this executable holds the
// ctest resource lock udp_9009.
#include "platform/UdpSocket.h"
#include "runtime/Label.h"
#include "sensing/LiveSource.h"
#include "sensing/LiveTestScreen.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/Paths.h"
#include "tests/support/AppHarness.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace tlw::test {

namespace {

std::string tracked_datagram()
{
    nlohmann::json joints = nlohmann::json::array();
    for (int i = 0; i < JOINT_COUNT; ++i)
        joints.push_back({ 0.0, 1.0 + 0.02 * i, 2.5 });
    return nlohmann::json { { "tracked", true }, { "joints", joints } }.dump();
}

int packets_on(const std::string& status)
{
    auto at = status.find("packets: ");
    return at == std::string::npos ? -1 : std::stoi(status.substr(at + 9));
}

} // namespace

TEST(LiveTestScreen, TheStatusLineCountsRisingPacketsAndShowsTheTrackedPerson)
{
    AppHarness h;
    auto& screen = h.app().open_screen<LiveTestScreen>();
    h.step();
    ASSERT_TRUE(screen.is_bound());
    auto sender = std::move(UdpSocket::open(h.app()).value());
    int last = 0;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(sender->send_to("127.0.0.1", 9009, tracked_datagram()));
        ASSERT_TRUE(pump_until(h, [&] { return packets_on(screen.status().text()) > last; }, 5));
        int now = packets_on(screen.status().text());
        EXPECT_GT(now, last);
        last = now;
    }
    EXPECT_NE(screen.status().text().find("packets: 3   tracked: YES"), std::string::npos) << screen.status().text();
    EXPECT_NE(screen.status().text().find("head  =(0.00, 1.06, 2.50)"), std::string::npos) << screen.status().text();
    // The pelvis lands at the screen centre, the head 0.06 m above it.
    EXPECT_FLOAT_EQ(screen.projected_points()[0].x, 960.0f);
    EXPECT_NEAR(screen.projected_points()[3].y, 540.0f - 0.06f * 440.0f, 1e-3);
    // The screen's plain background.
    auto frame = h.capture();
    EXPECT_EQ(frame.pixel(1000, 700), LiveTestScreen::BACKGROUND);
}

TEST(LiveTestScreen, WithThePortTakenTheStatusLineKeepsTheBindFailure)
{
    AppHarness h;
    UdpOptions taken;
    taken.port = 9009;
    auto holder = UdpSocket::open(h.app(), taken);
    ASSERT_TRUE(holder);
    auto& screen = h.app().open_screen<LiveTestScreen>();
    h.step(5);
    EXPECT_FALSE(screen.is_bound());
    EXPECT_EQ(screen.status().text(), "UDP bind FAILED on 9009");
}

TEST(LiveTestScreen, InTestModeItSavesItsShotAfterTwoSecondsAndEnds)
{
    TempDir dir;
    AppHarness h;
    PathsSetup setup;
    setup.tlw_data = dir.path().generic_string();
    auto& paths = h.app().add_service<Paths>(setup);
    h.app().add_service<GS>().test_mode = true;
    h.app().add_service<Assets>(h.app());
    h.app().open_screen<LiveTestScreen>();
    h.advance(LiveTestScreen::TEST_MODE_SECONDS - 0.2);
    EXPECT_FALSE(h.app().is_quitting());
    ASSERT_TRUE(h.step_until([&] { return h.app().is_quitting(); }, 60));
    EXPECT_EQ(h.app().exit_code(), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(paths.SHOTS + "/livetest.png"));
}

} // namespace tlw::test
