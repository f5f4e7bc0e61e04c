#pragma once
// ConfirmedThresholds: the file that fixes a set of judge thresholds for a
// recording: its action and path, every subscribed lane (shown or not) with
// its complete and cancel counts and the current value of each of its
// parameters, the number of the developer's marks and the local time. The
// file is <action>_<YYYYMMDDThhmmss>.json (an action that is empty or no
// plain file name gives "_<stamp>.json") in the confirmed-thresholds folder,
// which is made with its parents; two spaces of indent, keys sorted, written
// atomically. Two confirmations within one second replace each other.

#include "platform/LocalClock.h"
#include "runtime/Result.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tlw {

class ReplayLabSession;

struct ConfirmedLane {
    std::string lane;
    int completes = 0;
    int cancels = 0;
    std::vector<std::pair<std::string, double>> params; // in the judges' order
};

struct ConfirmedRecord {
    std::string action;
    std::string file;
    std::vector<ConfirmedLane> lanes;
    int truth_marks = 0;
    LocalDateTime when;
};

class ConfirmedThresholds {
public:
    // The record of the session's loaded recording, every parameter read
    // from the offline judges now; empty action, file and lanes when nothing
    // is loaded, no lanes without judges.
    static ConfirmedRecord of(const ReplayLabSession& session, const LocalDateTime& when);

    static nlohmann::json to_json(const ConfirmedRecord& record);
    // The `lanes` member alone.
    static nlohmann::json lanes_json(const ConfirmedRecord& record);
    // "YYYY-MM-DDThh:mm:ss".
    static std::string when_text(const LocalDateTime& when);
    // "YYYYMMDDThhmmss".
    static std::string stamp(const LocalDateTime& when);
    // The file's name; an action that is not one plain file name is warned
    // about and left out.
    static std::string file_name(const std::string& action, const LocalDateTime& when);

    // Makes the folder and writes the file, replacing one of the same name.
    static Result<std::filesystem::path> write(const std::filesystem::path& folder, const ConfirmedRecord& record);
};

} // namespace tlw
