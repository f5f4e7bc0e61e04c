/*
 * Turns a game's JSON file into a program value: the file is read, each section is laid over its
 * defaults, and then the multipliers held in GS are applied. Defaults come before scaling, so the
 * scaling sees filled streams. Lookups go through field(), which answers a shared null for
 * anything absent, so the lenient readers can be chained without checks.
 */
#include "game/TProgram.h"

#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/AsciiCase.h"
#include "runtime/Log.h"
#include "shell/GS.h"
#include "shell/Paths.h"
#include "shell/SectionDefaults.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tlw {

namespace {

// The defaults with every key of `section` set over them (shallow).
TProgram::Value merged(TProgram::Value defaults, const TProgram::Value& section)
{
    if (section.is_object()) {
        // A key stored as null still replaces its default, so readers can meet null after the
        // defaults are filled.
        for (const auto& [key, value] : section.items())
            defaults[key] = value;
    }
    return defaults;
}

const TProgram::Value& null_value()
{
    // Static, because field() hands out a reference to it that must outlive the call.
    static const TProgram::Value NULL_VALUE = nullptr;
    return NULL_VALUE;
}

} // namespace

TProgram::Value TProgram::load_file(const std::filesystem::path& path)
{
    if (!Files::is_file(path)) {
        Log::error("Cannot open JSON: %s", path.string().c_str());
        return Value();
    }
    // The reader drops a leading byte-order mark.
    Value document = JsonFile::read_ordered(path);
    if (!document.is_object()) {
        Log::error("Bad JSON: %s", path.string().c_str());
        return Value();
    }
    return document;
}

TProgram::Value TProgram::load_raw(const Paths& paths, const std::string& game_id)
{
    return load_file(paths.game_json(game_id));
}

TProgram::Value TProgram::load_game(const Paths& paths, const GS* gs, const std::string& game_id)
{
    Value program = load_raw(paths, game_id);
    // Must come before the defaults, which would fill a failed load and make it look like a usable
    // program.
    if (!program.is_object() || program.empty())
        return program;
    apply_defaults(program);
    if (gs == nullptr)
        return program;
    return apply_intensity(std::move(program), gs->number_or("intensity_freq", 1.0),
        gs->number_or("intensity_number", 1.0), gs->number_or("intensity_scale", 1.0));
}

TProgram::Value& TProgram::apply_defaults(Value& document)
{
    document["Scene"] = merged(SectionDefaults::scene(), field(document, "Scene"));
    document["User"] = merged(SectionDefaults::user(), field(document, "User"));
    document["Guest"] = apply_guest_defaults(field(document, "Guest"));
    // A missing pool becomes an empty list, and an entry that is not an object becomes a plain
    // default guest.
    Value pool = Value::array();
    for (const auto& entry : list(field(document, "GuestPool")))
        pool.push_back(apply_guest_defaults(entry));
    document["GuestPool"] = std::move(pool);
    // Taken only after the last top-level key is set: ordered_json keeps its keys in a vector, so
    // adding one can move the others and leave a reference dangling.
    Value& user = document["User"];
    if (user.contains("FIRE") && user["FIRE"].is_object())
        user["FIRE"] = apply_guest_defaults(user["FIRE"]);
    return document;
}

TProgram::Value TProgram::apply_guest_defaults(const Value& g)
{
    return merged(SectionDefaults::guest(), g);
}

TProgram::Value TProgram::guest_defaults()
{
    return SectionDefaults::guest();
}

std::string TProgram::lang(const Value& d, std::string_view code)
{
    if (!d.is_object())
        return "";
    for (std::string_view key : { code, std::string_view("en"), std::string_view("tw") }) {
        const Value& entry = field(d, key);
        if (entry.is_string() && !entry.get_ref<const std::string&>().empty())
            return entry.get<std::string>();
    }
    return "";
}

bool TProgram::is_grab(std::string_view action)
{
    return AsciiCase::starts_with(action, "grab");
}

ProgramPoint TProgram::v2(const Value& d)
{
    if (!d.is_object())
        return {};
    return { number(field(d, "x"), 0.0), number(field(d, "y"), 0.0) };
}

std::string TProgram::move_name(const Value& m)
{
    if (m.is_string())
        return m.get<std::string>();
    if (m.is_number()) {
        const double index = std::trunc(m.get<double>());
        // Checked as a real before the cast, so a huge index never reaches it. 2.7 is cut to 2 and
        // gives LINESWAY.
        if (index >= 0 && index < static_cast<double>(MOVE_NAMES.size()))
            return std::string(MOVE_NAMES[static_cast<size_t>(index)]);
    }
    return "SWAY";
}

double TProgram::number(const Value& v, double fallback)
{
    if (v.is_number())
        return v.get<double>();
    if (!v.is_string())
        return fallback;
    const std::string& s = v.get_ref<const std::string&>();
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(s[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1])))
        --end;
    if (begin == end)
        return fallback;
    // from_chars accepts neither a leading plus nor outer spaces, so " +1.5 " reads as 1.5 only
    // after both are removed.
    if (s[begin] == '+')
        ++begin;
    double parsed = 0.0;
    const auto [ptr, ec] = std::from_chars(s.data() + begin, s.data() + end, parsed);
    // The whole text must be used up: "1.5x" gives the fallback, as do "inf" and "1e999".
    if (ec != std::errc() || ptr != s.data() + end || !std::isfinite(parsed))
        return fallback;
    return parsed;
}

int64_t TProgram::whole(const Value& v, int64_t fallback)
{
    // Read directly, since a double cannot hold every whole number above 2^53.
    if (v.is_number_integer())
        return v.get<int64_t>();
    const double n = number(v, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(n))
        return fallback;
    // Just under the int64_t maximum, so the casts below stay defined; "1e30" gives
    // 9000000000000000000.
    constexpr double LIMIT = 9.0e18;
    if (n >= LIMIT)
        return static_cast<int64_t>(LIMIT);
    if (n <= -LIMIT)
        return -static_cast<int64_t>(LIMIT);
    return static_cast<int64_t>(std::trunc(n));
}

std::string TProgram::text(const Value& v, std::string_view fallback)
{
    return v.is_string() ? v.get<std::string>() : std::string(fallback);
}

TProgram::Value TProgram::list(const Value& v)
{
    return v.is_array() ? v : Value::array();
}

// The result points into `object` and holds only until that object changes or goes away.
const TProgram::Value& TProgram::field(const Value& object, std::string_view key)
{
    if (!object.is_object())
        return null_value();
    const auto it = object.find(key);
    return it == object.end() ? null_value() : *it;
}

} // namespace tlw
