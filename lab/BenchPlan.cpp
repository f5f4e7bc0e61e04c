/*
 * Loads the plan and hands out each run's options, merged and named. Parts of the wrong kind are
 * replaced by empty ones, so callers can index and merge without checking.
 */
#include "lab/BenchPlan.h"

#include "platform/Files.h"
#include "platform/JsonField.h"
#include "platform/JsonFile.h"
#include "runtime/Log.h"

namespace tlw {

BenchPlan BenchPlan::read(const std::filesystem::path& file)
{
    if (!Files::exists(file))
        return {};
    return from_record(JsonFile::read(file));
}

BenchPlan BenchPlan::from_record(const nlohmann::json& record)
{
    BenchPlan plan;
    if (!record.is_object())
        return plan;
    // An object without this key is an automatic plan; only a plan that is no object keeps the
    // member's default of manual.
    plan.manual = json_field(record, "manual", false);
    auto list = [&](const char* key, nlohmann::json fallback) {
        auto it = record.find(key);
        // The fallback doubles as the required type: an object under "runs" is ignored in favour
        // of the empty array.
        return it != record.end() && it->type() == fallback.type() ? *it : fallback;
    };
    plan.runs = list("runs", nlohmann::json::array());
    plan.defaults = list("defaults", nlohmann::json::object());
    plan.live = list("live", nlohmann::json::object());
    return plan;
}

std::string BenchPlan::run_name(size_t index) const { return run_options(index).name; }

BenchOptions BenchPlan::run_options(size_t index) const
{
    BenchOptions options = BenchOptions::merged(defaults, index < runs.size() ? runs[index] : nlohmann::json());
    if (options.name.empty()) {
        // Index 3 becomes run03. The name follows the position, so moving unnamed runs changes
        // which earlier results they match.
        options.name = strf("run%02d", static_cast<int>(index));
        options.given.insert("name");
    }
    return options;
}

} // namespace tlw
