/*
 * Turns the art pack's two JSON files into dialog themes, picture paths and frame-fitting recipes.
 * load() must run first and does its work once; the lookups are const and read the maps it filled.
 * Broken or missing input is never fatal: each lookup has a fallback, which is the default theme,
 * an empty path or a recipe without margins. Theme ids are stored in the form theme_id_of() gives,
 * so callers must normalise an id the same way before asking for it.
 */
#include "shell/DialogArt.h"

#include "platform/Files.h"
#include "platform/JsonField.h"
#include "runtime/AsciiCase.h"
#include "runtime/Log.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tlw {

namespace {

Color colour_of(const nlohmann::json& value)
{
    if (!value.is_object())
        return { 255, 255, 255, 255 };
    auto part = [&](const char* key) {
        double v = 1;
        if (auto it = value.find(key); it != value.end() && it->is_number())
            v = it->get<double>();
        return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    return { part("r"), part("g"), part("b"), part("a") };
}

} // namespace

DialogTheme DialogTheme::builtin_default()
{
    DialogTheme theme;
    theme.title_color = { 41, 36, 31, 255 }; // red 0.16, green 0.14, blue 0.12
    theme.text_color = { 61, 43, 20, 255 }; // dark brown: red 0.24, green 0.17, blue 0.08
    return theme;
}

BodyRecipe DialogArt::body_art_recipe()
{
    BodyRecipe recipe;
    recipe.margins = { 70, 22, 70, 64 }; // left, top, right, bottom
    recipe.inset = 5;
    recipe.side = 15;
    recipe.shadow = 47;
    return recipe;
}

// " Theme_Rose " becomes "rose": the ends are trimmed, then the text is lower-cased so that the
// prefix matches in any case. One prefix is removed at most, so "theme_theme_a" gives "theme_a".
// The casts are needed because isspace() is undefined for negative char values.
std::string DialogArt::theme_id_of(std::string key)
{
    size_t begin = 0, end = key.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(key[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(key[end - 1])))
        --end;
    key = AsciiCase::lower(key.substr(begin, end - begin));
    if (key.starts_with("theme_"))
        key = key.substr(6);
    return key;
}

void DialogArt::load(const std::string& root)
{
    if (m_loaded)
        return;
    // Set before reading, so a failed load is not repeated and its warnings appear once. Later
    // calls do nothing, even with another root.
    m_loaded = true;
    m_themes.clear();
    // Stored first so that the default exists whatever happens below; a manifest entry whose id is
    // "default" replaces it.
    m_themes[DEFAULT_THEME] = DialogTheme::builtin_default();

    std::string manifest_path = root + "/manifest.json";
    auto manifest_text = Files::read_text(manifest_path);
    if (!manifest_text) {
        Log::warn("[DialogSystem] manifest missing: %s", manifest_path.c_str());
    } else {
        // With exceptions turned off, bad JSON yields a discarded value, which fails the
        // is_object() test.
        auto manifest = nlohmann::json::parse(*manifest_text, nullptr, false);
        if (!manifest.is_object()) {
            Log::warn("[DialogSystem] manifest unparsable: %s", manifest_path.c_str());
        } else {
            if (auto files = manifest.find("files"); files != manifest.end() && files->is_object())
                m_files = *files;
            auto dialog = manifest.find("dialog");
            if (dialog != manifest.end() && dialog->is_object() && dialog->contains("themes")
                && (*dialog)["themes"].is_object()) {
                for (auto& [key, entry] : (*dialog)["themes"].items()) {
                    if (!entry.is_object())
                        continue;
                    DialogTheme theme;
                    theme.name = json_field<std::string>(entry, "characterName", theme.name);
                    theme.portrait = json_field<std::string>(entry, "characterSprite", theme.portrait);
                    theme.frame = json_field<std::string>(entry, "dialogFrameSprite", theme.frame);
                    theme.namebase = json_field<std::string>(entry, "nameBaseSprite", theme.namebase);
                    // An absent colour arrives as null and becomes white, not the dark colours of
                    // the built-in theme.
                    theme.title_color = colour_of(entry.value("titleColor", nlohmann::json()));
                    theme.text_color = colour_of(entry.value("textColor", nlohmann::json()));
                    theme.primary = colour_of(entry.value("primaryColor", nlohmann::json()));
                    // Keys that reduce to the same id, such as "Rose" and "theme_rose", share one
                    // entry, and the one visited later wins.
                    m_themes[theme_id_of(key)] = theme;
                }
            }
        }
    }

    std::string index_file = root + "/name_index.json";
    auto index_text = Files::read_text(index_file);
    if (!index_text) {
        Log::warn("[DialogSystem] name_index missing: %s", index_file.c_str());
        return;
    }
    auto index = nlohmann::json::parse(*index_text, nullptr, false);
    if (index.is_object() && index.contains("names") && index["names"].is_object())
        m_names = index["names"];
}

// Before load() the map is empty, and the static theme keeps the returned reference valid even
// then.
const DialogTheme& DialogArt::theme(const std::string& id) const
{
    if (auto it = m_themes.find(id); it != m_themes.end())
        return it->second;
    if (auto it = m_themes.find(DEFAULT_THEME); it != m_themes.end())
        return it->second;
    static const DialogTheme BUILTIN = DialogTheme::builtin_default();
    return BUILTIN;
}

bool DialogArt::is_safe_relative(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos
        || (path.size() > 1 && path[1] == ':'))
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        // Whole parts are compared, so "a/../b" is refused at its second part while "a..b/c.png"
        // passes.
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Tries the entry's picture for this theme, then its "default" one. A themed path that is unsafe
// or names no file also falls through to the default, so a partly filled theme still shows art.
std::string DialogArt::index_path(const std::string& root, const std::string& name, const std::string& theme_id) const
{
    auto entry = m_names.find(name);
    if (entry == m_names.end() || !entry->is_object())
        return "";
    auto existing = [&](const nlohmann::json& value) -> std::string {
        if (!value.is_string() || !is_safe_relative(value.get<std::string>()))
            return "";
        std::string path = root + "/" + value.get<std::string>();
        return Files::is_file(path) ? path : "";
    };
    if (theme_id != DEFAULT_THEME) {
        auto themes = entry->find("themes");
        if (themes != entry->end() && themes->is_object() && themes->contains(theme_id))
            if (std::string path = existing((*themes)[theme_id]); !path.empty())
                return path;
    }
    if (auto fallback = entry->find("default"); fallback != entry->end())
        return existing(*fallback);
    return "";
}

// The art at BODY_ART_PATH has a fixed recipe that wins over any manifest entry. Other art gets
// only margins from its "border"; inset, side and shadow stay 0, so its frame matches the panel
// exactly.
BodyRecipe DialogArt::recipe_for(const std::string& relative) const
{
    if (relative == BODY_ART_PATH)
        return body_art_recipe();
    BodyRecipe recipe;
    auto entry = m_files.find(relative);
    if (entry == m_files.end() || !entry->is_object())
        return recipe;
    auto border = entry->find("border");
    if (border == entry->end() || !border->is_object())
        return recipe;
    auto number = [&](const char* key) {
        auto it = border->find(key);
        return it != border->end() && it->is_number() ? it->get<float>() : 0.f;
    };
    // The border's y is the bottom and its w the top: x 10, y 20, z 30, w 40 gives left 10, top
    // 40, right 30, bottom 20.
    recipe.margins = { number("x"), number("w"), number("z"), number("y") }; // left, top, right, bottom
    return recipe;
}

} // namespace tlw
