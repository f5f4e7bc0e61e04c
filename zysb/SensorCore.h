#pragma once
// SensorCore: the in-process sensing core (factory name "ZytSensorCore").
//
// This build has no pose-inference model, so the core plays a camera-replay
// folder (ReplayFolder) instead of a camera: a worker thread takes one frame
// of the folder per 1/fps seconds (looping unless the manifest or the bench
// pacing says otherwise), puts the colour plane and the matte together,
// feeds the subscribed judges, records skeletons, and writes the zyt live
// channel and the action-event channel. Both heartbeats are beaten at least
// every 0.2 s, also after a replay that does not loop has ended.
//
// Every public call returns at once; the core's own lock serialises the
// main thread's calls and the worker's frame bookkeeping. The colour frame is
// decoded only while the colour plane is on.

#include "zysb/CoreJudges.h"
#include "zysb/CoreStats.h"
#include "zysb/EventWriter.h"
#include "zysb/FramingTracker.h"
#include "zysb/LiveWriter.h"
#include "zysb/ReplayFolder.h"
#include "zysb/SkeletonRecorder.h"
#include "zysb/zysb.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tlw::zysb {

class SensorCore final : public ZytSensorCore {
public:
    static constexpr const char* NO_POSE_MODEL
        = "live camera tracking needs a pose model this build does not include; "
          "give the core a camera-replay folder (replay_dir.txt)";
    static constexpr double HEARTBEAT_PERIOD_SEC = 0.2;
    static constexpr int CROP_SIDE = 128;

    SensorCore();
    ~SensorCore() override;
    SensorCore(const SensorCore&) = delete;
    SensorCore& operator=(const SensorCore&) = delete;

    const char* class_name() const override { return "ZytSensorCore"; }
    bool has_operation(std::string_view name) const override;
    void set_clock(ClockFn now_seconds) override;

    void set_replay_dir(const std::string& folder) override;
    void set_model_path(const std::string& path) override;
    void set_matting_model_path(const std::string& path) override;
    void set_hands_model_path(const std::string& path) override;
    void set_lite_model_path(const std::string& path) override;
    void set_camera_pick(int index) override;

    bool start(int players, int width, int height, int fps, bool flag, const std::string& engine) override;
    void stop() override;
    std::string last_error() const override;

    Record stats() const override;
    Record framing() const override;

    std::vector<std::string> available_actions() const override;
    std::vector<std::string> catalogue_actions() const override;
    void subscribe(const std::string& judge) override;
    bool subscribe_lab(const std::string& action, double difficulty, bool use_3d, double enter_scale,
        double complete_scale) override;
    void unsubscribe(const std::string& action) override;
    Record lab_probe(const std::string& judge) const override;
    Record action_info(const std::string& judge) const override;
    std::string judgement_id() const override;
    Record rep_stats(const std::string& judge) const override;
    void reset_rep_stats(const std::string& judge) override;
    std::vector<Record> action_params(const std::string& judge) const override;
    bool set_action_param(const std::string& judge, const std::string& name, double value) override;
    void reset_action_params(const std::string& judge) override;

    void set_hands_enabled(bool on) override { m_hands.store(on); }
    void set_pose_lite(bool on) override { m_lite.store(on); }
    void set_pose_enabled(bool on) override { m_pose.store(on); }
    void set_colour_plane_mode(int mode) override;

    void start_skeleton_recording(const std::string& folder, const std::string& activity_id) override;
    std::string stop_skeleton_recording() override;
    std::string compress_skeleton_file(const std::string& path) const override;

    void set_replay_pacing(bool realtime, bool loop) override;
    void set_pose_confidence(double detection, double presence, double tracking) override;
    void set_pose_masks(bool on) override { m_pose_masks.store(on); }
    void set_matte_mode(int mode) override;
    bool replay_finished() const override { return m_finished.load(); }
    void set_matting_engine(int engine, int delegate, int width, int height, int norm) override;
    void set_pose_delegate(int delegate) override;

    bool is_running() const { return m_worker.joinable(); }

private:
    using Steady = std::chrono::steady_clock;

    struct Pacing {
        bool set = false;
        bool realtime = true;
        bool loop = true;
    };

    void run();
    // Plays frame `index` of the replay; `continuous` is false where the
    // replay wrapped around.
    void play_frame(int index, bool continuous);
    void build_colour(int index, const std::vector<LivePerson>& people, LiveFrame& frame);
    void beat();
    WriterInfo writer_info(int players) const;
    CaptureFacts capture_facts() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_worker;
    bool m_stop_requested = false;

    // Set-up (main thread, before start).
    std::string m_replay_dir;
    std::string m_model_path;
    std::string m_matting_model_path;
    std::string m_hands_model_path;
    std::string m_lite_model_path;
    int m_camera_pick = 0;
    Pacing m_pacing;
    ClockFn m_clock;
    std::string m_error;

    // The running capture.
    std::optional<ReplayFolder> m_replay;
    int m_players = 1;
    bool m_loop = true;
    bool m_realtime = true;
    Steady::time_point m_started;
    LiveWriter m_live { ChannelLayout::ZYT };
    EventWriter m_events;
    Image m_colour;
    std::vector<uint8_t> m_matte;
    Steady::time_point m_last_beat;

    // Switches the main thread flips while the worker runs.
    std::atomic<int> m_colour_plane { 1 };
    std::atomic<int> m_matte_mode { 2 };
    std::atomic<bool> m_pose { true };
    std::atomic<bool> m_hands { false };
    std::atomic<bool> m_lite { false };
    std::atomic<bool> m_pose_masks { false };
    std::atomic<bool> m_finished { false };
    std::atomic<bool> m_matting_active { false };

    // Under m_mutex: shared between the worker and the main thread.
    CoreJudges m_judges;
    CoreStats m_stats;
    FramingTracker m_framing;
    SkeletonRecorder m_recorder;
    double m_pose_confidence[3] = { 0.5, 0.5, 0.5 };
    int m_matting_engine[5] = { 0, 0, 0, 0, 0 };
    int m_pose_delegate = 0;
};

} // namespace tlw::zysb
