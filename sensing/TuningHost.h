#pragma once
// TuningHost: what action tuning needs of the sensing core's host: the
// judge's parameter rows, setting one parameter in degrees, and resetting the
// judge to its factory values. has_tuning_operation() says which of the
// three a host offers; a host without one is treated as having nothing.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class TuningHost {
public:
    virtual ~TuningHost() = default;
    virtual bool has_tuning_operation(std::string_view name) const
    {
        (void)name;
        return true;
    }
    virtual std::vector<nlohmann::json> action_params(const std::string& judge) const = 0;
    virtual bool set_action_param(const std::string& judge, const std::string& name, double value) = 0;
    virtual void reset_action_params(const std::string& judge) = 0;
};

} // namespace tlw
