// The core's judges. This build of the core offers none yet: every query
// gives its neutral answer and no frame yields an event.
#include "zysb/CoreJudges.h"

namespace tlw::zysb {

CoreJudges::CoreJudges() = default;
CoreJudges::~CoreJudges() = default;

std::vector<std::string> CoreJudges::available_actions() const { return {}; }

std::vector<std::string> CoreJudges::catalogue_actions() const { return {}; }

bool CoreJudges::subscribe(const std::string& judge)
{
    (void)judge;
    return false;
}

bool CoreJudges::subscribe_lab(const std::string& action, double difficulty, bool use_3d, double enter_scale,
    double complete_scale)
{
    (void)action;
    (void)difficulty;
    (void)use_3d;
    (void)enter_scale;
    (void)complete_scale;
    return false;
}

void CoreJudges::unsubscribe(const std::string& action) { (void)action; }

Record CoreJudges::action_info(const std::string& judge) const
{
    (void)judge;
    return Record::object();
}

Record CoreJudges::rep_stats(const std::string& judge) const
{
    (void)judge;
    return Record::object();
}

void CoreJudges::reset_rep_stats(const std::string& judge) { (void)judge; }

std::vector<Record> CoreJudges::action_params(const std::string& judge) const
{
    (void)judge;
    return {};
}

bool CoreJudges::set_action_param(const std::string& judge, const std::string& name, double value)
{
    (void)judge;
    (void)name;
    (void)value;
    return false;
}

void CoreJudges::reset_action_params(const std::string& judge) { (void)judge; }

Record CoreJudges::lab_probe(const std::string& judge) const
{
    (void)judge;
    return Record::object();
}

std::string CoreJudges::judgement_id() const { return ""; }

std::vector<ActionEvent> CoreJudges::feed(double t, const std::vector<TrackedPerson>& people)
{
    (void)t;
    (void)people;
    return {};
}

void CoreJudges::reset() { }

} // namespace tlw::zysb
