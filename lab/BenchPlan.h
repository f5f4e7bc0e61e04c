#pragma once
// BenchPlan: the developer's bench plan, plan.json in the bench folder: the
// mode, the automatic runs in order, the defaults merged under every run and
// the manual mode's overrides. A missing or unreadable plan, or one that is
// not an object, counts as manual with nothing else.

#include "lab/BenchOptions.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace tlw {

class BenchPlan {
public:
    static BenchPlan read(const std::filesystem::path& file);
    static BenchPlan from_record(const nlohmann::json& record);

    bool manual = true;
    nlohmann::json runs = nlohmann::json::array();
    nlohmann::json defaults = nlohmann::json::object();
    nlohmann::json live = nlohmann::json::object();

    size_t run_count() const { return runs.size(); }
    // The name run `index` is recorded under: its own after merging over the
    // defaults, else "run%02d" by its index.
    std::string run_name(size_t index) const;
    // The defaults with the run's keys over them, named.
    BenchOptions run_options(size_t index) const;
};

} // namespace tlw
