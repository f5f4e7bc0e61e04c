#pragma once
// ReplayLabWatch: the replay lab's folder fingerprint. The watch compares it
// every WATCH_SEC seconds and rescans the menu when it changed. It reads
// folder listings and modification times only, never file contents, so a
// recording still being written changes it too. Costs one listing per
// folder and one stat per ".csv" name.

#include <string>
#include <vector>

namespace tlw {

class ReplayLabWatch {
public:
    static constexpr double WATCH_SEC = 5.0;

    // One part per folder that can be opened, in order, joined by "|": the
    // folder's last name, ":", the number of files (not folders) whose
    // names end with ".csv" (those beginning "rec_SMOKE" too), ":", the
    // newest modification time among them in whole seconds (0 for none).
    static std::string fingerprint(const std::vector<std::string>& folders);
};

} // namespace tlw
