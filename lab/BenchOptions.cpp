#include "lab/BenchOptions.h"

#include "platform/JsonField.h"

namespace tlw {

#define TLW_BENCH_FIELDS(X)                                                                                             \
    X(name) X(replay) X(realtime) X(loop) X(seg) X(mat_engine) X(mat_delegate) X(mat_w) X(mat_h) X(mat_norm)          \
        X(pose_delegate) X(camera) X(det) X(presence) X(tracking) X(pose_masks) X(max_users) X(w) X(h) X(matte) X(lite) \
            X(hands) X(warmup) X(warmup_frames) X(seconds) X(cooldown) X(src_fps) X(src_frames)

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
#define TLW_TAKE(field) options.field = json_field(record, #field, options.field);
    TLW_BENCH_FIELDS(TLW_TAKE)
#undef TLW_TAKE
    return options;
}

} // namespace tlw
