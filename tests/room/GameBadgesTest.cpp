/*
 * Exercises the badge overlay on real room cards: the badge's geometry, the tag pills, and the
 * long press that shows a description in place of a click. Geometry is checked through static
 * functions, while the pointer tests use CardFixture, which builds a host, a card and an attached
 * overlay and counts the card's clicks. A press is timed by the overlay as the harness advances;
 * once held long enough it disables the card and shows the shared bubble, and the release undoes
 * both. One test drives press_begin(), press_advance() and press_end() directly, in that order.
 */
#include "room/GameBadges.h"

#include "room/BadgeTooltip.h"
#include "room/RoomCard.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "tests/room/RoomFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tlw::test {

namespace {

using nlohmann::json;

// The expected boxes are decimal products such as 0.27 * 217, which floats do not hold exactly, so
// rectangles are compared to a hundredth of a pixel.
constexpr float NEAR = 0.01f;

// A card on a full-screen host, decorated, with its clicks counted.
struct CardFixture {
    // action is used twice: as the topic's own action id and as the argument to attach(). options
    // is a copy, so filling in the host changes nothing for the caller.
    explicit CardFixture(const json& action = 0, GameBadges::Options options = {})
    {
        // Written before the card is attached, so the overlay can find the entry. tags feeds the
        // description line with three words, badge the pills with two.
        write_file(f.dir / "taxonomy.json",
            R"({"games": {"tagged": {"tags": ["strength", "mobility", "balance"], "badge": ["strength", "mobility"]}}})");
        host = &f.h.screen().add<Control>("host");
        host->set_size({ 1920, 1080 });
        TopicRecord topic;
        topic.id = "tagged";
        topic.act = GameTaxonomy::to_action_id(action);
        card = &host->add<RoomCard>(topic, true, false);
        card->set_position({ 800, 500 });
        card->pressed.connect([this] { ++clicks; });
        if (!options.tooltip_host)
            options.tooltip_host = host;
        overlay = GameBadges::attach(card, "tagged", action, options);
        f.h.step();
    }

    // Local (100, 100) lies inside the 217 x 270 card but is not its exact middle, which is
    // (108.5, 135); the pointer tests need only a point on the card.
    Vec2 centre() const { return card->global_transform().apply({ 100, 100 }); }
    BadgeTooltip& tips() { return *f.h.app().service<BadgeTooltip>(); }

    RoomFixture f;
    Control* host = nullptr;
    RoomCard* card = nullptr;
    GameBadges::Overlay* overlay = nullptr;
    int clicks = 0;
};

void expect_rect(const Rect& got, const Rect& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, NEAR) << what;
    EXPECT_NEAR(got.y, want.y, NEAR) << what;
    EXPECT_NEAR(got.w, want.w, NEAR) << what;
    EXPECT_NEAR(got.h, want.h, NEAR) << what;
}

enum class Pointer { MOUSE, TOUCH };

void press(CardFixture& c, Pointer pointer)
{
    if (pointer == Pointer::MOUSE)
        c.f.h.press(c.centre());
    else
        c.f.h.touch_down(c.centre());
}

void release(CardFixture& c, Pointer pointer)
{
    if (pointer == Pointer::MOUSE)
        c.f.h.release(c.centre());
    else
        c.f.h.touch_up(c.centre());
}

} // namespace

// The box takes its shares from the card: x = 0.7 * 217 = 151.9, width 0.27 * 217 = 58.59, height
// 0.22 * 270 = 59.4, with the bottom at 0.835 * 270 = 225.45. Doubling the card to 434 x 540
// doubles x and width alike.
TEST(GameBadges, TheBadgeBoxScalesWithTheCardAndFitsAnImageInside)
{
    expect_rect(GameBadges::badge_rect({ 217, 270 }), { 151.9f, 166.05f, 58.59f, 59.4f }, "217x270");
    const Rect small = GameBadges::badge_rect({ 217, 270 });
    EXPECT_NEAR(270 - (small.y + small.h), 44.55f, NEAR) << "its bottom above the card's";
    EXPECT_GT(small.x, 217 / 2.f) << "in the card's right half";
    const Rect big = GameBadges::badge_rect({ 434, 540 });
    EXPECT_NEAR(big.x, 303.8f, NEAR);
    EXPECT_NEAR(big.w, 117.18f, NEAR);

    struct Case {
        Vec2 card, image;
        Rect fitted;
    };
    const Case cases[] = {
        { { 217, 270 }, { 128, 128 }, { 151.9f, 166.455f, 58.59f, 58.59f } },
        { { 217, 270 }, { 256, 128 }, { 151.9f, 181.1025f, 58.59f, 29.295f } }, // wide: full width, centred
        { { 217, 270 }, { 0, 128 }, small }, // a zero size gives the box
        { { 217, 270 }, { 128, -1 }, small },
        { { 0, 270 }, { 128, 128 }, GameBadges::badge_rect({ 0, 270 }) },
    };
    // A fitted image is scaled by the tighter side and centred in the box. For 256 x 128 the width
    // is the limit: 58.59 / 256 * 128 = 29.295 high, and y = 166.05 + (59.4 - 29.295) / 2 =
    // 181.1025.
    for (const Case& c : cases)
        expect_rect(GameBadges::badge_rect_fit(c.card, c.image), c.fitted,
            std::to_string(c.image.x) + "x" + std::to_string(c.image.y));
}

TEST(GameBadges, AttachingTwiceGivesTheSameOverlayWhichKeepsOutOfThePointersWay)
{
    RoomFixture f;
    // The art has to be there before attach(), which looks for it; otherwise badge() would stay
    // null until a refresh().
    ASSERT_TRUE(write_ui_art(f.dir / "content", "ActionBadges/act_touch.png", { 200, 40, 40, 255 }, 128));
    auto& card = f.h.screen().add<RoomCard>(TopicRecord { 0, "t", "", 0 }, true, false);
    EXPECT_EQ(GameBadges::overlay_of(&card), nullptr);
    GameBadges::Overlay* overlay = GameBadges::attach(&card, "t", 0);
    ASSERT_NE(overlay, nullptr);
    GameBadges::Options other;
    other.hover = false;
    other.show_tag_pills = true;
    EXPECT_EQ(GameBadges::attach(&card, "t", 12, other), overlay) << "the new arguments are ignored";
    EXPECT_EQ(GameBadges::overlay_of(&card), overlay);
    EXPECT_TRUE(overlay->hover_enabled());
    EXPECT_EQ(overlay->action(), 0);
    EXPECT_EQ(card.children().back().get(), overlay) << "its last child, drawn above face and title";
    EXPECT_EQ(overlay->name(), "GameBadges");
    EXPECT_EQ(overlay->rect(), (Rect { 0, 0, 217, 270 }));
    EXPECT_EQ(overlay->pointer_policy(), PointerPolicy::IGNORE);

    ImageRect* badge = overlay->badge();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->name(), "ActionBadge");
    EXPECT_EQ(badge->pointer_policy(), PointerPolicy::IGNORE);
    EXPECT_FLOAT_EQ(badge->opacity(), 0.8f);
    EXPECT_NEAR(badge->rect().x, 0.7f * 217, NEAR);
    EXPECT_NEAR(badge->rect().y + badge->rect().h, 0.835f * 270, NEAR);

    EXPECT_EQ(GameBadges::attach(nullptr, "t"), nullptr);
    auto& freed = f.h.screen().add<RoomCard>(TopicRecord { 1, "u", "", 0 }, true, false);
    // The card still exists until the frame's end, so the pointer is valid here and attach() has
    // to refuse it for being marked, not for being null.
    freed.free_later();
    EXPECT_EQ(GameBadges::attach(&freed, "u"), nullptr) << "a card on its way out";
}

TEST(GameBadges, ACardWithoutBadgeArtOrBadgeKeyHasNoBadgeUntilRefreshFindsIt)
{
    RoomFixture f;
    auto& plain = f.h.screen().add<RoomCard>(TopicRecord { 0, "w", "", 8 }, true, false);
    auto& later = f.h.screen().add<RoomCard>(TopicRecord { 1, "s", "", 10 }, true, false);
    GameBadges::Overlay* wheel = GameBadges::attach(&plain, "w", "Wheel");
    GameBadges::Overlay* squat = GameBadges::attach(&later, "s", "Squat");
    ASSERT_TRUE(wheel && squat);
    EXPECT_EQ(wheel->action(), 8);
    EXPECT_EQ(wheel->badge(), nullptr) << "no badge key";
    EXPECT_EQ(squat->badge(), nullptr) << "no art yet";
    // Writing the file changes nothing by itself: the overlay has already looked once, so
    // refresh() is needed to look again.
    ASSERT_TRUE(write_ui_art(f.dir / "content", "ActionBadges/act_squat.png", { 40, 200, 40, 255 }, 128));
    squat->refresh();
    EXPECT_NE(squat->badge(), nullptr);
}

TEST(GameBadges, WithoutAnActionTheTopicsOwnIsTakenAndDescribed)
{
    RoomFixture f;
    f.manifest(json::array({ RoomFixture::topic("lantern", "Touch") }));
    auto& card = f.h.screen().add<RoomCard>(TopicRecord { 0, "lantern", "", 0 }, true, false);
    GameBadges::Overlay* overlay = GameBadges::attach(&card, "lantern");
    ASSERT_NE(overlay, nullptr);
    f.h.step();
    EXPECT_EQ(overlay->action(), 0) << "from the games manifest";
    EXPECT_EQ(overlay->description(), "上肢・碰觸") << "no taxonomy entry: region and action";
}

TEST(GameBadges, TwoPillsShowTheShortWordsApartOrOnlyTheFirstWhenTheRowIsNarrow)
{
    GameBadges::Options options;
    options.show_tag_pills = true;
    CardFixture c(0, options);
    GameBadges::Overlay& overlay = *c.overlay;
    ASSERT_NE(overlay.pill_row(), nullptr);
    EXPECT_EQ(overlay.pill_row()->name(), "TrainTags");
    EXPECT_EQ(overlay.tag_keys(), std::vector<std::string>({ "strength", "mobility" })) << "the card tags";
    ASSERT_EQ(overlay.pills().size(), 2u);
    EXPECT_EQ(overlay.pills()[0]->name(), "Tag_strength");
    EXPECT_EQ(overlay.pill_labels()[0]->text(), "肌力");
    EXPECT_EQ(overlay.pill_labels()[1]->text(), "活動度");
    for (Control* pill : overlay.pills())
        EXPECT_EQ(pill->pointer_policy(), PointerPolicy::IGNORE);

    overlay.pill_row()->set_size({ 147, 40 });
    // The pills are placed by layout_pills(), so it is called after each change to the row's size.
    overlay.layout_pills();
    const Rect first = overlay.pills()[0]->rect(), second = overlay.pills()[1]->rect();
    EXPECT_EQ(first.x, 0);
    EXPECT_GT(first.w, 0);
    EXPECT_TRUE(overlay.pills()[1]->is_visible());
    EXPECT_GE(second.x, first.x + first.w + 5);
    EXPECT_LE(second.x + second.w, 147.5f) << "the row holds them";
    EXPECT_EQ(first.h, 40);

    overlay.pill_row()->set_size({ 60, 40 });
    overlay.layout_pills();
    EXPECT_TRUE(overlay.pills()[0]->is_visible());
    EXPECT_FALSE(overlay.pills()[1]->is_visible()) << "too narrow for two: only the first";
}

TEST(GameBadges, AShortPressLeavesTheClickAlone)
{
    for (Pointer pointer : { Pointer::MOUSE, Pointer::TOUCH }) {
        CardFixture c;
        press(c, pointer);
        // 0.2 s is under the hold time, so the press is being timed but has not turned into a hold
        // and the card stays enabled.
        c.f.h.advance(0.2);
        EXPECT_TRUE(c.overlay->pressing());
        EXPECT_FALSE(c.overlay->long_pressed());
        release(c, pointer);
        EXPECT_EQ(c.clicks, 1) << "the card's click still happens";
        EXPECT_FALSE(c.overlay->pressing());
        EXPECT_FALSE(c.card->is_disabled());
    }
}

TEST(GameBadges, AHeldPressShowsTheDescriptionAndSwallowsTheClick)
{
    for (Pointer pointer : { Pointer::MOUSE, Pointer::TOUCH }) {
        const std::string what = pointer == Pointer::MOUSE ? "mouse" : "touch";
        CardFixture c;
        press(c, pointer);
        // The two advances bracket the hold time: 0.3 s is too short, 0.5 s in total is enough.
        c.f.h.advance(0.3);
        EXPECT_FALSE(c.overlay->long_pressed()) << what;
        EXPECT_FALSE(c.card->is_disabled()) << what;
        // Only touch is checked, because a mouse over the card can already show the bubble by
        // hovering.
        if (pointer == Pointer::TOUCH) {
            EXPECT_FALSE(c.tips().is_showing()) << "a touch shows nothing before the hold";
        }
        c.f.h.advance(0.2);
        ASSERT_TRUE(c.overlay->long_pressed()) << what;
        EXPECT_TRUE(c.overlay->click_suppressed());
        // The card is disabled while the hold lasts, which keeps the release from counting as a
        // click. The release has to enable it again, or the next short press would do nothing.
        EXPECT_TRUE(c.card->is_disabled()) << what;
        BadgeTooltip::Tip* tip = c.tips().current();
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(tip->is_visible()) << what;
        EXPECT_EQ(tip->parent(), c.host) << "inside the host";
        EXPECT_EQ(tip->label()->text(), c.overlay->description());
        EXPECT_EQ(tip->position(), BadgeTooltip::place(tip->size(), { 800, 500, 217, 270 }, { 1920, 1080 }));
        EXPECT_LT(tip->position().y, 500) << "above the card";
        const double held = c.overlay->press_time();
        EXPECT_GE(held, GameBadges::LONG_PRESS - 1e-6);
        c.f.h.advance(0.5);
        EXPECT_EQ(c.overlay->press_time(), held) << "the time stops at the hold";

        release(c, pointer);
        EXPECT_EQ(c.clicks, 0) << what << ": the release ended the hold";
        EXPECT_FALSE(c.card->is_disabled()) << what;
        EXPECT_FALSE(c.tips().is_showing()) << what;
        EXPECT_FALSE(c.overlay->long_pressed());

        // The card works as before afterwards.
        press(c, pointer);
        release(c, pointer);
        EXPECT_EQ(c.clicks, 1) << what;
    }
}

// press_end() tells whether it ended a hold: false for the 0.2 s press, true after 0.45 s, then
// false again because that press is over.
TEST(GameBadges, TheHoldGivesTrueOnceAndKeepsACardThatWasDisabledDisabled)
{
    CardFixture c;
    GameBadges::Overlay& overlay = *c.overlay;
    overlay.press_begin();
    overlay.press_advance(0.2);
    EXPECT_FALSE(overlay.press_end()) << "a short press";
    // Disabled from outside before the hold, so press_end() must bring back this earlier state and
    // not simply enable the card.
    c.card->set_disabled(true);
    overlay.press_begin();
    overlay.press_advance(0.45);
    EXPECT_TRUE(overlay.long_pressed());
    EXPECT_TRUE(overlay.press_end());
    EXPECT_TRUE(c.card->is_disabled()) << "it was disabled before the hold";
    EXPECT_FALSE(overlay.press_end()) << "nothing left to end";
    overlay.press_advance(1.0);
    EXPECT_FALSE(overlay.long_pressed()) << "no press, no hold";
}

TEST(GameBadges, HoveringShowsTheBubbleUnlessTheCardWasJustTouched)
{
    CardFixture c;
    c.f.h.move_mouse(c.centre());
    EXPECT_TRUE(c.tips().is_showing());
    EXPECT_EQ(c.tips().current()->label()->text(), "上肢・碰觸\u3000訓練目的：肌力、活動度、平衡")
        << "the topic's description line";
    c.f.h.move_mouse({ 100, 100 });
    EXPECT_FALSE(c.tips().is_showing()) << "leaving hides it";

    // A touch must not turn into hovering: moving the mouse to the same spot right afterwards
    // shows nothing. Leaving, a mouse click and a fresh entry bring the hover back.
    c.f.h.touch_down(c.centre());
    c.f.h.touch_up(c.centre());
    c.f.h.move_mouse(c.centre());
    EXPECT_FALSE(c.tips().is_showing()) << "right after a touch";
    c.f.h.move_mouse({ 100, 100 });
    c.f.h.click(c.centre());
    c.f.h.move_mouse({ 100, 100 });
    c.f.h.move_mouse(c.centre());
    EXPECT_TRUE(c.tips().is_showing()) << "the mouse again";

    GameBadges::Options quiet;
    quiet.hover = false;
    CardFixture q(0, quiet);
    q.f.h.move_mouse(q.centre());
    EXPECT_FALSE(q.tips().is_showing()) << "hover turned off";
}

TEST(GameBadges, LeavingTheScreenDuringAHoldRestoresTheCard)
{
    CardFixture c;
    press(c, Pointer::TOUCH);
    c.f.h.advance(0.5);
    ASSERT_TRUE(c.card->is_disabled());
    // The returned owner keeps the removed overlay alive, so it is leaving the tree that restores
    // the card, not the overlay's destruction. No release comes for this hold; without that
    // clean-up the card would stay disabled and the bubble on screen.
    auto overlay = c.card->remove_child(*c.overlay);
    EXPECT_FALSE(c.card->is_disabled());
    EXPECT_FALSE(c.tips().is_showing());
}

} // namespace tlw::test
