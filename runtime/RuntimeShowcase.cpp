/*
 * Sets up a demo screen in two stages. The constructor builds the controls through build(), which
 * takes each placed control's rectangle from the slots() table by node name; on_enter() then adds
 * what depends on the running app: textures, music playback and the particle bursts. The node
 * names tie the stages together, since make_textures() and on_enter() find their nodes again by
 * the names build() gave them, so a renamed node must be renamed in the table and in those lookups
 * too. Once started, spawn_burst() keeps itself going with a one-second timer.
 */
#include "runtime/RuntimeShowcase.h"

#include "runtime/App.h"
#include "runtime/AudioPlayer.h"
#include "runtime/Button.h"
#include "runtime/GridContainer.h"
#include "runtime/HBox.h"
#include "runtime/ImageButton.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/LineEdit.h"
#include "runtime/Log.h"
#include "runtime/NinePatch.h"
#include "runtime/OptionMenu.h"
#include "runtime/Panel.h"
#include "runtime/ParticleBurst.h"
#include "runtime/ProgressBar.h"
#include "runtime/ScrollContainer.h"
#include "runtime/ShadedImage.h"
#include "runtime/Slider.h"
#include "runtime/SolidRect.h"
#include "runtime/Speech.h"
#include "runtime/SpinBox.h"
#include "runtime/Toggle.h"
#include "runtime/Tooltip.h"
#include "runtime/VBox.h"
#include "runtime/VideoPlayer.h"
#include "runtime/View3D.h"

#include <cmath>
#include <numbers>

namespace tlw {

namespace {

// Compares the names by their text, not by pointer, and takes the first match. The result points
// into the static table, so it stays valid after the call; a name without a slot gives null.
const ShowcaseSlot* slot(const char* name)
{
    for (auto& s : RuntimeShowcase::slots())
        if (std::string_view(s.name) == name)
            return &s;
    return nullptr;
}

// The name serves twice: as the node's name and as the key into the slot table. The other
// arguments go on to the node's constructor. A name with no slot leaves the node at the rectangle
// it was constructed with.
template<typename T, typename... Args>
T& placed(Node& parent, const char* name, Args&&... args)
{
    auto& node = parent.add<T>(name, std::forward<Args>(args)...);
    if (const ShowcaseSlot* s = slot(name))
        node.set_rect(s->rect);
    return node;
}

// A disc with a soft vertical shade: a picture for the shaders and image controls.
Image ball(int size, Color color)
{
    Image image(size, size);
    float r = size / 2.f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from the pixel's centre, which keeps the disc symmetrical: with size 64, r
            // is 32 and the first and last columns lie at -31.5 and +31.5.
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            if (dx * dx + dy * dy > r * r)
                continue;
            // Falls from almost 1 in the top row to just over 0.45 in the bottom one. For size 64
            // that is about 0.996 down to 0.454; as it stays below 1, the scaled channels below
            // still fit in a byte.
            float shade = 0.45f + 0.55f * (1 - (y + 0.5f) / float(size));
            image.set_pixel(x, y, { uint8_t(color.r * shade), uint8_t(color.g * shade), uint8_t(color.b * shade), 255 });
        }
    return image;
}

Image framed_square(int size, Color fill, Color edge, int border)
{
    // The image starts out filled with the edge colour, and the loop paints over the inside. With
    // size 64 and border 6, pixels 6 to 57 get the fill, a square of 52; a border of half the size
    // or more would leave just the edge colour.
    Image image(size, size, edge);
    for (int y = border; y < size - border; ++y)
        for (int x = border; x < size - border; ++x)
            image.set_pixel(x, y, fill);
    return image;
}

} // namespace

const std::vector<ShowcaseSlot>& RuntimeShowcase::slots()
{
    // Built once, on the first call, and constant from then on. References to it and pointers into
    // it, such as those from slot(), therefore stay good.
    static const std::vector<ShowcaseSlot> table = {
        { "title", { 40, 20, 900, 60 } },
        { "button", { 40, 100, 260, 80 } },
        { "toggle", { 320, 100, 260, 80 } },
        { "image_button", { 600, 100, 120, 80 } },
        { "image_rect", { 740, 100, 120, 80 } },
        { "nine_patch", { 880, 100, 200, 80 } },
        { "solid_rect", { 1100, 100, 120, 80 } },
        { "slider_vertical", { 1240, 100, 48, 360 } },
        { "progress", { 40, 200, 520, 40 } },
        { "slider", { 40, 260, 520, 48 } },
        { "spin_box", { 40, 330, 240, 64 } },
        { "option_menu", { 300, 330, 260, 64 } },
        { "line_edit", { 40, 420, 520, 64 } },
        { "password", { 40, 500, 520, 64 } },
        { "scroll", { 40, 590, 520, 300 } },
        { "panel", { 600, 200, 620, 120 } },
        { "speak_button", { 600, 340, 300, 80 } },
        { "grid", { 600, 490, 260, 130 } },
        { "hbox", { 600, 650, 260, 60 } },
        { "toon", { 920, 440, 200, 200 } },
        { "shine", { 900, 720, 320, 120 } },
        { "view3d", { 1320, 100, 560, 420 } },
        { "particles", { 1440, 600, 320, 320 }, false },
    };
    return table;
}

RuntimeShowcase::RuntimeShowcase(ShowcaseOptions options)
    : Node("showcase")
    , m_options(std::move(options))
{
    // The tree is built before the node enters an app, so build() may not rely on app(); what
    // needs the canvas waits for on_enter().
    build();
}

void RuntimeShowcase::build()
{
    // The background: the video when one is given, else a plain colour.
    auto& background = add<SolidRect>("background", BACKGROUND);
    background.set_rect({ 0, 0, float(App::DESIGN_WIDTH), float(App::DESIGN_HEIGHT) });
    background.set_pointer_policy(PointerPolicy::IGNORE);
    if (!m_options.video_path.empty()) {
        auto& video = add<VideoPlayer>("video");
        // A video that fails to open is simply not played. Its node stays in the tree, and the
        // plain rectangle added before it is there in either case.
        if (video.open(m_options.video_path))
            video.play();
    }

    auto& title = placed<Label>(*this, "title", "Runtime showcase");
    title.set_font_size(44);
    title.set_outline(2);

    auto& button = placed<Button>(*this, "button", "Button");
    Tooltip::attach(button, "A tooltip on any control");
    placed<Toggle>(*this, "toggle", "Toggle", true);
    placed<ImageButton>(*this, "image_button");
    placed<ImageRect>(*this, "image_rect");
    placed<NinePatch>(*this, "nine_patch");
    placed<SolidRect>(*this, "solid_rect", Color { 230, 120, 40, 255 });

    auto& vertical = placed<Slider>(*this, "slider_vertical", Orientation::VERTICAL);
    vertical.set_value(70);
    auto& progress = placed<ProgressBar>(*this, "progress");
    progress.set_value(0.6);
    progress.set_border(2, { 255, 255, 255, 200 });
    auto& slider = placed<Slider>(*this, "slider");
    slider.set_range(0, 10);
    slider.set_value(4);
    // The slider's range of 0 to 10 becomes 0 to 1 for the bar, so 4 would give 0.4. Connected
    // after set_value(4), so the bar keeps its own 0.6 until the slider next changes. The bar is
    // captured by reference and has to outlive the connection.
    slider.value_changed.connect(lifetime(), [&progress](double v) { progress.set_value(v / 10); });

    auto& spin = placed<SpinBox>(*this, "spin_box");
    spin.set_range(0, 50);
    spin.set_value(12);
    spin.set_suffix(" reps");
    auto& menu = placed<OptionMenu>(*this, "option_menu");
    menu.set_items({ "English", "中文", "日本語", "ไทย", "粵語" });
    menu.set_selected(0);
    Tooltip::attach(menu, "Pick a language");

    auto& edit = placed<LineEdit>(*this, "line_edit", "Your name");
    edit.set_text("Trillowen");
    auto& password = placed<LineEdit>(*this, "password", "Password");
    password.set_masked(true);
    password.set_text("secret");

    auto& scroll = placed<ScrollContainer>(*this, "scroll");
    // The column goes into content(), not into the container itself, since it is content() that
    // moves with the scroll offset. Ten rows of 70 with nine gaps of 8 need 772 pixels against the
    // slot's height of 300, which leaves something to scroll.
    auto& column = scroll.content().add<VBox>("scroll_column");
    column.set_separation(8);
    for (int i = 1; i <= 10; ++i) {
        auto& row = column.add<Button>(strf("scroll_item_%d", i), strf("Exercise %d", i));
        row.set_size({ 480, 70 });
    }

    auto& panel = placed<Panel>(*this, "panel");
    panel.set_border(2, { 255, 255, 255, 120 });
    auto& panel_text = panel.add<Label>("panel_text", "A panel holding a wrapped label: every control and medium on one canvas.");
    // Relative to the panel, whose slot is 620 by 120: this leaves 16 pixels free at the left and
    // right (16 + 588 + 16) and 12 above and below.
    panel_text.set_rect({ 16, 12, 588, 96 });
    panel_text.set_wrap(true);
    panel_text.set_font_size(26);

    auto& speak = placed<Button>(*this, "speak_button", "Speak");
    // The service is looked up at each press, not while building, when there may be no app yet. No
    // app, no service and a refused speak() all end in the same log line.
    speak.pressed.connect(lifetime(), [this] {
        Speech* speech = app() ? app()->service<Speech>() : nullptr;
        SpeakOptions options;
        options.interrupt = true;
        if (!speech || !speech->speak("Hello from the runtime showcase.", options))
            Log::info("[Showcase] no speech here");
    });

    auto& grid = placed<GridContainer>(*this, "grid", 3);
    grid.set_gaps(10, 10);
    for (int i = 0; i < 6; ++i) {
        // Both ramps stay within a byte: at i = 5 they reach 60 + 150 = 210 and 220 - 125 = 95.
        // More cells would need smaller steps, as 255 is passed at i = 7. Six cells of 80 by 60 in
        // three columns with gaps of 10 fill the slot's 260 by 130 exactly.
        auto& cell = grid.add<SolidRect>(strf("grid_cell_%d", i), Color { uint8_t(60 + 30 * i), 160, uint8_t(220 - 25 * i), 255 });
        cell.set_size({ 80, 60 });
    }
    auto& row = placed<HBox>(*this, "hbox");
    row.set_separation(10);
    for (int i = 0; i < 3; ++i) {
        auto& cell = row.add<SolidRect>(strf("hbox_cell_%d", i), Color { 200, uint8_t(80 + 60 * i), 120, 255 });
        cell.set_size({ 80, 60 });
    }

    // Both shaded pictures are handed over as plain images, not as textures, so they can be set up
    // here without a canvas.
    placed<ShadedImage>(*this, "toon", ball(128, { 90, 200, 120, 255 }), toon_shader(4));
    auto& shine = placed<ShadedImage>(*this, "shine", framed_square(160, { 200, 150, 40, 255 }, { 120, 80, 10, 255 }, 8),
        shine_shader(1.5, 40));
    shine.set_animated(true);

    auto& view = placed<View3D>(*this, "view3d");
    view.set_background({ 12, 14, 20, 255 });
    view.set_interactive(true);
    view.camera().set_orbit(0.6f, 0.35f, 6);
    // The two lines cross at (0, -1, 0), where the cylinder stands. Its top at 0.4 reaches into
    // the first sphere, whose lowest point is 0.8 - 0.5 = 0.3, so no gap shows between them.
    view.add_line({ -2, -1, 0 }, { 2, -1, 0 }, 4, { 200, 200, 200, 255 });
    view.add_line({ 0, -1, -2 }, { 0, -1, 2 }, 4, { 200, 200, 200, 255 });
    view.add_cylinder({ 0, -1, 0 }, { 0, 0.4f, 0 }, 0.15f, { 220, 200, 80, 255 });
    view.add_sphere({ 0, 0.8f, 0 }, 0.5f, { 220, 80, 80, 255 });
    view.add_sphere({ 1.2f, 0, -0.8f }, 0.4f, { 80, 120, 230, 255 });

    // The node exists just when a stream was given, and on_enter() uses its presence as the sign
    // that there is music. Playback starts there, not here.
    if (m_options.music) {
        auto& music = add<AudioPlayer>("music", AudioRoute::MUSIC);
        music.set_stream(m_options.music);
        music.set_loop(true);
        music.set_volume_db(-12);
    }
}

// Fills in the three controls that build() left without a picture. Each is looked up by name and
// skipped if not found.
void RuntimeShowcase::make_textures()
{
    Canvas* canvas = app() ? app()->canvas() : nullptr;
    if (!canvas)
        return; // headless: nothing is drawn
    // Turns a failed upload into a null texture, so the setters below are called in both cases.
    auto texture = [canvas](const Image& image) -> std::shared_ptr<Texture> {
        auto made = Texture::from_image(*canvas, image);
        return made ? *made : nullptr;
    };
    if (auto* b = find_as<ImageButton>("image_button")) {
        b->set_normal_texture(texture(framed_square(64, { 70, 140, 220, 255 }, { 250, 250, 250, 255 }, 6)));
        b->set_pressed_texture(texture(framed_square(64, { 40, 90, 160, 255 }, { 250, 250, 250, 255 }, 6)));
    }
    if (auto* r = find_as<ImageRect>("image_rect"))
        r->set_texture(texture(ball(64, { 240, 200, 60, 255 })));
    if (auto* n = find_as<NinePatch>("nine_patch")) {
        n->set_texture(texture(framed_square(48, { 50, 60, 90, 255 }, { 160, 200, 255, 255 }, 8)));
        // The margins of 12 are wider than the 8-pixel edge, so the whole frame lies in the parts
        // that keep their size, and what stretches is plain fill.
        n->set_margins({ 12, 12, 12, 12 });
    }
}

void RuntimeShowcase::spawn_burst()
{
    // Used below without a null check, so the table must keep its "particles" entry.
    const ShowcaseSlot* s = slot("particles");
    ParticleSettings settings;
    settings.amount = 48;
    settings.lifetime = 1.2;
    settings.lifetime_randomness = 0.3;
    settings.speed_min = 40;
    settings.speed_max = 110;
    settings.gravity = { 0, 30 };
    settings.spread = std::numbers::pi_v<float>;
    settings.size = 22;
    // Counts the burst as well as seeding it: the first gets 1, the next 2, so the bursts differ
    // while each showcase goes through the same series. The raised count also tells on_enter()
    // that the chain is running.
    settings.seed = ++m_bursts;
    auto& burst = add<ParticleBurst>("particles", settings);
    burst.set_position(s->rect.center());
    // Each burst schedules the next, so one call starts an endless chain and a second call from
    // elsewhere would start another beside it.
    after(1.0, [this] { spawn_burst(); });
}

// Textures are made afresh on every entry, since the canvas is first sure to be looked up here.
// The app is asked for its Audio service only once a music node has been found.
void RuntimeShowcase::on_enter()
{
    make_textures();
    if (auto* music = find_as<AudioPlayer>("music"); music && app()->service<Audio>())
        music->play();
    // Guards against a second chain of bursts when the node enters again.
    if (m_bursts == 0)
        spawn_burst();
}

} // namespace tlw
