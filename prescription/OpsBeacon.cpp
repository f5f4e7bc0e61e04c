/*
 * Starts the service's timers on one invisible node and keeps the status beacons, the alive file
 * and the upload drains going from there. Each repeating job uses a one-shot timer that sets the
 * next one when it fires or when its round is done, so removing the node ends them all. Server
 * addresses are gathered from the config file and the build record, and the one that answered is
 * written back to the config.
 */
#include "prescription/OpsBeacon.h"

#include "platform/AppFolders.h"
#include "platform/Browser.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/JsonFile.h"
#include "prescription/PrescriptionClient.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/App.h"
#include "runtime/Log.h"

#include <algorithm>
#include <cmath>

namespace tlw {

namespace {

OpsBeaconSetup system_setup(std::filesystem::path build_record, Clock clock)
{
    OpsBeaconSetup setup = OpsBeaconSetup::from_system();
    setup.build_record = std::move(build_record);
    setup.clock = std::move(clock);
    return setup;
}

} // namespace

// Members are initialised in the order the class declares them: m_setup must stay ahead of
// m_build_record, m_version and m_rng, which are all made from it.
OpsBeacon::OpsBeacon(OpsBeaconSetup setup)
    : m_setup(std::move(setup))
    , m_build_record(m_setup.build_record.empty() ? AppFolders::resources() / "data" / "version.json" : m_setup.build_record)
    , m_version(read_build_record(m_build_record))
    , m_rng(m_setup.seed)
{
    if (!m_setup.msec)
        m_setup.msec = [] { return LocalClock::msec(); };
    if (!m_setup.device)
        m_setup.device = [] { return OpsDeviceFacts::from_system(); };
}

OpsBeacon::OpsBeacon(std::filesystem::path build_record, Clock clock)
    : OpsBeacon(system_setup(std::move(build_record), std::move(clock)))
{
}

OpsBeacon::~OpsBeacon()
{
    // Ended first, so the frame_ending handler can no longer reach a half-destroyed beacon.
    m_lifetime.end();
    // At the app's end the tree has gone already; a beacon that goes before
    // its app takes its node (timers, requests, drains) with it.
    if (Node* node = m_node.get(); node && node->parent())
        node->parent()->remove_child(*node);
    m_http.reset();
    // A beacon that was never started leaves the alive file alone, since it may still tell how an
    // earlier run ended.
    m_browser.reset();
    // An orderly end: the next start finds no alive file.
    if (m_app) {
        if (auto removed = Files::remove_file(alive_path()); !removed && Files::exists(alive_path()))
            Log::warn("[OpsBeacon] cannot delete %s: %s", alive_path().string().c_str(), removed.error().c_str());
    }
}

void OpsBeacon::start(App& app)
{
    if (m_app)
        return;
    m_app = &app;
    m_started_msec = m_setup.msec();
    Node& node = app.layer(NODE_LAYER).add<Node>("OpsBeacon");
    node.set_pause_mode(PauseMode::KEEP_RUNNING);
    node.hide();
    m_node = node.weak();
    m_http = std::make_unique<HttpClient>(app, m_setup.http);
    m_browser = std::make_unique<Browser>(app, m_setup.browser);
    // A due rerun waits for the end of the frame. The flag is cleared before the request, so one
    // set again meanwhile is not lost.
    app.frame_ending.connect(m_lifetime, [this] {
        if (!m_rerun_due)
            return;
        m_rerun_due = false;
        request_drain();
    });

    m_urls = candidates();
    const double interval = IniFile::load(PrescriptionStore::config_path()).get_real("ops", "interval_sec", DEFAULT_INTERVAL_SEC);
    // A period of zero or less would beacon every frame.
    m_interval = std::isfinite(interval) && interval > 0 ? interval : DEFAULT_INTERVAL_SEC;

    sweep_at_start();
    node.after(START_DRAIN_SEC + m_rng.randf() * START_DRAIN_SEC, [this] { request_drain(); });
    // The old alive file must be read before write_alive() replaces it, or the previous run's end
    // would be lost.
    read_last_exit(count_boot());
    write_alive();
    keep_alive();
    // Without an address no beacon or periodic round is scheduled, but the start drain and the
    // alive timer above are already set.
    if (m_urls.empty())
        return;
    node.after(STARTUP_BEACON_SEC, [this] {
        if (Node* owner = m_node.get())
            owner->start(send_beacon("startup"));
    });
    schedule_periodic();
}

void OpsBeacon::update(double dt)
{
    // The app's frame rate over the last whole second of frames.
    ++m_fps_frames;
    // Frames are divided by the time really passed: 60 frames in 1.02 s give 58.8, shown as 59.
    // The figure stays 0 for the first second.
    m_fps_time += dt;
    if (m_fps_time >= 1.0) {
        m_fps = static_cast<int>(std::lround(m_fps_frames / m_fps_time));
        m_fps_frames = 0;
        m_fps_time = 0;
    }
}

void OpsBeacon::keep_alive()
{
    if (Node* node = m_node.get()) {
        node->after(ALIVE_PERIOD_SEC, [this] {
            write_alive();
            keep_alive();
        });
    }
}

void OpsBeacon::schedule_periodic()
{
    Node* node = m_node.get();
    if (!node)
        return;
    // With the default interval the wait is 600 to 660 s.
    node->after(m_interval + m_rng.randf() * 0.1 * m_interval, [this] {
        if (Node* owner = m_node.get())
            owner->start(periodic_round());
    });
}

Task<void> OpsBeacon::periodic_round()
{
    co_await send_beacon("periodic");
    // A drain already running (another trigger's) stands for this one.
    if (!m_draining)
        co_await run_drain(nullptr);
    // Scheduled only after the beacon and any drain have finished, so periodic rounds never
    // overlap and a slow drain pushes the next one back.
    schedule_periodic();
}

// With url A, last_good B, ops_urls [B, C] and ops_url A the list is A, B, C. Addresses are
// compared as plain text, so a trailing slash makes a different one.
std::vector<std::string> OpsBeacon::candidates() const
{
    std::vector<std::string> list;
    auto add = [&list](const std::string& url) {
        if (!url.empty() && std::find(list.begin(), list.end(), url) == list.end())
            list.push_back(url);
    };
    const IniFile config = IniFile::load(PrescriptionStore::config_path());
    add(config.get_text("ops", "url"));
    add(config.get_text("ops", "last_good"));
    // Read from disk again instead of taken from m_version, which keeps the state from
    // construction.
    const auto record = read_build_record(m_build_record);
    if (auto urls = record.find("ops_urls"); urls != record.end() && urls->is_array()) {
        for (const auto& url : *urls)
            if (url.is_string())
                add(url.get<std::string>());
    }
    if (auto url = record.find("ops_url"); url != record.end() && url->is_string())
        add(url->get<std::string>());
    return list;
}

void OpsBeacon::remember_good(const std::string& url)
{
    const auto path = PrescriptionStore::config_path();
    // The whole file is loaded, changed and saved, so its other settings survive. m_urls is not
    // touched; the new address counts from the next call of candidates().
    IniFile config = IniFile::load(path);
    if (config.has_key("ops", "last_good") && config.get_text("ops", "last_good") == url)
        return;
    if (!config.set_text("ops", "last_good", url))
        return;
    if (auto saved = config.save(path, FileMode::OWNER_ONLY); !saved)
        Log::warn("[OpsBeacon] cannot store the good address in %s: %s", path.string().c_str(), saved.error().c_str());
}

} // namespace tlw
