#pragma once
// OptionsRig: the prescription screen of ScreenRig with what its options and
// its language chooser act on: ActionTuning over the rig's private folder, a
// Voice over a fake engine, and a ScreenRegistry that can open the game room
// (a bare element) and the prescription screen again (the rig's `screen`
// follows the newest one). `rest_as` brings a logged-in day to rest (the whole
// prescription done yesterday, the cloud down), where the options button shows.

#include "prescription/LanguageChooser.h"
#include "prescription/OptionsPanel.h"
#include "prescription/PrescriptionData.h"
#include "runtime/Audio.h"
#include "sensing/ActionTuning.h"
#include "shell/ScreenRegistry.h"
#include "shell/Voice.h"

#include "tests/prescription/ScreenRig.h"
#include "tests/shell/FakeVoiceEngine.h"

#include <memory>
#include <string>

namespace tlw::test {

struct OptionsRig : ScreenRig {
    ActionTuning& tuning = h.app().add_service<ActionTuning>(dir / "private");
    Voice* voice = nullptr;
    ScreenRegistry& screens = h.app().add_service<ScreenRegistry>(h.app());
    int rooms = 0;
    int reloads = 0;

    explicit OptionsRig(ScreenRigOptions options = {})
        : ScreenRig(std::move(options))
    {
        h.app().add_service<Audio>(AudioConfig { .output = AudioOutput::NONE });
        auto engine = std::make_unique<FakeVoiceEngine>();
        engine->script = { FakeVoiceEngine::voice("cmn", "cmn") };
        VoiceSetup voice_setup;
        voice_setup.resources = dir.path();
        voice_setup.process_ms = [] { return std::int64_t(10000); };
        voice_setup.engine = std::move(engine);
        voice_setup.supported = true;
        voice = &h.app().add_service<Voice>(h.app(), std::move(voice_setup));
        screens.add("gameroom", [this](const LoadedImages&) {
            ++rooms;
            return std::make_unique<Node>("gameroom");
        });
        screens.add(PrescriptionScreen::KEY, [this](const LoadedImages&) {
            ++reloads;
            auto made = std::make_unique<PrescriptionScreen>(setup());
            screen = made.get();
            return std::unique_ptr<Node>(std::move(made));
        });
    }

    PrescriptionScreenSetup setup() const
    {
        PrescriptionScreenSetup made;
        made.clock = clock;
        made.client_timeout_sec = 3;
        made.probe_timeout_sec = probe_timeout;
        return made;
    }

    static LoginCredential therapist_cred()
    {
        LoginCredential cred;
        cred.role = "manager";
        cred.account = "t001";
        cred.password = "tpw";
        cred.manager_key = "MK1";
        cred.user_key = "UK1";
        cred.user_account = "p001";
        cred.user_name = "陳治療師";
        return cred;
    }

    // Saves `cred` and a cached prescription executed yesterday for its owner, then opens the screen at rest.
    bool rest_as(const LoginCredential& cred)
    {
        save_login(cred);
        auto record = PrescriptionData::parse_prescription(cloud.prescription_of("UK1"));
        for (auto& setting : record.settings) {
            setting.exe_date = { 2026, 7, 31, 0, 0, 0 };
            PrescriptionStore::ledger_mark(setting.key, "20260731-000000");
        }
        PrescriptionStore::cache_prescription(record, cred.is_manager() ? "manager:UK1" : "user:" + cred.account);
        cloud.go_down();
        open();
        return reach(PrescriptionScreen::State::RESTING, 5);
    }

    OptionsPanel& panel() const { return *screen->options_panel(); }
    std::vector<int> item_ids() const
    {
        std::vector<int> ids;
        for (const auto& item : panel().items())
            ids.push_back(item.id);
        return ids;
    }
    std::string item_text(int id) const
    {
        const TlwButton* button = panel().button_of(id);
        return button && button->label() ? button->label()->text() : "";
    }
    void press_item(int id) { press(*panel().button_of(id)); }
    // Opens the panel with the options button and lets its opening end.
    void open_panel()
    {
        press(*screen->options_button);
        for (int i = 0; i < 20; ++i)
            h.step();
    }
};

} // namespace tlw::test
