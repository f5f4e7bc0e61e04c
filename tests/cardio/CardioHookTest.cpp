/*
 * Checks when a game screen gets a CardioOverlay and when that overlay goes away again. OverlayRig
 * opens screens in a running app; the tests step some frames and then look at the overlay layer.
 * Counting overlays after several frames also shows that no second one is added to the same
 * screen.
 */
#include "cardio/CardioHook.h"

#include "cardio/CardioOverlay.h"
#include "runtime/Log.h"
#include "tests/cardio/OverlayRig.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

namespace {

// The overlays on layer 12 that are not on their way out.
std::vector<CardioOverlay*> overlays(OverlayRig& rig)
{
    // The pointers do not own the overlays. They go stale once a later step frees the nodes, so
    // the tests collect them anew after changing screens.
    std::vector<CardioOverlay*> found;
    for (const auto& child : rig.h.app().layer(CardioOverlay::LAYER).children()) {
        auto* overlay = dynamic_cast<CardioOverlay*>(child.get());
        if (overlay && !overlay->is_queued_for_free())
            found.push_back(overlay);
    }
    return found;
}

} // namespace

TEST(CardioHook, OneOverlayPerGameScreenInstance)
{
    OverlayRig rig;
    GameScreen& first = rig.enter_game();
    rig.h.step(5);
    auto now = overlays(rig);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0]->name(), "CardioOverlay");
    // Ties the overlay to this very screen instance, which a count alone would not show.
    EXPECT_TRUE(now[0]->watches(first));
    EXPECT_EQ(now[0], rig.overlay());

    // The next game screen, also while the app is paused, gets a new overlay;
    // the old one goes with its screen.
    rig.toolbar->pause();
    GameScreen& second = rig.enter_game();
    rig.h.step(2);
    now = overlays(rig);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_TRUE(now[0]->watches(second));

    rig.toolbar->resume();
    rig.screens->open("prescription");
    rig.h.step(3);
    EXPECT_TRUE(overlays(rig).empty());
    EXPECT_EQ(rig.overlay(), nullptr);
}

// Each condition is tried alone: first a game screen without prescription mode, then prescription
// mode on a screen that is not a game.
TEST(CardioHook, NoOverlayOutsidePrescriptionModeOrOnOtherScreens)
{
    OverlayRig rig;
    rig.gs->prescription_mode = false;
    rig.enter_game();
    rig.h.step(5);
    EXPECT_TRUE(overlays(rig).empty());

    rig.gs->prescription_mode = true;
    rig.screens->open("prescription");
    rig.h.step(5);
    EXPECT_TRUE(overlays(rig).empty());
}

TEST(CardioHook, LogsTheScreenAndWhetherTheJudgeNeedsTheLegs)
{
    struct Case {
        const char* judge;
        bool legs;
    };
    const Case cases[] = { { "squat", true }, { "arm_curl", false }, { "", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.judge);
        // Captures before the game is entered, so the line written as the overlay appears is not
        // missed.
        LogCapture log;
        OverlayRig rig;
        rig.enter_game(true, c.judge);
        ASSERT_NE(rig.overlay(), nullptr);
        EXPECT_EQ(rig.overlay()->legs(), c.legs);
        EXPECT_EQ(log.count(std::string("[Cardio] overlay on game (legs=") + (c.legs ? "true" : "false") + ")"), 1u);
        rig.h.step(10);
        // The shorter prefix matches any overlay line, whatever its legs value, so ten more frames
        // must not have logged another.
        EXPECT_EQ(log.count("[Cardio] overlay on "), 1u);
    }
}
