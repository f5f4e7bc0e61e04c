#pragma once
// OverlayRig: an App for the cardio overlay and hook tests. GS in prescription
// mode, a translation table, a Voice over a fake engine, the toolbar, a screen
// registry whose "prescription" key opens a plain screen, a recording game
// hand-off, the cardio hook, and the body-sensing services over stand-ins: a
// live channel the test fills person by person and a sensing core whose
// framing record and finished recording the test scripts. The game screen is
// a real one without a program; the test sets what the overlay reads of it.
// Headless by default (long lost pauses step quickly); screenshot tests ask
// for the off-screen display.

#include "cardio/CardioHook.h"
#include "cardio/CardioOverlay.h"
#include "common/BodySource.h"
#include "common/HInput.h"
#include "common/Sensor.h"
#include "game/GameScreen.h"
#include "runtime/Audio.h"
#include "runtime/SolidRect.h"
#include "sensing/SensorHost.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/ScreenRegistry.h"
#include "shell/Toolbar.h"
#include "shell/Voice.h"
#include "tests/cardio/CardioRig.h"
#include "tests/shell/EnvGuard.h"
#include "tests/shell/FakeVoiceEngine.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FakeGameHandoff.h"
#include "tests/support/FakeZysb.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>

namespace tlw::test {

// A body source whose `tracked` the test sets.
class ScriptedBody : public BodySource {
public:
    WorldJoints sample(double) override { return {}; }
    double duration() const override { return 1e9; }
    ScreenPoints screen_points() const override { return {}; }
};

// What the scripted core answers and what it was asked.
struct CoreScript {
    nlohmann::json framing = nlohmann::json::object();
    std::string recording;  // what stop_skeleton_recording answers
    int recording_stops = 0;
    long long frames = 0;   // counts up, so that the host never sees a stall
};

class OverlayCore : public FakeCore {
public:
    OverlayCore(FakeCoreLog& log, CoreScript& script)
        : FakeCore(log)
        , m_script(script)
    {
    }
    zysb::Record framing() const override { return m_script.framing; }
    std::string stop_skeleton_recording() override
    {
        ++m_script.recording_stops;
        return m_script.recording;
    }
    zysb::Record stats() const override { return { { "frames_captured", ++m_script.frames } }; }

private:
    CoreScript& m_script;
};

struct OverlayRig {
    static constexpr double FRAME = 1.0 / 30.0;

    TempDir dir;
    EnvGuard data { "TLW_DATA", dir.path().string() };
    EnvGuard private_data { "TLW_PRIVATE_DATA", (dir / "private").string() };
    AppHarness h;
    std::filesystem::path ui_root = dir / "extracted_ui";
    GS* gs = nullptr;
    FakeVoiceEngine* engine = nullptr;
    Toolbar* toolbar = nullptr;
    ScreenRegistry* screens = nullptr;
    FakeGameHandoff* handoff = nullptr;
    CardioHook* hook = nullptr;

    FakeLibrary library;
    FakeCoreLog core;
    CoreScript script;
    FakeChannel live;
    FakeEventChannel events;
    Sensor* sensor = nullptr;
    SensorHost* host = nullptr;

    GameScreen* game = nullptr;
    ScriptedBody* body = nullptr;

    explicit OverlayRig(DisplayMode display = DisplayMode::HEADLESS)
        : h(HarnessOptions { display, FRAME })
    {
        std::filesystem::create_directories(ui_root);
        std::ofstream(ui_root / "manifest.json") << "{}"; // an art pack with nothing listed
        std::filesystem::create_directories(dir / "i18n");
        std::filesystem::copy_file(source_dir() / "i18n/translations.csv", dir / "i18n/translations.csv");
        App& app = h.app();
        gs = &app.add_service<GS>();
        gs->prescription_mode = true;
        app.add_service<Audio>(AudioConfig { .output = AudioOutput::NONE });
        app.add_service<I18n>(I18nSetup { dir.path(), { "lang=en" }, {} });
        auto fake = std::make_unique<FakeVoiceEngine>();
        fake->script = { FakeVoiceEngine::voice("en", "en") };
        engine = fake.get();
        VoiceSetup voice;
        voice.resources = dir.path();
        voice.process_ms = [] { return int64_t(10000); };
        voice.engine = std::move(fake);
        voice.supported = true;
        app.add_service<Voice>(app, std::move(voice));
        toolbar = &app.add_service<Toolbar>(app);
        add_sensing();
        handoff = &app.add_service_as<GameHandoff, FakeGameHandoff>();
        hook = &app.add_service<CardioHook>(app);
        screens = &app.add_service<ScreenRegistry>(app);
        screens->add("prescription", [](const LoadedImages&) -> std::unique_ptr<Node> {
            auto screen = std::make_unique<SolidRect>("prescription", Color { 30, 60, 90, 255 });
            screen->set_size({ 1920, 1080 });
            return screen;
        });
        screens->add("game", [](const LoadedImages&) -> std::unique_ptr<Node> { return std::make_unique<GameScreen>(); });
    }

    // A game screen, made current and watched; `playing` as given, the body
    // source tracked, `judge` as the game's judge.
    GameScreen& enter_game(bool playing = true, const std::string& judge = "")
    {
        game = &h.app().open_screen<GameScreen>();
        game->set_name("game");
        auto source = std::make_unique<ScriptedBody>();
        source->tracked = true;
        body = source.get();
        game->state().replay = std::move(source);
        game->state().zyib_name = judge;
        h.step(2); // the screen change, then the hook
        set_playing(playing);
        return *game;
    }
    void set_playing(bool on)
    {
        game->state().playing = on;
        game->state().time_left = 1e9;
    }
    CardioOverlay* overlay() { return hook->overlay(); }

    // Slot 0 holds a person in the given state (0: nobody).
    void person(int tracking_state)
    {
        if (tracking_state == 0) {
            live.people.erase(0);
        } else {
            FakePerson p;
            p.id = 1;
            p.tracking_state = tracking_state;
            live.people[0] = p;
        }
        live.publish();
    }
    // A new framing record with its prompt.
    void prompt(const std::string& name, int seq)
    {
        script.framing = { { "prompt_name", name }, { "prompt_seq", seq }, { "zone_name", "ok" } };
    }
    // Steps whole frames for `seconds`.
    void run(double seconds) { h.step(frames(seconds)); }
    static int frames(double seconds) { return int(seconds / FRAME + 0.5); }

    void paint(const std::string& category, const std::string& name, int w, int h_px, Color colour)
    {
        const auto path = ui_root / category / (name + ".png");
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(Image(w, h_px, colour).save_png(path.string()));
    }

private:
    void add_sensing()
    {
        App& app = h.app();
        live.writer_present = false; // nobody writes until the core runs
        library.add("ZytSensorCore", [this] { return new OverlayCore(core, script); });
        SensorReaders readers;
        readers.zyt = own<zysb::ZysbZytSensor>(new FakeZytReader(live));
        sensor = &app.add_service<Sensor>(&app, std::move(readers));
        auto& input = app.add_service<HInput>(own<zysb::ZyibReader>(new FakeEventReader(events)));
        SensorHostSetup setup;
        setup.factory = library.factory();
        setup.private_data = dir / "private";
        setup.resources = dir / "resources";
        host = &app.add_service<SensorHost>(*sensor, input, *gs, std::move(setup));
        for (int i = 0; i < 80 && !host->has_core(); ++i) {
            sensor->update(FRAME);
            host->update(FRAME);
        }
        EXPECT_TRUE(host->has_core());
        live.writer_present = true;
        for (int i = 0; i < 60 && !sensor->is_connected_to_sensor(); ++i)
            sensor->update(FRAME);
        EXPECT_TRUE(sensor->is_connected_to_sensor());
    }
};

} // namespace tlw::test
