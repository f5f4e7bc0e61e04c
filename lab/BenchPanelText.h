#pragma once
// BenchPanelText: the text of the bench's status panel, line by line: the
// mode and run, the run's one-line description, the core's figures from the
// last statistics snapshot, the app's frame rate, the status and, when all
// runs are done, the results folder and the last results.

#include <string>

namespace tlw {

class BenchRunner;

class BenchPanelText {
public:
    static constexpr int LAST_RESULTS = 8;

    // `people` is the live reader's user count, `app_fps` the app's frames per second.
    static std::string compose(const BenchRunner& runner, int people, double app_fps);
    // "錄影 <folder>" for a replay's camera id, "相機 <id>（水平 60°）" for another, "" for none.
    static std::string camera_text(const std::string& camera_id, double hfov_deg);
};

} // namespace tlw
