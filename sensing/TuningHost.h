#pragma once
// TuningHost: what action tuning needs of the sensing core's host: the
// judge's parameter rows, setting one parameter in degrees, and resetting the
// judge to its factory values. A host without a core answers an empty list,
// false and nothing.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tlw {

class TuningHost {
public:
    virtual ~TuningHost() = default;
    virtual std::vector<nlohmann::json> action_params(const std::string& judge) const = 0;
    virtual bool set_action_param(const std::string& judge, const std::string& name, double value) = 0;
    virtual void reset_action_params(const std::string& judge) = 0;
};

} // namespace tlw
