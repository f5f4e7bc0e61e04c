/*
 * Runs the bench as a state machine stepped by update(). Automatic mode goes through WARMUP,
 * MEASURE and COOLDOWN for each run until none is left, then DONE; manual mode warms up, stays in
 * MANUAL and measures only while a recording runs. A measurement is the difference between the
 * snapshot kept at its start, m_acc.s0, and the latest, m_acc.last, so the accumulators are reset
 * before each run or recording. start() comes first, as it loads the plan and the earlier results.
 * The current-run file on disk lets a later start recognise a run that was cut short.
 */
#include "lab/BenchRunner.h"

#include "common/Sensor.h"
#include "lab/BenchResult.h"
#include "lab/BenchStatistics.h"
#include "lab/BenchTables.h"
#include "platform/Files.h"
#include "platform/JsonField.h"
#include "platform/JsonFile.h"
#include "runtime/Log.h"
#include "sensing/SensorHost.h"

#include <algorithm>

namespace tlw {

namespace {

const char* text_of(const std::string& name) { return name.empty() ? "?" : name.c_str(); }

double frames_published(const nlohmann::json& snapshot) { return bench::number(snapshot, "frames_published", 0); }

bool replay_finished(const nlohmann::json& snapshot) { return json_field(snapshot, "replay_finished", false); }

} // namespace

BenchRunner::BenchRunner(SensorHost* host, Sensor* sensor, BenchRunnerSetup setup)
    : m_host(host)
    , m_sensor(sensor)
    , m_setup(std::move(setup))
    , m_root(m_setup.root)
    , m_files(m_root / "results")
{
}

// The frame_ready callback captures `this`, so the lifetime it is bound to ends before the members
// are destroyed.
BenchRunner::~BenchRunner() { m_lifetime.end(); }

nlohmann::json BenchRunner::manual_start_record()
{
    // The base that start() lays the plan's live keys over. All of these keys count as given, even
    // where the plan says nothing.
    return { { "name", "live" }, { "max_users", 3 }, { "w", 1280 }, { "h", 720 }, { "camera", 0 }, { "matte", 1 },
        { "seg", "square" }, { "lite", false }, { "det", 0.5 }, { "hands", false }, { "pose_masks", false },
        { "warmup", 2.0 } };
}

void BenchRunner::start()
{
    if (m_sensor)
        m_sensor->frame_ready.connect(m_lifetime, [this] { count_present(); });
    m_files.make_folder();
    m_plan = BenchPlan::read(m_root / "plan.json");
    m_manual = m_plan.manual;
    m_results = m_files.read_results();
    // Earlier results are kept and added to, so a bench started again resumes. Failed runs have a
    // name here too and are not repeated; removing their entries from the results file makes them
    // run again.
    for (const auto& entry : m_results)
        if (auto name = json_field(entry, "name", std::string()); !name.empty())
            m_done_names.insert(name);
    const std::string mode = m_manual ? "手動" : strf("自動 %d 項", static_cast<int>(m_plan.run_count()));
    Log::info("[Bench] 資料夾 %s；%s；已有結果 %d 項", m_root.string().c_str(), mode.c_str(),
        static_cast<int>(m_results.size()));
    if (m_manual) {
        restart(BenchOptions::merged(manual_start_record(), m_plan.live));
        return;
    }
    m_runs = m_plan.run_count();
    // Has to come before next_run(): begin_run() overwrites the current-run file, and the crashed
    // run must be among the done names to be skipped.
    check_crashed();
    next_run();
}

void BenchRunner::check_crashed()
{
    const nlohmann::json current = m_files.read_current();
    if (!current.is_object())
        return;
    const std::string name = json_field(current, "name", std::string());
    // A recorded name means that the run had already ended when the app stopped, during the pause
    // for instance, so nothing is missing.
    if (name.empty() || m_done_names.contains(name))
        return;
    // If the plan no longer contains the name, the record carries the name alone; otherwise the
    // loop below swaps in the run's full options.
    BenchOptions options;
    options.name = name;
    options.given = { "name" };
    for (size_t i = 0; i < m_runs; ++i)
        if (m_plan.run_name(i) == name)
            options = m_plan.run_options(i);
    reset_accumulators();
    // Empty snapshots leave the figures out, and the start time is the one saved when the run
    // began.
    record(options, {}, {}, CRASHED_NOTE, json_field(current, "t", 0.0));
    Log::info("[Bench] 上次在 %s 當掉，記錄後跳過", name.c_str());
}

void BenchRunner::next_run()
{
    if (m_host)
        m_host->bench_stop();
    ++m_idx;
    // Names are compared, not positions, so a plan extended between two starts runs only what has
    // no result yet.
    while (static_cast<size_t>(m_idx) < m_runs && m_done_names.contains(m_plan.run_name(size_t(m_idx))))
        ++m_idx;
    if (static_cast<size_t>(m_idx) >= m_runs) {
        finish();
        return;
    }
    m_opts = m_plan.run_options(size_t(m_idx));
    begin_run();
}

void BenchRunner::begin_run()
{
    reset_accumulators();
    m_run_began = now();
    // A live run after a footage run has no frame count to reach.
    m_expect_frames = 0;
    std::string error;
    if (!m_opts.replay.empty()) {
        std::filesystem::path folder = m_opts.replay;
        // A relative replay path is looked up in the bench folder's "replays"; an absolute one is
        // used as it is.
        if (!folder.is_absolute())
            folder = m_root / "replays" / folder;
        const auto manifest_file = folder / "manifest.json";
        // A missing manifest leaves null here, which the test below turns into the run's error.
        const nlohmann::json manifest
            = Files::exists(manifest_file) ? JsonFile::read(manifest_file, nlohmann::json::object()) : nlohmann::json();
        if (!manifest.is_object()) {
            error = strf("讀不到錄影 %s/manifest.json", folder.string().c_str());
        } else {
            m_opts.replay = folder.string();
            // The footage decides size, rate and length, so the manifest's values replace the
            // plan's and are marked as given to reach the result record.
            m_opts.w = json_field(manifest, "width", 640);
            m_opts.h = json_field(manifest, "height", 480);
            m_opts.src_fps = json_field(manifest, "fps", 30.0);
            m_opts.src_frames = json_field(manifest, "frames", 0);
            m_opts.given.insert({ "replay", "w", "h", "src_fps", "src_frames" });
            // The frames left to measure once warm-up has had its share: 300 with a warm-up of 30
            // leave 270. The floor of 1 keeps short footage on frame-based progress, while 0 for
            // looping footage switches progress to time.
            m_expect_frames = m_opts.loop ? 0 : std::max(1, m_opts.src_frames - m_opts.warmup_frames);
        }
    }
    // Written before the host is started, so that a crash during the start is also put down to
    // this run.
    m_files.write(BenchFiles::CURRENT, { { "name", m_opts.name }, { "t", m_run_began } });
    if (error.empty()) {
        if (!m_host)
            error = "沒有感測服務";
        else if (auto started = m_host->bench_start(m_opts); !started)
            error = started.error();
    }
    if (!error.empty()) {
        Log::warn("[Bench] %s：%s", text_of(m_opts.name), error.c_str());
        // A run that can't start still gets a record and a pause, and the remaining runs go on.
        record(m_opts, {}, {}, error, m_run_began);
        cool_down(FAILED_COOLDOWN_SEC);
        return;
    }
    m_is_replay = !m_opts.replay.empty();
    m_mirror = !m_is_replay;
    m_st = St::WARMUP;
    m_status = "暖機";
    Log::info("[Bench] 開跑 %s", BenchTables::describe(m_opts).c_str());
}

void BenchRunner::restart(BenchOptions options)
{
    // Changing a setting during a recording drops that recording without a result.
    m_recording = false;
    // Derived from matte whatever the caller passed. set_option() compares against it to decide
    // whether a matte change needs a restart.
    options.pose_masks = options.matte == 3;
    options.given.insert("pose_masks");
    m_opts = std::move(options);
    reset_accumulators();
    m_run_began = now();
    m_is_replay = false;
    m_expect_frames = 0;
    std::string error;
    if (!m_host)
        error = "沒有感測服務";
    else if (auto started = m_host->bench_start(m_opts); !started)
        error = started.error();
    if (!error.empty()) {
        // Nothing is recorded here. The bench idles until another setting is chosen, which calls
        // restart() again.
        m_status = "啟動失敗：" + error;
        m_st = St::IDLE;
        refresh();
        return;
    }
    m_mirror = true;
    m_st = St::WARMUP;
    m_status = "暖機";
}

void BenchRunner::update(double dt)
{
    switch (m_st) {
    case St::WARMUP:
        warmup(dt);
        break;
    case St::MEASURE:
        measure(dt);
        break;
    case St::COOLDOWN:
        m_cool_t -= dt;
        if (m_cool_t <= 0)
            next_run();
        break;
    case St::MANUAL:
        manual_frame(dt);
        break;
    case St::IDLE:
    case St::DONE:
        break;
    }
}

void BenchRunner::warmup(double dt)
{
    m_acc.run_t += dt;
    m_acc.poll_t += dt;
    // The host is asked only at this interval, so the state can change only on a frame that polls.
    if (m_acc.poll_t < POLL_SEC)
        return;
    m_acc.poll_t = 0;
    m_acc.last = snapshot();
    const double published = frames_published(m_acc.last);
    // Footage warms up by frame count, so the measurement starts near the same point of the
    // recording each time. A live run needs both a first frame and the time: with a warm-up of
    // 3.0, a frame at 1 s still waits until 3 s.
    const bool output = m_is_replay ? published >= m_opts.warmup_frames
                                    : published > 0 && m_acc.run_t >= m_opts.warmup;
    const bool ready = output && m_sensor && m_sensor->is_active() && m_acc.run_t >= READY_LEAST_SEC;
    if (ready) {
        // Becomes the baseline that later counts are subtracted from; anything published so far is
        // thereby left out of the result.
        m_acc.s0 = m_acc.last;
        m_t0_unix = now();
        m_st = m_manual ? St::MANUAL : St::MEASURE;
        m_status = m_manual ? "即時" : "量測";
    } else if (m_is_replay && replay_finished(m_acc.last)) {
        fail(strf("錄影在暖機期間就播完了（%d 幀）", static_cast<int>(published)));
    } else if (m_acc.run_t > NO_OUTPUT_SEC) {
        fail(strf("45 秒內沒有輸出畫面：%s", json_field(m_acc.last, "note", std::string()).c_str()));
    }
    if (m_st != St::COOLDOWN)
        refresh();
}

void BenchRunner::measure(double dt)
{
    m_acc.meas_t += dt;
    // Sampled on each frame, ahead of the polling gate below, so that the frame rate and the
    // longest frame cover the whole measurement.
    m_acc.frames.sample(dt);
    m_log_t += dt;
    if (m_log_t >= 1.0) {
        m_log_t = 0;
        Log::info("[Bench] %s t=%.0f 畫面 %.1f fps（最長一幀 %.0f ms）核心輸出 %d 幀", text_of(m_opts.name),
            m_acc.meas_t, m_acc.frames.frames / std::max(0.001, m_acc.meas_t), m_acc.frames.worst * 1000.0,
            static_cast<int>(frames_published(m_acc.last) - frames_published(m_acc.s0)));
    }
    m_acc.poll_t += dt;
    if (m_acc.poll_t < POLL_SEC)
        return;
    m_acc.poll_t = 0;
    m_acc.last = snapshot();
    if (!m_is_replay) {
        const double latency = bench::number(m_acc.last, "capture_to_publish_ms", -1);
        // A missing or negative latency is no sample; adding it would pull the mean down.
        if (latency >= 0) {
            m_acc.lat_sum += latency;
            ++m_acc.lat_n;
        }
    }
    const double published = frames_published(m_acc.last) - frames_published(m_acc.s0);
    double progress = 0;
    // Counted in frames when the footage has a known end, else in time: 135 of 270 frames or 10 of
    // 20 seconds are both 0.5. With neither, progress stays 0.
    if (m_expect_frames > 0)
        progress = published / m_expect_frames;
    else if (m_opts.seconds > 0)
        progress = m_acc.meas_t / m_opts.seconds;
    // The number of shots already saved picks the next mark. One poll takes at most one shot, and
    // a shot that could not be saved is tried again on the next poll.
    if (m_acc.shots.size() < SHOT_MARKS.size() && progress >= SHOT_MARKS[m_acc.shots.size()])
        take_shot();
    bool done = false;
    std::string note;
    if (m_is_replay && !m_opts.loop && replay_finished(m_acc.last)) {
        done = true;
    } else if (m_opts.seconds > 0 && m_acc.meas_t >= m_opts.seconds) {
        done = true;
    } else if (m_acc.meas_t > std::max(m_opts.seconds, 60.0) + 180.0) {
        done = true;
        note = TIMEOUT_NOTE;
    }
    refresh();
    if (done) {
        // On a timeout the figures are kept, but the note makes the record not ok.
        record(m_opts, m_acc.s0, m_acc.last, note, m_t0_unix);
        cool_down(m_opts.cooldown);
    }
}

void BenchRunner::manual_frame(double dt)
{
    m_acc.poll_t += dt;
    // Polling goes on at all times to keep the panel live, while time and frames count only during
    // a recording.
    if (m_recording) {
        m_acc.meas_t += dt;
        m_acc.frames.sample(dt);
    }
    if (m_acc.poll_t < MANUAL_POLL_SEC)
        return;
    m_acc.poll_t = 0;
    m_acc.last = snapshot();
    if (m_recording) {
        const double latency = bench::number(m_acc.last, "capture_to_publish_ms", -1);
        if (latency >= 0) {
            m_acc.lat_sum += latency;
            ++m_acc.lat_n;
        }
        if (m_acc.shots.size() < SHOT_MARKS.size() && m_acc.meas_t / MANUAL_RECORD_SEC >= SHOT_MARKS[m_acc.shots.size()])
            take_shot();
        // Checked only on polling frames, so a recording can run slightly over its nominal length.
        // The state stays MANUAL, ready for the next one.
        if (m_acc.meas_t >= MANUAL_RECORD_SEC) {
            m_recording = false;
            record(m_opts, m_acc.s0, m_acc.last, "", m_t0_unix);
            m_status = strf("已記錄 %s", m_opts.name.c_str());
        }
    }
    refresh();
}

void BenchRunner::fail(const std::string& reason)
{
    Log::warn("[Bench] %s：%s", text_of(m_opts.name), reason.c_str());
    // During warm-up no baseline has been stored yet, so the record holds the options and the
    // reason without figures.
    record(m_opts, m_acc.s0, m_acc.last, reason, m_run_began);
    cool_down(FAILED_COOLDOWN_SEC);
}

void BenchRunner::cool_down(double seconds)
{
    // The core is stopped before the pause begins, so it idles for the whole pause; update() then
    // counts the time down and calls next_run().
    if (m_host)
        m_host->bench_stop();
    m_st = St::COOLDOWN;
    m_cool_t = seconds;
    m_status = "換下一項";
}

void BenchRunner::finish()
{
    m_st = St::DONE;
    m_status = "全部完成";
    if (m_host)
        m_host->bench_stop();
    // With the current-run file gone, the next start finds no interrupted run to report.
    m_files.remove(BenchFiles::CURRENT);
    m_files.write(BenchFiles::DONE, { { "runs", m_results.size() }, { "t", now() } });
    Log::info("[Bench] 全部完成：%d 項 → %s", static_cast<int>(m_results.size()), m_files.folder().string().c_str());
    refresh();
}

void BenchRunner::record(const BenchOptions& options, const nlohmann::json& start, const nlohmann::json& end,
    const std::string& note, double t_start)
{
    // The end time is taken here, so callers must record as soon as the measurement ends, before
    // any pause.
    nlohmann::json result = BenchResult::make(options, start, end, note, t_start, now(), m_acc);
    m_results.push_back(result);
    m_done_names.insert(options.name);
    // The full list is rewritten after each result, so a later crash costs only the run in
    // progress.
    m_files.write(BenchFiles::RESULTS, m_results);
    Log::info("[Bench] 結果 %s", JsonFile::dump(result, JsonIndent::COMPACT).c_str());
}

void BenchRunner::take_shot()
{
    if (!m_setup.capture)
        return;
    std::optional<Image> frame = m_setup.capture();
    if (!frame || frame->is_empty())
        return;
    const int k = static_cast<int>(m_acc.shots.size());
    // Scales the height by the same factor as the width, so the shot keeps its proportions.
    // Multiplying as double avoids an integer division, and the floor of 1 below keeps a very flat
    // frame valid.
    const int height = static_cast<int>(std::lround(double(frame->height()) * SHOT_WIDTH / frame->width()));
    const Image shot = frame->resized(SHOT_WIDTH, std::max(1, height), ResizeFilter::BILINEAR);
    const std::string name = strf("%s_%d.jpg", m_opts.name.empty() ? "shot" : m_opts.name.c_str(), k);
    if (auto saved = shot.save_jpeg((m_files.folder() / name).string(), SHOT_QUALITY); !saved) {
        Log::warn("[Bench] 無法寫入 %s", saved.error().c_str());
        // Leaving before the name is added keeps the shot count unchanged, which is what makes the
        // next poll try again.
        return;
    }
    m_acc.shots.push_back(name);
    m_acc.frames.mark_shot();
}

void BenchRunner::set_option(const std::string& key, int value)
{
    // Works on a copy, because the test below still needs the pose_masks of the running options.
    BenchOptions copy = m_opts;
    if (key == "max_users")
        copy.max_users = value;
    else if (key == "matte")
        copy.matte = value;
    else if (key == "camera")
        copy.camera = value;
    else if (key == "lite")
        copy.lite = value != 0;
    else
        return;
    copy.given.insert(key);
    // Matte 1 to 2 leaves pose_masks false, so the host can switch while running. Going from 1 to
    // 3 flips it and needs a restart, as does any change outside MANUAL, such as during warm-up.
    if (key == "matte" && m_st == St::MANUAL && (value == 3) == m_opts.pose_masks) {
        if (m_host)
            m_host->bench_set_matte(value);
        m_opts = std::move(copy);
        refresh();
        return;
    }
    restart(std::move(copy));
}

void BenchRunner::set_resolution(int w, int h)
{
    BenchOptions copy = m_opts;
    copy.w = w;
    copy.h = h;
    copy.given.insert({ "w", "h" });
    restart(std::move(copy));
}

void BenchRunner::record_manual()
{
    // The core must be past warm-up, and a second press must not reset a recording under way.
    if (m_st != St::MANUAL || m_recording)
        return;
    const LocalDateTime t = m_setup.clock.local();
    const std::string stamp = strf("%04d%02d%02dT%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    // With the manual defaults the name ends in _p3_m1_c0_1280x720. The time stamp keeps
    // recordings with equal settings apart, in the results and in the shots' file names.
    m_opts.name = strf("live_%s_p%d_m%d_c%d_%dx%d", stamp.c_str(), m_opts.max_users, m_opts.matte, m_opts.camera,
        m_opts.w, m_opts.h);
    m_opts.given.insert("name");
    reset_accumulators();
    // Taken after the reset, which would otherwise wipe it. It is a fresh snapshot, so frames
    // published since the last poll don't count towards the recording.
    m_acc.s0 = snapshot();
    m_t0_unix = now();
    m_recording = true;
    m_status = "記錄中";
}

void BenchRunner::leave()
{
    // Done in both modes, but only a manual plan is deleted; an automatic one stays in the bench
    // folder.
    if (m_host)
        m_host->bench_resume_normal();
    if (m_manual) {
        const auto plan = m_root / "plan.json";
        if (Files::exists(plan))
            if (auto removed = Files::remove_file(plan); !removed)
                Log::warn("[Bench] 無法刪除 %s", removed.error().c_str());
    }
}

void BenchRunner::reset_accumulators()
{
    m_acc = BenchAccumulators {};
}

void BenchRunner::count_present()
{
    // Counts sensor frames inside a measurement only, so warm-up and idle viewing stay out of the
    // histogram. The sensor can't be null here, since start() connects this only when there is
    // one.
    if (m_st == St::MEASURE || (m_st == St::MANUAL && m_recording))
        ++m_acc.present[size_t(bench::present_index(m_sensor->user_count()))];
}

nlohmann::json BenchRunner::snapshot() const
{
    if (!m_host)
        return nlohmann::json::object();
    nlohmann::json stats = m_host->bench_stats();
    // Callers look up keys without checking, so anything but an object becomes an empty one, which
    // also counts as no snapshot in a result.
    return stats.is_object() ? stats : nlohmann::json::object();
}

void BenchRunner::refresh()
{
    if (on_refresh)
        on_refresh();
}

} // namespace tlw
