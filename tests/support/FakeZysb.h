/*
 * Replaces the sensing library's readers and core with objects that read from, and write to, plain
 * structs owned by the test. The test changes a FakeChannel, FakeEventChannel or FakeCoreLog, and
 * the fakes holding a reference to it answer accordingly, so the struct must outlive them. Live
 * readers notice a new frame in poll() by comparing sequence numbers. FakeLibrary hands such
 * objects out by class name through a ZysbFactory. No locks are taken, so test and fakes belong on
 * one thread.
 */
#pragma once
// Stand-ins for the sensing library's objects: readers whose channel a test
// sets frame by frame, a core that counts calls, and a factory that hands out
// whatever the test registered. They let the app-side services be tested
// step by step without shared memory or threads.

#include "zysb/ZysbLoader.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tlw::test {

// The counterpart of new for the fakes: own() and FakeLibrary::factory() both use it as their
// deleter, so the objects they hold must come from new.
inline void delete_object(zysb::ZysbObject* object) { delete object; }

// Takes ownership of a fake made with new, for tests that pass a reader or core straight to a
// service without going through a factory.
template<typename T>
zysb::ObjectPtr<T> own(T* object)
{
    return zysb::ObjectPtr<T>(object, zysb::ObjectDeleter { &delete_object });
}

// One person of a fake frame.
struct FakePerson {
    // The default 0 counts as a real person: id_of() reports an empty slot as -1, and the readers
    // test for >= 0.
    int id = 0;
    int tracking_state = 2;
    // Each joint list has 25 entries, the number joint_count() reports. A test that replaces one
    // should keep that length.
    std::vector<zysb::Vec2> screen = std::vector<zysb::Vec2>(25, zysb::Vec2 { 0.5f, 0.5f });
    std::vector<zysb::Vec3> world = std::vector<zysb::Vec3>(25, zysb::Vec3 { 0.0f, 1.0f, 2.0f });
    std::vector<zysb::Vec2> pixel = std::vector<zysb::Vec2>(25, zysb::Vec2 { 0.0f, 0.0f });
    zysb::Rect bounds;
    zysb::Rect crop_rect;
    zysb::Vec2 head;
};

// What every fake live reader shares: the writer and its current frame.
struct FakeChannel {
    // Read by open() only; clearing it later does not affect a reader that is already open.
    bool writer_present = true; // open() succeeds
    int pid = 1234;             // 0: the writer is gone
    double heartbeat_age = 0.1; // seconds
    bool live = true;           // zyt is_live()
    // Needed for poll() to report a frame, but people and crops are read straight from the
    // channel, so changes to them show even without a publish().
    int64_t sequence = 0;       // bump to publish a new frame
    // Keyed by slot, not by person id. A slot without an entry is empty.
    std::map<int, FakePerson> people;
    zysb::Image color;          // empty: no colour frame
    bool matte = false;
    int open_calls = 0;
    int close_calls = 0;
    bool copy_color = false;
    bool copy_crops = false;
    std::map<int, zysb::Image> crops;

    void publish() { ++sequence; }
    // The pointer leads into the map and holds until that slot is erased.
    const FakePerson* person(int slot) const
    {
        auto it = people.find(slot);
        return it == people.end() ? nullptr : &it->second;
    }
};

// Holds what the three live readers have in common; Base is the library interface each one
// implements. The reader's own state is the last sequence it saw and the colour image taken with
// it, so two readers on one channel each get to see a new frame.
template<typename Base>
class FakeLiveBase : public Base {
public:
    explicit FakeLiveBase(FakeChannel& channel)
        : m_channel(channel)
    {
    }
    // Lists just the optional operations shared by all live readers. FakeZytReader extends it;
    // other names are reported as absent.
    bool has_operation(std::string_view name) const override { return name == "close" || name == "last_error"; }
    void close() override { ++m_channel.close_calls; }
    bool poll() override
    {
        // Any difference counts as new, and frames published between two polls merge into one:
        // after two publish() calls the next poll() returns true and the one after it false.
        if (m_channel.sequence == m_seen)
            return false;
        m_seen = m_channel.sequence;
        // The colour image is copied at poll time and then stays fixed until the next new frame.
        // Turning copy_color on therefore shows no image until a later frame is polled, and
        // turning it off keeps the old one until then.
        m_color_taken = m_channel.copy_color ? m_channel.color : zysb::Image {};
        return true;
    }
    int sensor_type() const override { return 2; }
    // Counts entries in people whatever their tracking_state, so a person set to state 0 is still
    // included.
    int user_count() const override { return static_cast<int>(m_channel.people.size()); }
    int get_tracking_state(int slot) const override
    {
        auto* p = m_channel.person(slot);
        return p ? p->tracking_state : 0;
    }
    std::vector<zysb::Vec3> get_world(int slot) const override { return field(slot, &FakePerson::world); }
    std::vector<float> get_confidence(int slot) const override
    {
        return m_channel.person(slot) ? std::vector<float>(25, 0.9f) : std::vector<float> {};
    }
    // The last frame this reader polled, not the channel's newest; -1 before the first successful
    // poll.
    int64_t frame_sequence() const override { return m_seen; }
    std::string last_error() const override { return error; }

    // Set by the test; opening or closing the reader does not change it.
    std::string error;

protected:
    int id_of(int slot) const
    {
        auto* p = m_channel.person(slot);
        return p ? p->id : -1;
    }
    // A field of the slot's person, or its empty value for an empty slot.
    template<typename T>
    T field(int slot, T FakePerson::*member) const
    {
        auto* p = m_channel.person(slot);
        return p ? p->*member : T {};
    }
    // Null stands for no image. Otherwise the pointer leads to the reader's own copy, whose
    // content the next new frame replaces.
    const zysb::Image* color_taken() const { return m_color_taken.empty() ? nullptr : &m_color_taken; }

    FakeChannel& m_channel;
    // Starts below the channel's initial sequence of 0, so the first poll() returns true even when
    // nothing was published.
    int64_t m_seen = -1;
    zysb::Image m_color_taken;
};

class FakeZytReader : public FakeLiveBase<zysb::ZysbZytSensor> {
public:
    using FakeLiveBase::FakeLiveBase;
    const char* class_name() const override { return "ZysbZytSensor"; }
    bool has_operation(std::string_view name) const override
    {
        // Calls the base version by name to keep its answers; an unqualified call would recurse
        // into this override.
        return FakeLiveBase::has_operation(name) || name == "face_feed_hz" || name == "get_grip";
    }
    bool open(const std::string&) override
    {
        ++m_channel.open_calls;
        // Fails for a missing writer and also for a pid of 0, unlike the other two readers, which
        // check writer_present alone. The attempt is counted either way.
        return m_channel.writer_present && m_channel.pid != 0;
    }
    int max_users() const override { return slots; }
    int live_writer_pid() const override { return m_channel.pid; }
    // Both conditions must hold: with live set, an age of 0.1 is live and an age of 1.0 is not.
    bool is_live() const override { return m_channel.live && m_channel.heartbeat_age < 1.0; }
    double heartbeat_age_sec() const override { return m_channel.heartbeat_age; }
    int get_person_id(int slot) const override { return id_of(slot); }
    float get_identity_confidence(int slot) const override { return id_of(slot) >= 0 ? 0.75f : 0.0f; }
    std::vector<zysb::Vec2> get_screen(int slot) const override { return field(slot, &FakePerson::screen); }
    zysb::Rect get_crop_rect(int slot) const override { return field(slot, &FakePerson::crop_rect); }
    zysb::Vec2 get_head_viewport(int slot) const override { return field(slot, &FakePerson::head); }
    float face_feed_hz() const override { return 5.0f; }
    zysb::Vec2 get_grip(int slot) const override { return id_of(slot) >= 0 ? zysb::Vec2 { 0.25f, 1.0f } : zysb::Vec2 {}; }
    zysb::Size user_image_size() const override { return crop_size; }
    void set_copy_crops(bool on) override { m_channel.copy_crops = on; }
    const zysb::Image* get_crop_image(int slot) const override
    {
        auto it = m_channel.crops.find(slot);
        // Gives a crop only after set_copy_crops(true). The pointer leads into the channel's map,
        // so a crop the test changes shows at once, without a poll().
        return m_channel.copy_crops && it != m_channel.crops.end() ? &it->second : nullptr;
    }
    void set_copy_color(bool on) override { m_channel.copy_color = on; }
    const zysb::Image* get_color_image() const override { return color_taken(); }
    bool matte_present() const override { return m_channel.matte; }
    std::string model() const override { return "replay"; }
    std::string serial() const override { return "s1"; }
    std::string firmware() const override { return "f1"; }
    std::string pose_model() const override { return "none"; }
    std::string matting_model() const override { return "replay matte"; }
    std::string tracker() const override { return "slots"; }
    float fps() const override { return 30.0f; }
    // Taken from the channel's current image rather than the polled copy, so the size is known
    // even while colour copying is off.
    zysb::Size full_color_size() const override { return { m_channel.color.width, m_channel.color.height }; }
    uint32_t capabilities() const override { return 3; }
    uint32_t joints_tracked() const override { return tracked_mask; }
    uint32_t joints_synthesized() const override { return synthesized_mask; }
    int joint_count() const override { return 25; }

    // What max_users() reports. It does not limit people: an entry in slot 5 is still returned
    // when asked for.
    int slots = 3;
    zysb::Size crop_size { 64, 64 };
    // The two masks share no bit: this one sets bits 0 to 19, the next sets bit 20 alone.
    uint32_t tracked_mask = 0x0FFFFF;
    uint32_t synthesized_mask = 0x100000;
};

class FakeCanonicalReader : public FakeLiveBase<zysb::ZysbCanonicalSensor> {
public:
    using FakeLiveBase::FakeLiveBase;
    const char* class_name() const override { return "ZysbCanonicalSensor"; }
    bool open(const std::string&) override
    {
        ++m_channel.open_calls;
        return m_channel.writer_present;
    }
    // The channel keeps seconds while this interface reports milliseconds, so 0.1 becomes 100.
    double heartbeat_age_ms() const override { return m_channel.heartbeat_age * 1000.0; }
    int get_track_id(int slot) const override { return id_of(slot); }
    std::vector<zysb::Vec2> get_screen(int slot) const override { return field(slot, &FakePerson::screen); }
    std::vector<zysb::Vec2> get_pixel(int slot) const override { return field(slot, &FakePerson::pixel); }
    zysb::Rect get_bounds_px(int slot) const override { return field(slot, &FakePerson::bounds); }
    void set_copy_color(bool on) override { m_channel.copy_color = on; }
    const zysb::Image* get_color_image() const override { return color_taken(); }
    bool matte_present() const override { return m_channel.matte; }
    // Derived from the sequence, not counted per poll: 0 before the first poll, 1 after seeing
    // sequence 0, and 4 after jumping to sequence 3, with the skipped frames included.
    int64_t accepted_frames() const override { return m_seen + 1; }
    int64_t tear_retries() const override { return 0; }
    int64_t rejected_snapshots() const override { return 0; }
    int64_t invalid_dimensions() const override { return 0; }
    int64_t last_poll_usec() const override { return 1; }
    std::string session_id() const override { return "session"; }
    std::string source_name() const override { return "fake"; }
    bool color_present() const override { return !m_channel.color.empty(); }
};

class FakeV1Reader : public FakeLiveBase<zysb::ZysbSensor> {
public:
    using FakeLiveBase::FakeLiveBase;
    const char* class_name() const override { return "ZysbSensor"; }
    bool open() override
    {
        ++m_channel.open_calls;
        return m_channel.writer_present;
    }
    double heartbeat_age() const override { return m_channel.heartbeat_age; }
    // Returns the slot itself, not the person's id: someone with id 7 in slot 1 gives 1. An empty
    // slot gives -1.
    int get_user_index(int slot) const override { return id_of(slot) >= 0 ? slot : -1; }
    std::vector<zysb::Vec2> get_joints(int slot) const override { return field(slot, &FakePerson::screen); }
    zysb::Rect get_crop_rect(int slot) const override { return field(slot, &FakePerson::crop_rect); }
    zysb::Vec2 get_head_viewport(int slot) const override { return field(slot, &FakePerson::head); }
    // Crops need no switch here, unlike in FakeZytReader; the channel's copy_crops is ignored.
    const zysb::Image* get_crop_image(int slot) override
    {
        auto it = m_channel.crops.find(slot);
        return it == m_channel.crops.end() ? nullptr : &it->second;
    }
    // Reads the channel directly, so it neither waits for poll() nor depends on copy_color.
    const zysb::Image* get_fullcolor_image() override { return m_channel.color.empty() ? nullptr : &m_channel.color; }
};

// The action-event channel: events a test queues, handed out by poll().
struct FakeEventChannel {
    bool writer_present = true;
    double heartbeat_age = 0.1;
    std::vector<zysb::ActionEvent> queued;
    int64_t dropped = 0;
    int open_calls = 0;
    int close_calls = 0;
};

class FakeEventReader : public zysb::ZyibReader {
public:
    explicit FakeEventReader(FakeEventChannel& channel)
        : m_channel(channel)
    {
    }
    const char* class_name() const override { return "ZyibReader"; }
    // Only "dropped" is offered as an optional operation.
    bool has_operation(std::string_view name) const override { return name == "dropped"; }
    bool open(const std::string&) override
    {
        ++m_channel.open_calls;
        return m_channel.writer_present;
    }
    void close() override { ++m_channel.close_calls; }
    double heartbeat_age() const override { return m_channel.heartbeat_age; }
    // Hands over the queued events and leaves an empty list in one step, so each event is
    // delivered once and a second poll() returns nothing.
    std::vector<zysb::ActionEvent> poll() override { return std::exchange(m_channel.queued, {}); }
    int64_t dropped() const override { return m_channel.dropped; }

private:
    FakeEventChannel& m_channel;
};

// A core that records what the host asked of it.
struct FakeCoreLog {
    // Counts constructions, so a test can tell a restarted core from one that was built anew.
    int made = 0;
    int started = 0;
    int stopped = 0;
    // Set to false to make start() fail; the call and its arguments are recorded all the same.
    bool start_result = true;
    std::string error;
    long long frames_captured = 0;
    std::vector<std::string> judges { "squat", "arm_curl" };
    std::vector<std::string> subscribed;
    std::vector<std::string> unsubscribed;
    std::string replay_dir;
    std::string model_path;
    std::string matting_path;
    int players = 0;
    int width = 0;
    // This and matte_mode keep their starting value until the matching setter is called.
    int colour_mode = -99;
    int matte_mode = -99;
    // Only changes what has_operation() answers; the methods themselves go on working when their
    // name is listed here.
    std::set<std::string> missing; // optional operations this core lacks
    std::string recording_folder;
    std::string recording_key;
    // Statistics a test scripts (the fixed record without one), and the replay's end.
    std::function<zysb::Record()> stats_script;
    bool replay_finished = false;
    bool pose_masks = false;
    int height = 0;
    zysb::Record rep_stats = zysb::Record::object(); // what rep_stats answers for every judge
    std::vector<std::string> rep_resets;
};

// Records the host's calls in a FakeCoreLog and answers from it. The log lies outside the core, so
// what was recorded can still be read after the core is destroyed, and cores built one after
// another add to the same counts.
class FakeCore : public zysb::ZytSensorCore {
public:
    explicit FakeCore(FakeCoreLog& log)
        : m_log(log)
    {
        ++m_log.made;
    }
    const char* class_name() const override { return "ZytSensorCore"; }
    // True for any name not listed in missing, including names no core has; the live readers work
    // the other way round and list what they support.
    bool has_operation(std::string_view name) const override { return !m_log.missing.contains(std::string(name)); }
    void set_replay_dir(const std::string& folder) override { m_log.replay_dir = folder; }
    void set_model_path(const std::string& path) override { m_log.model_path = path; }
    void set_matting_model_path(const std::string& path) override { m_log.matting_path = path; }
    bool start(int players, int width, int height, int, bool, const std::string&) override
    {
        ++m_log.started;
        m_log.players = players;
        m_log.width = width;
        m_log.height = height;
        return m_log.start_result;
    }
    // Counts the call even if start() was never called or had failed.
    void stop() override { ++m_log.stopped; }
    std::string last_error() const override { return m_log.error; }
    zysb::Record stats() const override
    {
        if (m_log.stats_script)
            return m_log.stats_script();
        return { { "frames_captured", m_log.frames_captured }, { "fps_range_lo", 15 }, { "fps_range_hi", 30 },
            { "matting_active", true } };
    }
    zysb::Record framing() const override { return { { "zone_name", "ok" } }; }
    std::vector<std::string> available_actions() const override { return m_log.judges; }
    std::vector<std::string> catalogue_actions() const override { return m_log.judges; }
    // Appends to a history shared with subscribe_lab(). unsubscribe() writes to its own list and
    // removes nothing here, so subscribed does not show what is active now.
    void subscribe(const std::string& judge) override { m_log.subscribed.push_back(judge); }
    bool subscribe_lab(const std::string& action, double, bool, double, double) override
    {
        m_log.subscribed.push_back(action);
        return true;
    }
    void unsubscribe(const std::string& action) override { m_log.unsubscribed.push_back(action); }
    zysb::Record lab_probe(const std::string&) const override { return { { "state", 0 } }; }
    // Depends on the judge's name alone: "squat" needs legs, "arm_curl" does not, and neither does
    // an unknown name.
    zysb::Record action_info(const std::string& judge) const override { return { { "needs_legs", judge == "squat" } }; }
    std::string judgement_id() const override { return "0123456789abcdef"; }
    void set_colour_plane_mode(int mode) override { m_log.colour_mode = mode; }
    void start_skeleton_recording(const std::string& folder, const std::string& key) override
    {
        m_log.recording_folder = folder;
        m_log.recording_key = key;
    }
    // Only forms the name, "a.bin" becoming "a.bin.lzma"; no file is read or written.
    std::string compress_skeleton_file(const std::string& path) const override { return path + ".lzma"; }
    void set_replay_pacing(bool, bool) override { }
    void set_pose_confidence(double, double, double) override { }
    void set_pose_masks(bool on) override { m_log.pose_masks = on; }
    void set_matte_mode(int mode) override { m_log.matte_mode = mode; }
    bool replay_finished() const override { return m_log.replay_finished; }
    // Ignores the judge, so all judges share one record. reset_rep_stats() notes the name but
    // leaves this record unchanged.
    zysb::Record rep_stats(const std::string&) const override { return m_log.rep_stats; }
    void reset_rep_stats(const std::string& judge) override { m_log.rep_resets.push_back(judge); }

private:
    FakeCoreLog& m_log;
};

// A factory whose classes the test registers; one at a time per process.
class FakeLibrary {
public:
    using Maker = std::function<zysb::ZysbObject*()>;

    FakeLibrary() { current() = this; }
    // Clears the pointer whichever library it names, so a second one must not overlap the first.
    // Afterwards create() returns null.
    ~FakeLibrary() { current() = nullptr; }
    FakeLibrary(const FakeLibrary&) = delete;
    FakeLibrary& operator=(const FakeLibrary&) = delete;

    // Registering a name again replaces its maker. The maker runs for each created object and must
    // return a fresh one from new, since delete_object() will delete it.
    void add(const std::string& class_name, Maker maker) { m_makers[class_name] = std::move(maker); }
    zysb::ZysbFactory factory() const { return zysb::ZysbFactory { &create, &delete_object }; }

private:
    static FakeLibrary*& current()
    {
        // A static inside the function, so this header needs no separate definition and all
        // sources that include it share the one pointer.
        static FakeLibrary* library = nullptr;
        return library;
    }
    static zysb::ZysbObject* create(const char* name)
    {
        FakeLibrary* library = current();
        if (!library)
            return nullptr;
        auto it = library->m_makers.find(name);
        // An unregistered name gives null, which lets a test play a library that lacks a class.
        return it == library->m_makers.end() ? nullptr : it->second();
    }

    std::map<std::string, Maker> m_makers;
};

} // namespace tlw::test
