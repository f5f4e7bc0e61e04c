/*
 * Runs a state machine around one sensing core, held in m_core. update moves from a short wait for
 * another writer, through camera permission if needed, to START, where start_core hands over the
 * models, starts the core and subscribes to its actions. RUNNING then samples statistics and sends
 * a stalled core back to START. The bench methods take over the same m_core under their own phase,
 * which update leaves alone until bench_resume_normal. The forwarding methods look at m_core
 * rather than at the phase, and give an empty or false answer, or do nothing, when no core is
 * held.
 */
#include "sensing/SensorHost.h"

#include "common/HInput.h"
#include "common/Sensor.h"
#include "platform/Files.h"
#include "platform/JsonField.h"
#include "runtime/Log.h"
#include "runtime/TextTrim.h"
#include "shell/GS.h"
#include "platform/SafeName.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace tlw {

namespace {

constexpr const char* CORE_CLASS = "ZytSensorCore";
// Each model name serves twice: as the file under models/ in the packaged resources and as the
// name of its copy in the private folder.
constexpr const char* POSE_MODEL = "pose_landmarker_full.task";
constexpr const char* LITE_MODEL = "pose_landmarker_lite.task";
constexpr const char* HANDS_MODEL = "hand_landmarker.task";
constexpr const char* SEGMENTER = "selfie_segmenter.tflite";
constexpr const char* SEGMENTER_LANDSCAPE = "selfie_segmenter_landscape.tflite";

// The first line of a text file, trimmed; "" when missing or empty.
std::string first_line(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return "";
    return std::string(TextTrim::trimmed(line, TextTrim::LINE_SPACES));
}

// The activity key as one safe file-name component: separators, "..", and
// control characters become "_", so the recording stays inside its folder.
std::string safe_file_name(const std::string& key)
{
    // "a/../b" first becomes "a_.._b" and then "a____b"; ".." becomes "_.." and then "___"; an
    // empty key becomes "_".
    std::string out;
    for (char c : key)
        out += (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) ? '_' : c;
    if (out.empty() || out == "." || out == "..")
        out = "_" + out;
    size_t at;
    // Each pass removes two dots and adds none, so the loop ends; "..." comes out as "__.".
    while ((at = out.find("..")) != std::string::npos)
        out.replace(at, 2, "__");
    return out;
}

} // namespace

SensorHost::SensorHost(Sensor& sensor, HInput& input, GS& gs, SensorHostSetup setup)
    : m_sensor(sensor)
    , m_input(input)
    , m_gs(gs)
    , m_setup(std::move(setup))
{
    // Without the core class there is nothing to wait for, so the host is dormant from the start
    // and update does nothing.
    if (!m_setup.factory || !m_setup.factory->has_class(CORE_CLASS)) {
        m_phase = Phase::DORMANT;
        return;
    }
    m_phase = Phase::WAIT_EXTERNAL;
    Log::info("[SensorHost] ZytSensorCore 可用；等待外部供給者 %.1fs", kExternalWaitSec);
}

SensorHost::~SensorHost() { stop_core(); }

// False without a core, so a caller that passes this test can use m_core without a null check of
// its own. It also covers operations that the loaded library does not offer.
bool SensorHost::has(const char* operation) const { return m_core && m_core->has_operation(operation); }

zysb::ObjectPtr<zysb::ZytSensorCore> SensorHost::make_core() const
{
    if (!m_setup.factory)
        return zysb::ObjectPtr<zysb::ZytSensorCore>(nullptr, {});
    auto core = m_setup.factory->make<zysb::ZytSensorCore>(CORE_CLASS);
    // Runs before any path, option or start call reaches the core, and for the temporary core of
    // compress_skeleton_csv as well.
    if (core && m_setup.prepare_core)
        m_setup.prepare_core(*core);
    return core;
}

void SensorHost::update(double dt)
{
    m_t += dt;
    switch (m_phase) {
    case Phase::WAIT_EXTERNAL:
        // Tested before the timer, so a writer that shows up on the last frame of the wait still
        // wins. update has no way out of DORMANT; only the bench calls change the phase again.
        if (m_sensor.is_connected_to_sensor()) {
            Log::info("[SensorHost] 偵測到外部供給者，不託管（D48 單一寫入者）");
            m_phase = Phase::DORMANT;
            break;
        }
        if (m_t >= kExternalWaitSec) {
            // Restarts the clock so that the permission wait gets its full 20 s; without this, the
            // 2 s already spent would count towards it.
            m_t = 0;
            const bool granted = m_setup.camera_granted ? m_setup.camera_granted() : true;
            if (granted) {
                m_phase = Phase::START;
            } else {
                if (m_setup.request_camera)
                    m_setup.request_camera();
                m_phase = Phase::WAIT_PERMISSION;
            }
        }
        break;
    case Phase::WAIT_PERMISSION:
        if (!m_setup.camera_granted || m_setup.camera_granted()) {
            Log::info("[SensorHost] CAMERA 已授權");
            m_phase = Phase::START;
        } else if (m_t >= kPermissionWaitSec) {
            // A missing permission does not hold the host for good: the start is tried anyway, and
            // its result decides between RUNNING and DORMANT.
            Log::info("[SensorHost] 權限未確認，仍嘗試啟動（無相機平台屬正常路徑）");
            m_phase = Phase::START;
        }
        break;
    case Phase::START:
        // Ends in RUNNING or DORMANT, so a failed start is not repeated on the next frame.
        start_core();
        break;
    case Phase::RUNNING:
        // Happens once for each started core, because restart clears the flag and a rebuilt core
        // is announced anew.
        if (!m_live_announced && m_sensor.is_active()) {
            m_live_announced = true;
            m_gs.live = true;
            Log::info("[SensorHost] Sensor 已連上託管核心 → GS.live = true");
        }
        watch_statistics(dt);
        break;
    case Phase::DORMANT:
    case Phase::BENCH:
    case Phase::PROBE:
        break;
    }
}

void SensorHost::on_focus_gained()
{
    // Puts the timer at 4 s of its 5 s period, whatever it had reached; the other phases take no
    // readings to bring forward.
    if (m_phase == Phase::RUNNING)
        m_stats_timer = kStatsPeriodSec - 1.0;
}

void SensorHost::take_fps_range(const zysb::Record& stats)
{
    ae_fps_range = { json_field<int>(stats, "fps_range_lo", 0), json_field<int>(stats, "fps_range_hi", 0) };
}

// Compares successive readings of the frame counter. With readings 5 s apart, 100 and then 250
// give (250 - 100) / 5 = 30 frames a second. The first reading after a start only sets the base,
// since m_last_frames is -1. If the counter stands still from then on, the next three readings add
// 5 s each, and the third reaches kStallSec and rebuilds the core.
void SensorHost::watch_statistics(double dt)
{
    m_stats_timer += dt;
    if (m_stats_timer < kStatsPeriodSec || !m_core)
        return;
    m_stats_timer = 0;
    const zysb::Record stats = m_core->stats();
    take_fps_range(stats);
    const long long frames = json_field<long long>(stats, "frames_captured", 0);
    // A counter that went down gives no rate: the previous capture_fps stays, and the lower count
    // becomes the new base below.
    if (m_last_frames >= 0 && frames >= m_last_frames)
        capture_fps = static_cast<double>(frames - m_last_frames) / kStatsPeriodSec;
    if (m_last_frames >= 0 && frames == m_last_frames) {
        m_stall += kStatsPeriodSec;
        if (m_stall >= kStallSec) {
            Log::info("[SensorHost] 感測停滯 %.0fs → 重建核心", m_stall);
            restart();
        }
        // Returns before the lines below, which would clear m_stall and keep it from ever adding
        // up to the limit.
        return;
    }
    m_last_frames = frames;
    m_stall = 0;
}

// The user's own replay_dir.txt in the private data folder comes first; else
// the content base's, whose path is relative to the content base.
std::string SensorHost::replay_folder() const
{
    // The user's line is returned as written, without being joined to a folder.
    if (auto own = first_line(m_setup.private_data / "replay_dir.txt"); !own.empty())
        return own;
    if (m_setup.content_base.empty())
        return "";
    const std::string demo = first_line(m_setup.content_base / "replay_dir.txt");
    if (demo.empty())
        return "";
    // With the base /data/demo and the line "../cam", this gives /data/cam.
    return (m_setup.content_base / demo).lexically_normal().string();
}

// Returns the absolute path of a model in the private folder, extracting it on first use. A copy
// that already exists is used as it is, without comparing it with the packaged file. The result is
// empty when the packaged file cannot be read or the copy cannot be written, and start_core then
// leaves that model path unset.
std::string SensorHost::model_copy(const std::string& name) const
{
    // Passed to absolute() so that a failure there gives an empty path instead of an exception.
    std::error_code error;
    const auto copy = m_setup.private_data / name;
    if (Files::exists(copy))
        return std::filesystem::absolute(copy, error).string();
    auto bytes = Files::read_bytes(m_setup.resources / "models" / name);
    if (!bytes)
        return "";
    if (!Files::make_folders(m_setup.private_data) || !Files::write_bytes(copy, *bytes)) {
        Log::warn("[SensorHost] 模型無法寫入私有資料夾：%s", copy.string().c_str());
        return "";
    }
    Log::info("[SensorHost] 模型已抽出：%d bytes", static_cast<int>(bytes->size()));
    return std::filesystem::absolute(copy, error).string();
}

// Paths, replay folder and camera pick are set between creation and start, and the subscriptions
// follow once the core has started. A failure at either creation or start leaves no core behind
// and makes the host dormant.
void SensorHost::start_core()
{
    m_core = make_core();
    if (!m_core) {
        m_phase = Phase::DORMANT;
        return;
    }
    const std::string replay = replay_folder();
    if (!replay.empty()) {
        m_core->set_replay_dir(replay);
        Log::info("[SensorHost] REPLAY 覆寫：%s", replay.c_str());
    }
    if (auto path = model_copy(POSE_MODEL); !path.empty())
        m_core->set_model_path(path);
    if (auto path = model_copy(SEGMENTER); !path.empty())
        m_core->set_matting_model_path(path);
    // Asked before model_copy, so no model is extracted for an operation the library lacks.
    if (has("set_hands_model_path"))
        if (auto path = model_copy(HANDS_MODEL); !path.empty())
            m_core->set_hands_model_path(path);
    if (has("set_lite_model_path"))
        if (auto path = model_copy(LITE_MODEL); !path.empty())
            m_core->set_lite_model_path(path);
    // An answer of 0 becomes 1 and an answer of 5 becomes 3.
    const int players = std::clamp(m_setup.max_players ? m_setup.max_players() : 1, 1, 3);
    if (has("set_camera_pick"))
        m_core->set_camera_pick(1);
    if (!m_core->start(players, 640, 480, 30, true, "mediapipe")) {
        // The error text has to be read before reset() releases the core that holds it.
        Log::warn("[SensorHost] 核心啟動失敗：%s", m_core->last_error().c_str());
        m_core.reset();
        m_phase = Phase::DORMANT;
        return;
    }
    // last_error can also hold text after a successful start; it is then logged as a note, not as
    // a failure.
    if (auto note = m_core->last_error(); !note.empty())
        Log::info("[SensorHost] %s", note.c_str());
    const auto judges = m_core->available_actions();
    for (const auto& judge : judges)
        m_core->subscribe(judge);
    const zysb::Record stats = m_core->stats();
    take_fps_range(stats);
    // Drops the rate of the previous core; a new figure needs two statistics readings.
    capture_fps = 0;
    Log::info("[SensorHost] 核心運行中；可判定動作 %d 種；matting=%s；AE %d–%d", static_cast<int>(judges.size()),
        json_field<bool>(stats, "matting_active", false) ? "true" : "false", ae_fps_range[0], ae_fps_range[1]);
    m_stats_timer = 0;
    m_phase = Phase::RUNNING;
}

// Does nothing without a core, so the destructor, restart and the bench calls need no check. The
// core is stopped before it is released.
void SensorHost::stop_core()
{
    if (m_core) {
        m_core->stop();
        m_core.reset();
    }
}

// Forgets what belonged to the old core: with m_last_frames at -1, the new core's count is not
// compared with the old one. The old core stops at once, but the new one is made by the next
// update, in START.
void SensorHost::restart()
{
    m_stall = 0;
    m_last_frames = -1;
    m_live_announced = false;
    stop_core();
    m_phase = Phase::START;
}

// --- Forwarded operations ---------------------------------------------------

void SensorHost::start_skeleton_recording(const std::string& activity_id)
{
    if (!has("start_skeleton_recording"))
        return;
    std::string name = activity_id;
    // A key that is already a plain file name is kept unchanged; only the others are rewritten.
    if (!SafeName::is_component(name)) {
        name = safe_file_name(activity_id);
        Log::warn("[SensorHost] activity key is not a plain file name, recording as %s", name.c_str());
    }
    std::error_code error;
    const auto folder = std::filesystem::absolute(m_setup.private_data / "raw_skeleton", error);
    m_core->start_skeleton_recording(folder.string(), name);
}

std::string SensorHost::stop_skeleton_recording()
{
    return has("stop_skeleton_recording") ? m_core->stop_skeleton_recording() : "";
}

// Like the switches below, this reaches only the core held now; the host stores nothing to apply
// to a later one.
void SensorHost::set_hands_enabled(bool on)
{
    if (has("set_hands_enabled"))
        m_core->set_hands_enabled(on);
}

void SensorHost::set_pose_lite(bool on)
{
    if (has("set_pose_lite"))
        m_core->set_pose_lite(on);
}

void SensorHost::set_pose_enabled(bool on)
{
    if (has("set_pose_enabled"))
        m_core->set_pose_enabled(on);
}

void SensorHost::set_colour_plane_mode(int mode)
{
    if (has("set_colour_plane_mode"))
        m_core->set_colour_plane_mode(mode);
}

// Works while no core is held: a temporary one is made, asked without being started, and released
// on return. When a core is held, only that one is asked, even if it lacks the operation.
std::string SensorHost::compress_skeleton_csv(const std::string& path)
{
    if (m_core)
        return has("compress_skeleton_file") ? m_core->compress_skeleton_file(path) : "";
    auto temporary = make_core();
    if (!temporary || !temporary->has_operation("compress_skeleton_file"))
        return "";
    return temporary->compress_skeleton_file(path);
}

zysb::Record SensorHost::core_stats() const { return m_core ? m_core->stats() : zysb::Record::object(); }

zysb::Record SensorHost::framing() const { return has("framing") ? m_core->framing() : zysb::Record::object(); }

// No judge name, no core and no such operation all give the same empty object, so fields should be
// read with a default, as needs_legs does.
zysb::Record SensorHost::action_info(const std::string& judge) const
{
    if (judge.empty() || !has("action_info"))
        return zysb::Record::object();
    return m_core->action_info(judge);
}

bool SensorHost::needs_legs(const std::string& judge) const
{
    return json_field<bool>(action_info(judge), "needs_legs", false);
}

std::string SensorHost::judgement_id() const { return has("judgement_id") ? m_core->judgement_id() : ""; }

zysb::Record SensorHost::rep_stats(const std::string& judge) const
{
    if (judge.empty() || !has("rep_stats"))
        return zysb::Record::object();
    return m_core->rep_stats(judge);
}

void SensorHost::reset_rep_stats(const std::string& judge)
{
    if (!judge.empty() && has("reset_rep_stats"))
        m_core->reset_rep_stats(judge);
}

std::vector<zysb::Record> SensorHost::action_params(const std::string& judge) const
{
    return has("action_params") ? m_core->action_params(judge) : std::vector<zysb::Record> {};
}

bool SensorHost::set_action_param(const std::string& judge, const std::string& name, double value)
{
    // False covers both a missing operation and a value the core did not accept.
    return has("set_action_param") && m_core->set_action_param(judge, name, value);
}

void SensorHost::reset_action_params(const std::string& judge)
{
    if (has("reset_action_params"))
        m_core->reset_action_params(judge);
}

std::vector<std::string> SensorHost::lab_available() const
{
    return m_core ? m_core->available_actions() : std::vector<std::string> {};
}

std::vector<std::string> SensorHost::lab_catalogue() const
{
    return m_core ? m_core->catalogue_actions() : std::vector<std::string> {};
}

bool SensorHost::lab_subscribe(
    const std::string& action, double difficulty, bool use_3d, double enter_scale, double complete_scale)
{
    return m_core && m_core->subscribe_lab(action, difficulty, use_3d, enter_scale, complete_scale);
}

void SensorHost::lab_unsubscribe(const std::string& action)
{
    if (m_core)
        m_core->unsubscribe(action);
}

bool SensorHost::lab_is_subscribed(const std::string&) const { return false; }

zysb::Record SensorHost::lab_probe(const std::string& judge) const
{
    return m_core ? m_core->lab_probe(judge) : zysb::Record::object();
}

// --- Bench -------------------------------------------------------------------

Result<void> SensorHost::bench_start(const BenchStart& options)
{
    // Tested before stop_core, so without the core class the call fails with the phase and any
    // held core untouched.
    if (!m_setup.factory || !m_setup.factory->has_class(CORE_CLASS))
        return make_error("這個組合沒有託管核心");
    stop_core();
    // From here update neither watches statistics nor rebuilds the core. The phase stays BENCH
    // after the errors below too, until bench_resume_normal.
    m_phase = Phase::BENCH;
    m_live_announced = false;
    m_core = make_core();
    if (!m_core)
        return make_error("這個組合沒有託管核心");
    // These operations are called further on without a has() test, so a library that lacks one
    // must be turned down here.
    for (const char* needed :
        { "set_camera_pick", "set_pose_confidence", "set_pose_masks", "set_replay_pacing", "set_matte_mode" }) {
        if (!m_core->has_operation(needed)) {
            m_core.reset();
            return make_error(strf("核心函式庫太舊，缺 %s（重建 libzysb_gd.so）", needed));
        }
    }
    if (!options.replay.empty()) {
        m_core->set_replay_dir(options.replay);
        m_core->set_replay_pacing(options.realtime, options.loop);
    }
    if (auto path = model_copy(POSE_MODEL); !path.empty())
        m_core->set_model_path(path);
    if (has("set_lite_model_path"))
        if (auto path = model_copy(LITE_MODEL); !path.empty())
            m_core->set_lite_model_path(path);
    if (has("set_hands_model_path"))
        if (auto path = model_copy(HANDS_MODEL); !path.empty())
            m_core->set_hands_model_path(path);

    const std::string& seg = options.seg;
    // "none" sets no matting model at all, "square" and "landscape" choose a packaged one, and any
    // other value must be the path of an existing regular file or the start fails.
    if (seg != "none") {
        std::string path;
        if (seg == "square" || seg == "landscape") {
            path = model_copy(seg == "square" ? SEGMENTER : SEGMENTER_LANDSCAPE);
            // This build's core mats from the replay folder's own matte frames, so
            // its named matting needs no model file.
            if (path.empty())
                path = seg;
        } else {
            std::error_code error;
            if (std::filesystem::is_regular_file(seg, error))
                path = seg;
        }
        if (path.empty()) {
            m_core.reset();
            return make_error(strf("沒有去背模型 %s", seg.c_str()));
        }
        m_core->set_matting_model_path(path);
        if (has("set_matting_engine"))
            m_core->set_matting_engine(
                options.mat_engine, options.mat_delegate, options.mat_w, options.mat_h, options.mat_norm);
    }
    if (has("set_pose_delegate"))
        m_core->set_pose_delegate(options.pose_delegate);
    m_core->set_camera_pick(options.camera);
    m_core->set_pose_confidence(options.det, options.presence, options.tracking);
    m_core->set_pose_masks(options.pose_masks);
    if (!m_core->start(options.max_users, options.w, options.h, 30, true, "mediapipe")) {
        // Copied out first, because the core is released before the message is built.
        const std::string error = m_core->last_error();
        m_core.reset();
        return make_error(strf("核心啟動失敗：%s", error.c_str()));
    }
    // Applied after start through the same methods that callers use later, so the matte mode can
    // also be changed while the bench runs.
    bench_set_matte(options.matte);
    set_pose_lite(options.lite);
    set_hands_enabled(options.hands);
    for (const auto& judge : m_core->available_actions())
        m_core->subscribe(judge);
    m_sensor.reconnect();
    m_input.reconnect();
    return {};
}

void SensorHost::bench_set_matte(int mode)
{
    if (!m_core)
        return;
    // Splits one number into two settings: -2 gives plane mode 0 and matte mode 0, -1 gives plane
    // mode 1 and matte mode 0, and 3 gives plane mode 2 and matte mode 3.
    set_colour_plane_mode(mode < -1 ? 0 : mode == -1 ? 1 : 2);
    m_core->set_matte_mode(std::max(mode, 0));
}

zysb::Record SensorHost::bench_stats() const
{
    if (!m_core)
        return zysb::Record::object();
    zysb::Record stats = m_core->stats();
    // The two keys below need an object to go into, so any other kind of record is replaced by an
    // empty one.
    if (!stats.is_object())
        stats = zysb::Record::object();
    stats["replay_finished"] = m_core->replay_finished();
    stats["note"] = m_core->last_error();
    return stats;
}

// Leaves the phase as it is, so after a bench run the host stays idle until bench_resume_normal.
void SensorHost::bench_stop() { stop_core(); }

// Goes straight to START, so the waits for another writer and for camera permission are not
// repeated; the next update makes the normal core.
void SensorHost::bench_resume_normal()
{
    bench_stop();
    restart();
}

} // namespace tlw
