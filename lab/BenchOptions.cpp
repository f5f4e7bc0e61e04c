/*
 * Converts a run's options to and from JSON through one macro list of fields, so both directions
 * cover the same keys. Parsing also notes in `given` which keys arrived in a usable kind, so that
 * a result record can tell a chosen value from a default. merged() overlays the raw JSON first and
 * parses once, so a key from either side counts as given.
 */
#include "lab/BenchOptions.h"

#include "platform/JsonField.h"

namespace tlw {

// The JSON key is the member's own name, so renaming a member changes the file format, and a field
// left off this list is neither read nor written.
#define TLW_BENCH_FIELDS(X)                                                                                             \
    X(name) X(replay) X(realtime) X(loop) X(seg) X(mat_engine) X(mat_delegate) X(mat_w) X(mat_h) X(mat_norm)          \
        X(pose_delegate) X(camera) X(det) X(presence) X(tracking) X(pose_masks) X(max_users) X(w) X(h) X(matte) X(lite) \
            X(hands) X(warmup) X(warmup_frames) X(seconds) X(cooldown) X(src_fps) X(src_frames)

namespace {

// The field's value from the record, noting the key when the record gave it in its kind.
template<typename T>
void take(const nlohmann::json& record, const char* key, T& field, std::set<std::string>& given)
{
    const T fallback = field;
    field = json_field(record, key, fallback);
    auto it = record.find(key);
    if (it == record.end())
        return;
    // Whole and fractional numbers pass the same test, so 30.0 for an int field still counts as
    // given.
    bool right_kind = false;
    if constexpr (std::is_same_v<T, bool>)
        right_kind = it->is_boolean();
    else if constexpr (std::is_same_v<T, std::string>)
        right_kind = it->is_string();
    else
        right_kind = it->is_number();
    if (right_kind)
        given.insert(key);
}

} // namespace

nlohmann::json BenchOptions::to_record() const
{
    nlohmann::json record = nlohmann::json::object();
#define TLW_PUT(field) record[#field] = field;
    TLW_BENCH_FIELDS(TLW_PUT)
#undef TLW_PUT
    return record;
}

BenchOptions BenchOptions::from_record(const nlohmann::json& record)
{
    BenchOptions options;
    if (!record.is_object())
        return options;
#define TLW_TAKE(field) take(record, #field, options.field, options.given);
    TLW_BENCH_FIELDS(TLW_TAKE)
#undef TLW_TAKE
    return options;
}

BenchOptions BenchOptions::merged(const nlohmann::json& defaults, const nlohmann::json& run)
{
    nlohmann::json record = defaults.is_object() ? defaults : nlohmann::json::object();
    if (run.is_object())
        for (const auto& [key, value] : run.items())
            record[key] = value;
    return from_record(record);
}

} // namespace tlw
