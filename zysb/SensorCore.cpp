/*
 * Plays a recorded camera folder as if it were a live one and publishes its people, colour and
 * action events on two channels. start() loads the folder, opens both channels and launches one
 * worker thread; run() paces the frames, and play_frame() takes each one through matting, tracking
 * and judging to publication. m_mutex guards the settings, statistics, judges, framing and
 * recorder that callers share with the worker, while a few per-frame switches are atomics. Slow
 * work such as image decoding and publishing is done without the mutex, so callers are not held up
 * by it. stop() must join the worker before the channels close.
 */
#include "zysb/SensorCore.h"

#include "zysb/Matting.h"
#include "zysb/OperationList.h"
#include "zysb/SkeletonCompressor.h"
#include "zysb/ZysbLog.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace tlw::zysb {

namespace {

// has_operation() answers from this list alone, so a method added to the class is not offered to
// callers until its name stands here too.
constexpr std::string_view OPERATIONS[] = { "set_replay_dir", "set_model_path", "set_matting_model_path",
    "set_hands_model_path", "set_lite_model_path", "set_camera_pick", "start", "stop", "last_error", "stats",
    "framing", "available_actions", "catalogue_actions", "subscribe", "subscribe_lab", "unsubscribe", "lab_probe",
    "action_info", "judgement_id", "rep_stats", "reset_rep_stats", "action_params", "set_action_param",
    "reset_action_params", "set_hands_enabled", "set_pose_lite", "set_pose_enabled", "set_colour_plane_mode",
    "start_skeleton_recording", "stop_skeleton_recording", "compress_skeleton_file", "set_replay_pacing",
    "set_pose_confidence", "set_pose_masks", "set_matte_mode", "replay_finished", "set_matting_engine",
    "set_pose_delegate", "set_clock" };

// Joint indices of the two ends of the spine; play_frame() takes the point halfway between them as
// a person's centre.
constexpr int SPINE_BASE = 0;
constexpr int SPINE_SHOULDER = 20;
// A replay that falls this many frames behind its schedule starts afresh
// from now instead of rushing to catch up.
constexpr int MAX_FRAMES_BEHIND = 3;
constexpr float FACE_FEED_HZ = 3.0f;

double milliseconds_between(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

SensorCore::SensorCore() = default;

// The worker uses this object's members, and destroying a std::thread that is still joinable ends
// the program, so it has to be joined here.
SensorCore::~SensorCore() { stop(); }

bool SensorCore::has_operation(std::string_view name) const { return offers_operation(OPERATIONS, name); }

void SensorCore::set_clock(ClockFn now_seconds)
{
    // Only stored here: start() passes it to the channels, so a clock set while playing takes
    // effect at the next start.
    std::lock_guard lock(m_mutex);
    m_clock = std::move(now_seconds);
}

void SensorCore::set_replay_dir(const std::string& folder)
{
    // Read by start() alone; a replay that is already playing keeps its folder.
    std::lock_guard lock(m_mutex);
    m_replay_dir = folder;
}

void SensorCore::set_model_path(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_model_path = path;
}

void SensorCore::set_matting_model_path(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_matting_model_path = path;
}

void SensorCore::set_hands_model_path(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_hands_model_path = path;
}

void SensorCore::set_lite_model_path(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_lite_model_path = path;
}

void SensorCore::set_camera_pick(int index)
{
    std::lock_guard lock(m_mutex);
    m_camera_pick = index;
}

WriterInfo SensorCore::writer_info(int players) const
{
    // Needs m_replay to be loaded, so start() calls this only after the folder has been accepted.
    const ReplayManifest& m = m_replay->manifest();
    bool colour = m_replay->has_color();
    WriterInfo info;
    info.max_users = players;
    info.sensor_type = SENSOR_TYPE_CAMERA_REPLAY;
    info.source_name = "replay:" + m_replay->folder();
    info.model = "camera-replay";
    // The last part of the folder's path stands in as the serial: "/data/walk" gives "walk".
    info.serial = std::filesystem::path(m_replay->folder()).filename().string();
    info.firmware = "zysb 1";
    info.pose_model = "recorded joints";
    info.matting_model = m_replay->has_matte() ? "replay matte" : "pose mask";
    info.tracker = "recorded ids";
    info.fps = float(m.fps);
    // Colour brings the matte flag with it even without matte frames, because the pose mask can be
    // drawn from the joints alone. The judges flag depends on whether the catalogue has any
    // action.
    info.capabilities = CAP_WORLD_JOINTS | (colour ? CAP_COLOR | CAP_MATTE | CAP_CROPS : 0u)
        | (m_judges.catalogue_actions().empty() ? 0u : CAP_JUDGES);
    info.joints_tracked = ALL_JOINTS_MASK;
    info.joints_synthesized = 0;
    info.face_feed_hz = colour ? FACE_FEED_HZ : 0.0f;
    info.crop_size = colour ? Size { CROP_SIDE, CROP_SIDE } : Size {};
    info.capture_size = Size { m.width, m.height };
    return info;
}

bool SensorCore::start(int players, int width, int height, int fps, bool flag, const std::string& engine)
{
    // A replay folder brings its own size and rate; the camera wishes and
    // the engine name only matter to a live camera, which this build lacks.
    (void)width;
    (void)height;
    (void)fps;
    (void)flag;
    (void)engine;
    if (is_running()) {
        std::lock_guard lock(m_mutex);
        m_error = "the core is already running";
        return false;
    }
    // A unique_lock, because it has to be released before the worker starts, ahead of the end of
    // the function.
    std::unique_lock lock(m_mutex);
    m_error.clear();
    if (m_replay_dir.empty()) {
        m_error = NO_POSE_MODEL;
        ZysbLog::warn("[ZytSensorCore] %s", m_error.c_str());
        return false;
    }
    std::string error;
    auto replay = ReplayFolder::load(m_replay_dir, error);
    if (!replay) {
        m_error = error;
        ZysbLog::warn("[ZytSensorCore] %s", m_error.c_str());
        return false;
    }
    m_replay = std::move(replay);
    // Must precede writer_info(), which announces this number; play_frame() later drops recorded
    // slots at or above it.
    m_players = std::clamp(players, 1, MAX_USERS_ZYT);
    if (m_clock) {
        m_live.set_clock(m_clock);
        m_events.set_clock(m_clock);
    }
    if (!m_live.open("", writer_info(m_players))) {
        m_error = "the live channel already has a writer: " + m_live.last_error();
        ZysbLog::warn("[ZytSensorCore] %s", m_error.c_str());
        return false;
    }
    if (!m_events.open("")) {
        m_error = "the action-event channel already has a writer: " + m_events.last_error();
        ZysbLog::warn("[ZytSensorCore] %s", m_error.c_str());
        // The live channel was opened a moment ago; leaving it open would keep it claimed although
        // nothing is playing.
        m_live.close();
        return false;
    }
    const ReplayManifest& m = m_replay->manifest();
    // Pacing set by a caller outranks the manifest's loop flag; with none set, the replay runs in
    // real time.
    m_loop = m_pacing.set ? m_pacing.loop : m.loop;
    m_realtime = m_pacing.set ? m_pacing.realtime : true;
    // A new run begins from zero: replay time is computed from the captured-frame count in these
    // statistics, so it has to be cleared together with the judges.
    m_stats = CoreStats();
    m_judges.reset();
    m_framing.reset();
    m_finished.store(false);
    m_matting_active.store(false);
    // Skipped rows do not stop playback: start() still returns true, but last_error() then holds
    // this text.
    if (m_replay->malformed_rows() > 0) {
        m_error = m.people + " of " + m_replay->folder() + ": " + std::to_string(m_replay->malformed_rows())
            + " malformed rows skipped";
        ZysbLog::warn("[ZytSensorCore] %s", m_error.c_str());
    }
    // stop() leaves this flag set, so without clearing it the new worker would end on its first
    // pass.
    m_stop_requested = false;
    m_started = Steady::now();
    m_last_beat = m_started;
    ZysbLog::info("[ZytSensorCore] playing camera-replay folder %s: %dx%d at %.1f fps, %d frames, %s, %d players",
        m_replay->folder().c_str(), m.width, m.height, m.fps, m.frames, m_loop ? "looping" : "once", m_players);
    // run() takes the mutex on each pass; releasing it first lets the worker begin without waiting
    // for this function to return.
    lock.unlock();
    m_worker = std::thread(&SensorCore::run, this);
    return true;
}

void SensorCore::stop()
{
    {
        // The flag changes under the mutex so that the worker cannot miss the notification between
        // testing it and going to sleep.
        std::lock_guard lock(m_mutex);
        m_stop_requested = true;
    }
    m_wake.notify_all();
    // Joining happens without the mutex, which the worker needs to finish its frame. The
    // joinable() test makes a repeated stop(), or one without a start(), harmless to the thread.
    if (m_worker.joinable())
        m_worker.join();
    m_live.close();
    m_events.close();
    std::lock_guard lock(m_mutex);
    // Comes after the join, so the last frame's people have been added before the recording is
    // closed.
    if (m_recorder.is_recording()) {
        std::string error;
        std::string path = m_recorder.stop(error);
        if (path.empty())
            ZysbLog::warn("[ZytSensorCore] %s", error.c_str());
        else
            ZysbLog::info("[ZytSensorCore] skeleton recording ended with the core: %s", path.c_str());
    }
}

std::string SensorCore::last_error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void SensorCore::beat()
{
    // Both channels are marked together, so a pause between frames does not make one of them look
    // abandoned sooner than the other.
    m_live.heartbeat();
    m_events.heartbeat();
    m_last_beat = Steady::now();
}

void SensorCore::run()
{
    const double fps = m_replay->manifest().fps;
    const int frames = m_replay->frame_count();
    const auto period = std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(1.0 / fps));
    const auto beat_period
        = std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(HEARTBEAT_PERIOD_SEC));
    int index = 0;
    // Tells the tracker whether this frame follows the one before it. It is false for the first
    // frame and again after the wrap, where people may jump from their last to their first
    // position.
    bool continuous = false;
    Steady::time_point next_due = Steady::now();
    while (true) {
        bool realtime = true;
        bool loop = true;
        {
            // The pacing is copied afresh on each pass, so a change by set_replay_pacing() is
            // picked up when the worker next wakes.
            std::unique_lock lock(m_mutex);
            realtime = m_realtime;
            loop = m_loop;
            bool finished = m_finished.load();
            // An unpaced replay skips the wait and plays as fast as frames can be handled. A
            // finished one waits even then, or the loop would spin.
            if (realtime || finished) {
                // Sleeps until the next heartbeat or the next frame, whichever is earlier; after
                // the end only heartbeats remain. The predicate covers stopping alone, so other
                // wake-ups go back to sleep.
                Steady::time_point wake = m_last_beat + beat_period;
                if (!finished)
                    wake = std::min(wake, next_due);
                m_wake.wait_until(lock, wake, [&] { return m_stop_requested; });
            }
            // Outside the wait so that an unpaced replay, which never sleeps, can be stopped as
            // well.
            if (m_stop_requested)
                break;
        }
        Steady::time_point now = Steady::now();
        if (!m_finished.load() && (!realtime || now >= next_due)) {
            play_frame(index, continuous);
            continuous = true;
            // With 3 frames the index runs 0, 1, 2 and then returns to 0. When not looping, the
            // thread stays alive after the end and keeps the heartbeats going until stop().
            if (++index >= frames) {
                index = 0;
                continuous = false;
                if (!loop) {
                    m_finished.store(true);
                    ZysbLog::info("[ZytSensorCore] camera-replay folder ended after %d frames", frames);
                }
            }
            // Counts on from the planned time, not from now, so small delays do not add up. At 30
            // fps the allowance is about 100 ms: a frame 120 ms past the new due time moves the
            // schedule to one period from now.
            next_due += period;
            if (now - next_due > period * MAX_FRAMES_BEHIND)
                next_due = now + period;
            beat();
        } else if (Steady::now() - m_last_beat >= beat_period) {
            // Reached when no frame was due, which keeps the channels alive at slow rates and
            // after the end.
            beat();
        }
    }
}

void SensorCore::build_colour(int index, const std::vector<LivePerson>& people, LiveFrame& frame)
{
    // Plane 0 publishes no colour, 1 the raw picture and 2 the matted one. The mode is read once,
    // so a change in mid-frame waits for the next one.
    int plane = m_colour_plane.load();
    if (plane == 0 || !m_replay->has_color()) {
        m_matting_active.store(false);
        return;
    }
    std::string error;
    if (!m_replay->load_color(index, m_colour, error)) {
        m_matting_active.store(false);
        return;
    }
    // Only a pointer is stored: m_colour must stay unchanged until play_frame() has published the
    // frame.
    frame.color = &m_colour;
    if (plane == 1) {
        Matting::clear_alpha(m_colour);
        m_matting_active.store(false);
        return;
    }
    // Taken after the colour image is decoded, so the matte time covers decoding and applying the
    // matte but not loading the picture.
    auto started = Steady::now();
    int mode = m_matte_mode.load();
    bool matted = false;
    bool failed = false;
    // The pose mask needs no matte file, so it is tried before the folder is asked for one.
    if (mode == Matting::POSE_MASK) {
        std::vector<std::array<Vec2, JOINT_COUNT>> screens;
        for (const LivePerson& person : people)
            screens.push_back(person.screen);
        Matting::pose_mask(m_colour, screens);
        matted = true;
    } else if (m_replay->has_matte()) {
        if (m_replay->load_matte(index, m_matte, error)) {
            std::vector<Rect> boxes;
            for (const LivePerson& person : people)
                boxes.push_back(person.crop_rect);
            Matting::apply_matte(m_colour, m_matte, mode, boxes);
            matted = true;
        } else {
            failed = true;
        }
    }
    // Without a matte the alpha is set to 255, since a PNG may have brought its own alpha along.
    // The reader learns the difference from matte_in_alpha.
    if (!matted)
        Matting::clear_alpha(m_colour);
    frame.matte_in_alpha = matted;
    m_matting_active.store(matted);
    // Locked only now, for the statistics, so decoding above does not block callers.
    std::lock_guard lock(m_mutex);
    if (failed)
        ++m_stats.matte_failures;
    if (matted)
        m_stats.matte_ms.add(milliseconds_between(started, Steady::now()));
}

void SensorCore::play_frame(int index, bool continuous)
{
    auto captured = Steady::now();
    const double fps = m_replay->manifest().fps;
    std::vector<LivePerson> people;
    std::map<int, Vec2> centres;
    if (m_pose.load()) {
        for (const ReplayPerson& recorded : m_replay->people(index)) {
            // With 2 players only slots 0 and 1 pass. Rows with a negative person id are dropped
            // as well.
            if (recorded.slot >= m_players || recorded.person_id < 0)
                continue;
            LivePerson person = ReplayFolder::live_person(recorded);
            const Vec2& base = recorded.screen[SPINE_BASE];
            const Vec2& shoulder = recorded.screen[SPINE_SHOULDER];
            // A spine base at (0.50, 0.40) and a shoulder point at (0.52, 0.70) give the centre
            // (0.51, 0.55).
            centres[person.id] = Vec2 { (base.x + shoulder.x) * 0.5f, (base.y + shoulder.y) * 0.5f };
            people.push_back(person);
        }
    }
    // Rows keep the order of the file, so sorting is what makes front() below the person in the
    // lowest slot.
    std::sort(people.begin(), people.end(), [](const LivePerson& a, const LivePerson& b) { return a.slot < b.slot; });

    LiveFrame frame;
    build_colour(index, people, frame);

    std::vector<ActionEvent> events;
    {
        std::lock_guard lock(m_mutex);
        // Replay time, not wall time: at 30 fps the frame with 90 before it gets t = 3.0, however
        // fast it is played. It goes on rising when the replay loops, as the count is not reset
        // there. It must be read before the increment.
        double t = double(m_stats.frames_captured) / fps;
        ++m_stats.frames_captured;
        m_stats.track_people(centres, continuous);
        std::vector<TrackedPerson> tracked;
        for (LivePerson& person : people) {
            // `person` is a reference, so the changed state reaches the published frame. Only
            // tracked people are relabelled; other recorded states stay as they are.
            if (person.tracking_state == TRACKING_TRACKED && m_stats.is_new(person.id))
                person.tracking_state = TRACKING_NEW;
            TrackedPerson seen;
            seen.slot = person.slot;
            seen.person_id = person.id;
            seen.world = person.world;
            seen.screen = person.screen;
            seen.confidence = person.confidence;
            tracked.push_back(seen);
            m_recorder.add(t, person.slot, person.id, person.world);
        }
        events = m_judges.feed(t, tracked);
        // Has to run before the list is moved into the frame below. A null pointer reports that
        // nobody is in view.
        m_framing.update(people.empty() ? nullptr : &people.front().screen, 1.0 / fps);
    }

    frame.people = std::move(people);
    // The frame goes out before the events judged from it, and both without the mutex.
    m_live.publish(frame);
    int64_t emitted = 0;
    // Only events the channel accepted are counted.
    for (const ActionEvent& event : events)
        emitted += m_events.emit(event) ? 1 : 0;

    auto published = Steady::now();
    std::lock_guard lock(m_mutex);
    ++m_stats.frames_published;
    m_stats.events_emitted += emitted;
    m_stats.capture_to_publish_ms.add(milliseconds_between(captured, published));
    m_stats.loop_ms.add(milliseconds_between(captured, published));
}

CaptureFacts SensorCore::capture_facts() const
{
    // Takes no lock, because stats() calls it with m_mutex already held. Before the first folder
    // is loaded it returns the defaults; after stop() it still describes the last one.
    CaptureFacts facts;
    if (!m_replay)
        return facts;
    const ReplayManifest& m = m_replay->manifest();
    facts.fps = m.fps;
    facts.width = m.width;
    facts.height = m.height;
    facts.camera_id = "replay:" + m_replay->folder();
    facts.hfov_deg = m.hfov_deg;
    facts.matting_active = m_matting_active.load();
    return facts;
}

Record SensorCore::stats() const
{
    std::lock_guard lock(m_mutex);
    return m_stats.to_record(capture_facts());
}

Record SensorCore::framing() const
{
    std::lock_guard lock(m_mutex);
    return m_framing.record();
}

std::vector<std::string> SensorCore::available_actions() const
{
    std::lock_guard lock(m_mutex);
    return m_judges.available_actions();
}

std::vector<std::string> SensorCore::catalogue_actions() const
{
    std::lock_guard lock(m_mutex);
    return m_judges.catalogue_actions();
}

void SensorCore::subscribe(const std::string& judge)
{
    // The worker feeds the judges under the same mutex, so this and the other judge calls fall
    // between two frames, not in the middle of one.
    std::lock_guard lock(m_mutex);
    m_judges.subscribe(judge);
}

bool SensorCore::subscribe_lab(
    const std::string& action, double difficulty, bool use_3d, double enter_scale, double complete_scale)
{
    std::lock_guard lock(m_mutex);
    return m_judges.subscribe_lab(action, difficulty, use_3d, enter_scale, complete_scale);
}

void SensorCore::unsubscribe(const std::string& action)
{
    std::lock_guard lock(m_mutex);
    m_judges.unsubscribe(action);
}

Record SensorCore::lab_probe(const std::string& judge) const
{
    std::lock_guard lock(m_mutex);
    return m_judges.lab_probe(judge);
}

Record SensorCore::action_info(const std::string& judge) const
{
    std::lock_guard lock(m_mutex);
    return m_judges.action_info(judge);
}

std::string SensorCore::judgement_id() const
{
    std::lock_guard lock(m_mutex);
    return m_judges.judgement_id();
}

Record SensorCore::rep_stats(const std::string& judge) const
{
    std::lock_guard lock(m_mutex);
    return m_judges.rep_stats(judge);
}

void SensorCore::reset_rep_stats(const std::string& judge)
{
    std::lock_guard lock(m_mutex);
    m_judges.reset_rep_stats(judge);
}

std::vector<Record> SensorCore::action_params(const std::string& judge) const
{
    std::lock_guard lock(m_mutex);
    return m_judges.action_params(judge);
}

bool SensorCore::set_action_param(const std::string& judge, const std::string& name, double value)
{
    std::lock_guard lock(m_mutex);
    return m_judges.set_action_param(judge, name, value);
}

void SensorCore::reset_action_params(const std::string& judge)
{
    std::lock_guard lock(m_mutex);
    m_judges.reset_action_params(judge);
}

// Values outside the range move to its nearest end, so 5 becomes 2 and -1 becomes 0.
void SensorCore::set_colour_plane_mode(int mode) { m_colour_plane.store(std::clamp(mode, 0, 2)); }

void SensorCore::start_skeleton_recording(const std::string& folder, const std::string& activity_id)
{
    std::lock_guard lock(m_mutex);
    std::string error;
    // A failure is only logged; the caller gets no result to test.
    if (!m_recorder.start(folder, activity_id, error))
        ZysbLog::warn("[ZytSensorCore] %s", error.c_str());
}

std::string SensorCore::stop_skeleton_recording()
{
    std::lock_guard lock(m_mutex);
    std::string error;
    std::string path = m_recorder.stop(error);
    if (!error.empty())
        ZysbLog::warn("[ZytSensorCore] %s", error.c_str());
    return path;
}

std::string SensorCore::compress_skeleton_file(const std::string& path) const
{
    // Works on the path alone and takes no lock, so a long compression does not hold up playback.
    // An empty result means it failed.
    std::string error;
    std::string packed = SkeletonCompressor::compress(path, error);
    if (packed.empty())
        ZysbLog::warn("[ZytSensorCore] %s", error.c_str());
    return packed;
}

void SensorCore::set_replay_pacing(bool realtime, bool loop)
{
    std::lock_guard lock(m_mutex);
    // Remembered for later starts, where it overrides the manifest, and applied to the current run
    // as well. Turning the loop on does not revive a replay that has ended, since run() does not
    // clear m_finished.
    m_pacing = Pacing { true, realtime, loop };
    m_realtime = realtime;
    m_loop = loop;
}

void SensorCore::set_pose_confidence(double detection, double presence, double tracking)
{
    std::lock_guard lock(m_mutex);
    m_pose_confidence[0] = detection;
    m_pose_confidence[1] = presence;
    m_pose_confidence[2] = tracking;
}

void SensorCore::set_matte_mode(int mode) { m_matte_mode.store(std::clamp(mode, 0, Matting::POSE_MASK)); }

void SensorCore::set_matting_engine(int engine, int delegate, int width, int height, int norm)
{
    std::lock_guard lock(m_mutex);
    int values[5] = { engine, delegate, width, height, norm };
    std::copy(std::begin(values), std::end(values), m_matting_engine);
}

void SensorCore::set_pose_delegate(int delegate)
{
    std::lock_guard lock(m_mutex);
    m_pose_delegate = delegate;
}

} // namespace tlw::zysb
