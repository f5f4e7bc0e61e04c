/*
 * Builds the status panel as one string from the runner's present state. compose() puts the mode
 * and the run's options first, adds the figure lines once a statistics snapshot has content, and
 * ends with frame rate, status and, when done, the latest results. Snapshot fields are read with a
 * fallback, so a figure that is absent prints as -1 or 0 and the line stays.
 */
#include "lab/BenchPanelText.h"

#include "lab/BenchResult.h"
#include "lab/BenchRunner.h"
#include "lab/BenchStatistics.h"
#include "lab/BenchTables.h"
#include "platform/JsonField.h"
#include "runtime/Log.h"

#include <algorithm>
#include <cmath>

namespace tlw {

std::string BenchPanelText::camera_text(const std::string& camera_id, double hfov_deg)
{
    // rfind() at position 0 can match only at the start, which makes it a prefix test:
    // "replay:/a/b/" shows folder b.
    static const std::string replay = "replay:";
    if (camera_id.rfind(replay, 0) == 0)
        return "錄影 " + BenchResult::last_component(camera_id.substr(replay.size()));
    if (!camera_id.empty())
        return strf("相機 %s（水平 %.0f°）", camera_id.c_str(), hfov_deg);
    return "";
}

std::string BenchPanelText::compose(const BenchRunner& runner, int people, double app_fps)
{
    using bench::number;
    std::string text;
    auto line = [&text](const std::string& l) { text += l + "\n"; };
    if (runner.manual()) {
        line("S11 多人測試（現場）");
    } else {
        const int runs = static_cast<int>(runner.run_count());
        // After the last of 5 runs the index is 5, and the cap keeps the counter at 5/5 where it
        // would read 6/5.
        line(strf("S11 多人測試  %d/%d", std::min(runner.index() + 1, runs), runs));
    }
    const BenchOptions& o = runner.options();
    line(o.name);
    line(BenchTables::describe(o));
    const nlohmann::json& last = runner.figures().last;
    if (last.is_object() && !last.empty()) {
        line(strf("%s  %d×%d", camera_text(json_field(last, "camera_id", std::string()), number(last, "hfov_deg", 0)).c_str(),
            static_cast<int>(number(last, "cap_w", 0)), static_cast<int>(number(last, "cap_h", 0))));
        line("");
        line(strf("姿勢 %.1f ms   去背 %.1f ms   整圈 %.1f ms", number(last, "pose_ms", -1), number(last, "matte_ms", -1),
            number(last, "loop_ms", -1)));
        std::vector<long long> hist;
        if (auto it = last.find("det_hist"); it != last.end() && it->is_array())
            for (const auto& count : *it)
                hist.push_back(count.is_number() ? std::llround(count.get<double>()) : 0);
        long long total = 0;
        for (long long count : hist)
            total += count;
        std::string detected = "每幀偵測人數  ";
        for (size_t k = 0; k < hist.size(); ++k) {
            const std::string label = k >= 5 ? "5+" : std::to_string(k);
            // Shares of all counted frames: 10, 30 and 60 print as 10%, 30% and 60%. The floor of
            // 1 keeps an all-zero histogram from dividing by zero.
            detected += strf("%s:%d%%  ", label.c_str(),
                static_cast<int>(std::lround(100.0 * double(hist[k]) / double(std::max(1LL, total)))));
        }
        line(detected);
        line(strf("在場 %d 人   進 %d／出 %d   跳位 %d", people, static_cast<int>(number(last, "user_in", 0)),
            static_cast<int>(number(last, "user_out", 0)), static_cast<int>(number(last, "teleports", 0))));
        // A missing mq_limb reads as -1, which hides the whole matting quality line.
        if (number(last, "mq_limb", -1) >= 0)
            line(strf("去背  肢體 %.2f  外漏 %.2f  半透 %.2f  閃爍 %.2f", number(last, "mq_limb", 0),
                number(last, "mq_leak", 0), number(last, "mq_soft", 0), number(last, "mq_flicker", 0)));
        if (!runner.is_replay())
            line(strf("延遲 %.0f ms", number(last, "capture_to_publish_ms", -1)));
    }
    line(strf("畫面 %.0f fps", app_fps));
    line("");
    std::string status = "狀態：" + runner.status();
    // A manual recording keeps the state at MANUAL, so it needs its own test; there the time is
    // shown against the fixed recording length.
    if (runner.state() == St::MEASURE)
        status += strf(" %.1f s", runner.figures().meas_t);
    else if (runner.recording())
        status += strf(" %.0f/%.0f s", runner.figures().meas_t, BenchRunner::MANUAL_RECORD_SEC);
    line(status);
    if (runner.state() == St::DONE) {
        line(strf("結果：%s", runner.files().folder().string().c_str()));
        const auto& results = runner.results();
        // With 11 results the list starts at index 3. Sizes are compared before subtracting
        // because an unsigned difference would wrap when there are fewer than 8.
        const size_t from = results.size() > size_t(LAST_RESULTS) ? results.size() - LAST_RESULTS : 0;
        for (size_t i = from; i < results.size(); ++i) {
            const auto& r = results[i];
            auto fps = r.find("pub_fps");
            // A record without a measurement has no pub_fps and shows a dash.
            const std::string pub = fps != r.end() && fps->is_number() ? strf("%.2f", fps->get<double>()) : "-";
            line(strf("%s  %s fps  %s", json_field(r, "name", std::string()).c_str(), pub.c_str(),
                json_field(r, "ok", false) ? "" : "✗"));
        }
    }
    // Drops the newline that line() put after the last entry.
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace tlw
