/*
 * Gives the app its base look and its quit and full-screen keys, and turns files into textures,
 * audio streams and screenshots. The constructor picks the font, lays the theme under the overlay
 * layers and the current screen, and subscribes to unhandled input; update() then themes a screen
 * when it replaces the last one. Textures share one map keyed by path, while audio streams are
 * opened afresh on each call. Taking a screenshot is a coroutine that waits for a frame, so the
 * name and folder are dealt with before the wait.
 */
#include "shell/Assets.h"

#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "shell/Paths.h"
#include "shell/QuitRequestable.h"
#include "platform/SafeName.h"

#include <SDL.h>

namespace tlw {

namespace {

// The overlay layers of the app, themed when Assets starts.
constexpr int THEMED_LAYERS[] = { 8, 10, 11, 12, 90, 95 };

Image image_of(const FrameCapture& frame)
{
    Image image(frame.width, frame.height);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            image.set_pixel(x, y, frame.pixel(x, y));
    return image;
}

// Fully transparent. capture() returns it so that its caller gets an image of a known size even
// when no frame can be read.
Image blank_frame() { return Image(Assets::BLANK_WIDTH, Assets::BLANK_HEIGHT, Color { 0, 0, 0, 0 }); }

} // namespace

FontFace Assets::theme_font(const std::filesystem::path& resources)
{
    // The packaged single-face file when there is one, else the collection
    // the build serves under fonts/ (its face 3 is the Traditional Chinese design).
    // Chosen by name: a file that does not open gives way in Fonts to the system's copy.
    std::filesystem::path single = resources / "fonts" / "NotoSansCJKtc-Regular.otf";
    if (Files::is_file(single))
        return FontFace { single.string(), 0 };
    std::filesystem::path collection = resources / "fonts" / "NotoSansCJK-Regular.ttc";
    if (Files::is_file(collection))
        return FontFace { collection.string(), 3 };
    return FontFace {}; // the runtime's main face finds the system's copy
}

std::optional<FontFace> Assets::bold_font(const std::filesystem::path& resources)
{
    std::filesystem::path collection = resources / "fonts" / "NotoSansCJK-Bold.ttc";
    if (Files::is_file(collection))
        return FontFace { collection.string(), 3 };
    return std::nullopt;
}

// m_theme must be filled before the first apply_theme() call, which copies its font, size and
// colour into the nodes.
Assets::Assets(App& app)
    : m_app(app)
{
    std::filesystem::path resources = AppFolders::resources();
    m_app.fonts().set_font_folders({ (resources / "fonts").string() });
    m_theme.font = theme_font(resources);
    m_theme.font_size = THEME_FONT_SIZE;
    m_theme.text_color = THEME_TEXT_COLOR;
    for (int number : THEMED_LAYERS)
        apply_theme(m_app.layer(number));
    if (Node* screen = m_app.screen()) {
        apply_theme(*screen);
        m_themed_screen = screen->weak();
    }
    m_app.unhandled_input.connect(m_lifetime, [this](const InputEvent& event) { on_key(event); });
}

// The input handler captures this, so its connection is ended before the members are destroyed.
Assets::~Assets() { m_lifetime.end(); }

// Works on a copy in which the node's own fields win: a node that sets only size 48 keeps it and
// gains the font and colour. A second call changes nothing more.
void Assets::apply_theme(Node& node) const
{
    Theme merged = node.theme() ? *node.theme() : Theme {};
    if (!merged.font)
        merged.font = m_theme.font;
    if (!merged.font_size)
        merged.font_size = m_theme.font_size;
    if (!merged.text_color)
        merged.text_color = m_theme.text_color;
    node.set_theme(merged);
}

void Assets::update(double)
{
    Node* screen = m_app.screen();
    // Comparing with the last themed screen limits the work to a change of screen instead of every
    // frame.
    if (screen && m_themed_screen.get() != screen) {
        apply_theme(*screen);
        m_themed_screen = screen->weak();
    }
}

void Assets::on_key(const InputEvent& event)
{
    if (event.type != InputType::KEY_DOWN || event.repeat || m_app.is_paused())
        return;
    if (event.key == SDLK_ESCAPE) {
        // The cast also gives null when there is no screen at all, and ESC then quits as well.
        if (auto* quittable = dynamic_cast<QuitRequestable*>(m_app.screen()))
            quittable->request_quit();
        else
            m_app.quit(0);
    } else if (event.key == SDLK_F11) {
        m_app.set_fullscreen(!m_app.is_fullscreen());
    }
}

std::shared_ptr<Texture> Assets::tex_path(const std::string& path)
{
    // The key is the raw text, so "a.png" and "./a.png" are decoded and kept as two entries.
    if (auto it = m_cache.find(path); it != m_cache.end())
        return it->second;
    auto image = Image::load(path);
    if (!image) {
        Log::error("Missing texture: %s", path.c_str());
        return nullptr;
    }
    if (!m_app.canvas())
        return nullptr; // nothing is drawn, so no texture is made
    auto texture = Texture::from_image(*m_app.canvas(), *image);
    if (!texture) {
        Log::error("Missing texture: %s", path.c_str());
        return nullptr;
    }
    m_cache[path] = *texture;
    return *texture;
}

std::shared_ptr<const AudioStream> Assets::ogg_path(const std::string& path)
{
    // A missing file is silent; one that exists but cannot be opened is logged below.
    if (!Files::is_file(path))
        return nullptr;
    auto stream = AudioStream::open_ogg_file(path);
    if (!stream) {
        Log::warn("[TLW] music %s: %s", path.c_str(), stream.error().c_str());
        return nullptr;
    }
    return *stream;
}

Task<Image> Assets::capture()
{
    co_await next_frame();
    if (m_app.is_headless())
        co_return blank_frame();
    auto frame = m_app.capture();
    if (!frame || frame->width == 0 || frame->height == 0)
        co_return blank_frame();
    co_return image_of(*frame);
}

// The name is taken by value because it is used after the co_await, when a caller's string may be
// gone.
Task<void> Assets::shoot(std::string name)
{
    if (m_app.is_headless() || m_app.video_adapter_name().empty() || m_app.video_adapter_name() == "none") {
        Log::info("[TLW] screenshot skipped (headless): %s", name.c_str());
        co_return;
    }
    if (!SafeName::check(name, "screenshot name"))
        co_return;
    auto* paths = m_app.service<Paths>();
    std::string folder = paths ? paths->SHOTS : std::string("shots");
    // A folder that cannot be made ends the job before a frame is awaited. With folder "shots",
    // the name "title" ends up as shots/title.png.
    if (auto made = Files::make_folders(folder); !made) {
        Log::warn("[TLW] screenshot %s failed: %s", name.c_str(), made.error().c_str());
        co_return;
    }
    Image image = co_await capture();
    std::string path = folder + "/" + name + ".png";
    if (auto saved = image.save_png(path); !saved) {
        Log::warn("[TLW] screenshot %s failed: %s", path.c_str(), saved.error().c_str());
        co_return;
    }
    Log::info("[TLW] screenshot -> %s (%dx%d)", path.c_str(), image.width(), image.height());
}

} // namespace tlw
