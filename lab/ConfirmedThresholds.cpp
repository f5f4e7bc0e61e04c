/*
 * Takes a copy of the session's lanes, counts and judge parameters, then turns that copy into JSON
 * and a file. Once of() has returned, the later steps work from the record alone and no longer
 * need the session or its judges. One `when` supplies both the time inside the file and the stamp
 * in its name.
 */
#include "lab/ConfirmedThresholds.h"

#include "lab/ReplayLabSession.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "platform/JsonReal.h"
#include "platform/SafeName.h"
#include "runtime/Log.h"

#include <cmath>

namespace tlw {

namespace {

} // namespace

ConfirmedRecord ConfirmedThresholds::of(const ReplayLabSession& session, const LocalDateTime& when)
{
    ConfirmedRecord record;
    record.when = when;
    // Set before the early returns, so the marks are counted even when no frames are loaded.
    record.truth_marks = int(session.truth().size());
    if (session.frames().empty())
        return record;
    record.action = session.action();
    record.file = session.file();
    zysb::ZytReplay* replay = session.replay();
    // Without judges the record keeps its action and file but has no lanes.
    if (!replay)
        return record;
    for (const std::string& lane : session.lanes()) {
        ConfirmedLane entry;
        entry.lane = lane;
        entry.completes = session.count(lane, "complete");
        entry.cancels = session.count(lane, "cancel");
        for (const zysb::Record& row : replay->params(lane)) {
            // A row without a text name has no key to be stored under, so it is skipped.
            if (!row.is_object() || !row.contains("name") || !row["name"].is_string())
                continue;
            entry.params.emplace_back(row["name"].get<std::string>(), json_real(row, "value", 0.0));
        }
        record.lanes.push_back(std::move(entry));
    }
    return record;
}

nlohmann::json ConfirmedThresholds::lanes_json(const ConfirmedRecord& record)
{
    nlohmann::json lanes = nlohmann::json::object();
    for (const ConfirmedLane& lane : record.lanes) {
        nlohmann::json entry = nlohmann::json::object();
        entry["_completes"] = lane.completes;
        entry["_cancels"] = lane.cancels;
        // Parameters share the object with the two counts and are written after them, so a
        // parameter named "_completes" would replace the count. Of two parameters with the same
        // name, the later value stays.
        for (const auto& [name, value] : lane.params)
            entry[name] = value;
        lanes[lane.lane] = std::move(entry);
    }
    return lanes;
}

nlohmann::json ConfirmedThresholds::to_json(const ConfirmedRecord& record)
{
    return nlohmann::json { { "action", record.action }, { "file", record.file }, { "lanes", lanes_json(record) },
        { "truth_marks", record.truth_marks }, { "when", when_text(record.when) } };
}

std::string ConfirmedThresholds::when_text(const LocalDateTime& when)
{
    return strf("%04d-%02d-%02dT%02d:%02d:%02d", when.year, when.month, when.day, when.hour, when.minute, when.second);
}

// Has no colons, unlike when_text: 2026-12-31 14:05:09 becomes 20261231T140509.
std::string ConfirmedThresholds::stamp(const LocalDateTime& when)
{
    return strf("%04d%02d%02dT%02d%02d%02d", when.year, when.month, when.day, when.hour, when.minute, when.second);
}

std::string ConfirmedThresholds::file_name(const std::string& action, const LocalDateTime& when)
{
    const std::string name = action + "_" + stamp(when) + ".json";
    // An empty action is tested first, so it takes the fallback name without reaching the name
    // check, which sees the whole file name, stamp and extension included.
    if (action.empty() || !SafeName::check(name, "confirmed-thresholds action"))
        return "_" + stamp(when) + ".json";
    return name;
}

Result<std::filesystem::path> ConfirmedThresholds::write(const std::filesystem::path& folder, const ConfirmedRecord& record)
{
    // The folder has to exist before the file can be written; a failure in either step returns its
    // error, and the path is returned only after a successful write.
    if (auto made = Files::make_folders(folder); !made)
        return make_error(made.error());
    const std::filesystem::path path = folder / file_name(record.action, record.when);
    if (auto written = JsonFile::write(path, to_json(record), JsonIndent::TWO_SPACES); !written)
        return make_error(written.error());
    return path;
}

} // namespace tlw
