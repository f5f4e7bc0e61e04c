#pragma once
// UiSkin: finds art in the UI art pack by category and name. A name without
// an extension tries ".png" before ".jpg"; the first file on disk wins. Nine-
// patch margins and sizes come from the pack's manifest.json ("files": key ->
// {"border": {x left, y bottom, z right, w top}, "size": [w, h]}).
//
// A stateless module of static operations; it keeps a little state per App
// (one App per process in the product): the root chosen by the first
// root_dir() call (kept for the run, so Paths must start before any art is
// looked up), the manifest read at most once, and a texture cache of its own
// used only when the Assets service is absent. Every lookup costs at most two
// file-existence tests. Main thread only.

#include "runtime/ImageButton.h"
#include "runtime/NinePatch.h"
#include "runtime/Texture.h"
#include "shell/SwitchButton.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace tlw {

class App;

class UiSkin {
public:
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
};

} // namespace tlw
