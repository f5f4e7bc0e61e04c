#include "game/HandGrips.h"
#include "tests/game/GameFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace tlw {
namespace {

using test::FRAME;

struct GripStep {
    double value;
    double seconds;
    bool closed_after;
    int edges; // closing edges seen during the step
};

} // namespace

TEST(HandGrips, TheLeftHandClosesOpensAndRearmsAsItsValueMoves)
{
    const std::vector<GripStep> steps = {
        { 0.6, FRAME, true, 1 }, // closes, an edge in that frame
        { 0.6, 0.5, true, 0 }, // stays closed, no further edge
        { 0.3, 0.2, true, 0 }, // below the release level too briefly
        { 0.5, 0.1, true, 0 }, // back up: the grace starts over
        { 0.3, 0.3, false, 0 }, // below long enough: open
        { 0.6, 0.2, false, 0 }, // within the re-arm time: stays open
        { 0.6, 0.1, true, 1 }, // re-armed: closes again
    };
    HandGrips grips;
    for (size_t i = 0; i < steps.size(); ++i) {
        int edges = 0;
        const int frames = static_cast<int>(steps[i].seconds / FRAME + 0.5);
        for (int f = 0; f < frames; ++f) {
            grips.update(steps[i].value, 0.0, FRAME);
            edges += grips.left().edge ? 1 : 0;
            EXPECT_FALSE(grips.right().closed);
        }
        EXPECT_EQ(grips.left().closed, steps[i].closed_after) << "step " << i;
        EXPECT_EQ(edges, steps[i].edges) << "step " << i;
    }
}

TEST(HandGrips, TheHandsAreIndependent)
{
    HandGrips grips;
    grips.update(0.0, 0.9, FRAME);
    EXPECT_FALSE(grips.left().closed);
    EXPECT_TRUE(grips.right().closed);
    EXPECT_TRUE(grips.right().edge);
    EXPECT_TRUE(grips.any_closed());
    grips.update(0.0, 0.9, FRAME);
    EXPECT_FALSE(grips.right().edge) << "the edge lasts one frame";
}

TEST(PointerGrip, TheFlagHasHysteresis)
{
    const std::vector<std::pair<double, bool>> table = {
        { 0.5, false }, { 0.56, true }, { 0.4, true }, { 0.36, true }, { 0.35, false }, { 0.5, false }, { 0.6, true },
    };
    PointerGrip grip;
    for (const auto& [value, on] : table) {
        grip.update(value);
        EXPECT_EQ(grip.on(), on) << value;
    }
}

} // namespace tlw
