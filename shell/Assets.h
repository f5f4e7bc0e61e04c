#pragma once
// Assets: the app's look, its two global keys, and pictures and music from
// plain files.
// - The theme: Noto Sans CJK TC (the packaged fonts/ path, face 3 of the
//   system collection when that is what the build serves), size 32, dark warm
//   brown text. It is laid under the theme of every screen (when it enters)
//   and of the overlay layers, filling the fields they leave unset.
// - ESC calls request_quit() of the current screen when it offers it, else
//   ends the app with exit code 0; F11 switches full screen. Keys that no
//   control took, not automatic repeats, and none while the app is paused.
// - tex_path(): one texture cache for every picture decoded from a file, by
//   the path text as given; never evicted, failures not cached.
// - shoot(): screenshots as SHOTS/<name>.png (skipped when headless).
// Created by app/ after Paths and before the toolbar. Main thread only.

#include "runtime/AudioStream.h"
#include "runtime/Fonts.h"
#include "runtime/Image.h"
#include "runtime/Lifetime.h"
#include "runtime/Service.h"
#include "runtime/Signal.h"
#include "runtime/Task.h"
#include "runtime/Texture.h"
#include "runtime/Theme.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tlw {

class App;
class Node;
struct InputEvent;

class Assets : public Service {
public:
    static constexpr int THEME_FONT_SIZE = 32;
    static constexpr Color THEME_TEXT_COLOR { 64, 51, 38, 255 }; // red 0.25, green 0.2, blue 0.15
    static constexpr int BLANK_WIDTH = 1920;
    static constexpr int BLANK_HEIGHT = 1080;

    explicit Assets(App& app);
    ~Assets() override;

    // The app-wide theme and the face it names.
    const Theme& theme() const { return m_theme; }
    static FontFace theme_font(const std::filesystem::path& resources);
    // Noto Sans CJK TC at weight 700 (face 3 of the packaged bold collection);
    // nothing when the collection is not packaged.
    static std::optional<FontFace> bold_font(const std::filesystem::path& resources);
    // Fills the fields the node's own theme leaves unset from the app's theme.
    void apply_theme(Node& node) const;

    // The picture at `path`, decoded once per path text; null (and the error
    // "Missing texture: <path>") when it cannot be decoded.
    std::shared_ptr<Texture> tex_path(const std::string& path);
    // An Ogg Vorbis stream; null when the file does not exist or is not Ogg Vorbis.
    std::shared_ptr<const AudioStream> ogg_path(const std::string& path);
    size_t cached_textures() const { return m_cache.size(); }

    // Saves the drawn frame as SHOTS/<name>.png; `name` must be one plain file name.
    Task<void> shoot(std::string name);
    // The drawn frame after the current one is done; a blank 1920x1080 picture when nothing is drawn.
    Task<Image> capture();
    // Nothing to stop here; the toolbar calls it before ending the process.
    void kill_sensor() { }

    void update(double dt) override;

private:
    void on_key(const InputEvent& event);

    App& m_app;
    Lifetime m_lifetime;
    Theme m_theme;
    std::map<std::string, std::shared_ptr<Texture>> m_cache;
    Weak<Node> m_themed_screen;
};

} // namespace tlw
