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

// Which of the three intensity knobs a game's content supports.
struct IntensityCapability {
    bool b_freq = false;
    bool b_target_count = false;
    bool b_target_size = false;
    bool any = false;
    bool operator==(const IntensityCapability&) const = default;
};

class TProgram {
public:
    using Value = nlohmann::ordered_json;

    // Intensity: three multipliers scale spawn frequency, target count and
    // target size of the interactive streams of touch, over and grab games.
    static constexpr double INTENSITY_MIN = 0.5;
    static constexpr double INTENSITY_MAX = 2.0;
    static constexpr std::array<double, 5> INTENSITY_STEPS = { 0.5, 0.75, 1.0, 1.5, 2.0 };
    static constexpr double MIN_REGEN_INTERVAL = 0.1; // seconds
    static constexpr double OVERLAP_STEP = 5.0; // per cent
    static constexpr double OVERLAP_MAX = 75.0; // per cent
    static constexpr int64_t CAP_UNLIMITED = 2147483647;
    static constexpr std::array<std::string_view, 5> SCORE_SYNCED_NAMES = {
        "touch", "over", "grab", "grabadaptive", "grabpatient",
    };
    static constexpr std::array<int64_t, 5> SCORE_SYNCED_CODES = { 0, 12, 13, 103, 104 };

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
    // The program scaled by the three multipliers when its action is
    // score-synced; otherwise (and when empty) unchanged.
    static Value apply_intensity(Value program, double freq, double number, double scale);
    // Scales every interactive stream of `program` in place (one
    // "[Intensity]" line per stream); nothing changes when all three are 1.
    static Value& apply(Value& program, double freq, double count, double size);
    static void apply_frequency(Value& program, double multiplier);
    static void apply_number(Value& program, double multiplier);
    static void apply_target_scale(Value& program, double multiplier);

    // 0 or less gives 1 (unset); others are limited to 0.5..2.0.
    static double intensity_clamp(double v);
    // The index 0..4 of the step nearest the clamped value; halfway takes the lower.
    static int closest_step_index(double v);
    static double step_value(int index);
    static double snap_intensity(double v);
    // "0.5x", "0.75x", "1x", "1.5x", "2x".
    static std::string format_multiplier(double v);
    // A name (lower-cased, underscores removed; a whole-number text is a code)
    // or an action code of Touch, Over, Grab, GrabAdaptive or GrabPatient.
    static bool is_score_synced_action(const Value& action);
    static bool is_score_synced_action(std::string_view action);
    static bool is_score_synced_action(const char* action) { return is_score_synced_action(std::string_view(action)); }

    static IntensityCapability empty_capability() { return {}; }
    // Which knobs the stored program of `topic_id` offers for `action` (a
    // name or an action code); empty without a score-synced action or a
    // program file. Reads the file afresh.
    static IntensityCapability probe_capability(const Paths& paths, const std::string& topic_id, const Value& action);
    static bool is_intensity_adjustable(const Paths& paths, const std::string& topic_id, const Value& action);
    // An interactive stream of at least one target with RegenerateInterval above 0.
    static bool is_timed_spawn_stream(const Value& g);
    // The cells of a stream's placement grid; CAP_UNLIMITED when its
    // Position has fewer than two entries or its Scale none.
    static int64_t grid_capacity(const Value& stream);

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
