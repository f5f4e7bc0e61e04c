#pragma once
// PrescriptionScreen: the home of prescription mode (screen key
// "prescription"). A patient or a therapist logs in to the cloud, a therapist
// picks a patient, and the screen then loads the patient's prescription and
// leads the day. One element with one state variable; its work is split
// over several files along its concerns:
//   PrescriptionScreen.cpp          entry, _show, T, the test-mode ending, hooks
//   PrescriptionScreenLayout.cpp    backgrounds, title, status, badge, options button
//   PrescriptionScreenLoginBox.cpp  the login box and its two identities
//   PrescriptionScreenLogin.cpp     boot, healing, login box entry, prefill, network check
//   PrescriptionScreenSession.cpp   login press, guest patient, session, roles, fetch start
//   PrescriptionScreenPick.cpp      the patient pick, the cache owner, the execution ledger
//   PrescriptionScreenOptions.cpp   the options panel, its items and the update dialog
//   PrescriptionScreenLanguage.cpp  the language chooser and the change of language
//   PrescriptionScreenRedo.cpp      the toolbar's redo of today
//   PrescriptionScreenProbe.cpp     the screenshot tour of `uiprobe`
//
// Every sequence (boot, healing, login, pick) is a Task owned by the screen,
// so nothing resumes once the screen is gone. The cloud client is a child
// node made at entry. No log line carries a password.

#include "platform/Clock.h"
#include "platform/ProgramArguments.h"
#include "prescription/LoginCredential.h"
#include "prescription/PrescriptionClient.h"
#include "prescription/PrescriptionData.h"
#include "cardio/CardioScreens.h"
#include "runtime/Control.h"
#include "runtime/Task.h"
#include "shell/PrescriptionRedoable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class CardioScreens;
class FinishDialog;
class PrescribedGames;
class GridContainer;
class ImageRect;
class Label;
class LanguageChooser;
class LineEdit;
class OptionsPanel;
class RoundedPanel;
class ScrollContainer;
class SwitchButton;
class Texture;
class TlwButton;
class UpdateDialog;

// A patient as the cloud's patient list gives it; a missing or non-text field reads "".
struct PatientRecord {
    std::string account_id; // accountId
    std::string key;
    std::string real_name; // realName
    bool operator==(const PatientRecord&) const = default;

    static PatientRecord from_json(const nlohmann::json& item);
};

struct PrescriptionScreenSetup {
    Clock clock = Clock::system(); // registration times, saved-login expiry, recent picks
    double client_timeout_sec = PrescriptionClient::TIMEOUT_SEC;
    double probe_timeout_sec = PrescriptionClient::PROBE_TIMEOUT_SEC;
    // The OS name for the content-pack health line; DeviceInfo's unless a test gives its own.
    std::function<std::string()> os_name;
    // The program's own arguments; the screenshot tour starts at the login box with "login".
    std::vector<std::string> arguments = ProgramArguments::own();
};

class PrescriptionScreen : public Control, public PrescriptionRedoable {
public:
    static constexpr const char* KEY = "prescription";

    // FAILED: no prescription can be had; a message says why.
    enum class State { BOOT, LOGIN, PICK, FETCH, PREVIEW, FINISH, RESTING, FAILED, CARDIO };

    // The status line's top edge, and while the login box shows.
    static constexpr float STATUS_Y = 260;
    static constexpr float STATUS_Y_LOGIN = 792;
    // In test mode the screen saves its screenshot and ends the app after this long.
    static constexpr double TEST_MODE_SECONDS = 8.0;
    // The guest patient's key prefix and the letter added to the therapist's password.
    static constexpr const char* NULLUSER_PREFIX = "NULLUSER_";
    static constexpr const char* GUEST_PASSWORD_SUFFIX = "g";
    static constexpr const char* LANG_ENTRY = "語言 · Language · ภาษา";
    static constexpr const char* RECENT_STAR = "★ ";

    // One identity of the login box.
    struct Role {
        std::string_view id; // "user" or "manager"
        std::string_view icon; // packaged picture
        Color band;
        std::string_view title_key, title;
        std::string_view sub_key, sub;
        std::string_view background; // packaged picture, "" for none
        std::string_view account_key, account;
        std::string_view password_key, password;
        std::string_view switch_key, switch_text;
    };
    static constexpr std::array<Role, 2> ROLES { {
        { "user", "assets/ui/role_user.png", { 61, 140, 133, 255 }, "login/band_user", "個案登入", "login/sub_user",
            "登入後直接開始今天的處方訓練", "", "login/user_account", "個案帳號", "login/user_password", "個案密碼",
            "login/login_with_manager", "管理者身分登入" },
        { "manager", "assets/ui/role_manager.png", { 201, 128, 31, 255 }, "login/band_manager", "治療師（管理者）登入",
            "login/sub_manager", "可以挑選個案、進入遊戲大廳與動作設定", "assets/ui/login_bg_manager.png",
            "login/manager_account", "管理者帳號", "login/manager_password", "管理者密碼", "login/login_with_user",
            "個案身分登入" },
    } };
    static const Role& role_of(std::string_view id); // "user" for anything but "manager"
    // Under every background layer, so that a content base without art still shows a calm screen.
    static constexpr Color BASE_COLOR { 238, 232, 220, 255 };
    static constexpr Color NET_BANNER_COLOR { 235, 128, 51, 240 }; // 0.92, 0.5, 0.2 at 0.94
    static constexpr float WATERMARK_ALPHA = 0.32f;
    static constexpr float BAND_RADIUS = 26;

    // Account and password last typed or prefilled for one identity.
    struct RoleFields {
        std::string acc;
        std::string pw;
    };

    explicit PrescriptionScreen(PrescriptionScreenSetup setup = {});
    ~PrescriptionScreen() override;

    // The translation of `key`, or `fallback` when the lookup gives the key back.
    std::string T(std::string_view key, std::string_view fallback) const;

    // States and their visibility.
    void _show(State new_state);

    // Boot and the login box.
    Task<void> _enter_boot();
    Task<void> _heal_credentials();
    void _enter_login();
    void _prefill_login();
    Task<void> _check_net();
    void _apply_identity();
    void _switch_identity();

    // Login, session and roles.
    Task<void> _on_login_pressed();
    Task<void> _ensure_nulluser(std::string account, std::string password, std::string name);
    LoginCredential _session_credentials() const;
    void _remember_session();
    bool _is_admin() const;
    void _apply_role_permissions();
    // Builds the options panel again for the present role, keeping whether it was open.
    void _rebuild_options_panel();
    Task<void> _after_login();

    // The patient pick.
    Task<void> _enter_pick();
    void _fill_pick_grid(const std::string& query);
    void _bind_picked_user(const PatientRecord& patient);

    // Rules every later step uses.
    std::string _cache_owner() const;
    static void _apply_ledger(PrescriptionRecord& record);

    // Loading the prescription; here up to the welcome title.
    Task<void> _fetch_and_ready();
    // The return from a prescribed game (entry with a setting key in GS).
    Task<void> _resume_after_game();

    // The options panel (PrescriptionScreenOptions.cpp). Item ids, in the
    // panel's order: switch user, game room (a therapist only), check
    // update, language, voice, rest length, wipe.
    enum Option : int { SWITCH_USER = 0, GAMEROOM = 1, WIPE = 2, CHECK_UPDATE = 3, LANGUAGE = 4, VOICE = 5, REST = 6 };
    // A new hidden panel for the present role, voice setting and rest length.
    void _build_options_panel();
    void _toggle_options();
    void _close_options();
    // Closes the panel, then runs item `id`.
    void _on_option(int id);
    // The update dialog over the screen; ends once it shows its answer or is closed.
    Task<void> _check_update_dialog();
    OptionsPanel* options_panel() const;
    UpdateDialog* update_dialog() const;

    // The language chooser (PrescriptionScreenLanguage.cpp).
    void _open_language_chooser();
    void _close_language_chooser();
    // Stores, applies and reloads the screen in language `code`; the current one only closes the chooser.
    void _apply_language(const std::string& code);
    LanguageChooser* language_chooser() const;

    void _hide_finish_dialog();

    // The day (PrescriptionScreenDay.cpp): the rest of the fetch after the
    // welcome title, the entry of the day, the cardio sequences, the preview
    // and the launch. Sequences carry the announced setting's key, not its
    // index, since a newer prescription may replace `prescription` meanwhile.
    Task<void> _fetch_prescription();
    void _enter_ready();
    Task<void> _cardio_entry(int index);
    Task<void> _cardio_between(int index, std::string game_id);
    CardioScreens& _cardio_screens();
    Task<void> _preview_and_launch(std::string setting_key);
    void _launch(const SettingRecord& setting);
    ReadyInfo _next_info(int index, double seconds, bool first);
    std::vector<PlanRow> _plan_rows(int index);
    bool _needs_legs(const std::string& game_id);
    std::shared_ptr<Texture> _icon_of(const std::string& content_key);
    std::string _game_of_key(const std::string& setting_key) const;
    DateRecord _today() const;
    std::string _data_health_line();
    // The games of this screen: titles (the manifest read once), legs, icons.
    PrescribedGames& games();

    // The return from a game and the ends of the day (PrescriptionScreenEnds.cpp).
    Task<void> _consume_finished_game();
    Task<void> _cardio_stop_and_summary(std::string reason);
    SummaryInfo _summary_info(const std::string& presenter_key);
    Task<void> _enter_finish();
    Task<void> _enter_resting();
    Task<void> _upload_sweep();
    Task<void> _autofit_dialog_text(Label& label, float available_height);
    void _show_finish_dialog(const std::string& text, const std::vector<std::string>& voice_keys);
    void _voice_say(const std::string& text, const std::vector<std::string>& keys = {});
    void _voice_stop();
    FinishDialog* finish_dialog() const;

    // The toolbar's redo of today (PrescriptionScreenRedo.cpp): today's
    // executions cleared at once, the day entered again, the cloud told after.
    void prescription_redo() override;

    // The screenshot tour of `uiprobe` (PrescriptionScreenProbe.cpp): waits
    // for a state it knows, shoots its views and ends the app with code 0.
    Task<void> _ui_probe();
    static constexpr int PROBE_CHECKS = 100;
    static constexpr double PROBE_CHECK_SEC = 0.2;

    static constexpr float PREVIEW_ICON_SIZE = 300;
    static constexpr float PREVIEW_ICON_Y = 400;

    // Fields.
    State state = State::BOOT;
    PrescriptionClient* client = nullptr;
    LoginCredential cred;
    PrescriptionRecord prescription;
    std::string login_role = "user";
    std::map<std::string, RoleFields> role_fields { { "user", {} }, { "manager", {} } };
    bool _login_prefilled = false;
    bool remember_on = true;
    std::vector<PatientRecord> _pick_users;
    CardioScreens* _cardio = nullptr;
    bool _cardio_busy = false;

    // Elements.
    ImageRect* art_background = nullptr; // the UI art pack's room background
    ImageRect* flat_background = nullptr; // the flat UI folder's background
    ImageRect* manager_background = nullptr; // the therapist background
    Label* title_label = nullptr;
    Label* status_label = nullptr;
    TlwButton* options_button = nullptr;
    TlwButton* update_badge = nullptr;
    Control* login_box = nullptr;
    Control* pick_box = nullptr;
    RoundedPanel* role_band = nullptr;
    RoundedPanel* role_band_shadow = nullptr;
    Label* band_title = nullptr;
    Label* band_sub = nullptr;
    ImageRect* role_mark = nullptr; // the identity's icon as a faint watermark
    Label* account_label = nullptr;
    Label* password_label = nullptr;
    ImageRect* account_plate = nullptr;
    ImageRect* password_plate = nullptr;
    LineEdit* account_edit = nullptr;
    LineEdit* password_edit = nullptr;
    TlwButton* login_button = nullptr;
    SwitchButton* remember_toggle = nullptr;
    Label* remember_label = nullptr;
    TlwButton* switch_button = nullptr;
    ImageRect* switch_icon = nullptr;
    TlwButton* language_button = nullptr;
    Control* net_banner = nullptr;
    Label* net_label = nullptr;
    TlwButton* net_retry = nullptr;
    LineEdit* pick_search = nullptr;
    ScrollContainer* pick_scroll = nullptr;
    GridContainer* pick_grid = nullptr;
    TlwButton* pick_back = nullptr;

protected:
    void on_enter() override;
    void on_draw(Canvas& canvas) override;

private:
    // Layout (PrescriptionScreenLayout.cpp, PrescriptionLoginBox.cpp).
    void build_layout();
    void build_login_box();
    void build_net_banner(Control& box);
    void place_status();
    // A frameless edit over its plate (light text) or over the bare screen (dark text).
    void style_plain_edit(LineEdit& edit, bool on_plate);
    // A picture of the flat UI folder, named without ".png"; null when missing.
    std::shared_ptr<Texture> _ui_tex(const std::string& name);
    // A packaged picture (assets/ui/...); null when missing.
    std::shared_ptr<Texture> packaged_tex(std::string_view relative);
    // The pick box's search field, scroll area and back button.
    void build_pick_box();
    void style_pick_scroll_bar();
    // Builds the pressed patient's button of the grid.
    void add_pick_button(const PatientRecord& patient, bool recent);
    void on_patient_pressed(const PatientRecord& patient);
    Task<void> end_test_run();
    void set_status(const std::string& text);
    void set_title(const std::string& text);
    bool demo() const;

    // The day and its ends. Entering the login or the pick leaves the day:
    // the cardio screens and the finish dialog go, and every day sequence
    // started before ends at its next wait (the generation moved on).
    void leave_day();
    bool day_current(std::uint64_t generation) const { return is_in_tree() && generation == m_day_generation; }
    std::uint64_t m_day_generation = 0;
    int index_of_setting(const std::string& setting_key) const; // -1 when not in `prescription`
    std::string setting_key_at(int index) const; // "" outside the settings
    std::string welcome_title() const;
    void set_day_done();
    // The options items that act on the session.
    void switch_user();
    void leave_for_gameroom();
    // The sweep, then in test mode the orderly quit once no other sweep of
    // the screen is still sending (a fetch and a re-entered finish start their own).
    Task<void> end_of_day(std::uint64_t generation);
    int m_sweeps_running = 0;
    std::unique_ptr<PrescribedGames> m_games;
    // Sends the redo's queued no-date updates one after the other.
    Task<void> redo_write_backs(std::vector<std::string> setting_keys);
    // The tour's views by state, and one screenshot (logged when there is no Assets).
    Task<void> probe_login_views();
    Task<void> probe_cardio_views();
    Task<void> probe_day_end_views();
    Task<void> probe_shot(std::string name);
    void probe_open_options(); // opens the panel unless it is open
    Weak<FinishDialog> m_finish_dialog;
    Weak<OptionsPanel> m_options_panel;
    Weak<LanguageChooser> m_language_chooser;
    Weak<UpdateDialog> m_update_dialog;
    Weak<Node> m_preview_icon;

    PrescriptionScreenSetup m_setup;
    bool m_started = false;
    // The credential of this boot was read from the saved login (not the run's session).
    bool m_cred_from_saved = false;
};

} // namespace tlw
