/*
 * Runs one screen change from request to removal. on_enter() builds the panel and requests the
 * target; on_update() then drives the phases: 0 polls the load, 1 waits until the target is the
 * current screen, 2 means removal has been asked for. Each path to a new screen sets phase 1
 * before it changes the screen, and the time limit covers both waiting phases.
 */
#include "shell/SceneLoader.h"

#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "runtime/Log.h"
#include "shell/DirectArt.h"
#include "shell/I18n.h"
#include "shell/RoundedPanel.h"
#include "shell/ScreenRegistry.h"
#include "shell/UiSkin.h"

#include <algorithm>
#include <cassert>

namespace tlw {

namespace {

// Stands in when the app has no screen registry: every request is refused
// and nothing can be built, so the time limit ends the loader.
class NoScreens : public ScreenLoads {
public:
    bool request(const std::string&) override { return false; }
    ScreenLoadStatus status(const std::string&) override { return {}; }
    std::unique_ptr<Node> take(const std::string&) override { return nullptr; }
    std::unique_ptr<Node> make(const std::string&) override { return nullptr; }
};

} // namespace

SceneLoader& SceneLoader::go(App& tree, const std::string& path, const std::string& title_text, ScreenLoads* loads)
{
    // The service may be absent too; the null pointer then goes on to the constructor, which puts
    // NoScreens in its place.
    if (!loads)
        loads = tree.service<ScreenRegistry>();
    std::string title = title_text.empty() ? I18n::tr(tree, "boot/loading") : title_text;
    return tree.layer(LAYER).add<SceneLoader>(path, std::move(title), loads);
}

// m_loads may refer to the object held by m_no_screens, so m_no_screens has to stay declared
// before it: members are initialised in the order of declaration.
SceneLoader::SceneLoader(std::string target, std::string title, ScreenLoads* loads)
    : Control("scene_loader")
    , m_target(std::move(target))
    , m_title(std::move(title))
    , m_no_screens(loads ? nullptr : std::make_unique<NoScreens>())
    , m_loads(loads ? *loads : *m_no_screens)
{
    set_pause_mode(PauseMode::KEEP_RUNNING);
    set_pointer_policy(PointerPolicy::STOP);
    set_size({ static_cast<float>(App::DESIGN_WIDTH), static_cast<float>(App::DESIGN_HEIGHT) });
}

void SceneLoader::on_enter()
{
    // Entering the tree again must not build a second panel or repeat the request.
    if (m_started)
        return;
    m_started = true;
    // Comes first because set_percent() shows its value only on a bar that exists.
    build_panel();
    set_percent(3);
    if (!m_loads.request(m_target)) {
        Log::warn("[SceneLoader] threaded request failed, direct load: %s", m_target.c_str());
        // Set before the change so that on_update() does not ask for the status of a load that was
        // never accepted.
        m_phase = 1;
        change_directly();
    }
}

void SceneLoader::build_panel()
{
    App& tree = *app();
    std::string root = UiSkin::root_dir(tree);
    float px = (App::DESIGN_WIDTH - PANEL_W) / 2, py = (App::DESIGN_HEIGHT - PANEL_H) / 2;
    auto& panel = add<RoundedPanel>("panel", Color { 255, 248, 238, 245 }, 28.0f);
    panel.set_rect({ px, py, PANEL_W, PANEL_H });
    panel.set_pointer_policy(PointerPolicy::IGNORE);

    // The spinner is optional: without the picture m_spinner stays null, and on_update() checks
    // for that.
    if (auto art = DirectArt::load(tree, root + "/Sprite/loading.png")) {
        m_spinner = &panel.add<ImageRect>("spinner", art);
        // Turns about its centre: the pivot is the middle, placed at the position.
        m_spinner->set_size({ 96, 96 });
        m_spinner->set_pivot({ 48, 48 });
        m_spinner->set_position({ PANEL_W / 2, 40 + 48 });
        m_spinner->set_pointer_policy(PointerPolicy::IGNORE);
    }
    auto& title = panel.add<Label>("title", m_title);
    title.set_rect({ 20, 150, PANEL_W - 40, 64 });
    title.set_font_size(44);
    title.set_align(HAlign::CENTER, VAlign::CENTER);

    auto frame = DirectArt::load(tree, root + "/GameRoom/LoadingProgressBG.png");
    // The fill is loaded only when its frame exists, so a fill never appears alone.
    auto fill = frame ? DirectArt::load(tree, root + "/GameRoom/LoadingProgressBGFill.png") : nullptr;
    m_bar = &panel.add<LoadingBar>("bar", frame, fill, LoadingBarLook { { 560, 104 }, { 538, 58 }, { 560, 32 } });
    // The height depends on which look the bar has taken, so it is asked after construction. A bar
    // 560 wide starts at x = 150.
    float bar_y = m_bar->is_art() ? 226.0f : 262.0f;
    m_bar->set_position({ (PANEL_W - m_bar->size().x) / 2, bar_y });

    m_message = &panel.add<Label>("message", I18n::tr(tree, "loader/loading_scene"));
    m_message->set_rect({ 20, 350, PANEL_W - 40, 48 });
    m_message->set_font_size(28);
    m_message->set_align(HAlign::CENTER, VAlign::CENTER);
}

// Valid only after on_enter() has built the panel; before that m_message is null.
const std::string& SceneLoader::message() const { return m_message->text(); }

void SceneLoader::set_percent(double percent)
{
    m_percent = std::clamp(percent, 0.0, 100.0);
    if (m_bar)
        m_bar->set_value(m_percent);
}

void SceneLoader::change_directly()
{
    // When no screen can be made nothing changes, and the loader waits in phase 1 for its time
    // limit.
    if (auto screen = m_loads.make(m_target))
        app()->change_screen(std::move(screen));
}

bool SceneLoader::target_is_current() const
{
    Node* current = app() ? app()->screen() : nullptr;
    // The comparison is by node name, so a screen has to carry its key as its name; otherwise the
    // loader stays until the time limit.
    return current && current->name() == m_target;
}

void SceneLoader::on_update(double dt)
{
    if (m_spinner)
        m_spinner->set_rotation(m_spinner->rotation() + static_cast<float>(3.2 * dt));
    m_elapsed += dt;
    if (m_phase == 0) {
        ScreenLoadStatus status = m_loads.status(m_target);
        if (status.state == ScreenLoadState::LOADING) {
            // A load that reports no fraction leaves the bar where it is. A fraction of 0.5 shows
            // 40 %.
            if (status.fraction)
                set_percent(*status.fraction * 80.0);
        } else if (status.state == ScreenLoadState::LOADED) {
            set_percent(85);
            m_message->set_text(I18n::tr(*app(), "loader/building"));
            m_phase = 1;
            // A finished load may still give no screen; the target is then built directly.
            if (auto screen = m_loads.take(m_target))
                app()->change_screen(std::move(screen));
            else
                change_directly();
        } else {
            // Any state other than loading or loaded, a failure for example, ends the polling and
            // tries the direct way once.
            m_phase = 1;
            change_directly();
        }
    } else if (m_phase == 1) {
        if (target_is_current()) {
            set_percent(99);
            // Counts the frames on which the target is current: the first shows 99 %, the second
            // removes the loader.
            if (++m_frames_after >= 2) {
                m_phase = 2;
                free_later();
                return;
            }
        }
    }
    // The time counts from the loader's first update, not from the start of a phase. Phase 2 is
    // left out so that removal is not asked for twice.
    if (m_phase < 2 && m_elapsed >= TIME_LIMIT) {
        Log::warn("[SceneLoader] %s did not open within %.0f s; removing the loading panel", m_target.c_str(),
            TIME_LIMIT);
        m_phase = 2;
        free_later();
    }
}

void SceneLoader::on_draw(Canvas& canvas)
{
    // Dims the whole screen behind the panel to about 45 % black.
    canvas.fill_rect({ 0, 0, size().x, size().y }, Color { 0, 0, 0, 115 });
}

bool SceneLoader::on_gui_input(const InputEvent& event)
{
    (void)event;
    return true; // nothing under the loader can be touched
}

} // namespace tlw
