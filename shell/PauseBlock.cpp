/*
 * Builds the pause overlay's nodes on first entry and places them from fractions of the screen.
 * Pictures come through art(), which asks the UI art pack first, then searches the disk with
 * find_file(), and at last paints an icon into an image and turns it into a texture. layout() uses
 * the node pointers that build() sets, so it must not run before build(); on_enter() keeps that
 * order. The static helpers share no state with the overlay and work without one.
 */
#include "shell/PauseBlock.h"

#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "runtime/App.h"
#include "shell/Assets.h"
#include "shell/CachedArt.h"
#include "shell/I18n.h"
#include "shell/RoundedPanel.h"
#include "shell/UiSkin.h"

#include <algorithm>
#include <cmath>

namespace tlw {

namespace {

// The painter's canvas: a picture and the primitives the glyphs are made of.
// Every primitive replaces the pixels it covers with one colour.
class IconPainter {
public:
    explicit IconPainter(Image& image, Color color)
        : m_image(image)
        , m_color(color)
    {
    }

    // Pixels with x0 <= x < x1 and y0 <= y < y1.
    void rect(int x0, int x1, int y0, int y1)
    {
        // The limits are cut to the image, so a rectangle partly outside paints only its inner
        // part, and a reversed range paints nothing.
        for (int y = std::max(0, y0); y < std::min(m_image.height(), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(m_image.width(), x1); ++x)
                m_image.set_pixel(x, y, m_color);
    }

    void dot(Vec2 c, float r)
    {
        // The box is one pixel wider on each side than the truncated radius needs, so no covered
        // pixel is missed; the distance test on pixel centres decides. Centre 64 with r 6.5 scans
        // x from 56 to 71.
        int x0 = static_cast<int>(c.x - r) - 1, x1 = static_cast<int>(c.x + r) + 1;
        int y0 = static_cast<int>(c.y - r) - 1, y1 = static_cast<int>(c.y + r) + 1;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (std::hypot(x + 0.5f - c.x, y + 0.5f - c.y) <= r)
                    m_image.set_pixel(x, y, m_color);
    }

    void line(Vec2 a, Vec2 b, float width)
    {
        // The + 1 keeps n at 1 or more, so a line of no length does not divide by zero, and keeps
        // neighbouring dots less than a pixel apart. From (45, 45) to (83, 83) the length is 53.7,
        // so n is 54 and 55 dots are drawn.
        int n = static_cast<int>(std::hypot(b.x - a.x, b.y - a.y)) + 1;
        for (int i = 0; i <= n; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(n);
            dot({ a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t }, width / 2);
        }
    }

    // Degrees from +x toward +y (clockwise on screen), one dot per degree.
    void arc(Vec2 c, float r, float width, float from, float to)
    {
        // Both ends get a dot: 20 to 320 gives 301. At radius 21 one degree is about 0.37 pixels,
        // so the dots merge into a smooth stroke.
        int k = static_cast<int>(to - from) + 1;
        for (int i = 0; i < k; ++i) {
            double a = (from + i) * 3.14159265358979323846 / 180.0;
            dot({ c.x + static_cast<float>(std::cos(a)) * r, c.y + static_cast<float>(std::sin(a)) * r }, width / 2);
        }
    }

    // Pixels whose centre lies inside the triangle or on an edge.
    void triangle(Vec2 a, Vec2 b, Vec2 c)
    {
        // Twice the signed area of the triangle p, u, v: its sign tells on which side of the edge
        // the point lies, and 0 means on the edge's line.
        auto s = [](Vec2 p, Vec2 u, Vec2 v) { return (p.x - v.x) * (u.y - v.y) - (u.x - v.x) * (p.y - v.y); };
        int x0 = static_cast<int>(std::min({ a.x, b.x, c.x })), x1 = static_cast<int>(std::max({ a.x, b.x, c.x }));
        int y0 = static_cast<int>(std::min({ a.y, b.y, c.y })), y1 = static_cast<int>(std::max({ a.y, b.y, c.y }));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                Vec2 p { x + 0.5f, y + 0.5f };
                float d1 = s(p, a, b), d2 = s(p, b, c), d3 = s(p, c, a);
                // Both signs are tested so that the corners may be given in either turning order.
                // For the "play" triangle the pixel centre (60.5, 64.5) gives -442, -850 and -892:
                // no mixed signs, so it is painted.
                bool negative = d1 < 0 || d2 < 0 || d3 < 0;
                bool positive = d1 > 0 || d2 > 0 || d3 > 0;
                if (!(negative && positive))
                    m_image.set_pixel(x, y, m_color);
            }
        }
    }

private:
    // Held by reference: the image must outlive the painter.
    Image& m_image;
    Color m_color;
};

// Rounds to the nearest step instead of cutting off: 0.93 gives 237.15, so 237. Values outside 0
// to 1 are clamped first, which keeps the cast in range.
uint8_t channel(float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

// Coordinates are pixels of a 128 x 128 image with its centre at (64, 64); they do not scale with
// ICON_PX. An unknown glyph name paints nothing and leaves a plain disc.
void paint_glyph(IconPainter& p, std::string_view glyph)
{
    if (glyph == "x") {
        p.line({ 45, 45 }, { 83, 83 }, 13);
        p.line({ 83, 45 }, { 45, 83 }, 13);
    } else if (glyph == "pause") {
        p.rect(49, 61, 40, 88);
        p.rect(67, 79, 40, 88);
    } else if (glyph == "home") {
        p.line({ 40, 66 }, { 64, 43 }, 12);
        p.line({ 64, 43 }, { 88, 66 }, 12);
        p.rect(53, 75, 64, 88);
    } else if (glyph == "redo") {
        // The ring stays open for 60 degrees at the right, from 320 round to 20; the triangle is
        // the arrow head at its top.
        p.arc({ 64, 68 }, 21, 10, 20, 320);
        p.triangle({ 64, 34 }, { 64, 58 }, { 42, 46 });
    } else if (glyph == "menu") {
        p.rect(44, 84, 44, 54);
        p.rect(44, 84, 61, 71);
        p.rect(44, 84, 78, 88);
    } else if (glyph == "play") {
        p.triangle({ 52, 38 }, { 52, 90 }, { 94, 64 });
    } else if (glyph == "skip") {
        p.triangle({ 46, 40 }, { 46, 88 }, { 78, 64 });
        p.rect(80, 90, 40, 88);
    }
}

} // namespace

PauseBlock::PauseBlock()
    : Node("PauseBlock")
{
    // The button that ends the pause is a child of this node, so the node has to go on working
    // while the app is paused.
    set_pause_mode(PauseMode::KEEP_RUNNING);
}

Vec2 PauseBlock::screen_size() { return { float(App::DESIGN_WIDTH), float(App::DESIGN_HEIGHT) }; }

void PauseBlock::on_enter()
{
    build();
    layout(screen_size());
}

void PauseBlock::build()
{
    // Entering the tree again must not add a second set of children; only the layout is then
    // repeated.
    if (m_built)
        return;
    m_built = true;
    App& tree = *app();

    // 0.5 * 255 is 127.5, which rounds to an alpha of 128.
    scrim = &add<SolidRect>("Scrim", Color { 0, 0, 0, static_cast<uint8_t>(std::lround(SCRIM_ALPHA * 255)) });
    scrim->set_pointer_policy(PointerPolicy::IGNORE);

    build_panel();

    label = &add<Label>("PauseText", I18n::text(tree, TEXT_KEY, TEXT_FALLBACK));
    label->set_pointer_policy(PointerPolicy::IGNORE);
    label->set_align(HAlign::CENTER, VAlign::CENTER);
    label->set_wrap(true);
    label->set_text_color({ 255, 255, 255, 255 });
    label->set_shadow({ 3, 4 }, { 0, 0, 0, 115 });

    play_btn = &add<IconButton>("PlayButton");
    play_btn->set_normal_texture(art(tree, PLAY_ART, "play").texture);
    play_btn->pressed.connect(lifetime(), [this] { resumed.emit(); });
}

void PauseBlock::build_panel()
{
    App& tree = *app();
    panel = &add<Control>("Panel");
    panel->set_pointer_policy(PointerPolicy::STOP);
    // The first candidate that yields a control wins and ends the method. If nine_patch() gives
    // null the next candidate is tried, and the drawn panel is reached only when all have failed.
    for (auto [category, name] : PANEL_ART) {
        std::string cat(category), nm(name);
        if (!UiSkin::tex(tree, cat, nm))
            continue;
        nlohmann::json border = UiSkin::entry(tree, cat, nm).value("border", nlohmann::json::object());
        // One margin above 0 is enough to choose the nine-patch, which stretches without
        // distorting the corners. Missing, non-numeric or zero margins all lead to plain scaling.
        bool has_margins = false;
        for (const char* side : { "x", "y", "z", "w" })
            has_margins |= border.is_object() && border.contains(side) && border[side].is_number()
                && border[side].get<double>() > 0;
        std::unique_ptr<Control> art_panel;
        if (has_margins)
            art_panel = UiSkin::nine_patch(tree, cat, nm);
        else
            art_panel = std::make_unique<ImageRect>("PanelArt", UiSkin::tex(tree, cat, nm), StretchMode::SCALE);
        if (art_panel) {
            // layout() tells the panel's parts apart by name, so both kinds of art get the same
            // one; it falls in the branch that fills the whole panel.
            art_panel->set_name("PanelArt");
            art_panel->set_pointer_policy(PointerPolicy::IGNORE);
            panel->add_child(std::move(art_panel));
            return;
        }
    }
    // Drawn: a soft shadow, the rim and the cream face.
    for (auto [name, color, radius] : { std::tuple { "PanelShadow", PANEL_SHADOW_COLOR, PANEL_RADIUS + PANEL_SHADOW },
             std::tuple { "PanelRim", RIM, PANEL_RADIUS },
             std::tuple { "PanelFace", CREAM, PANEL_RADIUS - PANEL_BORDER } }) {
        // The radii are 68, 56 and 42. They change by the same 12 and 14 pixels by which layout()
        // grows the shadow and shrinks the face, so the curves stay concentric. The order of
        // adding matters too: the face has to cover the rim except for its edge.
        auto& part = panel->add<RoundedPanel>(name, color, radius);
        part.set_pointer_policy(PointerPolicy::IGNORE);
    }
}

void PauseBlock::layout(Vec2 screen)
{
    m_laid_out_for = screen;
    float w = screen.x, h = screen.y;
    scrim->set_rect({ 0, 0, w, h });
    Rect panel_rect { PANEL_RECT.x * w, PANEL_RECT.y * h, PANEL_RECT.w * w, PANEL_RECT.h * h };
    panel->set_rect(panel_rect);
    for (auto& child : panel->children()) {
        auto* part = dynamic_cast<Control*>(child.get());
        if (!part)
            continue;
        // Rectangles here are relative to the panel's corner. The shadow is shifted down by 4, so
        // it shows 12 pixels at the sides, 8 above and 16 below.
        if (part->name() == "PanelShadow")
            part->set_rect({ -PANEL_SHADOW, -PANEL_SHADOW + 4, panel_rect.w + 2 * PANEL_SHADOW, panel_rect.h + 2 * PANEL_SHADOW });
        else if (part->name() == "PanelFace")
            part->set_rect({ PANEL_BORDER, PANEL_BORDER, panel_rect.w - 2 * PANEL_BORDER, panel_rect.h - 2 * PANEL_BORDER });
        else
            part->set_rect({ 0, 0, panel_rect.w, panel_rect.h });
    }
    label->set_rect({ TEXT_RECT.x * w, TEXT_RECT.y * h, TEXT_RECT.w * w, TEXT_RECT.h * h });
    // The fraction is cut off: a height of 1080 gives 62.64, so 62.
    int font_size = static_cast<int>(h * TEXT_SIZE_RATIO);
    Theme theme;
    theme.font_size = font_size;
    // With an error code the call does not throw; on failure it gives an empty path.
    std::error_code ec;
    std::optional<FontFace> bold = Assets::bold_font(std::filesystem::absolute(AppFolders::resources(), ec));
    if (bold) {
        theme.font = *bold;
        label->set_theme(theme);
        // The outline has the text's own white, so it thickens the letters. The bold font needs
        // little; without it a wider outline makes up for the missing weight. At font size 62 the
        // widths are 2 and 6.
        label->set_outline(std::max(2, static_cast<int>(font_size * 0.04)), { 255, 255, 255, 255 });
    } else {
        label->set_theme(theme);
        label->set_outline(std::max(4, static_cast<int>(font_size * 0.1)), { 255, 255, 255, 255 });
    }
    label->set_text_color({ 255, 255, 255, 255 });
    // Taking the shorter side keeps the button square and on screen. For 1920 x 1080 the side is
    // 432 and the top left corner is (744, 561.6).
    float side = PLAY_BTN_SCALE * std::min(w, h);
    play_btn->set_rect({ PLAY_CENTER.x * w - side / 2, PLAY_CENTER.y * h - side / 2, side, side });
}

std::string PauseBlock::find_file(const std::string& root, const std::string& name)
{
    auto first_level = Files::list(root);
    if (!first_level)
        return "";
    auto folders_of = [](const std::vector<FileEntry>& entries) {
        std::vector<std::string> names;
        for (const auto& e : entries)
            if (e.is_folder)
                names.push_back(e.name);
        // Sorted so that the file found does not depend on the order in which the system lists
        // folders.
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> folders;
    // Each folder is followed by its own sub-folders before the next one: A, A/x, B. The root
    // itself is not in the list, so pictures lying directly in it are not found. A folder that
    // cannot be listed still counts, only without sub-folders.
    for (const std::string& top : folders_of(*first_level)) {
        std::string folder = root + "/" + top;
        folders.push_back(folder);
        if (auto second = Files::list(folder))
            for (const std::string& sub : folders_of(*second))
                folders.push_back(folder + "/" + sub);
    }
    // The folder outranks the extension: A/name.jpg is taken before B/name.png.
    for (const std::string& folder : folders)
        for (const char* ext : { ".png", ".jpg" })
            if (std::string file = folder + "/" + name + ext; Files::is_file(file))
                return file;
    return "";
}

std::shared_ptr<Texture> PauseBlock::find_tex(App& app, const std::string& name)
{
    std::string file = find_file(UiSkin::root_dir(app), name);
    return file.empty() ? nullptr : CachedArt::load(app, file);
}

Image PauseBlock::icon_image(std::string_view glyph, IconBase base)
{
    Image image(ICON_PX, ICON_PX);
    // 58.88 pixels, which leaves a margin of about 5 around the disc. Pixels beyond it are not
    // written.
    const float radius = ICON_PX * 0.46f;
    const float center = ICON_PX / 2.0f;
    uint8_t alpha = channel(base.a);
    for (int y = 0; y < ICON_PX; ++y) {
        for (int x = 0; x < ICON_PX; ++x) {
            float d = std::hypot(x + 0.5f - center, y + 0.5f - center);
            if (d > radius)
                continue;
            // The outer 7 pixels form a rim at 65 % of the base colour.
            if (d > radius - 7) {
                image.set_pixel(x, y, { channel(base.r * 0.65f), channel(base.g * 0.65f), channel(base.b * 0.65f), alpha });
            } else {
                // Mixes in white, 28 % at the top row and fading to almost none at the bottom. At
                // y = 64, k is 0.14, so a green of 0.52 becomes 0.587, stored as 150.
                float k = 0.28f * (1.0f - static_cast<float>(y) / ICON_PX);
                auto light = [k](float c) { return channel(c + (1 - c) * k); };
                image.set_pixel(x, y, { light(base.r), light(base.g), light(base.b), alpha });
            }
        }
    }
    // The glyph comes last because it overwrites the disc. It does not blend, so its pixels keep
    // the alpha of GLYPH_COLOR.
    IconPainter painter(image, GLYPH_COLOR);
    paint_glyph(painter, glyph);
    return image;
}

std::shared_ptr<Texture> PauseBlock::icon_tex(App& app, std::string_view glyph, IconBase base)
{
    // A texture needs a canvas, so without one the result is null, and art() can then return a
    // null texture as well.
    if (!app.canvas())
        return nullptr;
    auto made = Texture::from_image(*app.canvas(), icon_image(glyph, base));
    return made ? *made : nullptr;
}

PauseBlock::Art PauseBlock::art(App& app, std::span<const Candidate> candidates, std::string_view glyph)
{
    for (auto [category, name] : candidates) {
        std::string cat(category), nm(name);
        if (auto texture = UiSkin::tex(app, cat, nm))
            return { texture, UiSkin::file_path(app, cat, nm) };
    }
    // Only the first candidate's name is searched on disk. The test also guards front(), which
    // must not be called on an empty span. A file that is found but does not load falls through to
    // the painted glyph.
    if (!candidates.empty()) {
        std::string file = find_file(UiSkin::root_dir(app), std::string(candidates.front().second));
        if (!file.empty())
            if (auto texture = CachedArt::load(app, file))
                return { texture, file };
    }
    return { icon_tex(app, glyph), "" };
}

} // namespace tlw
