/*
 * Pins down where the badge bubble is placed, how long one bubble lives and how it fits its text.
 * The placement test calls the static place() with bare numbers; the lifetime and layout tests
 * register the BadgeTooltip service in an AppHarness and ask it for a bubble with instance(). The
 * order matters: a bubble needs a host first, and show_for() then sizes, positions and reveals it.
 */
#include "room/BadgeTooltip.h"

#include "runtime/Label.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace tlw::test {

// With a 300 x 60 bubble and the card at (800, 500), x is 800 + 217 / 2 - 300 / 2 = 758.5 and y is
// 500 - 60 - 8 = 432. At card y = 20 the same sum gives -48, so the bubble goes below, at 20 + 270
// + 8 = 298.
TEST(BadgeTooltip, PlaceCentresAboveTheCardWithinTheMarginsOrGoesBelow)
{
    struct Case {
        Rect card;
        Vec2 expected;
    };
    const Case cases[] = {
        { { 800, 500, 217, 270 }, { 758.5f, 432 } },
        { { 10, 500, 217, 270 }, { 8, 432 } }, // kept 8 px from the left edge
        { { 1800, 500, 217, 270 }, { 1612, 432 } }, // and from the right edge
        { { 800, 20, 217, 270 }, { 758.5f, 298 } }, // too near the top: below the card
        { { 800, 1000, 217, 270 }, { 758.5f, 932 } }, // the host's bottom plays no part
    };
    for (const Case& c : cases) {
        const Vec2 at = BadgeTooltip::place({ 300, 60 }, c.card, { 1920, 1080 });
        EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.card.x << "," << c.card.y;
        EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.card.x << "," << c.card.y;
    }
    // A bubble wider than the host: the bounds change places rather than cross.
    EXPECT_FLOAT_EQ(BadgeTooltip::place({ 300, 60 }, { 0, 500, 100, 100 }, { 200, 1080 }).x, -100);
    // The limits are 8 and 200 - 300 - 8 = -108, so x must stay from -108 to 8. The centred -100
    // above lies inside them; here 200 - 150 = 50 is cut back to 8.
    EXPECT_FLOAT_EQ(BadgeTooltip::place({ 300, 60 }, { 150, 500, 100, 100 }, { 200, 1080 }).x, 8);
}

TEST(BadgeTooltip, OneBubbleIsSharedUntilResetDropsIt)
{
    AppHarness h;
    auto& tips = h.app().add_service<BadgeTooltip>();
    auto& room = h.screen().add<Control>("room");
    room.set_size({ 1920, 1080 });
    auto& other = h.screen().add<Control>("other");
    EXPECT_EQ(tips.instance(nullptr), nullptr) << "no host, no bubble";
    EXPECT_EQ(tips.current(), nullptr);

    BadgeTooltip::Tip* tip = tips.instance(&room);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->parent(), &room);
    EXPECT_EQ(tip->name(), "BadgeTooltip");
    EXPECT_EQ(tip->pointer_policy(), PointerPolicy::IGNORE);
    EXPECT_FALSE(tips.is_showing()) << "it starts hidden";
    EXPECT_EQ(tips.instance(&other), tip) << "the one on screen, whatever host is asked for";

    tip->show_for("上肢・碰觸", { 800, 500, 217, 270 });
    EXPECT_TRUE(tips.is_showing());
    tips.hide_current();
    EXPECT_FALSE(tips.is_showing());

    // The weak reference watches the node without keeping it alive, so it can tell dropping from
    // freeing: reset() forgets the bubble at once, and the next step frees it.
    Weak<Node> old = tip->weak();
    tips.reset();
    EXPECT_EQ(tips.current(), nullptr);
    EXPECT_TRUE(old) << "freed at the frame's end";
    h.step();
    EXPECT_FALSE(old);
    BadgeTooltip::Tip* fresh = tips.instance(&other);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->parent(), &other);

    // A bubble that left the screen is replaced at the next showing.
    auto taken = other.remove_child(*fresh);
    BadgeTooltip::Tip* replaced = tips.instance(&room);
    ASSERT_NE(replaced, nullptr);
    // taken still owns the old bubble here, so a new one cannot reuse its address and the
    // comparison really tells the two apart.
    EXPECT_NE(replaced, fresh);
    EXPECT_EQ(replaced->parent(), &room);
}

TEST(BadgeTooltip, TheBubbleFitsItsTextAndWrapsBeyondFourFifthsOfTheHost)
{
    AppHarness h;
    auto& tips = h.app().add_service<BadgeTooltip>();
    auto& host = h.screen().add<Control>("host");
    host.set_size({ 1000, 800 });
    auto& sibling = host.add<Control>("drawn_later");
    (void)sibling;
    BadgeTooltip::Tip* tip = tips.instance(&host);
    ASSERT_NE(tip, nullptr);
    const Rect card { 400, 400, 217, 270 };

    tip->show_for("上肢・碰觸", card);
    ASSERT_TRUE(tip->is_visible());
    Label& label = *tip->label();
    EXPECT_FALSE(label.wraps());
    const Vec2 text = label.text_size();
    EXPECT_GT(text.x, 0);
    // The padding is 16 px left and right and 10 px above and below, hence + 32 and + 20 here and
    // the label at (16, 10) inside the bubble.
    EXPECT_FLOAT_EQ(tip->size().x, text.x + 32);
    EXPECT_FLOAT_EQ(tip->size().y, text.y + 20);
    EXPECT_EQ(tip->position(), BadgeTooltip::place(tip->size(), card, host.size()));
    EXPECT_EQ(label.rect(), (Rect { 16, 10, tip->size().x - 32, tip->size().y - 20 }));
    EXPECT_EQ(host.children().back().get(), tip) << "in front of its siblings";

    std::string long_line;
    for (int i = 0; i < 12; ++i)
        long_line += "Upper body reach ";
    tip->show_for(long_line, card);
    EXPECT_FLOAT_EQ(tip->size().x, 800) << "0.8 of the host";
    EXPECT_TRUE(label.wraps());
    EXPECT_GT(tip->size().y, text.y * 1.8f + 20) << "two lines or more";
    EXPECT_GE(tip->position().x, 8);

    for (const char* blank : { "", "  \t " }) {
        tip->show_for(blank, card);
        EXPECT_FALSE(tip->is_visible()) << "a blank text hides the bubble";
    }
}

// The search climbs past the plain node between card and room instead of stopping there, and a
// control with no control above it is its own host.
TEST(BadgeTooltip, TheDefaultHostIsTheTopmostControlAbove)
{
    AppHarness h;
    auto& room = h.screen().add<Control>("room");
    auto& holder = room.add<Node>("plain");
    auto& card = holder.add<Control>("card");
    EXPECT_EQ(BadgeTooltip::default_host(card), &room);
    EXPECT_EQ(BadgeTooltip::default_host(room), &room);
    EXPECT_EQ(BadgeTooltip::default_host(h.screen()), nullptr) << "the screen root is a plain node";
}

} // namespace tlw::test
