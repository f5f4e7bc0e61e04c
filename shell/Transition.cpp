#include "shell/Transition.h"

#include "platform/AppFolders.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "runtime/SolidRect.h"
#include "runtime/Tween.h"
#include "shell/CachedArt.h"
#include "shell/NormalisedFolder.h"
#include "shell/Paths.h"
#include "shell/ScreenRegistry.h"
#include "shell/UiSkin.h"

#include <algorithm>

namespace tlw {

Transition* Transition::play(App* app, const std::string& next_scene, bool fast)
{
    if (!app || !app->screen())
        return nullptr;
    auto& transition = app->layer(LAYER).add<Transition>();
    // The timings must be set before the cycle starts, because cover() reads cover_sec when it
    // creates its tweens.
    transition.set_fast(fast);
    transition.start(transition.run(next_scene));
    return &transition;
}

Transition::Transition()
    : Node("Transition")
{
}

void Transition::set_fast(bool fast)
{
    if (!fast)
        return;
    cover_sec = FAST_COVER_SEC;
    hold_sec = FAST_HOLD_SEC;
    uncover_sec = FAST_UNCOVER_SEC;
}

void Transition::on_enter() { build(); }

// Only the last result is returned without a folder check. With resources at /opt/app/resources,
// /opt/app/extracted_ui wins if it exists, else the answer is /opt/app/resources/extracted_ui.
std::string Transition::choose_art_root(const ArtRootSources& sources)
{
    if (!sources.skin_root.empty() && Files::is_folder(sources.skin_root))
        return sources.skin_root;
    if (!sources.data_base.empty()) {
        std::string folder = sources.data_base + "/extracted_ui";
        if (Files::is_folder(folder))
            return folder;
    }
    if (!sources.tlw_data.empty()) {
        std::string folder = normalised_folder(sources.tlw_data) + "/extracted_ui";
        if (Files::is_folder(folder))
            return folder;
    }
    std::string resources = normalised_folder(sources.resources.generic_string());
    std::string beside = std::filesystem::path(resources).parent_path().generic_string() + "/extracted_ui";
    if (Files::is_folder(beside))
        return beside;
    return resources + "/extracted_ui";
}

std::string Transition::art_root() const
{
    ArtRootSources sources;
    if (App* tree = app()) {
        sources.skin_root = UiSkin::root_dir(*tree);
        if (Paths* paths = tree->service<Paths>())
            sources.data_base = paths->data_base;
    }
    sources.tlw_data = Environment::get("TLW_DATA");
    std::error_code ec;
    sources.resources = std::filesystem::absolute(AppFolders::resources(), ec);
    return choose_art_root(sources);
}

// Null tells build() to use its substitute: a TEAL fill for the backdrop, a text label for the
// logo.
std::shared_ptr<Texture> Transition::art(const std::string& relative) const
{
    App* tree = app();
    std::string file = art_root() + "/" + relative;
    if (!tree || !Files::is_file(file))
        return nullptr;
    return CachedArt::load(*tree, file);
}

void Transition::build()
{
    // on_enter(), cover() and uncover() all call this, and the flag keeps a second call from
    // adding another curtain.
    if (m_built)
        return;
    m_built = true;
    curtain = &add<Control>("Curtain");
    // Parked one full height above the visible area until cover() moves it to the origin.
    curtain->set_rect({ 0, -H, W, H });
    curtain->set_pointer_policy(PointerPolicy::STOP);

    if (auto backdrop = art(BACKDROP_ART)) {
        auto& picture = curtain->add<ImageRect>("Backdrop", std::move(backdrop), StretchMode::SCALE);
        picture.set_size({ W, H });
        picture.set_pointer_policy(PointerPolicy::IGNORE);
    } else {
        auto& fill = curtain->add<SolidRect>("Backdrop", TEAL);
        fill.set_size({ W, H });
        fill.set_pointer_policy(PointerPolicy::IGNORE);
    }

    auto logo_texture = art(LOGO_ART);
    // Must be noted before the move below, which leaves logo_texture empty.
    bool has_logo = logo_texture != nullptr;
    logo = &curtain->add<ImageRect>("Logo", std::move(logo_texture), StretchMode::KEEP_ASPECT_CENTERED);
    // Placed by its centre, so that it scales about the rectangle's centre.
    logo->set_size(LOGO_RECT.size());
    // With LOGO_RECT the pivot is (800, 204) and the position (960, 612).
    logo->set_pivot(LOGO_RECT.size() * 0.5f);
    logo->set_position(LOGO_RECT.center());
    logo->set_pointer_policy(PointerPolicy::IGNORE);
    if (!has_logo) {
        auto& text = logo->add<Label>("LogoText", "Trillowen");
        text.set_size(LOGO_RECT.size());
        text.set_align(HAlign::CENTER, VAlign::CENTER);
        text.set_font_size(LOGO_TEXT_SIZE);
        text.set_text_color(LOGO_TEXT_COLOR);
        text.set_pointer_policy(PointerPolicy::IGNORE);
    }

    auto& byline = curtain->add<Label>("Byline", "@Quindrel");
    byline.set_rect({ 960 - 400, BYLINE_Y, 800, 60 });
    byline.set_align(HAlign::CENTER, VAlign::CENTER);
    byline.set_font_size(BYLINE_FONT);
    byline.set_text_color(BYLINE_COLOR);
    byline.set_pointer_policy(PointerPolicy::IGNORE);
}

// The tween is taken by value so that the coroutine holds its own reference across frames.
Task<void> Transition::wait_while_running(std::shared_ptr<Tween> tween)
{
    while (tween->is_running())
        co_await next_frame();
}

Task<void> Transition::cover()
{
    build();
    curtain->set_position({ 0, 0 });
    curtain->set_opacity(0);
    logo->set_scale({ LOGO_START_SCALE, LOGO_START_SCALE });
    auto fade = Tween::create(*curtain);
    fade->fade_to(1, cover_sec, { Curve::SINE, EaseMode::EASE_OUT });
    auto grow = Tween::create(*logo);
    grow->scale_to({ 1, 1 }, cover_sec * LOGO_GROW_FACTOR, { Curve::BACK, EaseMode::EASE_OUT });
    co_await wait_while_running(fade);
    // The logo outlasts the fade, 0.55 * 1.4 = 0.77 s by default, so `covered` waits for the logo.
    co_await wait_while_running(grow);
    if (!is_in_tree())
        co_return;
    // Set before the signal, so a listener that asks is_covered() gets true.
    m_is_covered = true;
    covered.emit();
}

Task<void> Transition::uncover()
{
    build();
    curtain->set_position({ 0, 0 });
    auto fade = Tween::create(*curtain);
    fade->fade_to(0, uncover_sec, { Curve::SINE, EaseMode::EASE_IN });
    co_await wait_while_running(fade);
    m_is_covered = false;
    if (is_in_tree())
        uncovered.emit();
}

// The name is taken by value because the coroutine outlives the caller's string. The default
// timings add up to about 0.77 + 1.1 + 0.65 = 2.52 s. An empty name runs the cycle without
// changing the screen.
Task<void> Transition::run(std::string next_scene)
{
    co_await cover();
    if (!is_in_tree())
        co_return;
    co_await wait_seconds(hold_sec);
    if (!is_in_tree())
        co_return;
    if (!next_scene.empty()) {
        auto* screens = app()->service<ScreenRegistry>();
        if (!screens || !screens->open(next_scene)) {
            Log::warn("[TLW] transition: cannot load %s", next_scene.c_str());
            scene_change_failed.emit(next_scene);
            co_return;
        }
        // Two frames pass with the curtain still closed before the fade-out begins.
        co_await next_frame();
        co_await next_frame();
    }
    if (!is_in_tree())
        co_return;
    co_await uncover();
    if (!is_in_tree())
        co_return;
    finished.emit();
    free_later();
}

} // namespace tlw
