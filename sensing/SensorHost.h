#pragma once
// SensorHost: the global service that decides whether this process hosts the
// in-process sensing core, starts it with the packaged models, keeps it alive
// (rebuilding it when its frame count stalls) and forwards the app's requests
// to it. Only SensorHost creates cores. With another writer already on the
// live channel, without the core class, or after a failed start, it stays
// dormant and every operation gives its neutral answer. Keeps running while
// the app is paused. Main thread only.

#include "runtime/Result.h"
#include "runtime/Service.h"
#include "sensing/BenchStart.h"
#include "sensing/TuningHost.h"
#include "zysb/ZysbLoader.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tlw {

class GS;
class HInput;
class Sensor;

// What the host needs from outside; app/ fills it, tests inject their own.
struct SensorHostSetup {
    std::optional<zysb::ZysbFactory> factory; // the loaded library, or nothing
    std::filesystem::path private_data;       // where model copies, replay_dir.txt and raw_skeleton live
    std::filesystem::path resources;          // the packaged resources (models/)
    // The content base; the bundled demo one ships a replay_dir.txt naming its
    // demo camera-replay folder. Empty for none.
    std::filesystem::path content_base;
    std::function<int()> max_players;         // 1..3; 1 when unset
    std::function<bool()> camera_granted;     // granted when unset
    std::function<void()> request_camera;
    // Called on every new core before it is set up (tests inject a heartbeat clock).
    std::function<void(zysb::ZytSensorCore&)> prepare_core;
};

class SensorHost : public Service, public TuningHost {
public:
    static constexpr double kExternalWaitSec = 2.0;
    static constexpr double kPermissionWaitSec = 20.0;
    static constexpr double kStallSec = 15.0;
    static constexpr double kStatsPeriodSec = 5.0;

    enum class Phase { PROBE, WAIT_EXTERNAL, WAIT_PERMISSION, START, RUNNING, DORMANT, BENCH };

    SensorHost(Sensor& sensor, HInput& input, GS& gs, SensorHostSetup setup);
    ~SensorHost() override;
    SensorHost(const SensorHost&) = delete;
    SensorHost& operator=(const SensorHost&) = delete;

    void update(double dt) override;
    // The app came to the front: the next statistics reading comes 1 s later.
    void on_focus_gained();

    Phase phase() const { return m_phase; }
    bool has_core() const { return m_core != nullptr; }

    // Read by the operations beacon.
    double capture_fps = 0;
    std::array<int, 2> ae_fps_range { 0, 0 };

    // Skeleton recording of a live game, into <private data>/raw_skeleton.
    void start_skeleton_recording(const std::string& activity_id);
    std::string stop_skeleton_recording();
    void set_hands_enabled(bool on);
    void set_pose_lite(bool on);
    void set_pose_enabled(bool on);
    void set_colour_plane_mode(int mode);
    // An LZMA copy beside `path` (path + ".lzma"), "" when it cannot be made.
    std::string compress_skeleton_csv(const std::string& path);

    zysb::Record core_stats() const;
    zysb::Record framing() const;
    zysb::Record action_info(const std::string& judge) const;
    bool needs_legs(const std::string& judge) const;
    std::string judgement_id() const;
    zysb::Record rep_stats(const std::string& judge) const;
    void reset_rep_stats(const std::string& judge);
    // The tuning host of action tuning: empty, false and nothing without a core.
    std::vector<zysb::Record> action_params(const std::string& judge) const override;
    bool set_action_param(const std::string& judge, const std::string& name, double value) override;
    void reset_action_params(const std::string& judge) override;

    std::vector<std::string> lab_available() const;
    std::vector<std::string> lab_catalogue() const;
    bool lab_subscribe(const std::string& action, double difficulty = 999.0, bool use_3d = true,
        double enter_scale = 1.0, double complete_scale = 1.0);
    void lab_unsubscribe(const std::string& action);
    bool lab_is_subscribed(const std::string& action) const;
    zysb::Record lab_probe(const std::string& judge) const;

    // Stops any core and starts the bench's own one with `options`; the
    // error says what went wrong.
    Result<void> bench_start(const BenchStart& options);
    void bench_set_matte(int mode);
    zysb::Record bench_stats() const;
    void bench_stop();
    void bench_resume_normal();

private:
    bool has(const char* operation) const;
    zysb::ObjectPtr<zysb::ZytSensorCore> make_core() const;
    void start_core();
    void restart();
    void stop_core();
    void watch_statistics(double dt);
    void take_fps_range(const zysb::Record& stats);
    std::string model_copy(const std::string& name) const;
    std::string replay_folder() const;

    Sensor& m_sensor;
    HInput& m_input;
    GS& m_gs;
    SensorHostSetup m_setup;
    zysb::ObjectPtr<zysb::ZytSensorCore> m_core;
    Phase m_phase = Phase::PROBE;
    double m_t = 0;
    bool m_live_announced = false;
    double m_stats_timer = 0;
    long long m_last_frames = -1;
    double m_stall = 0;
};

} // namespace tlw
