#pragma once
// LabSettings: the laboratory build's settings, section "lab" of lab.cfg in
// the private data folder: the collector name, the lab access key (a secret:
// never logged or shown), the replay lab's developer recording folders
// (absolute folders separated by ";"), the confirmed-thresholds folder and
// the shell of the replay lab's cloud pull.
// Read afresh at every use; written through the INI helper, which keeps every
// other key. Because the file holds a secret it is written owner-only (0600,
// the temporary file of the atomic replace too), and a file found readable by
// others is warned about once per LabSettings.

#include <filesystem>
#include <string>
#include <vector>

namespace tlw {

class LabSettings {
public:
    static constexpr std::string_view FILE_NAME = "lab.cfg";
    static constexpr std::string_view SECTION = "lab";

    explicit LabSettings(std::filesystem::path private_data);

    std::filesystem::path path() const { return m_private / FILE_NAME; }

    std::string collector() const;
    bool set_collector(const std::string& name);
    std::string lab_key() const;
    bool set_lab_key(const std::string& key);
    std::vector<std::filesystem::path> rec_dirs() const;
    std::filesystem::path confirmed_dir() const;
    // The shell that runs the replay lab's cloud pull script: the key
    // "pull_shell", else Git's bash at its usual place on Windows and "bash"
    // from the search path elsewhere.
    std::string pull_shell() const;
    static std::string_view default_pull_shell();

private:
    std::string text(std::string_view key) const;
    bool set_text(std::string_view key, const std::string& value);
    void check_private() const;

    std::filesystem::path m_private;
    mutable bool m_warned = false;
};

} // namespace tlw
