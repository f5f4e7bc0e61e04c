#pragma once
// TProgram: the per-game program, the JSON document that says what a game
// shows, plays and scores. Stateless static operations: every load opens,
// reads and parses Setting/TRILLOWEN/<game id>.json afresh and hands the
// caller a value of its own, with every section default filled (the table
// of shell/SectionDefaults.h) and the intensity multipliers of GS applied.
//
// The program stays a JSON value (keys in the order written, since the order
// of Effect.Dic numbers the hit effects). Unknown keys survive; values are
// never checked against their types at load: users read them leniently
// through the small readers below (number or numeric text, point, list).
// An empty value means the game has no usable program. Main thread only.

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tlw {

class GS;
class Paths;

struct ProgramPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const ProgramPoint&) const = default;
};

class TProgram {
public:
    using Value = nlohmann::ordered_json;

    // The movement kinds in index order; a numeric Movement indexes this list.
    static constexpr std::array<std::string_view, 9> MOVE_NAMES = {
        "SWAY", "LINE", "LINESWAY", "LINESIN", "SPIN", "SHRINK", "SCALE", "LINESHRINK", "LINESCALE",
    };

    // The loaded program of a game: defaults filled, the intensity
    // multipliers of `gs` applied when it is given. Empty when the file is
    // missing ("Cannot open JSON: " and the path), is not a JSON object
    // ("Bad JSON: " and the path), or holds an empty object (no line).
    static Value load_game(const Paths& paths, const GS* gs, const std::string& game_id);
    // The document as stored: no defaults, no scaling; empty on the same failures.
    static Value load_raw(const Paths& paths, const std::string& game_id);
    // The same two steps for a file named directly.
    static Value load_file(const std::filesystem::path& path);

    // Fills every section's defaults into `document` and returns it.
    static Value& apply_defaults(Value& document);
    // The guest defaults with every key of `g` laid over them (the defaults
    // alone when `g` is not an object).
    static Value apply_guest_defaults(const Value& g);
    static Value guest_defaults();
    // The program scaled by the three multipliers; unchanged in this build.
    static Value apply_intensity(Value program, double freq, double number, double scale);

    // The text of `d` in language `code`, else in "en", else in "tw"; empty
    // text or a non-text entry is passed over; "" when d is not an object.
    static std::string lang(const Value& d, std::string_view code = "tw");
    // Whether the lower-cased action begins with "grab".
    static bool is_grab(std::string_view action);
    // An object's "x" and "y" as reals (a missing one 0); (0, 0) otherwise.
    static ProgramPoint v2(const Value& d);
    // A text unchanged; a number's entry of MOVE_NAMES, "SWAY" outside 0..8.
    static std::string move_name(const Value& m);

    // Lenient readers. A number, or a text that holds a whole valid number,
    // else `fallback`.
    static double number(const Value& v, double fallback);
    // number() cut to its whole part.
    static int64_t whole(const Value& v, int64_t fallback);
    // A text, else `fallback`.
    static std::string text(const Value& v, std::string_view fallback = "");
    // A list, else an empty list.
    static Value list(const Value& v);
    // `key` of an object, else null (absent and null read alike here).
    static const Value& field(const Value& object, std::string_view key);
};

} // namespace tlw
