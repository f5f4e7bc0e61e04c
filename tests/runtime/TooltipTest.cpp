#include "runtime/App.h"
#include "runtime/Button.h"
#include "runtime/Label.h"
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

    button.free_later();
    h.step(2);
    EXPECT_EQ(h.app().layer(Tooltip::LAYER).children().size(), 0u);
}

} // namespace tlw::test
