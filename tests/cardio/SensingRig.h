#pragma once
// SensingRig: a CardioRig with the body-sensing services over stand-ins: a
// Sensor on a fake live channel the test fills person by person, an HInput
// whose action signal the test emits on, and a SensorHost running a fake core
// whose framing record the test scripts.

#include "common/HInput.h"
#include "common/Sensor.h"
#include "sensing/SensorHost.h"
#include "tests/cardio/CardioRig.h"
#include "tests/support/FakeZysb.h"

namespace tlw::test {

class ScriptedCore : public FakeCore {
public:
    ScriptedCore(FakeCoreLog& log, const nlohmann::json& record)
        : FakeCore(log)
        , m_record(record)
    {
    }
    zysb::Record framing() const override { return m_record; }

private:
    const nlohmann::json& m_record;
};

struct SensingRig : CardioRig {
    FakeLibrary library;
    FakeCoreLog core;
    FakeChannel live;
    FakeEventChannel events;
    nlohmann::json record = nlohmann::json::object(); // what the core's framing() answers
    Sensor* sensor = nullptr;
    HInput* input = nullptr;
    SensorHost* host = nullptr;

    explicit SensingRig(const std::string& table = "")
        : CardioRig(table)
    {
        live.writer_present = false; // nobody writes until the core runs
        library.add("ZytSensorCore", [this] { return new ScriptedCore(core, record); });
        SensorReaders readers;
        readers.zyt = own<zysb::ZysbZytSensor>(new FakeZytReader(live));
        sensor = &h.app().add_service<Sensor>(&h.app(), std::move(readers));
        input = &h.app().add_service<HInput>(own<zysb::ZyibReader>(new FakeEventReader(events)));
        SensorHostSetup setup;
        setup.factory = library.factory();
        setup.private_data = dir / "private";
        setup.resources = dir / "resources";
        host = &h.app().add_service<SensorHost>(*sensor, *input, *gs, std::move(setup));
        // Bring the host's core up and the reader onto its channel, without drawing.
        const double frame = 1.0 / 30.0;
        for (int i = 0; i < 80 && !host->has_core(); ++i) {
            sensor->update(frame);
            host->update(frame);
        }
        EXPECT_TRUE(host->has_core());
        live.writer_present = true;
        for (int i = 0; i < 60 && !sensor->is_connected_to_sensor(); ++i)
            sensor->update(frame);
        EXPECT_TRUE(sensor->is_connected_to_sensor());
    }

    // A person in `slot` whose 25 normalised points come from `points` (y up).
    void person(int slot, int tracking_state, const std::vector<Vec2>& points)
    {
        FakePerson p;
        p.id = slot + 1;
        p.tracking_state = tracking_state;
        p.screen.clear();
        for (const Vec2& v : points)
            p.screen.push_back({ v.x, v.y });
        live.people[slot] = p;
        live.publish();
    }

    void raise(const std::string& judge = "answer_raise", int stage = HInput::STAGE_COMPLETE)
    {
        ActionEvent event;
        event.name = judge;
        event.stage = stage;
        input->action.emit(event);
    }
};

// 25 normalised points of a standing person, the wrists at the given heights (y up).
inline std::vector<Vec2> standing(float left_wrist_y = 0.45f, float right_wrist_y = 0.45f, float dx = 0)
{
    std::vector<Vec2> p(25, Vec2 { 0.5f + dx, 0.5f });
    p[6] = { 0.42f + dx, left_wrist_y };
    p[10] = { 0.58f + dx, right_wrist_y };
    p[2] = { 0.5f + dx, 0.75f };
    p[3] = { 0.5f + dx, 0.82f };
    return p;
}

} // namespace tlw::test
