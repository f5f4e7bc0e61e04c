#pragma once
// RealSensingRig: the body-sensing services of a harness app over the real
// sensing library beside the running executable: the game state, the action
// tuning store when asked for, Sensor and HInput on the library's channels,
// and a SensorHost that hosts the library's core over the given private data
// and resources folders. The services live as long as the harness's app; the
// caller names the channels (ZYSB_CHANNEL_PREFIX) before it loads the library
// (load_sensing_library).

#include "common/HInput.h"
#include "common/Sensor.h"
#include "sensing/ActionTuning.h"
#include "sensing/SensorHost.h"
#include "shell/GS.h"
#include "tests/support/AppHarness.h"
#include "zysb/ZysbLoader.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace tlw::test {

class RealSensingRig {
public:
    enum class Tuning { NONE, STORE };

    RealSensingRig(AppHarness& h, const zysb::ZysbFactory& factory, const std::filesystem::path& private_data,
        const std::filesystem::path& resources, Tuning tuning)
        : m_h(h)
    {
        App& app = h.app();
        m_gs = &app.add_service<GS>();
        if (tuning == Tuning::STORE)
            app.add_service<ActionTuning>(private_data);
        SensorReaders readers = SensorReaders::from_factory(factory);
        auto events = std::move(readers.events);
        m_sensor = &app.add_service<Sensor>(&app, std::move(readers));
        m_input = &app.add_service<HInput>(std::move(events));
        SensorHostSetup setup;
        setup.factory = factory;
        setup.private_data = private_data;
        setup.resources = resources;
        m_host = &app.add_service<SensorHost>(*m_sensor, *m_input, *m_gs, std::move(setup));
    }
    RealSensingRig(const RealSensingRig&) = delete;
    RealSensingRig& operator=(const RealSensingRig&) = delete;

    GS& gs() { return *m_gs; }
    Sensor& sensor() { return *m_sensor; }
    HInput& input() { return *m_input; }
    SensorHost& host() { return *m_host; }

    // Steps frames, 4 ms of real time apart (the core's worker paces itself
    // by the wall clock), until `done()` holds or `seconds` of real time have
    // passed; whether it held.
    bool wait_until(const std::function<bool()>& done, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            m_h.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return done();
    }

private:
    AppHarness& m_h;
    GS* m_gs = nullptr;
    Sensor* m_sensor = nullptr;
    HInput* m_input = nullptr;
    SensorHost* m_host = nullptr;
};

} // namespace tlw::test
