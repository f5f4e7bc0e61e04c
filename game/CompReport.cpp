/*
 * Turns a record of repetition statistics into a CompSummary, writes that as JSON text and reads
 * it back, and words it as one line for display. Rounding to tenths happens once, in summarize;
 * to_json and from_json pass the numbers on as they are. Counts are read leniently: one that is
 * missing or of the wrong type becomes 0, so a partial record still gives a summary. Nothing is
 * kept between calls.
 */
#include "game/CompReport.h"

#include "platform/JsonField.h"
#include "platform/JsonFile.h"
#include "platform/JsonReal.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace tlw {

namespace {

using json = nlohmann::json;

// To the nearest tenth, halves up.
double tenth(double value)
{
    // Adding a half and taking the floor sends halves up for negative values too: 18.25 becomes
    // 18.3, while -1.25 becomes -1.2. The marker -1.0 comes through unchanged.
    return std::floor(value * 10.0 + 0.5) / 10.0;
}

// A whole statistic; a real counts its whole part.
int64_t whole(const json& record, const char* key)
{
    const auto it = record.find(key);
    if (it == record.end() || !it->is_number() || it->is_boolean())
        return 0;
    // Integers skip the double path, which would lose digits of very large counts.
    if (it->is_number_integer())
        return it->get<int64_t>();
    const double value = it->get<double>();
    // Casting a double outside the int64_t range is undefined, so NaN, infinities and magnitudes
    // from 9.0e18 up give 0. The limit sits a little below 2^63, about 9.22e18.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18)
        return 0;
    return static_cast<int64_t>(std::trunc(value));
}

std::string kind_of_native(const std::string& native_key)
{
    for (const auto& kind : CompReport::KIND) {
        if (kind.native_key == native_key)
            return std::string(kind.name);
    }
    // With an empty name, line() leaves the judge's own compensation out.
    return "";
}

// The format must hold exactly one %lld and no other conversion. Text beyond 63 bytes is cut off,
// possibly inside a multi-byte character, so formats must stay short.
std::string strf_int(const char* format, long long value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

std::optional<CompSummary> CompReport::summarize(const json& stats)
{
    if (!stats.is_object() || stats.empty())
        return std::nullopt;
    CompSummary s;
    s.v = VERSION;
    s.reps = whole(stats, "reps");
    s.kind = kind_of_native(json_field<std::string>(stats, "comp_key", ""));
    s.comp = whole(stats, "comp_reps");
    // The test on the count prevents a division by zero. A sum of 73 over 4 repetitions gives
    // 18.25, stored as 18.3.
    s.comp_mean = s.comp > 0 ? tenth(json_real(stats, "comp_sum", 0.0) / static_cast<double>(s.comp)) : 0.0;
    s.comp_max = tenth(json_real(stats, "comp_max", 0.0));
    s.line = tenth(json_real(stats, "comp_line", -1.0));
    s.trunk = whole(stats, "trunk_reps");
    s.trunk_max = tenth(json_real(stats, "trunk_max", 0.0));
    s.yaw = whole(stats, "yaw_reps");
    s.yaw_max = tenth(json_real(stats, "yaw_max", 0.0));
    s.twist = whole(stats, "twist_reps");
    s.twist_max = tenth(json_real(stats, "twist_max", 0.0));
    s.void_posture = whole(stats, "void_posture");
    s.void_window = whole(stats, "void_window");
    return s;
}

std::string CompReport::to_json(const std::optional<CompSummary>& summary)
{
    if (!summary)
        return "";
    const CompSummary& s = *summary;
    // These key names must match the ones from_json reads; a key renamed on one side only would
    // come back as its default.
    const json record = {
        { "v", s.v },
        { "reps", s.reps },
        { "kind", s.kind },
        { "comp", s.comp },
        { "comp_mean", s.comp_mean },
        { "comp_max", s.comp_max },
        { "line", s.line },
        { "trunk", s.trunk },
        { "trunk_max", s.trunk_max },
        { "yaw", s.yaw },
        { "yaw_max", s.yaw_max },
        { "twist", s.twist },
        { "twist_max", s.twist_max },
        { "void_posture", s.void_posture },
        { "void_window", s.void_window },
    };
    return JsonFile::dump(record, JsonIndent::COMPACT);
}

std::optional<CompSummary> CompReport::from_json(std::string_view text_form)
{
    if (text_form.empty())
        return std::nullopt;
    const auto parsed = JsonFile::parse(text_form);
    if (!parsed || !parsed->is_object() || parsed->empty())
        return std::nullopt;
    const json& r = *parsed;
    CompSummary s;
    // A text without "v" is taken as the current version. Other versions are kept as read, not
    // refused.
    s.v = r.contains("v") ? whole(r, "v") : VERSION;
    s.reps = whole(r, "reps");
    s.kind = json_field<std::string>(r, "kind", "");
    s.comp = whole(r, "comp");
    s.comp_mean = json_real(r, "comp_mean", 0.0);
    s.comp_max = json_real(r, "comp_max", 0.0);
    s.line = json_real(r, "line", -1.0);
    s.trunk = whole(r, "trunk");
    s.trunk_max = json_real(r, "trunk_max", 0.0);
    s.yaw = whole(r, "yaw");
    s.yaw_max = json_real(r, "yaw_max", 0.0);
    s.twist = whole(r, "twist");
    s.twist_max = json_real(r, "twist_max", 0.0);
    s.void_posture = whole(r, "void_posture");
    s.void_window = whole(r, "void_window");
    return s;
}

std::string CompReport::kind_name(std::string_view kind)
{
    for (const auto& entry : KIND) {
        if (entry.name == kind)
            return std::string(entry.label);
    }
    return std::string(kind);
}

std::string CompReport::line(const std::optional<CompSummary>& summary)
{
    if (!summary)
        return "";
    const CompSummary& s = *summary;
    std::vector<std::string> parts;
    if (!s.kind.empty() && s.comp > 0) {
        // The mean to whole degrees, halves away from zero.
        const long long mean = std::llround(s.comp_mean);
        parts.push_back(kind_name(s.kind) + strf_int(" %lld", s.comp) + strf_int("（平均超過 %lld°）", mean));
    }
    if (s.trunk > 0)
        parts.push_back(strf_int("軀幹傾斜 %lld", s.trunk));
    if (s.yaw > 0)
        parts.push_back(strf_int("側身 %lld", s.yaw));
    if (s.twist > 0)
        parts.push_back(strf_int("轉身 %lld", s.twist));
    std::string body;
    // The separator is added only once the body has text, so none stands at the front.
    for (const std::string& part : parts)
        body += (body.empty() ? "" : "、") + part;
    if (body.empty())
        body = "沒有代償";
    std::string result = strf_int("%lld 下：", s.reps) + body;
    // Voided repetitions are added after the body is settled, so a game with voids but no listed
    // compensation still says so first.
    if (s.void_posture > 0)
        result += strf_int("｜姿勢作廢 %lld", s.void_posture);
    return result;
}

} // namespace tlw
