#pragma once
// The action codes of the games manifest's `Action` field and their badge
// keys, shared by action tuning (which picks a game's judge by badge key) and
// the game taxonomy. Pure functions; they never fail.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tlw {

struct ActionCodes {
    static constexpr int NONE = -1;

    // The 38 names and their codes, in code order.
    static const std::vector<std::pair<std::string_view, int>>& table();

    // The code of an action name, matched without regard to case; NONE when unknown.
    static int code_of_name(std::string_view name);
    // A number gives its whole part; a text of digits with an optional sign
    // gives its number (listed or not); any other text is looked up as a name;
    // anything else is NONE.
    static int code_of(const nlohmann::json& action);
    static int code_of_text(std::string_view text);
    // The name of a code, "" for a code without one.
    static std::string_view name_of(int code);

    // The badge key of an action ("touch", "flying", ..., "grab"), "" for codes without one.
    static std::string badge_key(const nlohmann::json& action);
    static std::string badge_key_of_code(int code);
};

} // namespace tlw
