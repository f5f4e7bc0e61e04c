#pragma once
// DialogArt: what the dialog box reads from the UI art pack, once per box:
// the themes of manifest.json ("dialog"/"themes", laid over the built-in
// "default"), the manifest's "files" section (nine-patch borders) and the
// name index (name_index.json: bare art names to paths per theme). Names
// taken from these files into paths must be plain: a theme's picture files
// are single file-name components, the index's paths are relative with no
// ".." part and no back slash; anything else counts as missing art.

#include "runtime/Canvas.h"
#include "runtime/Geometry.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace tlw {

struct DialogTheme {
    std::string name = "Miss RUD"; // the speaker's name
    std::string portrait = "Charming_Girl_2.png"; // in the pack's "dialog" folder
    std::string frame = "Dialog.png";
    std::string namebase = "NameBase.png";
    Color title_color { 255, 255, 255, 255 };
    Color text_color { 255, 255, 255, 255 };
    Color primary { 255, 255, 255, 255 }; // the name plate's tint

    // The built-in theme "default".
    static DialogTheme builtin_default();
};

// How the frame art is fitted around the panel (design pixels, before scaling).
struct BodyRecipe {
    NinePatchMargins margins; // picture pixels
    float inset = 0; // above the panel
    float side = 0; // beyond each side
    float shadow = 0; // below the panel
    Color tint { 255, 255, 255, 255 };
    bool operator==(const BodyRecipe& o) const
    {
        return margins.left == o.margins.left && margins.top == o.margins.top && margins.right == o.margins.right
            && margins.bottom == o.margins.bottom && inset == o.inset && side == o.side && shadow == o.shadow
            && tint == o.tint;
    }
};

class DialogArt {
public:
    static constexpr const char* DEFAULT_THEME = "default";
    // The art with its own recipe, relative to the UI root.
    static constexpr const char* BODY_ART_PATH = "zozuradi/13_misc/loading_bg.png";
    static BodyRecipe body_art_recipe();

    // Reads both files under `root`; a missing or bad file is logged as the box's warning.
    void load(const std::string& root);
    bool is_loaded() const { return m_loaded; }

    // Trimmed, lower-cased, without a leading "theme_".
    static std::string theme_id_of(std::string key);
    bool has_theme(const std::string& id) const { return m_themes.count(id) > 0; }
    // The theme of an id, or the default theme.
    const DialogTheme& theme(const std::string& id) const;

    // The name index's file for a bare name under `root` ("" when none exists).
    std::string index_path(const std::string& root, const std::string& name, const std::string& theme_id) const;
    // The recipe of frame art at a path relative to the root.
    BodyRecipe recipe_for(const std::string& relative) const;

    // A relative path from outside that may be joined to the root.
    static bool is_safe_relative(const std::string& path);

private:
    bool m_loaded = false;
    std::map<std::string, DialogTheme> m_themes;
    nlohmann::json m_files = nlohmann::json::object();
    nlohmann::json m_names = nlohmann::json::object();
};

} // namespace tlw
