/*
 * Builds four labels on the first entry and keeps the last of them in step with the sensor
 * source's count of present users. Entering also starts the timed test run, a task that waits,
 * saves a screenshot and quits the app. Drawing paints the panel and reads the joints from the
 * source again on each call, so it does not depend on the count that the update stores.
 */
#include "app/PlaceholderScreen.h"

#include "runtime/App.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "sensing/ZysbSource.h"
#include "shell/Assets.h"
#include "shell/I18n.h"

namespace tlw {

// The base class gets the key first; only then is the string moved into the member.
PlaceholderScreen::PlaceholderScreen(std::string key, bool test_mode)
    : Control(key)
    , m_key(std::move(key))
    , m_test_mode(test_mode)
{
    set_size({ App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    set_pointer_policy(PointerPolicy::IGNORE);
}

void PlaceholderScreen::on_enter()
{
    // A second entry would add the labels again and, in test mode, start a second timed run.
    if (m_started)
        return;
    m_started = true;
    App& tree = *app();
    const Color light { 241, 250, 238, 255 };
    auto& name = add<Label>("name", m_key);
    name.set_rect({ 480, 360, 960, 140 });
    name.set_font_size(96);
    name.set_text_color(light);
    name.set_align(HAlign::CENTER, VAlign::CENTER);
    auto& note = add<Label>("note", I18n::text(tree, "placeholder/not_ready", "這個畫面即將推出"));
    note.set_rect({ 480, 540, 960, 70 });
    note.set_text_color(light);
    note.set_align(HAlign::CENTER, VAlign::CENTER);
    auto& leave = add<Label>("leave", I18n::text(tree, "placeholder/leave", "按 ESC 離開"));
    leave.set_rect({ 480, 640, 960, 60 });
    leave.set_font_size(28);
    leave.set_text_color(light);
    leave.set_align(HAlign::CENTER, VAlign::CENTER);
    m_players = &add<Label>("players", "");
    m_players->set_rect({ 480, 700, 960, 50 });
    m_players->set_font_size(28);
    m_players->set_text_color(light);
    m_players->set_align(HAlign::CENTER, VAlign::CENTER);
    // The stored count starts at -1, so even zero players counts as a change and the line gets its
    // text now.
    on_update(0);
    if (m_test_mode) {
        Log::info("[TLW] test mode: %s ends after %.0f s", m_key.c_str(), TEST_MODE_SECONDS);
        start(end_test_run());
    }
}

Task<void> PlaceholderScreen::end_test_run()
{
    co_await wait_seconds(TEST_MODE_SECONDS);
    // Without the assets service the screenshot is skipped, but the run still ends with code 0.
    if (auto* assets = app()->service<Assets>())
        co_await assets->shoot(m_key);
    app()->quit(0);
}

void PlaceholderScreen::on_update(double)
{
    if (!m_players)
        return;
    const int count = ZysbSource::for_node(*this).users_present_count();
    if (count == m_player_count)
        return;
    m_player_count = count;
    std::string text = I18n::text(*app(), "placeholder/players", "追蹤到的玩家：{0}");
    // A translation without the placeholder is shown as it stands.
    if (size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, std::to_string(count));
    m_players->set_text(text);
}

void PlaceholderScreen::on_draw(Canvas& canvas)
{
    canvas.fill_rect({ 0, 0, size().x, size().y }, Color::hex(0x1d3557));
    // This box and the next are nested with a 20-pixel margin, which leaves a light frame around
    // the blue panel.
    canvas.fill_rect({ 460, 290, 1000, 500 }, Color::hex(0xf1faee));
    canvas.fill_rect({ 480, 310, 960, 460 }, Color::hex(0x457b9d));
    for (const auto& person : ZysbSource::for_node(*this).multi_points())
        if (person)
            for (Vec2 joint : *person)
                canvas.fill_circle(joint, JOINT_DOT_RADIUS, JOINT_DOT_COLOR);
}

} // namespace tlw
