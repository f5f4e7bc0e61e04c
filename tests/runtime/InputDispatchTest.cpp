/*
 * Drives an AppHarness with pointer, touch, key and SDL input and checks which controls receive
 * each event and in what order. Probe controls append their name to a shared Journal on a press,
 * and signal handlers append entries of their own, so one vector comparison proves both who was
 * reached and in which sequence. Releases do not show up there and are read from the probes'
 * counters. Among children of one parent, a control added later lies on top of those added
 * earlier, so the order of the add calls is part of each set-up.
 */
#include "runtime/App.h"
#include "runtime/Button.h"
#include "tests/runtime/TestNodes.h"
#include "tests/support/AppHarness.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace tlw::test {

using Journal = std::vector<std::string>;

TEST(InputDispatch, ClickGoesToTheTopmostControlOnly)
{
    AppHarness h;
    Journal journal;
    auto& bottom = h.screen().add<ProbeControl>("bottom", Rect { 0, 0, 500, 500 }, &journal);
    auto& top = h.screen().add<ProbeControl>("top", Rect { 100, 100, 100, 100 }, &journal, /*handles=*/false);
    // The point lies in both rects, as top covers 100 to 200 on each axis. The later click at 400,
    // 400 lies in bottom alone.
    h.click({ 150, 150 });
    EXPECT_EQ(journal, Journal({ "top" })) << "a STOP control ends the event even unhandled";
    EXPECT_EQ(top.releases, 1);
    EXPECT_EQ(bottom.presses, 0);
    journal.clear();
    h.click({ 400, 400 });
    EXPECT_EQ(journal, Journal({ "bottom" }));
}

TEST(InputDispatch, PolicyDecidesWhetherTheEventGoesOn)
{
    struct Case {
        PointerPolicy policy;
        bool handles;
        Journal expected;
    };
    // Both controls have the same rect, so only the policy and the probe's answer decide.
    // PASS_THROUGH goes on to bottom only while top leaves the event unhandled; IGNORE skips top
    // although its probe would have handled the event.
    const Case cases[] = {
        { PointerPolicy::STOP, false, { "top" } },
        { PointerPolicy::STOP, true, { "top" } },
        { PointerPolicy::PASS_THROUGH, false, { "top", "bottom" } },
        { PointerPolicy::PASS_THROUGH, true, { "top" } },
        { PointerPolicy::IGNORE, true, { "bottom" } },
    };
    for (const auto& c : cases) {
        // A new harness per case keeps the controls of the previous case out of the way of this
        // click.
        AppHarness h;
        Journal journal;
        h.screen().add<ProbeControl>("bottom", Rect { 0, 0, 500, 500 }, &journal);
        auto& top = h.screen().add<ProbeControl>("top", Rect { 0, 0, 500, 500 }, &journal, c.handles);
        top.set_pointer_policy(c.policy);
        h.click({ 10, 10 });
        EXPECT_EQ(journal, c.expected) << "policy " << static_cast<int>(c.policy) << " handles " << c.handles;
    }
}

TEST(InputDispatch, HigherLayersComeFirst)
{
    AppHarness h;
    Journal journal;
    // The loader is added before the toolbar, so the expected order cannot come from the add
    // order, only from the layer numbers. Both upper probes pass the event on and leave it
    // unhandled; otherwise the click would end at the loader.
    h.app().layer(90).add<ProbeControl>("loader", Rect { 0, 0, 100, 100 }, &journal, false)
        .set_pointer_policy(PointerPolicy::PASS_THROUGH);
    h.app().layer(10).add<ProbeControl>("toolbar", Rect { 0, 0, 100, 100 }, &journal, false)
        .set_pointer_policy(PointerPolicy::PASS_THROUGH);
    h.screen().add<ProbeControl>("screen", Rect { 0, 0, 100, 100 }, &journal, false);
    h.click({ 50, 50 });
    EXPECT_EQ(journal, Journal({ "loader", "toolbar", "screen" }));
}

TEST(InputDispatch, HiddenAndClippedControlsTakeNothing)
{
    AppHarness h;
    Journal journal;
    h.screen().add<ProbeControl>("bottom", Rect { 0, 0, 1000, 1000 }, &journal);
    auto& hidden = h.screen().add<ProbeControl>("hidden", Rect { 0, 0, 100, 100 }, &journal);
    hidden.hide();
    auto& clipper = h.screen().add<Control>("clipper");
    clipper.set_rect({ 200, 200, 50, 50 });
    // IGNORE holds for the clipper alone: its child still gets the click at 210, 210.
    clipper.set_pointer_policy(PointerPolicy::IGNORE);
    clipper.set_clip_children(true);
    // The rect is relative to the clipper, so the child spans 200 to 500 on the screen, while the
    // clip leaves only 200 to 250 reachable.
    clipper.add<ProbeControl>("clipped", Rect { 0, 0, 300, 300 }, &journal);
    h.click({ 50, 50 });
    h.click({ 400, 400 }); // inside "clipped" but outside its clipping parent
    h.click({ 210, 210 });
    EXPECT_EQ(journal, Journal({ "bottom", "bottom", "clipped" }));
}

TEST(InputDispatch, PressKeepsThePointerUntilRelease)
{
    AppHarness h;
    Journal journal;
    auto& button = h.screen().add<ProbeControl>("button", Rect { 0, 0, 100, 100 }, &journal);
    auto& other = h.screen().add<ProbeControl>("other", Rect { 500, 500, 100, 100 }, &journal);
    h.press({ 50, 50 });
    // This point lies inside other, so looking the target up again on release would count it
    // there. The press ties the pointer to button, which gets the release from outside its own
    // rect.
    h.release({ 550, 550 });
    EXPECT_EQ(button.releases, 1);
    EXPECT_EQ(other.releases, 0);
}

TEST(InputDispatch, TouchReachesControlsLikeTheMouse)
{
    AppHarness h;
    Journal journal;
    auto& c = h.screen().add<ProbeControl>("target", Rect { 0, 0, 100, 100 }, &journal);
    h.tap({ 20, 20 }, 3);
    EXPECT_EQ(c.presses, 1);
    EXPECT_EQ(c.releases, 1);
}

TEST(InputDispatch, KeysGoToTheFocusThenToTheAppSignal)
{
    AppHarness h;
    // No journal is needed, as only the handled result matters: with true, the field consumes keys
    // once it has the focus.
    auto& field = h.screen().add<ProbeControl>("field", Rect { 0, 0, 10, 10 }, nullptr, true);
    field.set_focusable(true);
    std::vector<int32_t> unhandled;
    h.app().unhandled_input.connect([&](const InputEvent& e) {
        if (e.type == InputType::KEY_DOWN)
            unhandled.push_back(e.key);
    });
    // Nothing has the focus yet, so the key finds no taker and falls through to unhandled_input.
    h.key(SDLK_ESCAPE);
    EXPECT_EQ(unhandled, std::vector<int32_t>({ SDLK_ESCAPE }));
    field.grab_focus();
    EXPECT_TRUE(field.has_focus());
    h.key(SDLK_F11);
    EXPECT_EQ(unhandled.size(), 1u) << "the focused control handled F11";
    field.free_later();
    // The free is deferred, so a step has to run before the check. The app must then have dropped
    // its focus pointer, which would otherwise dangle; the field reference may not be used after
    // this either.
    h.step();
    EXPECT_EQ(h.app().focused_control(), nullptr);
}

TEST(InputDispatch, SdlEventsAreTranslated)
{
    AppHarness h;
    Journal journal;
    auto& c = h.screen().add<ProbeControl>("target", Rect { 0, 0, 100, 100 }, &journal);
    SDL_Event e {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 10;
    // SDL_PushEvent returns 1 for a queued event, 0 for one dropped by a filter and a negative
    // value on error. Without the ASSERT, an event lost here would look like a failed translation.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    std::vector<int32_t> keys;
    h.app().unhandled_input.connect([&](const InputEvent& ev) {
        if (ev.type == InputType::KEY_DOWN)
            keys.push_back(ev.key);
    });
    SDL_Event k {};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&k), 1);
    // Both events wait in SDL's queue until this step, which has to handle them together.
    h.step();
    EXPECT_EQ(c.presses, 1);
    EXPECT_EQ(keys, std::vector<int32_t>({ SDLK_ESCAPE }));
}

TEST(InputDispatch, AnInputFilterSeesTheEventsFirstAndCanTakeARelease)
{
    AppHarness h;
    auto& button = h.screen().add<Button>("button", "OK");
    button.set_rect({ 0, 0, 200, 100 });
    int clicks = 0;
    button.pressed.connect([&] { ++clicks; });
    Journal journal;
    button.input_event.connect([&](const InputEvent&) { journal.push_back("button"); });
    bool take_releases = false;
    // The filter is tied to this object through observe(), so resetting the pointer further down
    // ends the filter without a call to remove it.
    auto owner = std::make_unique<Lifetime>();
    // Returning true marks the event handled. That happens for releases alone, and only while
    // take_releases is set, so a press gets through in each round.
    button.add_input_filter(owner->observe(), [&](const InputEvent& e) {
        journal.push_back(e.is_press() ? "filter press" : (e.is_release() ? "filter release" : "filter other"));
        return take_releases && e.is_release();
    });

    h.click({ 50, 50 });
    EXPECT_EQ(journal, Journal({ "filter press", "button", "filter release", "button" }));
    EXPECT_EQ(clicks, 1) << "an unmarked release still clicks";

    journal.clear();
    take_releases = true;
    // The button sees the press but not the release, and the count stays at 1: pressed fires on
    // the release.
    h.click({ 50, 50 });
    EXPECT_EQ(journal, Journal({ "filter press", "button", "filter release" }))
        << "the button never sees a release marked handled";
    EXPECT_EQ(clicks, 1);

    journal.clear();
    owner.reset();
    // The last press never got its release, yet this complete click counts once more, which makes
    // 2.
    h.click({ 50, 50 });
    EXPECT_EQ(journal, Journal({ "button", "button" })) << "the filter ends with its owner";
    EXPECT_EQ(clicks, 2);
}

TEST(InputDispatch, TheHoveredControlHearsTheMouseComeAndGo)
{
    AppHarness h;
    Journal journal;
    auto& left = h.screen().add<ProbeControl>("left", Rect { 0, 0, 100, 100 }, &journal);
    auto& right = h.screen().add<ProbeControl>("right", Rect { 100, 0, 100, 100 }, &journal);
    // The label lies inside left, so the move to 15, 15 crosses it. If it took the hover, an extra
    // exit or enter of left would appear in the journal.
    auto& label = left.add<ProbeControl>("label", Rect { 10, 10, 20, 20 }, &journal);
    label.set_pointer_policy(PointerPolicy::IGNORE);
    for (auto* c : { &left, &right }) {
        // The handlers capture the name by value, because this local is gone by the time the
        // signals fire.
        const std::string name = c->name();
        c->mouse_entered.connect([&journal, name] { journal.push_back("enter " + name); });
        c->mouse_exited.connect([&journal, name] { journal.push_back("exit " + name); });
    }
    h.move_mouse({ 50, 50 });
    h.move_mouse({ 15, 15 }); // over a child that ignores the pointer
    EXPECT_EQ(journal, Journal({ "enter left" }));
    EXPECT_EQ(h.app().hovered_control(), &left);
    EXPECT_TRUE(left.is_hovered());
    // One move both leaves left and enters right, with the exit reported first. The next point
    // lies over no control, which gives a null hovered control.
    h.move_mouse({ 150, 50 });
    h.move_mouse({ 500, 500 });
    EXPECT_EQ(journal, Journal({ "enter left", "exit left", "enter right", "exit right" }));
    EXPECT_EQ(h.app().hovered_control(), nullptr);

    journal.clear();
    h.tap({ 50, 50 });
    EXPECT_EQ(journal, Journal({ "left" })) << "touch reaches the control but is not the mouse";
    journal.clear();
    // The mouse was last at 500, 500, so this click also brings it over right. The press is
    // delivered before the hover is brought up to date, hence "right" ahead of "enter right".
    h.click({ 150, 50 });
    EXPECT_EQ(journal, Journal({ "right", "enter right" })) << "a click moves the mouse too";
}

TEST(InputDispatch, TheHoverFollowsWhatAnEventChangesUnderTheMouse)
{
    AppHarness h;
    Journal journal;
    auto& below = h.screen().add<ProbeControl>("below", Rect { 0, 0, 100, 100 }, &journal);
    auto& cover = h.screen().add<ProbeControl>("cover", Rect { 0, 0, 100, 100 }, &journal);
    cover.hide();
    below.mouse_exited.connect([&] { journal.push_back("exit below"); });
    below.input_event.connect([&](const InputEvent& e) {
        if (e.is_release())
            cover.show(); // a click opens something over the control
    });
    // The cover is hidden during the press and appears while the release is being delivered. The
    // mouse does not move afterwards, so the hover has to be worked out again after the event;
    // cover has no hover handlers and adds no entry.
    h.click({ 50, 50 });
    EXPECT_EQ(journal, Journal({ "below", "exit below" }));
    EXPECT_EQ(h.app().hovered_control(), &cover);
}

} // namespace tlw::test
