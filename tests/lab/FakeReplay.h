#pragma once
// FakeReplay: a scripted stand-in for the offline judges. Its catalogue and
// the names it refuses are set by the test; feed() answers, for the n-th
// frame since the last reset, the events scripted for n, and records the
// times and joints it was fed. Probe records and parameter rows are set per
// judge; set_param() changes the row's value and is counted.

#include "zysb/zysb.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace tlw::test {

class FakeReplay : public zysb::ZytReplay {
public:
    std::vector<std::string> names;
    std::set<std::string> refused;
    std::map<int, std::vector<zysb::Record>> script; // frame since reset -> events
    std::vector<std::string> subscribed;
    std::vector<double> fed_times;
    std::vector<std::vector<zysb::Vec3>> fed_joints;
    int resets = 0;
    bool offers_comp_lines = false;
    zysb::Record lines = zysb::Record::object();
    std::string fingerprint;
    std::map<std::string, zysb::Record> probes;                    // judge -> its probe record
    std::map<std::string, std::vector<zysb::Record>> param_rows;   // judge -> params()
    std::vector<std::tuple<std::string, std::string, double>> set_params;
    std::vector<std::pair<std::string, double>> probed;             // judge and time asked

    const char* class_name() const override { return "ZytReplay"; }
    bool has_operation(std::string_view name) const override
    {
        return (name == "comp_lines" && offers_comp_lines) || (name == "judgement_id" && !fingerprint.empty());
    }
    std::vector<std::string> catalogue() const override { return names; }
    bool subscribe(const std::string& judge, bool) override
    {
        if (refused.count(judge))
            return false;
        subscribed.push_back(judge);
        return true;
    }
    void unsubscribe_all() override { subscribed.clear(); }
    void reset_state() override
    {
        ++resets;
        m_fed = 0;
    }
    std::vector<zysb::Record> feed(double t, const std::vector<zysb::Vec3>& joints) override
    {
        fed_times.push_back(t);
        fed_joints.push_back(joints);
        const auto it = script.find(m_fed++);
        return it == script.end() ? std::vector<zysb::Record> {} : it->second;
    }
    zysb::Record probe(const std::string& judge, double t, const std::vector<zysb::Vec3>&) override
    {
        probed.emplace_back(judge, t);
        const auto it = probes.find(judge);
        return it == probes.end() ? zysb::Record::object() : it->second;
    }
    std::vector<zysb::Record> params(const std::string& judge) const override
    {
        const auto it = param_rows.find(judge);
        return it == param_rows.end() ? std::vector<zysb::Record> {} : it->second;
    }
    bool set_param(const std::string& judge, const std::string& name, double value) override
    {
        set_params.emplace_back(judge, name, value);
        for (zysb::Record& row : param_rows[judge])
            if (row.value("name", "") == name)
                row["value"] = value;
        return true;
    }
    zysb::Record comp_lines() const override { return lines; }
    std::string judgement_id() const override { return fingerprint; }

private:
    int m_fed = 0;
};

} // namespace tlw::test
