/*
 * Keeps two lazily filled tables, training tags per topic and action code per topic, and derives
 * regions, colours, art and display words from them. A call that needs a table passes through
 * ensure_table() or ensure_actions(), whose flag lets the load run once until a reload. The tag
 * table is filled by reload(), which sends the packaged file and then the override through
 * merge_file() and merge_json(). The action index comes from the manifest or from
 * set_action_index(), whichever ran last. The static helpers chain instead: an action becomes a
 * code, the code a region or badge key, and the key a colour, sprite name or translated word.
 */
#include "room/GameTaxonomy.h"

#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "platform/JsonText.h"
#include "runtime/Log.h"
#include "shell/LocalText.h"
#include "shell/TranslationRegistry.h"
#include "shell/UiSkin.h"

namespace tlw {

namespace {

using nlohmann::json;

// Reads one array of a game entry in file order, duplicates included. A missing key or a value
// that is not an array gives an empty list, which merge_json() relies on to detect an absent badge
// list.
std::vector<std::string> tag_list(const json& game, const char* key)
{
    std::vector<std::string> tags;
    auto it = game.find(key);
    if (it == game.end() || !it->is_array())
        return tags;
    for (const json& tag : *it)
        if (std::string text = json_text(tag); !text.empty())
            tags.push_back(std::move(text));
    return tags;
}

// Back slashes turned forward.
std::string forward_slashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// TLW_DATA normalised: forward slashes, no trailing slash; "" when unset.
std::string tlw_data()
{
    std::string folder = forward_slashes(Environment::get("TLW_DATA"));
    // A value made only of slashes ends up empty here, so the callers treat it like an unset
    // variable.
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

const std::map<std::string, std::string>& action_fallbacks()
{
    static const std::map<std::string, std::string> words = {
        { "touch", "碰觸" }, { "flying", "飛翔舉手" }, { "armcurl", "抬手彎舉" }, { "pushout", "前推" },
        { "pullin", "後拉" }, { "archer", "拉弓" }, { "swimming", "游泳" }, { "clam", "開合" },
        { "stepping", "踏步" }, { "squat", "蹲下" }, { "squatup", "蹲站" }, { "over", "碰觸停留" },
        { "grab", "抓握" },
    };
    return words;
}

const std::map<std::string, std::string>& tag_fallbacks()
{
    static const std::map<std::string, std::string> words = {
        { "strength", "肌力" }, { "mobility", "活動度" }, { "coordination", "協調" }, { "balance", "平衡" },
        { "cognition", "認知" },
    };
    return words;
}

// Has no default label, so a compiler can warn when a new Region is not handled; UPPER leaves the
// switch and takes the final return.
std::string region_fallback(Region region)
{
    switch (region) {
    case Region::LOWER: return "下肢";
    case Region::FINGER: return "手指";
    case Region::WHOLE: return "全身";
    case Region::UPPER: break;
    }
    return "上肢";
}

// Looks up "traintag/" + tag + suffix. The fallback ignores the suffix, so "balance" with "_full"
// asks for "traintag/balance_full" but falls back to the same word as the short form. A tag
// outside the fallback table falls back to its own id.
std::string tag_word(const TranslationRegistry& words, const std::string& tag, const std::string& suffix)
{
    auto it = tag_fallbacks().find(tag);
    const std::string fallback = it != tag_fallbacks().end() ? it->second : tag;
    return LocalText::text(words, "traintag/" + tag + suffix, fallback);
}

} // namespace

GameTaxonomy::GameTaxonomy(GameTaxonomySetup setup)
    : m_setup(std::move(setup))
{
}

GameTaxonomySetup GameTaxonomy::setup_for(
    const std::filesystem::path& resources, const std::string& manifest, const std::string& dev_settings)
{
    GameTaxonomySetup setup;
    setup.builtin = resources / "data" / "game_taxonomy.json";
    setup.manifest = manifest;
    setup.dev_settings = dev_settings;
    return setup;
}

// ---- the taxonomy table ----

void GameTaxonomy::ensure_table()
{
    if (!m_table_loaded)
        reload();
}

void GameTaxonomy::reload()
{
    // Marked first, so that a failed load is not retried before the next reload.
    m_table_loaded = true;
    m_table.clear();
    m_sources.clear();
    // The order decides precedence: an entry merged later replaces an earlier one, so the override
    // has to come second.
    merge_file(m_setup.builtin.generic_string());
    merge_file(override_path());
}

// A path that is empty or names no file is skipped without a log line, since a site need not have
// an override. The path joins the sources only after a successful merge.
void GameTaxonomy::merge_file(const std::string& path)
{
    if (path.empty() || !Files::is_file(path))
        return;
    auto text = Files::read_text(path);
    if (!text) {
        Log::warn("[GameTaxonomy] cannot open %s", path.c_str());
        return;
    }
    if (merge_json(*text, path))
        m_sources.push_back(path);
}

bool GameTaxonomy::merge_json(const std::string& text, const std::string& source)
{
    // When reload() is the caller its flag is already set, so this does nothing; were the flag set
    // after the merges, the two functions would call each other without end.
    ensure_table(); // a merge from outside adds to the loaded table
    auto document = JsonFile::parse(text);
    if (!document || !document->is_object()) {
        Log::warn("[GameTaxonomy] parse failed (%s)", source.c_str());
        return false;
    }
    auto games = document->find("games");
    if (games == document->end() || !games->is_object())
        return false;
    for (auto& [topic, game] : games->items()) {
        if (!game.is_object())
            continue;
        TaxonomyEntry entry;
        entry.tags = tag_list(game, "tags");
        entry.badge = tag_list(game, "badge");
        // An empty badge array counts as absent. Tags a, b, c then give the badge a, b, while a
        // single tag gives just that one; the min keeps the end iterator inside the list.
        if (entry.badge.empty())
            entry.badge.assign(entry.tags.begin(), entry.tags.begin() + std::min<size_t>(2, entry.tags.size()));
        // Nothing is carried over from the replaced entry, so an override that lists only "badge"
        // leaves that topic with no tags.
        m_table[topic] = std::move(entry); // replaces an earlier entry whole
    }
    // Reports that a "games" object was found, even if it was empty or its entries were all
    // skipped.
    return true;
}

TaxonomyEntry GameTaxonomy::get_entry(const std::string& topic)
{
    ensure_table();
    if (topic.empty())
        return {};
    auto it = m_table.find(topic);
    return it == m_table.end() ? TaxonomyEntry {} : it->second;
}

const std::vector<std::string>& GameTaxonomy::sources()
{
    ensure_table();
    return m_sources;
}

size_t GameTaxonomy::game_count()
{
    ensure_table();
    return m_table.size();
}

// Tries in turn the named override, the manifest's folder, the TLW_DATA settings and the developer
// folder, without checking that the file exists. A manifest "C:\site\games.json" gives
// "C:/site/_taxonomy.json", and a bare "games.json" gives "./_taxonomy.json".
std::string GameTaxonomy::override_path() const
{
    if (std::string named = Environment::get("TLW_TAXONOMY_OVERRIDE"); !named.empty())
        return forward_slashes(named);
    if (!m_setup.manifest.empty()) {
        std::string folder = forward_slashes(m_setup.manifest);
        auto slash = folder.rfind('/');
        folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
        return folder + "/" + OVERRIDE_FILE;
    }
    if (std::string data = tlw_data(); !data.empty())
        return data + "/Setting/" + OVERRIDE_FILE;
    return forward_slashes(m_setup.dev_settings) + "/" + OVERRIDE_FILE;
}

// ---- the action index ----

std::string GameTaxonomy::manifest_path() const
{
    if (!m_setup.manifest.empty())
        return m_setup.manifest;
    if (std::string data = tlw_data(); !data.empty())
        return data + "/Setting/_trillowen.json";
    return forward_slashes(m_setup.dev_settings) + "/_trillowen.json";
}

void GameTaxonomy::ensure_actions()
{
    if (!m_actions_loaded)
        reload_actions();
}

void GameTaxonomy::reload_actions()
{
    // Set before the early returns below, so a missing or malformed manifest leaves an empty index
    // that is not read again on every lookup.
    m_actions_loaded = true;
    m_actions.clear();
    const std::string path = manifest_path();
    if (!Files::is_file(path))
        return;
    json document = JsonFile::read(path);
    if (!document.is_object())
        return;
    auto topics = document.find("Topics");
    if (topics == document.end() || !topics->is_array())
        return;
    for (const json& topic : *topics) {
        if (!topic.is_object())
            continue;
        auto id = topic.find("Id");
        std::string text = id == topic.end() ? std::string() : json_text(*id);
        if (text.empty())
            continue;
        auto action = topic.find("Action");
        // A topic without an action is still stored and counted by action_count(). When an Id
        // occurs twice, the later record wins.
        m_actions[text] = action == topic.end() ? ActionCodes::NONE : to_action_id(*action);
    }
}

void GameTaxonomy::set_action_index(const std::map<std::string, json>& index)
{
    m_actions.clear();
    for (const auto& [topic, action] : index)
        m_actions[topic] = to_action_id(action);
    // Stops ensure_actions() from reading the manifest over the index just handed in; this holds
    // for an empty index too.
    m_actions_loaded = true;
}

int GameTaxonomy::action_of(const std::string& topic)
{
    ensure_actions();
    auto it = m_actions.find(topic);
    return it == m_actions.end() ? ActionCodes::NONE : it->second;
}

size_t GameTaxonomy::action_count()
{
    ensure_actions();
    return m_actions.size();
}

// ---- regions ----

Region GameTaxonomy::region(const json& action)
{
    const int code = to_action_id(action);
    if (code >= 9 && code <= 11)
        return Region::LOWER;
    if (code == 13 || (code >= 101 && code <= 104))
        return Region::FINGER;
    return Region::UPPER;
}

std::string GameTaxonomy::key_of_region(Region region)
{
    switch (region) {
    case Region::LOWER: return "lower";
    case Region::FINGER: return "finger";
    case Region::WHOLE: return "whole";
    case Region::UPPER: break;
    }
    return "upper";
}

std::string GameTaxonomy::region_key(const json& action) { return key_of_region(region(action)); }

Color GameTaxonomy::color_of_region_key(const std::string& key)
{
    if (key == "lower")
        return Color::hex(0x3E9E6B);
    if (key == "finger")
        return Color::hex(0xC8508C);
    return Color::hex(0xDE601E); // upper, whole and anything else
}

Color GameTaxonomy::region_color(const json& action) { return color_of_region_key(region_key(action)); }

std::map<int, std::string> GameTaxonomy::action_badge_map()
{
    std::map<int, std::string> badges;
    // The codes are listed by hand and have gaps, such as 8; a code missing from this list does
    // not appear in the map.
    for (int code : { 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 101, 102, 103, 104 })
        badges[code] = ActionCodes::badge_key_of_code(code);
    return badges;
}

std::map<std::string, Color> GameTaxonomy::region_color_map()
{
    std::map<std::string, Color> colours;
    for (Region r : { Region::UPPER, Region::LOWER, Region::FINGER, Region::WHOLE })
        colours[key_of_region(r)] = color_of_region_key(key_of_region(r));
    return colours;
}

// ---- art ----

std::string GameTaxonomy::badge_path(App& app, const json& action)
{
    const std::string key = badge_key(action);
    // The empty key is caught first, as otherwise the bare prefix would be looked up as a sprite
    // name. A key "clam" asks for "act_clam".
    return key.empty() ? std::string() : UiSkin::file_path(app, BADGE_CATEGORY, BADGE_PREFIX + key);
}

std::shared_ptr<Texture> GameTaxonomy::badge_texture(App& app, const json& action)
{
    const std::string key = badge_key(action);
    return key.empty() ? nullptr : UiSkin::tex(app, BADGE_CATEGORY, BADGE_PREFIX + key);
}

std::string GameTaxonomy::pill_path(App& app) { return UiSkin::file_path(app, BADGE_CATEGORY, PILL_SPRITE); }

std::shared_ptr<Texture> GameTaxonomy::pill_texture(App& app) { return UiSkin::tex(app, BADGE_CATEGORY, PILL_SPRITE); }

std::unique_ptr<NinePatch> GameTaxonomy::pill_nine_patch(App& app, std::optional<Vec2> size)
{
    auto patch = UiSkin::nine_patch(app, BADGE_CATEGORY, PILL_SPRITE, size.value_or(Vec2 {}));
    if (!patch)
        return nullptr;
    NinePatchMargins m = patch->margins();
    // The fallback applies only when all four margins are zero; a patch with even one margin set
    // keeps its own values.
    if (m.left == 0 && m.right == 0 && m.top == 0 && m.bottom == 0) {
        const float b = PILL_BORDER_FALLBACK;
        patch->set_margins({ b, b, b, b });
    }
    return patch;
}

// ---- words ----

std::string GameTaxonomy::action_name(const TranslationRegistry& words, const json& action)
{
    const std::string key = badge_key(action);
    if (key.empty())
        return "";
    auto it = action_fallbacks().find(key);
    // A badge key without a fallback word is shown as the key itself.
    return LocalText::text(words, "action/" + key, it == action_fallbacks().end() ? key : it->second);
}

std::string GameTaxonomy::region_name(const TranslationRegistry& words, const json& action)
{
    const Region r = region(action);
    return LocalText::text(words, "region/" + key_of_region(r), region_fallback(r));
}

std::string GameTaxonomy::tag_short(const TranslationRegistry& words, const std::string& tag)
{
    return tag_word(words, tag, "");
}

std::string GameTaxonomy::tag_full(const TranslationRegistry& words, const std::string& tag)
{
    return tag_word(words, tag, "_full");
}

std::string GameTaxonomy::purpose_label(const TranslationRegistry& words)
{
    return LocalText::text(words, "traintag/purpose", "訓練目的");
}

std::string GameTaxonomy::description(
    const TranslationRegistry& words, const std::string& topic, const std::optional<json>& action)
{
    // An action passed in takes precedence, and the action index is then not consulted; the tags
    // still come from the topic.
    const int code = action ? to_action_id(*action) : action_of(topic);
    const std::string act = action_name(words, code);
    // The region is left blank when the action has no name, because region() would otherwise
    // report the upper body for an unknown code.
    const std::string where = act.empty() ? std::string() : region_name(words, code);
    std::vector<std::string> goals;
    for (const std::string& tag : tags_of(topic))
        goals.push_back(tag_full(words, tag));
    return LocalText::format_description(words, where, act, purpose_label(words), goals);
}

} // namespace tlw
