// The intensity operations of TProgram: the scale of multipliers, the
// capability probe and the scaling of a loaded program's streams.
#include "game/TProgram.h"

#include "game/PlacementGrid.h"
#include "platform/Files.h"
#include "runtime/AsciiCase.h"
#include "runtime/Log.h"
#include "runtime/TextTrim.h"
#include "shell/Paths.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tlw {

namespace {

using Value = TProgram::Value;

// Tolerance for taking a multiplier as 1 and a Score as 0.
constexpr double EPSILON = 0.00001;

bool is_one(double multiplier)
{
    return std::fabs(multiplier - 1.0) <= EPSILON;
}

// The Type of a stream whose targets can be hit (the intensity rule's own
// reading: absent, null, 0, 1, "INTERACTIVE", "WithCARRIER", "0" or "1").
bool intensity_interactive_type(const Value& stream)
{
    const Value& type = TProgram::field(stream, "Type");
    if (type.is_null())
        return true;
    if (type.is_number() && !type.is_boolean()) {
        // Cut toward zero, so 1.9 counts as 1 and -0.5 as 0.
        const double whole = std::trunc(type.get<double>());
        return whole == 0.0 || whole == 1.0;
    }
    if (!type.is_string())
        return false;
    // Outer spaces are ignored but case is not: "interactive" does not match.
    const std::string text(TextTrim::trimmed(type.get<std::string>()));
    return text == "INTERACTIVE" || text == "WithCARRIER" || text == "0" || text == "1";
}

// A stream the multipliers act on: an object with at least one target and an interactive Type.
bool is_candidate(const Value& stream)
{
    // A missing Number reads as 0 and rules the stream out.
    return stream.is_object() && TProgram::number(TProgram::field(stream, "Number"), 0.0) >= 1.0
        && intensity_interactive_type(stream);
}

bool scores(const Value& stream)
{
    // A missing Score reads as 1, so only a Score of 0 makes a stream a distractor; a negative one
    // still counts as scoring.
    return std::fabs(TProgram::number(TProgram::field(stream, "Score"), 1.0)) > EPSILON;
}

double first_scale_x(const Value& stream)
{
    const Value& scale = TProgram::field(stream, "Scale");
    return scale.is_array() && !scale.empty() ? TProgram::v2(scale[0]).x : 0.0;
}

std::string plain(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", v);
    std::string text = buffer;
    // Zeros are cut only behind a decimal point: 1.500000 becomes 1.5 and 2.000000 becomes 2. A
    // tiny negative value ends as -0, which is turned into 0 below.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

std::string type_text(const Value& stream)
{
    const Value& type = TProgram::field(stream, "Type");
    if (type.is_null())
        return "INTERACTIVE";
    return type.is_string() ? type.get<std::string>() : type.dump();
}

// Flags are only ever raised, so one fitting stream among Guest and the pool is enough. The tests
// mirror scale_stream(): frequency also acts on distractors, while count and size need a scoring
// stream.
void probe_stream(const Value& stream, IntensityCapability& capability)
{
    if (!is_candidate(stream))
        return;
    if (TProgram::number(TProgram::field(stream, "RegenerateInterval"), 0.0) > 0.0)
        capability.b_freq = true;
    if (scores(stream)) {
        capability.b_target_count = true;
        const Value& scale = TProgram::field(stream, "Scale");
        if (scale.is_array() && !scale.empty())
            capability.b_target_size = true;
    }
}

// Widens Overlap in steps of 5 up to 75 until the grid holds `needed`
// targets; gives the last capacity measured.
int64_t fit_grid(Value& stream, int64_t needed, double old_overlap)
{
    int64_t capacity = TProgram::grid_capacity(stream);
    // A grid that already fits, or cannot be measured, leaves Overlap untouched.
    if (capacity == TProgram::CAP_UNLIMITED || capacity >= needed)
        return capacity;
    // From 10 it tries 15, 20 and so on up to 75; a negative overlap starts at 5. From 72 the
    // first step would be 77, so nothing is tried. If even the last step is too small, the widest
    // overlap tried stays in the stream and the caller limits the count.
    for (double overlap = std::max(old_overlap, 0.0) + TProgram::OVERLAP_STEP; overlap <= TProgram::OVERLAP_MAX;
         overlap += TProgram::OVERLAP_STEP) {
        stream["Overlap"] = overlap;
        capacity = TProgram::grid_capacity(stream);
        if (capacity >= needed)
            break;
    }
    return capacity;
}

void scale_stream(Value& stream, const std::string& label, double freq, double count, double size)
{
    if (!is_candidate(stream))
        return;
    const int64_t old_count = TProgram::whole(TProgram::field(stream, "Number"), 0);
    if (old_count < 1)
        return;
    // The old values are read before anything is written, because the log line below shows both
    // sides.
    const double old_interval = TProgram::number(TProgram::field(stream, "RegenerateInterval"), 0.0);
    const double old_overlap = TProgram::number(TProgram::field(stream, "Overlap"), 0.0);
    const double old_scale = first_scale_x(stream);
    const bool distractor = !scores(stream);

    // A higher frequency means a shorter wait: 3 s at 2 gives 1.5 s, and 0.15 s at 2 stops at the
    // 0.1 s floor. An interval of 0 is left alone, since the floor would turn it into a timed
    // stream.
    if (!is_one(freq) && old_interval > 0.0)
        stream["RegenerateInterval"] = std::max(old_interval / freq, TProgram::MIN_REGEN_INTERVAL);

    int64_t new_count = old_count;
    // Distractors keep their number and size. With frequency alone changed, Number, Scale and
    // Overlap are not rewritten.
    if (!distractor && (!is_one(size) || !is_one(count))) {
        // Size before count: the grid is measured with the new sizes.
        if (!is_one(size) && TProgram::field(stream, "Scale").is_array()) {
            Value& scale = stream["Scale"];
            Value scaled = Value::array();
            for (const Value& entry : scale) {
                // Entries that are not objects are kept as they are, so the list keeps its length
                // and order.
                if (!entry.is_object()) {
                    scaled.push_back(entry);
                    continue;
                }
                Value copy = entry;
                copy["x"] = TProgram::number(TProgram::field(entry, "x"), 0.0) * size;
                copy["y"] = TProgram::number(TProgram::field(entry, "y"), 0.0) * size;
                scaled.push_back(std::move(copy));
            }
            scale = std::move(scaled);
        }
        // Half rounds up; never below one target. Bounded so the count stays a whole number.
        const double wanted = std::floor(static_cast<double>(old_count) * count + 0.5);
        // 3 targets at 1.5 give floor(5.0) = 5, and 1 target at 0.5 gives floor(1.0) = 1.
        const int64_t desired = static_cast<int64_t>(std::clamp(wanted, 1.0, 9.0e18));
        // The grid is asked to hold at least the old count, even when fewer targets are wanted.
        const int64_t needed = std::max(desired, old_count);
        const int64_t capacity = fit_grid(stream, needed, old_overlap);
        // A measured grid limits growth but never pushes the count below the old one by itself.
        // With 6 old and 12 wanted targets, a capacity of 9 gives 9 and a capacity of 4 gives 6;
        // with 3 wanted, the result is 3.
        if (capacity == TProgram::CAP_UNLIMITED)
            new_count = desired;
        else
            new_count = std::max<int64_t>(1, std::min(desired, std::max(capacity, old_count)));
        stream["Number"] = new_count;
    }

    Log::info("[Intensity] %s(%s%s): Number %lld->%lld, Interval %s->%ss, Scale %s->%s, Overlap %s->%s", label.c_str(),
        type_text(stream).c_str(), distractor ? ",干擾物" : "", static_cast<long long>(old_count),
        static_cast<long long>(new_count), plain(old_interval).c_str(),
        plain(TProgram::number(TProgram::field(stream, "RegenerateInterval"), 0.0)).c_str(), plain(old_scale).c_str(),
        plain(first_scale_x(stream)).c_str(), plain(old_overlap).c_str(),
        plain(TProgram::number(TProgram::field(stream, "Overlap"), 0.0)).c_str());
}

} // namespace

double TProgram::intensity_clamp(double v)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 1.
    if (!(v > 0.0))
        return 1.0;
    return std::clamp(v, INTENSITY_MIN, INTENSITY_MAX);
}

int TProgram::closest_step_index(double v)
{
    const double clamped = intensity_clamp(v);
    int best = 0;
    double best_distance = std::fabs(clamped - INTENSITY_STEPS[0]);
    for (int i = 1; i < static_cast<int>(INTENSITY_STEPS.size()); ++i) {
        const double distance = std::fabs(clamped - INTENSITY_STEPS[static_cast<size_t>(i)]);
        // Strictly less keeps the lower step on a tie: 1.25 lies 0.25 from both 1.0 and 1.5 and
        // gives index 2.
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

double TProgram::step_value(int index)
{
    // An index outside the table takes the nearest end: -1 gives 0.5 and 9 gives 2.0.
    return INTENSITY_STEPS[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(INTENSITY_STEPS.size()) - 1))];
}

double TProgram::snap_intensity(double v)
{
    return step_value(closest_step_index(v));
}

std::string TProgram::format_multiplier(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string text = buffer;
    // The two decimals guarantee a point, where the cutting stops: 10.00 becomes 10 and not 1.
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text + "x";
}

bool TProgram::is_score_synced_action(std::string_view action)
{
    // "Grab_Adaptive" becomes "grabadaptive", the form the name table uses.
    std::string key;
    for (char c : action) {
        if (c != '_')
            key += AsciiCase::lower(c);
    }
    const char* begin = key.data();
    const char* end = key.data() + key.size();
    const char* digits = begin != end && (*begin == '+' || *begin == '-') ? begin + 1 : begin;
    const bool whole_number = digits != end && std::all_of(digits, end, [](char c) { return c >= '0' && c <= '9'; });
    if (whole_number) {
        int64_t code = 0;
        // from_chars takes a minus but no plus, so a plus is skipped here. Digits too long for
        // int64_t fail the call and match no code.
        const auto [ptr, ec] = std::from_chars(*begin == '+' ? begin + 1 : begin, end, code);
        if (ec != std::errc() || ptr != end)
            return false;
        return std::find(SCORE_SYNCED_CODES.begin(), SCORE_SYNCED_CODES.end(), code) != SCORE_SYNCED_CODES.end();
    }
    return std::find(SCORE_SYNCED_NAMES.begin(), SCORE_SYNCED_NAMES.end(), key) != SCORE_SYNCED_NAMES.end();
}

bool TProgram::is_score_synced_action(const Value& action)
{
    if (action.is_string())
        return is_score_synced_action(std::string_view(action.get_ref<const std::string&>()));
    if (action.is_number() && !action.is_boolean()) {
        // A numeric code is cut to its whole part, so 12.7 matches 12; the text "12.7" is not all
        // digits and is compared as a name, which fails.
        const double whole = std::trunc(action.get<double>());
        return std::any_of(SCORE_SYNCED_CODES.begin(), SCORE_SYNCED_CODES.end(),
            [whole](int64_t code) { return static_cast<double>(code) == whole; });
    }
    return false;
}

IntensityCapability TProgram::probe_capability(const Paths& paths, const std::string& topic_id, const Value& action)
{
    IntensityCapability capability;
    if (TextTrim::trimmed(topic_id).empty() || !is_score_synced_action(action))
        return capability;
    // Asked first so that a topic without a file stays silent; load_raw() would log an error.
    if (!Files::exists(paths.game_json(topic_id)))
        return capability;
    const Value document = load_raw(paths, topic_id);
    if (!document.is_object() || document.empty())
        return capability;
    // No defaults are filled in here, so a stream that leaves out Number offers nothing.
    probe_stream(field(document, "Guest"), capability);
    const Value& pool = field(document, "GuestPool");
    if (pool.is_array()) {
        for (const Value& entry : pool)
            probe_stream(entry, capability);
    }
    capability.any = capability.b_freq || capability.b_target_count || capability.b_target_size;
    return capability;
}

bool TProgram::is_intensity_adjustable(const Paths& paths, const std::string& topic_id, const Value& action)
{
    return probe_capability(paths, topic_id, action).any;
}

bool TProgram::is_timed_spawn_stream(const Value& g)
{
    // Score plays no part, so a distractor stream counts too.
    return is_candidate(g) && number(field(g, "RegenerateInterval"), 0.0) > 0.0;
}

int64_t TProgram::grid_capacity(const Value& stream)
{
    const Value& position = field(stream, "Position");
    const Value& scale = field(stream, "Scale");
    if (!position.is_array() || !scale.is_array() || position.size() < 2 || scale.empty())
        return CAP_UNLIMITED;
    const PlacementGrid grid
        = PlacementGrid::measure(v2(position[0]), v2(position[1]), v2(scale[0]), number(field(stream, "Overlap"), 0.0));
    // Compared as a real before the cast, so a huge grid reads as unlimited instead of
    // overflowing.
    const double cells = grid.columns * grid.rows;
    return cells >= static_cast<double>(CAP_UNLIMITED) ? CAP_UNLIMITED : static_cast<int64_t>(cells);
}

TProgram::Value TProgram::apply_intensity(Value program, double freq, double number, double scale)
{
    if (!program.is_object() || program.empty())
        return program;
    // Both references point into `program`, so they are used only before apply(), which may add a
    // key and move the others. A missing User simply gives a null Action.
    const Value& user = field(program, "User");
    const Value& action = field(user, "Action");
    if (!is_score_synced_action(action.is_string() || action.is_number() ? action : Value("")))
        return program;
    apply(program, freq, number, scale);
    return program;
}

// Works on the current values, so repeated calls compound: an interval of 3 s at frequency 2
// becomes 1.5 s, and 0.75 s after a second call.
TProgram::Value& TProgram::apply(Value& program, double freq, double count, double size)
{
    if (!program.is_object() || program.empty())
        return program;
    // The loop below needs a list to index. Any new key is added here, before references to Guest
    // and the pool are taken.
    if (!field(program, "GuestPool").is_array())
        program["GuestPool"] = Value::array();
    freq = intensity_clamp(freq);
    count = intensity_clamp(count);
    size = intensity_clamp(size);
    // Tested after clamping, so multipliers of 0 (unset) have become 1 and the streams are left
    // unscaled.
    if (is_one(freq) && is_one(count) && is_one(size))
        return program;
    // Checked first, because the [] operator would add a null Guest to a program without one.
    if (program.contains("Guest"))
        scale_stream(program["Guest"], "Guest", freq, count, size);
    Value& pool = program["GuestPool"];
    for (size_t i = 0; i < pool.size(); ++i)
        scale_stream(pool[i], "Pool" + std::to_string(i), freq, count, size);
    return program;
}

void TProgram::apply_frequency(Value& program, double multiplier)
{
    apply(program, multiplier, 1.0, 1.0);
}

// May also widen Overlap, when the grid is too small for the larger count.
void TProgram::apply_number(Value& program, double multiplier)
{
    apply(program, 1.0, multiplier, 1.0);
}

// The target count stays the same, but Overlap may widen so that the resized targets still fit the
// grid.
void TProgram::apply_target_scale(Value& program, double multiplier)
{
    apply(program, 1.0, 1.0, multiplier);
}

} // namespace tlw
