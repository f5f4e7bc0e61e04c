/*
 * Exercises the drop-down menu through simulated clicks and keys: opening the list, picking,
 * closing without a pick, and where the list is placed. Every test starts from a MenuStage, which
 * holds one menu with four items and records the indexes sent by item_selected. Closing shows at
 * once in is_open(), but the popup node itself leaves its layer with the next step.
 */
#include "runtime/App.h"
#include "runtime/OptionMenu.h"
#include "tests/support/AppHarness.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace tlw::test {

namespace {

// The harness is declared before the menu because the menu's initialiser already uses it. The
// signal handler keeps `this`, so a stage has to stay where it was built and must not be copied or
// moved.
struct MenuStage {
    AppHarness h;
    OptionMenu& menu = h.screen().add<OptionMenu>("language");
    std::vector<int> picked;
    MenuStage()
    {
        menu.set_rect({ 300, 200, 320, 60 });
        menu.set_items({ "English", "中文", "日本語", "ไทย" });
        menu.set_selected(0);
        menu.item_selected.connect([this](int i) { picked.push_back(i); });
    }
    Vec2 item_center(int i) const
    {
        // Reads the popup, so call it only while the list is open.
        Rect r = menu.popup()->item_rect(i);
        return r.center();
    }
};

} // namespace

TEST(OptionMenu, AClickOpensTheListAndAClickOnAnItemPicksIt)
{
    MenuStage s;
    s.h.click({ 400, 230 });
    ASSERT_TRUE(s.menu.is_open());
    // The list opens right below the menu, one menu height per item.
    EXPECT_EQ(s.menu.popup()->list_rect(), (Rect { 300, 260, 320, 240 }));
    s.h.click(s.item_center(2));
    EXPECT_FALSE(s.menu.is_open());
    EXPECT_EQ(s.menu.selected(), 2);
    EXPECT_EQ(s.menu.selected_text(), "日本語");
    EXPECT_EQ(s.picked, (std::vector<int> { 2 }));
    s.h.step();
    EXPECT_EQ(s.h.app().layer(OptionPopup::LAYER).children().size(), 0u) << "the popup is freed";
}

TEST(OptionMenu, AClickOutsideTheListClosesItWithoutAPickOrAClickBelow)
{
    MenuStage s;
    int below = 0;
    // The thing below is itself a menu whose centre is (1100, 630), the very point clicked later;
    // if the closing click fell through, its pressed signal would raise the counter.
    auto& under = s.h.screen().add<OptionMenu>("other");
    under.set_rect({ 1000, 600, 200, 60 });
    under.pressed.connect([&] { ++below; });
    s.h.click({ 400, 230 });
    ASSERT_TRUE(s.menu.is_open());
    s.h.click({ 1100, 630 });
    EXPECT_FALSE(s.menu.is_open());
    EXPECT_EQ(below, 0);
    EXPECT_TRUE(s.picked.empty());
    EXPECT_EQ(s.menu.selected(), 0);
}

TEST(OptionMenu, KeysOpenMoveAndPick)
{
    MenuStage s;
    s.menu.grab_focus();
    s.h.key(SDLK_RETURN);
    ASSERT_TRUE(s.menu.is_open());
    // The highlight starts at the selected item 0, so three steps down reach index 3, the last
    // one.
    s.h.key(SDLK_DOWN);
    s.h.key(SDLK_DOWN);
    s.h.key(SDLK_DOWN);
    s.h.key(SDLK_RETURN);
    EXPECT_EQ(s.picked, (std::vector<int> { 3 }));
    EXPECT_TRUE(s.menu.has_focus()) << "the focus comes back to the menu";
    s.h.key(SDLK_SPACE);
    // Escape closes the list opened by the space key and must leave the record at one pick.
    s.h.key(SDLK_ESCAPE);
    EXPECT_FALSE(s.menu.is_open());
    EXPECT_EQ(s.picked.size(), 1u);
}

TEST(OptionMenu, TheListOpensAboveWhenThereIsNoRoomBelow)
{
    MenuStage s;
    // Below the menu the list would run from 1060 to 1300, past the 1080 px screen, so it goes
    // above: 1000 - 240 = 760.
    s.menu.set_position({ 300, 1000 });
    s.h.click({ 400, 1030 });
    ASSERT_TRUE(s.menu.is_open());
    EXPECT_EQ(s.menu.popup()->list_rect(), (Rect { 300, 760, 320, 240 }));
}

} // namespace tlw::test

namespace tlw::test {

TEST(OptionMenu, TheListTakesItsOwnTextSizeAndRowGap)
{
    MenuStage s;
    s.menu.set_list_font_size(20);
    s.menu.set_list_row_gap(7);
    // With its own text size the list no longer uses the 60 px menu height: a row is 28 + 7 = 35
    // px, and four rows make 140 px.
    const float row = s.menu.list_row_height();
    EXPECT_FLOAT_EQ(row, 28 + 7);
    s.menu.open();
    ASSERT_TRUE(s.menu.is_open());
    EXPECT_EQ(s.menu.popup()->list_rect(), (Rect { 300, 260, 320, 4 * row }));
    ASSERT_NE(s.menu.popup()->theme(), nullptr);
    EXPECT_EQ(s.menu.popup()->theme()->font_size, 20);
    s.h.click(s.item_center(3));
    EXPECT_EQ(s.picked, (std::vector<int> { 3 }));
}

} // namespace tlw::test
