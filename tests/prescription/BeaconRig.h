#pragma once
// BeaconRig: an operations beacon on a headless app of its own, over a
// private data folder of its own, with a clock the test moves (Taipei time
// unless it says otherwise), seeded jitter, fixture device facts, a battery
// folder of its own and short time-outs. The app can be ended in order and
// started again on the same folder, as a device restarts.

#include "prescription/OpsBeacon.h"
#include "prescription/PrescriptionStore.h"
#include "shell/GS.h"
#include "shell/ScreenRegistry.h"

#include "tests/prescription/StoreRig.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

namespace tlw::test {

inline constexpr std::int64_t BEACON_NOON_UTC = 1798718400; // 2026-12-31 12:00:00 UTC

struct BeaconRig {
    StoreRig store;
    TempDir extra;
    std::int64_t now = BEACON_NOON_UTC;
    std::int64_t msec = 5000;
    OpsDeviceFacts device;
    OpsBeaconSetup setup;
    HarnessOptions options;
    std::unique_ptr<AppHarness> harness;
    OpsBeacon* beacon = nullptr;

    explicit BeaconRig(int bias_minutes = 480, double frame_seconds = 0.25)
    {
        device.id = "dev-0001";
        device.model = "Tab S9";
        device.os_name = "Android";
        device.os_version = "14";
        device.locale = "zh_TW";
        device.addresses = { "127.0.0.1", "192.168.1.20", "::1", "fe80::1%wlan0", "10.0.0.7" };
        device.static_memory_bytes = 300 * 1024 * 1024 + 5;
        device.disk_free_mb = 2048;
        setup.build_record = extra / "version.json";
        setup.clock = Clock::from([this] { return now; }, bias_minutes);
        setup.msec = [this] { return msec; };
        setup.seed = 7;
        setup.device = [this] { return device; };
        setup.battery_root = (extra / "power_supply").string();
        setup.beacon_timeout_sec = 2;
        setup.activity_timeout_sec = 3;
        setup.upload_timeout_sec = 3;
        options.display = DisplayMode::HEADLESS;
        options.fixed_delta = frame_seconds;
        harness = std::make_unique<AppHarness>(options);
        harness->app().add_service<GS>();
    }

    AppHarness& h() { return *harness; }
    App& app() { return harness->app(); }
    GS& gs() { return *app().service<GS>(); }

    void record(const nlohmann::json& build) const { std::ofstream(extra / "version.json") << build.dump(); }
    void config(const std::string& text) const { store.write("rehab.cfg", text); }

    // The screens by key, "game" among them, with `key` open.
    void open_screen(const std::string& key)
    {
        auto* screens = app().service<ScreenRegistry>();
        if (!screens)
            screens = &app().add_service<ScreenRegistry>(app());
        screens->add(key, [](const LoadedImages&) { return std::make_unique<Node>(); });
        screens->open(key);
        h().step();
    }

    OpsBeacon& start()
    {
        beacon = &app().add_service<OpsBeacon>(setup);
        beacon->start(app());
        return *beacon;
    }

    // Ends the app in order (the beacon with it) and makes a new one.
    void restart()
    {
        beacon = nullptr;
        harness.reset();
        harness = std::make_unique<AppHarness>(options);
        harness->app().add_service<GS>();
    }

    // Steps frames, `pause` seconds of real time apart (a millisecond unless
    // told: frame time runs far ahead of the real time of loopback requests),
    // until `done` holds; false after `frame_seconds` of frame time or 60 s
    // of real time.
    template<typename F>
    bool run_until(F done, double frame_seconds, double pause = 0.001)
    {
        const double until = app().time() + frame_seconds;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (app().time() > until || std::chrono::steady_clock::now() > deadline)
                return false;
            h().step();
            std::this_thread::sleep_for(std::chrono::duration<double>(pause));
        }
        return true;
    }

    // Steps for `frame_seconds` of frame time (a millisecond of real time apart).
    void run_for(double frame_seconds)
    {
        run_until([] { return false; }, frame_seconds);
    }

    nlohmann::json file(const std::string& name) const
    {
        return nlohmann::json::parse(store.read(name), nullptr, false);
    }
};

} // namespace tlw::test
