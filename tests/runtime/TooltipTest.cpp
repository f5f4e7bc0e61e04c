/*
 * Drives tooltips with simulated mouse input and simulated time in an AppHarness. Each test
 * attaches a tooltip to a control on the screen, moves the pointer over it, advances the clock
 * around Tooltip::DEFAULT_DELAY and reads is_showing. The text and box are looked up in the app's
 * Tooltip::LAYER, not under the control.
 */
#include "runtime/App.h"
#include "runtime/Button.h"
#include "runtime/Label.h"
#include "runtime/Slider.h"
#include "runtime/SolidRect.h"
#include "runtime/Tooltip.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

namespace tlw::test {

TEST(Tooltip, ShowsAfterTheMouseRestsAndGoesWhenItLeavesOrPresses)
{
    AppHarness h;
    auto& button = h.screen().add<Button>("save", "Save");
    button.set_rect({ 300, 300, 200, 80 });
    auto& tip = Tooltip::attach(button, "Keep the changes");
    EXPECT_EQ(&Tooltip::attach(button, "Keep the changes"), &tip) << "one tooltip per control";

    h.move_mouse({ 350, 320 });
    // The two advances straddle the delay: the first stops 0.1 s short of it, the second ends 0.1
    // s past it.
    h.advance(Tooltip::DEFAULT_DELAY - 0.1);
    EXPECT_FALSE(tip.is_showing());
    h.advance(0.2);
    ASSERT_TRUE(tip.is_showing());
    auto* text = h.app().layer(Tooltip::LAYER).find_as<Label>("tooltip_text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Keep the changes");
    Node* box = h.app().layer(Tooltip::LAYER).find("tooltip_box");
    EXPECT_GT(box->position().y, 320) << "below the pointer";

    h.move_mouse({ 900, 900 });
    EXPECT_FALSE(tip.is_showing());
    h.move_mouse({ 360, 330 });
    h.advance(1);
    ASSERT_TRUE(tip.is_showing());
    h.click({ 360, 330 });
    EXPECT_FALSE(tip.is_showing());
    h.advance(2);
    EXPECT_FALSE(tip.is_showing()) << "not again until the mouse has left";

    // free_later defers the removal, so frames are stepped before the layer is checked for
    // leftover tooltip nodes.
    button.free_later();
    h.step(2);
    EXPECT_EQ(h.app().layer(Tooltip::LAYER).children().size(), 0u);
}

TEST(Tooltip, WorksOnAnyControlWhateverItsPointerPolicy)
{
    AppHarness h;
    std::vector<Control*> controls = {
        &h.screen().add<Label>("caption", "Weight"),
        &h.screen().add<SolidRect>("swatch", Color { 200, 40, 40, 255 }),
        &h.screen().add<Slider>("volume"),
    };
    for (size_t i = 0; i < controls.size(); ++i) {
        Control& control = *controls[i];
        // Rows start at y = 100, 250 and 400 and are 80 high, so the pointer below lands 20 px
        // inside its own row only.
        control.set_rect({ 100, 100 + 150 * float(i), 300, 80 });
        auto& tip = Tooltip::attach(control, "help " + std::to_string(i));
        h.move_mouse({ 150, 120 + 150 * float(i) });
        h.advance(Tooltip::DEFAULT_DELAY + 0.1);
        EXPECT_TRUE(tip.is_showing()) << control.name();
        h.move_mouse({ 1500, 1000 });
        EXPECT_FALSE(tip.is_showing()) << control.name();
    }
}

} // namespace tlw::test
