#pragma once
// GameTaxonomy: what each game trains and how the catalogue labels it. It
// answers, for a topic (a game id) or an action, the training tags of the
// taxonomy table (the packaged data/game_taxonomy.json merged with an
// optional site override), the topic's action code (from the games manifest,
// or from the index the game room hands over), the badge key, body region and
// region colour of an action, the badge and pill art of the UI art pack, the
// localized words and the one-line description line.
//
// A global service created by app/ with its paths injected; tests make their
// own with temporary files. Both tables load lazily on first use, once, and
// again on reload(); nothing is ever written. The environment
// (TLW_TAXONOMY_OVERRIDE, TLW_DATA) is read at each override_path() and
// manifest lookup, so a change takes effect at the next reload. Conversions,
// regions, art and words are static and load nothing. Main thread only.

#include "common/ActionCodes.h"
#include "runtime/Geometry.h"
#include "runtime/NinePatch.h"
#include "runtime/Service.h"
#include "runtime/Texture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tlw {

class App;
class TranslationRegistry;

// A topic's record in the taxonomy table.
struct TaxonomyEntry {
    std::vector<std::string> tags; // the training tags in file order
    std::vector<std::string> badge; // the card tags: the file's, else the first two tags
};

enum class Region { UPPER, LOWER, FINGER, WHOLE };

// Where the taxonomy finds its files.
struct GameTaxonomySetup {
    std::filesystem::path builtin; // the packaged table
    std::string manifest; // the games manifest of Paths; "" when there is none
    std::string dev_settings; // the settings folder of the developer layout
};

class GameTaxonomy : public Service {
public:
    static constexpr const char* OVERRIDE_FILE = "_taxonomy.json";
    static constexpr const char* BADGE_CATEGORY = "ActionBadges";
    static constexpr const char* BADGE_PREFIX = "act_";
    static constexpr const char* PILL_SPRITE = "pill_bg";
    static constexpr int PILL_BORDER_FALLBACK = 30;

    explicit GameTaxonomy(GameTaxonomySetup setup);
    GameTaxonomy(const GameTaxonomy&) = delete;
    GameTaxonomy& operator=(const GameTaxonomy&) = delete;

    // The taxonomy table (loaded on first use).
    TaxonomyEntry get_entry(const std::string& topic);
    std::vector<std::string> tags_of(const std::string& topic) { return get_entry(topic).tags; }
    std::vector<std::string> badge_tags_of(const std::string& topic) { return get_entry(topic).badge; }
    // Forgets the table and its sources and merges both files again.
    void reload();
    // The files merged so far, the packaged table first.
    const std::vector<std::string>& sources();
    size_t game_count();
    // The site override, worked out afresh at each call.
    std::string override_path() const;
    // Merges a taxonomy document into the live table; true when it was merged.
    bool merge_json(const std::string& text, const std::string& source = "(string)");

    // The action index (loaded from the games manifest on first use unless handed over).
    int action_of(const std::string& topic);
    // Replaces the index (values through to_action_id); the manifest is not read until reload_actions().
    void set_action_index(const std::map<std::string, nlohmann::json>& index);
    void reload_actions();
    size_t action_count();
    // The games manifest the index reads when nothing was handed over.
    std::string manifest_path() const;

    // The action vocabulary.
    static int to_action_id(const nlohmann::json& action) { return ActionCodes::code_of(action); }
    static std::string badge_key(const nlohmann::json& action) { return ActionCodes::badge_key(action); }
    static bool has_badge(const nlohmann::json& action) { return !badge_key(action).empty(); }
    static Region region(const nlohmann::json& action);
    Region region_of(const std::string& topic) { return region(action_of(topic)); }
    static std::string region_key(const nlohmann::json& action);
    static std::string key_of_region(Region region);
    static Color region_color(const nlohmann::json& action);
    static Color color_of_region_key(const std::string& key);
    static std::map<int, std::string> action_badge_map();
    static std::map<std::string, Color> region_color_map();

    // The badge and pill art of the UI art pack; "" or null without a file.
    static std::string badge_path(App& app, const nlohmann::json& action);
    static std::shared_ptr<Texture> badge_texture(App& app, const nlohmann::json& action);
    static std::string pill_path(App& app);
    static std::shared_ptr<Texture> pill_texture(App& app);
    // The pill as a nine-patch (margins 30 when the manifest gives none); null without art.
    static std::unique_ptr<NinePatch> pill_nine_patch(App& app, std::optional<Vec2> size = std::nullopt);

    // Words in the registry's current locale.
    static std::string action_name(const TranslationRegistry& words, const nlohmann::json& action);
    static std::string region_name(const TranslationRegistry& words, const nlohmann::json& action);
    static std::string tag_short(const TranslationRegistry& words, const std::string& tag);
    static std::string tag_full(const TranslationRegistry& words, const std::string& tag);
    static std::string purpose_label(const TranslationRegistry& words);
    // The one-line description: region and action, then the training goals.
    // Without an action the topic's own (action_of) is used.
    std::string description(const TranslationRegistry& words, const std::string& topic,
        const std::optional<nlohmann::json>& action = std::nullopt);

    // Setup from the content paths: the packaged table under `resources`, the
    // manifest of `manifest` (may be ""), the developer settings folder.
    static GameTaxonomySetup setup_for(const std::filesystem::path& resources, const std::string& manifest,
        const std::string& dev_settings);

private:
    void ensure_table();
    void ensure_actions();
    void merge_file(const std::string& path);

    GameTaxonomySetup m_setup;
    std::map<std::string, TaxonomyEntry> m_table;
    std::vector<std::string> m_sources;
    bool m_table_loaded = false;
    std::map<std::string, int> m_actions;
    bool m_actions_loaded = false;
};

} // namespace tlw
