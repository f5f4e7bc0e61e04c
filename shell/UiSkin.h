#pragma once
// UiSkin: finds art in the UI art pack by category and name. A name without
// an extension tries ".png" before ".jpg"; the first file on disk wins. Nine-
// patch margins and sizes come from the pack's manifest.json ("files": key ->
// {"border": {x left, y bottom, z right, w top}, "size": [w, h]}).
//
// A global service created by app/ right after Paths. It chooses the root
// once, when it is created (Paths' content base, else TLW_DATA, else beside
// or inside the packaged resources), reads the manifest at most once, at the
// first lookup that needs it, and keeps a texture cache of its own that is
// used only while the Assets service is absent. Every lookup costs at most
// two file-existence tests.
//
// Callers use the static operations with their App; they read the App's
// UiSkin. An App without the service (a test's that does not add one) gets
// a skin made for that one call: the same root rule and the same answers,
// but nothing is kept (the root is chosen again, the manifest read again and
// every picture decoded again). Main thread only.

#include "runtime/ImageButton.h"
#include "runtime/NinePatch.h"
#include "runtime/Service.h"
#include "runtime/Texture.h"
#include "shell/SwitchButton.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

namespace tlw {

class App;

class UiSkin : public Service {
public:
    explicit UiSkin(App& app);
    UiSkin(const UiSkin&) = delete;
    UiSkin& operator=(const UiSkin&) = delete;

    // The UI art root: absolute, no trailing slash, never empty.
    static std::string root_dir(App& app);
    // The manifest entry of the first candidate key it holds; {} when none.
    static nlohmann::json entry(App& app, const std::string& category, const std::string& name);
    // The root, "/" and the first candidate key whose file exists; "" when none.
    static std::string file_path(App& app, const std::string& category, const std::string& name);
    // The picture of file_path(), through Assets when present; null when missing.
    static std::shared_ptr<Texture> tex(App& app, const std::string& category, const std::string& name);
    // A nine-patch with the manifest's margins (scaled down, never up, to fit
    // `size` when one is given; {0, 0} for none); null when the picture is missing.
    static std::unique_ptr<NinePatch> nine_patch(
        App& app, const std::string& category, const std::string& name, Vec2 size = {});
    // A texture button, always made; a missing picture leaves that state empty.
    static std::unique_ptr<ImageButton> button(App& app, const std::string& category, const std::string& normal_name,
        const std::string& pressed_name = "", Vec2 size = {});
    // The on/off switch, a square of `box` design pixels.
    static std::unique_ptr<SwitchButton> switch_button(App& app, bool on, float box = 50.0f);
    // The entry's "size"; {0, 0} when missing or not two numbers.
    static Vec2 sprite_size(App& app, const std::string& category, const std::string& name);

    // The margins a nine-patch of `size` gets from a "border" record (whole pixels).
    static NinePatchMargins margins_for(const nlohmann::json& border, Vec2 size);

    const std::string& root() const { return m_root; }

private:
    static std::string choose_root(App& app);
    template<typename F>
    static auto with_skin(App& app, F&& use);

    const nlohmann::json& files();
    nlohmann::json find_entry(const std::string& category, const std::string& name);
    std::string find_file(const std::string& category, const std::string& name);
    std::shared_ptr<Texture> find_tex(const std::string& category, const std::string& name);

    App& m_app;
    std::string m_root;
    nlohmann::json m_files = nlohmann::json::object();
    bool m_manifest_loaded = false;
    std::map<std::string, std::shared_ptr<Texture>> m_local_cache;
};

} // namespace tlw
