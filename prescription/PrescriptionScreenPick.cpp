// PrescriptionScreen: the therapist's patient pick. The pick box holds a
// search field, a scroll area with a two-column grid of patient buttons
// (the recent patients first) and a back button; a press binds the patient
// to the credential and goes on to fetch.

#include "prescription/PrescriptionScreen.h"

#include "prescription/PickScrollBar.h"
#include "prescription/PrescriptionStore.h"
#include "prescription/PrescriptionText.h"
#include "runtime/App.h"
#include "runtime/GridContainer.h"
#include "runtime/ImageRect.h"
#include "runtime/LineEdit.h"
#include "runtime/ScrollContainer.h"
#include "shell/TlwButton.h"

#include <algorithm>

namespace tlw {

namespace {

// Lets a therapist choose whose prescription to work on. _enter_pick fetches the patient list into
// _pick_users and builds the box; _fill_pick_grid then rebuilds the buttons from that list for
// every change of the search text, without asking the server again. A press writes the patient
// into cred, moves it up in the recent list and continues through _after_login. The last two
// methods serve the stage after the pick: they name the cache's owner and lay the device's
// execution dates over a record.
constexpr Rect SEARCH_RECT { 560, 340, 800, 70 };
// The width is exactly two buttons, one gap and the bar: 2 * 476 + 28 + 30 = 1010. Changing one of
// these sizes means changing the others. The search field, this area and the back button share the
// centre x = 960, for example 455 + 1010 / 2.
constexpr Rect SCROLL_RECT { 455, 430, 1010, 470 };
constexpr float GRID_GAP_X = 28;
constexpr float GRID_GAP_Y = 20;
constexpr float SCROLL_BAR_WIDTH = 30;
constexpr Vec2 PATIENT_BUTTON { 476, 90 };
constexpr Rect BACK_RECT { 760, 930, 400, 80 };

// Takes every child out at once, so that a search or a new pick never meets the old buttons by name.
void clear_children(Node& node)
{
    while (!node.children().empty())
        node.remove_child(*node.children().back());
}

} // namespace

// Makes only the empty, hidden container; _enter_pick fills it afresh on each visit. It covers the
// whole design area, so it ignores the pointer to keep from taking presses meant for what lies
// beneath.
void PrescriptionScreen::build_pick_box()
{
    pick_box = &add<Control>("pick_box");
    pick_box->set_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    pick_box->set_pointer_policy(PointerPolicy::IGNORE);
    pick_box->hide();
}

Task<void> PrescriptionScreen::_enter_pick()
{
    _apply_role_permissions();
    _show(State::PICK);
    set_status(T("prescription/pick_user", "請選擇病患"));
    clear_children(*pick_box);
    // These pointed at children just removed. While the list is being fetched they stay null, and
    // _fill_pick_grid relies on that to do nothing.
    pick_search = nullptr;
    pick_scroll = nullptr;
    pick_grid = nullptr;
    pick_back = nullptr;

    const CallResult users = co_await client->managed_users(cred.account, cred.password);
    // Back to the login box meanwhile: the late list changes nothing.
    if (state != State::PICK)
        co_return;
    // A failed call and a reply that is not an array are treated alike: back to the login box. An
    // empty array is accepted and gives a count of 0 and an empty grid.
    if (!users.ok || !users.data.is_array()) {
        set_status(T("prescription/pick_fail", "無法取得病患清單"));
        _show(State::LOGIN);
        co_return;
    }
    _pick_users.clear();
    for (const auto& item : users.data)
        _pick_users.push_back(PatientRecord::from_json(item));
    set_status(T("prescription/pick_user", "請選擇病患")
        + PrescriptionText::with_value(T("prescription/count_users", "（共 {0} 位）"), std::to_string(_pick_users.size())));

    Control& box = *pick_box;
    auto plate_texture = _ui_tex("LoadingProgressBG");
    auto& plate = box.add<ImageRect>("pick_search_plate", plate_texture, StretchMode::SCALE);
    plate.set_rect(SEARCH_RECT);
    plate.set_pointer_policy(PointerPolicy::IGNORE);
    // Without the texture the plate is hidden, and the same test tells style_plain_edit below
    // whether there is a plate behind the text.
    plate.set_visible(plate_texture != nullptr);
    pick_search = &box.add<LineEdit>("pick_search", T("prescription/search_user", "搜尋姓名或帳號…"));
    pick_search->set_rect({ SEARCH_RECT.x + 10, SEARCH_RECT.y, SEARCH_RECT.w - 20, SEARCH_RECT.h });
    style_plain_edit(*pick_search, plate_texture != nullptr);
    pick_search->text_changed.connect(lifetime(), [this](const std::string& text) { _fill_pick_grid(text); });

    pick_scroll = &box.add<ScrollContainer>("pick_scroll");
    pick_scroll->set_rect(SCROLL_RECT);
    pick_scroll->set_scroll_axes(false, true);
    style_pick_scroll_bar();
    pick_grid = &pick_scroll->content().add<GridContainer>("pick_grid", 2);
    pick_grid->set_gaps(GRID_GAP_X, GRID_GAP_Y);

    pick_back = &box.add<TlwButton>("pick_back");
    pick_back->setup(T("prescription/back_login", "返回登入"), BACK_RECT.size(), 32);
    pick_back->set_position(BACK_RECT.position());
    pick_back->pressed.connect(lifetime(), [this] { _enter_login(); });

    // The empty query matches everyone, so the first view shows the full list.
    _fill_pick_grid("");
}

void PrescriptionScreen::style_pick_scroll_bar()
{
    // Starts from the current style so that only the thickness changes; the grid's width counts on
    // exactly this bar width.
    ScrollBarStyle style = pick_scroll->bar_style();
    style.thickness = SCROLL_BAR_WIDTH;
    pick_scroll->set_bar_style(style);
    PickScrollBar::attach(*pick_scroll);
}

// Orders the patients, filters them and rebuilds the buttons. The pointers collected here point
// into _pick_users, so that vector must not change before the function ends.
void PrescriptionScreen::_fill_pick_grid(const std::string& query)
{
    if (!pick_grid)
        return;
    clear_children(*pick_grid);
    std::vector<std::string> recent_keys;
    // Read again on each fill. Blank keys are dropped, since one would match every patient whose
    // key or account is blank.
    for (const RecentPatient& recent : PrescriptionStore::recent_users(cred.account))
        if (!recent.key.empty())
            recent_keys.push_back(recent.key);
    auto is_recent_key = [&](const std::string& text) {
        return !text.empty() && std::find(recent_keys.begin(), recent_keys.end(), text) != recent_keys.end();
    };

    // The recent patients in the order of the recent list, each once, then the others by name.
    std::vector<const PatientRecord*> ordered;
    // A recent key may match a patient's key or account id. With recent keys k3, k1 and patients
    // k1, k2, k3, k4 the order starts k3, k1; k2 and k4 follow sorted by real name. The address
    // check keeps a patient matched by two recent keys from appearing twice.
    for (const std::string& key : recent_keys)
        for (const PatientRecord& patient : _pick_users)
            if ((patient.key == key || patient.account_id == key)
                && std::find(ordered.begin(), ordered.end(), &patient) == ordered.end())
                ordered.push_back(&patient);
    std::vector<const PatientRecord*> others;
    for (const PatientRecord& patient : _pick_users)
        if (!is_recent_key(patient.key) && !is_recent_key(patient.account_id))
            others.push_back(&patient);
    // A plain byte comparison of real names; equal names keep the server's order, and patients
    // without a real name come first in this group.
    std::stable_sort(others.begin(), others.end(),
        [](const PatientRecord* a, const PatientRecord* b) { return a->real_name < b->real_name; });
    ordered.insert(ordered.end(), others.begin(), others.end());

    // The query is trimmed and lowered, so blanks alone count as no filter. A patient stays if the
    // text occurs anywhere in the shown name or in the account id.
    const std::string needle = PrescriptionText::lowered(PrescriptionText::trimmed(query));
    for (const PatientRecord* patient : ordered) {
        const std::string name
            = !patient->real_name.empty() ? patient->real_name : (!patient->account_id.empty() ? patient->account_id : "?");
        if (!needle.empty() && PrescriptionText::lowered(name).find(needle) == std::string::npos
            && PrescriptionText::lowered(patient->account_id).find(needle) == std::string::npos)
            continue;
        add_pick_button(*patient, is_recent_key(patient->key) || is_recent_key(patient->account_id));
    }
    pick_grid->arrange();
    // Back to the top, since a shorter result could otherwise lie above the old scroll position.
    pick_scroll->set_scroll({ 0, 0 });
}

void PrescriptionScreen::add_pick_button(const PatientRecord& patient, bool recent)
{
    const std::string name
        = !patient.real_name.empty() ? patient.real_name : (!patient.account_id.empty() ? patient.account_id : "?");
    // The count is taken before the button is added, so names run from pick_user_0 in display
    // order; after a filter the same name may stand for another patient.
    auto& button = pick_grid->add<TlwButton>("pick_user_" + std::to_string(pick_grid->children().size()));
    button.setup((recent ? RECENT_STAR : "") + name, PATIENT_BUTTON, 32);
    // The record is captured by value: the press must not depend on _pick_users, which the next
    // pick clears and refills.
    button.pressed.connect(lifetime(), [this, patient] { on_patient_pressed(patient); });
}

void PrescriptionScreen::on_patient_pressed(const PatientRecord& patient)
{
    _bind_picked_user(patient);
    PrescriptionStore::recent_touch(cred.account, patient.key, patient.real_name, m_setup.clock);
    start(_after_login());
}

// Changes only the patient's part of cred; role, account, password and manager key remain the
// therapist's. user_name, until now the therapist's own name, becomes the patient's.
void PrescriptionScreen::_bind_picked_user(const PatientRecord& patient)
{
    cred.user_key = patient.key;
    cred.user_account = patient.account_id;
    cred.user_name = PrescriptionText::trimmed(patient.real_name);
}

std::string PrescriptionScreen::_cache_owner() const
{
    // A therapist's cache is kept per patient, a patient's per account. The prefixes keep the two
    // apart even where a key and an account read the same.
    return cred.is_manager() ? "manager:" + cred.user_key : "user:" + cred.account;
}

void PrescriptionScreen::_apply_ledger(PrescriptionRecord& record)
{
    // An empty record stops here, so the prune below is never handed an empty key list on its
    // account.
    if (record.is_empty())
        return;
    const PrescriptionStore::Ledger ledger = PrescriptionStore::ledger_load();
    std::vector<std::string> keys;
    for (SettingRecord& setting : record.settings) {
        keys.push_back(setting.key);
        // The device's ledger wins over the date in the record. That is how the no-date mark
        // written by prescription_redo overrides a date the record still carries.
        if (auto it = ledger.find(setting.key); it != ledger.end())
            setting.exe_date = PrescriptionData::parse_date(it->second);
    }
    PrescriptionStore::ledger_prune(keys);
}

} // namespace tlw
