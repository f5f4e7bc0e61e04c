#pragma once
// DayRig: the world of a prescribed day for one test: an off-screen app with
// GS, the packaged translations, Paths over a content base of the test's own
// (TLW_DATA; games manifest, per-game programs and icons written on demand),
// a Voice over a fake engine, a private data folder of its own whose
// rehab.cfg points at a cloud stand-in, and a clock in Taipei time that the
// test moves (2026-12-31 12:00 local unless it says otherwise).

#include "platform/Clock.h"
#include "prescription/PrescriptionClient.h"
#include "prescription/PrescriptionData.h"
#include "runtime/Audio.h"
#include "runtime/Image.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/Paths.h"
#include "shell/Voice.h"

#include "tests/shell/EnvGuard.h"
#include "tests/shell/FakeVoiceEngine.h"
#include "tests/shell/TempContentBase.h"
#include "tests/support/AppHarness.h"
#include "tests/support/CloudStandIn.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

namespace tlw::test {

inline constexpr std::int64_t DAY_NOON_TAIPEI = 1798689600; // 2026-12-31 12:00:00 at UTC+8
inline constexpr int DAY_TAIPEI = 480;

struct DayRig {
    TempDir dir;
    EnvGuard data_env { "TLW_DATA", dir.path().string() };
    EnvGuard private_env { "TLW_PRIVATE_DATA", (dir / "private").string() };
    std::filesystem::path private_data = dir / "private";
    CloudStandIn cloud;
    AppHarness h;
    GS& gs = h.app().add_service<GS>();
    Paths& paths = add_temp_content_base(h.app(), dir.path());
    FakeVoiceEngine* engine = nullptr;
    Voice* voice = nullptr;
    std::int64_t now = DAY_NOON_TAIPEI;
    Clock clock = Clock::from([this] { return now; }, DAY_TAIPEI);
    Node& screen = h.app().open_screen<Node>("screen");

    DayRig()
    {
        std::filesystem::create_directories(private_data);
        config();
        const char* source = std::getenv("TLW_SOURCE_DIR");
        const std::filesystem::path root = source ? source : std::filesystem::current_path();
        std::filesystem::create_directories(dir / "i18n");
        std::filesystem::copy_file(root / "i18n/translations.csv", dir / "i18n/translations.csv");
        h.app().add_service<Audio>(AudioConfig { .output = AudioOutput::NONE });
        h.app().add_service<I18n>(I18nSetup { dir.path(), { "lang=zh_TW" }, {} });
        auto fake = std::make_unique<FakeVoiceEngine>();
        fake->script = { FakeVoiceEngine::voice("cmn", "cmn") };
        engine = fake.get();
        VoiceSetup setup;
        setup.resources = dir.path();
        setup.process_ms = [] { return std::int64_t(10000); };
        setup.engine = std::move(fake);
        setup.supported = true;
        voice = &h.app().add_service<Voice>(h.app(), std::move(setup));
    }

    // rehab.cfg pointing at the stand-in (or at `url`).
    void config(std::optional<std::string> url = std::nullopt) const
    {
        std::ofstream(private_data / "rehab.cfg")
            << "[cloud]\nurl=\"" << url.value_or(cloud.base_url()) << "\"\ntoken=\"" << cloud.read_token()
            << "\"\nwrite_token=\"" << cloud.write_token() << "\"\n";
    }

    // The content base's games manifest, from {id, title record} pairs.
    void manifest(const nlohmann::json& topics) const
    {
        std::filesystem::create_directories(dir / "Setting");
        std::ofstream(dir / "Setting" / "_trillowen.json") << nlohmann::json { { "Topics", topics } }.dump();
    }
    // A per-game program whose player acts with `action`.
    void program(const std::string& id, const std::string& action) const
    {
        std::filesystem::create_directories(dir / "Setting" / "TRILLOWEN");
        std::ofstream(dir / "Setting" / "TRILLOWEN" / (id + ".json"))
            << nlohmann::json { { "User", { { "Action", action } } } }.dump();
    }
    // A solid icon of the game.
    void icon(const std::string& id, Color colour, int size = 64) const
    {
        std::filesystem::create_directories(dir / "ProgramIcon");
        ASSERT_TRUE(Image(size, size, colour).save_png((dir / "ProgramIcon" / (id + ".png")).string()));
    }

    std::string read(const std::string& name) const
    {
        std::ifstream in(private_data / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void write(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories((private_data / name).parent_path());
        std::ofstream(private_data / name, std::ios::binary) << text;
    }

    // A client attached to the screen, as the prescription screen keeps one.
    PrescriptionClient& client()
    {
        auto made = std::make_unique<PrescriptionClient>();
        made->timeout_sec = 2;
        return static_cast<PrescriptionClient&>(screen.add_child(std::move(made)));
    }

    // Runs a task to its end on the screen, stepping frames while the stand-in answers.
    template<typename T>
    std::optional<T> run(Task<T> task, double limit_seconds = 10)
    {
        auto out = std::make_shared<std::optional<T>>();
        screen.start(std::move(task), [out](T value) { *out = std::move(value); });
        pump_until(h, [&] { return out->has_value(); }, limit_seconds);
        return *out;
    }

    // The stand-in's patient UK1 prescription as parsed.
    PrescriptionRecord cloud_prescription() const
    {
        return PrescriptionData::parse_prescription(cloud.prescription_of("UK1"));
    }
};

} // namespace tlw::test
