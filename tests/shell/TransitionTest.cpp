/*
 * Drives screen changes through the shell's curtain and checks its timing, signals, pixels and
 * choice of art folder. Most tests build a Rig, start a cycle with play(), step the app, and then
 * compare the counters and times that the signal handlers wrote into the Rig. Times are app time
 * in seconds and are only sampled once per step, so the tolerances are given in frames. The art
 * folder test runs no app and works on a TempDir alone.
 */
#include "runtime/Log.h"
#include "runtime/SolidRect.h"
#include "shell/Paths.h"
#include "shell/ScreenRegistry.h"
#include "shell/Toolbar.h"
#include "shell/Transition.h"
#include "shell/UiSkin.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace tlw::test {

namespace {

// Also a probe: a captured pixel of exactly this colour means the old screen shows through the
// curtain.
constexpr Color SCREEN_A { 200, 30, 30, 255 };
constexpr Color SCREEN_B { 30, 30, 200, 255 };

// Two plain screens by key, a content base without any art, and a record of
// when each signal of a curtain came.
struct Rig {
    // Declared before h and so destroyed after it: the folder outlives the app whose Paths service
    // points into it.
    TempDir dir;
    AppHarness h;
    ScreenRegistry* screens = nullptr;
    // -1 means not seen yet. run_until() writes changed_at only while it is negative, so the first
    // change is the one kept.
    double covered_at = -1, changed_at = -1, finished_at = -1;
    int covered = 0, uncovered = 0, finished = 0, failed = 0;
    std::string failed_key;

    Rig()
    {
        PathsSetup setup;
        setup.tlw_data = dir.path().string();
        h.app().add_service<Paths>(setup);
        h.app().add_service<UiSkin>(h.app());
        screens = &h.app().add_service<ScreenRegistry>(h.app());
        for (auto [key, color] : { std::pair { "plain", SCREEN_A }, std::pair { "result", SCREEN_B } }) {
            screens->add(key, [color](const LoadedImages&) {
                // Built as "screen", yet the tests expect name() to give the registered key once
                // it is open; run_until() needs that to tell the two screens apart.
                auto screen = std::make_unique<SolidRect>("screen", color);
                screen->set_size({ 1920, 1080 });
                return screen;
            });
        }
        screens->open("plain");
    }

    // The handlers are attached after Transition::play() returns, so a signal sent during that
    // call would not be counted. They capture this, so the Rig must outlive the curtain.
    Transition* play(const std::string& next, bool fast)
    {
        Transition* t = Transition::play(&h.app(), next, fast);
        t->covered.connect([this] { ++covered, covered_at = h.app().time(); });
        t->uncovered.connect([this] { ++uncovered; });
        t->finished.connect([this] { ++finished, finished_at = h.app().time(); });
        t->scene_change_failed.connect([this](const std::string& key) { ++failed, failed_key = key; });
        return t;
    }

    // Steps until `seconds` of frame time, noting when the screen changed.
    void run_until(double seconds)
    {
        // Taken afresh on each call, so only a change that happens within one call is noticed. The
        // limit is absolute app time: run_until(3.0) after run_until(1.0) steps two more seconds.
        std::string before = h.app().screen()->name();
        while (h.app().time() < seconds) {
            h.step();
            if (changed_at < 0 && h.app().screen()->name() != before)
                changed_at = h.app().time();
        }
    }
};

constexpr double FRAME = 1.0 / 60.0;

} // namespace

TEST(Transition, ANewCurtainIsParkedAboveTheScreenOnLayerEight)
{
    Rig r;
    Transition* t = &r.h.app().layer(Transition::LAYER).add<Transition>();
    EXPECT_EQ(t->parent(), &r.h.app().layer(Transition::LAYER));
    EXPECT_FALSE(t->is_covered());
    // The bottom edge lies at -1080 + 1080 = 0, so the curtain ends exactly where the screen
    // begins.
    EXPECT_EQ(t->curtain->rect(), (Rect { 0, -1080, 1920, 1080 }));
    EXPECT_EQ(t->curtain->pointer_policy(), PointerPolicy::STOP);
    Vec2 logo_centre = t->logo->global_transform().apply(t->logo->size() * 0.5f);
    EXPECT_FLOAT_EQ(logo_centre.x, 960);
    Vec2 logo_bottom = t->logo->global_transform().apply(t->logo->size());
    auto* byline = t->find_as<Control>("Byline");
    ASSERT_NE(byline, nullptr);
    EXPECT_GT(byline->global_transform().apply({ 0, 0 }).y, logo_bottom.y);
    EXPECT_NE(t->find("LogoText"), nullptr); // no logo picture
    EXPECT_EQ(Transition::play(nullptr, "result"), nullptr);
}

TEST(Transition, CyclesCoverHoldChangeAndUncoverOnTime)
{
    // Seconds from the start to covered and to the change, then from the change to the end. The
    // hold is the difference of the first two: 1.87 - 0.77 = 1.1 normal, 1.092 - 0.392 = 0.7 fast.
    struct Case {
        bool fast;
        double covered, changed, uncover;
    };
    for (Case c : { Case { false, 0.77, 1.87, 0.65 }, Case { true, 0.392, 1.092, 0.3 } }) {
        SCOPED_TRACE(c.fast ? "fast" : "normal");
        Rig r;
        // A weak handle, because the curtain is expected to be gone after the cycle and a raw
        // pointer could not be tested then.
        auto handle = r.play("result", c.fast)->weak();
        r.run_until(4);
        EXPECT_EQ(r.covered, 1);
        EXPECT_EQ(r.uncovered, 1);
        EXPECT_EQ(r.finished, 1);
        EXPECT_EQ(r.failed, 0);
        EXPECT_NEAR(r.covered_at, c.covered, 2.5 * FRAME);
        EXPECT_NEAR(r.changed_at, c.changed, 3.5 * FRAME);
        // Counted from the change as observed, so lateness there is not added twice. The normal
        // cycle ends near 1.87 + 0.65 + 0.033 = 2.55 s, well within the 4 s run.
        EXPECT_NEAR(r.finished_at, r.changed_at + c.uncover + 2 * FRAME, 2.5 * FRAME);
        EXPECT_EQ(r.h.app().screen()->name(), "result");
        EXPECT_FALSE(handle); // discarded
    }
}

TEST(Transition, AnEmptySceneCoversHoldsAndUncoversWithoutAChange)
{
    Rig r;
    Node* before = r.h.app().screen();
    r.play("", true);
    r.run_until(3);
    // Compares the node itself: a newly built screen under the same key would pass a check by
    // name.
    EXPECT_EQ(r.h.app().screen(), before);
    EXPECT_EQ(r.covered, 1);
    EXPECT_EQ(r.finished, 1);
}

TEST(Transition, ARefusedChangeLeavesTheCurtainCoveredAndSaysSo)
{
    Rig r;
    LogCapture log;
    auto handle = r.play("nowhere", true)->weak_as<Transition>();
    // A fast cycle would be over after about 1.4 s, so a curtain still covered at 5 s is stuck
    // there, not late.
    r.run_until(5);
    EXPECT_TRUE(log.contains("[TLW] transition: cannot load nowhere"));
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(r.failed_key, "nowhere");
    EXPECT_EQ(r.finished, 0);
    EXPECT_EQ(r.uncovered, 0);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(handle->is_covered());
    EXPECT_EQ(handle->parent(), &r.h.app().layer(Transition::LAYER));
    EXPECT_EQ(handle->curtain->opacity(), 1);
    EXPECT_EQ(r.h.app().screen()->name(), "plain");
}

TEST(Transition, TheToolbarStaysVisibleOverTheCurtain)
{
    Rig r;
    auto& toolbar = r.h.app().add_service<Toolbar>(r.h.app());
    r.screens->add("game", [](const LoadedImages&) { return std::make_unique<SolidRect>("game", SCREEN_A); });
    r.screens->open("game");
    // The refused change is a means here: it leaves the curtain down for good, so the capture
    // needs no exact moment.
    r.play("nowhere", true);
    r.run_until(2);
    ASSERT_EQ(r.failed, 1);
    EXPECT_EQ(toolbar.kind, Toolbar::Kind::RUNTIME);
    auto shot = r.h.capture();
    EXPECT_EQ(shot.pixel(5, 5), Transition::TEAL);
    EXPECT_NE(shot.pixel(1862, 50), Transition::TEAL); // the quit button, on layer 10
}

TEST(Transition, ACurtainFreedMidCycleEmitsNothing)
{
    // One moment in each phase of the normal cycle: closing (before 0.77), holding (before 1.87)
    // and opening, after the screen has changed.
    for (double free_at : { 0.3, 1.0, 1.95 }) {
        SCOPED_TRACE(free_at);
        Rig r;
        Transition* t = r.play("result", false);
        r.run_until(free_at);
        // Read before the free, as covered has already been sent in the two later cases. What
        // matters is that the count no longer grows.
        int covered_before = r.covered;
        t->free_later();
        r.run_until(4);
        EXPECT_EQ(r.covered, covered_before);
        EXPECT_EQ(r.finished, 0);
        EXPECT_EQ(r.uncovered, 0);
        EXPECT_TRUE(r.h.app().layer(Transition::LAYER).children().empty());
    }
}

TEST(Transition, APauseDuringTheHoldDelaysTheChangeByItsLength)
{
    Rig r;
    r.play("result", false);
    r.run_until(1.0);
    r.h.app().set_paused(true);
    // App time runs on during the pause, or this loop would not end. The hold stands still, so the
    // old screen is still up long after 1.87 s.
    r.run_until(3.0);
    EXPECT_EQ(r.h.app().screen()->name(), "plain");
    r.h.app().set_paused(false);
    r.run_until(6);
    EXPECT_NEAR(r.changed_at, 1.87 + 2.0, 3.5 * FRAME);
    EXPECT_EQ(r.finished, 1);
}

TEST(Transition, ArtRootTakesEachStepOnlyWhenItsFolderExists)
{
    TempDir tmp;
    namespace fs = std::filesystem;
    // The folders are created from the lowest priority to the highest, so each new one must win
    // over those already there.
    Transition::ArtRootSources s;
    s.skin_root = (tmp / "skin").string();
    s.data_base = (tmp / "base").string();
    // The trailing backslash must not turn up in the result expected below.
    s.tlw_data = (tmp / "env").string() + "\\";
    s.resources = tmp / "pkg" / "res";
    // Nothing exists: the packaged folder, as a last resort.
    EXPECT_EQ(Transition::choose_art_root(s), (tmp / "pkg" / "res").generic_string() + "/extracted_ui");
    // This step looks beside the resources folder, in pkg, while the last resort lies inside it,
    // in pkg/res.
    fs::create_directories(tmp / "pkg" / "extracted_ui");
    EXPECT_EQ(Transition::choose_art_root(s), (tmp / "pkg").generic_string() + "/extracted_ui");
    fs::create_directories(tmp / "env" / "extracted_ui");
    EXPECT_EQ(Transition::choose_art_root(s), (tmp / "env").generic_string() + "/extracted_ui");
    fs::create_directories(tmp / "base" / "extracted_ui");
    EXPECT_EQ(Transition::choose_art_root(s), s.data_base + "/extracted_ui");
    // The skin root is tested and returned as it is, with no extracted_ui added.
    fs::create_directories(tmp / "skin");
    EXPECT_EQ(Transition::choose_art_root(s), s.skin_root);
}

TEST(Transition, TheCoveredScreenShowsTealTheLogoTextAndTheByline)
{
    Rig r;
    r.play("result", true);
    // Stops at the first step on which covered has been sent, so the capture falls in the hold,
    // before the screen changes.
    r.h.step_until([&] { return r.covered > 0; });
    auto shot = r.h.capture();
    for (auto [x, y] : { std::pair { 2, 2 }, { 1917, 2 }, { 2, 1077 }, { 1917, 1077 }, { 960, 200 } })
        EXPECT_EQ(shot.pixel(x, y), Transition::TEAL) << x << "," << y;

    int logo_text = 0;
    bool screen_seen = false;
    for (int y = 0; y < 1080; y += 2) {
        for (int x = 0; x < 1920; x += 2) {
            Color p = shot.pixel(x, y);
            screen_seen |= p == SCREEN_A;
            // Only exact matches count, so blended glyph edges are passed over. Every match must
            // lie inside the logo's box.
            if (p == Transition::LOGO_TEXT_COLOR) {
                ++logo_text;
                EXPECT_TRUE(x >= 160 && x < 1760 && y >= 408 && y < 816) << x << "," << y;
            }
        }
    }
    EXPECT_GT(logo_text, 100);
    EXPECT_FALSE(screen_seen);

    // Inside the glyphs of the byline: white at 42 % over teal.
    auto over_teal = [](uint8_t teal) { return teal + 0.42 * (255 - teal); };
    int byline = 0;
    for (int y = 986; y < 1046; ++y) {
        for (int x = 560; x < 1360; ++x) {
            Color p = shot.pixel(x, y);
            if (std::abs(p.r - over_teal(Transition::TEAL.r)) <= 3 && std::abs(p.g - over_teal(Transition::TEAL.g)) <= 3
                && std::abs(p.b - over_teal(Transition::TEAL.b)) <= 3)
                ++byline;
        }
    }
    EXPECT_GT(byline, 30);
}

} // namespace tlw::test
