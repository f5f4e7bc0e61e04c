#pragma once
// WizardLab: what the data-collection wizard may call on the action lab that
// it drives: the display names, the choice of an action, the lanes' counts
// since the last choice, a seal of the running recording now, and the files
// sealed since the screen opened or since the previous take. The action lab
// implements it; the wizard's tests use a fake.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class WizardLab {
public:
    virtual ~WizardLab() = default;

    // CNAME: the display name of an action or lane key.
    virtual std::string cname(std::string_view key) const = 0;
    // _select: chooses an action, as its button does.
    virtual void select(const std::string& action) = 0;
    // {lane name: completions since the lanes were set up}.
    virtual nlohmann::json wizard_counts() const = 0;
    // _save_recording: seals the running part now.
    virtual void save_recording() = 0;
    // The files sealed since the screen opened or since the previous call; the list is emptied.
    virtual std::vector<std::string> wizard_take_recordings() = 0;
};

} // namespace tlw
