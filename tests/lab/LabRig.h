#pragma once
// A harness app for the action lab: the Sensor and HInput services over
// stand-in channels, a SensorHost over a stand-in core whose catalogue,
// judgeable list and probes the test sets, the action tuning store in a
// temporary folder, and an ms clock and local time driven by the test.

#include "common/HInput.h"
#include "common/Sensor.h"
#include "lab/ActionLabScreen.h"
#include "sensing/ActionTuning.h"
#include "sensing/SensorHost.h"
#include "shell/GS.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FakeZysb.h"
#include "tests/support/TempDir.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tlw::test {

struct LabSubscription {
    std::string name;
    bool use_3d = true;
    double enter_scale = 1;
    double complete_scale = 1;
};

// What the lab rig's core answers and what it was asked.
struct LabCoreLog {
    // The answers are looked up at the time of the call, so a test may change them while a core is
    // running. The request lists only grow; a test that wants a fresh start has to clear them
    // itself.
    std::vector<std::string> available;
    std::vector<std::string> catalogue;
    std::vector<LabSubscription> subscriptions;
    std::vector<std::string> unsubscribed;
    std::vector<std::tuple<std::string, std::string, double>> params;
    std::map<std::string, nlohmann::json> probes;
    std::vector<zysb::Record> tuning_rows; // action_params of every "_v3" judge
    bool packs = true; // the packed copy is written (a marker and the source's bytes), else "" comes back
};

// Holds references to both logs and no state of its own here. The records therefore outlast a core
// that the host discards, and a new core adds to the same ones.
class LabCore : public FakeCore {
public:
    LabCore(FakeCoreLog& log, LabCoreLog& lab)
        : FakeCore(log)
        , m_lab(lab)
    {
    }
    std::vector<std::string> available_actions() const override { return m_lab.available; }
    std::vector<std::string> catalogue_actions() const override { return m_lab.catalogue; }
    // The unnamed second argument is dropped and does not appear in the record.
    bool subscribe_lab(const std::string& action, double, bool use_3d, double enter, double complete) override
    {
        m_lab.subscriptions.push_back({ action, use_3d, enter, complete });
        return true;
    }
    void unsubscribe(const std::string& action) override { m_lab.unsubscribed.push_back(action); }
    zysb::Record lab_probe(const std::string& judge) const override
    {
        // A judge without a probe gets an empty object, not null, so callers can look up keys in
        // it.
        auto it = m_lab.probes.find(judge);
        return it == m_lab.probes.end() ? zysb::Record::object() : it->second;
    }
    bool set_action_param(const std::string& judge, const std::string& name, double value) override
    {
        m_lab.params.emplace_back(judge, name, value);
        return true;
    }
    // The judge's name is ignored: the same rows come back for whichever one is asked.
    std::vector<zysb::Record> action_params(const std::string&) const override { return m_lab.tuning_rows; }
    std::string compress_skeleton_file(const std::string& path) const override
    {
        if (!m_lab.packs)
            return "";
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // The temporary stream is closed at the end of this statement, so the copy is complete on
        // disk before its path is returned. The source file is left where it is.
        std::ofstream(path + ".lzma", std::ios::binary) << "packed:" << bytes.str();
        return path + ".lzma";
    }

private:
    LabCoreLog& m_lab;
};

struct LabRig {
    // A power of two, so the frame time is exact in binary and adding up frames brings in no
    // rounding error.
    static constexpr double DT = 1.0 / 64.0;

    TempDir folder;
    FakeLibrary library;
    FakeCoreLog core;
    LabCoreLog lab;
    FakeChannel live;
    FakeEventChannel events;
    // Declared after the folder, the library, the logs and the channels, since members are
    // destroyed in reverse order: the app and its services go first, while the things they refer
    // to still exist.
    AppHarness h { HarnessOptions { DisplayMode::OFFSCREEN, DT } };
    std::int64_t ms = 100000;
    LocalDateTime local { 2026, 9, 5, 6, 10, 15, 30, 480, false };
    GS* gs = nullptr;
    Sensor* sensor = nullptr;
    HInput* input = nullptr;
    SensorHost* host = nullptr;
    ActionLabScreen* screen = nullptr;

    explicit LabRig(bool with_core = true)
    {
        // No sensor data is on offer until step() finds a running core and turns this on.
        live.writer_present = false;
        if (with_core)
            library.add("ZytSensorCore", [this] { return new LabCore(core, lab); });
        gs = &h.app().add_service<GS>();
        h.app().add_service<ActionTuning>(folder / "private");
        SensorReaders readers;
        readers.zyt = own<zysb::ZysbZytSensor>(new FakeZytReader(live));
        sensor = &h.app().add_service<Sensor>(&h.app(), std::move(readers));
        input = &h.app().add_service<HInput>(own<zysb::ZyibReader>(new FakeEventReader(events)));
        SensorHostSetup setup;
        setup.factory = library.factory();
        setup.private_data = folder / "private";
        setup.resources = folder / "resources";
        setup.camera_granted = [] { return true; };
        // Comes last because the host takes references to three of the services added above.
        host = &h.app().add_service<SensorHost>(*sensor, *input, *gs, std::move(setup));
    }

    LabClock clock()
    {
        // The functions read the rig's members at each call, so a test can set `ms` or `local` and
        // the screen sees it. They capture `this`, so the rig must stay in place while the clock
        // is in use.
        return LabClock { [this] { return ms; }, [this] { return local; } };
    }
    std::filesystem::path private_data() const { return folder / "private"; }

    // Runs the host until its core runs (2 s of external wait, then the start).
    void start_core()
    {
        // 200 frames are 3.125 s, enough for the 2 s wait. The loop ends quietly without a core,
        // so a test that depends on one should check has_core().
        for (int i = 0; i < 200 && !host->has_core(); ++i)
            step();
    }
    ActionLabScreen& open(bool test_mode = false)
    {
        ActionLabSetup setup;
        setup.clock = clock();
        setup.private_data = private_data();
        setup.resources = folder / "resources";
        setup.test_mode = test_mode;
        screen = &h.app().open_screen<ActionLabScreen>(std::move(setup));
        step();
        return *screen;
    }
    // One frame; the ms clock follows the frame time.
    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            // Data is published ahead of the app's frame, so that frame can already read it.
            if (host->has_core()) {
                live.writer_present = true;
                live.publish();
            }
            h.step();
            // A frame is 15.625 ms, which rounds to 16. The ms clock therefore gains 1024 for 64
            // frames, or one second of frame time; tests comparing exact times must count in
            // frames.
            ms += static_cast<std::int64_t>(DT * 1000.0 + 0.5) ;
        }
    }
    // Rounds to whole frames: 2 s become 128.
    void seconds(double s) { step(static_cast<int>(s / DT + 0.5)); }
    void event(const std::string& name, int stage, double progress = 0, int person = 0)
    {
        events.queued.push_back(zysb::ActionEvent { person, name, stage, static_cast<float>(progress), -1 });
    }
    // Turning tracking on replaces whoever was in slot 0; turning it off removes everyone,
    // including people a test put there itself.
    void track(bool on)
    {
        if (on) {
            FakePerson p;
            p.id = 7;
            live.people[0] = p;
        } else {
            live.people.clear();
        }
    }
};

} // namespace tlw::test
