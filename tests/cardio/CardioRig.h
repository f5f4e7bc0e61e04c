#pragma once
// CardioRig: an off-screen App for the cardio tests with GS, a translation
// table and a Voice over a fake engine whose speech the test controls, a UI
// art root of its own (TLW_DATA, empty unless a test paints art into it) and
// a private data folder of its own.

#include "runtime/Audio.h"
#include "runtime/Image.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/Voice.h"
#include "tests/shell/EnvGuard.h"
#include "tests/shell/FakeVoiceEngine.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

namespace tlw::test {

inline std::filesystem::path source_dir()
{
    const char* source = std::getenv("TLW_SOURCE_DIR");
    return source ? std::filesystem::path(source) : std::filesystem::current_path();
}

struct CardioRig {
    TempDir dir;
    EnvGuard data { "TLW_DATA", dir.path().string() };
    EnvGuard private_data { "TLW_PRIVATE_DATA", (dir / "private").string() };
    AppHarness h;
    GS* gs = nullptr;
    FakeVoiceEngine* engine = nullptr;
    Voice* voice = nullptr;
    std::filesystem::path ui_root = dir / "extracted_ui";

    // `table`: a translations CSV; empty for the packaged one.
    explicit CardioRig(const std::string& table = "", bool with_voice = true)
    {
        std::filesystem::create_directories(ui_root);
        std::filesystem::create_directories(dir / "i18n");
        if (table.empty())
            std::filesystem::copy_file(source_dir() / "i18n/translations.csv", dir / "i18n/translations.csv");
        else
            std::ofstream(dir / "i18n/translations.csv") << table;
        gs = &h.app().add_service<GS>();
        h.app().add_service<Audio>(AudioConfig { .output = AudioOutput::NONE });
        h.app().add_service<I18n>(I18nSetup { dir.path(), { "lang=en" }, {} });
        if (!with_voice)
            return;
        auto fake = std::make_unique<FakeVoiceEngine>();
        fake->script = { FakeVoiceEngine::voice("en", "en") };
        engine = fake.get();
        VoiceSetup setup;
        setup.resources = dir.path();
        setup.process_ms = [] { return int64_t(10000); };
        setup.engine = std::move(fake);
        setup.supported = true;
        voice = &h.app().add_service<Voice>(h.app(), std::move(setup));
    }

    // A voice that keeps speaking until told otherwise.
    void speak_forever()
    {
        engine->clock = [this] { return h.app().time(); };
        engine->length = std::numeric_limits<double>::infinity();
    }

    // A plain picture in the art root, "<category>/<name>.png".
    void paint(const std::string& category, const std::string& name, int w, int h_px, Color colour)
    {
        const auto path = ui_root / category / (name + ".png");
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(Image(w, h_px, colour).save_png(path.string()));
    }
};

inline ::testing::AssertionResult colour_near(Color got, Color want, int tolerance = 8)
{
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance
        && std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << ") want (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b)
                                         << ")";
}

} // namespace tlw::test
