#pragma once
// The sensing library's public interface (libzysb_gd.so).
//
// The app never links the library: it loads it at start (ZysbLoader.h) and
// makes objects by class name through the one exported factory,
// zysb_create("ZytSensorCore"), then casts them to the interfaces below.
// When the library is absent every class is absent and the app runs dormant.
//
// Every interface is header-only (inline virtual functions), so the app and
// the library each carry the same definitions. An operation with a default
// body is optional: call has_operation("name") first and take the neutral
// answer of the default body when the object does not offer it. Pure virtual
// operations are always there.
//
// Calls come from one thread (the app's main thread) and return at once;
// the core works on a thread of its own and never calls back. Readers copy
// the small per-person data of a frame on every poll() and copy images out
// of the channel only after set_copy_color(true) / set_copy_crops(true).
//
// Conventions: screen joints are normalised 0..1 with y up unless a reader
// says otherwise; world joints are metres with y up; times are seconds;
// joints always come as 25 in the skeleton order (0 SpineBase ... 24 ThumbR).

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tlw::zysb {

constexpr int JOINT_COUNT = 25;
constexpr int MAX_USERS_ZYT = 8;
constexpr int MAX_USERS_CANONICAL = 6;
constexpr int MAX_USERS_V1 = 4;
constexpr uint32_t ALL_JOINTS_MASK = (1u << JOINT_COUNT) - 1; // 33554431

// Event stages on the action-event channel.
constexpr int STAGE_PROGRESS = 1;
constexpr int STAGE_COMPLETE = 2;
constexpr int STAGE_CANCEL = 3;

// Values of sensor_type(): what feeds the channel.
constexpr int SENSOR_TYPE_NONE = 0;
constexpr int SENSOR_TYPE_CAMERA = 1;
constexpr int SENSOR_TYPE_CAMERA_REPLAY = 2;
constexpr int SENSOR_TYPE_SKELETON_RECORDING = 3;

// Bits of capabilities().
constexpr uint32_t CAP_WORLD_JOINTS = 1u << 0;
constexpr uint32_t CAP_COLOR = 1u << 1;
constexpr uint32_t CAP_MATTE = 1u << 2;
constexpr uint32_t CAP_CROPS = 1u << 3;
constexpr uint32_t CAP_GRIP = 1u << 4;
constexpr uint32_t CAP_JUDGES = 1u << 5;

// Tracking states: 0 no person, 1 just (re)entered the view, 2 tracked.
constexpr int TRACKING_NONE = 0;
constexpr int TRACKING_NEW = 1;
constexpr int TRACKING_TRACKED = 2;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A rectangle. Normalised rectangles (y up) give the lower-left corner in
// x, y; pixel rectangles (y down) give the upper-left corner.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

struct Size {
    int width = 0;
    int height = 0;
};

// An RGBA image, 8 bits a channel, rows top to bottom. A colour frame with a
// matte carries it in alpha.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
};

// Records and lists of records (statistics, framing, judge parameters,
// probes) are JSON values, as callers pass them on or read a few keys.
using Record = nlohmann::json;

// The heartbeat clock: seconds on a steady scale shared by writer and reader.
// The default is the system's monotonic clock, which all processes share;
// tests inject one clock into both sides.
using ClockFn = std::function<double()>;

// One event of an exercise judge.
struct ActionEvent {
    int person_id = 0; // the person's slot (score slot)
    std::string name;  // the judge's name
    int stage = 0;     // STAGE_PROGRESS, STAGE_COMPLETE, STAGE_CANCEL
    float progress = 0.0f;
    float value = -1.0f; // on progress events the joint a coach hint points at, below 0 none
};

// The root of every object the factory makes.
class ZysbObject {
public:
    virtual ~ZysbObject() = default;
    virtual const char* class_name() const = 0;
    // True when the object offers the operation of that name (optional ones
    // included); false for unknown names.
    virtual bool has_operation(std::string_view name) const
    {
        (void)name;
        return false;
    }
    // opt "set_clock": the heartbeat clock of a channel reader or writer (or
    // of the core's writers). Takes effect for channels opened afterwards.
    virtual void set_clock(ClockFn now_seconds) { (void)now_seconds; }
};

// ---------------------------------------------------------------------------
// The in-process sensing core: plays a camera-replay folder (this build has
// no pose model for a live camera), writes the zyt live channel and the
// action-event channel, runs the subscribed judges, records skeletons.
class ZytSensorCore : public ZysbObject {
public:
    // Set-up, before start().
    virtual void set_replay_dir(const std::string& folder) = 0;
    virtual void set_model_path(const std::string& path) = 0;
    virtual void set_matting_model_path(const std::string& path) = 0;
    virtual void set_hands_model_path(const std::string& path) { (void)path; }
    virtual void set_lite_model_path(const std::string& path) { (void)path; }
    virtual void set_camera_pick(int index) { (void)index; }

    // Starts the worker; false with last_error() on failure. `players` is the
    // slot count of the channel (1..8); width, height and fps are the wanted
    // capture (a replay folder uses its own); `flag` and `engine` are kept.
    virtual bool start(int players, int width, int height, int fps, bool flag, const std::string& engine) = 0;
    // Stops the worker and gives the channels up: readers see the writer gone.
    virtual void stop() = 0;
    // The last failure in words, or a note after a successful start; "" none.
    virtual std::string last_error() const = 0;

    // Statistics since start (keys in docs/sensing-library.md).
    virtual Record stats() const = 0;
    // opt: where the tracked person stands against the target frame.
    virtual Record framing() const { return Record::object(); }

    // Judges.
    virtual std::vector<std::string> available_actions() const = 0;
    virtual std::vector<std::string> catalogue_actions() const = 0;
    virtual void subscribe(const std::string& judge) = 0;
    virtual bool subscribe_lab(const std::string& action, double difficulty, bool use_3d, double enter_scale,
        double complete_scale)
        = 0;
    virtual void unsubscribe(const std::string& action) = 0;
    virtual Record lab_probe(const std::string& judge) const = 0;
    virtual Record action_info(const std::string& judge) const
    {
        (void)judge;
        return Record::object();
    }
    virtual std::string judgement_id() const { return ""; }
    virtual Record rep_stats(const std::string& judge) const
    {
        (void)judge;
        return Record::object();
    }
    virtual void reset_rep_stats(const std::string& judge) { (void)judge; }
    // A list of parameter rows (name, def, lo, hi, kind, unit, dir, value).
    virtual std::vector<Record> action_params(const std::string& judge) const
    {
        (void)judge;
        return {};
    }
    virtual bool set_action_param(const std::string& judge, const std::string& name, double value)
    {
        (void)judge;
        (void)name;
        (void)value;
        return false;
    }
    virtual void reset_action_params(const std::string& judge) { (void)judge; }

    // opt switches of the running core.
    virtual void set_hands_enabled(bool on) { (void)on; }
    virtual void set_pose_lite(bool on) { (void)on; }
    virtual void set_pose_enabled(bool on) { (void)on; }
    // 0 no colour frame, 1 raw colour, 2 colour with the matte in alpha.
    virtual void set_colour_plane_mode(int mode) { (void)mode; }

    // opt skeleton recording: into <folder>/<safe activity key>.csv.
    virtual void start_skeleton_recording(const std::string& folder, const std::string& activity_id)
    {
        (void)folder;
        (void)activity_id;
    }
    // The finished recording's path, "" when none was running.
    virtual std::string stop_skeleton_recording() { return ""; }
    // opt: writes <path>.lzma beside the source (kept); its path, "" on failure.
    virtual std::string compress_skeleton_file(const std::string& path) const
    {
        (void)path;
        return "";
    }

    // Bench.
    virtual void set_replay_pacing(bool realtime, bool loop) = 0;
    virtual void set_pose_confidence(double detection, double presence, double tracking) = 0;
    virtual void set_pose_masks(bool on) = 0;
    // 0 union crop, 1 per-person crop, 2 full frame, 3 pose mask.
    virtual void set_matte_mode(int mode) = 0;
    virtual bool replay_finished() const = 0;
    virtual void set_matting_engine(int engine, int delegate, int width, int height, int norm)
    {
        (void)engine;
        (void)delegate;
        (void)width;
        (void)height;
        (void)norm;
    }
    virtual void set_pose_delegate(int delegate) { (void)delegate; }
};

// ---------------------------------------------------------------------------
// Live sensor channel readers. open() succeeds only while a writer process is
// on the channel; an empty name opens the layout's default channel. Slots
// beyond the layout answer as empty. Per-slot answers describe the frame last
// taken in by poll().
class ZysbLiveReader : public ZysbObject {
public:
    virtual void close() { }
    // True when a new frame was taken in since the last poll.
    virtual bool poll() = 0;
    virtual int sensor_type() const = 0;
    virtual int user_count() const = 0;
    virtual int get_tracking_state(int slot) const = 0;
    virtual std::vector<Vec3> get_world(int slot) const = 0;      // 25, or empty
    virtual std::vector<float> get_confidence(int slot) const = 0; // 25, or empty
    // Changes with every new frame.
    virtual int64_t frame_sequence() const = 0;
    virtual std::string last_error() const { return ""; }
};

// The zyt layout, as the in-process core writes it: up to 8 slots, colour
// frame with matte, per-person crops.
class ZysbZytSensor : public ZysbLiveReader {
public:
    virtual bool open(const std::string& name) = 0;
    // The writer's slot count (its player count).
    virtual int max_users() const = 0;
    // The writer's process id; 0 once the writer is gone.
    virtual int live_writer_pid() const = 0;
    // The writer publishes and its heartbeat is younger than 1 s.
    virtual bool is_live() const = 0;
    virtual double heartbeat_age_sec() const = 0;

    virtual int get_person_id(int slot) const = 0; // below 0: empty slot
    virtual float get_identity_confidence(int slot) const = 0;
    virtual std::vector<Vec2> get_screen(int slot) const = 0; // y up
    virtual Rect get_crop_rect(int slot) const = 0;           // normalised, y up
    virtual Vec2 get_head_viewport(int slot) const = 0;       // normalised, y up
    virtual float face_feed_hz() const { return 0.0f; }
    virtual Vec2 get_grip(int slot) const
    {
        (void)slot;
        return {};
    }

    // Crop size; a width of 0 or less: the writer gives no crops.
    virtual Size user_image_size() const = 0;
    virtual void set_copy_crops(bool on) = 0;
    // The slot's crop from the last poll, or nullptr; valid until the next poll.
    virtual const Image* get_crop_image(int slot) const = 0;
    virtual void set_copy_color(bool on) = 0;
    // The colour frame from the last poll (matte in alpha when
    // matte_present()), or nullptr; valid until the next poll or close.
    virtual const Image* get_color_image() const = 0;
    virtual bool matte_present() const = 0;

    // Diagnostics.
    virtual std::string model() const = 0;
    virtual std::string serial() const = 0;
    virtual std::string firmware() const = 0;
    virtual std::string pose_model() const = 0;
    virtual std::string matting_model() const = 0;
    virtual std::string tracker() const = 0;
    virtual float fps() const = 0;
    virtual Size full_color_size() const = 0;
    virtual uint32_t capabilities() const = 0;
    virtual uint32_t joints_tracked() const = 0;
    virtual uint32_t joints_synthesized() const = 0;
    virtual int joint_count() const = 0;
};

// The canonical layout of an external sensor service: 6 slots, screen joints
// with y down, joints and bounds in colour-image pixels.
class ZysbCanonicalSensor : public ZysbLiveReader {
public:
    virtual bool open(const std::string& name) = 0;
    virtual double heartbeat_age_ms() const = 0;
    virtual int get_track_id(int slot) const = 0;             // below 0: empty slot
    virtual std::vector<Vec2> get_screen(int slot) const = 0; // normalised, y down
    virtual std::vector<Vec2> get_pixel(int slot) const = 0;  // colour-image pixels, y down
    virtual Rect get_bounds_px(int slot) const = 0;           // pixels, y down
    virtual void set_copy_color(bool on) = 0;
    virtual const Image* get_color_image() const = 0;
    virtual bool matte_present() const = 0;

    // Diagnostics.
    virtual int64_t accepted_frames() const = 0;
    virtual int64_t tear_retries() const = 0;
    virtual int64_t rejected_snapshots() const = 0;
    virtual int64_t invalid_dimensions() const = 0;
    virtual int64_t last_poll_usec() const = 0;
    virtual std::string session_id() const = 0;
    virtual std::string source_name() const = 0;
    virtual bool color_present() const = 0;
};

// The oldest layout: 4 slots, joints with y up, full colour frame without
// matte, per-person crops.
class ZysbSensor : public ZysbLiveReader {
public:
    virtual bool open() = 0;
    virtual double heartbeat_age() const = 0;                 // seconds
    virtual int get_user_index(int slot) const = 0;           // below 0: empty slot
    virtual std::vector<Vec2> get_joints(int slot) const = 0; // normalised, y up
    virtual Rect get_crop_rect(int slot) const = 0;
    virtual Vec2 get_head_viewport(int slot) const = 0;
    // Crops and the colour frame are copied on every poll once asked for:
    // the first call asks, later polls fill them.
    virtual const Image* get_crop_image(int slot) = 0;
    virtual const Image* get_fullcolor_image() = 0;
};

// ---------------------------------------------------------------------------
// The action-event channel reader.
class ZyibReader : public ZysbObject {
public:
    virtual bool open(const std::string& name) = 0;
    virtual void close() = 0;
    virtual double heartbeat_age() const = 0; // seconds since the writer's last heartbeat
    // Events written since the last poll, oldest first.
    virtual std::vector<ActionEvent> poll() = 0;
    // opt: events this reader lost because the ring had moved past them.
    virtual int64_t dropped() const { return 0; }
};

// ---------------------------------------------------------------------------
// The judges fed offline with recorded joints.
class ZytReplay : public ZysbObject {
public:
    virtual std::vector<std::string> catalogue() const = 0;
    virtual bool subscribe(const std::string& judge, bool flag) = 0;
    virtual void unsubscribe_all() = 0;
    virtual void reset_state() = 0;
    // t: seconds since the recording's first frame; joints: 25 world joints.
    // Event records: action, stage ("progress", "complete", "cancel") and the
    // optional comp_key, comp_over, trunk, yaw, twist, cancel_reason.
    virtual std::vector<Record> feed(double t, const std::vector<Vec3>& joints) = 0;
    virtual Record probe(const std::string& judge, double t, const std::vector<Vec3>& joints) = 0;
    virtual std::vector<Record> params(const std::string& judge) const = 0;
    virtual bool set_param(const std::string& judge, const std::string& name, double value) = 0;
    virtual Record comp_lines() const { return Record::object(); }
    virtual std::string judgement_id() const { return ""; }
};

// ---------------------------------------------------------------------------
// Writers: the side of a channel that the core, the external sensor service
// and tests use. Factory names "ZysbZytWriter", "ZysbCanonicalWriter",
// "ZysbSensorWriter" (oldest layout) and "ZyibWriter".

struct WriterInfo {
    int max_users = 1; // slots this writer fills, capped by the layout
    int sensor_type = SENSOR_TYPE_NONE;
    std::string source_name;
    std::string model;
    std::string serial;
    std::string firmware;
    std::string pose_model;
    std::string matting_model;
    std::string tracker;
    float fps = 0.0f;
    uint32_t capabilities = 0;
    uint32_t joints_tracked = ALL_JOINTS_MASK;
    uint32_t joints_synthesized = 0;
    float face_feed_hz = 0.0f;
    Size crop_size;    // size of each crop image; 0: no crops
    Size capture_size; // frame size in pixels, for pixel joints without a colour frame
};

struct LivePerson {
    int slot = 0;
    int id = 0; // person / track id / user index, 0 or more
    int tracking_state = TRACKING_TRACKED;
    float identity_confidence = 1.0f;
    std::array<Vec2, JOINT_COUNT> screen {}; // normalised, y up (writers convert)
    std::array<Vec3, JOINT_COUNT> world {};
    std::array<float, JOINT_COUNT> confidence {};
    Rect crop_rect;     // normalised, y up
    Vec2 head_viewport; // normalised, y up
    Vec2 grip;
    const Image* crop = nullptr; // resized to crop_size by the writer when needed
};

struct LiveFrame {
    std::vector<LivePerson> people;
    const Image* color = nullptr; // nullptr: no colour frame
    bool matte_in_alpha = false;
};

class ZysbLiveWriter : public ZysbObject {
public:
    // Takes the channel; fails when another live writer holds it.
    virtual bool open(const std::string& name, const WriterInfo& info) = 0;
    // Writes one frame under the sequence lock and beats the heartbeat.
    virtual bool publish(const LiveFrame& frame) = 0;
    virtual void heartbeat() = 0;
    // Gives the channel up; readers see the writer gone.
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    virtual std::string last_error() const = 0;
};

class ZyibWriter : public ZysbObject {
public:
    virtual bool open(const std::string& name) = 0;
    // False when the writer is closed or the name does not fit the ring.
    virtual bool emit(const ActionEvent& event) = 0;
    virtual void heartbeat() = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    virtual std::string last_error() const = 0;
};

} // namespace tlw::zysb

// The one exported factory: a new object of the class of that name, or
// nullptr for a class this library does not make. Release it with
// zysb_destroy (or delete it: the destructors are virtual).
#if defined(_WIN32)
#if defined(ZYSB_BUILDING_LIBRARY)
#define ZYSB_API __declspec(dllexport)
#else
#define ZYSB_API __declspec(dllimport)
#endif
#else
#define ZYSB_API __attribute__((visibility("default")))
#endif

extern "C" {
ZYSB_API tlw::zysb::ZysbObject* zysb_create(const char* class_name);
ZYSB_API void zysb_destroy(tlw::zysb::ZysbObject* object);
}

namespace tlw::zysb {
using CreateFn = ZysbObject* (*)(const char*);
using DestroyFn = void (*)(ZysbObject*);
constexpr const char* CREATE_SYMBOL = "zysb_create";
constexpr const char* DESTROY_SYMBOL = "zysb_destroy";
} // namespace tlw::zysb
