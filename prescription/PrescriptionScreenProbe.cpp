// PrescriptionScreen: the screenshot tour of `uiprobe`. It runs beside the
// screen's own start: with "login" among the program's arguments it first
// shows the patient's login box; then it waits for a state it knows, shoots
// that state's views (screenshots through Assets, which only logs them in a
// headless run) and ends the app with exit code 0. A state it does not know
// when its checks run out gets no screenshot.

#include "prescription/PrescriptionScreen.h"

#include "prescription/OptionsPanel.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "shell/Assets.h"

#include <algorithm>

namespace tlw {

namespace {

bool probe_knows(PrescriptionScreen::State state)
{
    using State = PrescriptionScreen::State;
    return state == State::LOGIN || state == State::CARDIO || state == State::FINISH || state == State::RESTING
        || state == State::FAILED;
}

} // namespace

Task<void> PrescriptionScreen::_ui_probe()
{
    const auto& arguments = m_setup.arguments;
    if (std::find(arguments.begin(), arguments.end(), "login") != arguments.end()) {
        co_await wait_seconds(0.4);
        login_role = "user";
        _enter_login();
    }
    for (int check = 0; check < PROBE_CHECKS && !probe_knows(state); ++check)
        co_await wait_seconds(PROBE_CHECK_SEC);

    switch (state) {
    case State::LOGIN:
        co_await probe_login_views();
        break;
    case State::CARDIO:
        co_await probe_cardio_views();
        break;
    case State::FINISH:
    case State::RESTING:
    case State::FAILED:
        co_await probe_day_end_views();
        break;
    default:
        Log::info("[Prescription] uiprobe: no screenshot in this state");
        break;
    }
    app()->quit(0);
}

Task<void> PrescriptionScreen::probe_login_views()
{
    co_await wait_seconds(0.6);
    co_await probe_shot("prx_login_user");
    _switch_identity();
    co_await wait_seconds(0.3);
    co_await probe_shot("prx_login_manager");
    _open_language_chooser();
    co_await wait_seconds(0.3);
    co_await probe_shot("prx_login_lang");
    _close_language_chooser();
    co_await wait_seconds(4.2);
    co_await probe_shot("prx_login_net");
}

Task<void> PrescriptionScreen::probe_cardio_views()
{
    co_await wait_seconds(1.0);
    co_await probe_shot("prx_cardio_first");
    probe_open_options();
    co_await wait_seconds(0.5);
    co_await probe_shot("prx_options_panel");
    _close_options();
}

Task<void> PrescriptionScreen::probe_day_end_views()
{
    co_await wait_seconds(0.8);
    probe_open_options();
    co_await wait_seconds(0.5);
    co_await probe_shot("prx_options_panel");
    _close_options();
    _open_language_chooser();
    co_await wait_seconds(0.3);
    co_await probe_shot("prx_lang_chooser");
    _close_language_chooser();
}

void PrescriptionScreen::probe_open_options()
{
    if (!options_panel() || !options_panel()->is_open())
        _toggle_options();
}

Task<void> PrescriptionScreen::probe_shot(std::string name)
{
    if (auto* assets = app()->service<Assets>())
        co_await assets->shoot(std::move(name));
    else
        Log::warn("[Prescription] uiprobe: no Assets service, %s not saved", name.c_str());
}

} // namespace tlw
