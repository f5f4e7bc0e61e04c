#pragma once
// LocalText: the built-in word table in four languages (zh_TW, en, ja, th)
// for the words of the game catalogue (training tags, body regions, action
// names, intensity labels, the no-case label), punctuation by writing system,
// and the one-line game description. A lookup uses the exact current
// locale's translations first, then the word table, then the caller's
// fallback; it never borrows another locale's translation. Static
// operations without state: the locale is the registry's current one, read
// afresh on every call.

#include "shell/TranslationRegistry.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

struct Punctuation {
    std::string mid; // between region and action
    std::string colon; // after the goal heading
    std::string comma; // between goals
    std::string gap; // between the head and the goal block
};

class LocalText {
public:
    static constexpr int TW = 0;
    static constexpr int EN = 1;
    static constexpr int JA = 2;
    static constexpr int TH = 3;

    using Row = std::array<std::string_view, 4>;
    static const std::map<std::string_view, Row>& table();

    static std::string locale(const TranslationRegistry& registry);
    static int lang_index(const TranslationRegistry& registry);
    static bool is_cjk(const TranslationRegistry& registry);
    static std::string text(const TranslationRegistry& registry, std::string_view key, std::string_view fallback = {});
    static std::string i2(const TranslationRegistry& registry, std::string_view key);
    static std::string table_value(std::string_view key, int column);
    static Punctuation punctuation(const TranslationRegistry& registry);
    static std::string format_description(const TranslationRegistry& registry, const std::string& region_name,
        const std::string& action_name, const std::string& goal_label, const std::vector<std::string>& goal_parts);
};

} // namespace tlw
