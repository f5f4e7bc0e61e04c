/*
 * Checks the layout of a TherapistStrip, which chip it lights and the ids it reports when pressed.
 * setup builds the chips from a list of ids and labels, with an optional caption in front, and a
 * later setup replaces them. Chip rects are relative to the strip, while the strip's own rect is
 * in screen coordinates.
 */
#include "cardio/TherapistStrip.h"

#include "cardio/TherapistChip.h"
#include "runtime/Label.h"
#include "tests/cardio/CardioRig.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

namespace {

std::vector<ChipSpec> feelings()
{
    return { { "easy", "Easy" }, { "ok", "A bit tired" }, { "tired", "Very tired" }, { "sick", "Unwell" } };
}

} // namespace

TEST(TherapistStrip, GrowsLeftFromItsRightEdgeWithTheLabelFirst)
{
    AppHarness h;
    auto& strip = h.screen().add<TherapistStrip>();
    strip.setup(feelings(), "Therapist");
    h.step();
    const Rect r = strip.rect();
    EXPECT_FLOAT_EQ(r.x + r.w, 1810);
    EXPECT_FLOAT_EQ(r.y, 24);
    EXPECT_FLOAT_EQ(r.h, 70);
    EXPECT_GT(r.x, 900);
    ASSERT_EQ(strip.chips().size(), 4u);
    // Walks the expected layout: 22 of padding, the caption, a gap of 8, then the chips with 10
    // between them.
    float x = 22 + strip.label()->size().x + 8;
    EXPECT_GT(strip.label()->size().x, 0);
    for (TherapistChip* chip : strip.chips()) {
        EXPECT_FLOAT_EQ(chip->rect().x, x);
        EXPECT_FLOAT_EQ(chip->rect().y, 10);
        EXPECT_FLOAT_EQ(chip->rect().h, 50);
        EXPECT_GT(chip->rect().w, 2 * TherapistChip::PADDING);
        x += chip->rect().w + 10;
    }
    // After the loop x already includes a gap of 10 behind the last chip, so adding 2 means a
    // right padding of 12. The right edge stays at 1810, so a wider strip starts further left.
    EXPECT_FLOAT_EQ(r.w, x + 2);
    EXPECT_EQ(strip.chips()[1]->id(), "ok");
}

TEST(TherapistStrip, SetOnLightsOneChipAndAnUnknownIdNone)
{
    AppHarness h;
    auto& strip = h.screen().add<TherapistStrip>();
    strip.setup(feelings());
    h.step();
    auto on_ids = [&] {
        std::vector<std::string> ids;
        for (TherapistChip* chip : strip.chips())
            if (chip->is_on())
                ids.push_back(chip->id());
        return ids;
    };
    strip.set_on("tired");
    EXPECT_EQ(on_ids(), (std::vector<std::string> { "tired" }));
    strip.set_on("ok");
    EXPECT_EQ(on_ids(), (std::vector<std::string> { "ok" }));
    // An unknown id also clears the chip that was lit, and on_id becomes empty.
    strip.set_on("options");
    EXPECT_TRUE(on_ids().empty());
    EXPECT_EQ(strip.on_id(), "");
}

TEST(TherapistStrip, ChipsReportTheirIdAndASecondSetupReplacesTheStrip)
{
    AppHarness h;
    auto& strip = h.screen().add<TherapistStrip>();
    strip.setup(feelings(), "Therapist");
    h.step();
    std::vector<std::string> pressed;
    strip.pressed.connect([&](const std::string& id) { pressed.push_back(id); });
    const Rect chip = strip.chips()[3]->rect();
    // The chip's centre is moved by the strip's position to get the screen point that click
    // expects.
    h.click(strip.position() + Vec2 { chip.x + chip.w / 2, chip.y + chip.h / 2 });
    EXPECT_EQ(pressed, (std::vector<std::string> { "sick" }));

    strip.setup({ { "more_rest", "" } });
    h.step();
    ASSERT_EQ(strip.chips().size(), 1u);
    EXPECT_EQ(strip.chips()[0]->label(), "more_rest") << "a chip without a label shows its id";
    EXPECT_FLOAT_EQ(strip.chips()[0]->rect().x, 22) << "no label, no label width";
    EXPECT_FLOAT_EQ(strip.rect().x + strip.rect().w, 1810);
    // Counts the chips among the strip's children, because chips() alone would not reveal old
    // chips left behind in the tree.
    size_t chips_in_tree = 0;
    for (const auto& child : strip.children())
        chips_in_tree += dynamic_cast<TherapistChip*>(child.get()) ? 1 : 0;
    EXPECT_EQ(chips_in_tree, 1u);
}
