// PrescriptionScreen: the options panel and its items, and the update
// dialog that the update badge and the options item open. The panel is
// built hidden when the screen is built and again whenever the role, the
// voice setting or the rest length changes, keeping whether it was open.

#include "prescription/PrescriptionScreen.h"

#include "prescription/OptionsPanel.h"
#include "prescription/PrescriptionStore.h"
#include "prescription/PrescriptionText.h"
#include "prescription/UpdateDialog.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "sensing/ActionTuning.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/SceneLoader.h"
#include "shell/Voice.h"

namespace tlw {

namespace {

// Items are plain id and label pairs made by option_items; the panel reports a chosen id through
// its signal and _on_option turns it into an action. Labels are fixed when the panel is built, so
// an action that changes a shown value must rebuild the panel, and the panel itself holds no
// settings. The voice and rest values live in the ActionTuning service, the login in cred and GS.
// Both the panel and the update dialog are held through weak handles, which is why they are tested
// before use.
constexpr const char* GAMEROOM_KEY = "gameroom";

// The ids must stay in step with the switch in _on_option. Without an ActionTuning service the
// labels fall back to voice on and the first rest choice, so the list can still be built.
std::vector<OptionsPanel::Item> option_items(PrescriptionScreen& screen)
{
    using Option = PrescriptionScreen::Option;
    ActionTuning* tuning = screen.app()->service<ActionTuning>();
    const bool voice_on = tuning ? tuning->voice_on() : true;
    const int rest = tuning ? tuning->rest_base_sec() : ActionTuning::REST_CHOICES[0];
    const std::string on_off = voice_on ? screen.T("setting/on", "開") : screen.T("setting/off", "關");

    std::vector<OptionsPanel::Item> items;
    items.push_back({ Option::SWITCH_USER, screen.T("prescription/switch_user", "換使用者") });
    // Only a therapist gets the way back to the game lobby, so the list depends on cred.role and
    // has to be rebuilt after a role change.
    if (screen._is_admin())
        items.push_back({ Option::GAMEROOM, screen.T("prescription/gameroom", "回到遊戲大廳") });
    items.push_back({ Option::CHECK_UPDATE, screen.T("prescription/check_update", "檢查更新") });
    items.push_back({ Option::LANGUAGE, PrescriptionScreen::LANG_ENTRY });
    items.push_back({ Option::VOICE, PrescriptionText::with_value(screen.T("prescription/voice", "語音：{0}"), on_off) });
    items.push_back({ Option::REST,
        PrescriptionText::with_value(screen.T("cardio/opt_rest", "訓練之間休息：{0} 秒"), std::to_string(rest)) });
    items.push_back({ Option::WIPE, screen.T("prescription/wipe", "清除本機資料") });
    return items;
}

} // namespace

OptionsPanel* PrescriptionScreen::options_panel() const { return m_options_panel.get(); }

UpdateDialog* PrescriptionScreen::update_dialog() const { return m_update_dialog.get(); }

void PrescriptionScreen::_build_options_panel()
{
    // The old panel is freed later, not at once: a rebuild can run inside that panel's own chosen
    // signal, by way of _on_option, and the panel must outlive the handler.
    if (m_options_panel)
        m_options_panel->free_later();
    auto& panel = add<OptionsPanel>(option_items(*this));
    panel.chosen.connect(lifetime(), [this](int id) { _on_option(id); });
    m_options_panel = panel.weak_as<OptionsPanel>();
}

void PrescriptionScreen::_rebuild_options_panel()
{
    // Role and setting changes may arrive while the screen is outside an app; option_items needs
    // app() for its services.
    if (!app())
        return;
    // Read before the build, which replaces the handle and with it the old panel's open state.
    const bool was_open = m_options_panel && m_options_panel->is_open();
    _build_options_panel();
    if (was_open)
        m_options_panel->show_opened();
}

void PrescriptionScreen::_toggle_options()
{
    if (!m_options_panel)
        _build_options_panel();
    if (m_options_panel->is_open()) {
        _close_options();
        return;
    }
    // Over everything the screen added since (the cardio screens, the finish dialog).
    m_options_panel->move_to_front();
    m_options_panel->open();
}

void PrescriptionScreen::_close_options()
{
    if (m_options_panel)
        m_options_panel->close();
}

void PrescriptionScreen::_on_option(int id)
{
    // Closed first, because several of the actions below leave the current view or replace the
    // panel.
    _close_options();
    ActionTuning* tuning = app()->service<ActionTuning>();
    switch (id) {
    case Option::SWITCH_USER:
        switch_user();
        break;
    case Option::GAMEROOM:
        leave_for_gameroom();
        break;
    case Option::WIPE:
        PrescriptionStore::wipe_local_data();
        switch_user();
        break;
    case Option::CHECK_UPDATE:
        start(_check_update_dialog());
        break;
    case Option::LANGUAGE:
        _open_language_chooser();
        break;
    case Option::VOICE: {
        // With tuning present the choice flips the stored setting; without it there is nothing to
        // flip and the voice is simply turned on.
        const bool on = tuning ? !tuning->voice_on() : true;
        if (tuning)
            tuning->set_voice_on(on);
        // The voice service gets the value read back from tuning, so it follows what was stored.
        if (Voice* voice = app()->service<Voice>())
            voice->set_enabled(tuning ? tuning->voice_on() : on);
        _rebuild_options_panel();
        break;
    }
    case Option::REST:
        if (tuning)
            tuning->set_rest_base_sec(tuning->next_rest_base_sec());
        _rebuild_options_panel();
        break;
    default:
        Log::warn("[Prescription] unknown options item %d", id);
        break;
    }
}

// Empties the login and the prescription held in memory, and the cloud keys in GS, before showing
// the login box, so nothing started from there still carries the previous patient's keys. WIPE
// uses it too, after the stored data is gone.
void PrescriptionScreen::switch_user()
{
    cred = {};
    prescription = {};
    if (GS* gs = app()->service<GS>()) {
        gs->cloud_user_key.clear();
        gs->cloud_manager_key.clear();
    }
    _enter_login();
}

void PrescriptionScreen::leave_for_gameroom()
{
    App& tree = *app();
    if (GS* gs = tree.service<GS>()) {
        // The therapist's free play is collected under the therapist's guest patient.
        if (_is_admin())
            gs->cloud_user_key = NULLUSER_PREFIX + cred.account;
        gs->prescription_mode = false;
    }
    SceneLoader::go(tree, GAMEROOM_KEY, I18n::tr(tree, "loader/going_gameroom"));
}

Task<void> PrescriptionScreen::_check_update_dialog()
{
    if (m_update_dialog)
        m_update_dialog->close();
    auto& dialog = add<UpdateDialog>(_data_health_line());
    m_update_dialog = dialog.weak_as<UpdateDialog>();
    // The wait follows its own handle: if a second check replaces m_update_dialog, this task still
    // watches the first dialog and ends when that one closes, is gone or has left CHECKING.
    const Weak<UpdateDialog> handle = m_update_dialog;
    while (handle && !handle->is_queued_for_free() && handle->state() == UpdateDialog::State::CHECKING)
        co_await next_frame();
}

} // namespace tlw
