// PrescriptionScreen: the entry, the states and their visibility and the
// screen's own text lookup.

#include "prescription/PrescriptionScreen.h"

#include "prescription/FinishDialog.h"
#include "prescription/OpsBeacon.h"
#include "prescription/PrescribedGames.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/TlwButton.h"

namespace tlw {

PatientRecord PatientRecord::from_json(const nlohmann::json& item)
{
    auto text = [&](const char* name) -> std::string {
        if (!item.is_object())
            return {};
        auto it = item.find(name);
        return it != item.end() && it->is_string() ? it->get<std::string>() : std::string {};
    };
    return { text("accountId"), text("key"), text("realName") };
}

const PrescriptionScreen::Role& PrescriptionScreen::role_of(std::string_view id)
{
    return id == "manager" ? ROLES[1] : ROLES[0];
}

PrescriptionScreen::PrescriptionScreen(PrescriptionScreenSetup setup)
    : Control(KEY)
    , m_setup(std::move(setup))
{
    set_size({ App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    set_pointer_policy(PointerPolicy::IGNORE);
    // A stored role other than "manager" falls back to "user", so login_role starts as one of the
    // two keys of role_fields.
    login_role = PrescriptionStore::load_login_role() == "manager" ? "manager" : "user";
}

PrescriptionScreen::~PrescriptionScreen() = default;

std::string PrescriptionScreen::T(std::string_view key, std::string_view fallback) const
{
    // Without an app there is no translation table to ask, so the fallback is the answer.
    if (!app())
        return std::string(fallback);
    return I18n::text(*app(), key, fallback);
}

// The client decides once it exists; before on_enter has made it, the stored setting answers.
bool PrescriptionScreen::demo() const { return client ? client->is_demo() : PrescriptionStore::demo(); }

void PrescriptionScreen::on_enter()
{
    // Entering the tree again must not add a second client or start the boot sequence twice.
    if (m_started)
        return;
    m_started = true;
    GS* gs = app()->service<GS>();
    if (gs)
        gs->prescription_mode = true;

    auto made = std::make_unique<PrescriptionClient>();
    made->timeout_sec = m_setup.client_timeout_sec;
    made->probe_timeout_sec = m_setup.probe_timeout_sec;
    // The tree owns the client from here on; `client` is only a pointer to the child. It is set
    // before the layout and the sequences that use it.
    client = &static_cast<PrescriptionClient&>(add_child(std::move(made)));

    build_layout();
    _build_options_panel();

    // The tour and the test ending run beside the normal boot below, not in place of it.
    if (gs && gs->ui_probe)
        start(_ui_probe());
    if (gs && gs->test_mode) {
        Log::info("[TLW] test mode: %s ends after %.0f s", KEY, TEST_MODE_SECONDS);
        start(end_test_run());
    }
    // A prescribed game has just ended when a setting key is still set.
    if (gs && !gs->prescription_setting_key.empty())
        start(_resume_after_game());
    else
        start(_enter_boot());
}

Task<void> PrescriptionScreen::end_test_run()
{
    co_await wait_seconds(TEST_MODE_SECONDS);
    // A day under way ends the run itself; here ends only a state with nobody to go on.
    while (state != State::LOGIN && state != State::PICK && state != State::FAILED)
        co_await wait_seconds(0.5);
    // The screenshot is awaited before the quit, and without Assets the quit still comes.
    if (auto* assets = app()->service<Assets>())
        co_await assets->shoot(KEY);
    app()->quit(0);
}

void PrescriptionScreen::_show(State new_state)
{
    // Runs before the visibility rules below because leave_day clears _cardio_busy, which the
    // options button depends on.
    if (new_state == State::LOGIN || new_state == State::PICK)
        leave_day();
    state = new_state;
    const bool login = state == State::LOGIN;
    if (login_box)
        login_box->set_visible(login);
    // The therapist background also needs a loaded picture, so a missing one leaves the layers
    // beneath it in view.
    if (manager_background)
        manager_background->set_visible(login && login_role == "manager" && manager_background->texture());
    place_status();
    if (pick_box)
        pick_box->set_visible(state == State::PICK);
    // The options button shows at the end of a day and after a failure, but not while a cardio
    // sequence is busy. The update badge shows only at the end of a day.
    const bool day_over = state == State::FINISH || state == State::RESTING;
    if (options_button)
        options_button->set_visible((day_over || state == State::FAILED) && !_cardio_busy);
    if (update_badge) {
        const OpsBeacon* beacon = app() ? app()->service<OpsBeacon>() : nullptr;
        update_badge->set_visible(day_over && beacon && beacon->update_available);
    }
}

void PrescriptionScreen::place_status()
{
    if (status_label)
        status_label->set_position({ 0, state == State::LOGIN ? STATUS_Y_LOGIN : STATUS_Y });
}

void PrescriptionScreen::set_status(const std::string& text)
{
    if (status_label)
        status_label->set_text(text);
}

void PrescriptionScreen::set_title(const std::string& text)
{
    if (title_label)
        title_label->set_text(text);
}

} // namespace tlw
