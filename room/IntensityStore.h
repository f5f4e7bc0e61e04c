#pragma once
// IntensityStore: the intensity multipliers (spawn frequency, target count,
// target size) last confirmed for each topic of the catalogue, kept across
// runs in intensity_params.json of the private data folder.
//
// A global service created by app/ with the file's path (tests give a
// temporary one). The table loads lazily on first use, is read again only on
// reload(), and the file is rewritten whole (temporary file and rename) on
// every change, so a crash mid-write never leaves a damaged file behind.
// Nothing here fails loudly: trouble ends in 1.0 multipliers, an empty table
// or a false result, with at most one warning line. Main thread only.

#include "runtime/Service.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace tlw {

// One topic's multipliers, each already clamped into MIN..MAX.
struct TopicMultipliers {
    double freq = 1.0;
    double count = 1.0;
    double size = 1.0;
    bool operator==(const TopicMultipliers&) const = default;
};

class IntensityStore : public Service {
public:
    static constexpr double MIN = 0.5;
    static constexpr double MAX = 2.0;
    static constexpr int STORE_VERSION = 1;
    static constexpr const char* KEY_FREQ = "mIntensityFreq";
    static constexpr const char* KEY_COUNT = "mIntensityCount";
    static constexpr const char* KEY_SIZE = "mIntensitySize";
    static constexpr const char* FILE_NAME = "intensity_params.json";

    explicit IntensityStore(std::filesystem::path path);
    IntensityStore(const IntensityStore&) = delete;
    IntensityStore& operator=(const IntensityStore&) = delete;

    const std::filesystem::path& store_path() const { return m_path; }

    // A value read as a multiplier: a number or a numeric text; 0 or less
    // (and anything else) gives 1.0, which stands for unset; others are
    // clamped into MIN..MAX.
    static double clamp_multiplier(const nlohmann::json& value);

    // The topic's stored multipliers; 1.0 for an absent topic or member.
    TopicMultipliers get_topic(const std::string& topic_id);
    // Stores the topic's record (a value of 0 or less keeps the stored one)
    // and rewrites the file; true when written. A blank id gives false and
    // touches nothing. When the write fails the table keeps the new record
    // for the rest of the run.
    bool save_topic(const std::string& topic_id, double freq, double count, double size);
    // A copy of the whole table, records as stored (not clamped).
    nlohmann::json all_topics();
    // Empties the table and rewrites the file with no topics.
    bool clear();
    // Forgets the table and reads the file again at once.
    void reload();

private:
    void ensure_loaded();
    void load();
    bool write();

    std::filesystem::path m_path;
    nlohmann::json m_topics = nlohmann::json::object();
    bool m_loaded = false;
};

} // namespace tlw
