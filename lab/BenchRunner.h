#pragma once
// BenchRunner: the multi-person bench's state machine, stepped once a frame
// and drawing nothing. In automatic mode it works through the plan's runs:
// each starts the sensing host's bench core with its options, warms it up,
// measures it, takes three screenshots and appends one record to
// results.json; current.json names the run under way, so that a run the app
// died in is recorded as crashed at the next start and skipped, and
// done.flag marks the end. In manual mode it runs the live options the
// buttons set and records 30-second measurements on demand.
//
// The statistics are polled every 0.1 s (0.25 s in manual mode); the app's
// frame times and the live reader's frames are counted while measuring.
// Unix and local time come from the clock; frame time from update().

#include "lab/BenchAccumulators.h"
#include "lab/BenchFiles.h"
#include "lab/BenchOptions.h"
#include "lab/BenchPlan.h"
#include "platform/Clock.h"
#include "runtime/Image.h"
#include "runtime/Lifetime.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace tlw {

class Sensor;
class SensorHost;

enum class St { IDLE, WARMUP, MEASURE, COOLDOWN, DONE, MANUAL };

struct BenchRunnerSetup {
    std::filesystem::path root;  // the bench folder
    Clock clock = Clock::system();
    // The frame shown on the screen, drawn afresh; nothing when none can be captured.
    std::function<std::optional<Image>()> capture;
};

class BenchRunner {
public:
    static constexpr std::array<double, 3> SHOT_MARKS { 0.25, 0.5, 0.75 };
    static constexpr double MANUAL_RECORD_SEC = 30.0;
    static constexpr double POLL_SEC = 0.1;
    static constexpr double MANUAL_POLL_SEC = 0.25;
    static constexpr double READY_LEAST_SEC = 1.0;
    static constexpr double NO_OUTPUT_SEC = 45.0;
    static constexpr double FAILED_COOLDOWN_SEC = 0.5;
    static constexpr int SHOT_WIDTH = 1280;
    static constexpr int SHOT_QUALITY = 85;
    static constexpr const char* CRASHED_NOTE = "crashed：上次跑到這一項時 App 結束了";
    static constexpr const char* TIMEOUT_NOTE = "逾時結束";

    // Both services may be missing (then nothing can start).
    BenchRunner(SensorHost* host, Sensor* sensor, BenchRunnerSetup setup);
    ~BenchRunner();
    BenchRunner(const BenchRunner&) = delete;
    BenchRunner& operator=(const BenchRunner&) = delete;

    // Makes the results folder, reads the plan and the prior results, and
    // starts the manual mode or the first run not yet recorded.
    void start();
    // One frame of `dt` seconds.
    void update(double dt);

    // Manual mode: a setting from the buttons. A matte switch between modes
    // that keep the pose masks goes to the core live; anything else restarts
    // it (and drops a recording under way).
    void set_option(const std::string& key, int value);
    void set_resolution(int w, int h);
    // "記錄 30 秒": only while live and not recording.
    void record_manual();
    // Stops the bench core and brings the normal one back; in manual mode the
    // plan goes, so that the next start opens the action lab.
    void leave();

    // Called whenever the status panel should show the state afresh.
    std::function<void()> on_refresh;

    St state() const { return m_st; }
    const std::string& status() const { return m_status; }
    bool manual() const { return m_manual; }
    bool recording() const { return m_recording; }
    bool mirror() const { return m_mirror; }
    bool is_replay() const { return m_is_replay; }
    int index() const { return m_idx; }
    size_t run_count() const { return m_runs; }
    const BenchOptions& options() const { return m_opts; }
    const BenchAccumulators& figures() const { return m_acc; }
    const nlohmann::json& results() const { return m_results; }
    const std::filesystem::path& root() const { return m_root; }
    const BenchFiles& files() const { return m_files; }
    BenchFiles& files() { return m_files; }
    double expected_frames() const { return m_expect_frames; }
    // The options manual mode starts from, before the plan's live entries.
    static nlohmann::json manual_start_record();

private:
    void check_crashed();
    void next_run();
    void begin_run();
    void restart(BenchOptions options);
    void warmup(double dt);
    void measure(double dt);
    void manual_frame(double dt);
    void fail(const std::string& reason);
    void cool_down(double seconds);
    void finish();
    void record(const BenchOptions& options, const nlohmann::json& start, const nlohmann::json& end,
        const std::string& note, double t_start);
    void take_shot();
    void reset_accumulators();
    void count_present();
    nlohmann::json snapshot() const;
    double now() const { return m_setup.clock.unix_time(); }
    void refresh();

    SensorHost* m_host;
    Sensor* m_sensor;
    BenchRunnerSetup m_setup;
    std::filesystem::path m_root;
    BenchFiles m_files;
    BenchPlan m_plan;
    size_t m_runs = 0;
    int m_idx = -1;
    St m_st = St::IDLE;
    BenchOptions m_opts;
    bool m_is_replay = false;
    nlohmann::json m_results = nlohmann::json::array();
    std::set<std::string> m_done_names;
    bool m_mirror = true;
    std::string m_status;
    bool m_manual = false;
    bool m_recording = false;
    BenchAccumulators m_acc;
    double m_run_began = 0; // Unix time
    double m_t0_unix = 0;
    double m_expect_frames = 0;
    double m_log_t = 0;
    double m_cool_t = 0;
    Lifetime m_lifetime;
};

} // namespace tlw
