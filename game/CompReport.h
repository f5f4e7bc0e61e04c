#pragma once
// CompReport: the compensation report of an exercise game judged by the
// sensing core: how many repetitions were counted, how many came with the
// judge's own compensating movement (a raised shoulder, a bent bow arm, a
// bent elbow, a shrug), a tilted trunk, a sideways turn or a twist, and how
// many were voided. Made from the core's repetition statistics at the end of
// play; its text form is compact JSON with sorted keys (under 400
// characters) carried in GS and in the cloud activity. Stateless.

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tlw {

struct CompSummary {
    int64_t v = 1;
    int64_t reps = 0;
    std::string kind; // a kind name of KIND, or ""
    int64_t comp = 0;
    double comp_mean = 0.0; // degrees over the line, to 0.1
    double comp_max = 0.0;
    double line = -1.0; // the judge's compensation line, -1 without one
    int64_t trunk = 0;
    double trunk_max = 0.0;
    int64_t yaw = 0;
    double yaw_max = 0.0;
    int64_t twist = 0;
    double twist_max = 0.0;
    int64_t void_posture = 0;
    int64_t void_window = 0;
    bool operator==(const CompSummary&) const = default;
};

class CompReport {
public:
    static constexpr int64_t VERSION = 1;

    struct Kind {
        std::string_view native_key;
        std::string_view name;
        std::string_view label;
    };
    // The core's compensation keys, the kind names the report and the cloud
    // use, and their labels.
    static constexpr std::array<Kind, 4> KIND = { {
        { "shoulder_comp", "shoulder", "抬肩" },
        { "bow_arm_comp", "bow_arm", "弓臂彎曲" },
        { "elbow_comp", "elbow", "屈肘" },
        { "shrug_comp", "shrug", "聳肩" },
    } };

    // The summary of the statistics record `rep_stats` gives; nothing for an
    // empty record (or one that is not a record). Missing statistics take
    // their defaults.
    static std::optional<CompSummary> summarize(const nlohmann::json& stats);
    // The compact JSON text; "" for no summary.
    static std::string to_json(const std::optional<CompSummary>& summary);
    // The summary of a text; nothing for "", a text that is not a JSON object, or {}.
    static std::optional<CompSummary> from_json(std::string_view text);
    // The label of a kind name; a name outside KIND comes back unchanged.
    static std::string kind_name(std::string_view kind);
    // The one-line summary ("12 下：抬肩 4（平均超過 18°）、軀幹傾斜 2｜姿勢作廢 1"); "" for no summary.
    static std::string line(const std::optional<CompSummary>& summary);
};

} // namespace tlw
