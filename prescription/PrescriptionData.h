#pragma once
// PrescriptionData: the prescription as the program holds it, parsed from the
// cloud's camel-case object. Static operations only; the records belong to
// the caller. Nothing here touches the runtime or the disk, so the fuzz build
// links it alone.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace tlw {

// A calendar date and time as written; all fields 0 means no date.
struct DateRecord {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool is_empty() const { return *this == DateRecord {}; }
    bool operator==(const DateRecord&) const = default;
};

// One prescribed game, from one element of the cloud's settingList.
struct SettingRecord {
    std::string key;
    std::string content_key; // the game id to play
    int training_life_time = 60; // play time in seconds
    int difficulty = 1;
    int target_score = 0;
    int target_joints = 0; // joint mask of the joints that touch targets
    int camera_mode = 0; // body view of the game
    int max_user = 1;
    int training_date_index = 0; // the relative training day (0, 1, 2 ...)
    DateRecord exe_date; // last executed; empty: never
    int replay_times = 0;
    double intensity_freq = 1.0;
    double intensity_count = 1.0;
    double intensity_size = 1.0;

    bool operator==(const SettingRecord&) const = default;
};

struct PrescriptionRecord {
    std::string key; // changes with every prescription the cloud releases
    int days = 0;
    DateRecord release_date;
    std::string user_key;
    std::string manager_key;
    std::vector<SettingRecord> settings; // in the cloud's order: a day's settings together, days ascending

    bool is_empty() const { return *this == PrescriptionRecord {}; }
    bool operator==(const PrescriptionRecord&) const = default;
};

class PrescriptionData {
public:
    // "YYYYMMDD-hhmmss" (the ledger's and the cloud's form) and "00010101-000000" for no date.
    static constexpr const char* NO_DATE_TEXT = "00010101-000000";

    // Reads the web date ("Sat, 01 Aug 2026 10:30:00 GMT"), the ISO forms
    // ("2026-08-01", "2026-08-01T10:30:00.5+08:00") and the compact forms
    // ("20260801", "20260801-103000"); anything else, or a year of 1 or less,
    // is no date. Within a field only its digits count.
    static DateRecord parse_date(std::string_view text);
    static std::string format_date(const DateRecord& date);
    // Both dates present and on the same calendar day.
    static bool same_day(const DateRecord& a, const DateRecord& b);

    // A missing or null key takes its default; numbers may come as numeric texts.
    static SettingRecord parse_setting(const nlohmann::json& cloud);
    // The empty record for anything but an object with a settingList array;
    // elements of the list that are not objects are skipped.
    static PrescriptionRecord parse_prescription(const nlohmann::json& cloud);
};

} // namespace tlw
